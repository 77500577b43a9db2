/*
 * Turns a result code into its text in the current language; a value outside the enumeration
 * passes through the switch and comes back as its plain number.
 */
#include "ResultCode.h"

#include "texts/Loggercommunicationstrings.h"

QString ResultText(TResultCode code)
{
    switch (code) {
    case TResultCode::Done:
        return Tr(Loggercommunicationstrings::ResultDone);
    case TResultCode::NoReply:
        return Tr(Loggercommunicationstrings::ResultNoReply);
    case TResultCode::Cancelled:
        return Tr(Loggercommunicationstrings::ResultCancelled);
    case TResultCode::BadArgument:
        return Tr(Loggercommunicationstrings::ResultBadArgument);
    case TResultCode::Busy:
        return Tr(Loggercommunicationstrings::ResultBusy);
    }
    return QString::number(static_cast<int>(code));
}
