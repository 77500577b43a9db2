#include "SamplesFetch.h"

#include "ConfigHelpers.h"
#include "SeriesCatalogue.h"
#include "StoreTime.h"
#include "TLoggerProfile.h"
#include "TSampleStore.h"

namespace {

// Where a model keeps the name and unit of channel entry k.
struct TTitleSource {
    int Channels;
    int NameAt;
    int UnitAt; // < 0: no unit
    int Stride;
    int NameWidth;
    int UnitWidth;
    bool SeriesWithUnit;
};

const TTitleSource* TitleSource(int type)
{
    static constexpr TTitleSource kK6{6, 98, -1, 164, 12, 0, false};
    static constexpr TTitleSource kK4{4, 10, -1, 164, 12, 0, false};
    static constexpr TTitleSource kBrellow{4, 262, -1, 164, 12, 0, false};
    static constexpr TTitleSource kK9X{20, 2002, 2066, 400, 20, 16, true};
    static constexpr TTitleSource kK4FX{6, 64, 80, 72, 16, 16, false};
    static constexpr TTitleSource kK9FX{20, 2608, 2628, 200, 20, 16, true};
    static constexpr TTitleSource kBrellowFX{6, 372, 392, 80, 20, 16, true};
    static constexpr TTitleSource kQuendalFX{10, 56, 88, 40, 18, 6, false};
    static constexpr TTitleSource kK8{50, 4544, 4565, 108, 21, 16, true};
    switch (type) {
    case 5: return &kK6;
    case 8: return &kK4;
    case 11: return &kBrellow;
    case 10: return &kK9X;
    case 12: return &kK4FX;
    case 13: return &kK9FX;
    case 14: return &kBrellowFX;
    case 15: return &kQuendalFX;
    case 17:
    case 18: return &kK8;
    default: return nullptr;
    }
}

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

qint64 PeriodToStored(const TLoggerProfile& profile, qint64 time, const TTimeView& view)
{
    if (!StoresLoggerUtc(profile.Type))
        return time;
    return StoreTime::FromDateTime(LocalToUtc(AsDateTime(time), view.TimeOption, view.Zone));
}

qint64 StoredToShown(const TLoggerProfile& profile, qint64 time, const TTimeView& view)
{
    if (!StoresLoggerUtc(profile.Type))
        return time;
    return StoreTime::FromDateTime(UtcToLocal(AsDateTime(time), view.TimeOption, view.Zone));
}

QString SeriesDisplayFormat(const TLoggerProfile& profile, int dataId)
{
    return profile.GetSensorFormat(dataId % 20 - 1);
}

TSeriesTitles SeriesTitles(const TLoggerProfile& profile, int dataId)
{
    TSeriesTitles titles;
    if (dataId < 1 || dataId > 249) {
        titles.ClearTitles = true;
        return titles;
    }
    const TTitleSource* source = TitleSource(profile.Type);
    const QByteArray* image = profile.ModelImage();
    if (!source || !image)
        return titles;
    const int k = (dataId - 1) % source->Channels;
    const QString name = ImageText(*image, source->NameAt + source->Stride * k, source->NameWidth);
    titles.Set = true;
    titles.ChartTitle = name;
    titles.SeriesTitle = name;
    if (source->UnitAt >= 0) {
        const QString unit = ImageText(*image, source->UnitAt + source->Stride * k, source->UnitWidth);
        titles.SetsAxisTitle = true;
        titles.AxisTitle = unit;
        if (source->SeriesWithUnit)
            titles.SeriesTitle = name + QStringLiteral(" (") + unit + QStringLiteral(")");
    }
    return titles;
}

QString WithPath(const QString& path, const QString& message)
{
    return message.startsWith(path) ? message : path + QStringLiteral(": ") + message;
}

TFetchResult FetchSamples(const TLoggerProfile& profile, int dataId, qint64 start, qint64 end, const TTimeView& view)
{
    TFetchResult result;
    result.DisplayFormat = SeriesDisplayFormat(profile, dataId);
    // A model without a camera has the id -1, which names no picture series.
    const int cameraId = TSampleStore::CameraDataId(profile.Type);
    if (cameraId != -1 && dataId == cameraId) {
        result.Camera = true;
        return result;
    }
    const qint64 from = PeriodToStored(profile, start, view);
    const qint64 to = PeriodToStored(profile, end, view);
    result.Months = MonthsBetween(from, to);
    const TSampleStore store(profile);
    for (const int month : result.Months) {
        if (from > to)
            break;
        // Both ends included; the read is bounded to the month's own file.
        const qint64 lo = qMax(from, StoreTime::MonthStart(month));
        const qint64 hi = to < StoreTime::MonthEnd(month) ? to + 1 : StoreTime::MonthEnd(month);
        const QString path = store.MonthFilePath(month, dataId);
        const TStoreFile::TSamples read = TStoreFile::ReadSampleRange(path, lo, hi);
        if (read.Status.Code == TStoreError::Missing)
            continue;
        if (!read.Status.Ok()) {
            result.Status = {read.Status.Code, WithPath(path, read.Status.Message)};
            return result;
        }
        // No exact reserve per month: it would defeat the vector's geometric
        // growth and copy the rows once for every month.
        for (const TSampleRecord& r : read.Records)
            result.Rows.push_back({r.Time, StoredToShown(profile, r.Time, view), r.Value});
    }
    result.Titles = SeriesTitles(profile, dataId);
    return result;
}

TCameraFetch FetchCameraImages(const TLoggerProfile& profile, qint64 start, qint64 end, const TTimeView& view)
{
    TCameraFetch result;
    const qint64 from = PeriodToStored(profile, start, view);
    const qint64 to = PeriodToStored(profile, end, view);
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
