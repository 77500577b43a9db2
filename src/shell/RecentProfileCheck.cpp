/*
 * Resolves a recent-profiles entry to an existing profile folder, first through the catalogue and
 * then by taking the entry itself as folder name.
 */
#include "RecentProfileCheck.h"

#include "ProfileNames.h"
#include "TLoggerProfile.h"
#include "TProfileCatalogue.h"

QString RecentProfileFolder(const QString& baseFolder, const QString& entry)
{
    TLoggerProfile probe(baseFolder);
    if (TProfileCatalogue(baseFolder).OpenProfileByName(entry, probe) == TProfileCatalogue::TOpenResult::Found) {
        // The serial number, when there is one, takes precedence over the name.
        const QString key = probe.SerialNo.isEmpty() ? probe.Name : probe.SerialNo;
        if (ProfileFolderExists(baseFolder, key))
            return key;
    }
    return ProfileFolderExists(baseFolder, entry) ? entry : QString();
}

bool RecentProfileExists(const QString& baseFolder, const QString& entry)
{
    return !RecentProfileFolder(baseFolder, entry).isEmpty();
}
