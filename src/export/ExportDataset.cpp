#include "ExportDataset.h"

#include <algorithm>
#include <array>

#include "ConfigHelpers.h"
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

qint64 Shift(qint64 time, int mode, const QTimeZone& zone, bool toPc)
{
    const QDateTime dt = StoreTime::ToDateTime(time);
    const QDateTime shifted = toPc ? UtcToLocal(dt, mode, zone) : LocalToUtc(dt, mode, zone);
    return StoreTime::FromDateTime(shifted);
}

} // namespace

QString AbbreviateColumnSuffix(const QString& text)
{
    for (const TSuffix& suffix : kSuffixes) {
        const QString longForm = Tr(*suffix.Long);
        if (!longForm.isEmpty() && text.contains(longForm))
            return QString(text).replace(longForm, QLatin1String(suffix.Short));
    }
    return text;
}

QString ExportColumnName(const QString& text, int dataId)
{
    return AbbreviateColumnSuffix(text).replace(QLatin1Char(' '), QLatin1Char('_')) + QLatin1Char('_')
           + QString::number(dataId);
}

QString ExportColumnCaption(const TExportColumn& column)
{
    QString caption = column.Name;
    const QString tail = QLatin1Char('_') + QString::number(column.DataId);
    if (caption.endsWith(tail))
        caption.chop(tail.size());
    return caption.replace(QLatin1Char('_'), QLatin1Char(' '));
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
        rows[r].Values.resize(series.size());
    }
    for (size_t c = 0; c < series.size(); ++c) {
        size_t r = 0;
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

qint64 TExportTimeBase::ToStored(qint64 pcTime) const
{
    return LoggerTime ? Shift(pcTime, TimeOption, Zone, false) : pcTime;
}

qint64 TExportTimeBase::ToPc(qint64 storedTime) const
{
    return LoggerTime ? Shift(storedTime, TimeOption, Zone, true) : storedTime;
}

TExportDataset BuildExportDataset(const TSampleStore& store, const std::vector<TExportSeries>& series,
                                  int cameraDataId, const TExportPeriod& period, const TExportTimeBase& timeBase)
{
    TExportDataset dataset;
    dataset.Columns = ExportColumns(series, cameraDataId);
    const qint64 from = timeBase.ToStored(period.Start);
    const qint64 to = timeBase.ToStored(period.End);

    std::vector<std::vector<TSampleRecord>> columns;
    columns.reserve(dataset.Columns.size());
    for (const TExportColumn& column : dataset.Columns) {
        std::vector<TSampleRecord> records;
        if (from <= to) {
            TStoreFile::TSamples read = store.ReadSampleRange(column.DataId, from, to + 1);
            if (!read.Status.Ok() && read.Status.Code != TStoreError::Missing) {
                dataset.Error = read.Status.Message;
                return dataset;
            }
            records = std::move(read.Records);
        }
        if (timeBase.LoggerTime) {
            for (TSampleRecord& record : records)
                record.Time = timeBase.ToPc(record.Time);
            // The shift may fold a repeated hour onto itself: later samples win.
            TStoreFile::SortUnique(records);
        }
        columns.push_back(std::move(records));
    }
    dataset.Rows = MergeExportSeries(columns);

    if (cameraDataId != -1 && from <= to) {
        const int first = StoreTime::MonthKey(from);
        const int last = StoreTime::MonthKey(to);
        for (int key = first; key != 0 && key <= last; key = (key % 100 == 12) ? key + 89 : key + 1) {
            TStoreFile::TImages images = store.ReadImages(key);
            if (!images.Status.Ok() && images.Status.Code != TStoreError::Missing) {
                dataset.Error = images.Status.Message;
                return dataset;
            }
            for (TImageRecord& image : images.Records) {
                if (image.Time < from || image.Time > to)
                    continue;
                image.Time = timeBase.ToPc(image.Time);
                dataset.Images.push_back(std::move(image));
            }
        }
    }
    return dataset;
}
