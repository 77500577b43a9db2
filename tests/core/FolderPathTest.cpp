/*
 * Checks path containment against a real directory tree with symbolic links, then the joining of
 * folder names as plain text. The fixture builds a new tree for each of its tests, and the paths
 * in the tables are relative to that tree's root. Containment is expected to follow links and dot
 * segments in the order the system walks them, including through parts that do not exist yet. The
 * separator and subfolder tests need no files, so they run without the fixture.
 */
#include "FolderPath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace folder_path_test {

namespace {

// <root>/a/b, <root>/a/bc and links made in code:
//   a/b/up      -> ..           (relative, back to a)
//   into        -> <root>/a/b   (absolute, from outside into b)
//   a/b/out     -> <root>/a/bc  (from inside b to a sibling)
//   a/b/pending -> <root>/later (target not made yet)
//   loop1 <-> loop2
class FolderPathTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running on a half-built tree.
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        // The temporary folder may itself be reached through a link. Without the canonical form,
        // the results of ResolvedPath would not match the paths At builds.
        FRoot = QDir(FDir.path()).canonicalPath();
        ASSERT_TRUE(QDir().mkpath(FRoot + "/a/b") && QDir().mkpath(FRoot + "/a/bc"));
        // The first argument is the target, the second the link. A relative target is read from
        // the link's own folder, so this one leads to a, and a target need not exist, which is
        // what allows pending and the loop.
        ASSERT_TRUE(QFile::link("..", FRoot + "/a/b/up"));
        ASSERT_TRUE(QFile::link(FRoot + "/a/b", FRoot + "/into"));
        ASSERT_TRUE(QFile::link(FRoot + "/a/bc", FRoot + "/a/b/out"));
        ASSERT_TRUE(QFile::link(FRoot + "/later", FRoot + "/a/b/pending"));
        ASSERT_TRUE(QFile::link(FRoot + "/loop2", FRoot + "/loop1"));
        ASSERT_TRUE(QFile::link(FRoot + "/loop1", FRoot + "/loop2"));
    }
    // An empty argument gives the root with a closing separator, as the loop row uses it.
    QString At(const char* relative) const { return FRoot + QLatin1Char('/') + QLatin1String(relative); }

    QTemporaryDir FDir;
    QString FRoot;
};

} // namespace

TEST_F(FolderPathTest, InsideMeansTheFolderOrBelowItAsTheSystemGoes)
{
    // Cleaning the text before following links would give wrong answers. For "into/../bc", into
    // leads to a/b, dot-dot goes up to a, and the result is a/bc; as text alone it would be bc
    // directly under the root. Likewise "a/b/new/../../bc" must climb out of b although new does
    // not exist.
    const struct {
        const char* Name;
        const char* Path;
        const char* Folder;
        bool Inside;
    } rows[] = {
        {"same folder", "a/b", "a/b", true},
        {"trailing separators on either side", "a/b/", "a/b//", true},
        {"child that does not exist yet", "a/b/new/deeper/", "a/b", true},
        {"prefix but not child", "a/bc", "a/b", false},
        {"prefix but not child, below it", "a/bc/x", "a/b", false},
        {"parent", "a", "a/b", false},
        {"dot segments that stay", "a/b/./x/../y", "a/b", true},
        {"dot-dot that leaves", "a/b/../bc", "a/b", false},
        {"dot-dot from a folder not made yet", "a/b/new/../../bc", "a/b", false},
        {"link from outside into the folder", "into/x", "a/b", true},
        {"folder given through a link", "a/b/x", "into", true},
        {"link inside that leads out", "a/b/out/x", "a/b", false},
        {"relative link back to the parent", "a/b/up/bc", "a/b", false},
        {"dot-dot after a link leaves its target", "into/../bc", "a", true},
        {"dot-dot after a link is not the link's folder", "into/../bc", "a/b", false},
        {"link whose target is not made yet", "a/b/pending/x", "a/b", false},
        {"loop of links", "loop1/x", "", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(IsPathInside(At(row.Path), At(row.Folder)), row.Inside);
    }
}

// An empty path or folder gives false, and so does a loop, even where one text is a prefix of the
// other as with loop1/x and loop1. ResolvedPath reports a loop as an empty string, so callers have
// to test for that before using the result.
TEST_F(FolderPathTest, RootEmptyAndLoopsAreDecidedPlainly)
{
    EXPECT_TRUE(IsPathInside(At("a/bc"), QStringLiteral("/")));
    EXPECT_TRUE(IsPathInside(QStringLiteral("/"), QStringLiteral("//")));
    EXPECT_FALSE(IsPathInside(QStringLiteral("/"), At("a")));
    EXPECT_FALSE(IsPathInside(QString(), At("a")));
    EXPECT_FALSE(IsPathInside(At("a"), QString()));
    EXPECT_FALSE(IsPathInside(At("loop1/x"), At("loop1"))) << "an unresolvable path is inside nothing";
    EXPECT_EQ(ResolvedPath(At("loop1")), QString());
    EXPECT_EQ(ResolvedPath(At("a/b/pending/x")), At("later/x"));
    EXPECT_EQ(ResolvedPath(At("into/./../b//")), At("a/b"));
}

TEST(WithSeparatorTest, AddsOneClosingSeparatorToChosenFolders)
{
    // The empty folder must stay empty: a separator added to it would name the root of the file
    // system.
    const struct {
        const char* Folder;
        const char* Expected;
    } rows[] = {{"", ""}, {"/data", "/data/"}, {"/data/", "/data/"}, {"/", "/"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Folder);
        EXPECT_EQ(WithSeparator(QString::fromLatin1(row.Folder)), QString::fromLatin1(row.Expected));
    }
}

// A name is joined to its folder whether or not the folder (a setting typed
// or stored without its closing separator) ends with one.
TEST(SubFolderTest, JoinsTheNameToTheFolderWithOrWithoutItsSeparator)
{
    // The result closes with exactly one separator whichever side brought one, so a file name can
    // be appended directly.
    const struct {
        const char* Folder;
        const char* Name;
        const char* Expected;
    } rows[] = {{"/data/Base", "Logs", "/data/Base/Logs/"},
                {"/data/Base/", "Logs", "/data/Base/Logs/"},
                {"/data/Base", "Logs/", "/data/Base/Logs/"},
                {"/", "Temp", "/Temp/"},
                // A folder not chosen has nothing inside it: never a name
                // relative to wherever the process runs.
                {"", "Temp", ""},
                {"", "Replacing/", ""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.Folder) + " + " + row.Name);
        EXPECT_EQ(SubFolder(QString::fromLatin1(row.Folder), QString::fromLatin1(row.Name)),
                  QString::fromLatin1(row.Expected));
    }
}

} // namespace folder_path_test
