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
//
// EncodeWindows1252 is the conversion: it gives the bytes and the
// characters the code page cannot hold (each once, in the order met; a
// character outside the basic plane counts as one). A text bound for a
// device, an image or a calibration block is refused when Missing is not
// empty, naming the field; nothing is written in its place.
struct TWindows1252Text {
    QByteArray Bytes;  // the text's bytes, "?" (0x3F) for each character in Missing
    QString Missing;   // the characters that have no byte, each once
    [[nodiscard]] bool Whole() const { return Missing.isEmpty(); }
};
[[nodiscard]] TWindows1252Text EncodeWindows1252(const QString& text);

// The bytes of EncodeWindows1252 alone, "?" for what the code page cannot
// hold: only for texts of our own (log lines, a file for the user's own
// reading) where a "?" loses nothing a device or an image keeps. A text
// never gets shorter and a non-empty text never gives no bytes.
[[nodiscard]] QByteArray ToWindows1252(const QString& text);
[[nodiscard]] QString FromWindows1252(QByteArrayView bytes);

// The characters of text that the code page cannot hold, each once, quoted
// and separated for a message: "Ł", "ź".
[[nodiscard]] QString QuotedLetters(const QString& missing);

// The common helpers' name for the lossy form; an empty text gives no bytes.
[[nodiscard]] inline QByteArray ToNarrowString(const QString& text)
{
    return ToWindows1252(text);
}
