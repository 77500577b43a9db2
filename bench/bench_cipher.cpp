// Speed of the configuration container against the library's own
// Twofish-CBC on the same 1 MB buffer, in one run, so the ratio of the two
// shows what the nonce, the held-back blocks, the stealing and the MD5
// trailer cost on top of the bare cipher.
#include <benchmark/benchmark.h>

#include "BenchSmoke.h"
#include "CipherContainer.h"
#include "Digests.h"
#include "TCodec.h"

#include <nettle/cbc.h>
#include <nettle/twofish.h>

#include <QByteArray>

namespace {

constexpr int kSize = 1 << 20;

const QByteArray& Buffer()
{
    static const QByteArray buffer = [] {
        QByteArray b(kSize, '\0');
        for (int i = 0; i < kSize; ++i)
            b[i] = char(i * 131 + (i >> 9));
        return b;
    }();
    return buffer;
}

void BM_ContainerEncrypt(benchmark::State& state)
{
    const QByteArray& plain = Buffer();
    for (auto _ : state) {
        QByteArray container = EncryptContainer(plain, QStringLiteral("bench key"));
        benchmark::DoNotOptimize(container.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}

void BM_ContainerDecrypt(benchmark::State& state)
{
    const QByteArray container = EncryptContainer(Buffer(), QStringLiteral("bench key"));
    for (auto _ : state) {
        TContainerContent content = DecryptContainer(container, QStringLiteral("bench key"));
        benchmark::DoNotOptimize(content.Plain.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}

// The codec alone: container minus the MD5 trailer and the password step.
void BM_CodecEncrypt(benchmark::State& state)
{
    const QByteArray& plain = Buffer();
    TCodec codec;
    codec.SetPassword(QStringLiteral("bench key"));
    for (auto _ : state) {
        QByteArray out = codec.EncryptMemory(plain);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}

// The trailer's digest alone, which the bare cipher does not pay for.
void BM_Md5Trailer(benchmark::State& state)
{
    const QByteArray& plain = Buffer();
    for (auto _ : state) {
        QByteArray digest = Md5Hex(plain);
        benchmark::DoNotOptimize(digest.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}

// The bare library cipher in CBC over the whole buffer, for comparison with the container;
// both directions share one body so they time the same work.
using TCbcFunc = void (*)(const void*, nettle_cipher_func*, size_t, uint8_t*, size_t, uint8_t*, const uint8_t*);

void RunNettleTwofishCbc(benchmark::State& state, TCbcFunc cbc, nettle_cipher_func* cipherFunc)
{
    const QByteArray& input = Buffer();
    const QByteArray seed = Sha1Digest("bench key") + QByteArray(4, '\0');
    twofish_ctx ctx;
    twofish192_set_key(&ctx, reinterpret_cast<const uint8_t*>(seed.constData()));
    for (auto _ : state) {
        uint8_t iv[TWOFISH_BLOCK_SIZE] = {1, 2, 3, 4, 5, 6, 7, 8};
        QByteArray out(kSize, '\0');
        cbc(&ctx, cipherFunc, TWOFISH_BLOCK_SIZE, iv, kSize, reinterpret_cast<uint8_t*>(out.data()),
            reinterpret_cast<const uint8_t*>(input.constData()));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}

void BM_NettleTwofishCbcEncrypt(benchmark::State& state)
{
    RunNettleTwofishCbc(state, cbc_encrypt, reinterpret_cast<nettle_cipher_func*>(twofish_encrypt));
}

void BM_NettleTwofishCbcDecrypt(benchmark::State& state)
{
    RunNettleTwofishCbc(state, cbc_decrypt, reinterpret_cast<nettle_cipher_func*>(twofish_decrypt));
}

} // namespace

BENCHMARK(BM_NettleTwofishCbcEncrypt)->Unit(benchmark::kMillisecond)->Apply(OnceInSmokeRun);
BENCHMARK(BM_ContainerEncrypt)->Unit(benchmark::kMillisecond)->Apply(OnceInSmokeRun);
BENCHMARK(BM_CodecEncrypt)->Unit(benchmark::kMillisecond)->Apply(OnceInSmokeRun);
BENCHMARK(BM_Md5Trailer)->Unit(benchmark::kMillisecond)->Apply(OnceInSmokeRun);
BENCHMARK(BM_NettleTwofishCbcDecrypt)->Unit(benchmark::kMillisecond)->Apply(OnceInSmokeRun);
BENCHMARK(BM_ContainerDecrypt)->Unit(benchmark::kMillisecond)->Apply(OnceInSmokeRun);

BENCHMARK_MAIN();
