/*
 * Checks the Twofish key setup and its block calls without any chaining or nonce. Seeds of various
 * lengths are turned into keys, and encrypting one block of zeros shows which key came out. Known
 * answers fix the cipher itself, pairs of seeds fix the padding and cutting rules, and a run over
 * several blocks shows that decryption undoes encryption.
 */
#include <gtest/gtest.h>

#include "TTwofishKey.h"

#include <cstdint>

namespace t_twofish_key_test {

namespace {

// Acts as a fingerprint of the key: seeds that lead to the same key give the same 16 bytes. The
// temporary input block lives until the call returns, so its pointer stays valid throughout.
QByteArray EncryptZeroBlock(const QByteArray& seed)
{
    const TTwofishKey key(seed);
    QByteArray out(16, '\0');
    key.EncryptBlock(reinterpret_cast<const uint8_t*>(QByteArray(16, '\0').constData()),
                     reinterpret_cast<uint8_t*>(out.data()));
    return out;
}

} // namespace

TEST(TTwofishKeyTest, PublishedVectorsHold)
{
    // The first entries of the published Twofish known-answer tables for
    // 128-, 192- and 256-bit keys.
    EXPECT_EQ(EncryptZeroBlock(QByteArray(16, '\0')).toHex(), QByteArray("9f589f5cf6122c32b6bfec2f2ae8c35a"));
    EXPECT_EQ(EncryptZeroBlock(QByteArray::fromHex("0123456789abcdeffedcba98765432100011223344556677")).toHex(),
              QByteArray("cfd1d2e5a9be9cdf501f13b892bd2248"));
    EXPECT_EQ(EncryptZeroBlock(QByteArray::fromHex(
                  "0123456789abcdeffedcba987654321000112233445566778899aabbccddeeff")).toHex(),
              QByteArray("37527be0052334b89f0cfccae87cfa20"));
}

TEST(TTwofishKeyTest, SeedIsPaddedToTheNextKeyLength)
{
    const QByteArray seed20 = QByteArray::fromHex("a9993e364706816aba3e25717850c26c9cd0d89d");
    const QByteArray seed16 = seed20.left(16);
    const QByteArray seed40 = seed20 + QByteArray::fromHex("1122334455667788990011223344556677889900");
    // Same tells whether both seeds must give one key, LengthA the key length expected for A.
    // Seeds are filled with zeros up to 16 or 24 bytes and cut after 32. A full 16-byte seed is
    // not filled further, so adding 8 zeros makes a different, 24-byte key.
    const struct {
        const char* Name;
        QByteArray A;
        QByteArray B;
        bool Same;
        int LengthA;
    } rows[] = {
        {"20 bytes and 20 + 4 zeros", seed20, seed20 + QByteArray(4, '\0'), true, 24},
        {"16 bytes and 16 + 8 zeros", seed16, seed16 + QByteArray(8, '\0'), false, 16},
        {"40 bytes and their first 32", seed40, seed40.left(32), true, 32},
        {"empty and 16 zeros", QByteArray(), QByteArray(16, '\0'), true, 16},
        {"one byte and that byte + 15 zeros", QByteArray(1, 'k'), QByteArray(1, 'k') + QByteArray(15, '\0'), true, 16},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(TTwofishKey(row.A).KeyLength(), row.LengthA);
        EXPECT_EQ(EncryptZeroBlock(row.A) == EncryptZeroBlock(row.B), row.Same);
    }
}

TEST(TTwofishKeyTest, BlocksDecryptToWhatWasEncrypted)
{
    const TTwofishKey key(QByteArray("some seed of twenty!"));
    QByteArray plain(48, '\0');
    // The product wraps at 256 (i = 24 gives 264, stored as 8), yet all 48 bytes differ, so a
    // swapped block or byte would show.
    for (int i = 0; i < plain.size(); ++i)
        plain[i] = char(i * 11);
    QByteArray cipher(48, '\0');
    QByteArray back(48, '\0');
    // The last argument counts blocks, not bytes: 3 blocks of 16 fill the 48-byte buffers.
    key.EncryptBlocks(reinterpret_cast<const uint8_t*>(plain.constData()), reinterpret_cast<uint8_t*>(cipher.data()), 3);
    key.DecryptBlocks(reinterpret_cast<const uint8_t*>(cipher.constData()), reinterpret_cast<uint8_t*>(back.data()), 3);
    // Without this, calls that merely copied their input would pass the round trip.
    EXPECT_NE(cipher, plain);
    EXPECT_EQ(back, plain);
}

} // namespace t_twofish_key_test
