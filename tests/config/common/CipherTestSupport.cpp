/*
 * Builds the expected bytes of the cipher layout in memory, and pattern data for fixtures.
 * ReferenceLayout expands the seed into a key once, chains single block encryptions and puts the
 * nonce in front of the result. Inputs under 16 bytes go through a byte-wise feedback register,
 * longer ones through block chaining with a stolen tail.
 */
#include "CipherTestSupport.h"

#include <nettle/twofish.h>

#include <cstring>

namespace {

struct TRawKey {
    twofish_ctx Ctx;
    explicit TRawKey(const QByteArray& seed)
    {
        uint8_t key[32] = {};
        const int used = seed.size() > 32 ? 32 : int(seed.size());
        std::memcpy(key, seed.constData(), std::size_t(used));
        // Rounds the seed up to the next key size and keeps the zero padding: a 20-byte seed gives
        // a 24-byte key.
        twofish_set_key(&Ctx, used <= 16 ? 16 : (used <= 24 ? 24 : 32), key);
    }
    QByteArray E(const QByteArray& block) const
    {
        QByteArray out(16, '\0');
        twofish_encrypt(&Ctx, 16, reinterpret_cast<uint8_t*>(out.data()),
                        reinterpret_cast<const uint8_t*>(block.constData()));
        return out;
    }
};

QByteArray Xor(const QByteArray& a, const QByteArray& b)
{
    QByteArray out(a);
    for (int i = 0; i < out.size(); ++i)
        out[i] = char(out[i] ^ b[i]);
    return out;
}

} // namespace

QByteArray ReferenceLayout(const QByteArray& seed, const QByteArray& nonce, const QByteArray& plain)
{
    const int n = int(plain.size());
    if (n == 0)
        return {};
    const TRawKey key(seed);
    const QByteArray iv = nonce + QByteArray(8, '\0');
    QByteArray out = nonce;
    if (n < 16) {
        QByteArray reg = iv;
        for (int i = 0; i < n; ++i) {
            const char c = char(key.E(reg)[0] ^ plain[i]);
            out.append(c);
            reg = reg.mid(1) + QByteArray(1, c);
        }
        return out;
    }
    const int k = n / 16;
    const int l = n % 16;
    const int chained = l == 0 ? k : k - 1;
    QByteArray cv = iv;
    for (int i = 0; i < chained; ++i) {
        cv = key.E(Xor(plain.mid(16 * i, 16), cv));
        out.append(cv);
    }
    if (l == 0)
        return out;
    const QByteArray x = key.E(Xor(plain.mid(16 * (k - 1), 16), cv));
    // The end of x fills the last block, so no length is added: with n = 20, b takes 4 plain bytes
    // and 12 bytes of x, and y plus 4 bytes of x make 20 again. Both x and y are chained from the
    // same cv.
    const QByteArray b = plain.mid(16 * k, l) + x.mid(l);
    const QByteArray y = key.E(Xor(b, cv));
    out.append(y);
    out.append(x.left(l));
    return out;
}

QByteArray PatternBytes(int size, uint8_t start)
{
    QByteArray out(size, '\0');
    // Wraps modulo 256: from start 1 the bytes run 1, 38, 75, and index 7 gives 260, stored as 4.
    for (int i = 0; i < size; ++i)
        out[i] = char(uint8_t(start + 37 * i));
    return out;
}
