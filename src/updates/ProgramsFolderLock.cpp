#include "ProgramsFolderLock.h"

#include "LockFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

QString TProgramsFolderLock::LockFilePath(const QString& programsFolder)
{
    QString folder = QDir::cleanPath(programsFolder);
    return folder + QStringLiteral(".lock");
}

TProgramsFolderLock::TProgramsFolderLock(const QString& programsFolder, int waitMs)
{
    const QString path = LockFilePath(programsFolder);
    (void)QDir().mkpath(QFileInfo(path).absolutePath());
    FFile = std::make_unique<QLockFile>(path);
    // Only a lock whose process is gone is stale, however long it was held.
    FFile->setStaleLockTime(0);
    // One that names nobody (empty or damaged: a program killed while it
    // wrote it, a full disk) holds nothing and is taken over.
    FHeld = FFile->tryLock(0);
    if (!FHeld && RemoveLockNamingNobody(path))
        FHeld = FFile->tryLock(0);
    if (!FHeld)
        FHeld = FFile->tryLock(waitMs);
    if (FHeld)
        return;
    if (FFile->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host;
        QString app;
        // The lock file names its holder: a process of this computer (this
        // one when another of its windows holds it), or of another one that
        // shares the folder, named with its computer.
        const bool known = FFile->getLockInfo(&pid, &host, &app) && pid > 0;
        const QString who = !known ? QStringLiteral("another window or program")
                            : !host.isEmpty() && host != QSysInfo::machineHostName()
                                ? QStringLiteral("a program on the computer %1 (process %2)").arg(host).arg(pid)
                            : pid == QCoreApplication::applicationPid()
                                ? QStringLiteral("another window of this program")
                                : QStringLiteral("another window or program (process %1)").arg(pid);
        FProblem = QStringLiteral("the Programs folder is being changed by %1").arg(who);
    } else {
        FProblem = QStringLiteral("the lock file %1 cannot be made").arg(QDir::toNativeSeparators(path));
    }
}

TProgramsFolderLock::~TProgramsFolderLock()
{
    if (FHeld)
        FFile->unlock();
}
