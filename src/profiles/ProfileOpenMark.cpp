#include "ProfileOpenMark.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <cerrno>
#include <map>
#include <mutex>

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

// The marks this process holds, by their files, with the window's mark that
// holds each: a second window of this process finds the first's mark held
// by its own process id, which names no other process, and is told of
// that window by this.
std::mutex& HeldMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<QString, const TProfileOpenMark*>& HeldHere()
{
    static std::map<QString, const TProfileOpenMark*> held;
    return held;
}

} // namespace

QString TProfileOpenMark::LockFilePath(const QString& folder, const QString& key)
{
    return QDir(folder).filePath(key + QStringLiteral(".window.lock"));
}

std::optional<TProfileOpenMark::TOther> TProfileOpenMark::OpenElsewhere(const QString& folder, const QString& key,
                                                                        const TProfileOpenMark* own)
{
    if (!IsValidProfileName(key))
        return std::nullopt;
    if (const qint64 pid = LiveOwner(TProfileLock::LockFilePath(folder, key)))
        return TOther{true, pid, key};
    const QString mark = LockFilePath(folder, key);
    {
        const std::lock_guard<std::mutex> guard(HeldMutex());
        const auto here = HeldHere().find(QDir::cleanPath(mark));
        if (here != HeldHere().end())
            return here->second == own ? std::nullopt : std::optional<TOther>(TOther{false, qint64(::getpid()), key});
    }
    if (const qint64 pid = LiveOwner(mark))
        return TOther{false, pid, key};
    return std::nullopt;
}

bool TProfileOpenMark::Holds(const QString& key) const
{
    if (!IsValidProfileName(key))
        return false;
    for (const QString& path : FPaths)
        if (QFileInfo(path).fileName().compare(QFileInfo(LockFilePath(QString(), key)).fileName(), Qt::CaseInsensitive)
            == 0)
            return true;
    return false;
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
            FPaths << QDir::cleanPath(LockFilePath(folder, key));
            const std::lock_guard<std::mutex> guard(HeldMutex());
            HeldHere()[FPaths.back()] = this;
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
    {
        const std::lock_guard<std::mutex> guard(HeldMutex());
        for (const QString& path : FPaths)
            HeldHere().erase(path);
    }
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
