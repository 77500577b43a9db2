// Every command the user started ends with one outcome value, told once when
// it lets the device go, whoever started it: the first failure of the
// command decides, read from what the simulated logger did (refused with its
// reason, left unanswered, dropped the link), what the user did (Abort) or
// what the program did (closed the link on purpose, refused what the logger
// told before it changed anything). A poll tells nothing.
#include "DeviceRig.h"

#include "PmWire.h"
#include "TCommandOutcome.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace command_outcome_test {

namespace {

using TWork = TLoggerCommunication::TWork;

struct TCase {
    const char* Name;
    std::function<void(TDeviceRig&)> Arrange;
    std::function<void(TDeviceRig&)> Command;
    TCommandOutcome Outcome;
    bool Reason = false; // the logger's reason ("NAK 4") comes with it
    bool Told = false;   // the command told it in a box of its own
};

void ReadClock(TDeviceRig& r)
{
    QDateTime t;
    (void)r.Comms.ReadClock(t);
}

void Unload(TDeviceRig& r)
{
    int count = 0;
    QDateTime first;
    QDateTime last;
    (void)r.Comms.UnloadData(count, first, last, false);
}

const TCase kCases[] = {
    {"answered", [](TDeviceRig&) {}, ReadClock, TCommandOutcome::Done},
    {"refused by the logger", [](TDeviceRig& r) { r.Sim.Logger.Faults.NakFunction = PmWire::kFuncRegisters; },
     [](TDeviceRig& r) {
         const quint16 w = 1;
         (void)r.Comms.WriteRegisters(&w, 9990, 1);
     },
     TCommandOutcome::Refused, true},
    {"left unanswered", [](TDeviceRig& r) { r.Sim.Logger.Faults.Silent = true; }, ReadClock,
     TCommandOutcome::Silent},
    {"the link dropped",
     [](TDeviceRig& r) { r.Sim.Logger.Faults.DropAfter = r.Sim.Logger.Counters.Requests; }, ReadClock,
     TCommandOutcome::Cut},
    {"the user's Abort", [](TDeviceRig& r) { r.AbortOnText = QStringLiteral(" "); }, Unload,
     TCommandOutcome::Cancelled},
    {"the link closed on purpose under it", [](TDeviceRig& r) { r.CloseOnText = QStringLiteral(" "); }, Unload,
     TCommandOutcome::ClosedByProgram},
    {"erased data pointers refused by the command",
     [](TDeviceRig& r) {
         r.Profile.RecordCapacity = 1000;
         r.Sim.Device.PointerWords = std::array<quint16, 4>{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
     },
     Unload, TCommandOutcome::Refused, false, true},
    {"a security string with a letter the logger cannot hold, refused by the command", [](TDeviceRig&) {},
     [](TDeviceRig& r) { (void)r.Comms.UpdateSecurityString(QStringLiteral("Gate") + QChar(0x2713)); },
     TCommandOutcome::Refused, false, true},
    {"an SDI-12 command with a letter the logger cannot hold, refused by the command", [](TDeviceRig&) {},
     [](TDeviceRig& r) { (void)r.Comms.SendSdi12Command(1, QStringLiteral("0R0") + QChar(0x2713)); },
     TCommandOutcome::Refused, false, true},
    {"the first failure of a command of several calls decides",
     [](TDeviceRig& r) { r.Sim.Logger.Faults.NakFunction = PmWire::kFuncRegisters; },
     [](TDeviceRig& r) {
         const TLoggerCommunication::TCommand command(r.Comms);
         quint16 w[2];
         (void)r.Comms.ReadRegisters(w, 100, 2);
         r.Sim.Logger.Faults.NakFunction = -1;
         (void)r.Comms.ReadRegisters(w, 100, 2);
     },
     TCommandOutcome::Refused, true},
};

TEST(CommandOutcomeTest, EveryCommandEndsWithTheOutcomeTheLoggerAndTheUserGaveIt)
{
    for (const TCase& c : kCases) {
        SCOPED_TRACE(c.Name);
        // (Before the rig: its close at the end is a command too.)
        std::vector<TCommandEnd> ends;
        TDeviceRig rig(13, TSimTransport::TcpClient);
        ASSERT_TRUE(rig.ConnectAs(13));
        rig.Comms.OnCommandEnd = [&](TLoggerCommunication&, const TCommandEnd& end) { ends.push_back(end); };
        c.Arrange(rig);
        const int refusedBefore = rig.Sim.Logger.Counters.Refused;
        c.Command(rig);
        ASSERT_EQ(ends.size(), 1u) << "told once, when the command let the device go";
        const TCommandEnd& end = ends.front();
        EXPECT_STREQ(OutcomeName(end.Outcome), OutcomeName(c.Outcome));
        EXPECT_EQ(rig.Comms.CommandEnd().Outcome, end.Outcome) << "the command's own code reads the same";
        if (c.Reason) {
            EXPECT_GT(rig.Sim.Logger.Counters.Refused, refusedBefore);
            EXPECT_TRUE(end.Reason.startsWith(QStringLiteral("NAK"))) << qPrintable(end.Reason);
        } else {
            EXPECT_TRUE(end.Reason.isEmpty()) << qPrintable(end.Reason);
        }
        EXPECT_EQ(end.Told, c.Told);
        if (c.Told)
            EXPECT_EQ(rig.Prompter.Messages().size(), 1) << "one box, the command's own";
    }
}

TEST(CommandOutcomeTest, APollThatFailsTellsNoCommandEnd)
{
    int ends = 0;
    TDeviceRig rig(13, TSimTransport::TcpClient);
    ASSERT_TRUE(rig.ConnectAs(13));
    rig.Comms.OnCommandEnd = [&](TLoggerCommunication&, const TCommandEnd&) { ++ends; };
    rig.Sim.Logger.Faults.Silent = true;
    {
        const TLoggerCommunication::TCommand poll(rig.Comms, TWork::Poll);
        ReadClock(rig);
    }
    EXPECT_EQ(ends, 0);
}

// The cause a failed command's own text names comes from its outcome: a
// refusal is never told as silence.
TEST(CommandOutcomeTest, AFailureTextNamesTheCauseItsOutcomeGives)
{
    struct TRow {
        const char* Name;
        TCommandEnd End;
        TResultCode Result;
        const char* Cause; // empty: the text alone
    };
    const TRow rows[] = {
        {"refused", {TCommandOutcome::Refused, {}, QStringLiteral("NAK 4"), false}, TResultCode::NoReply,
         "The logger refused the request (NAK 4)."},
        {"silent", {TCommandOutcome::Silent, {}, {}, false}, TResultCode::NoReply, "No reply from the device."},
        {"cut", {TCommandOutcome::Cut, {}, {}, false}, TResultCode::NoReply, "The connection to the device was lost."},
        {"refused by the command itself", {TCommandOutcome::Refused, {}, {}, true}, TResultCode::BadArgument, ""},
        {"cancelled", {TCommandOutcome::Cancelled, {}, {}, false}, TResultCode::Cancelled, ""},
        {"closed by the program", {TCommandOutcome::ClosedByProgram, {}, {}, false}, TResultCode::Cancelled, ""},
    };
    for (const TRow& r : rows) {
        SCOPED_TRACE(r.Name);
        const QString text = WithOutcomeCause(QStringLiteral("It failed"), r.End, r.Result);
        const QString cause = QString::fromUtf8(r.Cause);
        EXPECT_EQ(text, cause.isEmpty() ? QStringLiteral("It failed") : QStringLiteral("It failed\r\n\r\n") + cause);
    }
}

// The window's own commands: a link that dropped is told as lost, a close
// the program made as a close, and neither as the logger's silence.
TEST(CommandOutcomeTest, ACutAndACloseTheProgramMadeAreToldAsWhatTheyWere)
{
    const struct {
        TCommandOutcome Outcome;
        const char* Told;
    } rows[] = {
        {TCommandOutcome::Silent, "Unload failed: No reply from the device"},
        {TCommandOutcome::Cut, "Unload failed: the connection to the device was lost"},
        {TCommandOutcome::ClosedByProgram, "Unload failed: the connection was closed while the command waited"},
    };
    for (const auto& r : rows) {
        TCommandEnd end{r.Outcome, {}, {}, false};
        end.Step = QStringLiteral("Unload failed: %s");
        EXPECT_EQ(OutcomeMessageClosing(end), QString::fromUtf8(r.Told));
    }
}

} // namespace

} // namespace command_outcome_test

namespace command_outcome_test {

// The simulated logger refuses the n-th change of one function code from a
// point on, at whatever step of a command it comes, its retries too, and
// nothing else: the changes before and after it, and the other functions'
// changes, are taken. The every-press test refuses a later step of a command
// with it.
TEST(CommandOutcomeTest, TheSimulatedLoggerRefusesTheNthChangeOfAFunction)
{
    TDeviceRig rig(12, TSimTransport::TcpClient);
    ASSERT_TRUE(rig.ConnectAs(12));
    rig.Sim.Logger.Faults.RefuseChange(PmWire::kFuncMemoryWrite, rig.Sim.Logger.Counters.Requests, 2);
    const quint16 word = 0x1234;
    EXPECT_EQ(rig.Comms.WriteRegisters(&word, 900, 1), TResultCode::Done) << "another function's change";
    EXPECT_EQ(rig.Comms.UpdateSecurityString(QStringLiteral("first")), TResultCode::Done);
    EXPECT_NE(rig.Comms.UpdateSecurityString(QStringLiteral("second")), TResultCode::Done);
    EXPECT_EQ(rig.Comms.CommandEnd().Outcome, TCommandOutcome::Refused);
    EXPECT_EQ(rig.Sim.Logger.Counters.Refused, 1) << "the second memory write only, retries aside";
    EXPECT_EQ(rig.Comms.UpdateSecurityString(QStringLiteral("third")), TResultCode::Done);
    EXPECT_EQ(rig.Sim.Logger.Counters.Refused, 1);
    const QByteArray memory = rig.Sim.Device.Memory(0, 0x2000);
    EXPECT_TRUE(memory.contains("third"));
    EXPECT_FALSE(memory.contains("second")) << "a refused change is not acted on";
}

} // namespace command_outcome_test
