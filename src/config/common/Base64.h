#pragma once

#include <QByteArray>

// Base64 of the codec's text operations: standard alphabet, "=" padding,
// no line breaks.

// n bytes give 4 x ceil(n / 3) characters; no bytes give no characters.
[[nodiscard]] QByteArray Base64Encode(const QByteArray& bytes);

// Lenient by design, so that every text the settings store may hold decodes
// without an error: the text is read as whole groups of four characters (1
// to 3 trailing characters are ignored); within a group, decoding stops at
// the first "=" and 2, 3 or 4 characters before it give 1, 2 or 3 bytes;
// a group after a padded one is decoded like any other; a character outside
// the alphabet counts as the value 0.
[[nodiscard]] QByteArray Base64Decode(const QByteArray& text);
