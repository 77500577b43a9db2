/*
 * Checks that a profile lock shuts out a second user under several keys at once, such as a name
 * and a serial number. Each test works in its own temporary folder, where a held key has a lock
 * file. Competing TProfileLock objects run in one process or across a fork, so the tests cover a
 * live owner, an owner that has ended, and keys that cannot name a file.
 */
#include "TProfileLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace t_profile_lock_test {

namespace {

TEST(TProfileLockTest, AProfileInUseIsRefusedUnderEachOfItsNames)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("Temp");
    TProfileLock first(folder);
    ASSERT_TRUE(first.Lock({"Weir 3", "SIM0001"}));

    struct TCase {
        const char* Label;
        QStringList Keys;
        bool Locked;
        const char* BusyKey;
    };
    const TCase cases[] = {
        {"same name", {"Weir 3"}, false, "Weir 3"},
        {"same serial number under another name", {"Weir 4", "SIM0001"}, false, "SIM0001"},
        {"another profile", {"River", "SIM0002"}, true, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        TProfileLock second(folder);
        EXPECT_EQ(second.Lock(c.Keys), c.Locked);
        EXPECT_EQ(second.BusyKey(), QString::fromLatin1(c.BusyKey));
        EXPECT_EQ(second.InUse(), !c.Locked);
        if (!c.Locked) {
            // Both locks live in this process, so the owner reported is the test's own pid: a
            // second object is refused even within one process.
            EXPECT_EQ(second.OwnerPid(), QCoreApplication::applicationPid());
            EXPECT_TRUE(second.HeldKeys().isEmpty()) << "a refused lock keeps none of its keys";
        }
    }
    // "Weir 4" was released when "SIM0001" was refused.
    TProfileLock third(folder);
    EXPECT_TRUE(third.Lock({"Weir 4"}));

    first.Unlock();
    TProfileLock fourth(folder);
    EXPECT_TRUE(fourth.Lock({"Weir 3", "SIM0001"}));
}

TEST(TProfileLockTest, ALockOfAnEndedProcessIsTakenOver)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("Temp");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TProfileLock killed(folder);
        const bool locked = killed.Lock({"Weir 3"});
        _exit(locked ? 0 : 1); // ends without releasing, as a killed run would
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The leftover file shows that the next lock meets a stale one; in an empty folder it would
    // succeed without taking anything over.
    ASSERT_TRUE(QFile::exists(TProfileLock::LockFilePath(folder, "Weir 3")));

    TProfileLock next(folder);
    EXPECT_TRUE(next.Lock({"Weir 3"}));
}

TEST(TProfileLockTest, KeysThatAreNoFileNamesMakeNoLockFile)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("Temp");
    TProfileLock lock(folder);
    EXPECT_TRUE(lock.Lock({"", "../x", "a/b"}));
    EXPECT_TRUE(lock.HeldKeys().isEmpty());
    // Joined to the Temp folder, "../x" would put its lock file one level up, as x.profile.lock
    // beside Temp.
    EXPECT_FALSE(QFile::exists(dir.filePath("x.profile.lock")));
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

} // namespace

} // namespace t_profile_lock_test
