#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

// Moving the base data folder to a location the user chose in the
// preferences. Every file is copied and checked at the new place before
// anything at the old place is removed, so an interrupted or failed move
// never loses data: the worst case is a second, partial copy.
//
// A new location without a profile list receives the whole tree, and the old
// folder is removed. A new location that already holds a profile list (it is
// or was another base data folder) receives the profiles that the old list
// names, one folder at a time; a profile it already has is replaced only when
// the user agrees. Each profile carried over leaves the old folder; what was
// not carried over (declined profiles, the program's own folders) stays there.
// A merge is all or nothing: when any profile cannot be put in place or the
// new list cannot be written, every profile stays at the old place.
//
// Every profile folder the move copies, removes or replaces is held with its
// write lock (TProfileWriteLock) from before its first file is copied to the
// end of the move, so no save of an unload or a clear lands half in the old
// copy. A lock that cannot be had within its bound ends the move before
// anything is changed, naming the folder.
//
// A profile that another process (a window, an unattended run, another
// station on a shared folder) has open at the old place is never removed
// from under it, nor one open at the new place replaced: a whole move is
// refused, naming the profile, who has it and where, and a merge leaves
// that profile where it is. Who has it open is read once the locks are
// held, and again before the old place gives anything up. A window of this
// process follows the move at its next read.

// Why a location cannot take the data.
enum class TDataTargetCheck {
    Ok,
    Empty,    // no location given
    Same,     // the current folder itself, written another way
    Inside,   // a folder below the current one
    Contains, // a folder above the current one
};
[[nodiscard]] TDataTargetCheck CheckDataStorageTarget(const QString& current, const QString& target);

enum class TDataMoveResult {
    Moved,   // fresh copy; the old folder is gone
    Merged,  // profiles merged into an existing data folder
    Refused, // the location cannot take the data (see Check); nothing changed
    Failed,  // a copy, a rename or a list write failed; the old folder is untouched
};

struct TDataMoveOutcome {
    TDataMoveResult Result = TDataMoveResult::Failed;
    TDataTargetCheck Check = TDataTargetCheck::Ok;
    QString NewLocation;   // the target with its trailing separator
    QStringList Failures;  // files or entries that could not be copied or written
    QStringList Merged;    // profile folders carried over by a merge
    QStringList LeftBehind; // profile folders a merge left at the old place
    // Of those, the ones another process has open there: which, and who.
    QStringList OpenElsewhere;
    // What a merge that failed could not put back at the new location: the
    // copies it placed and could not remove (their profiles are still at
    // the old place) ...
    QStringList CopiesLeft;
    // ... and that location's own profiles it had set aside and could not
    // give their names back: (where each is now, its name).
    QList<std::pair<QString, QString>> SetAsideLeft;
    // Why the move did not begin: a profile folder whose write lock another
    // save held past its bound (the folder named); empty otherwise.
    QString Error;
};

struct TDataMoveHooks {
    // A profile folder of this name is at the new location already: true
    // replaces it with the old location's one.
    std::function<bool(const QString& name, const QString& newLocation, const QString& currentLocation)> AskOverwrite;
    // Copies one file (the destination does not exist); empty: QFile::copy.
    std::function<bool(const QString& source, const QString& destination)> CopyFile;
    // Renames a folder into or out of its place at the new location; empty:
    // QDir::rename.
    std::function<bool(const QString& from, const QString& to)> Rename;
    // Gives a profile of the new location that a failed merge had set aside
    // its name back; empty: QDir::rename.
    std::function<bool(const QString& from, const QString& to)> RenameBack;
};

// Copies the tree of source into destination (created with its parents),
// replacing files of the same name. Returns the files that could not be
// copied (relative paths); a missing source gives {"."}.
[[nodiscard]] QStringList CopyFolderTree(const QString& source, const QString& destination,
                                         const std::function<bool(const QString&, const QString&)>& copyFile = {});
// True when every file below source exists below destination with the same
// size and content.
[[nodiscard]] bool SameFolderContent(const QString& source, const QString& destination);

// current ends with a separator; newLocation as the user typed it.
[[nodiscard]] TDataMoveOutcome MoveDataStorage(const QString& current, const QString& newLocation,
                                               const TDataMoveHooks& hooks);
