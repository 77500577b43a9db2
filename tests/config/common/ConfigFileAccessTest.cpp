/*
 * Checks saving and loading of config files through SaveConfigFile and LoadConfigFile, where the
 * last letter of the file name chooses between plain, program-key and typed-key storage. A
 * scripted prompter is given its answers before the call that uses them, and its recorded calls
 * and messages then show what the user would have seen. Files are also read back raw, and opened
 * with DecryptContainer where the key matters, so the bytes on disk are checked as well as the
 * returned result.
 */
#include <gtest/gtest.h>

#include "CipherContainer.h"
#include "CipherTestSupport.h"
#include "ConfigFileAccess.h"

#include "Prompter.h"
#include "TestSupport.h"
#include "texts/Cfgstr.h"

#include <QDir>
#include <QTemporaryDir>

namespace config_file_access_test {

namespace {

const QString kProgramKey = QStringLiteral("program-wide key");

QStringList FilesIn(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList(QDir::Files, QDir::Name);
}

} // namespace

TEST(ConfigFileAccessTest, EachVariantRoundTripsUnderItsKey)
{
    TTempSettings store;
    const QByteArray content = PatternBytes(812, 4);
    const struct {
        const char* Name;
        const char* File;
        QString TypedKey; // queued for the Shared prompt; unused otherwise
        // Expected size on disk: the content is 812 bytes and a container adds 40, so the keyed
        // variants give 852.
        int Size;
    } rows[] = {
        {"normal", "a.tamrixk4fxcfg", QString(), 812},
        {"lower-case e is normal", "a.tamrixk4fxcfge", QString(), 812},
        {"encrypted", "a.tamrixk4fxcfgE", QString(), 812 + 40},
        {"shared", "a.tamrixk4fxcfgS", QStringLiteral("typed"), 812 + 40},
        {"shared with an empty typed key", "b.tamrixk4fxcfgS", QStringLiteral(""), 812 + 40},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(row.File));
        TScriptedPrompter prompter;
        // A null key means that the row expects no prompt, while an empty one still counts as
        // typed. The answer is queued twice because saving and loading each take one.
        if (!row.TypedKey.isNull()) {
            prompter.QueueText(row.TypedKey);
            prompter.QueueText(row.TypedKey);
        }
        ASSERT_EQ(SaveConfigFile(prompter, content, path, kProgramKey), TConfigFileResult::Done);
        EXPECT_EQ(ReadAll(path).size(), row.Size);
        const TConfigFileContent loaded = LoadConfigFile(prompter, path, kProgramKey);
        EXPECT_EQ(loaded.Result, TConfigFileResult::Done);
        EXPECT_EQ(loaded.Content, content);
        EXPECT_TRUE(prompter.Messages().isEmpty());
        EXPECT_EQ(FilesIn(dir), QStringList{QString::fromLatin1(row.File)}); // nothing decrypted on disk
    }
}

TEST(ConfigFileAccessTest, SharedFilesUseOnlyTheTypedKey)
{
    TTempSettings store;
    QTemporaryDir dir;
    const QString path = dir.filePath("site.brellowcfgS");
    const QByteArray content = PatternBytes(1280);
    TScriptedPrompter prompter;
    prompter.QueueText(QStringLiteral("for the recipient"));
    ASSERT_EQ(SaveConfigFile(prompter, content, path, kProgramKey), TConfigFileResult::Done);
    // Saving asks for the key once, without a second prompt to confirm it.
    ASSERT_EQ(prompter.Calls().size(), 1u);
    EXPECT_EQ(prompter.Calls()[0].Kind, QStringLiteral("input"));
    EXPECT_EQ(prompter.Calls()[0].Text, Tr(Cfgstr::SaveSharedPrompt));
    // Not under the program-wide key.
    EXPECT_EQ(DecryptContainer(ReadAll(path), kProgramKey).Result, TContainerResult::Mismatch);
    EXPECT_EQ(DecryptContainer(ReadAll(path), QStringLiteral("for the recipient")).Plain, content);

    // Cancelling a prompt cancels the operation instead of falling back to
    // the program-wide key.
    const QByteArray before = ReadAll(path);
    // A null text stands for a cancelled prompt, unlike the empty text that the round-trip test
    // accepts as a key.
    prompter.QueueText(QString());
    // The content differs from the first save, so an overwrite would show in the comparison with
    // the earlier bytes.
    EXPECT_EQ(SaveConfigFile(prompter, PatternBytes(1280, 99), path, kProgramKey), TConfigFileResult::Cancelled);
    EXPECT_EQ(ReadAll(path), before);
    prompter.QueueText(QString());
    const TConfigFileContent cancelled = LoadConfigFile(prompter, path, kProgramKey);
    EXPECT_EQ(cancelled.Result, TConfigFileResult::Cancelled);
    EXPECT_TRUE(cancelled.Content.isEmpty());
    EXPECT_TRUE(prompter.Messages().isEmpty());
}

TEST(ConfigFileAccessTest, UnreadableContainersFailWithTheMessageAndChangeNothing)
{
    TTempSettings store;
    QTemporaryDir dir;
    // Made under the program-wide key, which is why the typed key "guess" cannot open it under a
    // Shared name. It is 100 + 40 bytes long, so the 30 bytes used for the short file are less
    // than the container's own overhead.
    const QByteArray good = EncryptContainer(PatternBytes(100), kProgramKey);
    const struct {
        const char* Name;
        const char* File;
        QByteArray Bytes;
        QString TypedKey;
    } rows[] = {
        {"wrong program key", "a.brellowcfgE", EncryptContainer(PatternBytes(100), QStringLiteral("old key")), QString()},
        {"wrong typed key", "a.brellowcfgS", good, QStringLiteral("guess")},
        {"plain content under a Shared name", "b.brellowcfgS", PatternBytes(1280), QStringLiteral("any")},
        {"short file", "c.brellowcfgE", good.left(30), QString()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString path = dir.filePath(QString::fromLatin1(row.File));
        ASSERT_TRUE(WriteAll(path, row.Bytes));
        // A new prompter for each row keeps the message list to this row, so the comparison below
        // also proves that the message appears exactly once.
        TScriptedPrompter prompter;
        if (!row.TypedKey.isNull())
            prompter.QueueText(row.TypedKey);
        const TConfigFileContent loaded = LoadConfigFile(prompter, path, kProgramKey);
        EXPECT_EQ(loaded.Result, TConfigFileResult::Failed);
        EXPECT_TRUE(loaded.Content.isEmpty());
        EXPECT_EQ(prompter.Messages(), QStringList{Tr(Cfgstr::FileDecryptionFailed)});
        EXPECT_EQ(ReadAll(path), row.Bytes);
    }
    TScriptedPrompter prompter;
    // A file that is not there gives FileError, kept apart from Failed, which the rows above
    // expect for bytes that do not decrypt.
    EXPECT_EQ(LoadConfigFile(prompter, dir.filePath("missing.brellowcfg"), kProgramKey).Result,
              TConfigFileResult::FileError);
}

TEST(ConfigFileAccessTest, FailedSavesKeepTheOldFile)
{
    TTempSettings store;
    QTemporaryDir dir;
    TScriptedPrompter prompter;
    // A folder in place of the file: nothing can replace it.
    const QString blocked = dir.filePath("blocked.brellowcfgE");
    ASSERT_TRUE(QDir().mkpath(blocked));
    EXPECT_EQ(SaveConfigFile(prompter, "x", blocked, kProgramKey), TConfigFileResult::Failed);
    EXPECT_EQ(prompter.Messages(), QStringList{Tr(Cfgstr::FileEncryptionFailed)});
    // The messages are compared before this call because the same prompter goes on to serve the
    // remaining saves.
    EXPECT_EQ(SaveConfigFile(prompter, "x", dir.filePath("no/folder/a.brellowcfg"), kProgramKey),
              TConfigFileResult::FileError);

    const QString existing = dir.filePath("kept.brellowcfg");
    ASSERT_TRUE(WriteAll(existing, "old"));
    // A save replaces the whole content: the 3 old bytes give way to 11 new ones, with nothing
    // kept.
    EXPECT_EQ(SaveConfigFile(prompter, "new content", existing, kProgramKey), TConfigFileResult::Done);
    EXPECT_EQ(ReadAll(existing), QByteArray("new content"));
}

} // namespace config_file_access_test
