#pragma once

#include <QString>

#include "ResultCode.h"

class TLoggerCommunication;

// How a command ended.
enum class TCommandOutcome {
    Done,            // the logger took every request
    Refused,         // the logger answered a request with its refusal
    Silent,          // the logger left a request unanswered
    Cut,             // the link dropped under the command
    Cancelled,       // the user pressed Abort
    ClosedByProgram, // the program closed the link on purpose (the user's Disconnect among them)
};
[[nodiscard]] const char* OutcomeName(TCommandOutcome outcome);

// What a command came to: its outcome and, for a failure, the command (or
// its step) that failed and the logger's reason for a refusal.
struct TCommandEnd {
    TCommandOutcome Outcome = TCommandOutcome::Done;
    QString Step;
    QString Reason;
    // The command told its refusal in a box of its own (the logger's start
    // of data past its end, samples no profile would find): nothing more is
    // told of it.
    bool Told = false;
    // The frames the command sent the logger (retries included): 0 for a
    // command that asked it nothing.
    int Requests = 0;
    // The request that failed, as the user knows it ("reading the logger's
    // clock"); empty when the command did not name it.
    QString Request{};
    // A request of the command that changes the logger went out, and Abort
    // ended the wait for its answer (or for what the logger did after it
    // took it): the logger may have acted on it, so a command cancelled so
    // did not leave the logger as it was.
    bool ChangeUnawaited = false;
};

// Whether a command's end closes the connection: a logger that left a
// request unanswered is given up, as is a link that is gone; a refusal is
// the logger's answer (it is there and listening) and an Abort the user's
// choice, so the link stays for what the user does next.
[[nodiscard]] bool EndClosesConnection(const TCommandEnd& end);

// The outcome of a device operation's result, read from the device
// object: a refusal is the logger's answer, silence its absence, a cut a
// link that is gone, a close the program's own.
[[nodiscard]] TCommandOutcome OutcomeOf(TResultCode result, const TLoggerCommunication* comms);
[[nodiscard]] TCommandEnd CommandEndOf(TResultCode result, const TLoggerCommunication* comms, const QString& step);
// The end of a command that failed, with what the device noted of its first
// failed request (the command holds the device's gate from start to end): a
// refusal of the logger or its module is told as one, and the request is
// named. A close the program made stays one.
[[nodiscard]] TCommandEnd CommandEndWithNoted(TResultCode result, const TLoggerCommunication& comms,
                                              const QString& step);

// The message of a failed command, built from its outcome alone: empty for
// Done (the command tells its own success) and for Cancelled (the user
// pressed Abort and knows).
[[nodiscard]] QString OutcomeMessage(const TCommandEnd& end);
// Why a command failed, in the words a message puts after its own ("The
// upgrade did not complete: %s"): the logger's refusal with its reason, no
// reply for silence or a link gone, else the result's text.
[[nodiscard]] QString OutcomeReason(const TCommandEnd& end, TResultCode result);
// A command's own failure text ("Calibration Table update failed") with
// the cause its outcome names below it, when the logger or the link caused
// the failure (refused, silent, cut); the text alone otherwise.
[[nodiscard]] QString WithOutcomeCause(const QString& text, const TCommandEnd& end, TResultCode result);
// The same after a window command that closed the connection because of
// the failure: the message says so.
[[nodiscard]] QString OutcomeMessageClosing(const TCommandEnd& end);
