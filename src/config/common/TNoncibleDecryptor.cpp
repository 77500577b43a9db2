#include "TNoncibleDecryptor.h"

#include "BlockModeCommon.h"
#include "Burn.h"
#include "TTwofishKey.h"

#include <algorithm>
#include <cstring>

using BlockMode::kBlock;

TNoncibleDecryptor::TNoncibleDecryptor(const TTwofishKey& key, QByteArray& plainText)
    : FKey(key), FPlainText(plainText)
{
}

TNoncibleDecryptor::~TNoncibleDecryptor()
{
    Reset();
}

void TNoncibleDecryptor::Reset()
{
    BurnMemory(FCV, sizeof FCV);
    BurnMemory(FPending, sizeof FPending);
    FNonceRead = 0;
    FLenPending = 0;
    FDataCount = 0;
}

uint8_t* TNoncibleDecryptor::Grow(std::size_t bytes)
{
    return BlockMode::Grow(FPlainText, bytes);
}

void TNoncibleDecryptor::CbcDecrypt(const uint8_t* in, uint8_t* out, std::size_t blocks)
{
    // A chunk at a time, so that the chaining pass finds the chunk's bytes
    // still in the cache the decryption left them in.
    constexpr std::size_t kChunkBlocks = 32;
    for (std::size_t done = 0; done < blocks; done += kChunkBlocks) {
        const std::size_t n = std::min(kChunkBlocks, blocks - done);
        const uint8_t* src = in + done * kBlock;
        uint8_t* dst = out + done * kBlock;
        FKey.DecryptBlocks(src, dst, n);
        BlockMode::XorBlock(dst, FCV);
        for (std::size_t b = 1; b < n; ++b)
            BlockMode::XorBlock(dst + b * kBlock, src + (b - 1) * kBlock);
        std::memcpy(FCV, src + (n - 1) * kBlock, kBlock);
    }
}

void TNoncibleDecryptor::Decrypt(const char* data, qsizetype size)
{
    if (size <= 0)
        return;
    const auto* src = reinterpret_cast<const uint8_t*>(data);
    std::size_t left = std::size_t(size);
    // The IV is the nonce followed by the zero bytes that Reset left.
    while (FNonceRead < kNonceSize && left > 0) {
        FCV[FNonceRead++] = *src++;
        --left;
    }
    if (left == 0)
        return;
    FDataCount += qint64(left);
    BlockMode::Feed(src, left, FPending, FLenPending, FPlainText,
                    [this](const uint8_t* in, uint8_t* out, std::size_t blocks) { CbcDecrypt(in, out, blocks); });
}

void TNoncibleDecryptor::End_Decrypt()
{
    if (FDataCount == 0) {
        Reset();
        return;
    }
    if (FDataCount < qint64(kBlock)) {
        BlockMode::Cfb8(FKey, FCV, FPending, Grow(FLenPending), FLenPending, BlockMode::TCfbDirection::Decrypt);
        Reset();
        return;
    }
    const std::size_t tail = FLenPending - kBlock;
    if (tail == 0) {
        CbcDecrypt(FPending, Grow(kBlock), 1);
        Reset();
        return;
    }
    // Held back: Y, then the first L bytes of X. D(Y) ^ CV restores the
    // partial block Q with the tail of X behind it.
    uint8_t b[kBlock];
    uint8_t x[kBlock];
    FKey.DecryptBlock(FPending, b);
    BlockMode::XorBlock(b, FCV);
    std::memcpy(x, FPending + kBlock, tail);
    std::memcpy(x + tail, b + tail, kBlock - tail);
    uint8_t* dst = Grow(kBlock + tail);
    FKey.DecryptBlock(x, dst);
    BlockMode::XorBlock(dst, FCV);
    std::memcpy(dst + kBlock, b, tail);
    BurnMemory(b, sizeof b);
    BurnMemory(x, sizeof x);
    Reset();
}
