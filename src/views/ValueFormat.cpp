/*
 * Number-to-text and axis-step arithmetic without shared state: a value is rounded to the format's
 * decimals first, and padding, sign and decimal point are then applied to the resulting digits.
 */
#include "ValueFormat.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

QString FormatSampleValue(double value, const QString& format, QChar decimalPoint)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (format.isEmpty())
        return QString::number(value, 'g', 15).replace(QLatin1Char('.'), decimalPoint);
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? format : format.left(point);
    const int decimals = point < 0 ? 0 : int(format.mid(point + 1).count(QLatin1Char('0')));
    const int digits = int(whole.count(QLatin1Char('0')));
    // fabs keeps the sign out of the padding: -3.14159 with "00.000" goes from "3.142" to "03.142"
    // to "-03.142".
    QString text = QString::number(std::fabs(value), 'f', decimals);
    const qsizetype intLength = text.indexOf(QLatin1Char('.')) < 0 ? text.size() : text.indexOf(QLatin1Char('.'));
    if (intLength < digits)
        text.prepend(QString(digits - intLength, QLatin1Char('0')));
    // The format ".00" asks for no integer digit, so 0.5 becomes ".50".
    if (digits == 0 && text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    // A value rounded to zero loses its sign: -0.0004 with "0.000" gives "0.000".
    const bool negative = value < 0 && text.contains(QRegularExpression(QStringLiteral("[1-9]")));
    text.replace(QLatin1Char('.'), decimalPoint);
    return negative ? QLatin1Char('-') + text : text;
}

double NiceTickStep(double span, int maxTicks)
{
    if (!std::isfinite(span) || span <= 0 || maxTicks < 1)
        return 0;
    const double raw = span / maxTicks;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    // For span 7 and 6 ticks raw is about 1.17 and magnitude 1, so 2 is returned. The tolerance
    // keeps rounding noise from skipping an exact step.
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (m * magnitude >= raw * (1 - 1e-12))
            return m * magnitude;
    return 10 * magnitude;
}

int StepDecimals(double step)
{
    if (!(step > 0) || !std::isfinite(step))
        return 0;
    // 0.2 and 0.5 need one decimal, 0.05 two; whole steps none.
    return std::max(0, int(-std::floor(std::log10(step) + 1e-9)));
}
