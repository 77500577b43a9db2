#pragma once

#include <QChar>
#include <QString>

// A value written by a sensor display format such as "00.000": as many
// decimals as zeros after the point, at least as many integer digits as
// zeros before it, decimalPoint as the point (the regional one where a user
// reads it). An empty format writes the value in its shortest form; NaN
// writes "NAN", the infinities "INF" and "-INF".
[[nodiscard]] QString FormatSampleValue(double value, const QString& format, QChar decimalPoint = u'.');
