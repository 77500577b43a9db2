/*
 * Picks the message for a failed request from the protocol's status first, then from the link.
 */
#include "RequestFailureText.h"

#include "FormatText.h"
#include "TPmPelmoraProtocol.h"
#include "Texts.h"
#include "texts/Mainstrings.h"

QString RequestFailureText(const TPmPelmoraProtocol* protocol, bool connected, const QString& step)
{
    if (protocol && protocol->Status() == commsstatus::Refused)
        return FormatText(Tr(Mainstrings::CommandRefused), {step, protocol->LastError()});
    if (protocol && protocol->Status() == commsstatus::Cancelled)
        return FormatText(Tr(Mainstrings::CommandCancelled), {step});
    // Reached with a null protocol too; a refusal or a cancel has already taken precedence over a
    // lost link.
    if (!connected)
        return FormatText(Tr(Mainstrings::CommandLinkLost), {step});
    return FormatText(Tr(Mainstrings::CommandNoAnswer), {step});
}
