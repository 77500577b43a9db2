#include "DataFolderMove.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "FolderPath.h"
#include "ProfileOpenMark.h"
#include "TIniFile.h"
#include "TProfileCatalogue.h"
#include "TProfileWriteLock.h"

#include <memory>
#include <optional>
#include <vector>

namespace {

const QString kProfileList = QStringLiteral("ProfileList.ini");
const QString kProfilesSection = QStringLiteral("Profiles");

// A profile key that can stand as one folder name.
bool IsFolderName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.trimmed() != name)
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    return true;
}

// The write locks a move holds: one per profile folder it copies, removes
// or replaces, taken before anything is changed and let go at its end.
using TFolderLocks = std::vector<std::unique_ptr<TProfileWriteLock>>;

// Takes the write lock of folder (when it is a folder) for the rest of the
// move; false, with the error naming the folder, when another save holds it
// past the bound.
bool LockFolder(const QString& folder, TFolderLocks& locks, TDataMoveOutcome& outcome)
{
    const QFileInfo info(folder);
    if (!info.isDir() || info.isSymLink())
        return true;
    auto lock = std::make_unique<TProfileWriteLock>(folder);
    if (!lock->Held()) {
        outcome.Error = lock->Error();
        outcome.Failures << QDir(folder).dirName();
        outcome.Result = TDataMoveResult::Failed;
        return false;
    }
    locks.push_back(std::move(lock));
    return true;
}

// A profile folder's write lock holds nothing: it is made where it is
// needed, and the copy at the new place is made by its first save.
bool IsWriteLock(const QFileInfo& info)
{
    return info.fileName() == QLatin1String(TProfileWriteLock::kFileName) && !info.isDir();
}

// The windows' marks and the runs' locks in the data folder's "Temp" say who
// has a profile open at the old place: copied, they would name this program
// (and any other) as having it open at the new one, after its window has
// closed it. Whoever has a profile open marks it again where it went.
bool IsOpenMark(const QString& relative, const QFileInfo& info)
{
    return !info.isDir() && relative == QStringLiteral("Temp/") + info.fileName()
           && TProfileOpenMark::IsMarkFileName(info.fileName());
}

// Who in another process has the profile folder name of the data folder
// base open (the windows' marks and the runs' locks are in its "Temp"), as
// the user reads it; empty when nobody does.
QString OpenByAnother(const QString& base, const QString& name)
{
    const std::optional<TProfileOpenMark::TOther> other =
        TProfileOpenMark::OpenInAnotherProcess(base + QStringLiteral("Temp"), name);
    if (!other)
        return QString();
    return QStringLiteral("The profile \"%1\" is open in %2").arg(name, TProfileOpenMark::Who(*other));
}

// Said after OpenByAnother's words for the target folder's holder.
const QString kAtTheNewPlace = QStringLiteral(" at the new place; it was left at the old place");

bool FilesEqual(const QString& a, const QString& b)
{
    QFile fa(a);
    QFile fb(b);
    if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 kChunk = 1 << 16;
    while (!fa.atEnd()) {
        if (fa.read(kChunk) != fb.read(kChunk))
            return false;
    }
    return true;
}

} // namespace

TDataTargetCheck CheckDataStorageTarget(const QString& current, const QString& target)
{
    if (target.trimmed().isEmpty())
        return TDataTargetCheck::Empty;
    // Two spellings of one folder, links included, are the same folder.
    if (ResolvedPath(current) == ResolvedPath(target))
        return TDataTargetCheck::Same;
    if (IsPathInside(target, current))
        return TDataTargetCheck::Inside;
    if (IsPathInside(current, target))
        return TDataTargetCheck::Contains;
    return TDataTargetCheck::Ok;
}

QStringList CopyFolderTree(const QString& source, const QString& destination,
                           const std::function<bool(const QString&, const QString&)>& copyFile)
{
    const QDir from(source);
    if (!from.exists())
        return {QStringLiteral(".")};
    QStringList failed;
    if (!QDir().mkpath(destination))
        return {QStringLiteral(".")};
    const QDir to(destination);
    QDirIterator it(source, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString relative = from.relativeFilePath(path);
        const QString target = to.filePath(relative);
        if (info.isDir() && !info.isSymLink()) {
            if (!QDir().mkpath(target))
                failed << relative;
            continue;
        }
        if (IsWriteLock(info) || IsOpenMark(relative, info))
            continue;
        if (QFileInfo::exists(target) && !QFile::remove(target)) {
            failed << relative;
            continue;
        }
        const bool copied = copyFile ? copyFile(path, target) : QFile::copy(path, target);
        if (!copied)
            failed << relative;
    }
    return failed;
}

bool SameFolderContent(const QString& source, const QString& destination)
{
    const QDir from(source);
    const QDir to(destination);
    QDirIterator it(source, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (IsWriteLock(it.fileInfo()) || IsOpenMark(from.relativeFilePath(path), it.fileInfo()))
            continue;
        if (!FilesEqual(path, to.filePath(from.relativeFilePath(path))))
            return false;
    }
    return true;
}

namespace {

// Copies source to destination and checks the copy; failures are appended
// to failures (relative to label).
bool CopyAndVerify(const QString& source, const QString& destination, const TDataMoveHooks& hooks,
                   const QString& label, QStringList& failures)
{
    const QStringList failed = CopyFolderTree(source, destination, hooks.CopyFile);
    for (const QString& f : failed)
        failures << (label.isEmpty() ? f : label + QLatin1Char('/') + f);
    if (!failed.isEmpty())
        return false;
    if (!SameFolderContent(source, destination)) {
        failures << (label.isEmpty() ? QStringLiteral(".") : label);
        return false;
    }
    return true;
}

// The profile folders of a data folder: those its profile list names, and
// any other folder that holds a profile file of its own name.
QStringList ProfileFolders(const QString& base)
{
    QStringList names;
    if (QFileInfo::exists(base + kProfileList))
        for (const QString& name : TIniFile(base + kProfileList).ReadSection(kProfilesSection))
            if (IsFolderName(name) && !names.contains(name))
                names << name;
    for (const QString& name : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
        if (!names.contains(name) && QFileInfo(base + name + QLatin1Char('/') + name + QStringLiteral(".ini")).isFile())
            names << name;
    return names;
}

TDataMoveOutcome Merge(const QString& current, const QString& target, const TDataMoveHooks& hooks,
                       TDataMoveOutcome outcome)
{
    outcome.Result = TDataMoveResult::Merged;
    const QString currentListPath = current + kProfileList;
    if (!QFileInfo::exists(currentListPath))
        return outcome; // nothing listed to carry over; the old folder stays as it is

    TIniFile currentList(currentListPath);
    TIniFile targetList(target + kProfileList);

    // First every accepted profile is copied beside its final place and
    // checked; only when all copies are good does anything get replaced.
    struct TStaged {
        QString Name;
        QString Staging;
    };
    std::vector<TStaged> staged;
    TFolderLocks locks;
    for (const QString& name : currentList.ReadSection(kProfilesSection)) {
        const QString source = current + name;
        if (!IsFolderName(name) || !QFileInfo(source).isDir() || QFileInfo(source).isSymLink()) {
            outcome.LeftBehind << name;
            continue;
        }
        const bool present = targetList.SectionExists(name) || QFileInfo::exists(target + name);
        if (present && !(hooks.AskOverwrite && hooks.AskOverwrite(name, target, current))) {
            outcome.LeftBehind << name;
            continue;
        }
        // Both the profile that leaves and the one it replaces are kept from
        // their savers until the move has ended.
        if (!LockFolder(source, locks, outcome) || !LockFolder(target + name, locks, outcome))
            break;
        // One another process has open stays where it is, at either place:
        // the user's consent to replace the target's profile does not take
        // it from under the one who works in it there.
        if (const QString open = OpenByAnother(current, name); !open.isEmpty()) {
            outcome.LeftBehind << name;
            outcome.OpenElsewhere << open;
            continue;
        }
        if (const QString open = OpenByAnother(target, name); !open.isEmpty()) {
            outcome.LeftBehind << name;
            outcome.OpenElsewhere << open + kAtTheNewPlace;
            continue;
        }
        const QString staging = target + QStringLiteral(".") + name + QStringLiteral(".moving");
        QDir(staging).removeRecursively();
        if (!CopyAndVerify(source, staging, hooks, name, outcome.Failures)) {
            QDir(staging).removeRecursively();
            continue;
        }
        staged.push_back({name, staging});
    }
    if (!outcome.Failures.isEmpty() || !outcome.Error.isEmpty()) {
        for (const TStaged& s : staged)
            QDir(s.Staging).removeRecursively();
        outcome.Result = TDataMoveResult::Failed;
        outcome.LeftBehind.clear();
        return outcome;
    }

    // Commit: each staged copy takes its place (a profile it replaces is
    // kept aside until the end), then both lists are written, each in one
    // replace. A step that fails puts back everything done so far, so the
    // data is either all at the new place or all at the old one.
    const auto rename = [&hooks](const QString& from, const QString& to) {
        return hooks.Rename ? hooks.Rename(from, to) : QDir().rename(from, to);
    };
    const auto renameBack = [&hooks](const QString& from, const QString& to) {
        return hooks.RenameBack ? hooks.RenameBack(from, to) : QDir().rename(from, to);
    };
    struct TPlaced {
        QString Name;
        QString Staging;
        QString Aside; // the target's own profile of that name, empty when none
    };
    std::vector<TPlaced> placed;
    const auto rollBack = [&](const QString& failed) {
        outcome.Failures << failed;
        for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
            const QString destination = target + it->Name;
            // The placed copy is a checked copy of a source that is still at
            // the old place.
            if (!QDir(destination).removeRecursively()) {
                outcome.Failures << it->Name;
                outcome.CopiesLeft << destination;
            }
            if (!it->Aside.isEmpty() && !renameBack(it->Aside, destination)) {
                outcome.Failures << it->Aside;
                outcome.SetAsideLeft.append({it->Aside, it->Name});
            }
        }
        for (const TStaged& s : staged)
            QDir(s.Staging).removeRecursively();
        outcome.Result = TDataMoveResult::Failed;
        outcome.Merged.clear();
        outcome.LeftBehind.clear();
        return outcome;
    };
    for (const TStaged& s : staged) {
        const QString destination = target + s.Name;
        // Opened at the new place while it was copied: that one stays, and
        // this profile stays at the old place only.
        if (const QString open = OpenByAnother(target, s.Name); !open.isEmpty()) {
            QDir(s.Staging).removeRecursively();
            outcome.LeftBehind << s.Name;
            outcome.OpenElsewhere << open + kAtTheNewPlace;
            continue;
        }
        TPlaced p{s.Name, s.Staging, QString()};
        if (QFileInfo(destination).exists() || QFileInfo(destination).isSymLink()) {
            p.Aside = target + QStringLiteral(".") + s.Name + QStringLiteral(".replaced");
            QDir(p.Aside).removeRecursively();
            QFile::remove(p.Aside);
            if (!rename(destination, p.Aside))
                return rollBack(s.Name);
        }
        if (!rename(s.Staging, destination)) {
            if (!p.Aside.isEmpty() && !renameBack(p.Aside, destination)) {
                outcome.Failures << p.Aside;
                outcome.SetAsideLeft.append({p.Aside, p.Name});
            }
            return rollBack(s.Name);
        }
        placed.push_back(p);
    }

    // Both lists change under their own locks, taken after the profiles'
    // (the order a profile's save takes them in).
    // A wait for the first that was stopped (or ran out) ends the move: the
    // second is not waited for.
    const TProfileListLock targetListLock(target);
    std::optional<TProfileListLock> currentListLock;
    if (targetListLock.Held())
        currentListLock.emplace(current);
    if (!targetListLock.Held() || !currentListLock->Held()) {
        outcome.Error = targetListLock.Held() ? currentListLock->Error() : targetListLock.Error();
        return rollBack(kProfileList);
    }
    targetList.BeginUpdate();
    for (const TPlaced& p : placed) {
        for (const auto& [key, value] : currentList.ReadSectionValues(p.Name))
            targetList.WriteString(p.Name, key, value);
        targetList.WriteString(kProfilesSection, p.Name, QString());
    }
    if (!targetList.EndUpdate())
        return rollBack(kProfileList);

    // Everything is at the new place and listed there: only now does the
    // old place give it up.
    currentList.BeginUpdate();
    for (const TPlaced& p : placed) {
        outcome.Merged << p.Name;
        if (!p.Aside.isEmpty()) {
            QDir(p.Aside).removeRecursively();
            QFile::remove(p.Aside);
        }
        // Opened by another process while it was copied: the old place
        // keeps it too (listed), and the one who has it open saves there.
        if (const QString open = OpenByAnother(current, p.Name); !open.isEmpty()) {
            outcome.OpenElsewhere << open + QStringLiteral("; it was copied and stays at the old place as well");
            continue;
        }
        QDir(current + p.Name).removeRecursively();
        currentList.EraseSection(p.Name);
        currentList.DeleteKey(kProfilesSection, p.Name);
    }
    (void)currentList.EndUpdate();
    return outcome;
}

} // namespace

TDataMoveOutcome MoveDataStorage(const QString& current, const QString& newLocation, const TDataMoveHooks& hooks)
{
    TDataMoveOutcome outcome;
    outcome.Check = CheckDataStorageTarget(current, newLocation);
    if (outcome.Check != TDataTargetCheck::Ok) {
        outcome.Result = TDataMoveResult::Refused;
        return outcome;
    }
    const QString from = WithSeparator(QDir::cleanPath(QFileInfo(current).absoluteFilePath()));
    // The very folder the check judged: ".." after a link leaves the link's
    // target, as the system goes, not the link's folder. Empty for a loop of links.
    const QString to = WithSeparator(ResolvedPath(newLocation));
    outcome.NewLocation = WithSeparator(newLocation);
    if (!QFileInfo(from).isDir() || to.isEmpty()) {
        outcome.Result = TDataMoveResult::Failed;
        outcome.Failures << QStringLiteral(".");
        return outcome;
    }

    if (QFileInfo::exists(to + kProfileList))
        return Merge(from, to, hooks, outcome);

    // The whole tree moves: every profile folder in it is held first, and
    // the folder of that name the copy writes into at the new place (a
    // profile another window or run works in there is kept from its saves
    // as a merge keeps it).
    TFolderLocks locks;
    for (const QString& name : ProfileFolders(from))
        if (!LockFolder(from + name, locks, outcome) || !LockFolder(to + name, locks, outcome))
            return outcome;
    // The list moves with the tree: no run changes it meanwhile.
    const TProfileListLock listLock(from);
    if (!listLock.Held()) {
        outcome.Error = listLock.Error();
        outcome.Failures << kProfileList;
        outcome.Result = TDataMoveResult::Failed;
        return outcome;
    }
    // Nothing is moved from under another process that has a profile open,
    // at the old place, nor copied over one another has open at the new
    // place (read as a merge reads them): a whole move cannot leave one
    // behind, so it is refused, naming the holder.
    const auto openByAnother = [&] {
        for (const QString& name : ProfileFolders(from)) {
            const QString old = OpenByAnother(from, name);
            const QString open = old.isEmpty() ? OpenByAnother(to, name) : old;
            if (open.isEmpty())
                continue;
            const QString where = old.isEmpty() ? QStringLiteral(" at the new place") : QStringLiteral(" at the old place");
            outcome.Error = open + where + QStringLiteral("; close it there, then move the data folder");
            outcome.Failures << name;
            outcome.Result = TDataMoveResult::Failed;
            return true;
        }
        return false;
    };
    if (openByAnother())
        return outcome;
    if (!CopyAndVerify(from, to, hooks, QString(), outcome.Failures)) {
        outcome.Result = TDataMoveResult::Failed;
        return outcome;
    }
    // Opened while it was copied: the old folder stays whole (the copy at
    // the new place is a second one, as after a failed copy).
    if (openByAnother())
        return outcome;
    if (!QDir(from).removeRecursively())
        outcome.Failures << from; // moved, but the old copy could not be removed completely
    outcome.Result = TDataMoveResult::Moved;
    return outcome;
}
