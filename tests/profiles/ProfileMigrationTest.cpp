#include "ProfileMigration.h"

#include "HeldElsewhere.h"
#include "OpenedWhileTheListWaits.h"
#include "ProfileOpenMark.h"
#include "ProfileTree.h"
#include "Prompter.h"
#include "TIniFile.h"
#include "TInstanceLock.h"
#include "TProfileCatalogue.h"
#include "TProfileWriteLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace profile_migration_test {

namespace {

class ProfileMigrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeTree(FDir.path(), {{"old/ProfileList.ini", "[Profiles]\r\nRiver=\r\n1234=\r\nLake=\r\n"
                                                       "[River]\r\nSerialNo=77\r\nConnection=RS232\r\n"
                                                       "[1234]\r\nName=Pond\r\n[Lake]\r\nSerialNo=\r\n"},
                               {"old/River/River.ini", "river"},
                               {"old/River/Data/202401_1.dat", "d"},
                               {"old/1234/1234.ini", "pond"},
                               {"old/Unlisted/Unlisted.ini", "u"},
                               {"new/ProfileList.ini", "[Profiles]\r\nLake=\r\n[Lake]\r\nSerialNo=\r\n"},
                               {"new/Lake/Lake.ini", "mine"}});
        FKey = std::make_unique<QSettings>(FDir.filePath("old.conf"), QSettings::IniFormat);
        FKey->setValue("BaseFolder", FDir.filePath("old") + "/");
    }
    QString New() const { return FDir.filePath("new") + "/"; }

    QTemporaryDir FDir;
    std::unique_ptr<QSettings> FKey;
    TScriptedPrompter FPrompter;
};

// Another process holds the new place's profile list throughout: the first
// profile's wait for it ends (stopped by Abort, or at its bound) and so does
// the migration; the other profiles are not copied to wait for it again.
TEST_F(ProfileMigrationTest, AWaitForTheListThatEndsWithoutItEndsTheMigration)
{
    const struct {
        const char* Name;
        bool Abort;
    } rows[] = {{"Abort pressed", true}, {"the bound reached", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        THeldElsewhere holder(Taking<TProfileListLock>(New()));
        ASSERT_TRUE(holder.Taken);
        TProfileWriteLock::SetWait(std::chrono::milliseconds(300));
        int waits = 0;
        const TProfileWriteLock::TWaitWatcherScope watcher([&](const TProfileWriteLock::TWaitNotice& notice) {
            waits += notice.First ? 1 : 0;
            return !row.Abort;
        });
        const TMigrationResult result = MigrateOldProfiles(New(), FKey.get(), FPrompter);
        TProfileWriteLock::SetWait(TProfileWriteLock::kDefaultWait);
        holder.Release();
        EXPECT_EQ(waits, 1);
        EXPECT_EQ(result.Copied, 0);
        EXPECT_EQ(result.NotCopied, QStringList({"1234", "River"}));
        EXPECT_FALSE(QFileInfo::exists(New() + "River"));
        EXPECT_FALSE(QFileInfo::exists(New() + "1234"));
    }
}

TEST_F(ProfileMigrationTest, CopiesListedProfilesOnceAndCountsThem)
{
    const TMigrationResult first = MigrateOldProfiles(New(), FKey.get(), FPrompter);
    EXPECT_EQ(first.Copied, 2);
    EXPECT_TRUE(first.NotCopied.isEmpty());
    EXPECT_EQ(FPrompter.Messages(), QStringList({"Successfully migrated 2 profiles."}));
    EXPECT_EQ(Describe(ReadTree(FDir.filePath("new"))),
              Describe({{"ProfileList.ini", "[Profiles]\r\nLake=\r\n1234=\r\nRiver=\r\n[Lake]\r\nSerialNo=\r\n"
                                            "[1234]\r\nName=Pond\r\n[River]\r\nSerialNo=77\r\nConnection=RS232\r\n"},
                        {"1234/1234.ini", "pond"},
                        {"Lake/Lake.ini", "mine"},
                        {"River/River.ini", "river"},
                        {"River/Data/202401_1.dat", "d"}}));

    FPrompter.Clear();
    EXPECT_EQ(MigrateOldProfiles(New(), FKey.get(), FPrompter).Copied, 0);
    EXPECT_EQ(FPrompter.Messages(), QStringList({"Successfully migrated 0 profiles."}));
}

TEST_F(ProfileMigrationTest, FolderInTheWayIsNotOverwrittenNorCounted)
{
    MakeTree(FDir.path(), {{"new/River/notes.txt", "user data"}});
    const TMigrationResult result = MigrateOldProfiles(New(), FKey.get(), FPrompter);
    EXPECT_EQ(result.Copied, 1);
    EXPECT_EQ(result.NotCopied, QStringList({"River"}));
    EXPECT_EQ(ReadTree(FDir.filePath("new/River")).size(), 1u);
    EXPECT_EQ(FPrompter.Messages().size(), 2);
}

TEST_F(ProfileMigrationTest, ProfileThatCannotBeCopiedWholeIsNeitherListedNorCounted)
{
    // A pipe among the files cannot be copied: the half-made copy goes again.
    ASSERT_EQ(mkfifo(QFile::encodeName(FDir.filePath("old/River/pipe")).constData(), 0600), 0);
    const TMigrationResult result = MigrateOldProfiles(New(), FKey.get(), FPrompter);
    EXPECT_EQ(result.Copied, 1);
    EXPECT_EQ(result.NotCopied, QStringList({"River"}));
    EXPECT_FALSE(QFileInfo::exists(FDir.filePath("new/River")));
    EXPECT_EQ(FPrompter.Messages(), QStringList({"Successfully migrated 1 profiles.",
                                                 "These Vantelo2 profiles were not migrated:\r\nRiver"}));
    EXPECT_FALSE(TIniFile(FDir.filePath("new/ProfileList.ini")).SectionExists("River"));
}

TEST_F(ProfileMigrationTest, OldFolderFromThePrompterOrNone)
{
    // No key: the prompter is asked; a cancel gives the "none found" message.
    EXPECT_TRUE(MigrateOldProfiles(New(), nullptr, FPrompter).NoOldProfiles);
    EXPECT_EQ(FPrompter.Messages(), QStringList({"No Vantelo2 profiles found"}));

    FPrompter.Clear();
    FPrompter.QueueText(FDir.filePath("old"));
    EXPECT_EQ(MigrateOldProfiles(New(), nullptr, FPrompter).Copied, 2);

    FPrompter.Clear();
    QSettings empty(FDir.filePath("empty.conf"), QSettings::IniFormat);
    FPrompter.QueueText(FDir.filePath("no such folder"));
    EXPECT_TRUE(MigrateOldProfiles(New(), &empty, FPrompter).NoOldProfiles);
}

TEST(CleanTempProfilesTest, RemovesOnlyWorkingProfileFolders)
{
    QTemporaryDir dir;
    // The base folder's own path holds "temp"; that must not matter.
    const QString base = dir.filePath("temp1/data");
    MakeTree(base, {{"ProfileList.ini", "[Profiles]\r\ntemp512=\r\nTemperature site=\r\ntemp9031=\r\n"
                                        "[temp512]\r\nSerialNo=\r\n[Temperature site]\r\nSerialNo=\r\n"
                                        "[temp9031]\r\nSerialNo=\r\n"},
                    {"temp512/temp512.ini", "t"},
                    {"temp9031/CDS/", ""},
                    {"Temperature site/Temperature site.ini", "keep"},
                    {"temperature/x", "keep"},
                    {"temp12a/x", "keep"},
                    {"Temp7/x", "keep"}});
    EXPECT_EQ(CleanTempProfiles(base), 2);
    EXPECT_EQ(Describe(ReadTree(base)),
              Describe({{"ProfileList.ini", "[Profiles]\r\nTemperature site=\r\n[Temperature site]\r\nSerialNo=\r\n"},
                        {"Temperature site/Temperature site.ini", "keep"},
                        {"temperature/x", "keep"},
                        {"temp12a/x", "keep"},
                        {"Temp7/x", "keep"}}));
}

// Another process holds the profile list: the first working folder's wait
// for it ends (at its bound) and so does the clean-up; the other working
// folders stay for the next start, not each waited for.
TEST(CleanTempProfilesTest, AWaitForTheListThatEndsWithoutItEndsTheCleanUp)
{
    QTemporaryDir dir;
    const QString base = dir.filePath("data") + "/";
    MakeTree(base, {{"ProfileList.ini", "[Profiles]\r\ntemp512=\r\ntemp9031=\r\n"},
                    {"temp512/temp512.ini", "t"},
                    {"temp9031/temp9031.ini", "t"}});
    THeldElsewhere holder(Taking<TProfileListLock>(base));
    ASSERT_TRUE(holder.Taken);
    TProfileWriteLock::SetWait(std::chrono::milliseconds(300));
    int waits = 0;
    const TProfileWriteLock::TWaitWatcherScope watcher([&](const TProfileWriteLock::TWaitNotice& notice) {
        waits += notice.First ? 1 : 0;
        return true;
    });
    EXPECT_EQ(CleanTempProfiles(base), 0);
    TProfileWriteLock::SetWait(TProfileWriteLock::kDefaultWait);
    holder.Release();
    EXPECT_EQ(waits, 1);
    EXPECT_TRUE(QFileInfo::exists(base + "temp9031/temp9031.ini"));
}

// A working profile that a window of another instance has open (another
// station on the same data folder, whose first-instance lock is its own)
// keeps its folder and entry; a left-over one goes.
TEST(CleanTempProfilesTest, AWorkingProfileOpenElsewhereStays)
{
    QTemporaryDir dir;
    const QString base = dir.filePath("data") + "/";
    MakeTree(base, {{"ProfileList.ini", "[Profiles]\r\ntemp512=\r\ntemp9031=\r\n"},
                    {"temp512/temp512.ini", "in use"},
                    {"temp9031/temp9031.ini", "left over"}});
    ASSERT_TRUE(QDir().mkpath(base + "Temp"));
    int ready[2];
    int go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const TProfileOpenMark open(base + "Temp", {"temp512"});
        (void)!write(ready[1], "x", 1);
        char c = 0;
        (void)!read(go[0], &c, 1);
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    EXPECT_EQ(CleanTempProfiles(base), 1);
    ASSERT_EQ(write(go[1], "x", 1), 1);
    int status = 0;
    waitpid(child, &status, 0);
    for (const int fd : {ready[0], ready[1], go[0], go[1]})
        close(fd);
    EXPECT_TRUE(QFileInfo::exists(base + "temp512/temp512.ini"));
    EXPECT_FALSE(QFileInfo::exists(base + "temp9031"));
    EXPECT_EQ(TIniFile(base + "ProfileList.ini").ReadSection("Profiles"), QStringList({"temp512"}));
}

// A window of another instance opens a working profile while the clean-up
// waits for the profile list (it held the list, opens the profile, then
// lets the list go): the clean-up, once it holds the list, finds it open
// and keeps its folder and entry; the left-over one goes.
TEST(CleanTempProfilesTest, AWorkingProfileOpenedWhileTheCleanUpWaitsStays)
{
    QTemporaryDir dir;
    const QString base = dir.filePath("data") + "/";
    MakeTree(base, {{"ProfileList.ini", "[Profiles]\r\ntemp512=\r\ntemp9031=\r\n"},
                    {"temp512/temp512.ini", "opened meanwhile"},
                    {"temp9031/temp9031.ini", "left over"}});
    ASSERT_TRUE(QDir().mkpath(base + "Temp"));
    TOpenedWhileTheListWaits other(base, base + "Temp", "temp512");
    ASSERT_TRUE(other.Taken);
    int waits = 0;
    const TProfileWriteLock::TWaitWatcherScope watcher = other.OpenAtTheFirstWait(waits);
    EXPECT_EQ(CleanTempProfiles(base), 1);
    EXPECT_EQ(waits, 1);
    EXPECT_TRUE(QFileInfo::exists(base + "temp512/temp512.ini"));
    EXPECT_FALSE(QFileInfo::exists(base + "temp9031"));
    EXPECT_EQ(TIniFile(base + "ProfileList.ini").ReadSection("Profiles"), QStringList({"temp512"}));
}

// A logger an earlier version filed under "TEMP7" (the list ignores letter
// case, the folders do not): the left-over working folder "temp7" goes, the
// entry and folder of "TEMP7" stay.
TEST(CleanTempProfilesTest, AnEntryInOtherLetterCaseIsAnotherProfiles)
{
    QTemporaryDir dir;
    const QString base = dir.filePath("data");
    const TTree kept = {{"ProfileList.ini", "[Profiles]\r\nTEMP7=\r\n[TEMP7]\r\nName=Weir 3\r\nConnection=UDP\r\n"},
                        {"TEMP7/TEMP7.ini", "keep"}};
    TTree tree = kept;
    tree["temp7/temp7.ini"] = "left over";
    MakeTree(base, tree);
    EXPECT_EQ(CleanTempProfiles(base), 1);
    EXPECT_EQ(Describe(ReadTree(base)), Describe(kept));
}

} // namespace

namespace {

TEST(TInstanceLockTest, OnlyTheFirstInstanceCleansUp)
{
    QTemporaryDir dir;
    {
        const TInstanceLock first(dir.path());
        EXPECT_TRUE(first.IsFirstInstance());
        const TInstanceLock second(dir.path());
        EXPECT_FALSE(second.IsFirstInstance());
    }
    EXPECT_TRUE(TInstanceLock(dir.path()).IsFirstInstance());

    // An instance that crashed leaves its lock file; the next start is first.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const TInstanceLock crashed(dir.path());
        _exit(crashed.IsFirstInstance() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFile::exists(dir.filePath("Vantelo3.lock")));
    EXPECT_TRUE(TInstanceLock(dir.path()).IsFirstInstance());
}

// An instance that is still running in another process keeps the lock until
// it ends.
TEST(TInstanceLockTest, AnotherRunningInstanceIsFirstUntilItEnds)
{
    QTemporaryDir dir;
    int toChild[2];
    int fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const TInstanceLock running(dir.path());
        const char first = running.IsFirstInstance() ? '1' : '0';
        (void)!write(fromChild[1], &first, 1);
        char c = 0;
        (void)!read(toChild[0], &c, 1); // runs until told to end
        _exit(0);
    }
    char first = 0;
    ASSERT_EQ(read(fromChild[0], &first, 1), 1);
    EXPECT_EQ(first, '1');
    EXPECT_FALSE(TInstanceLock(dir.path()).IsFirstInstance());

    ASSERT_EQ(write(toChild[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(TInstanceLock(dir.path()).IsFirstInstance());
    for (const int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
        close(fd);
}

} // namespace

} // namespace profile_migration_test
