/*
 * Puts a Twofish stream format to the test: a message of n bytes, n above zero, becomes n + 8
 * bytes with the nonce in front, and an empty one becomes nothing. Both directions write into a
 * byte array handed over at construction, take input in pieces and are finished by an End call,
 * after which the array is compared. A fixed nonce source makes the output repeatable, so it can
 * be held against an independently built layout or against the same message cut up differently.
 * The decryptor is then run over the encryptor's output, over input too short to hold data, and
 * under a wrong key.
 */
#include <gtest/gtest.h>

#include "CipherTestSupport.h"
#include "TNoncibleDecryptor.h"
#include "TNoncibleEncryptor.h"
#include "TTwofishKey.h"

#include <cstring>
#include <vector>

namespace t_noncible_encryptor_test {

namespace {

const QByteArray kSeed = QByteArray::fromHex("00112233445566778899aabbccddeeff01234567");
const QByteArray kNonce = QByteArray::fromHex("a1b2c3d4e5f60718");

// The returned source keeps its own copy of the nonce, but only the pointer to the counter, so the
// counter must outlive it. The nonce must hold at least as many bytes as are asked for, since the
// copy does not check. The counter goes up once per call, not per byte.
TNonceSource FixedNonce(const QByteArray& nonce, int* draws = nullptr)
{
    return [nonce, draws](uint8_t* out, int size) {
        std::memcpy(out, nonce.constData(), std::size_t(size));
        if (draws)
            ++*draws;
    };
}

// Hands data over in pieces of the given sizes, then the rest in one piece.
template <typename TFeed>
void FeedInPieces(const QByteArray& data, const std::vector<int>& pieces, TFeed feed)
{
    // The sizes may not add up to more than the data, or the last call would get a negative size.
    int at = 0;
    for (const int size : pieces) {
        feed(data.constData() + at, size);
        at += size;
    }
    // Runs even when nothing is left, so the receiver must accept a size of 0. With four pieces of
    // 16 out of 100 bytes this call hands over 36.
    feed(data.constData() + at, data.size() - at);
}

QByteArray EncryptInPieces(const TTwofishKey& key, const QByteArray& plain, const std::vector<int>& pieces,
                           const QByteArray& nonce = kNonce)
{
    QByteArray out;
    TNoncibleEncryptor encryptor(key, out, FixedNonce(nonce));
    FeedInPieces(plain, pieces, [&](const char* data, qsizetype size) { encryptor.Encrypt(data, size); });
    // Must come before the result is read: whether a message is shorter than a block, or where its
    // last block ends, is known only once no more data follows.
    encryptor.End_Encrypt();
    return out;
}

QByteArray DecryptInPieces(const TTwofishKey& key, const QByteArray& cipher, const std::vector<int>& pieces)
{
    QByteArray out;
    TNoncibleDecryptor decryptor(key, out);
    FeedInPieces(cipher, pieces, [&](const char* data, qsizetype size) { decryptor.Decrypt(data, size); });
    decryptor.End_Decrypt();
    return out;
}

} // namespace

TEST(TNoncibleEncryptorTest, OutputMatchesLayoutBuiltFromRawBlockCalls)
{
    // Lengths cover 8-bit CFB (1, 15), whole blocks (16, 32), stealing after
    // one block (17, 31) and after several (33, 100).
    const TTwofishKey key(kSeed);
    for (const int n : {1, 15, 16, 17, 31, 32, 33, 100}) {
        SCOPED_TRACE(n);
        const QByteArray plain = PatternBytes(n);
        // The reference starts from the seed, not from the key object under test.
        const QByteArray expected = ReferenceLayout(kSeed, kNonce, plain);
        const QByteArray actual = EncryptInPieces(key, plain, {});
        ASSERT_EQ(actual.size(), n + 8);
        EXPECT_EQ(actual.toHex(), expected.toHex());
        EXPECT_EQ(actual.left(8), kNonce);
    }
}

TEST(TNoncibleEncryptorTest, PiecesOfAnySizeGiveTheSameOutput)
{
    const TTwofishKey key(kSeed);
    const QByteArray plain = PatternBytes(100, 7);
    const QByteArray whole = EncryptInPieces(key, plain, {});
    // The cuts fall inside, on and next to 16-byte block edges. "off by one" ends its pieces at
    // 15, 32, 63 and 96 and leaves 4 bytes; "one short of the end" leaves a single byte.
    const struct {
        const char* Name;
        std::vector<int> Pieces;
    } rows[] = {
        {"bytewise start", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"empty pieces", {0, 5, 0, 0, 11, 0}},
        {"block edges", {16, 16, 16, 16}},
        {"off by one", {15, 17, 31, 33}},
        {"one short of the end", {99}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(EncryptInPieces(key, plain, row.Pieces).toHex(), whole.toHex());
    }
}

TEST(TNoncibleEncryptorTest, EmptyMessageGivesNothingAndDrawsNoNonce)
{
    const TTwofishKey key(kSeed);
    QByteArray out;
    int draws = 0;
    TNoncibleEncryptor encryptor(key, out, FixedNonce(kNonce, &draws));
    encryptor.Encrypt(QByteArray());
    encryptor.End_Encrypt();
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(draws, 0);

    // The same object then takes a message with a nonce of its own.
    encryptor.Encrypt(PatternBytes(5));
    encryptor.End_Encrypt();
    EXPECT_EQ(out.size(), 13);
    // The counter runs over both messages, so 1 means that only the second drew a nonce; its 5
    // bytes gave the 13 above.
    EXPECT_EQ(draws, 1);
}

TEST(TNoncibleEncryptorTest, RandomNoncesDifferAndEachDecrypts)
{
    const TTwofishKey key(kSeed);
    const QByteArray plain = PatternBytes(40);
    QByteArray first;
    QByteArray second;
    {
        // Without a nonce source in the call the encryptor supplies its own nonces.
        TNoncibleEncryptor a(key, first);
        a.Encrypt(plain);
        a.End_Encrypt();
        TNoncibleEncryptor b(key, second);
        b.Encrypt(plain);
        b.End_Encrypt();
    }
    EXPECT_NE(first.left(8), second.left(8));
    EXPECT_EQ(DecryptInPieces(key, first, {}), plain);
    EXPECT_EQ(DecryptInPieces(key, second, {}), plain);
}

TEST(TNoncibleDecryptorTest, RoundTripsEveryLengthInAnyPieces)
{
    const TTwofishKey key(kSeed);
    // {3, 2} cuts inside the 8-byte nonce, {8} right after it and {9, 16} one byte into the data.
    const std::vector<std::vector<int>> splits = {{}, {3, 2}, {8}, {9, 16}, {1, 1, 1, 1, 1, 1, 1, 1, 1}, {20, 0, 17}};
    for (int n = 0; n <= 70; ++n) {
        const QByteArray plain = PatternBytes(n, uint8_t(n));
        const QByteArray cipher = EncryptInPieces(key, plain, {});
        for (const auto& split : splits) {
            int total = 0;
            for (const int s : split)
                total += s;
            // Splits longer than the cipher text are left out, as the feeding helper needs. {20,
            // 0, 17} takes part from n = 29, where 29 + 8 = 37; for n = 0 only the unsplit case
            // runs.
            if (total > cipher.size())
                continue;
            SCOPED_TRACE(testing::Message() << "n=" << n << " first piece=" << (split.empty() ? 0 : split[0]));
            EXPECT_EQ(DecryptInPieces(key, cipher, split), plain);
        }
    }
}

TEST(TNoncibleDecryptorTest, ShortOrForeignInputGivesNoErrorOnlyBytes)
{
    const TTwofishKey key(kSeed);
    for (int n = 0; n <= 8; ++n) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(DecryptInPieces(key, PatternBytes(n), {}).isEmpty());
    }
    // A wrong key is not noticed here: n + 8 bytes still give n bytes.
    const QByteArray cipher = EncryptInPieces(key, PatternBytes(45), {});
    // As long as kSeed, so only the key bytes differ, not the key length.
    const TTwofishKey other(QByteArray(20, 'x'));
    const QByteArray wrong = DecryptInPieces(other, cipher, {});
    EXPECT_EQ(wrong.size(), 45);
    EXPECT_NE(wrong, PatternBytes(45));
}

} // namespace t_noncible_encryptor_test
