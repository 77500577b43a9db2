#pragma once

#include <QChar>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

// Date, time and number forms of the user's regional settings, as people
// read them, and the guard that keeps machine-read numbers out of them.

// Puts the C library's number formats (printf, strtod and the libraries
// that use them, such as the workbook writer) back to the C locale after
// QCoreApplication has set every category from the environment. Called
// once, right after the application object is built.
void UseMachineNumberFormats();

// The locale's short date format with a two-digit year widened to four
// digits, so that no reader takes 30 for 1930.
[[nodiscard]] QString ShortDateFormatFullYear(const QLocale& locale);

// The locale's long time format without its zone name: the times we show
// are wall-clock fields that carry no zone. AM/PM and the locale's
// separators stay.
[[nodiscard]] QString LongTimeFormatWithoutZone(const QLocale& locale);

// The short date with a four-digit year, a blank and the long time without
// its zone; the date alone at exactly midnight.
[[nodiscard]] QString RegionalDateTimeText(const QDateTime& time, const QLocale& locale);

// The separators the locale's short date and long time forms use, and its
// decimal separator.
[[nodiscard]] QChar RegionalDateSeparator(const QLocale& locale);
[[nodiscard]] QChar RegionalTimeSeparator(const QLocale& locale);
[[nodiscard]] QChar RegionalDecimalPoint(const QLocale& locale);

// A number the user typed or a user's file holds: its decimal sign is the
// one of the regional form or of the C form, whichever reads the whole
// text, and neither form takes a group separator, so under German settings
// "0,125" is 0.125 and "1.500" is 1.5, never 1500. Blanks around the text
// are read past; nullopt for anything else, infinities and NaN included.
[[nodiscard]] std::optional<double> NumberFromUserText(const QString& text, const QLocale& locale);

// A number as the user types it back: the shortest digits that read back
// through NumberFromUserText as the same double, in the locale's form and
// without group separators ("-327,68" under German settings).
[[nodiscard]] QString NumberTypedBackText(double value, const QLocale& locale);

// The range a field takes, "LOW to HIGH", each end as NumberTypedBackText
// gives it.
[[nodiscard]] QString NumberRangeText(double low, double high, const QLocale& locale);

// The range of a single-precision number, each end the largest single's own
// shortest text ("-3,4028235E+38 to 3,4028235E+38"), which reads back as
// that single.
[[nodiscard]] QString SingleRangeText(const QLocale& locale);

// The same range written out in digits, as a number field whose keys take
// no exponent is typed: "-340282350000000000000000000000000000000 to
// 340282350000000000000000000000000000000".
[[nodiscard]] QString SingleRangeDigitsText(const QLocale& locale);

// A refusal that names its field, told with the range the field takes:
// "Invalid offset. Please enter a valid number." becomes "Invalid offset.
// Please enter a valid number. It takes a number from -3276.8 to 3276.7."
// An empty range leaves the refusal as it is.
[[nodiscard]] QString RefusalWithRange(const QString& refusal, const QString& range);

// A single-precision number typed or read as text: the single the number
// rounds to, or nothing and the refusal naming the field (what, e.g. "the
// PCB revision") and, for a number past the largest single, the range a
// single holds in the user's form. Converting such a number to a single
// would be undefined.
struct TTypedSingle {
    std::optional<float> Value;
    QString Refusal;
};
[[nodiscard]] TTypedSingle SingleFromUserText(const QString& text, const QLocale& locale, const QString& what);
