/*
 * Overlays the slope and offset pairs held in the manufacturing database on a K8 calibration
 * table. The fixed row list maps a calibration code to its place in the table, and the same list
 * is handed out for display. One helper does the database reading for both public fetches and
 * writes into a table its caller owns, so each caller passes a private copy and uses it only when
 * the outcome is Fetched. One fetch returns that copy and touches no profile; the other also edits
 * the profile's calibration block and stores both results at the end.
 */
#include "K8CalibrationFetch.h"

#include "CalibrationBlock.h"
#include "K8CalibrationTable.h"
#include "TLoggerProfile.h"
#include "TManufacturingDb.h"
#include "TSerialNumber.h"

#include <QLocale>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace {
// Rows stand in display order, not table order, so lookups go by Code. A pair takes four bytes:
// code 1012 fills bytes 8 to 11, and code 1013 starts at 12. Together the rows cover bytes 8 to 91
// without overlap, which a changed Offset must preserve.
constexpr TK8CodeRow kRows[] = {
    {1012, 8, 0, "V In", "lblK8CalibVInm", "lblK8CalibVInc"},
    {1013, 12, 0, "V Ext Bat", "lblK8CalibVExtBatm", "lblK8CalibVExtBatc"},
    {1014, 16, 0, "V Int Bat", "lblK8CalibVIntBatm", "lblK8CalibVIntBatc"},
    {1019, 20, 0, "Supply Current", "lblK8CalibSupplyCurrm", "lblK8CalibSupplyCurrc"},
    {1020, 24, 0, "Load Current", "lblK8CalibLoadCurrm", "lblK8CalibLoadCurrc"},
    {1000, 28, 1, "AIN 1 100mV", "lblK8CalibAIN11m", "lblK8CalibAIN11c"},
    {1002, 36, 1, "AIN 1 1.25V", "lblK8CalibAIN12m", "lblK8CalibAIN12c"},
    {1004, 44, 1, "AIN 1 2.5V", "lblK8CalibAIN13m", "lblK8CalibAIN13c"},
    {1006, 52, 1, "AIN 1 5V", "lblK8CalibAIN14m", "lblK8CalibAIN14c"},
    {1008, 60, 1, "AIN 1 30V", "lblK8CalibAIN15m", "lblK8CalibAIN15c"},
    {1001, 32, 1, "AIN 2 100mV", "lblK8CalibAIN21m", "lblK8CalibAIN21c"},
    {1003, 40, 1, "AIN 2 1.25V", "lblK8CalibAIN22m", "lblK8CalibAIN22c"},
    {1005, 48, 1, "AIN 2 2.5V", "lblK8CalibAIN23m", "lblK8CalibAIN23c"},
    {1007, 56, 1, "AIN 2 5V", "lblK8CalibAIN24m", "lblK8CalibAIN24c"},
    {1009, 64, 1, "AIN 2 30V", "lblK8CalibAIN25m", "lblK8CalibAIN25c"},
    {1010, 68, 2, "4 - 20 mA 1", "lblK8Calib420mAm1", "lblK8Calib420mAc1"},
    {1011, 72, 2, "4 - 20 mA 2", "lblK8Calib420mAm2", "lblK8Calib420mAc2"},
    {1018, 88, 3, "4 - 20 mA", "lblK8CalibAOUT2m", "lblK8CalibAOUT2c"},
    {1015, 76, 3, "0 - 5 V", "lblK8CalibAOUT1m", "lblK8CalibAOUT1c"},
    {1016, 80, 3, "", "lblK8CalibAOUT3m", "lblK8CalibAOUT3c"},
    {1017, 84, 3, "", "lblK8CalibAOUT4m", "lblK8CalibAOUT4c"},
};

const TK8CodeRow* RowOf(int code)
{
    // A linear search is enough for so short a list; the pointer stays valid because the rows are
    // static.
    for (const TK8CodeRow& r : kRows)
        if (r.Code == code)
            return &r;
    return nullptr;
}

// The stored word of a value truncated toward zero: its low 16 bits, as the
// table has always kept them. A value that is no number, or beyond any
// integer, has none.
std::optional<quint16> LowWord(double value)
{
    const double t = std::trunc(value);
    // NaN and infinity pass through trunc and are caught here. The bound of half the qint64 range
    // keeps the cast below defined.
    if (!std::isfinite(t) || std::fabs(t) > double(std::numeric_limits<qint64>::max() / 2))
        return std::nullopt;
    // Negative values keep their two's complement bits: -3.7 truncates to -3 and gives 0xFFFD.
    return static_cast<quint16>(static_cast<qint64>(t) & 0xFFFF);
}
} // namespace

std::span<const TK8CodeRow> K8CodeRows()
{
    return kRows;
}

QString K8SlopeText(quint16 word)
{
    QString text = QLocale().toString(word / 16384.0, 'f', 4);
    const QChar point = QLocale().decimalPoint().at(0);
    // Four decimals are always printed, so the zeros end at the decimal point and the integer part
    // is never eaten: 24576 gives 1.5000, then 1.5, while 16384 gives 1.0000 and ends as 1 once
    // the point is dropped too.
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(point))
        text.chop(1);
    return text;
}

namespace {
// The manufacture record of serial and its latest values laid over table.
TK8CalibrationFetch LatestValuesInto(TManufacturingDb& db, const QString& serial, QByteArray& table,
                                     TManufactureDetailsRow& record)
{
    using TOutcome = TK8CalibrationFetch::TOutcome;
    const auto found = db.FindManufactureDetails(serial);
    if (!found.Ok())
        return {TOutcome::Failed, found.Error()};
    // A query that worked but found no record is told apart from a database error, so the user
    // sees an unknown serial number and not a failure.
    if (!found.Value())
        return {TOutcome::NoDevice, QStringLiteral("No calibration data in database for ") + serial};
    // Filled before the values are read, so record can be set even when the outcome is not
    // Fetched.
    record = *found.Value();

    const auto values = db.LatestCalibrationValues(record.Id);
    if (!values.Ok())
        return {TOutcome::Failed, values.Error()};
    if (values.Value().empty())
        return {TOutcome::NoValues, QStringLiteral("No calibration values in database for %1; the profile's K8 "
                                                   "calibration table was left as it was.")
                                        .arg(serial)};
    for (const TCalibrationValueRow& v : values.Value()) {
        const TK8CodeRow* row = RowOf(v.Code);
        // A code without a row has no place in the table; it is passed over and does not fail the
        // fetch.
        if (!row)
            continue;
        // The slope is scaled by 16384 before truncation, so 1.25 becomes 20480; the offset is
        // stored unscaled.
        const auto slope = LowWord(v.M * 16384.0);
        const auto offset = LowWord(v.C);
        // Pairs from earlier turns of the loop are already in table at this point, so after a
        // failure its content is a mixture and must be discarded.
        if (!slope || !offset)
            return {TOutcome::Failed,
                    QStringLiteral("The calibration value of code %1 cannot be stored; the profile was left as it was.")
                        .arg(v.Code)};
        K8CalibrationTable::PutPair(table, row->Offset, *slope, *offset);
    }
    return {TOutcome::Fetched, {}};
}
} // namespace

TStoredK8Table StoredK8Table(TManufacturingDb& db, const QString& serial, const QByteArray& base)
{
    // Cutting to kSize first keeps the fill count below from going negative when base is too long.
    QByteArray table = base.left(K8CalibrationTable::kSize);
    table.append(QByteArray(K8CalibrationTable::kSize - table.size(), '\xFF'));
    TManufactureDetailsRow record;
    TStoredK8Table out;
    out.Fetch = LatestValuesInto(db, serial, table, record);
    // A partly overlaid table never leaves this function.
    if (out.Fetch.Outcome == TK8CalibrationFetch::TOutcome::Fetched)
        out.Table = table;
    return out;
}

TK8CalibrationFetch FetchK8Calibration(TManufacturingDb& db, const TSerialNumber& serial, TLoggerProfile& profile)
{
    // The stored set replaces the pairs it holds; a pair it does not hold
    // (the supply and load currents, which no bench step measures) stays as
    // the logger gave it. Without a table from the logger the rest is zero.
    QByteArray table = profile.K8CalibrationTable ? profile.K8CalibrationTable->left(K8CalibrationTable::kSize)
                                                  : QByteArray();
    table.append(QByteArray(K8CalibrationTable::kSize - table.size(), '\0'));
    TManufactureDetailsRow m;
    const TK8CalibrationFetch fetched = LatestValuesInto(db, serial.Text(), table, m);
    // Nothing in the profile has been written yet, so returning here leaves it unchanged.
    if (fetched.Outcome != TK8CalibrationFetch::TOutcome::Fetched)
        return fetched;

    TCalibrationBlock block(profile.CalibrationBlock);
    block.SetText(CalField::SerialNo, m.SerialNum);
    block.SetText(CalField::Model, m.Model);
    block.SetText(CalField::FirmwareVer, m.FirmwareVer);
    block.SetNumber(CalField::MemoryKB, m.MemoryKB);
    // Bit 0x08 follows whether the storage text contains an 8, and the other flags are kept: 0x05
    // becomes 0x0D with it, and 0x0D goes back to 0x05 without it.
    const qint64 flags = block.Number(CalField::ConfigFlags);
    block.SetNumber(CalField::ConfigFlags,
                    m.Storage.contains(QLatin1Char('8')) ? (flags | 0x08) : (flags & ~qint64(0x08)));
    // A record without a date (the board holds none it could read) leaves
    // the date the block holds: no date is made up, none is wiped.
    if (m.ManufactureDate.isValid())
        block.SetNumber(CalField::ManufactureDate, PackPcbDate(m.ManufactureDate.toUTC().date()));
    block.SetText(CalField::PCBRev, m.PCBRev);

    // The block and the table are replaced together, after the last early return. The former table
    // object is destroyed, so pointers to it must not be kept across a fetch.
    profile.CalibrationBlock = block.Bytes();
    profile.K8CalibrationTable = std::make_unique<QByteArray>(table);
    return fetched;
}
