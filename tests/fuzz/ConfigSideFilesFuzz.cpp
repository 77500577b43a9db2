// fuzz-libs: config_common profiles core
// A profile's stored configuration and the files beside it (calibration
// block, K9 X rating table, K9 FX sampler block) are read back from disk,
// where any of them may be missing, short, long or damaged. Loading them
// either fails and leaves the profile as it was, or fills each block to its
// exact size with the file's bytes and zeros after them.
#include "Clock.h"
#include "Prompter.h"
#include "TConfigFileStore.h"
#include "TLoggerProfile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

constexpr int kTypes[] = {10, 13, 17, 12, 5};
constexpr int kInfoSize = 256;
constexpr int kRatingTableSize = 2560;
constexpr int kSamplerSize = 140;

// Writes bytes to path, or removes path when there are none to write.
void Put(const QString& path, const std::optional<QByteArray>& bytes)
{
    QFile::remove(path);
    if (!bytes)
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size())
        std::abort();
}

QByteArray Padded(const std::optional<QByteArray>& bytes, int size)
{
    QByteArray out = bytes ? bytes->left(size) : QByteArray();
    out.append(QByteArray(size - out.size(), '\0'));
    return out;
}

QByteArray Copy(const std::unique_ptr<QByteArray>& block)
{
    return block ? *block : QByteArray("none");
}

quint16 Length(const QByteArray& b)
{
    return b.size() < 2 ? 0 : quint16(quint8(b[0]) | (quint8(b[1]) << 8));
}

QByteArray LengthBytes(int length)
{
    return QByteArray(1, char(length & 0xFF)) + char(length >> 8);
}

// Cuts the next part off the input: a 16-bit length (0xFFFF: no file), then the bytes.
std::optional<QByteArray> Take(QByteArray& rest)
{
    const quint16 length = Length(rest);
    rest.remove(0, 2);
    if (length == 0xFFFF)
        return std::nullopt;
    QByteArray part = rest.left(length);
    rest.remove(0, part.size());
    return part;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir root;
    if (!root.isValid() || size < 1)
        return 0;
    const int type = kTypes[data[0] % std::size(kTypes)];
    const bool withInfo = (data[0] & 0x80) != 0;
    QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const std::optional<QByteArray> config = Take(rest);
    const std::optional<QByteArray> info = Take(rest);
    const std::optional<QByteArray> rating = Take(rest);
    const std::optional<QByteArray> sampler = Take(rest);

    const QString base = root.filePath(QStringLiteral("base")) + QLatin1Char('/');
    TLoggerProfile profile(base);
    profile.Name = QStringLiteral("Weir 3");
    profile.SetLoggerType(type);
    profile.LogFlags = 8; // a K9 FX with its sampler
    profile.CalibrationBlock = QByteArray(kInfoSize, '\x11');
    profile.ModelImage()->fill('\x22');
    if (type == 13)
        profile.SamplerBlock = std::make_unique<QByteArray>(kSamplerSize, '\x33');
    const QDir folder(profile.ProfileFolder());
    if (!QDir().mkpath(folder.path()))
        std::abort();
    const QString configName = TConfigFileStore::ConfigFileName(type);
    const int length = TConfigFileStore::ConfigImageLength(type);
    Put(folder.filePath(configName), config);
    Put(folder.filePath(QStringLiteral("Info.tamrixInfo")), info);
    Put(folder.filePath(QStringLiteral("RatingTable.dat")), rating);
    Put(folder.filePath(QStringLiteral("SamplerConfig.dat")), sampler);

    const QByteArray imageBefore = *profile.ModelImage();
    const QByteArray calibrationBefore = profile.CalibrationBlock;
    const QByteArray lookupBefore = Copy(profile.LookupTable);
    const QByteArray samplerBefore = Copy(profile.SamplerBlock);

    TScriptedPrompter prompter;
    const TManualClock clock;
    TConfigFileStore store({}, prompter, clock);
    const bool loaded = store.LoadConfigFiles(&profile, withInfo);

    const bool complete = config && config->size() >= length && (!withInfo || (info && info->size() >= kInfoSize));
    if (loaded != complete)
        std::abort();
    if (!loaded) {
        if (*profile.ModelImage() != imageBefore || profile.CalibrationBlock != calibrationBefore
            || Copy(profile.LookupTable) != lookupBefore || Copy(profile.SamplerBlock) != samplerBefore)
            std::abort();
        return 0;
    }
    if (profile.ModelImage()->left(length) != config->left(length))
        std::abort();
    if (profile.CalibrationBlock != (withInfo ? info->left(kInfoSize) : calibrationBefore))
        std::abort();
    if (type == 10 && Copy(profile.LookupTable) != Padded(rating, kRatingTableSize))
        std::abort();
    if (type == 13 && Copy(profile.SamplerBlock) != Padded(sampler, kSamplerSize))
        std::abort();
    if (type != 10 && type != 13 && (Copy(profile.LookupTable) != lookupBefore || Copy(profile.SamplerBlock) != samplerBefore))
        std::abort();
    return 0;
}

std::vector<QByteArray> FuzzSeeds()
{
    const auto part = [](int length, char fill) { return LengthBytes(length) + QByteArray(length, fill); };
    const QByteArray none = LengthBytes(0xFFFF);
    std::vector<QByteArray> seeds;
    // Whole files for each model, with and without the calibration block.
    const int lengths[] = {10000, 11400, 15636, 812, 1280};
    for (int t = 0; t < 5; ++t) {
        for (const char withInfo : {char(0), char(0x80)}) {
            seeds.push_back(QByteArray(1, char(t | withInfo)) + part(lengths[t], 'C') + part(256, 'I')
                            + part(2560, 'R') + part(140, 'S'));
            seeds.push_back(QByteArray(1, char(t | withInfo)) + part(lengths[t], 'C') + part(255, 'I') + none
                            + part(20, 'S'));
        }
    }
    seeds.push_back(QByteArray(1, char(0x80)) + part(9999, 'C') + part(300, 'I') + part(3000, 'R') + none);
    return seeds;
}
