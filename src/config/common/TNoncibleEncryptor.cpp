#include "TNoncibleEncryptor.h"

#include "BlockModeCommon.h"
#include "Burn.h"
#include "TRandomStream.h"
#include "TTwofishKey.h"

#include <cstring>

using BlockMode::kBlock;

TNoncibleEncryptor::TNoncibleEncryptor(const TTwofishKey& key, QByteArray& cipherText, TNonceSource nonceSource)
    : FKey(key), FCipherText(cipherText), FNonceSource(std::move(nonceSource))
{
}

TNoncibleEncryptor::~TNoncibleEncryptor()
{
    Reset();
}

void TNoncibleEncryptor::Reset()
{
    BurnMemory(FCV, sizeof FCV);
    BurnMemory(FPending, sizeof FPending);
    FLenPending = 0;
    FDataCount = 0;
}

uint8_t* TNoncibleEncryptor::Grow(std::size_t bytes)
{
    const qsizetype at = FCipherText.size();
    FCipherText.resize(at + qsizetype(bytes));
    return reinterpret_cast<uint8_t*>(FCipherText.data()) + at;
}

void TNoncibleEncryptor::StartMessage()
{
    uint8_t nonce[kNonceSize];
    if (FNonceSource)
        FNonceSource(nonce, kNonceSize);
    else
        TRandomStream::Instance().Read(nonce, kNonceSize);
    std::memset(FCV, 0, sizeof FCV);
    std::memcpy(FCV, nonce, kNonceSize);
    std::memcpy(Grow(kNonceSize), nonce, kNonceSize);
    BurnMemory(nonce, sizeof nonce);
}

void TNoncibleEncryptor::CbcEncrypt(const uint8_t* in, uint8_t* out, std::size_t blocks)
{
    for (std::size_t b = 0; b < blocks; ++b) {
        BlockMode::XorBlock(FCV, in + b * kBlock);
        FKey.EncryptBlock(FCV, FCV);
        std::memcpy(out + b * kBlock, FCV, kBlock);
    }
}

void TNoncibleEncryptor::Encrypt(const char* data, qsizetype size)
{
    if (size <= 0)
        return;
    if (FDataCount == 0)
        StartMessage();
    FDataCount += size;
    const auto* src = reinterpret_cast<const uint8_t*>(data);
    std::size_t left = std::size_t(size);
    const std::size_t avail = FLenPending + left;
    std::size_t toWrite = avail - BlockMode::HeldBack(avail);
    if (toWrite > 0) {
        uint8_t* dst = Grow(toWrite);
        // Blocks that begin in the held-back tail go first.
        while (FLenPending > 0 && toWrite > 0) {
            if (FLenPending < kBlock) {
                const std::size_t take = kBlock - FLenPending;
                std::memcpy(FPending + FLenPending, src, take);
                src += take;
                left -= take;
                FLenPending = kBlock;
            }
            CbcEncrypt(FPending, dst, 1);
            dst += kBlock;
            toWrite -= kBlock;
            FLenPending -= kBlock;
            std::memmove(FPending, FPending + kBlock, FLenPending);
        }
        CbcEncrypt(src, dst, toWrite / kBlock);
        src += toWrite;
        left -= toWrite;
    }
    std::memcpy(FPending + FLenPending, src, left);
    FLenPending += left;
}

void TNoncibleEncryptor::End_Encrypt()
{
    if (FDataCount == 0) {
        Reset();
        return;
    }
    if (FDataCount < qint64(kBlock)) {
        // Short message: 8-bit CFB, each byte fed back into the register.
        uint8_t* dst = Grow(FLenPending);
        uint8_t keyStream[kBlock];
        for (std::size_t i = 0; i < FLenPending; ++i) {
            FKey.EncryptBlock(FCV, keyStream);
            const uint8_t c = keyStream[0] ^ FPending[i];
            std::memmove(FCV, FCV + 1, kBlock - 1);
            FCV[kBlock - 1] = c;
            dst[i] = c;
        }
        BurnMemory(keyStream, sizeof keyStream);
        Reset();
        return;
    }
    const std::size_t tail = FLenPending - kBlock;
    if (tail == 0) {
        CbcEncrypt(FPending, Grow(kBlock), 1);
        Reset();
        return;
    }
    uint8_t cv[kBlock];
    uint8_t x[kBlock];
    uint8_t y[kBlock];
    std::memcpy(cv, FCV, kBlock);
    CbcEncrypt(FPending, x, 1);
    std::memcpy(y, FPending + kBlock, tail);
    std::memcpy(y + tail, x + tail, kBlock - tail);
    BlockMode::XorBlock(y, cv);
    FKey.EncryptBlock(y, y);
    uint8_t* dst = Grow(kBlock + tail);
    std::memcpy(dst, y, kBlock);
    std::memcpy(dst + kBlock, x, tail);
    BurnMemory(cv, sizeof cv);
    BurnMemory(x, sizeof x);
    BurnMemory(y, sizeof y);
    Reset();
}
