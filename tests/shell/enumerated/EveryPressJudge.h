#pragma once

// The every-press test's judge of a command told as done: what the simulated
// logger and its cellular module did while the command ran must bear the
// "done" out. Kept apart from the test so that planted outcomes show it
// failing (EveryPressJudgeTest).

#include "PmFrame.h"
#include "PmWire.h"
#include "TSimDevice.h"

#include <QString>

#include <map>

namespace every_press_judge {

// What one command's run left in the logs, as the judge reads them.
struct TRunLog {
    int Ignored = 0;        // requests the silent logger left unanswered
    bool HeldAtCut = false; // the link was closed while the logger held a reply
    // Refusals the logger sent, of any function code and at any step of the
    // command (a refusal of a retry of the change whose reply was lost
    // aside: a block sent again out of turn is refused by design).
    int Refusals = 0;
    int ModuleErrors = 0;          // "ERROR" answers of the cellular module
    bool ReplyLost = false;        // the logger took a change and its reply was lost
    TPmFrame Lost;                 // that change
    bool AskedWhatChanged = false; // since, the logger answered a question about what it changed
};

// Whether the logger's reply to request, which came after it took lost and
// its reply was lost, tells the host what lost changed: an answer (not a
// refusal) to a retry of lost, or to a read of what lost changed. The
// answer to any other request (the next change's, a read of something
// else) says nothing of it.
[[nodiscard]] inline bool AsksWhatChanged(const TSimDevice& device, const TPmFrame& lost, const TPmFrame& request,
                                          const TPmFrame& reply)
{
    if (reply.Class == PmWire::kClassNak)
        return false;
    const bool retry = request.Sequence == lost.Sequence && request.Function == lost.Function;
    return retry || device.ReadsWhatChanged(lost, request);
}

// Why a command told as done was not, by the logs; empty when they bear the
// "done" out.
[[nodiscard]] inline QString WhyNotDone(const TRunLog& log)
{
    if (log.Ignored > 0)
        return QStringLiteral("the logger left %1 requests unanswered").arg(log.Ignored);
    if (log.HeldAtCut)
        return QStringLiteral("the link was closed while the logger held its reply to a request");
    if (log.ReplyLost && !log.AskedWhatChanged)
        return QStringLiteral("the logger took function %1 at %2 and its reply was lost, and nothing that asked "
                              "what it changed was answered since")
            .arg(int(log.Lost.Function))
            .arg(log.Lost.DestIntDB);
    if (log.Refusals > 0)
        return QStringLiteral("the logger refused %1 requests").arg(log.Refusals);
    if (log.ModuleErrors > 0)
        return QStringLiteral("the cellular module answered ERROR %1 times").arg(log.ModuleErrors);
    return {};
}

// Who held the device object's gate as a request reached the logger.
struct TGateAtRequest {
    bool Held = false; // a command or a poll held it
    bool Poll = false; // the holder is a timer's poll, not a command the user started
    int Level = 0;     // the event level the holder took it at
    bool InViewTick = false; // a view's timer is handling its tick now
};

// Whether a request is a view's poll rather than the pressed command's own:
// a poll that a view's timer took the gate for from an event handled while
// the press's code waited (a tick that came due during the command's wait
// on something else, the update server say), or a poll after the press had
// returned. A poll the press's own code took, also one it left to an event
// of its own wait, a command's hold and a request sent with no gate held
// are the command's: a command that asks the logger under a poll's hold
// gets no outcome value, and that is the command's to answer.
[[nodiscard]] inline bool PollsRequest(const TGateAtRequest& gate, int pressLevel, bool inPress)
{
    return gate.Held && gate.Poll && (!inPress || (gate.Level > pressLevel && gate.InViewTick));
}

// The requests of a run the views' polls made, by function code, and those
// of them the logger left unanswered: a poll gets no outcome value and is
// not told, so neither counts for or against the command's end.
struct TPollShare {
    int Requests = 0;
    int Ignored = 0;
    std::map<int, int> ByFunction;
};

// Whether the command itself asked the logger, of the requests that
// reached it since the press.
[[nodiscard]] inline bool CommandAsked(int requestsSincePress, const TPollShare& polls)
{
    return requestsSincePress > polls.Requests;
}

} // namespace every_press_judge
