#pragma once

#include <QString>

// Whether a recent-profiles entry (a profile key, or the name of a profile
// filed under its serial number) still leads to a profile under the base
// folder; an entry whose profile was removed or moved away does not.
[[nodiscard]] bool RecentProfileExists(const QString& baseFolder, const QString& entry);

// The folder of the profile an entry leads to (its key), or empty when it
// leads to none. Two entries with one folder name one profile.
[[nodiscard]] QString RecentProfileFolder(const QString& baseFolder, const QString& entry);
