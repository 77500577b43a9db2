#pragma once

#include <QLocale>
#include <QString>

#include <span>

// Value texts that every configuration report writes the same way.

// A UTC offset in minutes as hours with their fraction, so a half-hour or
// quarter-hour zone keeps its minutes, at least one decimal shown ("0.0#"):
// 330 is "5.5", -90 "-1.5", 345 "5.75", 600 "10.0". The locale gives the
// decimal separator.
[[nodiscard]] QString ReportUtcHours(qint16 minutes, const QLocale& locale);

// A number as the configuration reports write a single-precision field
// widened to double: rounded to 15 significant digits, no trailing zeros,
// no digit grouping, the locale's decimal separator. Fixed notation runs
// from 10 to the power fixedFrom (-4: 0.0001, the rule of most reports;
// -5: 0.00001) up to below 1E15; outside it, and never for 0, scientific
// notation with one digit before the separator and the exponent without
// plus sign or leading zeros ("1E15", "9.99999997475243E-7"). NaN and the
// infinities print as NAN, INF and -INF, with a minus sign for a NaN whose
// sign bit is set.
[[nodiscard]] QString ReportNumber(double value, const QLocale& locale, int fixedFrom = -4);

// An entry of a report's text table, or the code itself where the table has
// none, so a code read from a file or a device never reads outside it.
[[nodiscard]] QString ReportEntry(std::span<const char* const> table, qint64 code);

// A secret as a report prints it: stars, or nothing when it is empty.
[[nodiscard]] QString ReportMasked(const QString& secret);
inline const QString kReportMask = QStringLiteral("********");
