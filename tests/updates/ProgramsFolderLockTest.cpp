// Who the Programs folder's lock names when it cannot be had: the holding
// process of this computer, another window of this program, or a program of
// another computer that shares the folder, with its computer.
#include "ProgramsFolderLock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace programs_folder_lock_test {

TEST(ProgramsFolderLockTest, ABusyLockNamesItsHolderAsItIs)
{
    QTemporaryDir dir;
    const QString programs = dir.filePath(QStringLiteral("Programs/"));
    ASSERT_TRUE(QDir().mkpath(programs));

    {
        // Another window of this process holds it.
        const TProgramsFolderLock held(programs, 0);
        ASSERT_TRUE(held.Held());
        const TProgramsFolderLock waiting(programs, 0);
        EXPECT_FALSE(waiting.Held());
        EXPECT_EQ(waiting.Problem(), QStringLiteral("the Programs folder is being changed by another window of this "
                                                    "program"));
    }
    {
        // Another process of this computer holds it.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const TProgramsFolderLock held(programs, 0);
            if (!held.Held() || write(ready[1], "x", 1) != 1)
                _exit(1);
            for (;;)
                pause();
        }
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        const TProgramsFolderLock waiting(programs, 0);
        EXPECT_FALSE(waiting.Held());
        EXPECT_EQ(waiting.Problem(),
                  QStringLiteral("the Programs folder is being changed by another window or program (process %1)")
                      .arg(child));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(ready[0]);
        close(ready[1]);
    }
    {
        // A program of another computer holds it (the folder on a share):
        // its lock file names that computer, which cannot be looked at from
        // here.
        QFile file(TProgramsFolderLock::LockFilePath(programs));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("4711\nvantelo3\nstation-2.example\n0123456789abcdef0123456789abcdef\n"
                   "01234567-89ab-cdef-0123-456789abcdef\n");
        file.close();
        const TProgramsFolderLock waiting(programs, 0);
        EXPECT_FALSE(waiting.Held());
        EXPECT_EQ(waiting.Problem(), QStringLiteral("the Programs folder is being changed by a program on the computer "
                                                    "station-2.example (process 4711)"));
        EXPECT_TRUE(QFile::exists(TProgramsFolderLock::LockFilePath(programs))) << "another computer's lock stays";
    }
}

// A lock file left behind that names nobody (empty, or damaged) is taken
// over once no process holds it; one that a live holder keeps open is not,
// whatever it reads.
TEST(ProgramsFolderLockTest, ALeftOverLockThatNamesNobodyIsTakenOver)
{
    struct TCase {
        const char* Name;
        QByteArray Content;
        bool HolderAlive;
        bool Taken;
    };
    const TCase cases[] = {
        {"empty, nobody holds it", QByteArray(), false, true},
        {"damaged, nobody holds it", QByteArray("\x01\x02garbage"), false, true},
        {"damaged, its holder alive", QByteArray("\x01\x02garbage"), true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        const QString programs = dir.filePath(QStringLiteral("Programs/"));
        ASSERT_TRUE(QDir().mkpath(programs));
        const QString path = TProgramsFolderLock::LockFilePath(programs);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = -1;
        if (c.HolderAlive) {
            child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                const TProgramsFolderLock held(programs, 0);
                if (!held.Held() || write(ready[1], "x", 1) != 1)
                    _exit(1);
                for (;;)
                    pause();
            }
            char byte = 0;
            ASSERT_EQ(read(ready[0], &byte, 1), 1);
        }
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.Content);
            file.close();
            // Written a while ago (not a holder that is writing itself in).
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-60), QFileDevice::FileModificationTime));
        }
        {
            const TProgramsFolderLock waiting(programs, 100);
            EXPECT_EQ(waiting.Held(), c.Taken) << qPrintable(waiting.Problem());
        }
        if (child > 0) {
            kill(child, SIGKILL);
            int status = 0;
            waitpid(child, &status, 0);
        }
        close(ready[0]);
        close(ready[1]);
    }
}

} // namespace programs_folder_lock_test
