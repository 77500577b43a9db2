/*
 * Turns single values into report text; the functions share no state, and a locale passed in
 * supplies the decimal separator.
 */
#include "ReportValues.h"

#include <charconv>

QString ReportUtcHours(qint16 minutes, const QLocale& locale)
{
    // Two decimals are printed and at most one zero is dropped, so 600 minutes goes from "10.00"
    // to "10.0" while 345 stays "5.75".
    QString text = locale.toString(minutes / 60.0, 'f', 2);
    if (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

QString ReportGeneralNumber(double value, const QLocale& locale)
{
    // As "%.15G" in the C locale, whatever the process locale says.
    char buffer[64];
    const std::to_chars_result end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    QString text = QString::fromLatin1(buffer, end.ptr - buffer).toUpper();
    const qsizetype e = text.indexOf(QLatin1Char('E'));
    if (e >= 0 && e + 1 < text.size() && (text[e + 1].isDigit() || text[e + 1] == QLatin1Char('+') ||
                                          text[e + 1] == QLatin1Char('-'))) {
        // toInt takes the sign and leading zeros, so "1E+15" becomes "1E15" and "1E-07" becomes
        // "1E-7"; INF and NAN hold no E and skip this.
        const int exponent = text.mid(e + 1).toInt();
        text = text.left(e) + QLatin1Char('E') + QString::number(exponent);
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
    // The mask's length is fixed, so it does not tell how long the secret is.
    return secret.isEmpty() ? QString() : kReportMask;
}
