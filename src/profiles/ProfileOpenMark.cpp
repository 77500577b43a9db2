#include "ProfileOpenMark.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSysInfo>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>

#include <signal.h>
#include <unistd.h>

#include "LockFiles.h"
#include "ProfileNames.h"
#include "TProfileLock.h"

namespace {

// Who a lock file names, when it still holds it: a process of this
// computer that runs (and is not this one) the program the file names, as
// the lock itself judges it (a number another program took over since holds
// nothing); or a process of another computer, which cannot be looked at from
// here and holds it until its own program lets go or the file is removed.
// Nothing for an empty or damaged file.
std::optional<TProfileOpenMark::TOther> LiveOwner(const QString& path, bool run)
{
    QLockFile file(path);
    qint64 pid = 0;
    QString host;
    QString app;
    if (!file.getLockInfo(&pid, &host, &app) || pid <= 0)
        return std::nullopt;
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return TProfileOpenMark::TOther{run, pid, QString(), host, path};
    if (pid == qint64(::getpid()))
        return std::nullopt;
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return std::nullopt;
    // The program the process runs, where the system shows it (not for
    // another user's process), with a program file replaced since.
    QString running = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    if (running.endsWith(QLatin1String(" (deleted)")))
        running.chop(10);
    if (!app.isEmpty() && !running.isEmpty()) {
        QFileInfo named(app);
        if (named.isSymLink())
            named.setFile(named.symLinkTarget());
        if (QFileInfo(running).fileName() != named.fileName())
            return std::nullopt;
    }
    return TProfileOpenMark::TOther{run, pid, QString(), QString(), path};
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
    // A process forked from this one (a helper that has not yet started a
    // program of its own) holds none of them: they name this process, which
    // is another to it.
    static pid_t holder = ::getpid();
    if (holder != ::getpid()) {
        held.clear();
        holder = ::getpid();
    }
    return held;
}

// Whether the mark at path names this very process of this computer while
// no window of it holds that mark.
bool NamesThisProcessUnheld(const QString& path)
{
    QLockFile file(path);
    qint64 pid = 0;
    QString host;
    QString app;
    if (!file.getLockInfo(&pid, &host, &app) || pid != qint64(::getpid())
        || (!host.isEmpty() && host != QSysInfo::machineHostName()))
        return false;
    const std::lock_guard<std::mutex> guard(HeldMutex());
    return HeldHere().count(path) == 0;
}

} // namespace

QString TProfileOpenMark::LockFilePath(const QString& folder, const QString& key)
{
    return QDir(folder).filePath(key + QStringLiteral(".window.lock"));
}

bool TProfileOpenMark::IsMarkFileName(const QString& fileName)
{
    static const QRegularExpression mark(
        QStringLiteral("^.+\\.(window(\\.[0-9]+-[0-9]+)?|profile)\\.lock$"));
    return mark.match(fileName).hasMatch();
}

namespace {

// The marks of the profile under key in folder: its mark, which earlier
// versions know too, and the marks of the windows that opened it while
// another held that one ("<key>.window.<process>-<n>.lock").
QStringList MarkPaths(const QString& folder, const QString& key)
{
    const QString main = TProfileOpenMark::LockFilePath(folder, key);
    QStringList paths{QDir::cleanPath(main)};
    const QString prefix = key + QStringLiteral(".window.");
    static const QRegularExpression rest(QStringLiteral("^[0-9]+-[0-9]+\\.lock$"));
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name.startsWith(prefix) && rest.match(name.mid(prefix.size())).hasMatch())
            paths << QDir::cleanPath(dir.filePath(name));
    return paths;
}

} // namespace

namespace {

// Who has key open: a run of the program that holds the profile's lock, or a
// window that marks it open. A mark held by this process counts as this
// process's when thisProcess says so (given the mark's holder); otherwise it
// is passed over.
std::optional<TProfileOpenMark::TOther> ProfileOpenedBy(const QString& folder, const QString& key,
                                               const std::function<bool(const TProfileOpenMark*)>& thisProcess)
{
    if (!IsValidProfileName(key))
        return std::nullopt;
    if (std::optional<TProfileOpenMark::TOther> run = LiveOwner(TProfileLock::LockFilePath(folder, key), true)) {
        run->Key = key;
        return run;
    }
    for (const QString& mark : MarkPaths(folder, key)) {
        {
            const std::lock_guard<std::mutex> guard(HeldMutex());
            const auto here = HeldHere().find(mark);
            if (here != HeldHere().end()) {
                if (thisProcess(here->second))
                    return TProfileOpenMark::TOther{false, qint64(::getpid()), key, {}, {}};
                continue;
            }
        }
        if (std::optional<TProfileOpenMark::TOther> window = LiveOwner(mark, false)) {
            window->Key = key;
            return window;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<TProfileOpenMark::TOther> TProfileOpenMark::OpenElsewhere(const QString& folder, const QString& key,
                                                                        const TProfileOpenMark* own)
{
    return ProfileOpenedBy(folder, key, [own](const TProfileOpenMark* holder) { return holder != own; });
}

std::optional<TProfileOpenMark::TOther> TProfileOpenMark::OpenInAnotherProcess(const QString& folder,
                                                                                const QString& key)
{
    return ProfileOpenedBy(folder, key, [](const TProfileOpenMark*) { return false; });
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
    if (!other.Host.isEmpty())
        return QStringLiteral("%1 on the computer %2%3 (if it has ended there, remove the file %4)")
            .arg(other.Run ? QStringLiteral("an unattended run of the program")
                           : QStringLiteral("another window of the program"),
                 other.Host, pid, QDir::toNativeSeparators(other.File));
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
            if (std::optional<TOther> run = LiveOwner(TProfileLock::LockFilePath(folder, key), true)) {
                FOther = run;
                FOther->Key = key;
            }
        }
        auto mark = std::make_unique<QLockFile>(LockFilePath(folder, key));
        // Held while the profile is open: only a mark whose process is gone
        // is stale.
        mark->setStaleLockTime(0);
        bool taken = mark->tryLock(0);
        // A mark left empty or damaged by a program killed while it wrote it
        // is never stale to the lock itself: it would keep every window from
        // marking the profile, and tell each of one that is not there.
        if (!taken && RemoveLockNamingNobody(LockFilePath(folder, key)))
            taken = mark->tryLock(0);
        // A mark that names this process, which no window of it holds, is a
        // copy (the data folder moved with its "Temp" while the profile was
        // open): it is this window's to take, not another window's.
        if (!taken && NamesThisProcessUnheld(QDir::cleanPath(LockFilePath(folder, key)))
            && QFile::remove(LockFilePath(folder, key)))
            taken = mark->tryLock(0);
        if (taken) {
            FMarks.push_back(std::move(mark));
            FPaths << QDir::cleanPath(LockFilePath(folder, key));
            const std::lock_guard<std::mutex> guard(HeldMutex());
            HeldHere()[FPaths.back()] = this;
            continue;
        }
        // Held by another: this window marks it beside, so that whoever
        // checks finds it open here as well, after the other let go too.
        static std::atomic<int> made{0};
        const QString beside =
            QDir::cleanPath(QDir(folder).filePath(key + QStringLiteral(".window.%1-%2.lock")
                                                            .arg(qint64(::getpid()))
                                                            .arg(made.fetch_add(1) + 1)));
        auto second = std::make_unique<QLockFile>(beside);
        second->setStaleLockTime(0);
        if (second->tryLock(0)) {
            FMarks.push_back(std::move(second));
            FPaths << beside;
            const std::lock_guard<std::mutex> guard(HeldMutex());
            HeldHere()[beside] = this;
        }
        if (FOther)
            continue;
        qint64 pid = 0;
        QString host;
        QString app;
        (void)mark->getLockInfo(&pid, &host, &app);
        FOther = TOther{false, pid, key,
                        !host.isEmpty() && host != QSysInfo::machineHostName() ? host : QString(),
                        LockFilePath(folder, key)};
    }
    for (const QString& key : seen) {
        // The marks beside of windows that have ended are removed (a lock
        // whose process has ended is taken and let go).
        for (const QString& path : MarkPaths(folder, key).mid(1)) {
            const std::lock_guard<std::mutex> guard(HeldMutex());
            if (HeldHere().count(path))
                continue;
            QLockFile left(path);
            left.setStaleLockTime(0);
            if (left.tryLock(0))
                left.unlock();
        }
        // Told of a window that marked it beside, when the mark itself was free.
        if (!FOther)
            FOther = OpenElsewhere(folder, key, this);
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
