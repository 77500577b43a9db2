/*
 * Copies a text in one pass from left to right, replacing conversions with the arguments in turn.
 */
#include "FormatText.h"

QString FormatText(const QString& text, const QStringList& args)
{
    QString out;
    out.reserve(text.size());
    int next = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('%') || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const QChar kind = text.at(i + 1);
        if (kind == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
        } else if ((kind == QLatin1Char('s') || kind == QLatin1Char('d') || kind == QLatin1Char('i')) &&
                   next < args.size()) {
            // The argument goes straight to the output and is not scanned, so a "%s" inside it
            // stays as text.
            out += args.at(next++);
            ++i;
        } else {
            // Only the "%" is copied; the next pass handles the character after it.
            out += c;
        }
    }
    return out;
}
