/*
 * Moves service log entries between the device, the manufacturing database and the view.
 * TransferServiceLog reads the device, evaluates the entries into rows and, after a successful
 * read, replaces the stored log, which also gives the stored rows their database ids. Rows loaded
 * back by StoredServiceLogRows carry an id but no items. ServicePointRows uses that difference to
 * choose between the items in memory and a database query.
 */
#include "ServiceLogTransfer.h"

#include "SingleFloat.h"
#include "TManufacturingDb.h"

#include <cmath>
#include <limits>

namespace {
const QChar kFirmwareSeparator(QLatin1Char('.'));
} // namespace

bool IsStoredServiceLogCode(quint16 code)
{
    return code == 1 || (code >= 1000 && code <= 1018);
}

std::vector<TServiceLogListRow> ServiceLogRows(const std::vector<TServiceLogEntry>& entries, QChar separator)
{
    std::vector<TServiceLogListRow> rows;
    rows.reserve(entries.size());
    for (const TServiceLogEntry& e : entries) {
        TServiceLogListRow row;
        row.Time = e.Time;
        row.Code = e.Code;
        row.Data = ServiceLogEntryText(e.Code, e.Payload, separator);
        TValidationResult evaluated = EvaluateValidationEntry(e.Code, e.Payload);
        row.Flag = evaluated.Flagged;
        row.Items = std::move(evaluated.Items);
        rows.push_back(std::move(row));
    }
    return rows;
}

// New ids are collected aside and copied into rows after the commit, so a failure at any earlier
// step leaves the caller's StoredId values as they were.
TDbStatus ReplaceStoredServiceLog(TManufacturingDb& db, int manuDetailsId, std::vector<TServiceLogListRow>& rows)
{
    TManufacturingDb::TTransaction transaction(db);
    if (!transaction.Started().Ok())
        return transaction.Started();
    // Two stations storing one device's log at once: the second waits for
    // the first to end and then replaces what it stored, so the device has
    // one log, never both (under READ COMMITTED neither delete would see the
    // other's uncommitted rows).
    if (const TDbStatus locked = db.LockDeviceServiceLog(manuDetailsId); !locked.Ok())
        return locked;
    if (const TDbStatus deleted = db.DeleteServiceLogs(manuDetailsId); !deleted.Ok())
        return deleted;
    // An id of 0 marks a row whose code is not stored: the skip below leaves it at 0, and it ends
    // up as that row's StoredId.
    std::vector<int> ids(rows.size(), 0);
    for (size_t i = 0; i < rows.size(); ++i) {
        const TServiceLogListRow& row = rows[i];
        if (!IsStoredServiceLogCode(row.Code))
            continue;
        // The entry goes in first because its points refer to its id; its data text and flag
        // follow with the update after the points.
        const TDbResult<int> added = db.AddServiceLog(row.Code, row.Time, manuDetailsId);
        if (!added.Ok())
            return TDbError{added.Error()};
        ids[i] = added.Value();
        const bool input = IsInputValidationCode(row.Code);
        const bool output = IsOutputValidationCode(row.Code);
        const std::vector<TValidationItem>& items = row.Items;
        // An output reading goes into the logger column, with the reference column and its flag
        // left empty; ServicePointRows reads it back from there.
        if (output) {
            for (const TValidationItem& item : items) {
                const TDbStatus stored = db.AddValidationPair(
                    {item.Nominal, std::nullopt, item.Reading, ids[i], std::nullopt, item.Flagged});
                if (!stored.Ok())
                    return stored;
            }
        } else if (input) {
            // A reference reading without its logger reading is not a point.
            for (size_t j = 1; j < items.size(); j += 2) {
                const TValidationItem& ref = items[j - 1];
                const TDbStatus stored = db.AddValidationPair(
                    {ref.Nominal, double(ref.Reading), items[j].Reading, ids[i], ref.Flagged, items[j].Flagged});
                if (!stored.Ok())
                    return stored;
            }
        }
        if (const TDbStatus updated = db.UpdateServiceLog(ids[i], row.Data, row.Flag); !updated.Ok())
            return updated;
    }
    if (const TDbStatus committed = transaction.Commit(); !committed.Ok())
        return committed;
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].StoredId = ids[i];
    return TDbDone{};
}

TServiceLogTransfer TransferServiceLog(TLoggerCommunication& comms, TManufacturingDb& db, int manuDetailsId)
{
    std::vector<TServiceLogEntry> entries;
    TServiceLogHandler handler;
    // The text handed over is ignored, as ServiceLogRows builds it again with the same separator.
    handler.OnEntryComplete = [&entries](const TServiceLogEntry& e, const QString&) { entries.push_back(e); };
    TServiceLogTransfer result;
    result.Device = ReadServiceLog(comms, handler, kFirmwareSeparator);
    // Rows are built before the result is checked, so a reading that failed part way still returns
    // the entries it completed.
    result.Rows = ServiceLogRows(entries, kFirmwareSeparator);
    if (result.Device != TResultCode::Done)
        return result;
    // Passing result.Rows itself lets the new ids reach the caller. On a database error the rows
    // stay filled and DbError carries the reason.
    const TDbStatus stored = ReplaceStoredServiceLog(db, manuDetailsId, result.Rows);
    if (!stored.Ok())
        result.DbError = stored.Error();
    return result;
}

TDbResult<std::vector<TServiceLogListRow>> StoredServiceLogRows(TManufacturingDb& db, int manuDetailsId)
{
    const auto stored = db.ServiceLogs(manuDetailsId);
    if (!stored.Ok())
        return TDbError{stored.Error()};
    std::vector<TServiceLogListRow> rows;
    for (const TServiceLogRow& s : stored.Value()) {
        TServiceLogListRow row;
        row.Time = s.Date;
        row.Code = static_cast<quint16>(s.Code);
        row.Data = s.Data;
        row.Flag = s.Flag;
        // ServicePointRows needs this id later, as Items stays empty here.
        row.StoredId = s.Id;
        rows.push_back(std::move(row));
    }
    return rows;
}

TDbResult<std::vector<TServicePointRow>> ServicePointRows(TManufacturingDb& db, const TServiceLogListRow& row)
{
    const bool output = IsOutputValidationCode(row.Code);
    std::vector<TServicePointRow> points;
    // A row just transferred may have both items and an id and is then served from its items. With
    // neither there is nothing to look up, so the result is an empty list, not an error.
    if (!row.Items.empty() || row.StoredId == 0) {
        const std::vector<TValidationItem>& items = row.Items;
        if (output) {
            for (const TValidationItem& item : items)
                points.push_back({item.Nominal, item.Reading, std::nullopt, item.Flagged});
        } else {
            // Starting at 1 and stepping by 2 pairs items 0 and 1, then 2 and 3; with 5 items the
            // last one is left out, as when storing.
            for (size_t j = 1; j < items.size(); j += 2)
                points.push_back({items[j - 1].Nominal, items[j - 1].Reading, items[j].Reading,
                                  items[j - 1].Flagged || items[j].Flagged});
        }
        return points;
    }
    const auto stored = db.ValidationPairs(row.StoredId);
    if (!stored.Ok())
        return TDbError{stored.Error()};
    // The readings are singles: a stored number no single holds is no
    // reading, and fails its point like one that is no finite number,
    // never converted (undefined).
    const auto single = [](double value) {
        return SingleFromDouble(value).value_or(std::numeric_limits<float>::quiet_NaN());
    };
    for (const TValidationPairRow& p : stored.Value()) {
        const float logger = single(p.Logger);
        // Output points are stored without a reference; the 0 put in its place goes into no output
        // row and cannot set past.
        const float measured = single(p.Measured.value_or(0));
        // True when the conversion itself made the NaN, as for 1e300, which is too large for a
        // single. A value already stored as NaN keeps just its stored flags.
        const bool past = (std::isnan(logger) && !std::isnan(p.Logger)) ||
                          (std::isnan(measured) && !std::isnan(p.Measured.value_or(0)));
        // The reverse of storing: the logger column of an output point becomes Measured, and
        // Logger stays absent.
        if (output)
            points.push_back({p.Nominal, logger, std::nullopt, p.L_Flag || past});
        else
            points.push_back({p.Nominal, measured, logger, p.M_Flag.value_or(false) || p.L_Flag || past});
    }
    return points;
}
