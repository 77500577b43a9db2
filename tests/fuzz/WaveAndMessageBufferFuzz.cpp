// fuzz-libs: tools config_common profiles core
// WAV files come from the technician's disk and message blocks from the
// logger: any bytes must give a label or entries that stay inside the input.
#include <QByteArray>
#include <QTimeZone>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "MessageBuffer.h"
#include "SoundFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const TWaveCheck check = CheckWaveBytes(bytes);
    if (check.Usable()) {
        if (check.Samples.size() > bytes.size())
            std::abort();
        const QByteArray lsf = SoundFileBytes(check.Samples);
        if (lsf.size() < 2 || quint8(lsf[1]) != SoundFilePages(check.Samples.size()))
            std::abort();
    } else if (!check.Samples.isEmpty()) {
        std::abort();
    }
    int entries = 0;
    DecodeMessageBlock(bytes, 0, QTimeZone::utc(), [&](const TMessageEntry& e) {
        ++entries;
        if (e.Text.size() > bytes.size() || e.Level > 15 || e.Type > 15)
            std::abort();
        (void)MessageLine(e);
    });
    // Each entry takes at least 9 bytes of the 480-byte block.
    if (entries > 480 / 9 + 1)
        std::abort();
    return 0;
}

std::vector<QByteArray> FuzzSeeds()
{
    QByteArray wav = "RIFF";
    const auto u32 = [](QByteArray& b, quint32 v) {
        for (int i = 0; i < 4; ++i)
            b.append(char(v >> (8 * i)));
    };
    const auto u16 = [](QByteArray& b, quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
    QByteArray body = "WAVEfmt ";
    u32(body, 16);
    u16(body, 1);
    u16(body, 1);
    u32(body, 11025);
    u32(body, 11025);
    u16(body, 1);
    u16(body, 8);
    body += "data";
    u32(body, 600);
    body += QByteArray(600, char(0x80));
    u32(wav, quint32(body.size()));
    wav += body;
    QByteArray block(480, '\0');
    const QByteArray entry = QByteArray::fromHex("02695b5b00460001") + "text" + QByteArray(1, char(0x03));
    block.replace(0, entry.size(), entry);
    block.replace(200, entry.size(), entry);
    return {wav, block, wav.left(44), QByteArray(1, char(0x02))};
}
