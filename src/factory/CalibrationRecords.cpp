/*
 * Stores a logger's calibration inside one transaction, with the block saved first for every type.
 * For types 17 and 18 it then saves a manufacture row, adds a history entry under that row's id,
 * and stores one value per entry of the code table, tied to both ids. A failed step returns its
 * error at once, so Commit is reached only when everything before it succeeded.
 */
#include "CalibrationRecords.h"

#include "TManufacturingDb.h"

#include <QtEndian>

namespace {
// Pair counts from 1 in the K8 table. Pairs 4 and 5 have no code, so their words are not stored as
// values.
constexpr TK8CodePair kCodes[] = {
    {1000, 6},  {1002, 8},  {1004, 10}, {1006, 12}, {1008, 14}, {1001, 7},  {1003, 9},
    {1005, 11}, {1007, 13}, {1009, 15}, {1010, 16}, {1011, 17}, {1015, 18}, {1016, 19},
    {1017, 20}, {1018, 21}, {1012, 1},  {1013, 2},  {1014, 3},
};

// The offset is not checked here: the caller must leave two bytes within the table.
quint16 WordAt(const QByteArray& table, int offset)
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(table.constData()) + offset);
}
} // namespace

std::span<const TK8CodePair> K8CalibrationCodes()
{
    return kCodes;
}

TDbStatus SaveCalibrationRecord(TManufacturingDb& db, const QString& serial, int loggerType,
                                const TCalibrationBlock& block, const QByteArray& k8Table,
                                const TManufactureInfo& info, const QDateTime& now, TManufacturingDb::TDetailsSave save)
{
    const bool k8 = loggerType == 17 || loggerType == 18;
    // Tested before the transaction opens, so a short table leaves even the block unsaved. Other
    // types never read the table.
    if (k8 && k8Table.size() < K8Table::kSize)
        return TDbError{QStringLiteral("The K8 calibration table is incomplete; nothing was stored.")};
    TManufacturingDb::TTransaction transaction(db);
    if (!transaction.Started().Ok())
        return transaction.Started();
    if (const TDbStatus saved = db.SaveLoggerDetails(serial, loggerType, block.Bytes(), now, save); !saved.Ok())
        return saved;
    if (k8) {
        TManufactureDetailsRow row;
        row.SerialNum = serial;
        row.Model = info.Model;
        row.FirmwareVer = info.FirmwareVer;
        row.MemoryKB = static_cast<int>(block.Number(CalField::MemoryKB));
        row.Storage = info.Storage;
        row.ManufactureDate = info.ManufactureDate.startOfDay(Qt::UTC);
        row.PCBRev = info.PCBRev;
        if (info.KeepManufactureDate || info.KeepPCBRev) {
            const auto found = db.FindManufactureDetails(serial);
            if (!found.Ok())
                return TDbError{found.Error()};
            if (found.Value()) {
                if (info.KeepManufactureDate)
                    row.ManufactureDate = found.Value()->ManufactureDate;
                if (info.KeepPCBRev)
                    row.PCBRev = found.Value()->PCBRev;
            } else if (info.KeepManufactureDate) {
                // With no stored row there is no date to keep, so a null one is saved instead of
                // info's; the PCB revision still comes from info.
                row.ManufactureDate = QDateTime();
            }
        }
        const TDbResult<TManufactureSave> manufacture = db.SaveManufactureDetails(row);
        if (!manufacture.Ok())
            return TDbError{manufacture.Error()};
        const int id = manufacture.Value().Id;
        const TDbResult<int> sent = db.AddCalibrationHistory(id, now);
        if (!sent.Ok())
            return TDbError{sent.Error()};
        for (const TK8CodePair& c : kCodes) {
            // Each pair takes four bytes, so pair 6 starts 20 bytes past kPairsOffset. Its first
            // word is scaled (16384 gives 1.0, 8192 gives 0.5); the second, two bytes on, is
            // stored unscaled.
            const int offset = K8Table::kPairsOffset + 4 * (c.Pair - 1);
            // Single precision, as the value set has always been computed;
            // exact for every 16-bit word.
            const float m = static_cast<float>(WordAt(k8Table, offset)) * (1.0f / 16384.0f);
            const TDbStatus added = db.AddCalibrationValue(
                {c.Code, static_cast<double>(m), static_cast<double>(WordAt(k8Table, offset + 2)), id, sent.Value()});
            if (!added.Ok())
                return added;
        }
    }
    return transaction.Commit();
}
