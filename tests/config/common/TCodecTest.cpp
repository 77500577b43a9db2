/*
 * Pins down the format TCodec produces. The password becomes Windows-1252 bytes, their SHA-1
 * digest becomes the key, and the output is a nonce followed by the encrypted bytes; EncryptString
 * wraps this in Base64. Tests that compare bytes replace the nonce source with a fixed one, while
 * the others decrypt what they encrypted. A password has to be set first, as the codec otherwise
 * has no key and yields nothing.
 */
#include <gtest/gtest.h>

#include "CipherTestSupport.h"
#include "Digests.h"
#include "TCodec.h"

#include <QBuffer>

#include <cstring>

namespace t_codec_test {

namespace {

const QByteArray kNonce = QByteArray::fromHex("0102030405060708");

void UseFixedNonce(TCodec& codec)
{
    // With the nonce fixed, equal input gives equal output and can be compared byte for byte. The
    // constant holds 8 bytes, so the codec must not ask for more.
    codec.SetNonceSource([](uint8_t* out, int size) { std::memcpy(out, kNonce.constData(), std::size_t(size)); });
}

} // namespace

TEST(TCodecTest, KeyIsSha1OfTheWindows1252Password)
{
    const struct {
        const char* Name;
        QString Password;
        QByteArray Bytes;
    } rows[] = {
        {"ascii", QStringLiteral("C0B1D2E3F405A6B7C8D9E0F1A2B3C4D5"), QByteArray("C0B1D2E3F405A6B7C8D9E0F1A2B3C4D5")},
        {"empty", QString(), QByteArray()},
        {"code page characters", QString::fromUtf8("k\u00e9y\u20ac"), QByteArray::fromHex("6be97980")},
        {"undefined code point keeps its byte", QString::fromUtf16(u"a\u0081"), QByteArray::fromHex("6181")},
        {"outside the code page: question marks, never no bytes", QString::fromUtf8("\u0416\u0436"), QByteArray("??")},
        {"outside the basic plane: one question mark", QString::fromUtf8("k\U0001F511"), QByteArray("k?")},
    };
    const QByteArray plain = PatternBytes(37);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        TCodec codec;
        UseFixedNonce(codec);
        codec.SetPassword(row.Password);
        // ReferenceLayout gets the digest of the expected bytes, so a wrong conversion of the
        // password shows up as a different cipher text.
        EXPECT_EQ(codec.EncryptMemory(plain).toHex(), ReferenceLayout(Sha1Digest(row.Bytes), kNonce, plain).toHex());
    }
}

TEST(TCodecTest, StreamsMatchMemoryAndAppendAtTheOutputPosition)
{
    TCodec codec;
    UseFixedNonce(codec);
    codec.SetPassword(QStringLiteral("pw"));
    // Besides empty input, the sizes lie just below, at and just above 1024, and well beyond it.
    for (const int n : {0, 1, 1023, 1024, 1025, 3000}) {
        SCOPED_TRACE(n);
        QByteArray plain = PatternBytes(n, 3);
        QBuffer in(&plain);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        in.seek(plain.size()); // the operation reads from the start whatever the position
        QByteArray cipherBytes("prefix");
        QBuffer out(&cipherBytes);
        ASSERT_TRUE(out.open(QIODevice::ReadWrite));
        // Opening for ReadWrite starts at position 0; without this seek the output would overwrite
        // the six bytes of "prefix".
        out.seek(6);
        ASSERT_TRUE(codec.EncryptStream(in, out));
        EXPECT_EQ(cipherBytes, QByteArray("prefix") + codec.EncryptMemory(plain));

        // The prefix has to go, because decryption expects the nonce at the very start.
        QByteArray cipherOnly = cipherBytes.mid(6);
        QBuffer cin(&cipherOnly);
        ASSERT_TRUE(cin.open(QIODevice::ReadOnly));
        QByteArray back;
        QBuffer bout(&back);
        ASSERT_TRUE(bout.open(QIODevice::WriteOnly));
        // The output comes first here, the reverse of EncryptStream.
        ASSERT_TRUE(codec.DecryptStream(bout, cin));
        EXPECT_EQ(back, plain);
    }
}

TEST(TCodecTest, TextsTravelAsBase64)
{
    TCodec codec;
    codec.SetPassword(QStringLiteral("text password"));
    const struct {
        QString Text;
        // Eight nonce bytes are added before Base64 rounds up to whole groups: the last text has
        // 12 UTF-8 bytes, so 20 bytes make seven groups, 28 characters.
        int Base64Length;
    } rows[] = {
        {QString(), 0},
        {QStringLiteral("a"), 12},
        {QStringLiteral("sixteen  bytes!!"), 32},
        {QString::fromUtf8("\u00fcber \u6f22\u5b57"), 4 * ((12 + 8 + 2) / 3)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Text.toStdString());
        const QString cipher = codec.EncryptString(row.Text, TTextEncoding::Utf8);
        EXPECT_EQ(cipher.size(), row.Base64Length);
        EXPECT_EQ(codec.DecryptString(cipher, TTextEncoding::Utf8), row.Text);
    }
}

TEST(TCodecTest, WithoutAKeyNothingIsProduced)
{
    TCodec codec;
    // No password has been set, not even an empty one, which would give a key.
    EXPECT_FALSE(codec.HasKey());
    EXPECT_TRUE(codec.EncryptMemory("abc").isEmpty());
    QByteArray plain("abc");
    QBuffer in(&plain);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray sink;
    QBuffer out(&sink);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    EXPECT_FALSE(codec.EncryptStream(in, out));
}

TEST(TCodecTest, StoredTextBecomesBytesInItsOwnEncodingBeforeBase64)
{
    // With an all-zero nonce the Base64 text begins with "AA"; a character
    // outside the alphabet counts as the value of "A" once per byte it takes
    // in the encoding, so "\u00e9" stands for "AA" in UTF-8 (two bytes) and for
    // "A" in Windows-1252 (one byte).
    const struct {
        const char* Name;
        TTextEncoding Encoding;
        int Replaced;
    } rows[] = {
        {"UTF-8", TTextEncoding::Utf8, 2},
        {"Windows-1252", TTextEncoding::Ansi, 1},
    };
    const QString plain = QString::fromUtf8("Schl\u00fcssel 42");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        TCodec codec;
        codec.SetNonceSource([](uint8_t* out, int size) { std::memset(out, 0, std::size_t(size)); });
        codec.SetPassword(QStringLiteral("pw"));
        const QString stored = codec.EncryptString(plain, row.Encoding);
        // Eight zero bytes are 64 bits and ten Base64 characters cover 60, so these ten are "A"
        // whatever the text. The replacement below relies on it.
        ASSERT_TRUE(stored.startsWith(QLatin1String("AAAAAAAAAA")));
        // Cutting as many characters as the letter has bytes keeps the total length, so the rest
        // stays in its Base64 groups. With the wrong encoding everything after it would shift.
        EXPECT_EQ(codec.DecryptString(QString::fromUtf8("\u00e9") + stored.mid(row.Replaced), row.Encoding), plain);
    }
}

// A UTF-8 reader that drops a leading mark as a signature would shorten the first text and turn
// the second into nothing.
TEST(TCodecTest, LeadingByteOrderMarkIsPartOfTheText)
{
    const QChar bom(0xFEFF);
    const struct {
        const char* Name;
        QString Text;
    } rows[] = {
        {"text beginning with it", QString(bom) + QStringLiteral("key")},
        {"only the mark", QString(bom)},
        {"two of them", QString(bom) + QString(bom) + QStringLiteral("k")},
        {"inside and at the end", QStringLiteral("k") + QString(bom) + QStringLiteral("y") + QString(bom)},
    };
    TCodec codec;
    codec.SetPassword(QStringLiteral("pw"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(codec.DecryptString(codec.EncryptString(row.Text, TTextEncoding::Utf8), TTextEncoding::Utf8),
                  row.Text);
    }
}

} // namespace t_codec_test
