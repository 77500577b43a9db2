#include "OverviewRefresh.h"

#include "ConfigHelpers.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "ValueFormat.h"

#include <cmath>

namespace {

constexpr int kMaxRows = 50;
constexpr float kOneHourDays = 1.0f / 24.0f;

bool KeepsUtc(int type)
{
    return type >= 12 && type <= 19;
}

} // namespace

bool ReportsLiveValues(int loggerType)
{
    switch (loggerType) {
    case 5:
    case 8:
    case 11:
    case 16:
    case 19: return false;
    default: return true;
    }
}

int OverviewRowCount(const TLoggerProfile& profile)
{
    const int extra = profile.Type == 12 || profile.Type == 14 ? 3 : 0;
    return qBound(0, profile.ChannelCount + extra, kMaxRows);
}

QDateTime ShownLoggerTime(int loggerType, const QDateTime& deviceTime, const TTimeView& view)
{
    return KeepsUtc(loggerType) ? UtcToLocal(deviceTime, view.TimeOption, view.Zone) : deviceTime;
}

bool ClockSuspect(int loggerType, const QDateTime& deviceTime, const QDateTime& pcNowUtc, const QTimeZone& zone)
{
    const QDateTime deviceUtc = KeepsUtc(loggerType) ? deviceTime : LocalToUtc(deviceTime, 1, zone);
    const QDateTime fields(deviceUtc.date(), deviceUtc.time(), Qt::UTC);
    const QDateTime pc(pcNowUtc.toUTC().date(), pcNowUtc.toUTC().time(), Qt::UTC);
    const double days = std::fabs(double(fields.msecsTo(pc))) / 86400000.0;
    return days > double(kOneHourDays);
}

TOverviewTick RefreshOverview(TLoggerProfile& profile, TLoggerCommunication* comms, bool liveRefresh,
                              const TTimeView& view)
{
    TOverviewTick tick;
    if (!comms || !comms->Connected()) {
        tick.Outcome = TOverviewTick::TOutcome::NotConnected;
        tick.BlankValues = true;
        return tick;
    }
    if (!liveRefresh || profile.Connection.SlowConnection) {
        tick.Outcome = TOverviewTick::TOutcome::Paused;
        return tick;
    }
    const auto fail = [&](bool blankTime) {
        comms->Disconnect();
        comms->Busy = false;
        tick.Outcome = TOverviewTick::TOutcome::Failed;
        tick.BlankValues = true;
        tick.BlankTime = blankTime;
        return tick;
    };
    comms->Busy = true;
    QDateTime clock;
    if (comms->ReadClock(clock) != TResultCode::Done || !comms->Connected())
        return fail(false);
    tick.LoggerTime = ShownLoggerTime(profile.Type, clock, view);

    if (ReportsLiveValues(profile.Type)) {
        if (comms->ReadCurrentValues() != TResultCode::Done || !comms->Connected())
            return fail(true);
        const int rows = OverviewRowCount(profile);
        for (int i = 0; i < rows; ++i) {
            const TLiveValue& v = profile.LiveValues[size_t(i)];
            const QString format = profile.GetSensorFormat(i);
            tick.Rows.push_back({FormatSampleValue(v.Value1, format), FormatSampleValue(v.Value2, format), v.Flag == 1});
        }
    }
    if (profile.Type == 16 || profile.Type == 19) {
        if (comms->ReadSignalQuality() != TResultCode::Done || !comms->Connected())
            return fail(false);
        tick.Rssi = profile.SignalQuality;
    }
    comms->Busy = false;
    tick.Outcome = TOverviewTick::TOutcome::Refreshed;
    return tick;
}
