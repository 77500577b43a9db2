#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "DataFolderMove.h"
#include "HeldElsewhere.h"
#include "ProfileOpenMark.h"
#include "TProfileLock.h"
#include "TIniFile.h"
#include "TProfileWriteLock.h"
#include "TestSupport.h"

namespace data_folder_move_test {

namespace {

// A base data folder with two listed profiles, the program's own folders and
// loose files, written in code.
void MakeBase(const QString& base, const QStringList& profiles = {QStringLiteral("Weir 3"), QStringLiteral("K9-77")})
{
    TIniFile list(base + QStringLiteral("ProfileList.ini"));
    for (const QString& p : profiles) {
        WriteAll(base + p + QLatin1Char('/') + p + QStringLiteral(".ini"), "[Logger]\r\nName=" + p.toUtf8() + "\r\n");
        WriteAll(base + p + QStringLiteral("/Data/202601_1.dat"), QByteArray(3000, char(p.size())));
        list.WriteString(QStringLiteral("Profiles"), p, QString());
        list.WriteString(p, QStringLiteral("SerialNo"), p + QStringLiteral("-SN"));
        list.WriteString(p, QStringLiteral("Connection"), QStringLiteral("TCP"));
    }
    WriteAll(base + QStringLiteral("Logs/SIM.log"), "line\n");
    WriteAll(base + QStringLiteral("Programs/CurrentVersions.xml"), "<catalogue/>");
    WriteAll(base + QStringLiteral("GridSizes.ini"), "[Grid]\r\n");
}

// The files below root; a profile folder's write lock, which the move takes
// and which holds nothing, is left out.
QStringList Tree(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName() != QLatin1String(TProfileWriteLock::kFileName))
            files << QDir(root).relativeFilePath(path);
    }
    files.sort();
    return files;
}

class DataFolderMoveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FCurrent = FDir.path() + QStringLiteral("/Current/");
        FTarget = FDir.path() + QStringLiteral("/Target");
    }
    // A fresh current folder and a target that is another data folder, with
    // a profile of its own named as one of the current ones; returns the
    // target with its separator.
    QString MakeMergeCase()
    {
        QDir(FCurrent).removeRecursively();
        QDir(FTarget).removeRecursively();
        MakeBase(FCurrent);
        const QString target = FTarget + QLatin1Char('/');
        MakeBase(target, {QStringLiteral("Weir 3"), QStringLiteral("River")});
        WriteAll(target + QStringLiteral("Weir 3/Data/202601_1.dat"), "target's own");
        return target;
    }

    QTemporaryDir FDir;
    QString FCurrent;
    QString FTarget; // as a user types it: no trailing separator
};

} // namespace

TEST_F(DataFolderMoveTest, FreshLocationReceivesTheWholeTree)
{
    MakeBase(FCurrent);
    const QStringList before = Tree(FCurrent);
    const TDataMoveOutcome outcome = MoveDataStorage(FCurrent, FTarget, {});
    EXPECT_EQ(outcome.Result, TDataMoveResult::Moved);
    EXPECT_EQ(outcome.NewLocation, FTarget + QLatin1Char('/'));
    EXPECT_EQ(Tree(FTarget), before);
    EXPECT_EQ(ReadAll(FTarget + QStringLiteral("/Weir 3/Data/202601_1.dat")), QByteArray(3000, char(6)));
    EXPECT_FALSE(QFileInfo::exists(FCurrent)) << "the old folder is removed after a checked copy";
}

TEST_F(DataFolderMoveTest, UnsafeTargetsAreRefusedAndNothingIsTouched)
{
    MakeBase(FCurrent);
    QDir().mkpath(FDir.path() + QStringLiteral("/link-parent"));
    QFile::link(FCurrent, FDir.path() + QStringLiteral("/link-parent/alias"));
    struct TCase {
        const char* Name;
        QString Target;
        TDataTargetCheck Check;
    };
    const TCase cases[] = {
        {"empty", QString(), TDataTargetCheck::Empty},
        {"blank", QStringLiteral("  "), TDataTargetCheck::Empty},
        {"same without separator", FDir.path() + QStringLiteral("/Current"), TDataTargetCheck::Same},
        {"same with dot segments", FDir.path() + QStringLiteral("/Current/Logs/../"), TDataTargetCheck::Same},
        {"same through a link", FDir.path() + QStringLiteral("/link-parent/alias"), TDataTargetCheck::Same},
        {"inside", FCurrent + QStringLiteral("Archive"), TDataTargetCheck::Inside},
        {"new folder below a link to the current one", FDir.path() + QStringLiteral("/link-parent/alias/Archive"),
         TDataTargetCheck::Inside},
        {"containing", FDir.path(), TDataTargetCheck::Contains},
        {"root", QStringLiteral("/"), TDataTargetCheck::Contains},
    };
    const QStringList before = Tree(FCurrent);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TDataMoveOutcome outcome = MoveDataStorage(FCurrent, c.Target, {});
        EXPECT_EQ(outcome.Result, TDataMoveResult::Refused);
        EXPECT_EQ(outcome.Check, c.Check);
        EXPECT_EQ(Tree(FCurrent), before);
    }
    EXPECT_EQ(CheckDataStorageTarget(FCurrent, FDir.path() + QStringLiteral("/CurrentOther")), TDataTargetCheck::Ok)
        << "a sibling whose name starts with the current one is not inside it";
}

TEST_F(DataFolderMoveTest, FailedCopyKeepsTheSource)
{
    MakeBase(FCurrent);
    const QStringList before = Tree(FCurrent);
    TDataMoveHooks hooks;
    hooks.CopyFile = [](const QString& source, const QString& destination) {
        return !source.endsWith(QLatin1String("202601_1.dat")) && QFile::copy(source, destination);
    };
    const TDataMoveOutcome outcome = MoveDataStorage(FCurrent, FTarget, hooks);
    EXPECT_EQ(outcome.Result, TDataMoveResult::Failed);
    EXPECT_EQ(outcome.Failures.size(), 2);
    EXPECT_EQ(Tree(FCurrent), before);
}

TEST_F(DataFolderMoveTest, MergeCarriesListedProfilesOnly)
{
    struct TCase {
        const char* Name;
        bool Overwrite;
    };
    const TCase cases[] = {{"overwrite accepted", true}, {"overwrite declined", false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString target = MakeMergeCase();
        WriteAll(target + QStringLiteral("Logs/Other.log"), "kept\n");

        QStringList asked;
        TDataMoveHooks hooks;
        hooks.AskOverwrite = [&](const QString& name, const QString& newLocation, const QString& current) {
            asked << name + QLatin1Char('|') + newLocation + QLatin1Char('|') + current;
            return c.Overwrite;
        };
        const TDataMoveOutcome outcome = MoveDataStorage(FCurrent, FTarget, hooks);
        EXPECT_EQ(outcome.Result, TDataMoveResult::Merged);
        EXPECT_EQ(asked, QStringList{QStringLiteral("Weir 3|") + target + QLatin1Char('|') + FCurrent});

        // The profile only the current list knows is carried over and listed.
        TIniFile list(target + QStringLiteral("ProfileList.ini"));
        EXPECT_TRUE(list.ValueExists(QStringLiteral("Profiles"), QStringLiteral("K9-77")));
        EXPECT_EQ(list.ReadString(QStringLiteral("K9-77"), QStringLiteral("SerialNo"), {}), QStringLiteral("K9-77-SN"));
        EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("K9-77/Data/202601_1.dat")));
        EXPECT_FALSE(QFileInfo::exists(FCurrent + QStringLiteral("K9-77")));
        // The program's own folders are no profiles: not listed, not replaced.
        EXPECT_FALSE(list.ValueExists(QStringLiteral("Profiles"), QStringLiteral("Logs")));
        EXPECT_EQ(ReadAll(target + QStringLiteral("Logs/Other.log")), QByteArray("kept\n"));
        EXPECT_TRUE(QFileInfo::exists(FCurrent + QStringLiteral("Logs/SIM.log"))) << "left where it was";
        EXPECT_TRUE(list.ValueExists(QStringLiteral("Profiles"), QStringLiteral("River")));

        // The profile both lists know: replaced only with consent; declined,
        // both copies survive.
        EXPECT_EQ(ReadAll(target + QStringLiteral("Weir 3/Data/202601_1.dat")),
                  c.Overwrite ? QByteArray(3000, char(6)) : QByteArray("target's own"));
        EXPECT_EQ(QFileInfo::exists(FCurrent + QStringLiteral("Weir 3/Data/202601_1.dat")), !c.Overwrite);
        EXPECT_EQ(outcome.LeftBehind, c.Overwrite ? QStringList() : QStringList{QStringLiteral("Weir 3")});
        EXPECT_TRUE(Tree(target).filter(QStringLiteral(".moving")).isEmpty()) << "no staging folder left";
    }
}

TEST_F(DataFolderMoveTest, MergeWithAFailedCopyChangesNothing)
{
    MakeBase(FCurrent);
    const QString target = FTarget + QLatin1Char('/');
    MakeBase(target, {QStringLiteral("River")});
    const QStringList before = Tree(FCurrent);
    const QStringList targetBefore = Tree(target);
    TDataMoveHooks hooks;
    hooks.CopyFile = [](const QString& source, const QString& destination) {
        return !source.contains(QLatin1String("K9-77")) && QFile::copy(source, destination);
    };
    const TDataMoveOutcome outcome = MoveDataStorage(FCurrent, FTarget, hooks);
    EXPECT_EQ(outcome.Result, TDataMoveResult::Failed);
    EXPECT_EQ(Tree(FCurrent), before);
    EXPECT_EQ(Tree(target), targetBefore);
}

TEST_F(DataFolderMoveTest, MergeFailingWhileProfilesTakeTheirPlaceLosesNothing)
{
    // Every copy is made and checked; then one of the renames that put the
    // copies in place fails. Profiles already in place must not be missing
    // from both data folders afterwards.
    struct TCase {
        const char* Name;
        const char* FailingFrom; // rename whose source ends with this fails; nullptr: none
        const char* FailingTo;   // rename whose destination ends with this fails; nullptr: none
    };
    const TCase cases[] = {
        {"second profile cannot take its place", nullptr, "/K9-77"},
        {"first profile cannot take its place", nullptr, "/Weir 3"},
        {"the target's own profile cannot be set aside", "/Weir 3", nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString target = MakeMergeCase();
        const QStringList before = Tree(FCurrent);
        const QByteArray currentList = ReadAll(FCurrent + QStringLiteral("ProfileList.ini"));
        const QStringList targetBefore = Tree(target);
        const QByteArray targetList = ReadAll(target + QStringLiteral("ProfileList.ini"));

        int renames = 0;
        TDataMoveHooks hooks;
        hooks.AskOverwrite = [](const QString&, const QString&, const QString&) { return true; };
        hooks.Rename = [&](const QString& from, const QString& to) {
            ++renames;
            if ((c.FailingFrom && from.endsWith(QLatin1String(c.FailingFrom)))
                || (c.FailingTo && to.endsWith(QLatin1String(c.FailingTo))))
                return false;
            return QDir().rename(from, to);
        };
        const TDataMoveOutcome outcome = MoveDataStorage(FCurrent, FTarget, hooks);
        EXPECT_GT(renames, 0) << "the failure is injected where the copies take their place";
        EXPECT_EQ(outcome.Result, TDataMoveResult::Failed);
        EXPECT_FALSE(outcome.Failures.isEmpty());
        EXPECT_TRUE(outcome.Merged.isEmpty());
        // The settings keep the old folder, which holds every profile as before.
        EXPECT_EQ(Tree(FCurrent), before);
        EXPECT_EQ(ReadAll(FCurrent + QStringLiteral("ProfileList.ini")), currentList);
        EXPECT_EQ(ReadAll(FCurrent + QStringLiteral("K9-77/Data/202601_1.dat")), QByteArray(3000, char(5)));
        // The new place is as it was, its own profile of the same name included.
        EXPECT_EQ(Tree(target), targetBefore);
        EXPECT_EQ(ReadAll(target + QStringLiteral("ProfileList.ini")), targetList);
        EXPECT_EQ(ReadAll(target + QStringLiteral("Weir 3/Data/202601_1.dat")), QByteArray("target's own"));
        EXPECT_TRUE(QDir(target).entryList({QStringLiteral(".*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)
                        .isEmpty())
            << "no staging or set-aside folder is left";
    }
}

// Another process has "Weir 3" open at the old place (a window, by its mark,
// or an unattended run, by its lock) while the data folder moves or merges:
// a whole move is refused, naming the profile and the process, with nothing
// changed; a merge leaves that profile where it is (its folder and its
// entry) and carries the others over. A profile open in another window of
// this process is moved: that window reads the new place from then on.
TEST_F(DataFolderMoveTest, AProfileOpenElsewhereStaysWhereItIs)
{
    const struct {
        const char* Name;
        bool Merge;
        bool Run;
    } rows[] = {
        {"move, another window", false, false},
        {"move, an unattended run", false, true},
        {"merge, another window", true, false},
        {"merge, an unattended run", true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        QDir(FCurrent).removeRecursively();
        QDir(FTarget).removeRecursively();
        MakeBase(FCurrent);
        const QString target = FTarget + QLatin1Char('/');
        if (row.Merge)
            MakeBase(target, {QStringLiteral("River")});
        const QString marks = FCurrent + QStringLiteral("Temp");
        QDir().mkpath(marks);
        const bool run = row.Run;
        THeldElsewhere other([marks, run] {
            if (run) {
                static std::unique_ptr<TProfileLock> lock;
                lock = std::make_unique<TProfileLock>(marks);
                return lock->Lock({QStringLiteral("Weir 3")});
            }
            static std::unique_ptr<TProfileOpenMark> mark;
            mark = std::make_unique<TProfileOpenMark>(marks, QStringList{QStringLiteral("Weir 3")});
            return true;
        });
        ASSERT_TRUE(other.Taken);
        const QStringList before = Tree(FCurrent);
        const TDataMoveOutcome outcome = MoveDataStorage(FCurrent, FTarget, {});
        const QString pid = QString::number(other.Pid());
        EXPECT_TRUE(QFileInfo::exists(FCurrent + QStringLiteral("Weir 3/Data/202601_1.dat")));
        EXPECT_TRUE(TIniFile(FCurrent + QStringLiteral("ProfileList.ini"))
                        .ValueExists(QStringLiteral("Profiles"), QStringLiteral("Weir 3")));
        if (!row.Merge) {
            EXPECT_EQ(outcome.Result, TDataMoveResult::Failed);
            EXPECT_EQ(Tree(FCurrent), before) << "nothing changed";
            EXPECT_TRUE(outcome.Error.contains(QStringLiteral("Weir 3")) && outcome.Error.contains(pid))
                << qPrintable(outcome.Error);
            continue;
        }
        EXPECT_EQ(outcome.Result, TDataMoveResult::Merged);
        EXPECT_EQ(outcome.LeftBehind, QStringList{QStringLiteral("Weir 3")});
        const QString why = outcome.OpenElsewhere.join(QLatin1Char('|'));
        EXPECT_TRUE(why.contains(QStringLiteral("Weir 3")) && why.contains(pid)) << qPrintable(why);
        EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("Weir 3")));
        EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("K9-77/Data/202601_1.dat")));
        EXPECT_FALSE(QFileInfo::exists(FCurrent + QStringLiteral("K9-77")));
    }

    // Open in another window of this process: moved.
    QDir(FCurrent).removeRecursively();
    QDir(FTarget).removeRecursively();
    MakeBase(FCurrent);
    QDir().mkpath(FCurrent + QStringLiteral("Temp"));
    {
        const TProfileOpenMark here(FCurrent + QStringLiteral("Temp"), {QStringLiteral("Weir 3")});
        EXPECT_EQ(MoveDataStorage(FCurrent, FTarget, {}).Result, TDataMoveResult::Moved);
    }
    EXPECT_TRUE(QFileInfo::exists(FTarget + QStringLiteral("/Weir 3/Data/202601_1.dat")));
}

// A plain move (the target holds no profile list) onto a folder where
// another window or run has "Weir 3" open, before the move or from during
// its copy: the holder's profile is not replaced from under it, the move
// is refused naming the holder, and the old place keeps everything.
TEST_F(DataFolderMoveTest, APlainMoveOntoAProfileOpenAtTheTargetIsRefusedNamingItsHolder)
{
    for (const bool duringTheCopy : {false, true}) {
        SCOPED_TRACE(duringTheCopy ? "opened during the copy" : "open before the move");
        QDir(FCurrent).removeRecursively();
        QDir(FTarget).removeRecursively();
        MakeBase(FCurrent);
        const QStringList before = Tree(FCurrent);
        const QString target = FTarget + QLatin1Char('/');
        WriteAll(target + QStringLiteral("Weir 3/Weir 3.ini"), "[Logger]\r\nName=Weir 3\r\n");
        WriteAll(target + QStringLiteral("Weir 3/Data/202601_1.dat"), "target's own");
        ASSERT_FALSE(QFileInfo::exists(target + QStringLiteral("ProfileList.ini"))) << "a plain move, not a merge";
        const QString marks = target + QStringLiteral("Temp");
        QDir().mkpath(marks);
        THeldElsewhere other(
            [marks] {
                static std::unique_ptr<TProfileOpenMark> mark;
                mark = std::make_unique<TProfileOpenMark>(marks, QStringList{QStringLiteral("Weir 3")});
                return true;
            },
            duringTheCopy);
        TDataMoveHooks hooks;
        hooks.CopyFile = [&other](const QString& source, const QString& destination) {
            (void)other.Take();
            return QFile::copy(source, destination);
        };
        const TDataMoveOutcome outcome = MoveDataStorage(FCurrent, FTarget, hooks);
        ASSERT_TRUE(other.Taken);
        EXPECT_EQ(outcome.Result, TDataMoveResult::Failed);
        EXPECT_EQ(Tree(FCurrent), before) << "the old place gave something up";
        if (!duringTheCopy)
            EXPECT_EQ(ReadAll(target + QStringLiteral("Weir 3/Data/202601_1.dat")), QByteArray("target's own"))
                << "the open profile's samples were replaced";
        EXPECT_TRUE(outcome.Error.contains(QStringLiteral("Weir 3")) &&
                    outcome.Error.contains(QString::number(other.Pid())) &&
                    outcome.Error.contains(QStringLiteral("new place")))
            << qPrintable(outcome.Error);
    }
}

// A merge into a data folder another window or run works in: the target's
// "Weir 3" is open there (its window marks it in the target's "Temp"). The
// user's consent to replace the target's profile does not take it from
// under the one who has it open: its file and samples stay, the merge names
// the holder, and the old place keeps its own "Weir 3".
TEST_F(DataFolderMoveTest, AProfileOpenAtTheTargetIsNotReplacedFromUnderItsHolder)
{
    const QString target = MakeMergeCase();
    const QString marks = target + QStringLiteral("Temp");
    QDir().mkpath(marks);
    THeldElsewhere other([marks] {
        static std::unique_ptr<TProfileOpenMark> mark;
        mark = std::make_unique<TProfileOpenMark>(marks, QStringList{QStringLiteral("Weir 3")});
        return true;
    });
    ASSERT_TRUE(other.Taken);
    TDataMoveHooks hooks;
    hooks.AskOverwrite = [](const QString&, const QString&, const QString&) { return true; };
    const TDataMoveOutcome outcome = MoveDataStorage(FCurrent, FTarget, hooks);
    EXPECT_EQ(ReadAll(target + QStringLiteral("Weir 3/Data/202601_1.dat")), QByteArray("target's own"))
        << "the open profile's samples were replaced";
    EXPECT_TRUE(QFileInfo::exists(FCurrent + QStringLiteral("Weir 3/Data/202601_1.dat")));
    const QString why = outcome.OpenElsewhere.join(QLatin1Char('|')) + outcome.Error;
    EXPECT_TRUE(why.contains(QStringLiteral("Weir 3")) && why.contains(QString::number(other.Pid())))
        << qPrintable(why);
}

// The same, when the other window opens the target's "Weir 3" while the
// merge copies: the copy is not put in its place, the target's profile and
// its listing stay as they were, and the old place keeps its own.
TEST_F(DataFolderMoveTest, AProfileOpenedAtTheTargetDuringTheCopyIsNotReplaced)
{
    const QString target = MakeMergeCase();
    const QString marks = target + QStringLiteral("Temp");
    QDir().mkpath(marks);
    TIniFile(target + QStringLiteral("ProfileList.ini"))
        .WriteString(QStringLiteral("Weir 3"), QStringLiteral("SerialNo"), QStringLiteral("TARGET-SN"));
    const auto listed = TIniFile(target + QStringLiteral("ProfileList.ini")).ReadSectionValues(QStringLiteral("Weir 3"));
    THeldElsewhere other(
        [marks] {
            static std::unique_ptr<TProfileOpenMark> mark;
            mark = std::make_unique<TProfileOpenMark>(marks, QStringList{QStringLiteral("Weir 3")});
            return true;
        },
        true);
    TDataMoveHooks hooks;
    hooks.AskOverwrite = [](const QString&, const QString&, const QString&) { return true; };
    hooks.CopyFile = [&other](const QString& source, const QString& destination) {
        (void)other.Take();
        return QFile::copy(source, destination);
    };
    const TDataMoveOutcome outcome = MoveDataStorage(FCurrent, FTarget, hooks);
    ASSERT_TRUE(other.Taken);
    EXPECT_EQ(ReadAll(target + QStringLiteral("Weir 3/Data/202601_1.dat")), QByteArray("target's own"));
    EXPECT_TRUE(QFileInfo::exists(FCurrent + QStringLiteral("Weir 3/Data/202601_1.dat")));
    EXPECT_TRUE(TIniFile(FCurrent + QStringLiteral("ProfileList.ini"))
                    .ValueExists(QStringLiteral("Profiles"), QStringLiteral("Weir 3")));
    EXPECT_TRUE(outcome.LeftBehind.contains(QStringLiteral("Weir 3"))) << qPrintable(outcome.LeftBehind.join(u'|'));
    const QString why = outcome.OpenElsewhere.join(QLatin1Char('|'));
    EXPECT_TRUE(why.contains(QStringLiteral("Weir 3")) && why.contains(QString::number(other.Pid())))
        << qPrintable(why);
    EXPECT_EQ(QDir(target).entryList({QStringLiteral(".*.moving")}, QDir::Dirs | QDir::Hidden), QStringList())
        << "no staged copy is left";
    EXPECT_EQ(TIniFile(target + QStringLiteral("ProfileList.ini")).ReadSectionValues(QStringLiteral("Weir 3")),
              listed)
        << "the target lists its own profile as before";
}

// A window's mark on "Weir 3" left behind at the old place by a program
// that ended without letting go (it crashed, or its computer was switched
// off): one of another computer on the shared folder, which cannot be
// looked at from here, refuses a whole move, and the refusal names the
// mark's file, the computer and the process it names, and how to clear it;
// once the file is removed as told, the move goes through. One of a process
// of this computer that has ended is stale: the move goes through at once.
TEST_F(DataFolderMoveTest, AMarkLeftBehindByAnEndedProgramIsNamedOrPassedOver)
{
    const struct {
        const char* Name;
        bool OtherComputer;
    } rows[] = {
        {"left on another computer", true},
        {"left by a process of this computer that has ended", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        QDir(FCurrent).removeRecursively();
        QDir(FTarget).removeRecursively();
        MakeBase(FCurrent);
        const QString marks = FCurrent + QStringLiteral("Temp");
        QDir().mkpath(marks);
        const QString file = TProfileOpenMark::LockFilePath(marks, QStringLiteral("Weir 3"));
        const bool otherComputer = row.OtherComputer;
        // The program that marked the profile open, and ended without
        // letting go of its mark.
        THeldElsewhere ended([marks, file, otherComputer] {
            if (otherComputer)
                return WriteAll(file, "4242\nvantelo3\nstation-2\n");
            static std::unique_ptr<TProfileOpenMark> mark;
            mark = std::make_unique<TProfileOpenMark>(marks, QStringList{QStringLiteral("Weir 3")});
            return QFileInfo::exists(file);
        });
        ASSERT_TRUE(ended.Taken);
        ended.Release();
        ASSERT_TRUE(QFileInfo::exists(file)) << "the mark stays behind";

        const QStringList before = Tree(FCurrent);
        TDataMoveOutcome outcome = MoveDataStorage(FCurrent, FTarget, {});
        if (otherComputer) {
            EXPECT_EQ(outcome.Result, TDataMoveResult::Failed);
            EXPECT_EQ(Tree(FCurrent), before) << "nothing changed";
            const QString& why = outcome.Error;
            EXPECT_TRUE(why.contains(QStringLiteral("\"Weir 3\""))) << qPrintable(why);
            EXPECT_TRUE(why.contains(QDir::toNativeSeparators(file))) << "where the mark is: " << qPrintable(why);
            EXPECT_TRUE(why.contains(QStringLiteral("station-2")) && why.contains(QStringLiteral("4242")))
                << qPrintable(why);
            EXPECT_TRUE(why.contains(QStringLiteral("remove the file"))) << "how to clear it: " << qPrintable(why);
            // Cleared as told.
            ASSERT_TRUE(QFile::remove(file));
            outcome = MoveDataStorage(FCurrent, FTarget, {});
        }
        EXPECT_EQ(outcome.Result, TDataMoveResult::Moved) << qPrintable(outcome.Error);
        EXPECT_TRUE(QFileInfo::exists(FTarget + QStringLiteral("/Weir 3/Data/202601_1.dat")));
        EXPECT_FALSE(QFileInfo::exists(FCurrent));
    }
}

TEST_F(DataFolderMoveTest, TargetWithAListAndSourceWithoutKeepsTheSource)
{
    WriteAll(FCurrent + QStringLiteral("Logs/SIM.log"), "line\n");
    MakeBase(FTarget + QLatin1Char('/'), {QStringLiteral("River")});
    const TDataMoveOutcome outcome = MoveDataStorage(FCurrent, FTarget, {});
    EXPECT_EQ(outcome.Result, TDataMoveResult::Merged);
    EXPECT_EQ(ReadAll(FCurrent + QStringLiteral("Logs/SIM.log")), QByteArray("line\n"));
}

TEST(CopyFolderTree, ReportsWhatItCouldNotCopy)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("a"));
    WriteAll(source + QStringLiteral("/x/1.txt"), "1");
    WriteAll(source + QStringLiteral("/2.txt"), "2");
    WriteAll(dir.filePath(QStringLiteral("b/2.txt")), "old");
    const QStringList failed = CopyFolderTree(source, dir.filePath(QStringLiteral("b")));
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("b/2.txt"))), QByteArray("2")) << "same name is replaced";
    EXPECT_TRUE(SameFolderContent(source, dir.filePath(QStringLiteral("b"))));
    EXPECT_EQ(CopyFolderTree(dir.filePath(QStringLiteral("missing")), dir.filePath(QStringLiteral("c"))),
              QStringList{QStringLiteral(".")});
}

} // namespace data_folder_move_test
