#pragma once

#include <QString>
#include <QTimeZone>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "ExportText.h"
#include "TStoreFile.h"

class TSampleStore;

// One entry of the export view's sensor list as the merge sees it.
struct TExportSeries {
    QString Text;           // the list's caption
    int DataId = 0;
    bool Ticked = false;
    bool UnitFlag = false;  // the caption ends with the sensor's unit in parentheses
    int Decimals = -1;      // digits after the point of the sensor's number pattern; -1: shortest exact form
};

struct TExportColumn {
    QString Name;     // column name: abbreviated caption, blanks as "_", "_" and the data id
    int DataId = 0;
    bool UnitFlag = false;
    int Decimals = -1;
};

// One row of the combined export dataset: a sample time (StoreTime
// milliseconds, PC time) and one value per column, empty where that column's
// sensor has no sample at this time. Two rows show the same time when their
// instants fall in the hour repeated as daylight-saving time ends.
struct TExportRow {
    qint64 Time = 0;
    std::vector<std::optional<double>> Values;
};

// The combined export dataset: one row per distinct stored sample instant
// in ascending order, one column per ticked non-camera series in list order.
struct TExportDataset {
    std::vector<TExportColumn> Columns;
    std::vector<TExportRow> Rows;
    std::vector<TImageRecord> Images; // camera pictures of the period, PC times
    QString Error; // not empty: a stored file could not be read and the dataset is incomplete
    [[nodiscard]] bool Empty() const { return Rows.empty(); }
};

// The caption with the first derived-series suffix it holds (in the fixed
// order: bottle first/last sample, deviation, flow/total, check count, on
// sample, on trigger) shortened at every place it occurs.
[[nodiscard]] QString AbbreviateColumnSuffix(const QString& text);
[[nodiscard]] QString ExportColumnName(const QString& text, int dataId);
// The preview caption of a column: its name less "_<id>", "_" shown as blanks.
[[nodiscard]] QString ExportColumnCaption(const TExportColumn& column);

// The columns the ticked series make; the camera series never makes one.
[[nodiscard]] std::vector<TExportColumn> ExportColumns(const std::vector<TExportSeries>& series, int cameraDataId);

// Merges per-column series (each sorted ascending and unique by time) into
// one row per distinct time. Times are grouped exactly to the millisecond;
// values of the same time are never added together.
[[nodiscard]] std::vector<TExportRow> MergeExportSeries(const std::vector<std::vector<TSampleRecord>>& series);

// Logger type codes whose stored times are logger (UTC) times.
[[nodiscard]] bool IsLoggerTimeModel(int loggerType);

// A period as the store's instants (logger UTC for the logger-time models),
// both bounds included. Periods travel as instants; PC time is only shown.
struct TExportPeriod {
    qint64 Start = 0;
    qint64 End = 0;
};

// How stored times relate to PC times for one profile.
struct TExportTimeBase {
    bool LoggerTime = false; // stored times are logger times
    int TimeOption = 0;      // mode handed to the logger/PC time shift
    QTimeZone Zone = QTimeZone::systemTimeZone();
    // A PC time typed into a picker as a stored instant; one of the hour
    // repeated as daylight-saving time ends gives its earlier instant, or
    // its later one when latest is set (the end of a period).
    [[nodiscard]] qint64 ToStored(qint64 pcTime, bool latest = false) const;
    [[nodiscard]] qint64 ToPc(qint64 storedTime) const;
};

// Which stored samples of the period an export takes (data id, stored
// instant); unset: every one.
using TExportKeep = std::function<bool(int dataId, qint64 storedTime)>;

// Reads the ticked series of the period from the store and merges them.
// Every stored sample of the period makes it into a row: samples of the hour
// repeated when daylight-saving time ends keep rows of their own, in the
// order of their instants, although they show the same local times.
// Progress goes to status, when set: "Processing File i / n Processing
// Sample k / total" per 1000 samples taken from a monthly file and for its
// last (n: files in the Data folder), "Appending Data p%" per monthly file read, and
// "Merging Data r / total" per 1000 rows and at the end; an empty text
// closes it. Nothing is shown when no monthly file was found. keep, when
// set, leaves out the samples it refuses (a row none is left in goes); the
// pictures are not filtered.
[[nodiscard]] TExportDataset BuildExportDataset(const TSampleStore& store, const std::vector<TExportSeries>& series,
                                                int cameraDataId, const TExportPeriod& period,
                                                const TExportTimeBase& timeBase, const TExportStatus& status = {},
                                                const TExportKeep& keep = {});
