#pragma once

#include <QChar>
#include <QString>

// A value written by a sensor display format such as "00.000": as many
// decimals as zeros after the point, at least as many integer digits as
// zeros before it, decimalPoint as the point (the regional one where a user
// reads it). An empty format writes the value in its shortest form; NaN
// writes "NAN", the infinities "INF" and "-INF".
[[nodiscard]] QString FormatSampleValue(double value, const QString& format, QChar decimalPoint = u'.');

// The step between the ticks of a value axis over span: 1, 2 or 5 times a
// power of ten, the smallest that gives at most maxTicks steps, so that
// every tick (a multiple of the step) is a value its label shows exactly.
// 0 for an empty or unusable span.
[[nodiscard]] double NiceTickStep(double span, int maxTicks = 6);
// The decimals that show every multiple of such a step exactly.
[[nodiscard]] int StepDecimals(double step);
