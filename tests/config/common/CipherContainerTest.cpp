/*
 * Pins the encrypted container format and the file conversions built on it. The password comes
 * from the key and a constant held in a setting, and it encrypts the plain bytes followed by their
 * MD5 text. Content that does not open properly gives Mismatch with no plain bytes, while a file
 * that cannot be read or written gives Failed. Each test declares its TTempSettings first, because
 * the password depends on a stored setting.
 */
#include <gtest/gtest.h>

#include "CipherContainer.h"
#include "CipherTestSupport.h"
#include "Digests.h"
#include "TCodec.h"

#include "Registry.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <random>

namespace cipher_container_test {

TEST(CipherContainerTest, PasswordIsKeyThenConstantCutTo32)
{
    TTempSettings store;
    const QString forty = QStringLiteral("0123456789012345678901234567890123456789");
    // Each expected password is 32 UTF-16 units long: "abcde" leaves room for 27 characters of the
    // constant, and two accented letters leave 30, although they take four bytes in UTF-8.
    const struct {
        const char* Name;
        QString Key;
        QString Password;
    } rows[] = {
        {"empty key: the constant alone", QString(), QStringLiteral("C0B1D2E3F405A6B7C8D9E0F1A2B3C4D5")},
        {"short key then the constant's start", QStringLiteral("abcde"), QStringLiteral("abcdeC0B1D2E3F405A6B7C8D9E0F1A2B")},
        {"32 characters alone", forty.left(32), forty.left(32)},
        {"longer key cut", forty, forty.left(32)},
        {"non-ASCII counts per UTF-16 unit", QString::fromUtf8("\u00e9\u00e9"), QString::fromUtf8("\u00e9\u00e9") + QStringLiteral("C0B1D2E3F405A6B7C8D9E0F1A2B3C4")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(FileCodecPassword(row.Key), row.Password);
    }
    // Written after the rows, which expect the constant that applies without this setting. "ab"
    // then takes the first 30 characters of the stored one.
    WriteRegString(QString::fromLatin1(kFileCodecConstantSetting), QStringLiteral("ZYXWVUTSRQPONMLKJIHGFEDCBA987654"));
    EXPECT_EQ(FileCodecPassword(QStringLiteral("ab")), QStringLiteral("abZYXWVUTSRQPONMLKJIHGFEDCBA9876"));
}

TEST(CipherContainerTest, ContainerIsNoncePlusRecordWithLowerCaseMd5)
{
    TTempSettings store;
    for (const int n : {0, 1, 15, 16, 17, 100}) {
        SCOPED_TRACE(n);
        const QByteArray plain = PatternBytes(n, 9);
        const QByteArray container = EncryptContainer(plain, QStringLiteral("key"));
        // The MD5 text takes 32 bytes and the nonce 8, so even empty input gives 40 bytes.
        ASSERT_EQ(container.size(), n + 40);

        // Opened with a bare codec, the record is the bytes and their MD5 text.
        TCodec codec;
        codec.SetPassword(FileCodecPassword(QStringLiteral("key")));
        const QByteArray record = codec.DecryptMemory(container);
        EXPECT_EQ(record, plain + Md5Hex(plain));

        const TContainerContent back = DecryptContainer(container, QStringLiteral("key"));
        EXPECT_EQ(back.Result, TContainerResult::Done);
        EXPECT_EQ(back.Plain, plain);
    }
    // The same bytes under the same key encrypt differently each time, so a test cannot compare a
    // container with fixed bytes.
    EXPECT_NE(EncryptContainer("same", QStringLiteral("k")), EncryptContainer("same", QStringLiteral("k")));
}

TEST(CipherContainerTest, KeysAgreeingInTheFirst32CharactersAreInterchangeable)
{
    TTempSettings store;
    const QString key32 = QStringLiteral("abcdefghijklmnopqrstuvwxyz012345");
    const QByteArray container = EncryptContainer("payload", key32);
    EXPECT_EQ(DecryptContainer(container, key32 + QStringLiteral("anything")).Result, TContainerResult::Done);
    // With 31 characters the constant fills the last place: the password ends in "C" where key32
    // has "5", so the container does not open.
    EXPECT_EQ(DecryptContainer(container, key32.left(31)).Result, TContainerResult::Mismatch);
}

TEST(CipherContainerTest, BadContainersFailAndLeaveTheDestinationAlone)
{
    TTempSettings store;
    QTemporaryDir dir;
    const QString source = dir.filePath("Config.TamrixK8cfgE");
    const QString dest = dir.filePath("plain.cfg");
    const QByteArray plain = PatternBytes(77);
    const QByteArray good = EncryptContainer(plain, QStringLiteral("right"));

    // An upper-case trailer holds the right digest but is not the format.
    TCodec codec;
    codec.SetPassword(FileCodecPassword(QStringLiteral("right")));
    const QByteArray upperTrailer = codec.EncryptMemory(plain + Md5Hex(plain).toUpper());
    // The container is 77 + 40 = 117 bytes long, so index 50 lies well inside it and the length
    // stays right.
    QByteArray flipped = good;
    flipped[50] = char(flipped[50] ^ 1);

    // An empty file and one of 39 bytes, just under the 40-byte minimum, are readable files with
    // bad content, so they expect Mismatch and not Failed.
    const struct {
        const char* Name;
        QByteArray Container;
        QString Key;
    } rows[] = {
        {"wrong key", good, QStringLiteral("wrong")},
        {"empty file", QByteArray(), QStringLiteral("right")},
        {"39 bytes", good.left(39), QStringLiteral("right")},
        {"one byte cut", good.left(good.size() - 1), QStringLiteral("right")},
        {"one bit changed", flipped, QStringLiteral("right")},
        {"upper-case digest", upperTrailer, QStringLiteral("right")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        ASSERT_TRUE(WriteAll(source, row.Container));
        // Rewritten for each row, so a row that damaged the destination cannot hide behind
        // another.
        ASSERT_TRUE(WriteAll(dest, "the user's file"));
        EXPECT_EQ(DecryptFileWithKey(source, dest, row.Key), TContainerResult::Mismatch);
        EXPECT_EQ(ReadAll(dest), QByteArray("the user's file"));
    }

    ASSERT_TRUE(WriteAll(source, good));
    EXPECT_EQ(DecryptFileWithKey(source, dest, QStringLiteral("right")), TContainerResult::Done);
    EXPECT_EQ(ReadAll(dest), plain);
    // The two files are the source and the destination.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2); // no temporary left behind
}

TEST(CipherContainerTest, FilesConvertInPlaceAndReportIoFailures)
{
    TTempSettings store;
    QTemporaryDir dir;
    const QString path = dir.filePath("Config.tamrixk4cfg");
    const QByteArray plain = PatternBytes(768);
    ASSERT_TRUE(WriteAll(path, plain));

    // Source and destination are the same path, so the whole input has to be read before the
    // output replaces it.
    EXPECT_EQ(EncryptFileWithKey(path, path, QStringLiteral("k")), TContainerResult::Done);
    EXPECT_EQ(ReadAll(path).size(), 768 + 40);
    EXPECT_EQ(DecryptFileWithKey(path, path, QStringLiteral("k")), TContainerResult::Done);
    EXPECT_EQ(ReadAll(path), plain);

    // A source that cannot be read must not leave an empty output file behind.
    const QString missing = dir.filePath("missing");
    EXPECT_EQ(EncryptFileWithKey(missing, dir.filePath("out"), QStringLiteral("k")), TContainerResult::Failed);
    EXPECT_EQ(DecryptFileWithKey(missing, dir.filePath("out"), QStringLiteral("k")), TContainerResult::Failed);
    EXPECT_FALSE(QFile::exists(dir.filePath("out")));
    // Here the source is readable and only the write fails, as the folder does not exist.
    EXPECT_EQ(EncryptFileWithKey(path, dir.filePath("no/such/folder/out"), QStringLiteral("k")),
              TContainerResult::Failed);
}

TEST(CipherContainerTest, RandomDamageIsAlwaysDetected)
{
    TTempSettings store;
    const QByteArray plain = PatternBytes(100, 17);
    const QByteArray good = EncryptContainer(plain, QStringLiteral("key"));
    // The fixed seed repeats the same damage on every run, so a round number from the trace can be
    // replayed.
    std::mt19937 rng(20240307);
    for (int round = 0; round < 300; ++round) {
        QByteArray damaged = good;
        switch (rng() % 4) {
        case 0: { // change one byte to another value
            const int at = int(rng() % damaged.size());
            // The mask is 1 to 255, never 0, so the byte always changes.
            damaged[at] = char(damaged[at] ^ char(1 + rng() % 255));
            break;
        }
        case 1: // cut
            // The new length is 0 to 139 of the 140 bytes, so at least one byte is always lost.
            damaged.truncate(int(rng() % damaged.size()));
            break;
        case 2: // grow
            damaged.append(QByteArray(1 + int(rng() % 20), char(rng())));
            break;
        default: // entirely random bytes of a plausible length
            // Lengths run from 0 to 199, on both sides of the 40-byte minimum.
            damaged = QByteArray(int(rng() % 200), '\0');
            for (char& c : damaged)
                c = char(rng());
            break;
        }
        SCOPED_TRACE(round);
        const TContainerContent content = DecryptContainer(damaged, QStringLiteral("key"));
        EXPECT_EQ(content.Result, TContainerResult::Mismatch);
        // A mismatch must not hand out the bytes it decrypted.
        EXPECT_TRUE(content.Plain.isEmpty());
    }
}

} // namespace cipher_container_test
