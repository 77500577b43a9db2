#include "ProgramsFolderLock.h"

#include "LockFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QDateTime>
#include <QLockFile>
#include <QSysInfo>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "TProfileWriteLock.h"

QString TProgramsFolderLock::LockFilePath(const QString& programsFolder)
{
    QString folder = QDir::cleanPath(programsFolder);
    return folder + QStringLiteral(".lock");
}

namespace {

// Who holds the lock, as the lock file names it.
QString HolderOf(QLockFile& file)
{
    qint64 pid = 0;
    QString host;
    QString app;
    // The lock file names its holder: a process of this computer (this
    // one when another of its windows holds it), or of another one that
    // shares the folder, named with its computer.
    const bool known = file.getLockInfo(&pid, &host, &app) && pid > 0;
    return !known ? QStringLiteral("another window or program")
           : !host.isEmpty() && host != QSysInfo::machineHostName()
               ? QStringLiteral("a program on the computer %1 (process %2)").arg(host).arg(pid)
           : pid == QCoreApplication::applicationPid() ? QStringLiteral("another window of this program")
                                                       : QStringLiteral("another window or program (process %1)").arg(pid);
}

} // namespace

TProgramsFolderLock::TProgramsFolderLock(const QString& programsFolder, int waitMs)
{
    const QString path = LockFilePath(programsFolder);
    (void)QDir().mkpath(QFileInfo(path).absolutePath());
    FFile = std::make_unique<QLockFile>(path);
    // Only a lock whose process is gone is stale, however long it was held.
    FFile->setStaleLockTime(0);
    // A wait on the windows' thread shows as every wait for another process
    // does (the one wait dialog, with Abort); elsewhere it is untold.
    const TProfileWriteLock::TWaitWatcher watcher = TProfileWriteLock::CurrentWaitWatcher();
    bool stopped = false;
    using TSteady = std::chrono::steady_clock;
    const auto deadline = TSteady::now() + std::chrono::milliseconds(std::max(waitMs, 0));
    const QString shown = QDir::toNativeSeparators(QDir::cleanPath(programsFolder));
    bool told = false;
    for (;;) {
        FHeld = FFile->tryLock(0);
        if (FHeld || FFile->error() != QLockFile::LockFailedError)
            break;
        // A lock file that names nobody (empty or damaged: a program killed
        // while it wrote it, a full disk) holds nothing and is taken over,
        // else it would hold the folder for ever.
        if (RemoveLockNamingNobody(path)) {
            FHeld = FFile->tryLock(0);
            if (FHeld || FFile->error() != QLockFile::LockFailedError)
                break;
        }
        const auto now = TSteady::now();
        if (now >= deadline)
            break;
        if (watcher) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
            stopped = !watcher({shown, HolderOf(*FFile), left, !told, false});
            told = true;
            if (stopped)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (told)
        (void)watcher({shown, QString(), std::chrono::milliseconds(0), false, true});
    if (FHeld)
        return;
    if (FFile->error() == QLockFile::LockFailedError) {
        const QString who = HolderOf(*FFile);
        FProblem = stopped ? QStringLiteral("the wait for the Programs folder, which %1 is changing, was stopped").arg(who)
                           : QStringLiteral("the Programs folder is being changed by %1").arg(who);
    } else {
        FProblem = QStringLiteral("the lock file %1 cannot be made").arg(QDir::toNativeSeparators(path));
    }
}

TProgramsFolderLock::~TProgramsFolderLock()
{
    if (FHeld)
        FFile->unlock();
}
