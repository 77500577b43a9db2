#include "TProfileWriteLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

std::atomic<qint64> WaitMs{TProfileWriteLock::kDefaultWait.count()};

using TSteady = std::chrono::steady_clock;

// The outermost wait bound alive: its end, and how many are alive.
std::mutex BoundMutex;
int BoundDepth = 0;
TSteady::time_point BoundEnd;

std::mutex& WatcherMutex()
{
    static std::mutex mutex;
    return mutex;
}

TProfileWriteLock::TWaitWatcher& Watcher()
{
    static TProfileWriteLock::TWaitWatcher watcher;
    return watcher;
}

// The scopes' watchers alive, the one made last at the back.
std::vector<std::pair<unsigned long long, TProfileWriteLock::TWaitWatcher>>& ScopedWatchers()
{
    static std::vector<std::pair<unsigned long long, TProfileWriteLock::TWaitWatcher>> watchers;
    return watchers;
}

// The watcher asked now (the watcher mutex held).
TProfileWriteLock::TWaitWatcher CurrentWatcher()
{
    return ScopedWatchers().empty() ? Watcher() : ScopedWatchers().back().second;
}

bool OnWindowThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// This computer's name as a lock file names it (no blanks).
QByteArray LocalHost()
{
    QByteArray host = QSysInfo::machineHostName().toUtf8().left(255);
    host.replace(' ', '_');
    return host;
}

// What the holder writes into the lock file: its process id, program and
// computer, one line, blank-separated ("4711 vantelo3 station-2"); earlier
// versions wrote the first two only.
QByteArray HolderRecord()
{
    QByteArray name = QString::fromLocal8Bit(program_invocation_short_name).toUtf8().left(64);
    name.replace(' ', '_');
    return QByteArray::number(qint64(::getpid())) + ' ' + name + ' ' + LocalHost() + '\n';
}

// Whether the process pid of this computer runs the program a record names
// (program empty: any). A pid taken over by another program since, or one
// whose program cannot be read, is told apart by its name where the system
// shows it.
bool RunsHere(qint64 pid, const QByteArray& program)
{
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (program.isEmpty() || !comm.open(QIODevice::ReadOnly))
        return true;
    // The system keeps the first 15 bytes of a program's name.
    return comm.readAll().trimmed() == program.left(15);
}

// One entry per folder locked in this process: the threads take turns on
// the mutex, and the thread holding it holds the file lock depth times.
struct TFolderEntry {
    std::recursive_timed_mutex Turn;
    int Handle = -1;
    int Depth = 0;
};

std::mutex& RegistryMutex()
{
    static std::mutex mutex;
    return mutex;
}

TFolderEntry& Entry(const QString& key)
{
    static std::map<QString, std::unique_ptr<TFolderEntry>> entries;
    const std::lock_guard<std::mutex> guard(RegistryMutex());
    std::unique_ptr<TFolderEntry>& entry = entries[key];
    if (!entry)
        entry = std::make_unique<TFolderEntry>();
    return *entry;
}

QString Seconds(std::chrono::milliseconds wait)
{
    return QString::number(double(wait.count()) / 1000.0, 'g', 6);
}

} // namespace

QString TProfileWriteLock::LockFilePath(const QString& folder)
{
    return QDir(folder).filePath(QString::fromLatin1(kFileName));
}

QString TProfileWriteLock::Holder(const QString& folder)
{
    // The file names the last process that took the lock; the lock outlives
    // neither that process nor its hold, so what it names may be a run long
    // ended, this process itself (its own earlier save), a number another
    // program took over since, or nothing readable at all. Only a holder
    // that is alive and not this process is named; a process of another
    // computer (a data folder on a share) cannot be looked at from here and
    // is named with its computer, as its record tells it.
    const QString unnamed = QStringLiteral("another program");
    QFile file(LockFilePath(folder));
    if (!file.open(QIODevice::ReadOnly))
        return unnamed;
    const QByteArray line = file.read(400).split('\n').value(0).trimmed();
    const QList<QByteArray> parts = line.split(' ');
    bool ok = false;
    const qint64 pid = parts.value(0).toLongLong(&ok);
    if (!ok || pid <= 0 || pid > std::numeric_limits<pid_t>::max() || parts.size() > 3)
        return unnamed;
    const QByteArray program = parts.value(1);
    const QByteArray host = parts.value(2);
    const QString who = program.isEmpty() ? QStringLiteral("process %1").arg(pid)
                                          : QStringLiteral("process %1 (%2)").arg(QString::number(pid),
                                                                                  QString::fromUtf8(program));
    if (!host.isEmpty() && host != LocalHost())
        return who + QStringLiteral(" on the computer %1").arg(QString::fromUtf8(host));
    if (pid == qint64(::getpid()) || !RunsHere(pid, program))
        return unnamed;
    return who;
}

TProfileWriteLock::TWaitWatcher TProfileWriteLock::SetWaitWatcher(TWaitWatcher watcher)
{
    const std::lock_guard<std::mutex> guard(WatcherMutex());
    std::swap(Watcher(), watcher);
    return watcher;
}

TProfileWriteLock::TWaitWatcher TProfileWriteLock::CurrentWaitWatcher()
{
    if (!OnWindowThread())
        return {};
    const std::lock_guard<std::mutex> guard(WatcherMutex());
    return CurrentWatcher();
}

TProfileWriteLock::TWaitWatcherScope::TWaitWatcherScope(TWaitWatcher watcher)
{
    static unsigned long long next = 0;
    const std::lock_guard<std::mutex> guard(WatcherMutex());
    FId = ++next;
    ScopedWatchers().emplace_back(FId, std::move(watcher));
}

TProfileWriteLock::TWaitWatcherScope::~TWaitWatcherScope()
{
    const std::lock_guard<std::mutex> guard(WatcherMutex());
    auto& watchers = ScopedWatchers();
    watchers.erase(std::remove_if(watchers.begin(), watchers.end(), [this](const auto& w) { return w.first == FId; }),
                   watchers.end());
}

TProfileWriteLock::TWaitBound::TWaitBound()
{
    const std::lock_guard<std::mutex> guard(BoundMutex);
    if (BoundDepth++ == 0)
        BoundEnd = TSteady::now() + TProfileWriteLock::Wait();
}

TProfileWriteLock::TWaitBound::~TWaitBound()
{
    const std::lock_guard<std::mutex> guard(BoundMutex);
    --BoundDepth;
}

std::chrono::milliseconds TProfileWriteLock::Wait()
{
    return std::chrono::milliseconds(WaitMs.load());
}

void TProfileWriteLock::SetWait(std::chrono::milliseconds wait)
{
    WaitMs.store(std::max<qint64>(wait.count(), 0));
}

TProfileWriteLock::TProfileWriteLock(const QString& folder, TTarget target, TWaiting waiting)
    : FKey(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()))
    , FEntry(target == TTarget::Folder ? FKey + QStringLiteral("/.") : FKey)
{
    const bool noWait = waiting == TWaiting::NoWait;
    const std::chrono::milliseconds wait = noWait ? std::chrono::milliseconds(0) : Wait();
    const auto start = TSteady::now();
    auto deadline = start + wait;
    {
        // The work this wait belongs to may have spent its bound already.
        const std::lock_guard<std::mutex> guard(BoundMutex);
        if (BoundDepth > 0 && BoundEnd < deadline)
            deadline = BoundEnd;
    }
    const bool spent = !noWait && deadline <= start;
    const QString shown = QDir::toNativeSeparators(FKey);
    // Held within this process (another thread's save), the holder is no
    // other program; else the lock file says who.
    bool heldHere = false;
    const auto busy = [&] {
        const QString holder = heldHere ? QStringLiteral("another task of this program") : Holder(FKey);
        const QString by = QStringLiteral(" (by %1)").arg(holder);
        if (noWait)
            return QStringLiteral("Another save into %1%2 is going on: nothing was written there, and what the folder "
                                  "holds is as it was")
                .arg(shown, by);
        if (spent)
            return QStringLiteral("Another save into %1%2 is still going on, and this work has waited its %3 seconds "
                                  "for the folder already: nothing was written there, and what the folder holds is as "
                                  "it was")
                .arg(shown, by, Seconds(wait));
        return QStringLiteral("Another save into %1%2 did not end within %3 seconds: nothing was written there, and "
                              "what the folder holds is as it was")
            .arg(shown, by, Seconds(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - start)));
    };
    TFolderEntry& entry = Entry(FEntry);
    if (!entry.Turn.try_lock_until(deadline)) {
        heldHere = true;
        FError = busy();
        return;
    }
    if (entry.Depth > 0) {
        ++entry.Depth;
        FHeld = true;
        return;
    }
    const QByteArray path = QFile::encodeName(target == TTarget::Folder ? FKey : LockFilePath(FKey));
    const int handle = target == TTarget::Folder
                           ? ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                           : ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (handle < 0) {
        const int error = errno;
        entry.Turn.unlock();
        FError = QStringLiteral("The lock file of %1 cannot be opened (%2), so nothing was written to the folder")
                     .arg(shown, QString::fromLocal8Bit(std::strerror(error)));
        return;
    }
    // Told on the windows' thread only: there the wait is shown, and may be
    // stopped; the watcher is asked while the wait goes on.
    TWaitWatcher watcher;
    if (OnWindowThread()) {
        const std::lock_guard<std::mutex> guard(WatcherMutex());
        watcher = CurrentWatcher();
    }
    bool told = false;
    for (;;) {
        if (::flock(handle, LOCK_EX | LOCK_NB) == 0)
            break;
        const int error = errno;
        if (error == EINTR)
            continue;
        const auto now = TSteady::now();
        bool stopped = false;
        if ((error == EWOULDBLOCK || error == EAGAIN) && now < deadline && watcher) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
            stopped = !watcher({shown, Holder(FKey), left, !told, false});
            told = true;
        }
        if ((error != EWOULDBLOCK && error != EAGAIN) || now >= deadline || stopped) {
            if (told)
                (void)watcher({shown, Holder(FKey), std::chrono::milliseconds(0), false, true});
            ::close(handle);
            entry.Turn.unlock();
            if (stopped)
                FError = QStringLiteral("The wait for another save into %1%2 was stopped: nothing was written there, "
                                        "and what the folder holds is as it was")
                             .arg(shown, QStringLiteral(" (by %1)").arg(Holder(FKey)));
            else
                FError = error == EWOULDBLOCK || error == EAGAIN
                             ? busy()
                             : QStringLiteral("The lock file of %1 cannot be locked (%2), so nothing was written to "
                                              "the folder")
                                   .arg(shown, QString::fromLocal8Bit(std::strerror(error)));
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (told)
        (void)watcher({shown, QString(), std::chrono::milliseconds(0), false, true});
    // The holder is named in the file for those who wait (best effort: the
    // lock is what counts).
    const QByteArray record = HolderRecord();
    if (target == TTarget::LockFile && ::ftruncate(handle, 0) == 0)
        (void)!::pwrite(handle, record.constData(), size_t(record.size()), 0);
    entry.Handle = handle;
    entry.Depth = 1;
    FHeld = true;
}

TProfileWriteLock::~TProfileWriteLock()
{
    if (!FHeld)
        return;
    TFolderEntry& entry = Entry(FEntry);
    if (--entry.Depth == 0) {
        // Closing the handle drops the lock.
        ::close(entry.Handle);
        entry.Handle = -1;
    }
    entry.Turn.unlock();
}
