// fuzz-libs: config_k8
// Hostile delta blocks and delta files: applying them must never write
// outside the fields they name, nor outside the image, however the records
// are formed.
#include "DeltaRecords.h"
#include "K8ConfigFiles.h"
#include "K8Dictionary.h"
#include "K8Image.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr int kGuard = 64;
constexpr std::uint8_t kFill = 0xA5;

// True for bytes that belong to some parameter's field.
const std::array<bool, kK8ImageSize>& ParameterBytes()
{
    static const std::array<bool, kK8ImageSize> mask = [] {
        std::array<bool, kK8ImageSize> m{};
        for (int index = 0; index < kK8ParameterCount; ++index) {
            const TK8Field f = *K8FieldAt(index);
            for (int b = f.Offset; b < f.Offset + f.Size; ++b)
                m[std::size_t(b)] = true;
        }
        return m;
    }();
    return mask;
}

// A broken property stops the run (the fuzzer then keeps the input).
void CheckAt(bool ok, int line)
{
    if (ok)
        return;
    std::fprintf(stderr, "K8 delta property broken at line %d\n", line);
    std::abort();
}
#define Check(ok) CheckAt((ok), __LINE__)

// Applies the input to a guarded image of the given size.
void ApplyGuarded(const uint8_t* data, size_t size, int imageSize)
{
    std::vector<std::uint8_t> buffer(std::size_t(imageSize + 2 * kGuard), kFill);
    const std::span<std::uint8_t> image(buffer.data() + kGuard, std::size_t(imageSize));
    const std::span<const std::uint8_t> block(data, size);
    (void)ApplyDeltaRecords(block, image, int(size));
    for (int i = 0; i < kGuard; ++i) {
        Check(buffer[std::size_t(i)] == kFill);
        Check(buffer[std::size_t(kGuard + imageSize + i)] == kFill);
    }
    if (imageSize == kK8ImageSize)
        for (int b = 0; b < kK8ImageSize; ++b)
            Check(ParameterBytes()[std::size_t(b)] || image[std::size_t(b)] == kFill);
}

QByteArray EncodeFile(const QByteArray& image)
{
    TK8ChangeList list;
    DiffConfigImages(list, QByteArray(kK8ImageSize, '\0'), image, true);
    return EncodeDeltaFile(list, image);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ApplyGuarded(data, size, kK8ImageSize);
    ApplyGuarded(data, size, size > 0 ? int(data[0]) * 61 : 0);

    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray image = DecodeDeltaFile(content, 0);
    Check(image.size() == kK8ImageSize);

    // Whatever the decoded image holds encodes into well-formed blocks; once
    // saved and loaded (texts then end at their NUL), it stays as it is.
    const QByteArray file = EncodeFile(image);
    Check(file.size() % kK8FileBlockSize == 0);
    for (qsizetype at = 0; at < file.size(); at += kK8FileBlockSize)
        Check(file[at + kK8FileBlockSize - 1] == '\0');
    // What this system writes is what its loading takes: every file parses
    // whole, and a file that parses whole is applied to its last block.
    Check(DeltaFileParsesWhole(file));
    if (DeltaFileParsesWhole(content)) {
        QByteArray scratch(kK8ImageSize, '\0');
        Check(ApplyDeltaFile(content, scratch) == content.size() / kK8FileBlockSize);
    }
    const QByteArray again = DecodeDeltaFile(file, 0);
    Check(DecodeDeltaFile(EncodeFile(again), 0) == again);
    return 0;
}

std::vector<QByteArray> FuzzSeeds()
{
    std::vector<QByteArray> seeds;
    QByteArray image(kK8ImageSize, '\0');
    seeds.push_back(EncodeFile(image));
    std::mt19937 rng(7);
    for (int index = 0; index < kK8ParameterCount; index += 1 + int(rng() % 5)) {
        const TK8Field f = *K8FieldAt(index);
        const int n = f.Kind == TK8Kind::Text ? int(rng() % std::uint32_t(f.Size)) : f.Size;
        for (int i = 0; i < n; ++i)
            image[f.Offset + i] = char(f.Kind == TK8Kind::Text ? 'A' + rng() % 26 : rng());
    }
    const QByteArray populated = EncodeFile(image);
    seeds.push_back(populated);
    seeds.push_back(populated.left(kK8FileBlockSize));
    seeds.push_back(QByteArray::fromHex("0501000707" "01" "02ff" "07" "1f00" "01020304" "0400" "0bc0" "01" "00"));
    seeds.push_back(QByteArray::fromHex("2d" "ed03") + QByteArray(42, 'x'));
    return seeds;
}
