/*
 * Keeps nettle's Twofish context behind a private struct, so users of the class need no nettle
 * header. The constructor expands the seed into that context once, the block calls only read it,
 * and Burn overwrites it.
 */
#include "TTwofishKey.h"

#include "Burn.h"

#include <nettle/twofish.h>

#include <algorithm>
#include <cstring>

struct TTwofishKey::TImpl {
    twofish_ctx Ctx;
};

TTwofishKey::TTwofishKey(const QByteArray& seed) : FImpl(std::make_unique<TImpl>())
{
    const int used = std::min<int>(int(seed.size()), TWOFISH_MAX_KEY_SIZE);
    // A 20-byte seed gives a 24-byte key whose last 4 bytes stay zero; a 40-byte seed was cut to
    // 32 above.
    FKeyLength = used <= 16 ? 16 : (used <= 24 ? 24 : 32);
    uint8_t material[TWOFISH_MAX_KEY_SIZE] = {};
    if (used > 0)
        std::memcpy(material, seed.constData(), std::size_t(used));
    twofish_set_key(&FImpl->Ctx, std::size_t(FKeyLength), material);
    BurnMemory(material, sizeof material);
}

TTwofishKey::~TTwofishKey()
{
    Burn();
}

void TTwofishKey::EncryptBlock(const uint8_t* in, uint8_t* out) const
{
    // Nettle takes the destination before the source, the reverse of this class's order.
    twofish_encrypt(&FImpl->Ctx, kBlockSize, out, in);
}

void TTwofishKey::DecryptBlock(const uint8_t* in, uint8_t* out) const
{
    twofish_decrypt(&FImpl->Ctx, kBlockSize, out, in);
}

void TTwofishKey::EncryptBlocks(const uint8_t* in, uint8_t* out, std::size_t blocks) const
{
    twofish_encrypt(&FImpl->Ctx, blocks * kBlockSize, out, in);
}

void TTwofishKey::DecryptBlocks(const uint8_t* in, uint8_t* out, std::size_t blocks) const
{
    twofish_decrypt(&FImpl->Ctx, blocks * kBlockSize, out, in);
}

void TTwofishKey::Burn()
{
    if (FImpl)
        BurnMemory(&FImpl->Ctx, sizeof FImpl->Ctx);
}
