#pragma once

#include "Texts.h"

// Messages of the data-folder move. Always shown in English.
// Placeholders are printf style and filled in order by the code that shows
// the text.
namespace Preferencestrings {
inline constexpr TText MoveDirectoryError{"Preferencestrings", "MoveDirectoryError", "An error occurred changing your Data Storage Location. The location has not been changed."};
inline constexpr TText DuplicateProfiles{"Preferencestrings", "DuplicateProfiles", "There is already a profile for profile \"%s\" in \"%s\".\r\n\r\nWould you like to overwrite it with the one from \"%s\"?"};
// After a merge into another data folder: the profiles the user kept apart.
inline constexpr TText ProfilesLeftBehind{"Preferencestrings", "ProfilesLeftBehind", "These profiles were not moved and stay in \"%s\":\r\n\r\n%s"};

// The move did not begin (its wait for another save was stopped or ran out,
// or a profile folder could not be had): the reason follows it.
inline constexpr TText MoveNotBegun{"Preferencestrings", "MoveNotBegun", "Your Data Storage Location has not been changed, and nothing was moved."};

// A merge that failed and could not put back all it had done at the new
// location: each thing left there follows, one a line.
inline constexpr TText MoveUndoneInPart{"Preferencestrings", "MoveUndoneInPart", "Your Data Storage Location has not been changed, but the move could not be undone completely:"};
inline constexpr TText CopyLeftAt{"Preferencestrings", "CopyLeftAt", "\"%s\" holds a copy of a profile that is still in the old Data Storage Location; it can be deleted."};
inline constexpr TText SetAsideLeftAt{"Preferencestrings", "SetAsideLeftAt", "The profile \"%s\" of that location is now in \"%s\"; rename it back to \"%s\"."};

// A ZRXP text (invalid value, quality) that would not stand as one field of
// the sample lines: the field's name follows.
inline constexpr TText NotOneField{"Preferencestrings", "NotOneField", "\"%s\" must be one word: it cannot be empty or hold a blank or a control character. Nothing has been saved."};

// OK in Preferences wrote settings another window or process had changed
// while the dialog was open: their names follow, one a line.
inline constexpr TText ChangedElsewhereKept{"Preferencestrings", "ChangedElsewhereKept", "These settings were changed in another window or program while Preferences was open; your choice has replaced that change:\r\n\r\n%s"};

inline constexpr const TText* All[] = {
    &MoveDirectoryError, &DuplicateProfiles, &ProfilesLeftBehind, &MoveNotBegun, &MoveUndoneInPart, &CopyLeftAt,
    &SetAsideLeftAt, &NotOneField, &ChangedElsewhereKept
};
} // namespace Preferencestrings
