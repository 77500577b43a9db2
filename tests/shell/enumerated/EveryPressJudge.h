#pragma once

// The every-press test's judge of a command told as done: what the simulated
// logger and its cellular module did while the command ran must bear the
// "done" out. Kept apart from the test so that planted outcomes show it
// failing (EveryPressJudgeTest).

#include "PmFrame.h"
#include "PmWire.h"
#include "TSimDevice.h"

#include <QString>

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

} // namespace every_press_judge
