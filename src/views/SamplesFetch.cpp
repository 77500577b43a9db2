#include "SamplesFetch.h"

#include "ConfigHelpers.h"
#include "SeriesCatalogue.h"
#include "ShownTime.h"
#include "StoreTime.h"
#include "TLoggerProfile.h"
#include "TSampleStore.h"

namespace {

QDateTime AsDateTime(qint64 time)
{
    return StoreTime::ToDateTime(time);
}

} // namespace

std::vector<int> MonthsBetween(qint64 start, qint64 end)
{
    std::vector<int> months;
    int key = StoreTime::MonthKey(start);
    const int last = StoreTime::MonthKey(end);
    if (key == 0 || last == 0)
        return months;
    while (key <= last) {
        months.push_back(key);
        key = key % 100 == 12 ? (key / 100 + 1) * 100 + 1 : key + 1;
    }
    return months;
}

bool StoresLoggerUtc(int loggerType)
{
    return loggerType >= 12 && loggerType <= 15;
}

qint64 PeriodToStored(const TLoggerProfile& profile, qint64 time, const TTimeView& view, bool latest)
{
    if (!StoresLoggerUtc(profile.Type))
        return time;
    return StoreTime::FromDateTime(LocalToUtcBound(AsDateTime(time), view.TimeOption, view.Zone, latest));
}

TStoredPeriod PeriodToStored(const TLoggerProfile& profile, qint64 start, qint64 end, const TTimeView& view)
{
    return {PeriodToStored(profile, start, view, false), PeriodToStored(profile, end, view, true)};
}

qint64 StoredToShown(const TLoggerProfile& profile, qint64 time, const TTimeView& view)
{
    if (!StoresLoggerUtc(profile.Type))
        return time;
    return StoreTime::FromDateTime(UtcToLocal(AsDateTime(time), view.TimeOption, view.Zone));
}

namespace {

// The chosen entry's channel where it names one the model has, else the data id's.
int TitleChannel(const TLoggerProfile& profile, int dataId, int entryChannel)
{
    const TChannelLayout* layout = ChannelLayout(profile.Type);
    if (layout && entryChannel >= 1 && entryChannel <= layout->Channels && dataId >= 1)
        return entryChannel;
    return SeriesChannel(profile, dataId);
}

} // namespace

QString SeriesDisplayFormat(const TLoggerProfile& profile, int dataId, int entryChannel)
{
    if (const int channel = TitleChannel(profile, dataId, entryChannel); channel > 0)
        return profile.GetSensorFormat(channel - 1);
    // The internal sensors 7 to 9 of the models with at most six channels
    // follow the channels in the profile's format rows; every other series of
    // the logger itself takes the general format.
    const TChannelLayout* layout = ChannelLayout(profile.Type);
    if (layout && layout->Channels <= 6 && dataId >= 7 && dataId <= 9)
        return profile.GetSensorFormat(dataId - 1);
    return profile.GetSensorFormat(-1);
}

TSeriesTitles SeriesTitles(const TLoggerProfile& profile, int dataId, int entryChannel)
{
    TSeriesTitles titles;
    if (dataId < 1 || dataId > 249) {
        titles.ClearTitles = true;
        return titles;
    }
    const TChannelLayout* layout = ChannelLayout(profile.Type);
    if (!layout)
        return titles;
    // Without a configuration held yet a channel is named by its id.
    static const QByteArray kNoImage;
    const QByteArray* image = profile.ModelImage() ? profile.ModelImage() : &kNoImage;
    titles.Set = true;
    titles.SetsAxisTitle = layout->UnitAt >= 0;
    const int channel = TitleChannel(profile, dataId, entryChannel);
    if (channel == 0) {
        // A series of the logger itself is named by its own text and has no
        // channel unit: the axis keeps none of a channel shown before.
        titles.ChartTitle = LoggerSeriesText(profile.Type, dataId);
        titles.SeriesTitle = titles.ChartTitle;
        return titles;
    }
    const int record = layout->Start + layout->Stride * (channel - 1);
    const QString name = ChannelName(*layout, *image, channel);
    titles.ChartTitle = name;
    titles.SeriesTitle = name;
    if (layout->UnitAt >= 0) {
        const QString unit = ImageText(*image, record + layout->UnitAt, layout->UnitWidth);
        titles.AxisTitle = unit;
        // As in the export list: a channel without a unit has no empty
        // brackets after its name.
        if (layout->TitleWithUnit && !unit.isEmpty())
            titles.SeriesTitle = name + QStringLiteral(" (") + unit + QStringLiteral(")");
    }
    return titles;
}

QString WithPath(const QString& path, const QString& message)
{
    return message.startsWith(path) ? message : path + QStringLiteral(": ") + message;
}

TSamplesFetchResult FetchSamples(const TLoggerProfile& profile, int dataId, qint64 start, qint64 end,
                                 const TTimeView& view, int channel)
{
    return FetchSamples(profile, dataId, PeriodToStored(profile, start, end, view), view, channel);
}

TSamplesFetchResult FetchSamples(const TLoggerProfile& profile, int dataId, const TStoredPeriod& period,
                                 const TTimeView& view, int channel)
{
    TSamplesFetchResult result;
    result.DisplayFormat = SeriesDisplayFormat(profile, dataId, channel);
    // A model without a camera has the id -1, which names no picture series.
    const int cameraId = TSampleStore::CameraDataId(profile.Type);
    if (cameraId != -1 && dataId == cameraId) {
        result.Camera = true;
        return result;
    }
    const qint64 from = period.From;
    const qint64 to = period.To;
    result.Months = MonthsBetween(from, to);
    const TSampleStore store(profile);
    // Every month is read before the rows are made, so that the rows are
    // placed once in a vector of the right size, not moved at each growth.
    std::vector<std::vector<TSampleRecord>> months;
    size_t count = 0;
    const auto keepRows = [&] {
        result.Rows.reserve(count);
        TShownTime shown(StoresLoggerUtc(profile.Type), view.TimeOption, view.Zone);
        for (const std::vector<TSampleRecord>& records : months)
            for (const TSampleRecord& r : records)
                result.Rows.push_back({r.Time, shown.Shown(r.Time), r.Value});
    };
    for (const int month : result.Months) {
        if (from > to)
            break;
        // Both ends included; the read is bounded to the month's own file.
        const qint64 lo = qMax(from, StoreTime::MonthStart(month));
        const qint64 hi = to < StoreTime::MonthEnd(month) ? to + 1 : StoreTime::MonthEnd(month);
        const QString path = store.MonthFilePath(month, dataId);
        TStoreFile::TSamples read = TStoreFile::ReadSampleRange(path, lo, hi);
        if (read.Status.Code == TStoreError::Missing)
            continue;
        if (!read.Status.Ok()) {
            result.Status = {read.Status.Code, WithPath(path, read.Status.Message)};
            keepRows();
            return result;
        }
        count += read.Records.size();
        months.push_back(std::move(read.Records));
    }
    keepRows();
    result.Titles = SeriesTitles(profile, dataId, channel);
    return result;
}

TCameraFetch FetchCameraImages(const TLoggerProfile& profile, qint64 start, qint64 end, const TTimeView& view)
{
    return FetchCameraImages(profile, PeriodToStored(profile, start, end, view), view);
}

TCameraFetch FetchCameraImages(const TLoggerProfile& profile, const TStoredPeriod& period, const TTimeView& view)
{
    TCameraFetch result;
    const qint64 from = period.From;
    const qint64 to = period.To;
    result.Months = MonthsBetween(from, to);
    const TSampleStore store(profile);
    const int cameraId = TSampleStore::CameraDataId(profile.Type);
    for (const int month : result.Months) {
        const QString path = store.MonthFilePath(month, cameraId);
        TStoreFile::TImages read = TStoreFile::ReadImages(path);
        if (read.Status.Code == TStoreError::Missing)
            continue;
        if (!read.Status.Ok()) {
            result.Status = {read.Status.Code, WithPath(path, read.Status.Message)};
            return result;
        }
        for (TImageRecord& r : read.Records)
            if (from <= r.Time && r.Time <= to)
                result.Rows.push_back({StoredToShown(profile, r.Time, view), std::move(r.Jpeg)});
    }
    return result;
}
