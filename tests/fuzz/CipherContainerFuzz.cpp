// fuzz-libs: config_common profiles core
// Hostile bytes as a Shared or Encrypted configuration file: opening must
// never crash, read out of bounds or hand back content whose trailer did
// not match; the stored-key text decoder gets the same bytes as Base64.
#include "Base64.h"
#include "CipherContainer.h"
#include "TCodec.h"
#include "TNoncibleDecryptor.h"
#include "TTwofishKey.h"

#include "Registry.h"

#include <QByteArray>
#include <QDir>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void UseDefaultSettings()
{
    // No settings file: the codec settings take their built-in defaults.
    static const bool done = [] {
        SetAppKeyFile(QDir::tempPath() + QStringLiteral("/vantelo-fuzz-absent-%1.ini").arg(qulonglong(&done)));
        return true;
    }();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UseDefaultSettings();
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));

    const TContainerContent content = DecryptContainer(input, QStringLiteral("fuzz key"));
    if (content.Result == TContainerResult::Done && content.Plain.size() != input.size() - kContainerOverhead)
        std::abort();
    if (content.Result != TContainerResult::Done && !content.Plain.isEmpty())
        std::abort();

    // The engine in pieces whose sizes come from the input itself must give
    // what one piece gives.
    const TTwofishKey key(input.left(20));
    QByteArray whole;
    {
        TNoncibleDecryptor decryptor(key, whole);
        decryptor.Decrypt(input);
        decryptor.End_Decrypt();
    }
    QByteArray pieces;
    {
        TNoncibleDecryptor decryptor(key, pieces);
        qsizetype at = 0;
        qsizetype i = 0;
        while (at < input.size()) {
            const qsizetype want = uint8_t(input[i++ % input.size()]) % 40;
            const qsizetype step = qMin<qsizetype>(input.size() - at, want);
            decryptor.Decrypt(input.constData() + at, step); // an empty piece too
            at += step;
            if (step == 0) {
                decryptor.Decrypt(input.constData() + at, 1);
                ++at;
            }
        }
        decryptor.End_Decrypt();
    }
    if (whole != pieces || whole.size() != qMax<qsizetype>(0, input.size() - 8))
        std::abort();

    TCodec codec;
    codec.SetPassword(QStringLiteral("fuzz"));
    const std::optional<QString> text = codec.DecryptString(QString::fromLatin1(input), TTextEncoding::Utf8);
    (void)text;
    if (Base64Decode(input).size() > input.size())
        std::abort();
    return 0;
}

std::vector<QByteArray> FuzzSeeds()
{
    UseDefaultSettings();
    std::vector<QByteArray> seeds;
    for (const int n : {0, 1, 15, 16, 17, 100}) {
        QByteArray plain(n, '\0');
        for (int i = 0; i < n; ++i)
            plain[i] = char(i * 7 + 1);
        seeds.push_back(EncryptContainer(plain, QStringLiteral("fuzz key")));
    }
    seeds.push_back(QByteArray(39, 'x'));
    seeds.push_back(Base64Encode(QByteArray("Zm9v")));
    return seeds;
}
