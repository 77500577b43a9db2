#include "LockFiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <cstdlib>

namespace {
// Longer than any program takes to write its record.
constexpr qint64 kRecordWriteMs = 10'000;
} // namespace

bool LockFileNamesNobody(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink())
        return false;
    QLockFile file(path);
    qint64 pid = 0;
    QString host;
    QString app;
    if (file.getLockInfo(&pid, &host, &app) && pid > 0)
        return false;
    return std::abs(info.lastModified().msecsTo(QDateTime::currentDateTime())) > kRecordWriteMs;
}

bool RemoveLockNamingNobody(const QString& path)
{
    if (!LockFileNamesNobody(path))
        return false;
    // Two programs may judge the same file at once: the first removes it
    // and makes its own lock there, which the second must not remove. The
    // removal is made under the lock the system's own lock takes for the
    // removal of a stale file, and judged again there.
    QLockFile removal(path + QStringLiteral(".rmlock"));
    if (!removal.tryLock(0))
        return false;
    // A file a live process holds open (the system's lock on it, which the
    // holder of a lock file keeps while it holds the lock) is not removed,
    // whatever it reads: its holder may be writing itself in.
    return LockFileNamesNobody(path) && QLockFile(path).removeStaleLockFile();
}
