#include "ProfileChooserRows.h"

#include "ProfileNames.h"
#include "TProfileCatalogue.h"

std::vector<TProfileRow> ProfileChooserRows(const TProfileCatalogue& catalogue)
{
    std::vector<TProfileRow> rows;
    for (const TProfileCatalogue::TEntry& entry : catalogue.Entries()) {
        TProfileRow row;
        row.Key = entry.Key;
        if (entry.Name.isEmpty()) {
            row.Name = entry.Key;
            row.SerialNo = entry.SerialNo;
        } else {
            row.Name = entry.Name;
            row.SerialNo = entry.Key;
        }
        if (IsWorkingProfileName(row.Name))
            row.Name.clear();
        row.Connection = entry.Connection;
        rows.push_back(row);
    }
    return rows;
}

bool DeleteChosenProfile(TProfileCatalogue& catalogue, const TProfileRow& row)
{
    if (row.Key.isEmpty())
        return false;
    return catalogue.RemoveProfile(row.Key);
}
