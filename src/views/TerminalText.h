#pragma once

#include <QByteArray>
#include <QString>

// The modem terminal's text rules, without any widget.

// What one typed character does: the byte sent to the device (the low
// eight bits of its code, control characters included) and the memo's text
// after the local echo. Codes of 32 and above are echoed; Enter ends the
// line on screen; Backspace removes the last character unless it is a line
// feed; other codes show nothing.
struct TTerminalKey {
    QByteArray Send;
    QString Text;
};
[[nodiscard]] TTerminalKey TerminalKeyPress(const QString& memo, char16_t code);

// What a received text shows: right after a line the user ended with Enter,
// the line break that a modem's answer starts with is already on screen.
[[nodiscard]] QString ShownReceivedText(const QString& text, bool afterEnter);

// The part of a received block before its first zero byte.
[[nodiscard]] QByteArray ReceivedPart(const QByteArray& block);

// The capture file a save dialog's answer names, kept inside the folder the
// user chose: the answer's last component joined to its folder. Empty when
// that component is no file name ("", "." or "..").
[[nodiscard]] QString CaptureFilePath(const QString& chosen);

// Appends bytes to the capture file, creating it when missing; false (with
// the reason) when the file could not be opened or not all bytes were
// written and flushed.
struct TCaptureWrite {
    bool Ok = true;
    QString Message;
};
[[nodiscard]] TCaptureWrite AppendCapture(const QString& path, const QByteArray& bytes);
