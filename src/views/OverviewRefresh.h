#pragma once

#include "SamplesFetch.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class TLoggerCommunication;
class TLoggerProfile;

// The logger overview's work with the device, without widgets: what the
// frame shows after a refresh tick, and the clock check.

// True for the models that report current sensor values.
[[nodiscard]] bool ReportsLiveValues(int loggerType);

// The number of value rows: the channel count, plus the three internal
// sensors of the K4 FX and Brellow FX; never more than 50.
[[nodiscard]] int OverviewRowCount(const TLoggerProfile& profile);

// The device clock as shown: converted from UTC for types 12 to 19, as read
// for the others (their devices keep the PC's time).
[[nodiscard]] QDateTime ShownLoggerTime(int loggerType, const QDateTime& deviceTime, const TTimeView& view);

// True when the device clock is more than an hour from the PC's (the limit
// is the single-precision value nearest 1/24 day). pcNowUtc is the PC clock.
[[nodiscard]] bool ClockSuspect(int loggerType, const QDateTime& deviceTime, const QDateTime& pcNowUtc,
                                const QTimeZone& zone);

// One value row of the overview: the texts of its name and unit labels and
// whether it is shown (channel in use, or internal sensor logged).
struct TOverviewRow {
    QString Name;
    QString Unit;
    bool Shown = false;
    friend bool operator==(const TOverviewRow&, const TOverviewRow&) = default;
};

// The OverviewRowCount rows in order, texts read from the configuration image.
[[nodiscard]] std::vector<TOverviewRow> OverviewRows(const TLoggerProfile& profile);

// The model's name as the overview shows it; empty for a type without one.
[[nodiscard]] QString OverviewModelName(int loggerType);
// The logger name kept in the model's configuration image.
[[nodiscard]] QString OverviewLoggerName(const TLoggerProfile& profile);

struct TLiveRow {
    QString Value;
    QString Second;
    bool Highlight = false;
};

struct TOverviewTick {
    enum class TOutcome {
        Refreshed,
        NotConnected, // nothing read; the refresh stops
        Paused,       // the main window is busy or the link is slow: read nothing, tick again
        Failed,       // a read failed: the connection was closed and the refresh stops
        Refused,      // the logger refused a read: the link stays, the refresh stops
    };
    TOutcome Outcome = TOutcome::NotConnected;
    bool BlankValues = false;   // empty the value labels (and the RSSI)
    bool BlankTime = false;     // empty the logger time
    std::optional<QDateTime> LoggerTime; // as shown
    std::vector<TLiveRow> Rows; // filled when values were read
    std::optional<QString> Rssi;
};

// One read of the live values, each row's value and second value written by
// its sensor format with decimalPoint; nullopt when the device is not
// connected or the read fails (the connection is left as it is).
[[nodiscard]] std::optional<std::vector<TLiveRow>> ReadLiveRows(TLoggerProfile& profile, TLoggerCommunication& comms,
                                                                QChar decimalPoint);

// One refresh tick: the clock, the live values and, for the Brellow GT
// models, the signal quality, each read failure closing the connection but
// a refusal: the logger answered, so the link stays (Refused).
// liveRefresh is false while the main window runs a device action. Values
// are written with decimalPoint, the regional one.
[[nodiscard]] TOverviewTick RefreshOverview(TLoggerProfile& profile, TLoggerCommunication* comms, bool liveRefresh,
                                            const TTimeView& view, QChar decimalPoint = u'.');
