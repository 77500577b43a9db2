#include "StagedUnloadPointers.h"

#include "TLoggerProfile.h"
#include "TProfileWriteLock.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

namespace staged_unload_pointers_test {

namespace {

// A saved profile with pointers 10 and 20; the staged pointers are 30 and 40.
// Committed, the file holds the new pointers and every other entry as it
// was; left uncommitted (the store failed), the old pointers stay. Either
// way nothing but the profile file is left in its folder.
TEST(StagedUnloadPointers, ReplaceThePointersOnlyWhenCommitted)
{
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit);
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkpath("River"));
        TLoggerProfile profile(dir.path() + "/");
        profile.Name = "River";
        profile.Description = "By the weir";
        profile.CommsAddr = 7;
        profile.SetLoggerType(12);
        ASSERT_TRUE(profile.SaveProfile()) << profile.LastError().toStdString();
        profile.SOD = 10;
        profile.EOD = 20;
        ASSERT_TRUE(profile.SaveUnloadPointers());
        QFile::setPermissions(profile.ProfileFilePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                             | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        {
            TStagedUnloadPointers staged(profile, 30, 40);
            if (commit) {
                QString error;
                EXPECT_TRUE(staged.Commit(error)) << error.toStdString();
            }
        }
        TLoggerProfile back(dir.path() + "/");
        back.Name = "River";
        ASSERT_TRUE(back.LoadProfile()) << back.LastError().toStdString();
        ASSERT_TRUE(back.LoadUnloadPointers());
        EXPECT_EQ(back.SOD, commit ? 30 : 10);
        EXPECT_EQ(back.EOD, commit ? 40 : 20);
        EXPECT_EQ(back.Description, "By the weir");
        EXPECT_EQ(back.CommsAddr, 7);
        // Beside it only the lock its writers take turns on, which stays.
        EXPECT_EQ(QDir(dir.filePath("River")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                  QStringList({"River.ini", TProfileWriteLock::kFileName}));
        // The file keeps the rights it had, not a temporary file's.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                | QFileDevice::ReadOther | QFileDevice::WriteOther;
        EXPECT_EQ(QFile::permissions(profile.ProfileFilePath()) & others,
                  QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
}

// A profile without a folder cannot take pointers: the commit says so.
TEST(StagedUnloadPointers, AProfileWithoutAFolderReportsTheFailure)
{
    TLoggerProfile profile{QString()};
    profile.Name = "River";
    TStagedUnloadPointers staged(profile, 30, 40);
    QString error;
    EXPECT_FALSE(staged.Commit(error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace

} // namespace staged_unload_pointers_test
