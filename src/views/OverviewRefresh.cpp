/*
 * Turns a logger's profile and its link into what the overview shows. Names, units and row
 * visibility come from the configuration image without touching the device, while RefreshOverview
 * reads the clock first and then, by type, the live values or the signal quality. Those two reads
 * leave their results in the profile, so the profile and comms passed in must belong together.
 * OverviewRowCount sizes both the labelled rows and the live rows, so for one profile the two
 * lists match in length.
 */
#include "OverviewRefresh.h"

#include "ConfigHelpers.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TPmPelmoraProtocol.h"
#include "SeriesCatalogue.h"
#include "ValueFormat.h"

#include <cmath>

namespace {

constexpr int kMaxRows = 50;
// Rounds to slightly above 1/24, so a difference of exactly one hour still passes and one of
// 3,600,001 ms does not.
constexpr float kOneHourDays = 1.0f / 24.0f;

// Concerns the device's clock and reaches further than StoresLoggerUtc, which covers stored
// samples of types 12 to 15 only; the two tests are not interchangeable.
bool KeepsUtc(int type)
{
    return type >= 12 && type <= 19;
}

// Which rows the overview shows: its own test of the channel record, which
// is not the catalogue's in-use test.
struct TRowShown {
    // Offset within the channel's record, not within the image.
    int ShownAt;
    bool ShownByte; // the Quendal FX tests a byte, not a word
    bool NonZero;   // the K8 family shows any non-zero word; the others need > 0
};

// Null for a type without a test of its own, 16 and 19 among them; OverviewRows then leaves its
// rows blank and hidden.
const TRowShown* RowShown(int type)
{
    static constexpr TRowShown kWord{0, false, false};
    static constexpr TRowShown kQuendal{16, true, true};
    static constexpr TRowShown kK8{12, false, true};
    switch (type) {
    case 5:
    case 8:
    case 11:
    case 10:
    case 12:
    case 13:
    case 14: return &kWord;
    case 15: return &kQuendal;
    case 17:
    case 18: return &kK8;
    default: return nullptr;
    }
}

struct TExtraRow {
    const char* Name;
    const char* Unit;
    // Offset from the start of the image, unlike ShownAt.
    int WordAt;
};
constexpr TExtraRow kK4FXExtra[] = {{"Battery", "(V)", 488}, {"Supply", "(V)", 490}, {"Temperature", "(\u00b0C)", 492}};
constexpr TExtraRow kBrellowFXExtra[] = {{"Supply", "(V)", 846}, {"RSSI", "(dBm)", 844}, {"Temperature", "(\u00b0C)", 848}};

} // namespace

std::vector<TOverviewRow> OverviewRows(const TLoggerProfile& profile)
{
    const int count = OverviewRowCount(profile);
    std::vector<TOverviewRow> rows(static_cast<size_t>(count));
    const TRowShown* source = RowShown(profile.Type);
    const TChannelLayout* layout = ChannelLayout(profile.Type);
    const QByteArray* image = profile.ModelImage();
    // The rows keep their full number even when nothing can be read, each with empty texts and
    // Shown false.
    if (!source || !layout || !image)
        return rows;
    // ChannelCount and the layout can differ, so the smaller bounds the loop: beyond count there
    // is no row, beyond layout->Channels no record.
    const int channels = qMin(count, layout->Channels);
    for (int i = 0; i < channels; ++i) {
        const int record = layout->Start + layout->Stride * i;
        TOverviewRow& row = rows[size_t(i)];
        row.Name = ImageText(*image, record + layout->NameAt, layout->NameWidth);
        if (layout->UnitAt >= 0)
            row.Unit = QLatin1Char('(') + ImageText(*image, record + layout->UnitAt, layout->UnitWidth) + QLatin1Char(')');
        const int at = record + source->ShownAt;
        // A byte past the end of a short image counts as 0. The cast to uint8_t keeps values from
        // 128 up positive, so 0xFF tests as 255 and not as -1.
        const int test = source->ShownByte ? (at < image->size() ? uint8_t((*image)[at]) : 0) : ImageWord(*image, at);
        row.Shown = source->NonZero ? test != 0 : test > 0;
    }
    if (profile.Type == 12 || profile.Type == 14) {
        const auto& extra = profile.Type == 12 ? kK4FXExtra : kBrellowFXExtra;
        // The internal sensors follow the layout's channels, not ChannelCount; the check against
        // count keeps the writes inside the vector when the profile has fewer channels than the
        // layout.
        for (int k = 0; k < 3 && layout->Channels + k < count; ++k) {
            TOverviewRow& row = rows[size_t(layout->Channels + k)];
            row.Name = QString::fromLatin1(extra[k].Name);
            // Read as UTF-8 because of the degree sign, which Latin-1 decoding would split into
            // two characters.
            row.Unit = QString::fromUtf8(extra[k].Unit);
            row.Shown = ImageWord(*image, extra[k].WordAt) > 0;
        }
    }
    return rows;
}

QString OverviewModelName(int loggerType)
{
    switch (loggerType) {
    case 5: return QStringLiteral("Tamrix K6");
    case 8: return QStringLiteral("Tamrix K4");
    case 10: return QStringLiteral("Tamrix K9X");
    case 11: return QStringLiteral("Brellow");
    case 12: return QStringLiteral("Tamrix K4FX");
    case 13: return QStringLiteral("Tamrix K9FX");
    case 14: return QStringLiteral("Brellow FX");
    case 15: return QStringLiteral("Quendal FX");
    case 16:
    case 19: return QStringLiteral("Brellow GT");
    case 17: return QStringLiteral("Tamrix K8");
    case 18: return QStringLiteral("Tamrix Pindrel");
    default: return {};
    }
}

QString OverviewLoggerName(const TLoggerProfile& profile)
{
    const QByteArray* image = profile.ModelImage();
    const std::optional<TTextField> field = SiteNameField(profile.Type);
    if (!image || !field || OverviewModelName(profile.Type).isEmpty())
        return {};
    return ImageText(*image, field->At, field->Width);
}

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
    // Four channels on type 12 give 4 + 3 = 7 rows; a negative sum gives 0.
    return qBound(0, profile.ChannelCount + extra, kMaxRows);
}

QDateTime ShownLoggerTime(int loggerType, const QDateTime& deviceTime, const TTimeView& view)
{
    return KeepsUtc(loggerType) ? UtcToLocal(deviceTime, view.TimeOption, view.Zone) : deviceTime;
}

bool ClockSuspect(int loggerType, const QDateTime& deviceTime, const QDateTime& pcNowUtc, const QTimeZone& zone)
{
    const QDateTime deviceUtc = KeepsUtc(loggerType) ? deviceTime : LocalToUtc(deviceTime, 1, zone);
    // Both times are rebuilt from their date and time fields as UTC, so that msecsTo compares the
    // fields alone. A device time still marked as local would otherwise shift the difference by
    // the zone's offset.
    const QDateTime fields(deviceUtc.date(), deviceUtc.time(), Qt::UTC);
    const QDateTime pc(pcNowUtc.toUTC().date(), pcNowUtc.toUTC().time(), Qt::UTC);
    // The sign is dropped, so a clock ahead counts like one behind: 61 minutes either way is
    // 0.0424 days, over the limit of about 0.0417.
    const double days = std::fabs(double(fields.msecsTo(pc))) / 86400000.0;
    return days > double(kOneHourDays);
}

std::optional<std::vector<TLiveRow>> ReadLiveRows(TLoggerProfile& profile, TLoggerCommunication& comms,
                                                  QChar decimalPoint)
{
    // The link is checked again after the read, as it may have dropped meanwhile; values are then
    // not used even if the read reported Done.
    if (!comms.Connected() || comms.ReadCurrentValues() != TResultCode::Done || !comms.Connected())
        return std::nullopt;
    std::vector<TLiveRow> rows;
    const int count = OverviewRowCount(profile);
    for (int i = 0; i < count; ++i) {
        const TLiveValue& v = profile.LiveValues[size_t(i)];
        const QString format = profile.GetSensorFormat(i);
        rows.push_back({FormatSampleValue(v.Value1, format, decimalPoint),
                        FormatSampleValue(v.Value2, format, decimalPoint), v.Flag == 1});
    }
    return rows;
}

TOverviewTick RefreshOverview(TLoggerProfile& profile, TLoggerCommunication* comms, bool liveRefresh,
                              const TTimeView& view, QChar decimalPoint)
{
    TOverviewTick tick;
    if (!comms || !comms->Connected()) {
        tick.Outcome = TOverviewTick::TOutcome::NotConnected;
        tick.BlankValues = true;
        return tick;
    }
    if (!liveRefresh || profile.Connection.SlowConnection) {
        // BlankValues stays false on a pause, so the values already shown are not cleared.
        tick.Outcome = TOverviewTick::TOutcome::Paused;
        return tick;
    }
    // The tick is a poll: one that meets another command waits for the next.
    const TLoggerCommunication::TCommand poll(comms, TLoggerCommunication::TWork::Poll);
    // poll is a named local and lives until the function returns, so it spans all the reads below.
    if (!poll) {
        tick.Outcome = TOverviewTick::TOutcome::Paused;
        return tick;
    }
    // Ends the tick after a failed read. The protocol's status is examined before Disconnect,
    // since a refusal only counts while the link is up.
    const auto fail = [&](bool blankTime) {
        // A refusal is the logger's answer: it is there and the link is
        // sound, so the link stays and only the refresh stops.
        const bool refused = comms->Connected() && comms->Protocol() &&
                             comms->Protocol()->Status() == commsstatus::Refused;
        if (!refused)
            comms->Disconnect();
        tick.Outcome = refused ? TOverviewTick::TOutcome::Refused : TOverviewTick::TOutcome::Failed;
        tick.BlankValues = true;
        tick.BlankTime = blankTime;
        return tick;
    };
    QDateTime clock;
    if (comms->ReadClock(clock) != TResultCode::Done || !comms->Connected())
        return fail(false);
    tick.LoggerTime = ShownLoggerTime(profile.Type, clock, view);

    if (ReportsLiveValues(profile.Type)) {
        std::optional<std::vector<TLiveRow>> rows = ReadLiveRows(profile, *comms, decimalPoint);
        // LoggerTime is already set at this point, so BlankTime tells the caller to clear the time
        // regardless.
        if (!rows)
            return fail(true);
        tick.Rows = std::move(*rows);
    }
    // These two types report no live values, so a tick makes at most two reads; types 5, 8 and 11
    // read the clock alone.
    if (profile.Type == 16 || profile.Type == 19) {
        if (comms->ReadSignalQuality() != TResultCode::Done || !comms->Connected())
            return fail(false);
        tick.Rssi = profile.SignalQuality;
    }
    // Set last, so Refreshed means that each read this type needs has succeeded.
    tick.Outcome = TOverviewTick::TOutcome::Refreshed;
    return tick;
}
