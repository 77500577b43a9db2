#include "ProgramsFolderLock.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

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
    FHeld = FFile->tryLock(waitMs);
    if (FHeld)
        return;
    if (FFile->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host;
        QString app;
        (void)FFile->getLockInfo(&pid, &host, &app);
        FProblem = QStringLiteral("the Programs folder is being changed by another window or program (process %1)")
                       .arg(pid);
    } else {
        FProblem = QStringLiteral("the lock file %1 cannot be made").arg(QDir::toNativeSeparators(path));
    }
}

TProgramsFolderLock::~TProgramsFolderLock()
{
    if (FHeld)
        FFile->unlock();
}
