/*
 * Checks the path of an encryption key into the settings and back: EncodeSetting turns it into
 * UTF-8, encrypts it and writes Base64, and DecodeSetting reverses this or returns no value when
 * the result is not text. Both use a built-in password unless a setting overrides it, so each test
 * creates a TTempSettings before it encodes or decodes. The last test runs the same codec through
 * TVanteloConfig, where a damaged value must cost only the key and one warning.
 */
#include <gtest/gtest.h>

#include "CipherTestSupport.h"
#include "Digests.h"
#include "StoredKeyCodec.h"

#include "Base64.h"
#include "Prompter.h"
#include "Registry.h"
#include "TCodec.h"
#include "TVanteloConfig.h"
#include "TestSupport.h"

#include <QTemporaryDir>

namespace stored_key_codec_test {

TEST(StoredKeyCodecTest, LengthsFollowTheKeyBytes)
{
    TTempSettings store;
    const struct {
        const char* Name;
        QString Key;
        // The length follows from an 8-byte nonce plus the UTF-8 bytes, in Base64 groups of three
        // bytes to four characters. "k" gives 9 bytes and 12 characters; the four umlaut-type
        // letters give 8 + 8 = 16 bytes, six groups, 24 characters. An empty key is stored without
        // a nonce.
        int Length;
    } rows[] = {
        {"empty key stays empty", QString(), 0},
        {"one character: nonce and one byte", QStringLiteral("k"), 12},
        {"sixteen UTF-8 bytes", QStringLiteral("0123456789abcdef"), 32},
        {"two-byte characters count as bytes", QString::fromUtf8("\u00e4\u00f6\u00fc\u00df"), 24},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString stored = EncodeSetting(row.Key);
        EXPECT_EQ(stored.size(), row.Length);
        EXPECT_EQ(DecodeSetting(stored), row.Key);
    }
}

TEST(StoredKeyCodecTest, EachEncodingDiffersAndDecodes)
{
    TTempSettings store;
    const QString key = QString::fromUtf8("Schl\u00fcssel \u263a \U0001F511");
    const QString a = EncodeSetting(key);
    const QString b = EncodeSetting(key);
    // Each call takes a new nonce, so equal keys can't be recognised by equal stored values.
    EXPECT_NE(a, b);
    EXPECT_EQ(DecodeSetting(a), key);
    EXPECT_EQ(DecodeSetting(b), key);
}

TEST(StoredKeyCodecTest, KeyBeginningWithAByteOrderMarkRoundTrips)
{
    TTempSettings store;
    const QString key = QString(QChar(0xFEFF)) + QStringLiteral("secret");
    const QString stored = EncodeSetting(key);
    // 3 + 6 bytes of text and 8 of nonce make 17; adding 2 before the division rounds up to six
    // groups, 24 characters.
    EXPECT_EQ(stored.size(), 4 * ((3 + 6 + 8 + 2) / 3)) << "the mark is encrypted as its three UTF-8 bytes";
    EXPECT_EQ(DecodeSetting(stored), key);
}

TEST(StoredKeyCodecTest, UsesTheDefaultPasswordUnlessTheSettingOverridesIt)
{
    TTempSettings store;
    // A value made independently under the built-in password still opens.
    TCodec codec;
    codec.SetPassword(QString::fromLatin1(kStoredKeyPasswordDefault));
    const QString made = codec.EncryptString(QStringLiteral("field key"), TTextEncoding::Utf8);
    EXPECT_EQ(DecodeSetting(made), QStringLiteral("field key"));

    WriteRegString(QString::fromLatin1(kStoredKeyPasswordSetting), QStringLiteral("site password"));
    const QString local = EncodeSetting(QStringLiteral("field key"));
    EXPECT_EQ(DecodeSetting(local), QStringLiteral("field key"));
    // Under the wrong password the result may be no value or some other text. Comparing with a
    // filled optional accepts both.
    EXPECT_NE(DecodeSetting(made), std::optional<QString>(QStringLiteral("field key")));
}

TEST(StoredKeyCodecTest, DamagedValueIsReportedNotRaised)
{
    TTempSettings store;
    // Find a text whose decryption is not UTF-8 (most random ones are not).
    int damaged = 0;
    for (int i = 0; i < 20; ++i) {
        // The first 8 bytes serve as the nonce, the other 6 as encrypted text.
        const QByteArray bytes = PatternBytes(8 + 6, uint8_t(i * 13));
        if (!DecodeSetting(QString::fromLatin1(Base64Encode(bytes))).has_value())
            ++damaged;
    }
    EXPECT_GT(damaged, 0);
    // Whatever the text, decoding never fails hard, and junk shorter than a
    // nonce is no key at all.
    EXPECT_EQ(DecodeSetting(QStringLiteral("!!")), QString());
}

TEST(StoredKeyCodecTest, SettingsObjectKeepsTheKeyEncodedAndSurvivesDamage)
{
    TTempSettings store;
    QTemporaryDir folders;
    const TDefaultFolderRoots roots{folders.filePath("shared"), folders.filePath("docs")};
    int warnings = 0;
    const TStoredKeyCodec codec = MakeStoredKeyCodec([&warnings] { ++warnings; });
    TScriptedPrompter prompter;

    TVanteloConfig saved(codec, roots);
    ASSERT_TRUE(saved.Load(prompter));
    saved.EncryptionEnabled = true;
    saved.EncryptionKey = QString::fromUtf8("cl\u00e9 secr\u00e8te");
    ASSERT_TRUE(saved.Save());
    const QString raw = ReadRegString(QStringLiteral("EncryptionKey"), QString());
    EXPECT_FALSE(raw.contains(QStringLiteral("secr")));

    TVanteloConfig loaded(codec, roots);
    ASSERT_TRUE(loaded.Load(prompter));
    EXPECT_EQ(loaded.EncryptionKey, saved.EncryptionKey);
    EXPECT_EQ(warnings, 0);

    // A value whose decryption is not text: no key, one warning, start-up goes on.
    QString damaged;
    // The search needs a value whose decryption is not UTF-8, since a damaged value may also
    // decode to readable junk, which would raise no warning.
    for (int i = 0; i < 50 && damaged.isEmpty(); ++i) {
        const QString candidate = QString::fromLatin1(Base64Encode(PatternBytes(20, uint8_t(i))));
        if (!DecodeSetting(candidate).has_value())
            damaged = candidate;
    }
    ASSERT_FALSE(damaged.isEmpty());
    // Written past the codec, so that the next Load meets the damage.
    WriteRegString(QStringLiteral("EncryptionKey"), damaged);
    TVanteloConfig afterDamage(codec, roots);
    ASSERT_TRUE(afterDamage.Load(prompter));
    EXPECT_TRUE(afterDamage.EncryptionKey.isEmpty());
    EXPECT_EQ(warnings, 1);
}

} // namespace stored_key_codec_test
