#include "ReportValues.h"

#include <cmath>

namespace {

// Drops the trailing zeros of a fraction and a separator left alone.
void StripZeros(QString& text)
{
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
}

} // namespace

QString ReportUtcHours(qint16 minutes, const QLocale& locale)
{
    QString text = locale.toString(minutes / 60.0, 'f', 2);
    if (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

QString ReportNumber(double value, const QLocale& locale, int fixedFrom)
{
    if (std::isnan(value))
        return std::signbit(value) ? QStringLiteral("-NAN") : QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0");
    // The decimal exponent after rounding to 15 significant digits, so that
    // 9.999999999999999E14 counts as 1E15. Qt's conversions ignore the C
    // locale, so the separator is always a point until the end.
    const QString scientific = QString::number(value, 'e', 14);
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    const int exponent = scientific.mid(e + 1).toInt();
    QString text;
    if (exponent >= fixedFrom && exponent < 15) {
        text = QString::number(value, 'f', 14 - exponent);
        if (text.contains(QLatin1Char('.')))
            StripZeros(text);
    } else {
        text = scientific.left(e);
        StripZeros(text);
        text += QLatin1Char('E') + QString::number(exponent);
    }
    return text.replace(QLatin1Char('.'), locale.decimalPoint());
}

QString ReportEntry(std::span<const char* const> table, qint64 code)
{
    return code >= 0 && code < qint64(table.size()) ? QString::fromLatin1(table[std::size_t(code)])
                                                   : QString::number(code);
}

QString ReportMasked(const QString& secret)
{
    return secret.isEmpty() ? QString() : kReportMask;
}
