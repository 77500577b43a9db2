#include "ValueFormat.h"

#include <QRegularExpression>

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
    QString text = QString::number(std::fabs(value), 'f', decimals);
    const qsizetype intLength = text.indexOf(QLatin1Char('.')) < 0 ? text.size() : text.indexOf(QLatin1Char('.'));
    if (intLength < digits)
        text.prepend(QString(digits - intLength, QLatin1Char('0')));
    if (digits == 0 && text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    const bool negative = value < 0 && text.contains(QRegularExpression(QStringLiteral("[1-9]")));
    text.replace(QLatin1Char('.'), decimalPoint);
    return negative ? QLatin1Char('-') + text : text;
}
