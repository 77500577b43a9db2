// The every-press test's judge of a "done" (enumerated/EveryPressJudge.h),
// held against outcomes planted in the logs it reads: it must fail a "done"
// after a lost reply that nothing asked about (an answered request about
// something else is no question), after the cellular module's ERROR, and
// after a refusal at a later step of another function code; and it must
// pass what bears the "done" out. A view's poll that came due while the
// command waited on something else is not the command asking the logger;
// a request of the command's own code is, whatever hold it went under.
#include "enumerated/EveryPressJudge.h"

#include "Clock.h"
#include "PmWire.h"
#include "TSimDevice.h"

#include <gtest/gtest.h>

namespace every_press_judge_test {

namespace {

using namespace PmWire;

TPmFrame RegisterWrite(quint8 sequence, quint16 first, int count)
{
    TPmFrame f;
    f.Sequence = sequence;
    f.Function = kFuncRegisters;
    f.Class = kClassAckedWrite;
    f.DestIntDB = first;
    f.Body = QByteArray(2 * count, '\x01');
    return f;
}

TPmFrame RegisterRead(quint8 sequence, quint16 first, int count)
{
    TPmFrame f;
    f.Sequence = sequence;
    f.Function = kFuncRegisters;
    f.Class = kClassRead;
    f.DestIntDB = first;
    PutU16(f.Body, quint16(count));
    return f;
}

TPmFrame MemoryWrite(quint8 sequence, quint16 address, int length)
{
    TPmFrame f;
    f.Sequence = sequence;
    f.Function = kFuncMemoryWrite;
    f.Class = kClassAckedWrite;
    PutU16(f.Body, address);
    PutU16(f.Body, quint16(length));
    f.Body.append(QByteArray(length, '\x02'));
    return f;
}

TPmFrame MemoryRead(quint8 sequence, quint16 address, int length)
{
    TPmFrame f;
    f.Sequence = sequence;
    f.Function = kFuncMemoryRead;
    f.Class = kClassRead;
    PutU16(f.Body, address);
    PutU16(f.Body, quint16(length));
    return f;
}

TPmFrame Plain(quint8 sequence, quint8 function)
{
    TPmFrame f;
    f.Sequence = sequence;
    f.Function = function;
    f.Class = kClassAckedWrite;
    return f;
}

TPmFrame Reply(quint8 replyClass)
{
    TPmFrame f;
    f.Class = replyClass;
    return f;
}

} // namespace

// After the logger took a change and lost its reply, which answered request
// asks what the change did: its retry, or a read of what it changed; an
// answer to the next change, or to a read of something else, does not; nor
// does a refusal.
TEST(EveryPressJudge, OnlyAQuestionAboutWhatTheLostChangeChangedCountsAsAsked)
{
    TManualClock clock;
    const TSimDevice device(clock, 12, 7); // a K4 FX: version block at 0x0FD0
    const struct {
        const char* Name;
        TPmFrame Lost;
        TPmFrame Request;
        quint8 ReplyClass;
        bool Asked;
    } cases[] = {
        {"the retry of the lost write", RegisterWrite(9, 850, 4), RegisterWrite(9, 850, 4), kClassAck, true},
        {"a read of the registers it wrote", RegisterWrite(9, 850, 4), RegisterRead(10, 852, 10), kClassAck, true},
        {"a read ending at its first register", RegisterWrite(9, 850, 4), RegisterRead(10, 840, 11), kClassAck, true},
        {"a read ending just before it", RegisterWrite(9, 850, 4), RegisterRead(10, 840, 10), kClassAck, false},
        {"a read starting just after it", RegisterWrite(9, 850, 4), RegisterRead(10, 854, 2), kClassAck, false},
        {"the next change, answered", RegisterWrite(9, 850, 4), RegisterWrite(10, 854, 4), kClassAck, false},
        {"a read of other registers", RegisterWrite(9, 850, 4), RegisterRead(10, 3000, 2), kClassAck, false},
        {"a read of memory after a register write", RegisterWrite(9, 850, 4), MemoryRead(10, 850, 8), kClassAck,
         false},
        {"the read of what it wrote, refused", RegisterWrite(9, 850, 4), RegisterRead(10, 850, 4), kClassNak, false},
        {"the retry, refused", RegisterWrite(9, 850, 4), RegisterWrite(9, 850, 4), kClassNak, false},
        {"a read of the memory it wrote", MemoryWrite(9, 0x400, 16), MemoryRead(10, 0x408, 4), kClassAck, true},
        {"a read of other memory", MemoryWrite(9, 0x400, 16), MemoryRead(10, 0x800, 4), kClassAck, false},
        {"the clock read after it was set", Plain(9, kFuncSetClock), RegisterRead(10, kClockRegister, kClockRegisters),
         kClassAck, true},
        {"another read after the clock was set", Plain(9, kFuncSetClock), RegisterRead(10, 100, 4), kClassAck, false},
        {"the pointers read after a clear", Plain(9, kFuncClearDevice), RegisterRead(10, 100, 4), kClassAck, true},
        {"the clock read after a clear", Plain(9, kFuncClearDevice),
         RegisterRead(10, kClockRegister, kClockRegisters), kClassAck, false},
        {"the program state after a start", Plain(9, kFuncStartProgram), RegisterRead(10, kBankStatusRegister, 1),
         kClassAck, true},
        {"the version block after an upload's end", Plain(9, kFuncSoftwareBank), MemoryRead(10, 0x0FD0, 48),
         kClassAck, true},
        {"other memory after an upload's end", Plain(9, kFuncSoftwareBank), MemoryRead(10, 0x0400, 48), kClassAck,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(every_press_judge::AsksWhatChanged(device, c.Lost, c.Request, Reply(c.ReplyClass)), c.Asked);
    }
}

// Outcomes planted in the logs: a "done" the judge must fail, and ones it
// must pass.
TEST(EveryPressJudge, ADoneTheLogsDoNotBearOutFails)
{
    TManualClock clock;
    const TSimDevice device(clock, 12, 7);
    const TPmFrame lost = RegisterWrite(9, 850, 4);
    // The lost change, then only an answered read of something else.
    every_press_judge::TRunLog askedElsewhere;
    askedElsewhere.ReplyLost = true;
    askedElsewhere.Lost = lost;
    askedElsewhere.AskedWhatChanged =
        every_press_judge::AsksWhatChanged(device, lost, RegisterRead(10, 3000, 2), Reply(kClassAck));
    every_press_judge::TRunLog askedIt = askedElsewhere;
    askedIt.AskedWhatChanged =
        every_press_judge::AsksWhatChanged(device, lost, RegisterRead(10, 850, 4), Reply(kClassAck));
    // The module's ERROR to one of its commands.
    every_press_judge::TRunLog moduleError;
    moduleError.ModuleErrors = 1;
    // The refusing logger refused the command's first function; the command
    // went past it and a later step, of another function code, was refused.
    every_press_judge::TRunLog laterRefusal;
    laterRefusal.Refusals = 1;

    const struct {
        const char* Name;
        every_press_judge::TRunLog Log;
        const char* Why; // empty: the "done" stands
    } cases[] = {
        {"a done after a lost reply, asked only about something else", askedElsewhere,
         "the logger took function 2 at 850 and its reply was lost"},
        {"a done after a module ERROR", moduleError, "the cellular module answered ERROR 1 times"},
        {"a done after a refusal at a later step of another function code", laterRefusal,
         "the logger refused 1 requests"},
        {"a done after a lost reply whose change was read back", askedIt, ""},
        {"a done with every request answered", every_press_judge::TRunLog{}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString why = every_press_judge::WhyNotDone(c.Log);
        if (*c.Why == '\0')
            EXPECT_TRUE(why.isEmpty()) << why.toStdString();
        else
            EXPECT_TRUE(why.startsWith(QLatin1String(c.Why))) << why.toStdString();
    }
}

// Whose a request is, by the gate's holder as it reached the logger: a
// poll's only when a view's timer took the gate for its poll from an event
// handled while the press waited (one level or more below the press's own),
// or a poll's after the press returned. So a command that waits on the update server while the
// overview's tick reads the logger did not ask the logger itself; one that
// asked it too, or asked under a poll's hold of its own, did, and ending
// without an outcome value stays a failure.
TEST(EveryPressJudge, OnlyAPollThatCameDueWhileThePressWaitedIsNotTheCommandsRequest)
{
    using every_press_judge::TGateAtRequest;
    constexpr int kPressLevel = 0;
    const struct {
        const char* Name;
        TGateAtRequest Gate;
        bool InPress;
        bool Poll;
    } cases[] = {
        {"a tick's poll inside the press's wait on the server", {true, true, 1, true}, true, true},
        {"a tick's poll two waits down", {true, true, 2, true}, true, true},
        {"a tick's poll after the press returned", {true, true, 0, true}, false, true},
        {"a view's opening poll after the press returned", {true, true, 0, false}, false, true},
        {"a poll the press's own code took", {true, true, 0, false}, true, false},
        {"a poll the press's own code took inside a tick's handler", {true, true, 0, true}, true, false},
        {"a poll the press's code left to an event of its own wait", {true, true, 1, false}, true, false},
        {"the command's own hold", {true, false, 0, false}, true, false},
        {"a command's hold taken inside the press's wait", {true, false, 1, false}, true, false},
        {"a command's hold a tick took inside the press's wait", {true, false, 1, true}, true, false},
        {"a command's hold after the press returned", {true, false, 1, false}, false, false},
        {"no hold at all", {false, false, 0, false}, true, false},
        {"no hold at all, after the press", {false, false, 0, false}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(every_press_judge::PollsRequest(c.Gate, kPressLevel, c.InPress), c.Poll);
    }

    // The update check waited on the server; the overview's tick sent its
    // clock read and the retry of it.
    every_press_judge::TPollShare ticks;
    ticks.Requests = 2;
    ticks.Ignored = 2;
    ticks.ByFunction[kFuncRegisters] = 2;
    EXPECT_FALSE(every_press_judge::CommandAsked(2, ticks));
    // Planted: the command sent a request of its own beside the tick's.
    EXPECT_TRUE(every_press_judge::CommandAsked(3, ticks));
    EXPECT_TRUE(every_press_judge::CommandAsked(1, every_press_judge::TPollShare{}));
    EXPECT_FALSE(every_press_judge::CommandAsked(0, every_press_judge::TPollShare{}));
}

} // namespace every_press_judge_test
