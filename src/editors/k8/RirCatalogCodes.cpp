/*
 * Reads the catalogue codes of the sensors in use into rows, checks edited rows and writes them
 * back to the image. RirRows fills in defaults for empty codes, RirEdits compares the edited rows
 * with those shown to mark the changed cells, and SaveRirCodes uses these marks for both checks
 * and for the writing. The overloads without marks treat every cell as changed. Comparison and
 * saving share the stored form made by StoredRirCode, so codes that would become equal in the
 * image count as equal beforehand.
 */
#include "RirCatalogCodes.h"

#include "ImageCodec.h"
#include "K8Image.h"
#include "Windows1252.h"

namespace {

constexpr int kSeriesFlagsField = 100;
// One byte more than kRirCodeLength, which leaves room for the closing NUL.
constexpr int kCodeWidth = 5;
// Code, Min, Max, Flow, StdDev: where each column's field lies in the record.
constexpr std::array<int, kRirColumnCount> kCodeField = {50, 55, 60, 70, 65};
// The series flag of each column; the value's own code has none.
constexpr std::array<int, kRirColumnCount> kSeriesBit = {-1, 0, 1, 2, 3};
constexpr std::array<const char*, kRirColumnCount> kDefaultPrefix = {"0000", "MN0", "MX0", "FL0", "DV0"};

} // namespace

// For the value, sensor 7 gives "00007", cut to "0007". For the minimum, sensor 7 gives "MN07",
// which fits; sensor 12 gives "MN012", one too long, so it becomes "MN" and "12".
QString DefaultRirCode(TRirColumn column, int sensor)
{
    const QString number = QString::number(sensor);
    if (column == TRirColumn::Code)
        return (QStringLiteral("0000") + number).right(kRirCodeLength);
    const QString code = QLatin1String(kDefaultPrefix[int(column)]) + number;
    return code.size() <= kRirCodeLength ? code : code.left(2) + number.right(kRirCodeLength - 2);
}

QString PadRirCode(const QString& code)
{
    // An empty code must stay empty, as padding would turn it into the real code "0000".
    if (code.isEmpty() || code.size() >= kRirCodeLength)
        return code;
    return code.rightJustified(kRirCodeLength, u'0');
}

QList<TRirRow> RirRows(const QByteArray& image)
{
    QList<TRirRow> rows;
    // The whole sensor table must be present, so the reads in the loop need no bounds check of
    // their own.
    if (image.size() < kK8SensorBase + kK8SensorSize * kK8SensorCount)
        return rows;
    for (int n = 0; n < kK8SensorCount; ++n) {
        const int record = kK8SensorBase + kK8SensorSize * n;
        if (K8ReadU16(image, record + kK8SensorSourceField) == 0)
            continue;
        TRirRow row;
        row.Sensor = n + 1;
        row.Name = ReadText(image, record + kK8SensorNameField, kK8SensorNameWidth);
        const quint16 flags = K8ReadU16(image, record + kSeriesFlagsField);
        for (int c = 0; c < kRirColumnCount; ++c) {
            // Flags of 5 have bits 0 and 2 set, which gives the sensor a minimum and a flow series
            // but no maximum or deviation.
            row.HasSeries[c] = kSeriesBit[c] < 0 || (flags >> kSeriesBit[c] & 1) != 0;
            if (!row.HasSeries[c])
                continue;
            const QString stored = ReadText(image, record + kCodeField[c], kRirCodeLength);
            row.Codes[c] = stored.isEmpty() ? DefaultRirCode(TRirColumn(c), row.Sensor) : stored;
            row.Stored[c] = image.mid(record + kCodeField[c], kCodeWidth);
            // Shown exactly when saving the shown code gives the bytes back.
            const QByteArray shown = StoredRirCode(stored);
            // The comparison covers all five bytes and the rebuilt field ends in a zero, so a
            // field whose fifth byte is not zero is held even if its four letters read back well.
            row.Held[c] = stored.isEmpty() || shown + QByteArray(kCodeWidth - shown.size(), '\0') != row.Stored[c];
        }
        rows.append(row);
    }
    return rows;
}

QByteArray StoredRirCode(const QString& code)
{
    // The cut comes after the encoding, so it counts stored bytes: "ABCDE" and "ABCDF" both become
    // "ABCD".
    return ToWindows1252(code).left(kRirCodeLength);
}

namespace {

bool Edited(const TRirEdits& edited, int row, int column)
{
    // A row beyond the end of the marks counts as unchanged, so a short list neither writes nor
    // checks the rows it lacks.
    return row < edited.size() && edited.at(row)[std::size_t(column)];
}

TRirEdits EveryCell(const QList<TRirRow>& rows)
{
    std::array<bool, kRirColumnCount> all;
    all.fill(true);
    return TRirEdits(rows.size(), all);
}

} // namespace

TRirEdits RirEdits(const QList<TRirRow>& rows, const QList<TRirRow>& shown)
{
    TRirEdits edited;
    for (int r = 0; r < rows.size(); ++r) {
        std::array<bool, kRirColumnCount> cells{};
        // Rows are paired by index, not by Sensor, so both lists must be in the same order. A row
        // with no counterpart in shown has all its cells marked as changed.
        for (int c = 0; c < kRirColumnCount; ++c)
            cells[std::size_t(c)] = r >= shown.size() || rows.at(r).Codes[std::size_t(c)] != shown.at(r).Codes[std::size_t(c)];
        edited.append(cells);
    }
    return edited;
}

std::optional<QString> FindDuplicateRirCode(const QList<TRirRow>& rows)
{
    return FindDuplicateRirCode(rows, EveryCell(rows));
}

std::optional<QString> FindDuplicateRirCode(const QList<TRirRow>& rows, const TRirEdits& edited)
{
    struct TSeen {
        QByteArray Stored;
        bool Edited;
    };
    QList<TSeen> seen;
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < kRirColumnCount; ++c) {
            const QString& code = rows.at(r).Codes[std::size_t(c)];
            if (code.isEmpty())
                continue;
            const QByteArray stored = StoredRirCode(code);
            const bool changed = Edited(edited, r, c);
            // Two equal codes clash only if at least one was changed, so duplicates already in the
            // image do not block a save. Unchanged cells are still remembered, because a later
            // changed cell may repeat them; the stored flag covers the opposite order.
            for (const TSeen& earlier : seen)
                if (earlier.Stored == stored && (changed || earlier.Edited))
                    return FromWindows1252(stored);
            seen.append({stored, changed});
        }
    }
    return std::nullopt;
}

std::optional<TRirCodeRefused> FindRirCodeNotInCodePage(const QList<TRirRow>& rows)
{
    return FindRirCodeNotInCodePage(rows, EveryCell(rows));
}

std::optional<TRirCodeRefused> FindRirCodeNotInCodePage(const QList<TRirRow>& rows, const TRirEdits& edited)
{
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < kRirColumnCount; ++c) {
            if (!Edited(edited, r, c))
                continue;
            const TWindows1252Text encoded = EncodeWindows1252(rows.at(r).Codes[std::size_t(c)]);
            if (!encoded.Whole())
                return TRirCodeRefused{r, TRirColumn(c), encoded.Missing};
        }
    return std::nullopt;
}

std::optional<QString> SaveRirCodes(QByteArray& image, const QList<TRirRow>& rows)
{
    return SaveRirCodes(image, rows, EveryCell(rows));
}

std::optional<QString> SaveRirCodes(QByteArray& image, const QList<TRirRow>& rows, const TRirEdits& edited)
{
    // Both checks finish before the first write, so a refusal leaves the image as it was. Either
    // one returns the code it refused.
    if (const std::optional<TRirCodeRefused> refused = FindRirCodeNotInCodePage(rows, edited))
        return rows.at(refused->Row).Codes[std::size_t(refused->Column)];
    if (const std::optional<QString> duplicate = FindDuplicateRirCode(rows, edited))
        return duplicate;
    for (int r = 0; r < rows.size(); ++r) {
        const TRirRow& row = rows.at(r);
        if (row.Sensor < 1 || row.Sensor > kK8SensorCount)
            continue;
        // The record is found from Sensor, not from the row index, because sensors without a
        // source have no row.
        const int record = kK8SensorBase + kK8SensorSize * (row.Sensor - 1);
        if (record + kK8SensorSize > image.size())
            continue;
        for (int c = 0; c < kRirColumnCount; ++c) {
            if (!Edited(edited, r, c))
                continue;
            QByteArray field = StoredRirCode(row.Codes[std::size_t(c)]);
            // The zeros clear what a longer earlier code left behind. Replacing five bytes with
            // exactly five also keeps the image's size and every later offset.
            field.append(QByteArray(kCodeWidth - field.size(), '\0'));
            image.replace(record + kCodeField[std::size_t(c)], kCodeWidth, field);
        }
    }
    return std::nullopt;
}

QString RirDuplicateMessage(const QString& code)
{
    return QStringLiteral("There are multiple entries of the same code:\n\n") + code;
}

// Here sensor counts from 0, while DefaultRirCode takes it from 1, hence the + 1 below.
void ApplyDefaultCatalogueCodes(QByteArray& image, int sensor)
{
    if (sensor < 0 || sensor >= kK8SensorCount || image.size() < kK8SensorBase + kK8SensorSize * kK8SensorCount)
        return;
    const int record = kK8SensorBase + kK8SensorSize * sensor;
    const quint16 flags = K8ReadU16(image, record + kSeriesFlagsField);
    for (int c = 0; c < kRirColumnCount; ++c) {
        if (kSeriesBit[c] >= 0 && (flags >> kSeriesBit[c] & 1) == 0)
            continue;
        const int at = record + kCodeField[c];
        QByteArray code = image.mid(at, kRirCodeLength);
        // Keeps the bytes before the first NUL, or all four when there is none; a field that
        // starts with a NUL becomes empty and takes the default.
        code.truncate(int(code.indexOf('\0')) < 0 ? kRirCodeLength : int(code.indexOf('\0')));
        if (code.isEmpty())
            code = StoredRirCode(DefaultRirCode(TRirColumn(c), sensor + 1));
        // An existing code is written back too: its letters stay, while the bytes after its first
        // NUL and the fifth byte become zero.
        image.replace(at, kCodeWidth, code.leftJustified(kCodeWidth, '\0', true));
    }
}
