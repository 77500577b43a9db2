#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QTimeZone>

#include <functional>
#include <optional>

class TPrompter;

// The small rules every configuration editor applies the same way: numeric
// key filtering, device times of day, number tests, the "<empty>"
// placeholder, the shift between the logger's UTC clock and local time, the
// date-format and channel code maps, list captions, tree icon indexes and
// float display. All are stateless.

// --- Numeric fields -------------------------------------------------------

// A numeric edit as the key filter sees it.
struct TNumericEditState {
    QString Text;
    int SelectionStart = 0;   // the caret when nothing is selected
    int SelectionLength = 0;
    int MaxLength = 0;        // below 1: no limit (a paste then takes at most 40 characters)
};

// What a key does to a numeric edit: the key to pass on (a null QChar when
// it is refused) and, for a paste the filter carried out itself, the text
// the edit now holds.
struct TNumericKeyResult {
    QChar Key;
    std::optional<QString> Text;
};

// Reads the clipboard's text; nullopt when it cannot be read.
using TClipboardText = std::function<std::optional<QString>()>;

// The largest number a paste may leave in a field; a larger one is replaced by it.
inline constexpr double kMaxPastedNumber = 9999999.99;

// Digits, Ctrl+C, Backspace and Ctrl+X pass; "-" only as the first
// character of a field that has none; "." only when allowPoint and the field
// has none; Ctrl+V pastes here (the clipboard cut to the field's length
// replaces the selection, the result must read as a number in locale, and a
// number above kMaxPastedNumber is replaced by it; otherwise the field is
// left as it was) and is then refused so the edit does not paste again.
// Everything else is refused.
[[nodiscard]] TNumericKeyResult NumericKeyFilter(const TNumericEditState& edit, QChar key, bool allowPoint,
                                                 const TClipboardText& clipboard, const QLocale& locale = QLocale());

// --- Times of day -----------------------------------------------------------

// A device's hhmm value as a time. A value that is no time of day (minutes
// above 59, hours above 23, negative) gives 00:00 and a warning naming the
// field, so the user reviews the schedules.
[[nodiscard]] QTime TimeFromHHMM(qint16 hhmm, const QString& fieldName, TPrompter& prompter);
// Seconds since midnight of a time of day, milliseconds dropped; 0 for an invalid time.
[[nodiscard]] int SecondsOfDay(const QTime& time);

// --- Number tests -----------------------------------------------------------

// The locale's number format as the editors type and show numbers: its
// decimal point, no group separators written or read.
[[nodiscard]] QLocale PlainNumbers(const QLocale& locale);

// A number typed in the program's number format (no group separators);
// nullopt for anything else, infinities and NaN included.
[[nodiscard]] std::optional<double> ParseNumber(const QString& text, const QLocale& locale = QLocale());
[[nodiscard]] std::optional<int> ParseInteger(const QString& text, const QLocale& locale = QLocale());

// The text without its blanks (U+0020); tabs and other white space stay.
[[nodiscard]] QString StripSpaces(const QString& text);
// Whether the text, blanks removed, reads as a number in the given format.
[[nodiscard]] bool IsNumber(const QString& text, const QLocale& locale = QLocale());
[[nodiscard]] bool IsNonNegativeNumber(const QString& text, const QLocale& locale = QLocale());
[[nodiscard]] bool IsInteger(const QString& text, const QLocale& locale = QLocale());

// "" when the text contains the placeholder "<empty>" (plain or as HTML
// entities) anywhere, otherwise the text unchanged.
[[nodiscard]] QString EmptyIfPlaceholder(const QString& text);

// --- Logger time and local time ---------------------------------------------

// How logger times are shown (the TimeOption setting).
enum class TTimeOption { Utc = 0, LocalStandard = 1, LocalDaylight = 2 };

// Shift between the logger's UTC clock and the PC's zone. Values carry
// wall-clock fields (their own time spec is ignored and the result is given
// as Qt::UTC so that nothing shifts it again). Mode 1 uses the zone's
// standard offset, mode 2 the offset in force at the date being converted
// (so a winter time is not moved by summer time); any other mode returns
// the value unchanged.
[[nodiscard]] QDateTime UtcToLocal(const QDateTime& time, int mode, const QTimeZone& zone);
[[nodiscard]] QDateTime LocalToUtc(const QDateTime& time, int mode, const QTimeZone& zone);
// A time of day the logger keeps in UTC (a daily schedule's start) as the
// time option shows it, and back, both as its next occurrence from now, so
// the time shown is when the logger acts next and a time typed is stored as
// the next instant with that wall-clock time: the first instant at or after
// now whose wall-clock time under the option is the one typed. A wall time
// skipped as the clocks go forward is read on the next day that has it,
// under the offset after the change; one repeated as they go back is read
// as its first occurrence from now. A stored time shows as the wall-clock
// time of the first instant at or after now that has that UTC time of day.
// Mode 0 (and an invalid zone) leaves the time as it is.
[[nodiscard]] QTime TimeOfDayShown(const QTime& utc, int mode, const QTimeZone& zone, const QDateTime& now);
[[nodiscard]] QTime TimeOfDayUtc(const QTime& shown, int mode, const QTimeZone& zone, const QDateTime& now);
// LocalToUtc for a bound of a period: a time of the hour repeated as
// daylight-saving time ends stands for two instants, and a period's start
// takes the earlier (latest false), its end the later (latest true), so the
// period holds both. Every other time converts as LocalToUtc does.
[[nodiscard]] QDateTime LocalToUtcBound(const QDateTime& time, int mode, const QTimeZone& zone, bool latest);

// --- Code maps ----------------------------------------------------------------

// Device date-format codes and the editors' date-format lists ("dd Mth
// yyyy", "dd/mm/yyyy", "dd/mm/yy", "mm/dd/yyyy", "mm/dd/yy").
[[nodiscard]] int DateFormatCodeToIndex(quint16 code);
[[nodiscard]] quint16 DateFormatIndexToCode(int index);

// Channel codes: group (from 1) in the high part, item 0-3 in the low nibble.
[[nodiscard]] int UnpackChannelCode(qint16 code);
[[nodiscard]] qint16 PackChannelCode(int index);

// --- Captions -----------------------------------------------------------------

// "N: " (N = index + 1) and "Disabled" for address 0xFFFF, else the device's
// 8-bit name, else "<empty>".
[[nodiscard]] QString DeviceListCaption(int index, quint16 addressCode, QByteArrayView name);
// Why a picked SDI-12 address is refused: "<code> as the SDI-12 address is
// already assigned to " and the device holding it, by its name, or, when
// it has none, by the number the device list shows it under (index + 1).
[[nodiscard]] QString DuplicateSDI12AddressText(int code, int holder, const QString& name);
// What an SDI-12 device's page says of the sensors that read it (their
// captions, "3: Temp"): empty when none does; for a device that is off,
// that they keep it and read nothing until it has an address again.
[[nodiscard]] QString SensorsReadingDeviceText(const QStringList& sensors, bool off);
// What the question before a device goes adds of the sensors that read it
// (their captions joined): they are switched off with it.
[[nodiscard]] QString SensorsSwitchedOffText(const QString& sensors);
// What a sensor's page says of the records that use it ("alarm 2", "the
// analogue output"): empty when none does; for a sensor that is off, that
// they keep it and see no value until it has a source again.
[[nodiscard]] QString SensorUsedByText(const QStringList& users, bool off);
// "N: " and "Disabled" for source 0, else the sensor's 8-bit name, else "<empty>".
[[nodiscard]] QString SensorListCaption(int index, quint16 sourceCode, QByteArrayView name);
// The same caption for a name as the user sees it in the name edit.
[[nodiscard]] QString SensorNameCaption(int index, quint16 sourceCode, const QString& name);
// The terminal security string kept at 212 in a profile's calibration block
// (12 bytes of Windows-1252, ended by NUL when shorter).
[[nodiscard]] QString SecurityStringOf(QByteArrayView calibrationBlock);

// --- Tree and display ---------------------------------------------------------

// The icon a configuration-tree node of this data value shows: the value
// itself up to 19 (values without a picture show none), 0 from 20 on.
[[nodiscard]] int TreeIconIndex(int dataValue);

// A single-precision float given by its 32 bits, with at least one and at
// most four decimals ("#0.0###").
[[nodiscard]] QString FormatFloatBits(quint32 bits);
