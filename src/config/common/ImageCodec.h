#pragma once

#include "ImageField.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

#include <array>
#include <optional>
#include <variant>
#include <vector>

// The one codec for every model's configuration image: it reads and writes
// a field named by a table row (ImageField.h). Every read is bounds-checked
// against the bytes it is given, so a short or hostile image never makes it
// read or write outside the buffer; a field that does not fit reads as no
// value and refuses writes.

// A decoded field value: integers, flags, bits and list codes as qint64;
// Float32 and DecimalFloat as double; texts and IPv4 addresses as QString;
// Hhmm and Seconds as QTime (a null QTime when the stored value is no valid
// time of day). std::monostate when the field lies outside the image or is
// a Record.
using TFieldValue = std::variant<std::monostate, qint64, double, QString, QTime>;

enum class TFieldResult {
    Ok,
    OutOfBounds,      // the field does not fit in the image
    WrongValueType,   // the value's alternative does not suit the field's kind
    OutOfRange,       // an integer outside the row's Min..Max
    Unrepresentable,  // a number the kind cannot hold, an invalid time or a malformed IPv4 text
    NotInCodePage,    // a text with a letter the images' code page (Windows-1252) cannot hold
};

[[nodiscard]] TFieldValue ReadField(QByteArrayView image, const TImageField& field, quint32 offset);
[[nodiscard]] TFieldResult WriteField(QByteArray& image, const TImageField& field, quint32 offset,
                                      const TFieldValue& value);

// One concrete field of a layout: a leaf row with the absolute offset of one
// of its instances. Path names it uniquely, e.g. "Sensor3/Alarm2/cbxEnable2":
// record names with their 1-based instance and the row's objectName with
// its '#' resolved; Name is the resolved objectName alone (what a control
// is called). Index holds the 0-based instance of each enclosing record and
// of the row itself, outermost first, -1 where unused.
struct TFieldAt {
    const TImageField* Field = nullptr;
    quint32 Offset = 0;
    QString Name;
    QString Path;
    std::array<qint16, 4> Index = {-1, -1, -1, -1};
};

// Every concrete field of the layout, in table order. A layout is flattened
// once for the program's life (layouts are tables of static lifetime);
// FindField and the by-path reads and writes below look paths up in that.
[[nodiscard]] const std::vector<TFieldAt>& FlattenFields(const TImageLayout& layout);
[[nodiscard]] std::optional<TFieldAt> FindField(const TImageLayout& layout, const QString& path);

// Reads and writes by path; an unknown path reads as std::monostate and writes as OutOfBounds.
[[nodiscard]] TFieldValue ReadField(QByteArrayView image, const TImageLayout& layout, const QString& path);
[[nodiscard]] TFieldResult WriteField(QByteArray& image, const TImageLayout& layout, const QString& path,
                                      const TFieldValue& value);

// The text of list entry index of a row, translated through its text id
// "<layout.TextUnit>.<row objectName>.<index>". Empty for an index outside the list.
[[nodiscard]] QString ChoiceText(const TImageLayout& layout, const TImageField& field, qsizetype index);
// Position of a stored code in the row's list, or -1 when no entry has it.
[[nodiscard]] qsizetype ChoiceIndex(const TImageField& field, qint64 code);

// Displayed value of a stored integer (stored / Scale) and the stored
// integer for a displayed value (cut toward zero); nullopt when the shown
// value lies outside the row's limits or is not finite.
[[nodiscard]] double DisplayFromStored(const TImageField& field, qint64 stored);
[[nodiscard]] std::optional<qint64> StoredFromDisplay(const TImageField& field, double shown);

// Limits of a row in stored units: its Min/Max, or those of its kind.
[[nodiscard]] qint64 FieldMin(const TImageField& field);
[[nodiscard]] qint64 FieldMax(const TImageField& field);

// The range a number field takes as the user types it, in the user's
// number form: an integer row's limits in shown units ("-3276,8 to
// 3276,7" for tenths under German settings), a single's largest magnitude
// written out in digits (the number fields' keys take no exponent), a
// six-byte decimal number's with its exponent. Each end reads back as a
// number the field takes. Empty for a field that holds no number typed (texts, times,
// flags, lists' codes).
[[nodiscard]] QString FieldRangeText(const TImageField& field, const QLocale& locale);

// The conversions the codec uses, for callers that hold a raw number.
[[nodiscard]] std::optional<QTime> TimeFromHhmm(qint64 hhmm);
[[nodiscard]] qint16 HhmmFromTime(const QTime& time);
[[nodiscard]] std::optional<QTime> TimeFromSeconds(qint64 seconds);

// The time stamp of the last change: seconds from 1970-01-01 00:00 to the
// PC's wall-clock date and time counted as if it were UTC (no zone
// conversion either way), low 32 bits. WallClockFromStamp gives the same
// wall-clock fields back in a QDateTime of Qt::UTC, so nothing shifts them.
[[nodiscard]] quint32 StampFromWallClock(const QDateTime& wallClock);
[[nodiscard]] QDateTime WallClockFromStamp(quint32 stamp);

// Little-endian accessors that never leave the buffer: reads outside give nullopt, writes outside false.
[[nodiscard]] std::optional<quint64> ReadUnsigned(QByteArrayView image, quint32 offset, quint32 bytes);
[[nodiscard]] bool WriteUnsigned(QByteArray& image, quint32 offset, quint32 bytes, quint64 value);

// A text of width bytes: up to the first NUL, never beyond the field.
[[nodiscard]] QString ReadText(QByteArrayView image, quint32 offset, quint32 width);
// Writes at most maxChars characters and, when shorter than width, the NUL;
// the bytes after the NUL keep their content. keepNul leaves room for the
// NUL in every case (maxChars is then cut to width - 1).
// A text with a letter outside the code page is refused (false), nothing written.
[[nodiscard]] bool WriteText(QByteArray& image, quint32 offset, quint32 width, const QString& text,
                             quint32 maxChars, bool keepNul);
