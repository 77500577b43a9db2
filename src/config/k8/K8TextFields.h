#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

struct TK8Field;

// Texts of the K8 image: Windows-1252 bytes ended by a NUL inside a
// fixed-size field. The device's own files may fill a field without a NUL,
// so reading stops at the field's end as well.

// The text of size bytes at offset (empty where the field lies outside the image).
[[nodiscard]] QString ReadK8Text(const QByteArray& image, int offset, int size);
[[nodiscard]] QString ReadK8Text(const QByteArray& image, const TK8Field& field);

// Stores text in the field, cut to size - 1 bytes so that it always keeps its
// NUL, and zero-fills the rest of the field (bytes after the NUL never travel
// in delta records). Nothing is written (false) when the field lies outside
// the image or the text has a letter the logger's code page cannot hold.
bool WriteK8Text(QByteArray& image, int offset, int size, const QString& text);
bool WriteK8Text(QByteArray& image, const TK8Field& field, const QString& text);

// The same by parameter id; false (and nothing written) for an id that is
// unknown or not a text, or a text the code page cannot hold.
[[nodiscard]] bool WriteK8Text(QByteArray& image, std::uint16_t id, const QString& text);
