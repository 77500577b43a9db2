/*
 * Runs nettle's init, update and digest calls over a whole buffer in one go, then burns the
 * working state, whose block buffer can still hold bytes of the input.
 */
#include "Digests.h"

#include "Burn.h"

#include <nettle/md5.h>
#include <nettle/sha1.h>

QByteArray Sha1Digest(const QByteArray& data)
{
    sha1_ctx ctx;
    sha1_init(&ctx);
    sha1_update(&ctx, std::size_t(data.size()), reinterpret_cast<const uint8_t*>(data.constData()));
    QByteArray digest(SHA1_DIGEST_SIZE, '\0');
    sha1_digest(&ctx, SHA1_DIGEST_SIZE, reinterpret_cast<uint8_t*>(digest.data()));
    // Must follow sha1_digest, which still reads the context.
    BurnMemory(&ctx, sizeof ctx);
    return digest;
}

QByteArray Md5Hex(const char* data, qsizetype size)
{
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, std::size_t(size), reinterpret_cast<const uint8_t*>(data));
    uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&ctx, MD5_DIGEST_SIZE, digest);
    static constexpr char kHex[] = "0123456789abcdef";
    QByteArray text(2 * MD5_DIGEST_SIZE, '\0');
    for (int i = 0; i < MD5_DIGEST_SIZE; ++i) {
        // High nibble first, so byte 0xA7 becomes "a7"; two digits per byte fill all 32 places.
        text[2 * i] = kHex[digest[i] >> 4];
        text[2 * i + 1] = kHex[digest[i] & 0x0F];
    }
    BurnMemory(&ctx, sizeof ctx);
    BurnMemory(digest, sizeof digest);
    return text;
}
