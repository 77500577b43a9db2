#pragma once

#include <QString>

// A value written by a sensor display format such as "00.000": as many
// decimals as zeros after the point, at least as many integer digits as
// zeros before it, "." as the point. An empty format writes the value in
// its shortest form; NaN writes "NAN".
[[nodiscard]] QString FormatSampleValue(double value, const QString& format);
