#pragma once

#include <QString>

// The message an editor shows when a field holds a value its image cannot
// take, by the field's control name: "edtMultiplier" gives "Invalid
// multiplier. Please enter a valid number.", "edtTrigger2" the message of
// alarm 2's trigger. Names no model gives a message of its own get a
// message that names no control.
[[nodiscard]] QString FieldErrorText(const QString& name);

// The refusal of a text with letters the logger's code page cannot hold
// (missing: those letters, each once), naming the field as the user finds
// it: The logger cannot hold the letters "Ł", "ź" of General - Site Name.
[[nodiscard]] QString NotInCodePageText(const QString& fieldTitle, const QString& missing);

// The refusal of a number field: its message told with the range the field
// takes (RefusalWithRange), unless the message names the range itself (the
// UTC offset's "Must be between -12 and +14 hours").
[[nodiscard]] QString FieldRefusalText(const QString& name, const QString& message, const QString& range);
