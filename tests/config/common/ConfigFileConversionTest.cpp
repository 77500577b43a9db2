/*
 * Checks the bulk conversion of config files between plain and encrypted copies, and the user's
 * choice that starts it. The tests run ProcessAllConfigFiles, RevertEncryptionChoice or
 * ApplyEncryptionChoice on a temporary folder tree and compare the returned counts with the files
 * on disk. Snapshots taken with Tree before and after a run show whether a failure left the files
 * as they were. The rule behind the expected values is that the stored key may be given up only
 * when no file still needs it: encrypting goes on past a failed file, while re-encrypting and
 * decrypting change everything or nothing.
 */
#include <gtest/gtest.h>

#include "CipherContainer.h"
#include "CipherTestSupport.h"
#include "ConfigFileConversion.h"
#include "NoPermissionOverride.h"

#include "Prompter.h"
#include "TestSupport.h"
#include "texts/Langs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <map>


namespace config_file_conversion_test {

namespace {

const QString kOld = QStringLiteral("old key");
const QString kNew = QStringLiteral("new key");

// Relative path -> content of every file below root.
std::map<QString, QByteArray> Tree(const QString& root)
{
    std::map<QString, QByteArray> files;
    // Lists files only, so a folder, even one that blocks a file name, does not appear in the map.
    // Two snapshots are equal when all names and bytes match.
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(root).relativeFilePath(path)] = ReadAll(path);
    }
    return files;
}

// Two profiles with current and archive copies, a Shared file, a file that
// only looks similar, and one file that cannot be converted (set up by the
// test for each mode).
struct TFixtureTree {
    QTemporaryDir Dir;
    QString Root() const { return Dir.path(); }
    QString Path(const QString& rel) const { return Dir.filePath(rel); }

    // Three of these files count for conversion: the two under River and the tamrixk4 one under
    // 1234. Tests that add another file under Lake therefore expect Found to be 4. Each pattern
    // has its own start value, so content that lands under the wrong name is noticed.
    void WritePlain()
    {
        WriteAll(Path("River/Config.TamrixK8cfg"), PatternBytes(300, 1));
        WriteAll(Path("River/Archive/2024 03 07-14 05 09_Config.TamrixK8cfg"), PatternBytes(300, 2));
        WriteAll(Path("1234/Config.tamrixk4cfg"), PatternBytes(768, 3));
        WriteAll(Path("1234/Info.tamrixInfo"), PatternBytes(256, 4));
        WriteAll(Path("Shared/site.tamrixk4cfgS"), EncryptContainer(PatternBytes(768, 5), "shared"));
        WriteAll(Path("notes.txt"), "cfg");
    }
    // Uses the same sizes and start values as WritePlain, so a decrypted copy can be compared with
    // the same PatternBytes call. The Shared file has its own key whatever key is passed, and must
    // come through each conversion unchanged.
    void WriteEncrypted(const QString& key)
    {
        WriteAll(Path("River/Config.TamrixK8cfgE"), EncryptContainer(PatternBytes(300, 1), key));
        WriteAll(Path("River/Archive/2024 03 07-14 05 09_Config.TamrixK8cfgE"), EncryptContainer(PatternBytes(300, 2), key));
        WriteAll(Path("1234/Config.tamrixk4cfgE"), EncryptContainer(PatternBytes(768, 3), key));
        WriteAll(Path("1234/Info.tamrixInfo"), PatternBytes(256, 4));
        WriteAll(Path("Shared/site.tamrixk4cfgS"), EncryptContainer(PatternBytes(768, 5), "shared"));
    }
};

} // namespace

TEST(ConfigFileConversionTest, EncryptAllConvertsEveryCopyAndCountsTheOneThatFails)
{
    TTempSettings store;
    TFixtureTree tree;
    tree.WritePlain();
    // The Encrypted twin's place is taken by a folder: this file cannot be converted.
    WriteAll(tree.Path("Lake/Config.Brellowcfg"), PatternBytes(1280, 6));
    QDir().mkpath(tree.Path("Lake/Config.BrellowcfgE"));

    const TConversionSummary summary = ProcessAllConfigFiles(TConversionMode::EncryptAll, QString(), kNew, tree.Root());
    // The Shared file, the side file and notes.txt are not counted; three fixture files plus the
    // blocked one make 4.
    EXPECT_EQ(summary.Found, 4);
    EXPECT_EQ(summary.Converted, 3);
    // Failures are reported by the full path of the source file, not of the twin that could not be
    // written.
    EXPECT_EQ(summary.Failed, QStringList{tree.Path("Lake/Config.Brellowcfg")});

    const auto files = Tree(tree.Root());
    EXPECT_EQ(DecryptContainer(files.at("River/Config.TamrixK8cfgE"), kNew).Plain, PatternBytes(300, 1));
    EXPECT_EQ(DecryptContainer(files.at("River/Archive/2024 03 07-14 05 09_Config.TamrixK8cfgE"), kNew).Plain,
              PatternBytes(300, 2));
    EXPECT_EQ(DecryptContainer(files.at("1234/Config.tamrixk4cfgE"), kNew).Plain, PatternBytes(768, 3));
    // The plain original must be gone once its encrypted copy exists, or readable content would
    // stay behind.
    EXPECT_EQ(files.count("River/Config.TamrixK8cfg"), 0u);
    EXPECT_EQ(files.at("Lake/Config.Brellowcfg"), PatternBytes(1280, 6)); // left as it was
    EXPECT_EQ(files.at("1234/Info.tamrixInfo"), PatternBytes(256, 4));    // side files stay plain
    EXPECT_EQ(DecryptContainer(files.at("Shared/site.tamrixk4cfgS"), "shared").Plain, PatternBytes(768, 5));
}

TEST(ConfigFileConversionTest, ReencryptAndDecryptConvertAllOrNothing)
{
    TTempSettings store;
    const struct {
        const char* Name;
        TConversionMode Mode;
        bool WithStranger; // one file under a key other than the stored one
    } rows[] = {
        {"re-encrypt", TConversionMode::ReencryptAll, false},
        {"re-encrypt with a file the old key does not open", TConversionMode::ReencryptAll, true},
        {"decrypt", TConversionMode::DecryptAll, false},
        {"decrypt with a file the old key does not open", TConversionMode::DecryptAll, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        TFixtureTree tree;
        tree.WriteEncrypted(kOld);
        if (row.WithStranger)
            WriteAll(tree.Path("Lake/Config.BrellowcfgE"), EncryptContainer(PatternBytes(1280, 6), "forgotten"));
        // A plain twin is replaced by the decrypted copy.
        WriteAll(tree.Path("1234/Config.tamrixk4cfg"), "stale");
        const auto before = Tree(tree.Root());

        const TConversionSummary summary = ProcessAllConfigFiles(row.Mode, kOld, kNew, tree.Root());
        // With the stranger Found is 4, yet Converted must be 0: one file that the old key does
        // not open stops the run for the three that it does.
        EXPECT_EQ(summary.Found, row.WithStranger ? 4 : 3);
        // After a stopped run the other files are still under the old key, so giving it up would
        // lock them.
        EXPECT_EQ(summary.KeyMayChange, !row.WithStranger);
        const auto after = Tree(tree.Root());
        if (row.WithStranger) {
            EXPECT_EQ(summary.Converted, 0);
            EXPECT_EQ(summary.Failed, QStringList{tree.Path("Lake/Config.BrellowcfgE")});
            EXPECT_EQ(after, before);
            continue;
        }
        EXPECT_EQ(summary.Converted, 3);
        EXPECT_TRUE(summary.Failed.isEmpty());
        if (row.Mode == TConversionMode::ReencryptAll) {
            EXPECT_EQ(DecryptContainer(after.at("River/Config.TamrixK8cfgE"), kNew).Plain, PatternBytes(300, 1));
            EXPECT_EQ(DecryptContainer(after.at("1234/Config.tamrixk4cfgE"), kNew).Plain, PatternBytes(768, 3));
            // Re-encryption works on the Encrypted copy alone and leaves the plain file beside it
            // as it is, while decryption below replaces that file.
            EXPECT_EQ(after.at("1234/Config.tamrixk4cfg"), QByteArray("stale"));
        } else {
            EXPECT_EQ(after.at("River/Archive/2024 03 07-14 05 09_Config.TamrixK8cfg"), PatternBytes(300, 2));
            EXPECT_EQ(after.at("1234/Config.tamrixk4cfg"), PatternBytes(768, 3));
            EXPECT_EQ(after.count("River/Config.TamrixK8cfgE"), 0u);
        }
        EXPECT_EQ(after.at("Shared/site.tamrixk4cfgS"), before.at("Shared/site.tamrixk4cfgS"));
    }
}

TEST(ConfigFileConversionTest, RevertingAChoicePutsTheFilesBackUnderTheStoredSetting)
{
    // The choice converted every file, then its setting could not be stored:
    // the files must open again with the setting that is still stored.
    TTempSettings store;
    const struct {
        const char* Name;
        // Stored is the setting that is still read after the failed save; Applied is the one the
        // files were converted to.
        TEncryptionSetting Stored;
        TEncryptionSetting Applied;
        TConversionMode Forward;
    } rows[] = {
        {"encryption switched on", {false, QString()}, {true, kNew}, TConversionMode::EncryptAll},
        {"key changed", {true, kOld}, {true, kNew}, TConversionMode::ReencryptAll},
        {"encryption switched off", {true, kOld}, {false, QString()}, TConversionMode::DecryptAll},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        TFixtureTree tree;
        if (row.Stored.Enabled)
            tree.WriteEncrypted(row.Stored.Key);
        else
            tree.WritePlain();
        const auto before = Tree(tree.Root());
        const TConversionSummary forward =
            ProcessAllConfigFiles(row.Forward, row.Stored.Key, row.Applied.Key, tree.Root());
        // Without a real forward conversion the way back would prove nothing, so the test stops
        // here if the files did not change.
        ASSERT_EQ(forward.Converted, 3);
        ASSERT_NE(Tree(tree.Root()), before);

        const TConversionSummary back = RevertEncryptionChoice(row.Stored, row.Applied, tree.Root());
        EXPECT_EQ(back.Converted, 3);
        EXPECT_TRUE(back.Failed.isEmpty());
        const auto after = Tree(tree.Root());
        // Equal counts, together with each old name being found again, rule out extra files left
        // by either conversion.
        ASSERT_EQ(after.size(), before.size());
        for (const auto& [name, content] : before) {
            SCOPED_TRACE(name.toStdString());
            ASSERT_EQ(after.count(name), 1u);
            // Containers are compared by what the stored key opens, since the content has to
            // return but the container bytes need not be the same as before. Plain and Shared
            // files must match byte for byte.
            if (name.endsWith(QLatin1String("cfgE")))
                EXPECT_EQ(DecryptContainer(after.at(name), row.Stored.Key).Plain,
                          DecryptContainer(content, row.Stored.Key).Plain);
            else
                EXPECT_EQ(after.at(name), content);
        }
    }
    TFixtureTree untouched;
    untouched.WritePlain();
    const auto plain = Tree(untouched.Root());
    // Equal settings mean that nothing was converted, so the three plain files are not even
    // counted.
    EXPECT_EQ(RevertEncryptionChoice({false, QString()}, {false, QString()}, untouched.Root()).Found, 0);
    EXPECT_EQ(Tree(untouched.Root()), plain);
}

TEST(ConfigFileConversionTest, ChoiceDecidesConversionAndSetting)
{
    TTempSettings store;
    const struct {
        const char* Name;
        TEncryptionSetting Stored;
        // Item 0 turns encryption off, and item 1 turns it on with the typed key.
        int Item;
        QString Typed;
        bool NoPromptAgain;
        int Answer; // to the confirmation, when one is asked
        // Stays true when the confirmation is declined; only the row without a change expects
        // false.
        bool Accepted;
        // True after a confirmed conversion, and also when nothing needs converting but the user
        // asked not to be prompted again.
        bool Save;
        TEncryptionSetting After;
        int Questions;
    } rows[] = {
        {"no change", {true, kOld}, 1, kOld, false, TModalResult::Yes, false, false, {true, kOld}, 0},
        {"first start, OK as shown", {true, QString()}, 0, QString(), false, TModalResult::Yes, true, false, {false, QString()}, 0},
        {"first start, do not ask again", {true, QString()}, 0, QString(), true, TModalResult::Yes, true, true, {false, QString()}, 0},
        {"first encryption", {false, QString()}, 1, kNew, false, TModalResult::Yes, true, true, {true, kNew}, 1},
        {"first encryption declined", {false, QString()}, 1, kNew, false, TModalResult::No, true, false, {false, QString()}, 1},
        {"new key", {true, kOld}, 1, kNew, false, TModalResult::Yes, true, true, {true, kNew}, 1},
        {"switch off", {true, kOld}, 0, kOld, false, TModalResult::Yes, true, true, {false, QString()}, 1},
        {"switch off declined", {true, kOld}, 0, kOld, false, TModalResult::No, true, false, {true, kOld}, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        TFixtureTree tree;
        // The stored setting can be enabled with an empty key, as in the first start rows. There
        // is no key to encrypt with then, so the tree is plain.
        if (row.Stored.Enabled && !row.Stored.Key.isEmpty())
            tree.WriteEncrypted(row.Stored.Key);
        else
            tree.WritePlain();
        TScriptedPrompter prompter;
        // Queued for every row, also where no question is expected; the count of confirmations
        // below tells whether one was asked.
        prompter.QueueResult(row.Answer);
        const TEncryptionChoiceResult result =
            ApplyEncryptionChoice(prompter, row.Stored, row.Item, row.Typed, row.NoPromptAgain, tree.Root());
        EXPECT_EQ(result.Accepted, row.Accepted);
        EXPECT_EQ(result.SaveSettings, row.Save);
        EXPECT_EQ(result.Setting.Enabled, row.After.Enabled);
        EXPECT_EQ(result.Setting.Key, row.After.Key);
        int questions = 0;
        for (const auto& call : prompter.Calls())
            questions += call.Type == TDialogType::Confirmation ? 1 : 0;
        EXPECT_EQ(questions, row.Questions);
        if (row.Save) {
            // The report names 3 files in both kinds of fixture. It must appear when a question
            // was asked, and must be absent when the setting is saved without a conversion, as
            // with "do not ask again".
            EXPECT_EQ(prompter.Messages().contains(
                          QString::asprintf(Tr(Langs::EncryptionManager_Processed).toUtf8().constData(), 3)),
                      row.Questions == 1);
        }
    }
}

TEST(ConfigFileConversionTest, FailedReencryptionKeepsTheStoredKey)
{
    TTempSettings store;
    TFixtureTree tree;
    tree.WriteEncrypted(kOld);
    WriteAll(tree.Path("Lake/Config.BrellowcfgE"), EncryptContainer(PatternBytes(10, 6), "forgotten"));
    TScriptedPrompter prompter;
    prompter.QueueResult(TModalResult::Yes);
    const TEncryptionChoiceResult result = ApplyEncryptionChoice(prompter, {true, kOld}, 1, kNew, false, tree.Root());
    // Neither flag may be set although the user answered Yes: the files are still under the old
    // key, so the new one must not be taken over anywhere.
    EXPECT_FALSE(result.SaveSettings);
    EXPECT_FALSE(result.ApplyToGlobals);
    EXPECT_EQ(result.Setting.Key, kOld);
    EXPECT_EQ(result.Summary.Failed.size(), 1);
    EXPECT_TRUE(prompter.Messages().contains(Tr(Langs::EncryptionManager_SettingKept)));
    EXPECT_EQ(DecryptContainer(ReadAll(tree.Path("River/Config.TamrixK8cfgE")), kOld).Result, TContainerResult::Done);
}

TEST(ConfigFileConversionTest, DecryptionThatCannotWriteEveryCopyChangesNothing)
{
    TTempSettings store;
    TFixtureTree tree;
    tree.WriteEncrypted(kOld);
    // Written first (names are taken in order): a stale plain twin, which
    // must get its own content back.
    WriteAll(tree.Path("1234/Config.tamrixk4cfg"), "stale");
    // Next: the plain copy's place is taken by a folder, so it cannot be written.
    WriteAll(tree.Path("Lake/Config.BrellowcfgE"), EncryptContainer(PatternBytes(1280, 6), kOld));
    ASSERT_TRUE(QDir().mkpath(tree.Path("Lake/Config.Brellowcfg")));
    const auto before = Tree(tree.Root());

    const TConversionSummary summary = ProcessAllConfigFiles(TConversionMode::DecryptAll, kOld, QString(), tree.Root());
    EXPECT_EQ(summary.Found, 4);
    EXPECT_EQ(summary.Converted, 0);
    EXPECT_EQ(summary.Failed, QStringList{tree.Path("Lake/Config.BrellowcfgE")});
    EXPECT_FALSE(summary.KeyMayChange);
    // The stale twin must be back and no decrypted copy may remain, even for files handled before
    // the blocked one.
    EXPECT_EQ(Tree(tree.Root()), before);
}

TEST(ConfigFileConversionTest, EmptyOrMissingRootFindsNothing)
{
    TTempSettings store;
    QTemporaryDir empty;
    for (const QString& root : {empty.path(), empty.filePath("missing"), QString()}) {
        SCOPED_TRACE(root.toStdString());
        const TConversionSummary summary = ProcessAllConfigFiles(TConversionMode::DecryptAll, kOld, QString(), root);
        EXPECT_EQ(summary.Found, 0);
        // No file depends on the old key, so nothing stands in the way of changing it.
        EXPECT_TRUE(summary.KeyMayChange);
    }
}

TEST(ConfigFileConversionTest, UnreadableFileIsCountedAsFailedAndKeepsTheKey)
{
    TTempSettings store;
    const struct {
        const char* Name;
        TConversionMode Mode;
        const char* Locked;
        int Converted;
        bool KeyMayChange;
    } rows[] = {
        // The plain file stays readable by the program: the switch may go on.
        {"encrypt", TConversionMode::EncryptAll, "Lake/Config.Brellowcfg", 3, true},
        // A file left under the stored key keeps that key stored.
        {"re-encrypt", TConversionMode::ReencryptAll, "Lake/Config.BrellowcfgE", 0, false},
        {"decrypt", TConversionMode::DecryptAll, "Lake/Config.BrellowcfgE", 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        TFixtureTree tree;
        if (row.Mode == TConversionMode::EncryptAll)
            tree.WritePlain();
        else
            tree.WriteEncrypted(kOld);
        const QString locked = tree.Path(QString::fromLatin1(row.Locked));
        const QByteArray lockedBytes = row.Mode == TConversionMode::EncryptAll
            ? PatternBytes(50, 6)
            : EncryptContainer(PatternBytes(50, 6), kOld);
        ASSERT_TRUE(WriteAll(locked, lockedBytes));
        QFile::setPermissions(locked, QFileDevice::Permissions());
        const TNoPermissionOverride asOrdinaryUser;
        // Checks that the lock has an effect: for a user who can read the file anyway, the
        // expected failure would not occur. The skip leaves the whole test, so the remaining rows
        // do not run either.
        QFile probe(locked);
        if (probe.open(QIODevice::ReadOnly))
            GTEST_SKIP() << "file permissions do not stop this user from reading";

        const TConversionSummary summary = ProcessAllConfigFiles(row.Mode, kOld, kNew, tree.Root());
        EXPECT_EQ(summary.Found, 4);
        EXPECT_EQ(summary.Failed, QStringList{locked});
        EXPECT_EQ(summary.Converted, row.Converted);
        EXPECT_EQ(summary.KeyMayChange, row.KeyMayChange);
        EXPECT_TRUE(QFile::exists(locked));
        if (row.Mode != TConversionMode::EncryptAll) {
            // The other files must still open with the old key: re-encryption and decryption may
            // not end with only some files converted.
            EXPECT_EQ(DecryptContainer(ReadAll(tree.Path("River/Config.TamrixK8cfgE")), kOld).Result,
                      TContainerResult::Done);
        }
        // Read permission has to come back first, or the content could not be compared with what
        // was written.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(ReadAll(locked), lockedBytes);
    }
}

} // namespace config_file_conversion_test
