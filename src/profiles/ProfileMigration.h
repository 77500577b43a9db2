#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QSettings;
class TPrompter;

// Start-up services of the profile catalogue: taking over the profiles of the
// previous major version, and removing the working profiles that earlier runs
// left behind.

// The previous version's settings key, where "BaseFolder" names its data
// folder (a missing key reads as no folder).
[[nodiscard]] std::unique_ptr<QSettings> OpenPreviousVersionKey();

struct TMigrationResult {
    int Copied = 0;       // profiles copied and listed
    QStringList NotCopied; // listed in the old catalogue but not taken over
    bool NoOldProfiles = false;
};

// Copies every profile folder of the previous version's data folder that its
// catalogue lists and ours does not, and lists it in ours with the keys of its
// old entry. The old folder is read from previousKey, or asked for through
// the prompter when the key holds none. A profile counts only when its whole
// folder was copied; a folder that is already in the way is left alone, and
// a half-made copy is removed again. Shows the outcome through the prompter.
TMigrationResult MigrateOldProfiles(const QString& baseFolder, QSettings* previousKey, TPrompter& prompter);

// Copies a folder's files and sub-folders at every depth; links are not
// followed and existing files are not overwritten. False when anything could
// not be copied.
[[nodiscard]] bool CopyFolderTree(const QString& source, const QString& destination);

// Removes every working-profile folder ("temp" followed by digits) directly
// inside the base folder with its catalogue entry; returns how many. Only the
// first running instance of a computer calls it; a data folder on a share
// may be another computer's too, or another user's of this one, whose
// instances this one cannot see: a working profile marked open (in
// marksFolder, by default the base folder's "Temp") by a program that still
// runs, or by one of another computer, which cannot be looked at from here,
// is left alone. A mark whose program has ended on this computer holds nothing.
int CleanTempProfiles(const QString& baseFolder, const QString& marksFolder = QString());
