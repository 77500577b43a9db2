#pragma once

#include <QString>

#include <functional>
#include <vector>

class TProfileCatalogue;

// One row of the profile chooser. A profile kept under its serial number
// shows its stored name and the key as serial number; one kept under its
// name shows the key as name and its stored serial number. A working
// profile shows no name; one filed under its serial number with a working
// name (earlier versions did so) shows its serial number as name.
struct TProfileRow {
    QString Key; // the catalogue key: the only thing a delete goes by
    QString Name;
    QString SerialNo;
    QString Connection;
    friend bool operator==(const TProfileRow&, const TProfileRow&) = default;
};

// The catalogue's profiles in listing order; empty when there is none.
[[nodiscard]] std::vector<TProfileRow> ProfileChooserRows(const TProfileCatalogue& catalogue);

// Deletes the row's profile: its folder, its section and its listing, by the
// catalogue key alone, so a name that equals another profile's key never
// reaches that profile. False when the key is not usable or something could
// not be removed (what was removed stays removed), or refuse said why not
// (asked once the deletion holds its locks); the catalogue's LastError says
// why.
[[nodiscard]] bool DeleteChosenProfile(TProfileCatalogue& catalogue, const TProfileRow& row,
                                       const std::function<QString()>& refuse = {});
