/*
 * Checks stored numbers and texts before use and puts a default in place of an unfit one, with a
 * warning in the log. NotOneFieldText both judges a text and words the message, so
 * CheckedFieldText only has to see whether that message is empty. The defaults are returned
 * unchecked, so callers must pass fitting ones.
 */
#include "SettingRange.h"

#include <QLoggingCategory>

#include <algorithm>
#include <limits>

namespace {
Q_LOGGING_CATEGORY(lcSettings, "vantelo.settings")
} // namespace

int CheckedSetting(const QString& name, int value, int min, int max, int defaultValue)
{
    if (value >= min && value <= max)
        return value;
    qCWarning(lcSettings).noquote() << QStringLiteral("%1 = %2 is outside %3..%4; the default %5 is used instead.")
                                           .arg(name)
                                           .arg(value)
                                           .arg(min)
                                           .arg(max)
                                           .arg(defaultValue);
    return defaultValue;
}

bool IsOneFieldText(const QString& text)
{
    return !text.isEmpty() && std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.isSpace() || c.category() == QChar::Other_Control;
    });
}

QString NotOneFieldText(const QString& name, const QString& text, const QString& defaultValue)
{
    if (IsOneFieldText(text))
        return QString();
    // The text as stored would break the log line itself: its characters are
    // shown by their codes where they are not plain.
    QString shown;
    for (const QChar c : text)
        shown += c.isPrint() && c != QChar::Nbsp ? QString(c)
                                                 : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return QStringLiteral("The setting %1=\"%2\" is not one word without blanks or control characters: it is "
                          "taken as %3.")
        .arg(name, shown, defaultValue);
}

QString CheckedFieldText(const QString& name, const QString& text, const QString& defaultValue)
{
    const QString told = NotOneFieldText(name, text, defaultValue);
    if (told.isEmpty())
        return text;
    qCWarning(lcSettings).noquote() << told;
    return defaultValue;
}

int SecondsToMs(int seconds)
{
    constexpr qint64 kMaxMs = std::numeric_limits<int>::max();
    // Widened before multiplying, as 3,000,000 seconds make 3,000,000,000 ms, more than an int
    // holds; that is cut to 2,147,483,647. Negative times become 0.
    return int(std::clamp<qint64>(qint64(seconds) * 1000, 0, kMaxMs));
}
