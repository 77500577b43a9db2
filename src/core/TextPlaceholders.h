#pragma once

#include <QString>
#include <QStringList>

// The placeholders of a text in the order they are filled: printf
// conversions ("%d", "%s", "%5.2f" -> "d", "s", "f", with "*" for a width or
// precision taken from the arguments) and QString::arg markers ("%1" -> "%1").
// "%%" and a "%" that starts no conversion ("100%") are plain text.
[[nodiscard]] QStringList TextPlaceholders(const QString& text);

// True when a translation can be formatted with the arguments meant for the
// English wording: both have the same placeholders in the same order.
[[nodiscard]] bool SamePlaceholders(const QString& english, const QString& translation);
