#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>
#include <utility>

// The lookup (rating) tables of the K9 family: rows of an input and an
// output value, both rising. The editors keep them as texts in grid cells
// (so that what the user typed or a file held stays as it was until it is
// written back), and these functions move them between cells, the images
// and rating-table files.

struct TLookupRow {
    QString Input;
    QString Output;
    // A cell that stands for the bits the logger stores, not for its text:
    // a K9FX float no number typed gives (a NaN with its payload, an
    // infinity). Such a cell is written back as those bits; the rising
    // check judges it by the value they hold.
    std::optional<quint32> HeldInput = {};
    std::optional<quint32> HeldOutput = {};
    friend bool operator==(const TLookupRow&, const TLookupRow&) = default;
};
using TLookupRows = QList<TLookupRow>;

// A K9FX table: 2,000 bytes at image offsets 7400 and 9400; a 16-bit row
// count, six zero bytes, then rows of two single-precision floats from +8.
inline constexpr int kK9FXLookupTableSize = 2000;
inline constexpr int kK9FXLookupTable1Offset = 7400;
inline constexpr int kK9FXLookupTable2Offset = 9400;
inline constexpr int kK9FXLookupMaxRows = 249;
// The K9X block: 2,560 bytes, rows of two 32-bit integers from 0, the row
// count a 16-bit number at 2558.
inline constexpr int kK9XLookupBlockBytes = 2560;
inline constexpr int kK9XLookupCountOffset = 2558;
inline constexpr int kK9XLookupMaxRows = 319;

// Result of writing rows into an image: Row is the 1-based row whose cell
// would not convert, 0 when all went in. TooManyRows: more rows than the
// table holds. Either way nothing was written.
struct TLookupWriteResult {
    int Row = 0;
    bool TooManyRows = false;
    // The range a cell of the refused row takes, in the user's number form,
    // told with the row's refusal (RefusalWithRange).
    QString Range = {};
    [[nodiscard]] bool Ok() const { return Row == 0 && !TooManyRows; }
};

// The rows of a K9FX table (count clamped to 0..249 and to the bytes given),
// as texts in the locale; a cell whose stored value no number typed gives
// (a NaN, an infinity) carries its bits as held.
[[nodiscard]] TLookupRows K9FXTableRows(QByteArrayView table, const QLocale& locale);
// Writes the rows into the 2,000 bytes at offset of the image: count, rows
// (a held cell as its bits), and zero everywhere else. The image is left as
// it was on any error.
[[nodiscard]] TLookupWriteResult WriteK9FXTable(QByteArray& image, int offset, const TLookupRows& rows,
                                                const QLocale& locale);

// The rows of the K9X block (count clamped to 0..319).
[[nodiscard]] TLookupRows K9XBlockRows(QByteArrayView block, const QLocale& locale);
// Writes the rows into the block as whole numbers (a fraction does not
// convert); bytes behind the last row up to the count are zero.
[[nodiscard]] TLookupWriteResult WriteK9XBlock(QByteArray& block, const TLookupRows& rows, const QLocale& locale);

// The first row (1-based) that is blank, not a number, or does not rise
// above the previous one in both columns; 0 when the table is sound. A held
// cell counts as the value it stands for: a NaN is not a number, and an
// infinity must rise like any other value. Only the Check asks this: the
// write-back keeps held cells as they are and refuses no table for them.
[[nodiscard]] int FirstBadLookupRow(const TLookupRows& rows, const QLocale& locale);

// Rating-table files: ".tbl" holds one value per line (input, output, input,
// ...), ".csv" one row per line as "input,output". Lines end in CR LF.
// Numbers are written and read with "." whatever the user's locale, so a
// file reads back the same anywhere; cells that are not numbers are written
// as they are.
enum class TRatingFileForm { OneValuePerLine, CommaSeparated };

// The form a file name asks for: ".csv" (any case) comma-separated, else one value per line.
[[nodiscard]] TRatingFileForm RatingFileFormOf(const QString& fileName);

struct TRatingFileLoad {
    TLookupRows Rows;
    int Omitted = 0; // rows beyond maxRows, dropped
    // The content is no rating table: not text (a byte no line of values
    // holds, as in a configuration image), or not one row in it. Nothing of
    // it is to be taken.
    bool NoTable = false;
};
// Reads a file's content. ".tbl": lines pair up, a final unpaired line is
// ignored and empty lines are blank values. ".csv": lines that are empty or
// do not split into exactly two parts at commas are skipped.
[[nodiscard]] TRatingFileLoad ParseRatingFile(const QByteArray& content, TRatingFileForm form, int maxRows,
                                              const QLocale& locale);
[[nodiscard]] QByteArray RatingFileText(const TLookupRows& rows, TRatingFileForm form, const QLocale& locale);

// The files of a K9FX table, whose cells are single floats: as above, but a
// cell the logger holds as a NaN or an infinity goes into the file as a text
// that reads back as the same bits ("inf", "-inf", "nan", "-nan", and a NaN
// with another payload "nan(0x...)" with its 23 fraction bits in hex), and
// such a text in a file, in any letter case, loads as a held cell of those
// bits, whoever wrote it. Any other text loads as ParseRatingFile takes it.
[[nodiscard]] TRatingFileLoad ParseK9FXRatingFile(const QByteArray& content, TRatingFileForm form, int maxRows,
                                                  const QLocale& locale);
[[nodiscard]] QByteArray K9FXRatingFileText(const TLookupRows& rows, TRatingFileForm form, const QLocale& locale);

// The "too many rows" message for a model ("TamrixK9FX") and its maximum.
[[nodiscard]] QString LookupTooBigText(const QString& model, int maxRows, int omitted);
// The check's message for a bad row; suffix names the table (" (1)").
[[nodiscard]] QString LookupRowErrorText(int row, const QString& suffix);
