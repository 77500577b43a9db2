#include "RegionalText.h"

#include <cmath>

#include <clocale>

namespace {

QChar FirstSeparator(const QString& format, const QString& letters, QChar fallback)
{
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        if (!quoted && !letters.contains(c) && !c.isSpace())
            return c;
    }
    return fallback;
}

} // namespace

void UseMachineNumberFormats()
{
    std::setlocale(LC_NUMERIC, "C");
}

QString ShortDateFormatFullYear(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

QString LongTimeFormatWithoutZone(const QLocale& locale)
{
    // Every unquoted run of "t" is the zone; the blanks before it go with it.
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString kept;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char('t')) {
            kept += c;
            continue;
        }
        while (i + 1 < format.size() && format.at(i + 1) == QLatin1Char('t'))
            ++i;
        while (!kept.isEmpty() && kept.back().isSpace())
            kept.chop(1);
    }
    kept.replace(QLatin1String("()"), QString());
    return kept.trimmed();
}

QString RegionalDateTimeText(const QDateTime& time, const QLocale& locale)
{
    const QString date = locale.toString(time.date(), ShortDateFormatFullYear(locale));
    if (time.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + locale.toString(time.time(), LongTimeFormatWithoutZone(locale));
}

QChar RegionalDateSeparator(const QLocale& locale)
{
    return FirstSeparator(locale.dateFormat(QLocale::ShortFormat), QStringLiteral("dMy"), QLatin1Char('/'));
}

QChar RegionalTimeSeparator(const QLocale& locale)
{
    return FirstSeparator(locale.timeFormat(QLocale::LongFormat), QStringLiteral("hHmsztAaPp"), QLatin1Char(':'));
}

QChar RegionalDecimalPoint(const QLocale& locale)
{
    return locale.decimalPoint().isEmpty() ? QLatin1Char('.') : locale.decimalPoint().at(0);
}

std::optional<double> NumberFromUserText(const QString& text, const QLocale& locale)
{
    const QString trimmed = text.trimmed();
    for (QLocale form : {locale, QLocale::c()}) {
        form.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
        bool ok = false;
        const double value = form.toDouble(trimmed, &ok);
        if (ok && std::isfinite(value))
            return value;
    }
    return std::nullopt;
}
