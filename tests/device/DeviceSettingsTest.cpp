// ctest-label: regional
#include "DeviceRig.h"

#include "PmWire.h"
#include "TCommandOutcome.h"
#include "TSimModels.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace device_settings_test {

namespace {

// The fields of the last clock the host set on the simulated logger.
std::optional<QDateTime> LastClockSet(const TSimLogger& logger)
{
    const auto it = std::find_if(logger.RequestLog.rbegin(), logger.RequestLog.rend(),
                                 [](const TPmFrame& f) { return f.Function == PmWire::kFuncSetClock; });
    if (it == logger.RequestLog.rend() || it->Body.size() != 14)
        return std::nullopt;
    const auto word = [&](int i) {
        return int(quint8(it->Body[2 * i])) | (int(quint8(it->Body[2 * i + 1])) << 8);
    };
    return QDateTime(QDate(word(0), word(1), word(2)), QTime(word(3), word(4), word(5), word(6) * 10), Qt::UTC);
}

// The PC clock reads 12:00:00 UTC; in Berlin that is 13:00 in winter and
// 14:00 in summer. The device takes the local fields plus the offset.
TEST(SyncClock, SetsTheDeviceToTheLocalClockPlusTheOffset)
{
    struct TCase {
        const char* Name;
        int Type;
        QDate Day;
        int Minutes;
        QDateTime Expected;
    };
    const TCase cases[] = {
        {"winter", 13, QDate(2026, 1, 15), 0, QDateTime(QDate(2026, 1, 15), QTime(13, 0), Qt::UTC)},
        {"summer", 13, QDate(2026, 7, 15), 0, QDateTime(QDate(2026, 7, 15), QTime(14, 0), Qt::UTC)},
        {"one hour on", 12, QDate(2026, 1, 15), 60, QDateTime(QDate(2026, 1, 15), QTime(14, 0), Qt::UTC)},
        // UTC from a summer clock: the offset the conversions pass.
        {"back over midnight", 17, QDate(2026, 7, 1), -(14 * 60 + 30),
         QDateTime(QDate(2026, 6, 30), QTime(23, 30), Qt::UTC)},
    };
    const QDateTime start(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(c.Type, TSimTransport::TcpClient);
        rig.Comms.Zone = QTimeZone("Europe/Berlin");
        ASSERT_TRUE(rig.Comms.Zone.isValid());
        ASSERT_TRUE(rig.Connect(false));
        rig.Profile.SetLoggerType(c.Type);
        rig.Clock.Advance(start.msecsTo(QDateTime(c.Day, QTime(12, 0), Qt::UTC)) - rig.Clock.ElapsedMs());

        EXPECT_EQ(rig.Comms.SyncClock(c.Minutes), TResultCode::Done);
        EXPECT_EQ(LastClockSet(rig.Sim.Logger), std::optional<QDateTime>(c.Expected));
        // The simulated clock runs on from there.
        EXPECT_GE(rig.Sim.Device.DeviceTime(), c.Expected);
        EXPECT_EQ(rig.Notifies, 0);
        EXPECT_TRUE(rig.Texts.contains(QStringLiteral("Synchronising Clock")));
    }
}

// The module takes the time as an AT command in its own layout.
TEST(SyncClock, BrellowGTGetsTheModuleClockCommand)
{
    for (const int type : {16, 19}) {
        SCOPED_TRACE(type);
        TDeviceRig rig(type, TSimTransport::Serial);
        rig.Comms.Zone = QTimeZone("Europe/Berlin");
        ASSERT_TRUE(rig.Connect(false));
        rig.Profile.SetLoggerType(type);
        rig.Clock.Advance(3 * 60'000 + 7'000 - rig.Clock.ElapsedMs());

        EXPECT_EQ(rig.Comms.SyncClock(-60), TResultCode::Done);
        EXPECT_NE(std::find(rig.Modem.Commands.begin(), rig.Modem.Commands.end(),
                            QByteArray("at+cclk=\"26/01/15,12:03:07+00\"")),
                  rig.Modem.Commands.end());
    }
}

// A silent device, an aborted request, a refusal, a silent module and a
// module that answers "ERROR": only the protocol's failures notify, the
// command's end tells refusal from silence, and a device that did not take
// the clock keeps its own.
TEST(SyncClock, FailuresLeaveTheDeviceClock)
{
    struct TCase {
        const char* Name;
        int Type;
        bool Abort;
        TResultCode Result;
        int Notifies;
        TCommandOutcome Outcome;
        bool Refuse = false; // the logger (or the module) refuses the clock
    };
    const TCase cases[] = {
        {"no reply", 13, false, TResultCode::NoReply, 1, TCommandOutcome::Silent},
        {"cancelled", 13, true, TResultCode::Cancelled, 0, TCommandOutcome::Cancelled},
        {"refused", 13, false, TResultCode::NoReply, 1, TCommandOutcome::Refused, true},
        {"module silent", 16, false, TResultCode::NoReply, 0, TCommandOutcome::Silent},
        {"module refuses", 16, false, TResultCode::NoReply, 0, TCommandOutcome::Refused, true},
        {"4G module refuses", 19, false, TResultCode::NoReply, 0, TCommandOutcome::Refused, true},
    };
    const QDateTime kept(QDate(2020, 5, 6), QTime(7, 8, 9), Qt::UTC);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const bool gt = TDeviceRig::IsGT(c.Type);
        TDeviceRig rig(c.Type, gt ? TSimTransport::Serial : TSimTransport::TcpClient);
        ASSERT_TRUE(rig.Connect(false));
        rig.Profile.SetLoggerType(c.Type);
        rig.Sim.Device.SetDeviceTime(kept);
        const qint64 at = rig.Clock.ElapsedMs();
        if (gt && c.Refuse)
            rig.Modem.ErrorToPrefixes = {QByteArray("at+cclk")};
        else if (gt)
            rig.Modem.Mode = TSimModem::TMode::Silent;
        else if (c.Refuse)
            rig.Sim.Logger.Faults.NakFunction = PmWire::kFuncSetClock;
        else
            rig.Sim.Logger.Faults.Silent = !c.Abort;
        rig.AbortFlag = c.Abort;

        EXPECT_EQ(rig.Comms.SyncClock(0), c.Result);
        EXPECT_EQ(rig.Notifies, c.Notifies);
        EXPECT_EQ(rig.Comms.CommandEnd().Outcome, c.Outcome) << OutcomeName(rig.Comms.CommandEnd().Outcome);
        if (c.Result != TResultCode::Cancelled)
            EXPECT_EQ(rig.Comms.CommandEnd().Request.toStdString(), "setting the logger's clock");
        // A cancel stops the wait; the request may already be out.
        if (c.Abort)
            continue;
        EXPECT_EQ(rig.Sim.Device.DeviceTime(), kept.addMSecs(rig.Clock.ElapsedMs() - at));
    }
}

// Clearing erases the records and resets the pointers; only a success tells
// the user, and a failure keeps every record.
TEST(ClearLogs, ErasesTheRecordsAndSaysSoOnlyOnSuccess)
{
    struct TCase {
        const char* Name;
        bool Silent;
        bool Abort;
        TResultCode Result;
        int Notifies;
    };
    const TCase cases[] = {
        {"done", false, false, TResultCode::Done, 0},
        {"no reply", true, false, TResultCode::NoReply, 1},
        {"cancelled", false, true, TResultCode::Cancelled, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(13, TSimTransport::TcpClient);
        LoadSimRecords(rig.Sim.Device, 12, 3);
        rig.Sim.Device.StartPointer = 5;
        ASSERT_TRUE(rig.Connect(false));
        rig.Profile.SetLoggerType(13);
        rig.Sim.Logger.Faults.Silent = c.Silent;
        rig.AbortFlag = c.Abort;

        EXPECT_EQ(rig.Comms.ClearLogs(), c.Result);
        EXPECT_EQ(rig.Notifies, c.Notifies);
        const bool done = c.Result == TResultCode::Done;
        EXPECT_EQ(rig.Prompter.Messages(),
                  done ? QStringList{QStringLiteral("Logs cleared successfully.")} : QStringList{});
        // A cancel stops the wait; the request may already be out.
        if (c.Abort)
            continue;
        EXPECT_EQ(rig.Sim.Device.Records.size(), done ? 0u : 12u);
        EXPECT_EQ(rig.Sim.Device.StartPointer, done ? 0u : 5u);
        if (done) {
            // The device now reports empty pointers.
            ASSERT_EQ(rig.Comms.FetchPointers(), TResultCode::Done);
            EXPECT_EQ(rig.Profile.SOD, 0);
            EXPECT_EQ(rig.Profile.EOD, 0);
        }
    }
}

// Entering writes the console's mode to 214, leaving writes the resume value
// to 215; neither waits for an answer.
TEST(SetCommandMode, WritesTheEnterOrResumeRegister)
{
    struct TCase {
        quint16 Value;
        bool Entering;
        quint16 Register;
    };
    const TCase cases[] = {{3, true, 214}, {1, true, 214}, {2, false, 215}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Value << (c.Entering ? " enter" : " leave"));
        TDeviceRig rig(17, TSimTransport::TcpClient);
        ASSERT_TRUE(rig.Connect(false));
        rig.Profile.SetLoggerType(17);
        const int replies = rig.Sim.Logger.Counters.Replies;

        EXPECT_EQ(rig.Comms.SetCommandMode(c.Value, c.Entering), TResultCode::Done);
        ASSERT_TRUE(WaitUntil(rig.Clock, 2000, 10, [&] { return rig.Sim.Device.Register(c.Register) == c.Value; })
                    == TWaitResult::Done);
        EXPECT_EQ(rig.Sim.Device.Register(c.Register == 214 ? 215 : 214), 0);
        EXPECT_EQ(rig.Sim.Logger.Counters.Replies, replies);
        EXPECT_EQ(rig.Notifies, 0);
    }
}

// Leaving a console puts the logger back to logging: an Abort the window
// still holds from an earlier step (the console's own command it cut) does
// not stop the leave. For each console that enters command mode, the
// resume value goes out, the logger holds it, and the leave ends as done.
TEST(SetCommandMode, TheLeaveGoesOutUnderAnAbortHeldFromAnEarlierStep)
{
    struct TCase {
        const char* Name;
        quint16 Mode;
    };
    const TCase cases[] = {{"SDI-12 Command", 1}, {"Comms 1 Cmd", 2}, {"Comms 2 Cmd", 3}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(17, TSimTransport::TcpClient);
        ASSERT_TRUE(rig.Connect(false));
        rig.Profile.SetLoggerType(17);
        ASSERT_EQ(rig.Comms.SetCommandMode(c.Mode, true), TResultCode::Done);
        ASSERT_TRUE(WaitUntil(rig.Clock, 2000, 10, [&] { return rig.Sim.Device.Register(214) == c.Mode; })
                    == TWaitResult::Done);
        rig.Sim.Logger.RequestLog.clear();
        rig.AbortFlag = true;

        EXPECT_EQ(rig.Comms.SetCommandMode(c.Mode, false), TResultCode::Done);
        // Waited for on the test's own terms: the held Abort would end the
        // device object's waits at once.
        ASSERT_TRUE(WaitUntil(rig.Clock, 2000, 10, [&] { return rig.Sim.Device.Register(215) == c.Mode; })
                    == TWaitResult::Done);
        ASSERT_EQ(rig.Sim.Logger.RequestLog.size(), 1u);
        EXPECT_EQ(rig.Sim.Logger.RequestLog[0].Function, PmWire::kFuncRegisters);
        EXPECT_EQ(rig.Sim.Logger.RequestLog[0].DestIntDB, 215);
        EXPECT_EQ(rig.Comms.CommandEnd().Outcome, TCommandOutcome::Done) << OutcomeName(rig.Comms.CommandEnd().Outcome);
        EXPECT_EQ(rig.Notifies, 0);
        EXPECT_TRUE(rig.Comms.Connected());
    }
}

// Disconnect and the window's close from a console send the leave and close
// the link at once: the leave, which waits for no answer, still reaches the
// logger over every kind of link, so the logger logs again.
TEST(SetCommandMode, TheLeaveReachesTheLoggerWhenTheLinkClosesRightAfter)
{
    const TSimTransport transports[] = {TSimTransport::TcpClient, TSimTransport::TcpServer, TSimTransport::Udp,
                                        TSimTransport::Serial};
    for (const TSimTransport transport : transports) {
        for (const bool closer : {false, true}) {
            SCOPED_TRACE(std::string(TransportName(transport)) + (closer ? ", the link's own closer" : ", Disconnect"));
            TDeviceRig rig(17, transport);
            ASSERT_TRUE(rig.Connect(false));
            rig.Profile.SetLoggerType(17);
            ASSERT_EQ(rig.Comms.SetCommandMode(2, true), TResultCode::Done);
            ASSERT_TRUE(WaitUntil(rig.Clock, 2000, 10, [&] { return rig.Sim.Device.Register(214) == 2; })
                        == TWaitResult::Done);

            EXPECT_EQ(rig.Comms.SetCommandMode(2, false), TResultCode::Done);
            if (closer)
                rig.Comms.CloseLink();
            else
                (void)rig.Comms.Disconnect();
            EXPECT_TRUE(WaitUntil(rig.Clock, 2000, 10, [&] { return rig.Sim.Device.Register(215) == 2; })
                        == TWaitResult::Done)
                << "the logger took the leave";
        }
    }
}

} // namespace

} // namespace device_settings_test
