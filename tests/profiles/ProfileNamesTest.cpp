/*
 * Checks the rules that decide which names may be profile folders, and that removing or moving a
 * folder obeys them. The first tests run tables of names through the validator, the path builder
 * and the working-name check, without touching the disk. The last one builds a real tree in a
 * temporary folder, applies removals and moves to it in a fixed order, and compares what is left
 * with the expected tree.
 */
#include "ProfileNames.h"

#include "TempProfileName.h"

#include "ProfileTree.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace profile_names_test {

namespace {

TEST(ProfileNamesTest, OneValidatorForEveryFolderName)
{
    struct TCase {
        // A QString, not a char pointer, so that a row can hold a NUL in the middle: a plain
        // literal would end there and test "a" instead.
        QString Name;
        bool Valid;
    };
    const TCase cases[] = {
        {"1234", true},
        {"River bank", true},
        {"Temperature site", true},
        {"Müller's logger", true},
        {"a.b", true},
        {"...", true},
        {"", false},
        {".", false},
        {"..", false},
        {"../x", false},
        {"a/b", false},
        {"a\\b", false},
        {" 12", false},
        {"12 ", false},
        {"12\t", false},
        {QString("a") + QChar(0) + "b", false},
        {"a\nb", false},
        {"a\rb", false},
        {QString("a") + QChar(0x7F), false},
        {QString("a") + QChar(0x2028) + "b", false},
        // The data folder's own folders, in any letter case, and its hidden
        // work folders: never a profile's.
        {"Logs", false},
        {"logs", false},
        {"TEMP", false},
        {"Temp", false},
        {"Programs", false},
        {"SOUNDS", false},
        {"defaults", false},
        {".command-files-x1Y2z3", false},
        {".package-x1Y2z3", false},
        {".Weir 3.moving", false},
        {".Weir 3.replaced", false},
        {"Logs 2", true},
        {"Temperature", true},
        {"temp", false},
        {"My Programs", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        EXPECT_EQ(IsValidProfileName(c.Name), c.Valid);
        // The path builder must agree with the validator on each row: "a/b" gives an empty path,
        // "1234" a non-empty one.
        EXPECT_EQ(ProfileFolderPath("/data/", c.Name).isEmpty(), !c.Valid);
    }
}

TEST(ProfileNamesTest, WorkingProfileIsTempFollowedByDigits)
{
    struct TCase {
        const char* Name;
        bool Working;
    };
    // The rule is lower-case "temp", then at least one digit and nothing else: "temp0" passes,
    // while "temp" has no digit and "temp512x" has a letter after them.
    const TCase cases[] = {
        {"temp512", true},     {"temp0", true},   {"temp", false},         {"Temp512", false},
        {"temp512x", false},   {"xtemp512", false}, {"Temperature site", false}, {"temp 512", false},
        {"temperature", false}, {"temp-1", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(IsWorkingProfileName(c.Name), c.Working);
    }
    EXPECT_EQ(WorkingProfileName(9031), "temp9031");
}

// The connection without a profile name works under this name: it must be
// recognised as a working profile (so the next start removes its folder and
// the recent list skips it) and be usable as a folder name.
TEST(ProfileNamesTest, ThisRunsWorkingNameIsAWorkingFolderName)
{
    const QString name = TempProfileName();
    EXPECT_TRUE(IsWorkingProfileName(name)) << name.toStdString();
    EXPECT_TRUE(IsValidProfileName(name)) << name.toStdString();
    // A second call must give the same name, or one run would spread its work over several
    // folders.
    EXPECT_EQ(TempProfileName(), name);
}

TEST(ProfileNamesTest, RemoveAndMoveStayInsideTheBaseFolder)
{
    QTemporaryDir dir;
    // The "outside" folder lies beside the base, so a name that climbs out of it would reach a
    // real file.
    MakeTree(dir.path(), {{"base/River/River.ini", "r"}, {"outside/keep.txt", "k"}, {"base/1234/x", "x"},
                          {"base/Logs/CommandLine.log", "l"}, {"base/Temp/Weir 3.window.lock", "t"}});
    const QString base = dir.filePath("base");
    // If removal followed this link instead of deleting it, keep.txt would be lost and the final
    // comparison would fail.
    ASSERT_TRUE(QFile::link(dir.filePath("outside"), dir.filePath("base/Link")));

    struct TCase {
        const char* Label;
        const char* Name;
        TFolderResult Result;
    };
    const TCase cases[] = {
        {"parent", "..", TFolderResult::InvalidName},
        {"escape", "../outside", TFolderResult::InvalidName},
        {"missing", "Lake", TFolderResult::Missing},
        {"a link is removed as a link", "Link", TFolderResult::Done},
        // The data folder's own folders are no profile's: a profile listed
        // under such a name never takes them with it.
        {"the data folder's Logs", "Logs", TFolderResult::InvalidName},
        {"the data folder's Temp in other letters' case", "TEMP", TFolderResult::InvalidName},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(RemoveProfileFolder(base, c.Name), c.Result);
    }
    // Needs "1234" still in place; it is removed only after this check.
    EXPECT_EQ(MoveProfileFolder(base, "River", "1234"), TFolderResult::DestinationExists);
    EXPECT_EQ(MoveProfileFolder(base, "River", "../outside2"), TFolderResult::InvalidName);
    EXPECT_EQ(MoveProfileFolder(base, "River", "logs"), TFolderResult::InvalidName);
    EXPECT_EQ(MoveProfileFolder(base, "Logs", "Lake"), TFolderResult::InvalidName);
    // The folder is on the disk, but the answer is still no because the name cannot be a
    // profile's.
    EXPECT_FALSE(ProfileFolderExists(base, "Logs"));
    // Only the folder changes its name: River.ini keeps its own inside "Lake", as the final tree
    // shows.
    EXPECT_EQ(MoveProfileFolder(base, "River", "Lake"), TFolderResult::Done);
    EXPECT_EQ(RemoveProfileFolder(base, "1234"), TFolderResult::Done);
    // Reads the whole temporary folder, not just the base, so damage outside shows too.
    EXPECT_EQ(Describe(ReadTree(dir.path())),
              Describe({{"base/Lake/River.ini", "r"}, {"outside/keep.txt", "k"}, {"base/Logs/CommandLine.log", "l"},
                        {"base/Temp/Weir 3.window.lock", "t"}}));
}

} // namespace

} // namespace profile_names_test
