#include "RecentProfileCheck.h"

#include "ProfileNames.h"
#include "TLoggerProfile.h"
#include "TProfileCatalogue.h"

bool RecentProfileExists(const QString& baseFolder, const QString& entry)
{
    if (ProfileFolderExists(baseFolder, entry))
        return true;
    TLoggerProfile probe(baseFolder);
    return TProfileCatalogue(baseFolder).OpenProfileByName(entry, probe) == TProfileCatalogue::TOpenResult::Found &&
           ProfileFolderExists(baseFolder, probe.SerialNo.isEmpty() ? probe.Name : probe.SerialNo);
}
