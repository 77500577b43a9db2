#pragma once

#include "ManufacturingTypes.h"
#include "ResultCode.h"
#include "ServiceLog.h"

#include <QString>

#include <optional>
#include <vector>

class TLoggerCommunication;
class TManufacturingDb;

// An entry as the service-log view lists it, read from the logger or from
// the manufacturing database.
struct TServiceLogListRow {
    QDateTime Time; // wall-clock fields as stored (Qt::UTC, no conversion)
    quint16 Code = 0;
    QString Data;
    bool Flag = false; // a validation point out of tolerance
    int StoredId = 0;  // ServiceLogs.ID; 0 when the entry is not stored
    // The evaluated items of a validation entry read from the logger.
    std::vector<TValidationItem> Items;
};

// One line of an entry's validation points. Logger is absent for output
// entries, which hold the bench's readings of the logger's output only.
struct TServicePointRow {
    double Nominal = 0;
    float Measured = 0;
    std::optional<float> Logger;
    bool Flag = false; // the reference or the logger's reading is out of tolerance
};

// The codes whose entries the database keeps: the manufacture date and the
// validations 1000-1018.
[[nodiscard]] bool IsStoredServiceLogCode(quint16 code);

// Lists entries read from a logger: each with its data text and, for a
// validation code, its evaluated items and flag.
[[nodiscard]] std::vector<TServiceLogListRow> ServiceLogRows(const std::vector<TServiceLogEntry>& entries,
                                                              QChar separator);

// Replaces the stored service log of a manufacture record with rows, in one
// transaction: the old entries and points are deleted, then every row of a
// stored code is inserted with its data text, flag and points. Any failed
// statement rolls the whole back, so the stored log is the old one or the
// new one, never a mix. The database serialises stores of one device: a
// second station storing the same device's log meanwhile waits and then
// replaces it, so the device keeps one log. Sets StoredId of the rows stored.
[[nodiscard]] TDbStatus ReplaceStoredServiceLog(TManufacturingDb& db, int manuDetailsId,
                                                std::vector<TServiceLogListRow>& rows);

// What "Logger" did: the reading's result, the database's error (empty when
// the log was stored) and the entries read.
struct TServiceLogTransfer {
    TResultCode Device = TResultCode::Done;
    QString DbError;
    std::vector<TServiceLogListRow> Rows;
};
// Reads the logger's whole service log and then replaces the stored log
// with it. A reading that fails part way stores nothing: the previously
// stored log stays.
[[nodiscard]] TServiceLogTransfer TransferServiceLog(TLoggerCommunication& comms, TManufacturingDb& db,
                                                     int manuDetailsId);

// The stored entries of a manufacture record, in the order stored.
[[nodiscard]] TDbResult<std::vector<TServiceLogListRow>> StoredServiceLogRows(TManufacturingDb& db,
                                                                               int manuDetailsId);

// The points of a listed entry: from its evaluated items when it was read
// from the logger, else from the database.
[[nodiscard]] TDbResult<std::vector<TServicePointRow>> ServicePointRows(TManufacturingDb& db,
                                                                         const TServiceLogListRow& row);
