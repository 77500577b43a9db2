#include "TProfileWriteLock.h"

#include "Prompter.h"
#include "StagedUnloadPointers.h"
#include "StoreTime.h"
#include "TLoggerProfile.h"
#include "TSampleStore.h"
#include "TestSupport.h"
#include "TwoProcesses.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <chrono>
#include <limits>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace profile_write_lock_test {

namespace {

using std::chrono::milliseconds;

qint64 At(int y, int mo, int d)
{
    return StoreTime::FromDateTime(QDateTime(QDate(y, mo, d), QTime(0, 0), Qt::UTC));
}

// A listed profile "1234" with its file, as an unload finds it.
void MakeProfile(TLoggerProfile& profile, const QString& base)
{
    ASSERT_TRUE(QDir(base).mkpath("1234"));
    profile.SetBaseFolder(base + "/");
    profile.Name = "1234";
    profile.SerialNo = "1234";
    ASSERT_TRUE(profile.SaveProfile()) << profile.LastError().toStdString();
}

// Restores the wait bound a test shortened.
struct TWaitScope {
    explicit TWaitScope(milliseconds wait) { TProfileWriteLock::SetWait(wait); }
    ~TWaitScope() { TProfileWriteLock::SetWait(TProfileWriteLock::kDefaultWait); }
};

// One side's rows of one round: two ids, three months, five rows each; the
// two sides take alternate minutes, so they share every file but no instant.
std::vector<TSample> Round(int side, int round)
{
    std::vector<TSample> rows;
    for (const int id : {1, 2})
        for (int month = 1; month <= 3; ++month)
            for (int j = 0; j < 5; ++j)
                rows.push_back({id, At(2024, month, 1) + qint64((round * 5 + j) * 2 + side) * 60'000,
                                double(side * 1000 + round)});
    return rows;
}

constexpr int kRounds = 40;

// Both sides save into the same months of one store at once, round after
// round; every row either side was given is in the store afterwards, with
// its side's value. Without the writers taking turns, a save reading a
// month file just before the other side replaced it puts back the file
// without the other side's rows.
TEST(ProfileWriteLock, TwoProcessesSavingIntoOneStoreLoseNoSample)
{
    QTemporaryDir dir;
    TLoggerProfile profile;
    MakeProfile(profile, dir.path());
    const auto otherSaves = [&] {
        TScriptedPrompter prompter;
        for (int round = 0; round < kRounds; ++round)
            if (!TSampleStore(profile).SaveSamples(Round(1, round), {}, prompter).Ok())
                return false;
        return true;
    };
    const auto ownSaves = [&] {
        TScriptedPrompter prompter;
        for (int round = 0; round < kRounds; ++round) {
            const auto saved = TSampleStore(profile).SaveSamples(Round(0, round), {}, prompter);
            EXPECT_TRUE(saved.Ok()) << saved.Errors.join('\n').toStdString();
        }
    };
    int otherExit = -1;
    ASSERT_NO_FATAL_FAILURE(RunBesideAnotherProcess(otherSaves, ownSaves, otherExit));
    EXPECT_EQ(otherExit, 0) << "the other process's saves failed";

    const TSampleStore store(profile);
    for (const int id : {1, 2}) {
        SCOPED_TRACE(id);
        const auto read = store.ReadSampleRange(id, std::numeric_limits<qint64>::min(),
                                                std::numeric_limits<qint64>::max());
        ASSERT_TRUE(read.Status.Ok()) << read.Status.Message.toStdString();
        std::map<qint64, double> stored;
        for (const TSampleRecord& r : read.Records)
            stored[r.Time] = r.Value;
        for (const int side : {0, 1}) {
            int missing = 0;
            for (int round = 0; round < kRounds; ++round)
                for (const TSample& s : Round(side, round)) {
                    if (s.Id != id)
                        continue;
                    const auto it = stored.find(s.Time);
                    if (it == stored.end() || it->second != s.Value)
                        ++missing;
                }
            EXPECT_EQ(missing, 0) << "side " << side << " lost samples";
        }
        EXPECT_EQ(read.Records.size(), size_t(2 * kRounds * 3 * 5));
    }
    // The lock file lies beside the profile file; the store's folder holds
    // the month files alone.
    EXPECT_EQ(TSampleStore::DataFolderFiles(store.DataFolder()).size(), 6);
    EXPECT_TRUE(QFile::exists(TProfileWriteLock::LockFilePath(dir.filePath("1234"))));
}

// A process holding the lock past the bound: the save and the pointers'
// commit fail, naming the folder, and leave the store and the profile file
// as they were. Once that process is killed, its lock is taken over at once.
TEST(ProfileWriteLock, ALockHeldPastTheBoundFailsTheSaveAndOneOfAKilledProcessIsTaken)
{
    QTemporaryDir dir;
    TLoggerProfile profile;
    MakeProfile(profile, dir.path());
    profile.SOD = 10;
    profile.EOD = 20;
    ASSERT_TRUE(profile.SaveUnloadPointers());
    TScriptedPrompter prompter;
    const std::vector<TSample> rows = Round(0, 0);
    ASSERT_TRUE(TSampleStore(profile).SaveSamples({rows.front()}, {}, prompter).Ok());
    const QByteArray january = [&] {
        QFile f(TSampleStore(profile).MonthFilePath(202401, 1));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(january.isEmpty());

    int held[2];
    ASSERT_EQ(pipe(held), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const TProfileWriteLock lock(dir.filePath("1234"));
        if (!lock.Held() || write(held[1], "x", 1) != 1)
            _exit(1);
        for (;;)
            pause();
    }
    char byte = 0;
    ASSERT_EQ(read(held[0], &byte, 1), 1) << "the other process did not get the lock";

    {
        const TWaitScope shortWait(milliseconds(0));
        const auto saved = TSampleStore(profile).SaveSamples(rows, {}, prompter);
        EXPECT_FALSE(saved.Ok());
        EXPECT_EQ(saved.FilesWritten, 0);
        ASSERT_EQ(saved.Errors.size(), 1);
        EXPECT_TRUE(saved.Errors[0].contains(QDir::toNativeSeparators(dir.filePath("1234"))))
            << saved.Errors[0].toStdString();
        QFile f(TSampleStore(profile).MonthFilePath(202401, 1));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), january);
        EXPECT_FALSE(QFile::exists(TSampleStore(profile).MonthFilePath(202402, 1)));

        TStagedUnloadPointers staged(profile, 30, 40);
        QString error;
        EXPECT_FALSE(staged.Commit(error));
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(dir.filePath("1234")))) << error.toStdString();
        TLoggerProfile back(dir.path() + "/");
        back.Name = "1234";
        ASSERT_TRUE(back.LoadUnloadPointers());
        EXPECT_EQ(back.SOD, 10) << "the pointers moved although nothing was stored";
        EXPECT_EQ(back.EOD, 20);
    }

    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(held[0]);
    close(held[1]);
    {
        const TWaitScope shortWait(milliseconds(0));
        const auto saved = TSampleStore(profile).SaveSamples(rows, {}, prompter);
        EXPECT_TRUE(saved.Ok()) << saved.Errors.join('\n').toStdString();
        EXPECT_EQ(saved.FilesWritten, 6);
    }
}

// Another process holds the lock: a wait is told as it begins, as it goes
// and when it is over, naming the holder; the watcher stops it when asked;
// and within one bound the second wait of a piece of work is not a second
// full wait but refused at once, without a word to the watcher.
TEST(ProfileWriteLock, AWaitIsToldNamesTheHolderAndOneBoundCoversEveryWait)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("1234");
    ASSERT_TRUE(QDir().mkpath(folder));
    int held[2];
    ASSERT_EQ(pipe(held), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const TProfileWriteLock lock(folder);
        if (!lock.Held() || write(held[1], "x", 1) != 1)
            _exit(1);
        for (;;)
            pause();
    }
    char byte = 0;
    ASSERT_EQ(read(held[0], &byte, 1), 1) << "the other process did not get the lock";
    const QString holder = QStringLiteral("process %1").arg(child);
    EXPECT_TRUE(TProfileWriteLock::Holder(folder).startsWith(holder)) << TProfileWriteLock::Holder(folder).toStdString();

    struct TTold {
        int First = 0;
        int During = 0;
        int Ended = 0;
        QString Holder;
    } told;
    bool stop = false;
    const TProfileWriteLock::TWaitWatcher outer = TProfileWriteLock::SetWaitWatcher(
        [&](const TProfileWriteLock::TWaitNotice& notice) {
            (notice.Ended ? told.Ended : notice.First ? told.First : told.During) += 1;
            if (!notice.Ended)
                told.Holder = notice.Holder;
            return !stop;
        });
    {
        const TWaitScope wait(milliseconds(300));
        const TProfileWriteLock::TWaitBound bound;
        const TProfileWriteLock first(folder);
        EXPECT_FALSE(first.Held());
        EXPECT_TRUE(first.Error().contains(holder)) << first.Error().toStdString();
        EXPECT_EQ(told.First, 1);
        EXPECT_GT(told.During, 0);
        EXPECT_EQ(told.Ended, 1);
        EXPECT_TRUE(told.Holder.startsWith(holder)) << told.Holder.toStdString();
        // The bound is spent: refused at once, nothing told.
        told = {};
        const TProfileWriteLock second(folder);
        EXPECT_FALSE(second.Held());
        EXPECT_TRUE(second.Error().contains(holder)) << second.Error().toStdString();
        EXPECT_EQ(told.First + told.During + told.Ended, 0);
    }
    {
        // Without a bound each wait has its own; the user stops this one.
        const TWaitScope wait(milliseconds(60'000));
        told = {};
        stop = true;
        const TProfileWriteLock stopped(folder);
        EXPECT_FALSE(stopped.Held());
        EXPECT_TRUE(stopped.Error().contains(QStringLiteral("was stopped"))) << stopped.Error().toStdString();
        EXPECT_EQ(told.First, 1);
        EXPECT_EQ(told.Ended, 1);
    }
    (void)TProfileWriteLock::SetWaitWatcher(outer);
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(held[0]);
    close(held[1]);
    const TProfileWriteLock taken(folder);
    EXPECT_TRUE(taken.Held());
    // Its own record names no holder to this process.
    EXPECT_EQ(TProfileWriteLock::Holder(folder), QStringLiteral("another program"));
}

namespace {

// A second process that holds the system's lock on folder's lock file
// without writing a word into it (a program other than this one, or a
// holder that has not written its record yet), until the object goes; and
// any process's id, for as long as it runs.
class TSilentHolder {
public:
    explicit TSilentHolder(const QString& folder, bool lock = true)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        FPid = fork();
        if (FPid == 0) {
            const int handle = ::open(QFile::encodeName(TProfileWriteLock::LockFilePath(folder)).constData(),
                                      O_RDWR | O_CREAT, 0600);
            if (handle < 0 || (lock && ::flock(handle, LOCK_EX) != 0) || write(ready[1], "x", 1) != 1)
                _exit(1);
            for (;;)
                pause();
        }
        char byte = 0;
        Ready = FPid > 0 && read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        close(ready[1]);
    }
    ~TSilentHolder()
    {
        if (FPid > 0) {
            kill(FPid, SIGKILL);
            int status = 0;
            waitpid(FPid, &status, 0);
        }
    }
    TSilentHolder(const TSilentHolder&) = delete;
    TSilentHolder& operator=(const TSilentHolder&) = delete;
    [[nodiscard]] pid_t Pid() const { return FPid; }
    bool Ready = false;

private:
    pid_t FPid = -1;
};

// The id of a process that has ended.
pid_t EndedProcess()
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    int status = 0;
    waitpid(pid, &status, 0);
    return pid;
}

void WriteRecord(const QString& folder, const QByteArray& record)
{
    QFile file(TProfileWriteLock::LockFilePath(folder));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(record), record.size());
}

} // namespace

// Who a wait names as the holder is read from the lock file, which keeps the
// record of whoever took the lock last: the waiting window itself (its own
// earlier save), a run long ended, a number another program took over
// since, an empty or damaged file, and a holder on another computer. Only a
// process that runs and is not this one is named; one of another computer
// is named with its computer; the rest is "another program".
TEST(ProfileWriteLock, AWaitNamesOnlyAHolderThatRunsAndIsNotThisProcess)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("1234");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray self = QByteArray(program_invocation_short_name).replace(' ', '_');
    const QByteArray host = QSysInfo::machineHostName().toUtf8().replace(' ', '_');
    const TSilentHolder running(dir.path(), false); // runs this program, holds nothing of folder
    ASSERT_TRUE(running.Ready);
    const QByteArray live = QByteArray::number(running.Pid());
    const QByteArray ended = QByteArray::number(EndedProcess());
    const QByteArray own = QByteArray::number(getpid());
    const QString unnamed = QStringLiteral("another program");
    struct TCase {
        const char* Label;
        QByteArray Record; // null: no lock file
        QString Named;
    };
    const TCase cases[] = {
        {"no lock file", QByteArray(), unnamed},
        {"an empty file", "", unnamed},
        {"a damaged file", "\x01\xff garbage\n", unnamed},
        {"a process id that is no number", "12ab vantelo3 " + host + "\n", unnamed},
        {"a negative process id", "-7 vantelo3\n", unnamed},
        {"a process id past any process", "99999999999 vantelo3\n", unnamed},
        {"more than a record holds", live + " " + self + " " + host + " more\n", unnamed},
        {"this process's own record (its earlier save)", own + " " + self + " " + host + "\n", unnamed},
        {"this process's own record, written by an earlier version", own + " " + self + "\n", unnamed},
        {"a run long ended (stale)", ended + " " + self + " " + host + "\n", unnamed},
        {"a run long ended, written by an earlier version", ended + " " + self + "\n", unnamed},
        {"a process id another program took over since", live + " vantelo3-other " + host + "\n", unnamed},
        {"a running process of this program", live + " " + self + " " + host + "\n",
         QStringLiteral("process %1 (%2)").arg(QString::fromLatin1(live), QString::fromUtf8(self))},
        {"a running process, written by an earlier version", live + " " + self + "\n",
         QStringLiteral("process %1 (%2)").arg(QString::fromLatin1(live), QString::fromUtf8(self))},
        {"a process of another computer", own + " vantelo3 station-2.example\n",
         QStringLiteral("process %1 (vantelo3) on the computer station-2.example").arg(QString::fromLatin1(own))},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        QFile::remove(TProfileWriteLock::LockFilePath(folder));
        if (!c.Record.isNull())
            ASSERT_NO_FATAL_FAILURE(WriteRecord(folder, c.Record));
        EXPECT_EQ(TProfileWriteLock::Holder(folder), c.Named);
    }

    // The window's case: its own save left its record, then a program that
    // writes nothing took the lock. The wait, as told and as failed, names
    // no process: not the waiting one.
    {
        const TWaitScope shortWait(milliseconds(0));
        const TProfileWriteLock mine(folder);
        ASSERT_TRUE(mine.Held());
    }
    const TSilentHolder holder(folder);
    ASSERT_TRUE(holder.Ready);
    QString toldHolder;
    const TProfileWriteLock::TWaitWatcher outer =
        TProfileWriteLock::SetWaitWatcher([&](const TProfileWriteLock::TWaitNotice& notice) {
            if (notice.First)
                toldHolder = notice.Holder;
            return true;
        });
    {
        const TWaitScope wait(milliseconds(200));
        const TProfileWriteLock waiting(folder);
        EXPECT_FALSE(waiting.Held());
        EXPECT_FALSE(waiting.Error().contains(QStringLiteral("process %1").arg(getpid()))) << waiting.Error().toStdString();
        EXPECT_TRUE(waiting.Error().contains(QStringLiteral("(by another program)"))) << waiting.Error().toStdString();
    }
    (void)TProfileWriteLock::SetWaitWatcher(outer);
    EXPECT_EQ(toldHolder, unnamed);
}

// Within one process a writer that holds the lock may take it again (an
// unload committing its pointers while it still holds the store's turn),
// and a save on another thread waits for it.
TEST(ProfileWriteLock, TheHolderMayTakeItAgain)
{
    QTemporaryDir dir;
    const TWaitScope shortWait(milliseconds(0));
    const TProfileWriteLock outer(dir.path());
    ASSERT_TRUE(outer.Held()) << outer.Error().toStdString();
    {
        const TProfileWriteLock inner(dir.path());
        EXPECT_TRUE(inner.Held()) << inner.Error().toStdString();
    }
    bool otherHeld = true;
    std::thread other([&] { otherHeld = TProfileWriteLock(dir.path()).Held(); });
    other.join();
    EXPECT_FALSE(otherHeld) << "another thread took the lock while it was held";
}

} // namespace

} // namespace profile_write_lock_test
