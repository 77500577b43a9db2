/*
 * Builds date, time and number texts from a QLocale and reads typed numbers back. The date and
 * time functions edit or scan the locale's own format patterns, treating quoted parts as literal
 * text. The number functions pair one reader, NumberFromUserText, with writers that go through
 * TypedBackForm, so that ranges and refusals show numbers in a form the reader takes.
 * UseMachineNumberFormats is the exception: it changes a setting of the whole process.
 */
#include "RegionalText.h"

#include "SingleFloat.h"

#include <cmath>
#include <limits>

#include <clocale>

namespace {

// Gives the first character outside quotes that is neither one of letters nor a blank:
// "dd.MM.yyyy" with "dMy" gives '.'. A pattern without such a character gives fallback.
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
    // The test comes first because replacing "yy" inside "yyyy" would double it to eight letters.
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
        // The quote itself is still copied below, so the result stays a valid pattern and a quoted
        // 't' survives as literal text.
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
    // A zone in parentheses leaves an empty pair: "HH:mm:ss (t)" is "HH:mm:ss ()" here and
    // "HH:mm:ss" after trimming.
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
    // The regional form goes first, so "1,500" under German settings is 1.5. "1.500" is refused
    // there as grouped and then read by the C form. Under English settings both forms refuse
    // "1,500".
    for (QLocale form : {locale, QLocale::c()}) {
        form.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
        bool ok = false;
        const double value = form.toDouble(trimmed, &ok);
        if (ok && std::isfinite(value))
            return value;
    }
    return std::nullopt;
}

namespace {

// The options match those of NumberFromUserText: with group separators written, the reader would
// refuse the program's own text.
QLocale TypedBackForm(const QLocale& locale)
{
    QLocale form = locale;
    form.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return form;
}

} // namespace

QString NumberTypedBackText(double value, const QLocale& locale)
{
    if (value == 0)
        return QStringLiteral("0"); // never "-0"
    // Written out while that stays short (65535, never 6.5535e+04), with an
    // exponent beyond.
    const char format = std::fabs(value) < 1e15 ? 'f' : 'g';
    return TypedBackForm(locale).toString(value, format, QLocale::FloatingPointShortest);
}

QString NumberRangeText(double low, double high, const QLocale& locale)
{
    return NumberTypedBackText(low, locale) + QStringLiteral(" to ") + NumberTypedBackText(high, locale);
}

QString SingleRangeText(const QLocale& locale)
{
    // Eight significant digits are the largest single's own shortest text;
    // the double's shortest text would show seventeen.
    const double largest = std::numeric_limits<float>::max();
    const QLocale form = TypedBackForm(locale);
    return form.toString(-largest, 'g', 8) + QStringLiteral(" to ") + form.toString(largest, 'g', 8);
}

QString SingleRangeDigitsText(const QLocale& locale)
{
    // The eight significant digits of the largest single, then zeros to its
    // decimal exponent.
    const int exponent = std::numeric_limits<float>::max_exponent10;
    // With a decimal exponent of 38, the eight digits are followed by 31 zeros, 39 digits in all.
    const QString digits = QStringLiteral("34028235") + QString(exponent - 7, u'0');
    const QLocale form = TypedBackForm(locale);
    return form.negativeSign() + digits + QStringLiteral(" to ") + digits;
}

QString RefusalWithRange(const QString& refusal, const QString& range)
{
    if (range.isEmpty())
        return refusal;
    // The full stop is added only when missing, so the range always starts a new sentence.
    const QString told = refusal.endsWith(QLatin1Char('.')) ? refusal : refusal + QLatin1Char('.');
    return told + QStringLiteral(" It takes a number from ") + range + QLatin1Char('.');
}

TTypedSingle SingleFromUserText(const QString& text, const QLocale& locale, const QString& what)
{
    const std::optional<double> number = NumberFromUserText(text, locale);
    // Both texts go into one arg call, so a "%2" typed by the user is shown as typed and not
    // replaced by the field name.
    if (!number)
        return {std::nullopt, QStringLiteral("'%1' is not a number for %2.").arg(text, what)};
    const std::optional<float> single = SingleFromDouble(*number);
    if (!single)
        return {std::nullopt, QStringLiteral("'%1' is outside what %2 holds, a single-precision number from %3.")
                                  .arg(text, what, SingleRangeText(locale))};
    return {single, QString()};
}
