// fuzz-libs: device profiles config_common protocol core
// What a logger reports about itself (calibration block, live values,
// SDI-12 device records) comes off the wire: the device object's readers
// take any bytes, stay inside their buffers and fill only what they promise.
#include "DeviceReplies.h"
#include "PmFrame.h"

#include <QByteArray>

#include <array>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The first input byte picks an entry by position and FuzzSeeds names positions too, so inserting
// or reordering values changes which type each seed reaches.
constexpr int kTypes[] = {0, 5, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 255};
constexpr float kUntouched = -12345.0f;

// The count need not match the bytes: CheckLiveValues asks for a layout's full register count even
// from a short input, so GetU16 is also called with offsets past the end.
std::vector<quint16> Words(const QByteArray& bytes, int count)
{
    std::vector<quint16> w(size_t(count), 0);
    for (int i = 0; i < count; ++i)
        w[size_t(i)] = GetU16(bytes, 2 * i);
    return w;
}

void CheckText(const QString& text, int size)
{
    if (text.size() > size || text.contains(QChar(0)))
        std::abort();
}

void CheckIdentity(const QByteArray& block, int type)
{
    const TDeviceIdentity id = IdentityFromCalibrationBlock(block, type);
    CheckText(id.SerialNo, 16);
    CheckText(id.IMEI, 16);
    CheckText(id.IMSI, 16);
    // Whatever lies beyond the block is no text.
    if (FieldText(block, int(block.size()), 16) != QString() || FieldText(block, -40, 16).size() > 0)
        std::abort();
}

void CheckLiveValues(const QByteArray& bytes, int type, int channels)
{
    const auto layout = LiveValueLayout(type);
    // Types 12 and 14 fill three entries beyond their channels, so type 12 with 4 channels must
    // report 7.
    const int extra = (type == 12 || type == 14) ? 3 : 0;
    // The words the device sends, and whatever else a reply might carry.
    for (const int count : {layout ? layout->Registers : 0, int(bytes.size() / 2)}) {
        std::array<TLiveValue, 50> values{};
        // Flag 7 is neither of the two values a decoded entry may hold, so an entry left alone can
        // be told from a filled one.
        for (TLiveValue& v : values)
            v = {kUntouched, kUntouched, 7};
        const int filled = DecodeLiveValues(type, Words(bytes, count), channels, values);
        if (filled < 0 || filled > std::max(channels + extra, 0) || (!layout && filled != 0))
            std::abort();
        // A model with live values fills one entry per channel (and its three more).
        if (layout && channels >= 0 && channels <= 20 && filled != channels + extra)
            std::abort();
        for (int i = 0; i < filled; ++i)
            if (values[size_t(i)].Flag != 0 && values[size_t(i)].Flag != 1)
                std::abort();
        for (size_t i = size_t(filled); i < values.size(); ++i)
            if (values[i].Value1 != kUntouched || values[i].Value2 != kUntouched || values[i].Flag != 7)
                std::abort();
    }
}

// Records overwrite the front of the buffer, which grows only when they don't fit. With 1024 bytes
// of 0x5A and 1000 placed, the size stays 1024 and the last 24 bytes must still be 0x5A. An odd
// last input byte makes no word and is dropped.
void CheckSdi12(const QByteArray& bytes, int initialSize)
{
    const std::vector<quint16> words = Words(bytes, int(bytes.size() / 2));
    QByteArray buffer(initialSize, '\x5A');
    PlaceSdi12Records(words, buffer);
    const QByteArray placed = WordsToBytes(words);
    if (buffer.size() != std::max<qsizetype>(initialSize, placed.size()) || !buffer.startsWith(placed))
        std::abort();
    for (qsizetype i = placed.size(); i < buffer.size(); ++i)
        if (buffer[i] != '\x5A')
            std::abort();
}

void CheckVersionBlocks()
{
    // Covers every one-byte type and a few values on either side; a reported span must fit both
    // the receive buffer and a 16-bit address space.
    for (int type = -1; type < 260; ++type) {
        const auto span = VersionBlockSpan(type);
        if (span && (span->Length <= 0 || span->Length > kVersionBlockBufferSize || span->Address < 0
                     || span->Address + span->Length > 0x10000))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const int type = kTypes[data[0] % std::size(kTypes)];
    // Read as signed, so channel counts run from -128 to 127 and negative ones are tried too.
    const int channels = int(int8_t(data[1]));
    const int initialSize = data[2] * 8;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 3), qsizetype(size - 3));

    CheckIdentity(bytes, type);
    CheckIdentity(bytes.left(256), type);
    CheckLiveValues(bytes, type, channels);
    CheckSdi12(bytes, initialSize);
    // The result doesn't depend on the input, so the static initialiser runs it once per process.
    static const bool versionsChecked = (CheckVersionBlocks(), true);
    (void)versionsChecked;
    return 0;
}

std::vector<QByteArray> FuzzSeeds()
{
    QByteArray block(256, '\0');
    std::memcpy(block.data() + 22, "SIM0001", 7);
    block[46] = 3;
    std::memcpy(block.data() + 224, "356938035643809", 15);
    std::memcpy(block.data() + 240, "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 16);
    block[210] = char(150);

    QByteArray live;
    for (int i = 0; i < 225; ++i)
        PutU16(live, quint16(i * 257));

    std::vector<QByteArray> seeds;
    // These are positions in kTypes, giving types 10, 12, 13, 17 and 18.
    for (const int typeIndex : {3, 5, 6, 10, 11}) {
        seeds.push_back(QByteArray(1, char(typeIndex)) + char(4) + char(2) + block);
        seeds.push_back(QByteArray(1, char(typeIndex)) + char(60) + char(0) + live);
    }
    // The explicit length keeps the zero byte in the header, which selects type 13, no channels
    // and a 1024-byte buffer.
    seeds.push_back(QByteArray("\x06\x00\x80", 3) + QByteArray(1000, 'A'));
    return seeds;
}
