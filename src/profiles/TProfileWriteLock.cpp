/*
 * Orders writers to one folder in two stages: a recursive mutex per registry entry makes the
 * threads of this process take turns, then flock shuts out other processes. One deadline covers
 * both waits. A thread that already holds the entry only raises Depth, and the destructor that
 * brings it back to zero closes the handle. A lock must be destroyed on the thread that made it,
 * since that thread owns the mutex.
 */
#include "TProfileWriteLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

std::atomic<qint64> WaitMs{TProfileWriteLock::kDefaultWait.count()};

// One entry per folder locked in this process: the threads take turns on
// the mutex, and the thread holding it holds the file lock depth times.
struct TFolderEntry {
    std::recursive_timed_mutex Turn;
    // Handle and Depth are touched only while Turn is held, so they need no lock of their own.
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
    // Entries are never erased, so the returned reference stays valid after the registry mutex is
    // released.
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

std::chrono::milliseconds TProfileWriteLock::Wait()
{
    return std::chrono::milliseconds(WaitMs.load());
}

void TProfileWriteLock::SetWait(std::chrono::milliseconds wait)
{
    // A negative wait becomes 0, which still allows one attempt at each stage.
    WaitMs.store(std::max<qint64>(wait.count(), 0));
}

// The "/." suffix gives a folder lock its own entry beside the lock-file one: "/data/p/." and
// "/data/p". With a shared entry, a thread holding one kind would pass as holding the other
// without its flock.
TProfileWriteLock::TProfileWriteLock(const QString& folder, TTarget target)
    : FKey(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()))
    , FEntry(target == TTarget::Folder ? FKey + QStringLiteral("/.") : FKey)
{
    const std::chrono::milliseconds wait = Wait();
    const auto deadline = std::chrono::steady_clock::now() + wait;
    const QString shown = QDir::toNativeSeparators(FKey);
    const QString busy =
        QStringLiteral("Another save into %1 did not end within %2 seconds: nothing was written there, and what "
                       "the folder holds is as it was")
            .arg(shown, Seconds(wait));
    TFolderEntry& entry = Entry(FEntry);
    if (!entry.Turn.try_lock_until(deadline)) {
        FError = busy;
        return;
    }
    // Opening and locking again here would fail against this process's own handle, because flock
    // treats separate opens as rivals.
    if (entry.Depth > 0) {
        ++entry.Depth;
        FHeld = true;
        return;
    }
    const QByteArray path = QFile::encodeName(target == TTarget::Folder ? FKey : LockFilePath(FKey));
    // O_CLOEXEC matters for release: a started program that inherited the handle would keep the
    // lock alive after it is closed here.
    const int handle = target == TTarget::Folder
                           ? ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                           : ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (handle < 0) {
        // Saved first, because the calls that follow may change errno.
        const int error = errno;
        entry.Turn.unlock();
        FError = QStringLiteral("The lock file of %1 cannot be opened (%2), so nothing was written to the folder")
                     .arg(shown, QString::fromLocal8Bit(std::strerror(error)));
        return;
    }
    for (;;) {
        if (::flock(handle, LOCK_EX | LOCK_NB) == 0)
            break;
        const int error = errno;
        if (error == EINTR)
            continue;
        if ((error != EWOULDBLOCK && error != EAGAIN) || std::chrono::steady_clock::now() >= deadline) {
            ::close(handle);
            entry.Turn.unlock();
            FError = error == EWOULDBLOCK || error == EAGAIN
                         ? busy
                         : QStringLiteral("The lock file of %1 cannot be locked (%2), so nothing was written to the "
                                          "folder")
                               .arg(shown, QString::fromLocal8Bit(std::strerror(error)));
            return;
        }
        // flock has no timeout, so it is polled.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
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
    // Each successful constructor locked Turn once, so it is unlocked once here even while an
    // outer lock keeps Depth above zero.
    entry.Turn.unlock();
}
