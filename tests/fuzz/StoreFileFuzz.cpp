// fuzz-libs: profiles core
// Monthly sample and image files are read back from disk, where they may be
// truncated or damaged: any bytes must give either an error or records that
// are sorted, unique and exactly what the file holds.
#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "TStoreFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const TStoreFile::TSamples samples = TStoreFile::ParseSamples(bytes);
    if (samples.Status.Ok() && TStoreFile::FormatSamples(samples.Records, samples.Flags) != bytes)
        std::abort();
    if (!samples.Status.Ok() && !samples.Records.empty())
        std::abort();
    const TStoreFile::TImages images = TStoreFile::ParseImages(bytes);
    if (images.Status.Ok() && TStoreFile::FormatImages(images.Records, images.Flags) != bytes)
        std::abort();
    if (!images.Status.Ok() && !images.Records.empty())
        std::abort();
    for (size_t i = 1; i < samples.Records.size(); ++i)
        if (samples.Records[i - 1].Time >= samples.Records[i].Time)
            std::abort();
    for (size_t i = 1; i < images.Records.size(); ++i)
        if (images.Records[i - 1].Time >= images.Records[i].Time)
            std::abort();
    return 0;
}

std::vector<QByteArray> FuzzSeeds()
{
    std::vector<TSampleRecord> samples;
    std::vector<TImageRecord> images;
    for (int i = 0; i < 8; ++i) {
        samples.push_back({qint64(i) * 60000 + 3'900'000'000'000LL, i * 1.25});
        images.push_back({qint64(i) * 60000, QByteArray(i * 3, char(0xFF))});
    }
    return {TStoreFile::FormatSamples(samples, 0), TStoreFile::FormatSamples(samples, TStoreFile::kFlagUnscaled),
            TStoreFile::FormatSamples({}, 0), TStoreFile::FormatImages(images, 0), TStoreFile::FormatImages({}, 0)};
}
