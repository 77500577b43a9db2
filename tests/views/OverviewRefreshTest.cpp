// ctest-label: regional
#include "OverviewRefresh.h"

#include "DeviceRig.h"
#include "TSimModels.h"
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

namespace overview_refresh_test {

namespace {

const QTimeZone kUtc(QByteArrayLiteral("UTC"));

TEST(OverviewRefreshTest, TickShowsClockAndValuesInTheSensorFormats)
{
    TDeviceRig rig(13, TSimTransport::TcpClient);
    LoadSimModel(rig.Sim.Device, 3);
    ASSERT_TRUE(rig.Connect());
    rig.Profile.SetLoggerType(13);
    rig.Profile.ChannelCount = 3;
    // The K9 FX keeps each channel's display format in the word at
    // 2686 + 200 i: integer digits * 16 + decimals.
    const auto putFormat = [&rig](int channel, int16_t word) {
        // The word goes in little-endian at a byte offset, for example 2886 for channel 1. Nothing
        // here grows the image, so it must already reach that far.
        qToLittleEndian<int16_t>(word, reinterpret_cast<uchar*>(rig.Profile.ModelImage()->data()) + 2686 + 200 * channel);
    };
    // The word is 17: one integer digit and one decimal, which turns channel 0's value of 3 into
    // "3.0".
    putFormat(0, 1 * 16 + 1);
    // The word is 67: four integer digits and three decimals, enough to show both zero padding and
    // trailing zeros.
    putFormat(1, 4 * 16 + 3);
    const TOverviewTick tick = RefreshOverview(rig.Profile, &rig.Comms, true, {0, kUtc});
    ASSERT_EQ(tick.Outcome, TOverviewTick::TOutcome::Refreshed);
    // The time is an optional that is dereferenced next, so an empty one has to end the test here.
    ASSERT_TRUE(tick.LoggerTime.has_value());
    EXPECT_EQ(tick.LoggerTime->date(), QDate(2026, 1, 15));
    ASSERT_EQ(tick.Rows.size(), 3u);
    // The simulator reports 1.25 i + 3 and -0.5 i.
    EXPECT_EQ(tick.Rows[0].Value, "3.0");
    // 1.25 * 1 + 3 is 4.25, padded to four digits and three decimals. In the second value, -0.5,
    // the sign comes on top of the four digits and does not use one up.
    EXPECT_EQ(tick.Rows[1].Value, "0004.250");
    EXPECT_EQ(tick.Rows[1].Second, "-0000.500");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tick.Rows[size_t(i)].Highlight, SimLiveFlag(i));
    }
    // A finished tick leaves the link open and no command pending, so that another can follow.
    EXPECT_TRUE(rig.Comms.Connected());
    EXPECT_FALSE(rig.Comms.CommandActive());
}

TEST(OverviewRefreshTest, FailedReadClosesTheConnectionAndStops)
{
    struct TCase {
        const char* Name;
        int AnswerLimit; // requests answered before the logger falls silent
        bool BlankTime;
    };
    const TCase cases[] = {
        {"clock read fails", 0, false},
        {"value read fails", 1, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(12, TSimTransport::TcpClient);
        ASSERT_TRUE(rig.Connect());
        rig.Profile.SetLoggerType(12);
        rig.Profile.ChannelCount = 6;
        // Connecting has already used up some requests, so the limit is counted from here. With 0
        // the clock read gets no answer; with 1 the clock is answered and the value read is not.
        rig.Sim.Logger.Faults.AnswerLimit = rig.Sim.Logger.Counters.Requests + c.AnswerLimit;
        const TOverviewTick tick = RefreshOverview(rig.Profile, &rig.Comms, true, {0, kUtc});
        EXPECT_EQ(tick.Outcome, TOverviewTick::TOutcome::Failed);
        EXPECT_TRUE(tick.BlankValues);
        // The values are blanked in both cases, the time only when the failure comes at the value
        // read, after the clock was answered.
        EXPECT_EQ(tick.BlankTime, c.BlankTime);
        EXPECT_FALSE(rig.Comms.Connected());
        EXPECT_FALSE(rig.Comms.CommandActive());

        // The failed tick closed the link, so a second one on the same objects reports that there
        // is no connection instead of failing again.
        const TOverviewTick next = RefreshOverview(rig.Profile, &rig.Comms, true, {0, kUtc});
        EXPECT_EQ(next.Outcome, TOverviewTick::TOutcome::NotConnected);
    }
}

// A read the logger refuses is its answer: the link stays, and the refresh
// stops with the values blanked.
TEST(OverviewRefreshTest, RefusedReadKeepsTheLinkAndStops)
{
    struct TCase {
        const char* Name;
        int Refused; // the tick's request the logger refuses (1: the clock)
        bool BlankTime;
    };
    const TCase cases[] = {
        {"clock read refused", 1, false},
        {"value read refused", 2, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(12, TSimTransport::TcpClient);
        ASSERT_TRUE(rig.Connect());
        rig.Profile.SetLoggerType(12);
        rig.Profile.ChannelCount = 6;
        // Counting starts after the requests that Connect made, so that request 1 is this tick's
        // clock read and request 2 its value read.
        rig.Sim.Logger.Faults.LoseCountFrom = rig.Sim.Logger.Counters.Requests;
        rig.Sim.Logger.Faults.NakRequest = c.Refused;
        const TOverviewTick tick = RefreshOverview(rig.Profile, &rig.Comms, true, {0, kUtc});
        // This proves that the refusal took place, so the outcome below cannot have come from some
        // other cause.
        EXPECT_EQ(rig.Sim.Logger.Counters.Refused, 1);
        EXPECT_EQ(tick.Outcome, TOverviewTick::TOutcome::Refused);
        EXPECT_TRUE(tick.BlankValues);
        EXPECT_EQ(tick.BlankTime, c.BlankTime);
        // Here a refusal differs from silence: with no answer at all the link is closed.
        EXPECT_TRUE(rig.Comms.Connected());
        EXPECT_FALSE(rig.Comms.CommandActive());
    }
}

TEST(OverviewRefreshTest, PausedOrSlowLinkReadsNothing)
{
    TDeviceRig rig(10, TSimTransport::TcpClient);
    ASSERT_TRUE(rig.Connect());
    rig.Profile.SetLoggerType(10);
    // Taken after connecting, so that the requests of Connect itself are not held against the
    // refresh.
    const int before = rig.Sim.Logger.Counters.Requests;
    // Each condition is tried alone: first the flag argument is false on a normal link, then the
    // flag is true and the link is marked slow.
    EXPECT_EQ(RefreshOverview(rig.Profile, &rig.Comms, false, {}).Outcome, TOverviewTick::TOutcome::Paused);
    rig.Profile.Connection.SlowConnection = true;
    EXPECT_EQ(RefreshOverview(rig.Profile, &rig.Comms, true, {}).Outcome, TOverviewTick::TOutcome::Paused);
    // One comparison covers both calls, as neither may send a request.
    EXPECT_EQ(rig.Sim.Logger.Counters.Requests, before);
}

TEST(OverviewRefreshTest, ClockMoreThanAnHourOffIsSuspect)
{
    const QDateTime pc(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
    const QTimeZone plusTen(10 * 3600);
    struct TCase {
        const char* Name;
        int Type;
        QDateTime Device;
        bool Suspect;
    };
    // The limit of one hour is inclusive and holds both ways: 3600 seconds pass, 3601 do not. Type
    // 13 is compared with UTC. Type 10 is compared with the zone's wall time, 12:00 + 10 h =
    // 22:00, so a reading of 22:00 fits and one of 12:00 is ten hours off.
    const TCase cases[] = {
        {"UTC logger exactly one hour fast", 13, pc.addSecs(3600), false},
        {"UTC logger one hour and a second fast", 13, pc.addSecs(3601), true},
        {"UTC logger one hour and a second slow", 13, pc.addSecs(-3601), true},
        {"PC-time logger on local standard time", 10, QDateTime(QDate(2026, 6, 1), QTime(22, 0), Qt::UTC), false},
        {"PC-time logger showing UTC", 10, pc, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ClockSuspect(c.Type, c.Device, pc, plusTen), c.Suspect);
    }
}

} // namespace

namespace {

TEST(OverviewRowsTest, LoggerNameFillingItsFieldStopsAtTheNextField)
{
    struct TCase {
        const char* Name;
        int Type;
        int At;
        int Width;
    };
    const TCase cases[] = {
        {"K6", 5, 1082, 20}, {"K4", 8, 664, 20},   {"K9 X", 10, 0, 22},    {"K9 FX", 13, 0, 20},
        {"Quendal FX", 15, 0, 20}, {"Brellow GT", 16, 0, 20}, {"K8", 17, 14, 21}, {"Pindrel", 18, 14, 21},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLoggerProfile p;
        p.SetLoggerType(c.Type);
        // The name fills its field with no terminator and the X lands on the first byte after it.
        // For the K6 the L's take bytes 1082 to 1101 and the X byte 1102, so only the field's
        // width can end the name.
        p.ModelImage()->replace(c.At, c.Width + 1, QByteArray(c.Width, 'L') + 'X');
        EXPECT_EQ(OverviewLoggerName(p), QString(c.Width, 'L'));
    }
}

TEST(OverviewRowsTest, RowsShownPerModel)
{
    struct TCase {
        const char* Name;
        int Type;
        int Channels;
        std::function<void(QByteArray&)> Fill;
        std::vector<TOverviewRow> Expected;
    };
    // The Fill functions below capture this by reference, so it must be declared ahead of the
    // table and live as long as it.
    const auto word = [](QByteArray& image, int at, int16_t v) {
        qToLittleEndian<int16_t>(v, reinterpret_cast<uchar*>(image.data()) + at);
    };
    const TCase cases[] = {
        {"K4 FX internal rows follow its six channels", 12, 6,
         [&](QByteArray& i) {
             // Channel 1's word is set and its name filled, the other five stay blank and hidden.
             // The words at 488, 490 and 492 belong to Battery, Supply and Temperature in that
             // order: 1 and 5 show their rows, 0 hides its row.
             word(i, 56, 1);
             i.replace(64, 2, "Q1");
             word(i, 488, 1);
             word(i, 490, 5);
             word(i, 492, 0);
         },
         {{"Q1", "()", true}, {"", "()", false}, {"", "()", false}, {"", "()", false}, {"", "()", false},
          {"", "()", false}, {"Battery", "(V)", true}, {"Supply", "(V)", true},
          {"Temperature", QString::fromUtf8("(\u00b0C)"), false}}},
        {"K6 negative source hides the row; no unit", 5, 2,
         [&](QByteArray& i) {
             // Records lie 164 bytes apart. A source of -1 hides the first row and 2 shows the
             // second. With no unit on this model the text is empty, not "()".
             word(i, 96, -1);
             word(i, 96 + 164, 2);
             i.replace(98 + 164, 4, "Rain");
         },
         {{"", "", false}, {"Rain", "", true}}},
        {"K8 negative word shows the row", 17, 1,
         [&](QByteArray& i) {
             // The same -1 that hides a row on the K6 shows it here, since this model's word is
             // tested differently.
             word(i, 4528 + 12, -1);
             i.replace(4544, 5, "Depth");
             i.replace(4565, 1, "m");
         },
         {{"Depth", "(m)", true}}},
        {"Quendal FX tests the byte at +16", 15, 2,
         [&](QByteArray& i) {
             // Byte 72 shows the first row. The second record starts at 96, and its word at 114 is
             // set while its own byte at 112 stays zero, so that row remains hidden.
             i[56 + 16] = char(1);
             word(i, 96 + 18, 30); // the catalogue's log rate does not count here
         },
         {{"", "()", true}, {"", "()", false}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLoggerProfile p;
        p.SetLoggerType(c.Type);
        p.ChannelCount = c.Channels;
        c.Fill(*p.ModelImage());
        const std::vector<TOverviewRow> rows = OverviewRows(p);
        // The loop indexes both lists by the same k, so a difference in length must end the test
        // first.
        ASSERT_EQ(rows.size(), c.Expected.size());
        for (size_t k = 0; k < rows.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(rows[k].Name, c.Expected[k].Name);
            EXPECT_EQ(rows[k].Unit, c.Expected[k].Unit);
            EXPECT_EQ(rows[k].Shown, c.Expected[k].Shown);
        }
    }
}

} // namespace

} // namespace overview_refresh_test
