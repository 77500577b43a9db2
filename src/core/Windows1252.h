#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The one converter for the Windows-1252 code page, in which the devices
// keep their texts and the earlier program wrote its files and derived its
// keys. Every byte has a character and comes back as the same byte, so a
// text read from a device image or a file and written back is byte for byte
// what it was: the five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) read as the C1 controls U+0081, U+008D, U+008F, U+0090
// and U+009D and are written back from them, as the Windows conversions do.
// Any other character the code page cannot hold is written as "?" (0x3F),
// one "?" per character (a character outside the basic plane included), so
// a text never gets shorter and a non-empty text never gives no bytes.
[[nodiscard]] QByteArray ToWindows1252(const QString& text);
[[nodiscard]] QString FromWindows1252(QByteArrayView bytes);

// The common helpers' name for the same conversion, used for texts sent to
// the device; an empty text gives no bytes.
[[nodiscard]] inline QByteArray ToNarrowString(const QString& text)
{
    return ToWindows1252(text);
}
