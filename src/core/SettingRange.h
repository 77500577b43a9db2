#pragma once

#include <QString>

// A number read from a profile, the settings or a catalogue file, checked
// against the range its dialog allows before it is used. A value outside the
// range gives way to the default, and a log line names where it came from,
// the value and the default taken instead.
[[nodiscard]] int CheckedSetting(const QString& name, int value, int min, int max, int defaultValue);

// The same for a number that is used as a time in milliseconds: seconds times
// 1000, never wrapping past the int range.
[[nodiscard]] int SecondsToMs(int seconds);

// A text that stands as one field of a line its readers split at blanks: not
// empty, and neither a blank of any kind nor a control character in it.
[[nodiscard]] bool IsOneFieldText(const QString& text);

// What a log says of a stored text that is no such field: the setting, the
// text (its unprintable characters by their codes) and the default taken
// instead. Empty when the text is one field.
[[nodiscard]] QString NotOneFieldText(const QString& name, const QString& text, const QString& defaultValue);

// A text setting that must be one such field, read as CheckedSetting reads a
// number: another text gives way to the default, and a log line names the
// setting, the text and the default taken instead.
[[nodiscard]] QString CheckedFieldText(const QString& name, const QString& text, const QString& defaultValue);
