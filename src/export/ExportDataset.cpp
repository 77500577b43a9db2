/*
 * Gathers the stored samples of the ticked series over a period into one table with a row per
 * instant. BuildExportDataset fixes the columns first, reads the monthly files of each into a
 * record list of its own, drops what keep refuses, and has MergeExportSeries line the lists up by
 * stored instant. Row times are shifted to PC time only after that, and pictures are read last.
 * The column order set at the start is the index shared by Columns, the record lists and each
 * row's Values.
 */
#include "ExportDataset.h"

#include <QDir>

#include <algorithm>
#include <array>

#include "ConfigHelpers.h"
#include "ExportText.h"
#include "StoreTime.h"
#include "TSampleStore.h"
#include "Texts.h"
#include "texts/Samplesstrings.h"

namespace {

struct TSuffix {
    const TText* Long;
    const char* Short;
};

// Tried in this order; only the first one found is shortened.
constexpr std::array<TSuffix, 7> kSuffixes{{
    {&Samplesstrings::SamplerFirstSample, "(BFS)"},
    {&Samplesstrings::SamplerLastSample, "(BLS)"},
    {&Samplesstrings::Deviation, "(D)"},
    {&Samplesstrings::FlowTotal, "(FT)"},
    {&Samplesstrings::CheckCount, "(CC)"},
    {&Samplesstrings::SamplerOnSample, "(OS)"},
    {&Samplesstrings::SamplerTrigSample, "(OT)"},
}};

// Month keys are year * 100 + month, so December needs a jump over the unused numbers: 202412 + 89
// = 202501, while 202403 simply becomes 202404.
int NextMonthKey(int key)
{
    return key % 100 == 12 ? key + 89 : key + 1;
}

qint64 ShiftToPc(qint64 time, int mode, const QTimeZone& zone)
{
    return StoreTime::FromDateTime(UtcToLocal(StoreTime::ToDateTime(time), mode, zone));
}

} // namespace

QString AbbreviateColumnSuffix(const QString& text)
{
    for (const TSuffix& suffix : kSuffixes) {
        const QString longForm = Tr(*suffix.Long);
        // An empty long form would count as contained in any caption, and replacing it would put
        // the short form between all the letters, so it is passed over.
        if (!longForm.isEmpty() && text.contains(longForm))
            return QString(text).replace(longForm, QLatin1String(suffix.Short));
    }
    return text;
}

// The suffix is shortened before blanks become underscores, because the long forms are looked for
// as they stand in the caption. "Air Temp" with id 7 gives "Air_Temp_7".
QString ExportColumnName(const QString& text, int dataId)
{
    return AbbreviateColumnSuffix(text).replace(QLatin1Char(' '), QLatin1Char('_')) + QLatin1Char('_')
           + QString::number(dataId);
}

QString ExportColumnCaption(const TExportColumn& column)
{
    QString caption = column.Name;
    const QString tail = QLatin1Char('_') + QString::number(column.DataId);
    // Only the id at the very end is cut, so "Level_7_7" with id 7 reads "Level 7". An underscore
    // typed in the sensor's own name also shows as a blank.
    if (caption.endsWith(tail))
        caption.chop(tail.size());
    // A sensor name typed with a line break still heads one column on one
    // line, in every file and in the preview.
    return OneLineText(caption.replace(QLatin1Char('_'), QLatin1Char(' ')));
}

std::vector<TExportColumn> ExportColumns(const std::vector<TExportSeries>& series, int cameraDataId)
{
    std::vector<TExportColumn> columns;
    for (const TExportSeries& item : series) {
        if (!item.Ticked || item.DataId == cameraDataId)
            continue;
        columns.push_back({ExportColumnName(item.Text, item.DataId), item.DataId, item.UnitFlag, item.Decimals});
    }
    return columns;
}

// Collects the times of all columns, sorts them and drops repeats, then fills each column in with
// one forward pass. Times 10, 20 in one column and 20, 30 in another give rows 10, 20 and 30, with
// both values in the middle row.
std::vector<TExportRow> MergeExportSeries(const std::vector<std::vector<TSampleRecord>>& series)
{
    std::vector<qint64> times;
    size_t total = 0;
    for (const auto& column : series)
        total += column.size();
    times.reserve(total);
    for (const auto& column : series)
        for (const TSampleRecord& record : column)
            times.push_back(record.Time);
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());

    std::vector<TExportRow> rows(times.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        rows[r].Time = times[r];
        // Values start out empty, one per series, so a column without a sample at this time needs
        // no further step.
        rows[r].Values.resize(series.size());
    }
    for (size_t c = 0; c < series.size(); ++c) {
        size_t r = 0;
        // The row index never goes back, so a column that is not ascending would put values in
        // wrong rows or run past the end. The search needs no bound of its own because each
        // record's time is among the rows.
        for (const TSampleRecord& record : series[c]) {
            // Both sorted: the row of this time is at or after the last one.
            while (rows[r].Time < record.Time)
                ++r;
            rows[r].Values[c] = record.Value;
        }
    }
    return rows;
}

bool IsLoggerTimeModel(int loggerType)
{
    return (loggerType >= 12 && loggerType <= 15) || loggerType == 17 || loggerType == 18;
}

// The inverse of ToPc except in the repeated hour, where one PC time stands for two instants and
// latest picks between them.
qint64 TExportTimeBase::ToStored(qint64 pcTime, bool latest) const
{
    if (!LoggerTime)
        return pcTime;
    return StoreTime::FromDateTime(LocalToUtcBound(StoreTime::ToDateTime(pcTime), TimeOption, Zone, latest));
}

qint64 TExportTimeBase::ToPc(qint64 storedTime) const
{
    return LoggerTime ? ShiftToPc(storedTime, TimeOption, Zone) : storedTime;
}

TExportDataset BuildExportDataset(const TSampleStore& store, const std::vector<TExportSeries>& series,
                                  int cameraDataId, const TExportPeriod& period, const TExportTimeBase& timeBase,
                                  const TExportStatus& status, const TExportKeep& keep)
{
    const auto show = [&status](const QString& text) {
        if (status)
            status(text);
    };
    const auto number = [](qsizetype n) { return QString::number(n); };
    TExportDataset dataset;
    dataset.Columns = ExportColumns(series, cameraDataId);
    const qint64 from = period.Start;
    const qint64 to = period.End;
    // A profile without a store folder (its name fails the check) reads nothing.
    const bool stored = from <= to && !store.DataFolder().isEmpty();
    // Key 0 stands for nothing to read: the month loops below, for samples and pictures alike,
    // then end before their first step.
    const int first = stored ? StoreTime::MonthKey(from) : 0;
    const int last = stored ? StoreTime::MonthKey(to) : 0;

    // Read: each monthly file of each ticked series, with the number of
    // files in the Data folder and of the samples taken from the file.
    const qsizetype folderFiles = status ? TSampleStore::DataFolderFiles(store.DataFolder()).size() : 0;
    qsizetype filesFound = 0;
    std::vector<std::vector<TSampleRecord>> columns;
    columns.reserve(dataset.Columns.size());
    for (const TExportColumn& column : dataset.Columns) {
        std::vector<TSampleRecord> records;
        for (int key = first; key != 0 && key <= last; key = NextMonthKey(key)) {
            // Each month's samples are read straight onto the end of the column's.
            const size_t before = records.size();
            const TStoreFile::TAppended read =
                TStoreFile::AppendSampleRange(store.MonthFilePath(key, column.DataId), from, to + 1, records);
            // A month without a file is normal for a series and is not counted. Any other failure
            // ends the build with Error set, the columns named and no rows, as the merge has not
            // run yet.
            if (read.Status.Code == TStoreError::Missing)
                continue;
            if (!read.Status.Ok()) {
                dataset.Error = read.Status.Message;
                show(QString());
                return dataset;
            }
            ++filesFound;
            const qsizetype total = qsizetype(records.size() - before);
            // A file with 2500 samples reports at 1000, 2000 and 2500; one that gave no samples
            // reports nothing, though it still counts as found.
            if (status)
                for (qsizetype k = 1; k <= total; ++k)
                    if (k % 1000 == 0 || k == total)
                        show(QStringLiteral("Processing File ") + number(filesFound) + QStringLiteral(" / ")
                             + number(folderFiles) + QStringLiteral(" Processing Sample ") + number(k)
                             + QStringLiteral(" / ") + number(total));
        }
        // Filtered before the merge, so a refused sample leaves no empty row behind, and while
        // times are still the stored instants keep expects. The progress above counts the refused
        // samples too.
        if (keep)
            std::erase_if(records, [&](const TSampleRecord& r) { return !keep(column.DataId, r.Time); });
        // Added even when empty, or the lists after it would slip to the wrong column.
        columns.push_back(std::move(records));
    }

    // Append and merge: rows are grouped and ordered by the stored instants
    // and shown in PC time only then: when daylight-saving time ends, two
    // instants an hour apart show the same local time, and each keeps its
    // own row.
    if (filesFound > 0) {
        // One step per monthly file read, as each adds its samples in turn.
        show(QStringLiteral("Appending Data 0%"));
        // Whole-number division: three files show 33%, 66% and 100%.
        for (qsizetype j = 1; j <= filesFound; ++j)
            show(QStringLiteral("Appending Data ") + number(j * 100 / filesFound) + QLatin1Char('%'));
        show(QStringLiteral("Appending Data 100%"));
    }
    dataset.Rows = MergeExportSeries(columns);
    // From here on row times are for display: they can repeat or step back, so nothing later may
    // search or sort the rows by them.
    if (timeBase.LoggerTime)
        for (TExportRow& row : dataset.Rows)
            row.Time = timeBase.ToPc(row.Time);
    if (filesFound > 0) {
        const qsizetype total = qsizetype(dataset.Rows.size());
        for (qsizetype r = 1000; r < total; r += 1000)
            show(QStringLiteral("Merging Data ") + number(r) + QStringLiteral(" / ") + number(total));
        if (total > 0)
            show(QStringLiteral("Merging Data ") + number(total) + QStringLiteral(" / ") + number(total));
        show(QStringLiteral("Merging Data ") + number(total) + QStringLiteral(" / ") + number(total));
        show(QString());
    }

    // An id of -1 means there is no camera. A failure here sets Error but leaves the merged rows,
    // and any pictures already taken, in the dataset.
    if (cameraDataId != -1 && from <= to) {
        for (int key = first; key != 0 && key <= last; key = NextMonthKey(key)) {
            TStoreFile::TImages images = store.ReadImages(key);
            if (!images.Status.Ok() && images.Status.Code != TStoreError::Missing) {
                dataset.Error = images.Status.Message;
                return dataset;
            }
            for (TImageRecord& image : images.Records) {
                // The pictures come a month at a time, so those outside the period are dropped
                // here, by stored instant and thus before the shift to PC time.
                if (image.Time < from || image.Time > to)
                    continue;
                image.Time = timeBase.ToPc(image.Time);
                dataset.Images.push_back(std::move(image));
            }
        }
    }
    return dataset;
}
