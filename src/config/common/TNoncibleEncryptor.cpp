/*
 * Encrypts one message fed in pieces and appends nonce and ciphertext to the caller's buffer,
 * without padding. The first non-empty piece writes the nonce and starts the chain in FCV. Full
 * blocks then go through CBC, while FPending keeps the last bytes back because their treatment
 * depends on the total length. End_Encrypt must follow the last piece: it writes those bytes and
 * resets the object for another message.
 */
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
    return BlockMode::Grow(FCipherText, bytes);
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
    // The count is zero again after Reset, so a further message draws a new nonce, and one without
    // bytes writes none.
    if (FDataCount == 0)
        StartMessage();
    FDataCount += size;
    BlockMode::Feed(reinterpret_cast<const uint8_t*>(data), std::size_t(size), FPending, FLenPending, FCipherText,
                    [this](const uint8_t* in, uint8_t* out, std::size_t blocks) { CbcEncrypt(in, out, blocks); });
}

void TNoncibleEncryptor::End_Encrypt()
{
    if (FDataCount == 0) {
        Reset();
        return;
    }
    if (FDataCount < qint64(kBlock)) {
        BlockMode::Cfb8(FKey, FCV, FPending, Grow(FLenPending), FLenPending, BlockMode::TCfbDirection::Encrypt);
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
    // CbcEncrypt overwrites FCV, yet y below is chained to the value from before this block.
    std::memcpy(cv, FCV, kBlock);
    CbcEncrypt(FPending, x, 1);
    std::memcpy(y, FPending + kBlock, tail);
    // For 20 bytes, tail is 4: y takes the last 4 plaintext bytes and the last 12 of x, and the
    // output is y and the first 4 of x, again 20. Decrypting y brings the 12 omitted bytes back.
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
