#pragma once

#include <QString>

// How the program tells whether two profile names or serial numbers are the
// same: without regard to the case of their letters. The profile list finds
// its sections and keys so, and so do the folders on a user's disk, so a
// number that differs from another only in letter case is that number
// everywhere it is compared: the profile list, the folders, the profile
// catalogue and the manufacturing database's serial numbers.

// The form under which two such texts compare equal (for sets and maps).
[[nodiscard]] inline QString NameKey(const QString& text)
{
    return text.toCaseFolded();
}

[[nodiscard]] inline bool SameNameKey(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
