/*
 * Reduces a text to its list of placeholders in one regular expression scan, so that two wordings
 * can be compared element by element.
 */
#include "TextPlaceholders.h"

#include <QRegularExpression>

QStringList TextPlaceholders(const QString& text)
{
    static const QRegularExpression kPlaceholder(QStringLiteral(
        R"(%(?:(%)|[-+ #0]*(\*|[0-9]+)?(?:\.(\*|[0-9]+))?(hh|h|ll|l|L|q|j|z|t)?([diouxXeEfFgGaAcspn])|([1-9][0-9]?)))"));
    QStringList result;
    auto it = kPlaceholder.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.hasCaptured(1))
            continue; // "%%"
        // The printf form is tried first, so "%5d" is a width, not marker 5.
        if (m.hasCaptured(6)) {
            result << QLatin1Char('%') + m.captured(6);
            continue;
        }
        // "%*.2ld" gives "*ld": the fixed precision is dropped because it takes no argument, while
        // the length stays because it changes the type of the argument read.
        QString token;
        if (m.captured(2) == QLatin1String("*"))
            token += QLatin1Char('*');
        if (m.captured(3) == QLatin1String("*"))
            token += QLatin1Char('*');
        token += m.captured(4) + m.captured(5);
        result << token;
    }
    return result;
}

bool SamePlaceholders(const QString& english, const QString& translation)
{
    return TextPlaceholders(english) == TextPlaceholders(translation);
}
