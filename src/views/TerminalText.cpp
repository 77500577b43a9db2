/*
 * Stateless functions that turn typed characters and received blocks into terminal text and append
 * captured bytes to a file; the caller carries the memo text, the after-Enter flag and the capture
 * path between calls.
 */
#include "TerminalText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TTerminalKey TerminalKeyPress(const QString& memo, char16_t code)
{
    // Built by count and character, so code 0 still gives one byte to send; U+0141 goes out as
    // 0x41.
    TTerminalKey key{QByteArray(1, char(code & 0xFF)), memo};
    if (code >= 32)
        key.Text += QChar(code);
    else if (code == 13)
        key.Text += QLatin1Char('\n');
    else if (code == 8 && !key.Text.isEmpty() && key.Text.back() != QLatin1Char('\n'))
        key.Text.chop(1);
    return key;
}

QString ShownReceivedText(const QString& text, bool afterEnter)
{
    if (!afterEnter)
        return text;
    // The pair is tested first, or a leading CR LF would lose only its CR.
    if (text.startsWith(QLatin1String("\r\n")))
        return text.mid(2);
    if (text.startsWith(QLatin1Char('\n')) || text.startsWith(QLatin1Char('\r')))
        return text.mid(1);
    return text;
}

QByteArray ReceivedPart(const QByteArray& block)
{
    const qsizetype nul = block.indexOf('\0');
    return nul < 0 ? block : block.first(nul);
}

QString CaptureFilePath(const QString& chosen)
{
    const QFileInfo info(chosen);
    const QString name = info.fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    return QDir(QDir::cleanPath(info.absolutePath())).filePath(name);
}

TCaptureWrite AppendCapture(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return {false, file.errorString()};
    if (file.write(bytes) != bytes.size() || !file.flush())
        return {false, file.errorString()};
    // Closing can fail on its own, so success is returned only after it.
    file.close();
    if (file.error() != QFileDevice::NoError)
        return {false, file.errorString()};
    return {};
}
