#pragma once

#include <QString>

// Who passed a device's QC: the display name, a blank and the account name
// in parentheses; either part may be missing.
[[nodiscard]] QString ComposeQcStaffName(const QString& displayName, const QString& accountName);

// The staff name of the user running the program: the full name from the
// password database (the first comma-separated part of its GECOS field) and
// "<host>\<login>" as the account name.
[[nodiscard]] QString QcStaffName();
