#pragma once

#include "TStoreFile.h"

#include <QString>
#include <QTimeZone>

#include <vector>

class TLoggerProfile;

// Reading one stored series of a profile over a period for the samples view,
// without any widget: the view shows what this returns.

// The months (year * 100 + month) from the month of start to the month of
// end, both included, in order; empty when end's month is before start's.
[[nodiscard]] std::vector<int> MonthsBetween(qint64 start, qint64 end);

// True for the models whose stored times are the logger's UTC clock and are
// shown converted by the TimeOption setting (K4 FX, K9 FX, Brellow FX,
// Quendal FX).
[[nodiscard]] bool StoresLoggerUtc(int loggerType);

// How stored times are shown: the TimeOption setting and the PC's zone.
struct TTimeView {
    int TimeOption = 0;
    QTimeZone Zone = QTimeZone::systemTimeZone();
};

// The titles a series is labelled with. Set is false when the fetch leaves
// them as they were (a data id below 1 or above 249 clears the chart and
// series titles only; a type without channel names changes nothing).
struct TSeriesTitles {
    bool ClearTitles = false; // data id outside 1..249
    bool Set = false;
    QString ChartTitle;
    QString SeriesTitle;
    bool SetsAxisTitle = false;
    QString AxisTitle;
};

// The titles of the sensor the series belongs to: a channel's and its derived
// series' titles carry the channel's name and unit; the logger's own series
// (internal sensors, events, positions) carry their own text and no unit.
// channel is the channel of the list entry chosen (TSeriesEntry::Channel);
// 0 takes the channel the data id gives.
[[nodiscard]] TSeriesTitles SeriesTitles(const TLoggerProfile& profile, int dataId, int channel = 0);

// The display format of a data id's values: the format of the channel the
// series belongs to; the internal sensors' own rows; the general format for
// the other series of the logger itself. channel as for SeriesTitles.
[[nodiscard]] QString SeriesDisplayFormat(const TLoggerProfile& profile, int dataId, int channel = 0);

struct TFetchRow {
    qint64 ChartTime = 0; // the stored time as read
    qint64 GridTime = 0;  // the time shown in the grid (converted for logger-UTC models)
    double Value = 0;     // NaN kept: the chart leaves a gap there
};

struct TSamplesFetchResult {
    bool Camera = false;     // the data id is the model's camera id: pictures, no rows
    std::vector<int> Months; // the months whose files were looked for, in order
    std::vector<TFetchRow> Rows;
    QString DisplayFormat;
    TSeriesTitles Titles;
    // A month file that exists but cannot be read stops the fetch; rows of
    // the months before it are kept.
    TStoreStatus Status;
};

// A period as the store's instants (logger UTC for logger-UTC models), both
// ends included.
struct TStoredPeriod {
    qint64 From = 0;
    qint64 To = 0;
};

// The samples of dataId with start <= time <= end. start and end are the
// period as entered (PC local time); for logger-UTC models they are
// converted (PeriodToStored) before months are chosen and times compared.
// channel: the channel of the list entry chosen, which titles the series (0:
// the data id's own).
[[nodiscard]] TSamplesFetchResult FetchSamples(const TLoggerProfile& profile, int dataId, qint64 start, qint64 end,
                                               const TTimeView& view, int channel = 0);
// The same for a period given as stored instants.
[[nodiscard]] TSamplesFetchResult FetchSamples(const TLoggerProfile& profile, int dataId, const TStoredPeriod& period,
                                               const TTimeView& view, int channel = 0);

struct TCameraRow {
    qint64 GridTime = 0; // as shown (converted for logger-UTC models)
    QByteArray Jpeg;     // may be empty: such a row keeps the picture on show
};

struct TCameraFetch {
    std::vector<int> Months;
    std::vector<TCameraRow> Rows;
    TStoreStatus Status; // the first unreadable month file; earlier rows kept
};

// The pictures of the model's camera id with start <= time <= end, the
// period as entered (converted as FetchSamples does).
[[nodiscard]] TCameraFetch FetchCameraImages(const TLoggerProfile& profile, qint64 start, qint64 end,
                                             const TTimeView& view);
[[nodiscard]] TCameraFetch FetchCameraImages(const TLoggerProfile& profile, const TStoredPeriod& period,
                                             const TTimeView& view);

// A time of the period as entered as the store's time for the profile's
// model (converted to logger UTC for logger-UTC models). A time of the hour
// repeated as daylight-saving time ends gives its earlier instant, or its
// later one when latest is set (a period's end), so the period holds both.
[[nodiscard]] qint64 PeriodToStored(const TLoggerProfile& profile, qint64 time, const TTimeView& view,
                                    bool latest = false);
[[nodiscard]] TStoredPeriod PeriodToStored(const TLoggerProfile& profile, qint64 start, qint64 end,
                                           const TTimeView& view);
// A stored time as shown to the user.
[[nodiscard]] qint64 StoredToShown(const TLoggerProfile& profile, qint64 time, const TTimeView& view);

// A store error message that names the file it is about.
[[nodiscard]] QString WithPath(const QString& path, const QString& message);
