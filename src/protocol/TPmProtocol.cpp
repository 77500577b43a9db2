/*
 * Lets requests share one wrapped link: received bytes pass to the derived protocol's Feed, and a
 * busy flag lets one request hold the protocol at a time. A request takes the flag through
 * THoldScope, which waits in Hold and gives back just what it took itself.
 */
#include "TPmProtocol.h"

#include "Clock.h"

TPmProtocol::TPmProtocol(TPmInterfaceVantelo& link)
    : TPmInterfaceVantelo(link.Clock())
    , FLink(link)
{
    HookLink();
}

TPmProtocol::~TPmProtocol()
{
    FLink.OnRx = nullptr;
}

void TPmProtocol::HookLink()
{
    FLink.OnRx = [this](TPmInterfaceVantelo& sender) {
        const TPmData data = sender.Read();
        Received(data);
        Feed(data);
    };
}

TResultCode TPmProtocol::Hold()
{
    const TWaitResult r = WaitUntil(Clock(), kBusyWaitMs, kWaitStepMs, [this] { return !FBusy; },
                                    [this] { return StopRequested(); });
    if (r == TWaitResult::Aborted)
        return TResultCode::Cancelled;
    if (r == TWaitResult::TimedOut)
        return TResultCode::NoReply;
    FBusy = true;
    return TResultCode::Done;
}

bool TPmProtocol::StopRequested()
{
    // The poll that sees a cancel also clears it, so one Cancel ends one wait.
    if (FCancelRequested) {
        FCancelRequested = false;
        return true;
    }
    return AbortCheck && AbortCheck();
}

void TPmProtocol::ShowProgress(const QString& text)
{
    // Calling a copy lets the handler replace or clear OnProgressText while it runs.
    if (const auto handler = OnProgressText)
        handler(text);
}

TPmProtocol::THoldScope::THoldScope(TPmProtocol& protocol, bool busyHeld)
    : FProtocol(protocol)
{
    if (busyHeld)
        return;
    FResult = protocol.Hold();
    FOwn = FResult == TResultCode::Done;
}

TPmProtocol::THoldScope::~THoldScope()
{
    if (FOwn)
        FProtocol.Release();
}
