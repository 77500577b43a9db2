#include "ProfileChooserRows.h"

#include "ConnectionEntry.h"
#include "NameKey.h"
#include "ProfileNames.h"
#include "TIniFile.h"
#include "TProfileCatalogue.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// A list written before every kind of connection was named in it: the
// profile's own file says how it is reached.
QString StoredConnectionText(const QString& base, const QString& key)
{
    if (!IsValidProfileName(key))
        return QString();
    const QString file = QDir(QDir(base).filePath(key)).filePath(key + QStringLiteral(".ini"));
    if (!QFileInfo::exists(file))
        return QString();
    return ConnectionTypeText(TIniFile(file).ReadInteger(QStringLiteral("Connection"), QStringLiteral("Type"), 0));
}

} // namespace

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
        // A working profile shows no name; one an earlier version filed
        // under its serial number with the working name goes by that
        // number, as it does once opened.
        if (IsWorkingProfileName(row.Name))
            row.Name = entry.Name.isEmpty() || IsWorkingProfileName(entry.Key) ? QString() : entry.Key;
        row.Connection = entry.Connection.isEmpty() ? StoredConnectionText(catalogue.BaseFolder(), entry.Key)
                                                    : entry.Connection;
        rows.push_back(row);
    }
    return rows;
}

bool DeleteChosenProfile(TProfileCatalogue& catalogue, const TProfileRow& row, const std::function<QString()>& refuse)
{
    if (row.Key.isEmpty())
        return false;
    // The row was read when the chooser was filled. Once the deletion holds
    // the list, its key must still be listed: a profile another run filed
    // under its serial number meanwhile (or deleted) is no longer there, and
    // a deletion that then removed nothing is not one to tell as done.
    const auto guard = [&catalogue, &row, &refuse]() -> QString {
        const std::vector<TProfileCatalogue::TEntry> entries = catalogue.Entries();
        const bool listed =
            std::any_of(entries.cbegin(), entries.cend(),
                        [&row](const TProfileCatalogue::TEntry& e) { return SameNameKey(e.Key, row.Key); });
        if (!listed)
            return QStringLiteral("It is no longer listed under \"%1\": another window or run filed it under another "
                                  "key, or deleted it, meanwhile")
                .arg(row.Key);
        return refuse ? refuse() : QString();
    };
    return catalogue.RemoveProfile(row.Key, guard);
}
