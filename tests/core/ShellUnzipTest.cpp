/*
 * Unpacks small archives made on the spot and checks both the result code and what is on disk
 * afterwards. The fixture keeps the archive and the target folder side by side in one temporary
 * work folder, so the tests can look at the target alone or at everything around it. They cover
 * entry names that lead outside, a link already present in the target, overwriting, the name
 * filter and archives that cannot be read. The order matters for the first test, which needs a
 * process that has not unpacked anything yet.
 */
#include "ShellUnzip.h"

#include "TestSupport.h"
#include "TestZip.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace shell_unzip_test {

namespace {

// Every file below folder, relative and sorted.
QStringList FilesBelow(const QString& folder)
{
    QStringList files;
    // Hidden and System bring in dot files and links that point nowhere, which the iterator would
    // otherwise leave out, so a stray file of that sort is noticed too.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // The iterator promises no order. The sort is case-sensitive, so "Sounds/empty.wav" comes
    // before "keep.txt" in the expected lists.
    files.sort();
    return files;
}

// A work folder holding the archive and, beside it, the target folder, so a
// file escaping the target shows up in the work folder.
class ShellUnzipTest : public ::testing::Test {
protected:
    QString Archive() const { return FWork.filePath(QStringLiteral("package.zip")); }
    QString Target() const { return FWork.filePath(QStringLiteral("target")); }

    // GoogleTest builds a new fixture for each test, so each one starts with an empty work folder,
    // without a target; the folder is deleted with the fixture.
    QTemporaryDir FWork;
};

// The zip library is not a dependency of the program's libraries: it is
// mapped at the first unpacking. (First in this file, as the other tests
// unpack.)
TEST_F(ShellUnzipTest, ZipLibraryLoadsAtTheFirstUnpacking)
{
    EXPECT_FALSE(LibraryMapped("libzip.so")) << "libzip was loaded before any archive was unpacked";
    ASSERT_TRUE(WriteTestZip(Archive(), {{"Programs/a.xml", "<a/>"}}));
    ASSERT_EQ(ShellUnzip(Archive(), Target()), TUnzipResult::Done);
    EXPECT_TRUE(LibraryMapped("libzip.so"));
    EXPECT_EQ(ReadAll(Target() + QStringLiteral("/Programs/a.xml")), QByteArray("<a/>"));
}

// One bad entry refuses the whole archive. Several rows put a harmless good.txt first, and it must
// not be left on disk either. In "a/../../escaped.txt" the path goes down one folder and up two,
// so it ends beside the target although it starts inside.
TEST_F(ShellUnzipTest, HostileArchivesWriteNothing)
{
    const struct {
        const char* Name;
        std::vector<TTestZipEntry> Entries;
    } rows[] = {
        {"parent folder", {{"good.txt", "ok"}, {"../escaped.txt", "bad"}}},
        {"parent folder inside a path", {{"a/../../escaped.txt", "bad"}}},
        {"absolute name", {{"good.txt", "ok"}, {"/tmp/escaped-by-unzip-test.txt", "bad"}}},
        {"backslash parent", {{"..\\escaped.txt", "bad"}}},
        {"drive letter", {{"C:/escaped.txt", "bad"}}},
        {"symbolic link", {{"good.txt", "ok"}, {"link", "/etc/passwd", true}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // The target is removed before each row, so a file left by one row cannot be blamed on the
        // next.
        QDir(Target()).removeRecursively();
        ASSERT_TRUE(WriteTestZip(Archive(), row.Entries));
        EXPECT_EQ(ShellUnzip(Archive(), Target()), TUnzipResult::UnsafeEntry);
        // The listing covers the whole work folder, not just the target, so a file that landed one
        // level up fails the check. Only files count here; an empty target folder would not show.
        EXPECT_EQ(FilesBelow(FWork.path()), QStringList{QStringLiteral("package.zip")});
        // The absolute name would land outside the work folder, where the listing above cannot see
        // it.
        EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/escaped-by-unzip-test.txt")));
    }
}

// Everything below folder, files and folders, relative and sorted.
QStringList EntriesBelow(const QString& folder)
{
    QStringList entries;
    // Folders are listed too, as an empty folder made behind the link would be missed by
    // FilesBelow. The iterator does not follow links unless told to.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(folder).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

// A link already in the target folder must not lead an entry outside, not
// even as an empty folder made on the way.
TEST_F(ShellUnzipTest, ExistingLinkInTheTargetIsNotFollowed)
{
    const struct {
        const char* Name;
        std::vector<TTestZipEntry> Entries;
        TUnzipResult Expected;
    } rows[] = {
        {"file through the link", {{"sub/escaped.txt", "bad"}}, TUnzipResult::UnsafeEntry},
        {"file in a new folder behind the link", {{"sub/deeper/escaped.txt", "bad"}}, TUnzipResult::UnsafeEntry},
        {"folder behind the link", {{"sub/deeper/", {}}}, TUnzipResult::UnsafeEntry},
        // The link itself is replaced by the file; its target is left alone.
        {"file of the link's name", {{"sub", "replaced"}}, TUnzipResult::Done},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const QString outside = FWork.filePath(QStringLiteral("outside"));
        // Both folders are rebuilt for each row, since the last row replaces the link and the
        // others need it in place.
        QDir(outside).removeRecursively();
        QDir(Target()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(outside));
        ASSERT_TRUE(QDir().mkpath(Target()));
        // "sub" inside the target now leads to the outside folder, so "sub/escaped.txt" looks like
        // an ordinary relative name and only the state of the disk shows where it would go.
        ASSERT_TRUE(QFile::link(outside, Target() + QStringLiteral("/sub")));
        ASSERT_TRUE(WriteTestZip(Archive(), row.Entries));
        EXPECT_EQ(ShellUnzip(Archive(), Target()), row.Expected);
        // This holds for the successful row as well: the file "sub" takes the link's place in the
        // target and nothing is written through it.
        EXPECT_TRUE(EntriesBelow(outside).isEmpty()) << EntriesBelow(outside).join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(ShellUnzipTest, UnpacksFoldersAndOverwrites)
{
    ASSERT_TRUE(WriteAll(Target() + QStringLiteral("/Programs/CurrentVersions.xml"), "old"));
    ASSERT_TRUE(WriteAll(Target() + QStringLiteral("/keep.txt"), "untouched"));
    // The archive mixes the forms an unpacker meets: a folder entry of its own, a file whose
    // folder "Sounds" has no entry and must be made from the path, an empty file, a larger file,
    // and a name starting with "./", which unpacks as plain "readme.txt".
    ASSERT_TRUE(WriteTestZip(Archive(), {{"Programs/", {}},
                                     {"Programs/CurrentVersions.xml", "<new/>"},
                                     {"Programs/K9/bank1.bin", QByteArray(100000, '\x5A')},
                                     {"Sounds/empty.wav", {}},
                                     {"./readme.txt", "hello"}}));
    ASSERT_EQ(ShellUnzip(Archive(), Target()), TUnzipResult::Done);
    EXPECT_EQ(FilesBelow(Target()),
              (QStringList{"Programs/CurrentVersions.xml", "Programs/K9/bank1.bin", "Sounds/empty.wav", "keep.txt",
                           "readme.txt"}));
    EXPECT_EQ(ReadAll(Target() + QStringLiteral("/Programs/CurrentVersions.xml")), QByteArray("<new/>"));
    EXPECT_EQ(ReadAll(Target() + QStringLiteral("/Programs/K9/bank1.bin")), QByteArray(100000, '\x5A'));
    // Unpacking merges into the folder: a file the archive does not name keeps its content.
    EXPECT_EQ(ReadAll(Target() + QStringLiteral("/keep.txt")), QByteArray("untouched"));
}

TEST_F(ShellUnzipTest, FilterSelectsTopLevelItems)
{
    ASSERT_TRUE(WriteTestZip(Archive(), {{"a.xml", "1"}, {"b.txt", "2"}, {"docs/c.xml", "3"}}));
    // The pattern ignores case, so "*.XML" takes a.xml. docs/c.xml would match by its ending but
    // lies in a subfolder, and the filter picks only from the top level.
    ASSERT_EQ(ShellUnzip(Archive(), Target(), QStringLiteral("*.XML")), TUnzipResult::Done);
    EXPECT_EQ(FilesBelow(Target()), QStringList{QStringLiteral("a.xml")});
}

TEST_F(ShellUnzipTest, ReportsBadArchives)
{
    // A missing file and a file that is no archive give the same result.
    EXPECT_EQ(ShellUnzip(FWork.filePath(QStringLiteral("missing.zip")), Target()), TUnzipResult::CannotOpenArchive);
    ASSERT_TRUE(WriteAll(Archive(), "this is not a zip archive"));
    EXPECT_EQ(ShellUnzip(Archive(), Target()), TUnzipResult::CannotOpenArchive);

    // A damaged byte in the data fails the checksum.
    ASSERT_TRUE(WriteTestZip(Archive(), {{"data.bin", QByteArray(64, 'A')}}));
    QByteArray bytes = ReadAll(Archive());
    // The 64 letters can be found only if the test archive stores its data uncompressed; the
    // assertion below stops the test if it does not.
    const auto at = bytes.indexOf(QByteArray(64, 'A'));
    ASSERT_GE(at, 0);
    // Changing one byte inside the data keeps the length and the headers intact, so the archive
    // still opens and the fault shows only when the entry is read.
    bytes[at + 10] = 'B';
    ASSERT_TRUE(WriteAll(Archive(), bytes));
    EXPECT_EQ(ShellUnzip(Archive(), Target()), TUnzipResult::CorruptEntry);
    // The damaged entry must not remain in the target as a finished file.
    EXPECT_FALSE(QFile::exists(Target() + QStringLiteral("/data.bin")));
}

} // namespace

} // namespace shell_unzip_test
