#pragma once

#include <QString>

// The message an editor shows when a field holds a value its image cannot
// take, by the field's control name: "edtMultiplier" gives "Invalid
// multiplier. Please enter a valid number.", "edtTrigger2" the message of
// alarm 2's trigger. Names no model gives a message of its own get a
// message that names no control.
[[nodiscard]] QString FieldErrorText(const QString& name);
