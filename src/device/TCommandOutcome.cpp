#include "TCommandOutcome.h"

#include "FormatText.h"
#include "TLoggerCommunication.h"
#include "TPmPelmoraProtocol.h"
#include "Texts.h"
#include "texts/Loggercommunicationstrings.h"
#include "texts/Mainstrings.h"

const char* OutcomeName(TCommandOutcome outcome)
{
    switch (outcome) {
    case TCommandOutcome::Done: return "done";
    case TCommandOutcome::Refused: return "refused";
    case TCommandOutcome::Silent: return "silent";
    case TCommandOutcome::Cut: return "cut";
    case TCommandOutcome::Cancelled: return "cancelled";
    case TCommandOutcome::ClosedByProgram: return "closed by the program";
    }
    return "?";
}

TCommandOutcome OutcomeOf(TResultCode result, const TLoggerCommunication* comms)
{
    switch (result) {
    case TResultCode::Done:
        return TCommandOutcome::Done;
    case TResultCode::Cancelled:
        return comms && comms->ClosedOnPurpose() ? TCommandOutcome::ClosedByProgram : TCommandOutcome::Cancelled;
    case TResultCode::Busy:
    case TResultCode::BadArgument:
        // Nothing was sent: the command refused itself before the logger
        // saw anything (its own message says why).
        return TCommandOutcome::Refused;
    case TResultCode::NoReply:
        break;
    }
    if (comms && comms->ClosedOnPurpose())
        return TCommandOutcome::ClosedByProgram;
    if (comms && comms->Protocol() && comms->Protocol()->Status() == commsstatus::Refused)
        return TCommandOutcome::Refused;
    if (comms && !comms->Connected())
        return TCommandOutcome::Cut;
    return TCommandOutcome::Silent;
}

TCommandEnd CommandEndOf(TResultCode result, const TLoggerCommunication* comms, const QString& step)
{
    TCommandEnd end;
    end.Outcome = OutcomeOf(result, comms);
    end.Step = step;
    if (end.Outcome == TCommandOutcome::Refused && result == TResultCode::NoReply && comms && comms->Protocol())
        end.Reason = comms->Protocol()->LastError();
    return end;
}

TCommandEnd CommandEndWithNoted(TResultCode result, const TLoggerCommunication& comms, const QString& step)
{
    TCommandEnd end = CommandEndOf(result, &comms, step);
    // An Abort once a change had gone out leaves the logger as it may have
    // acted on it: the caller tells that, not "nothing happened".
    if (result == TResultCode::Cancelled)
        end.ChangeUnawaited = comms.CommandEnd().ChangeUnawaited;
    if (result == TResultCode::Done || result == TResultCode::Cancelled)
        return end;
    const TCommandEnd& noted = comms.CommandEnd();
    switch (noted.Outcome) {
    case TCommandOutcome::Refused:
    case TCommandOutcome::Silent:
    case TCommandOutcome::Cut:
        if (end.Outcome != TCommandOutcome::ClosedByProgram) {
            end.Outcome = noted.Outcome;
            end.Reason = noted.Reason;
            end.Told = end.Told || noted.Told;
        }
        end.Request = noted.Request;
        break;
    case TCommandOutcome::Done:
    case TCommandOutcome::Cancelled:
    case TCommandOutcome::ClosedByProgram:
        break;
    }
    return end;
}

bool EndClosesConnection(const TCommandEnd& end)
{
    switch (end.Outcome) {
    case TCommandOutcome::Silent:
    case TCommandOutcome::Cut:
    case TCommandOutcome::ClosedByProgram:
        return true;
    case TCommandOutcome::Done:
    case TCommandOutcome::Refused:
    case TCommandOutcome::Cancelled:
        break;
    }
    return false;
}

namespace {

QString RefusalReason(const TCommandEnd& end)
{
    return end.Reason.isEmpty() ? QStringLiteral("NAK") : end.Reason;
}

} // namespace

QString OutcomeMessage(const TCommandEnd& end)
{
    const bool named = !end.Step.isEmpty();
    switch (end.Outcome) {
    case TCommandOutcome::Done:
    case TCommandOutcome::Cancelled:
        return {};
    case TCommandOutcome::Refused:
        return named ? FormatText(Tr(Mainstrings::CommandRefused), {end.Step, RefusalReason(end)})
                     : FormatText(Tr(Mainstrings::LoggerRefused), {RefusalReason(end)});
    case TCommandOutcome::Silent:
        return named ? FormatText(Tr(Mainstrings::CommandNoAnswer), {end.Step})
                     : Tr(Loggercommunicationstrings::NoResponse);
    case TCommandOutcome::Cut:
        return named ? FormatText(Tr(Mainstrings::CommandLinkLost), {end.Step}) : Tr(Mainstrings::ConnectionLost);
    case TCommandOutcome::ClosedByProgram:
        return Tr(Mainstrings::ConnectionClosed);
    }
    return {};
}

QString OutcomeReason(const TCommandEnd& end, TResultCode result)
{
    switch (end.Outcome) {
    case TCommandOutcome::Refused:
        // A refusal the logger answered names its reason; one the command
        // made itself is the result's.
        if (!end.Reason.isEmpty() || result == TResultCode::NoReply)
            return FormatText(Tr(Mainstrings::LoggerRefused), {RefusalReason(end)});
        break;
    case TCommandOutcome::Silent:
        return end.Reason.isEmpty() ? ResultText(TResultCode::NoReply) : end.Reason;
    case TCommandOutcome::Cut:
        // A link that dropped is no silence of the logger, and a close the
        // program made is no lost link.
        return Tr(Mainstrings::LinkLostReason);
    case TCommandOutcome::ClosedByProgram:
        return Tr(Mainstrings::ClosedByProgramReason);
    case TCommandOutcome::Done:
    case TCommandOutcome::Cancelled:
        break;
    }
    return ResultText(result);
}

QString WithOutcomeCause(const QString& text, const TCommandEnd& end, TResultCode result)
{
    // Only a failure of the logger or the link (NoReply) has such a cause:
    // what the command refused itself, a cancel or a busy device say theirs.
    const bool loggerRefused = end.Outcome == TCommandOutcome::Refused && !end.Reason.isEmpty();
    if (result != TResultCode::NoReply
        || (!loggerRefused && end.Outcome != TCommandOutcome::Silent && end.Outcome != TCommandOutcome::Cut))
        return text;
    QString cause = OutcomeReason(end, result);
    if (!cause.isEmpty())
        cause[0] = cause[0].toUpper();
    return text + QStringLiteral("\r\n\r\n") + cause + QLatin1Char('.');
}

QString OutcomeMessageClosing(const TCommandEnd& end)
{
    // The window's device commands name themselves in their text ("Unload
    // failed: %s") and close the connection after a failure.
    if (end.Outcome == TCommandOutcome::Done || end.Outcome == TCommandOutcome::Cancelled)
        return {};
    const QString reason = OutcomeReason(end, TResultCode::NoReply);
    QString text =
        end.Step.contains(QLatin1String("%s")) ? FormatText(end.Step, {reason}) : end.Step + QStringLiteral(": ") + reason;
    // A command of several requests says which of them failed.
    if (!end.Request.isEmpty())
        text += QStringLiteral("\r\n") + FormatText(Tr(Mainstrings::FailedRequest), {end.Request});
    return text;
}
