#include "ProfileOpenMark.h"

#include <QDir>
#include <QLockFile>

#include <cerrno>

#include <signal.h>
#include <unistd.h>

#include "ProfileNames.h"
#include "TProfileLock.h"

namespace {

// The process a lock file names, when it runs (and is not this one).
qint64 LiveOwner(const QString& path)
{
    QLockFile file(path);
    qint64 pid = 0;
    QString host;
    QString app;
    if (!file.getLockInfo(&pid, &host, &app) || pid <= 0 || pid == qint64(::getpid()))
        return 0;
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return 0;
    return pid;
}

} // namespace

QString TProfileOpenMark::LockFilePath(const QString& folder, const QString& key)
{
    return QDir(folder).filePath(key + QStringLiteral(".window.lock"));
}

std::optional<TProfileOpenMark::TOther> TProfileOpenMark::OpenElsewhere(const QString& folder, const QString& key)
{
    if (!IsValidProfileName(key))
        return std::nullopt;
    if (const qint64 pid = LiveOwner(TProfileLock::LockFilePath(folder, key)))
        return TOther{true, pid, key};
    if (const qint64 pid = LiveOwner(LockFilePath(folder, key)))
        return TOther{false, pid, key};
    return std::nullopt;
}

QString TProfileOpenMark::Who(const TOther& other)
{
    const QString pid = other.Pid > 0 ? QStringLiteral(" (process %1)").arg(other.Pid) : QString();
    return other.Run ? QStringLiteral("an unattended run of the program%1").arg(pid)
                     : QStringLiteral("another window of the program%1").arg(pid);
}

TProfileOpenMark::TProfileOpenMark(QString folder, const QStringList& keys)
{
    QDir().mkpath(folder);
    QStringList seen;
    for (const QString& key : keys) {
        if (!IsValidProfileName(key) || seen.contains(key))
            continue;
        seen << key;
        if (!FOther) {
            if (const qint64 pid = LiveOwner(TProfileLock::LockFilePath(folder, key)))
                FOther = TOther{true, pid, key};
        }
        auto mark = std::make_unique<QLockFile>(LockFilePath(folder, key));
        // Held while the profile is open: only a mark whose process is gone
        // is stale.
        mark->setStaleLockTime(0);
        if (mark->tryLock(0)) {
            FMarks.push_back(std::move(mark));
            continue;
        }
        if (FOther)
            continue;
        qint64 pid = 0;
        QString host;
        QString app;
        (void)mark->getLockInfo(&pid, &host, &app);
        FOther = TOther{false, pid, key};
    }
}

TProfileOpenMark::~TProfileOpenMark()
{
    for (const std::unique_ptr<QLockFile>& mark : FMarks)
        mark->unlock();
}

QString TProfileOpenMark::Notice(const QString& profileName) const
{
    if (!FOther)
        return {};
    const QString who = Who(*FOther);
    return QStringLiteral("The profile \"%1\" is open in %2 as well. What either of them unloads is stored and "
                          "exported once; a change made to the profile there is not seen here until it is opened "
                          "again.")
        .arg(profileName, who);
}
