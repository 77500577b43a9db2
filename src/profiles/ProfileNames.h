#pragma once

#include <QString>

// Profile folder names come from a device's serial number or a user's
// profile name, and folders of that name are moved and removed with all
// their content. Every such text passes IsValidProfileName before it becomes
// a path, and every removal is checked to stay inside the base folder.

// No path separator, not "." or "..", no control character, not empty, no
// blank at either end, and not a folder the program keeps for itself in the
// data folder (KeptFolderName).
[[nodiscard]] bool IsValidProfileName(const QString& name);

// The folders the program keeps for itself in the data folder, beside the
// profiles' folders: "Logs" and "Temp" (made at every start; Temp holds the
// marks of open profiles and the locks of unattended runs), "Programs" (the
// device package), "Sounds" and "Defaults" (the editors' Save as Default),
// and its hidden work folders (a command's copy of the files it sends, a
// package being installed, a profile being moved by the data-folder move).
// A profile filed under one of these names would share that folder with
// what the program puts there, and its Delete would remove it. Names and
// serial numbers compare without regard to case (as the profile list does,
// and as a disk that ignores case finds folders), so "LOGS" is "Logs" too.
// The kept folder's name as the program spells it when name is one of them,
// name itself for a hidden work folder's form; else the empty text.
[[nodiscard]] QString KeptFolderName(const QString& name);

// What of key the profile list ("ProfileList.ini") cannot hold, where a
// profile's name or serial number becomes a key of its section Profiles and
// the name of a section of its own: "=" (it ends a key), "]" (it ends a
// section's name), "[" or ";" at the start (a section line, a comment), or
// the list's own section "Profiles" in any letter case. Empty when the list
// holds key as it stands; otherwise the character (or the name) refused.
[[nodiscard]] QString ProfileListRefusal(const QString& key);

// A character that may stand in a profile name: not one of " * / : < > ? \ |
// and not a control character.
[[nodiscard]] bool IsValidNameChar(QChar c);

// The one check of a name the user gives a profile, whichever dialog it is
// typed in (the connection dialog for Edit and Quick Connect, a rename): a
// name the profile list takes as a folder name (IsValidProfileName) without
// a character a file name cannot hold, one the profile list can hold as a
// key and a section (ProfileListRefusal), and no working profile's name in
// any letter case (the list compares its keys so).
// Empty is Missing when the profile must keep a name, else Good (a new
// connection without a name).
enum class TProfileNameCheck { Good, Missing, Invalid };
[[nodiscard]] TProfileNameCheck CheckProfileName(const QString& name, bool required);
// Whether a profile whose name is currentName must keep one: every profile
// but a new connection's (editing false) and a working profile, which go
// without a name until their logger's serial number files them.
[[nodiscard]] bool ProfileNameRequired(const QString& currentName, bool editing);

// A working profile (the profile of a connection made without a profile name)
// is named exactly "temp" followed by decimal digits; "Temperature site" is an
// ordinary profile.
[[nodiscard]] bool IsWorkingProfileName(const QString& name);
// The working profile's form in any letter case ("TEMP123"): the profile
// list ignores case, so such a key is the working profile's entry too.
[[nodiscard]] bool HasWorkingProfileForm(const QString& name);
[[nodiscard]] QString WorkingProfileName(qint64 processId);

// base + name when name is valid, else the empty text.
[[nodiscard]] QString ProfileFolderPath(const QString& baseFolder, const QString& name);
// True when the folder base/name exists (a real folder, not a link).
[[nodiscard]] bool ProfileFolderExists(const QString& baseFolder, const QString& name);

enum class TFolderResult { Done, InvalidName, Missing, DestinationExists, OutsideBase, Failed };

// Removes base/name with all its content. A link in its place is removed as a
// link; nothing it points to is touched.
[[nodiscard]] TFolderResult RemoveProfileFolder(const QString& baseFolder, const QString& name);
// Renames base/from to base/to; refuses when base/to exists.
[[nodiscard]] TFolderResult MoveProfileFolder(const QString& baseFolder, const QString& from, const QString& to);
