#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// The four-character catalogue codes that identify each K8 sensor's value
// series in MIS uploads: the value itself and, where the sensor produces
// them, its minimum, maximum, flow and standard-deviation series.

// The code columns, in the order the dialog shows them.
enum class TRirColumn { Code, Min, Max, Flow, StdDev };
inline constexpr int kRirColumnCount = 5;
// The most characters a code field stores.
inline constexpr int kRirCodeLength = 4;

// One sensor in use. A code is empty where the sensor has no such series.
struct TRirRow {
    int Sensor = 0; // 1-based
    QString Name;
    std::array<QString, kRirColumnCount> Codes;
    std::array<bool, kRirColumnCount> HasSeries = {true, false, false, false, false};
    // The cells whose code the image does not hold as shown: a default for
    // an empty code, or a stored code the cell cannot show byte for byte.
    std::array<bool, kRirColumnCount> Held = {};
    // The bytes of each code's field (five) as the image holds them.
    std::array<QByteArray, kRirColumnCount> Stored;
};

// The code a series gets when none is stored: "0000" and the sensor number,
// last four characters, for the value; "MN0", "MX0", "FL0" or "DV0" and the
// number for the others, with the "0" dropped when the number has two
// digits so that the code fits its field and no two defaults are alike.
[[nodiscard]] QString DefaultRirCode(TRirColumn column, int sensor);

// A code of 1 to 3 characters padded on the left with zeros to four.
[[nodiscard]] QString PadRirCode(const QString& code);

// The sensors in use (source not 0) of a K8 image with their codes, stored
// ones or defaults (held). Nothing for an image too short to hold the sensors.
[[nodiscard]] QList<TRirRow> RirRows(const QByteArray& image);

// The first code that two cells would store alike (their first four
// characters in the image's character set), or nullopt. Empty cells are
// never duplicates.
[[nodiscard]] std::optional<QString> FindDuplicateRirCode(const QList<TRirRow>& rows);

// The stored form of a code: at most four bytes of the image's character set.
[[nodiscard]] QByteArray StoredRirCode(const QString& code);

// A cell whose code holds letters the image's character set cannot carry.
struct TRirCodeRefused {
    int Row = 0;  // index into the rows
    TRirColumn Column = TRirColumn::Code;
    QString Missing; // the letters it cannot carry
};
// The first such cell in row and column order, or nullopt.
[[nodiscard]] std::optional<TRirCodeRefused> FindRirCodeNotInCodePage(const QList<TRirRow>& rows);

// Writes every row's five codes into the image (four bytes, zero-filled,
// and a zero fifth byte); an empty cell writes zeros. Refuses, writing
// nothing, when FindDuplicateRirCode finds a duplicate, and returns it, or
// when FindRirCodeNotInCodePage finds a code, and returns that code.
[[nodiscard]] std::optional<QString> SaveRirCodes(QByteArray& image, const QList<TRirRow>& rows);

// Which cells of rows the user changed: those whose code differs from the
// same cell of shown (the rows as the dialog showed them), row by row.
using TRirEdits = QList<std::array<bool, kRirColumnCount>>;
[[nodiscard]] TRirEdits RirEdits(const QList<TRirRow>& rows, const QList<TRirRow>& shown);
// The checks and the save of the cells the user changed only: a code left as
// shown writes nothing (a default shown for an empty code stays empty, a
// stored code keeps every byte of its field) and refuses nothing. A changed
// code is refused when the image's character set cannot carry it, or when
// another code shown, changed or not, would be stored alike.
[[nodiscard]] std::optional<TRirCodeRefused> FindRirCodeNotInCodePage(const QList<TRirRow>& rows,
                                                                      const TRirEdits& edited);
[[nodiscard]] std::optional<QString> FindDuplicateRirCode(const QList<TRirRow>& rows, const TRirEdits& edited);
[[nodiscard]] std::optional<QString> SaveRirCodes(QByteArray& image, const QList<TRirRow>& rows,
                                                  const TRirEdits& edited);

// Gives sensor n (0-based) the default of each empty code it uses: the
// value's code always, the others while their logging flag is set; every
// code so touched keeps at most four characters and ends with a NUL.
void ApplyDefaultCatalogueCodes(QByteArray& image, int sensor);

// "There are multiple entries of the same code:\n\n<code>".
[[nodiscard]] QString RirDuplicateMessage(const QString& code);
