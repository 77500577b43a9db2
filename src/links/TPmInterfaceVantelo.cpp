/*
 * Holds what all kinds of link share: the byte counters, the last block and the firing of events.
 * Write counts and signals only what the kind's Transmit accepted.
 */
#include "TPmInterfaceVantelo.h"

TPmInterfaceVantelo::TPmInterfaceVantelo(TClock& clock)
    : FClock(clock)
{
}

TPmInterfaceVantelo::~TPmInterfaceVantelo() = default;

bool TPmInterfaceVantelo::Write(const TPmData& data)
{
    if (!Transmit(data))
        return false;
    FBytesSent += data.size();
    if (OnTraffic)
        OnTraffic(*this, true);
    return true;
}

TPmData TPmInterfaceVantelo::Read()
{
    if (OnTraffic)
        OnTraffic(*this, false);
    return FLastBlock;
}

void TPmInterfaceVantelo::Received(const TPmData& data)
{
    if (data.isEmpty())
        return;
    // Stored before OnRx runs, because the handler gets the block through Read. The next arrival
    // replaces it, so a handler that needs the bytes later keeps its own copy.
    FLastBlock = data;
    FBytesReceived += data.size();
    // A copy, so that the handler may replace OnRx while it runs.
    if (const auto handler = OnRx)
        handler(*this);
}

void TPmInterfaceVantelo::Dropped()
{
    if (const auto handler = OnDropped)
        handler(*this);
}

bool TPmInterfaceVantelo::ValidPort(int port, bool anyAllowed, QString& error)
{
    if (port > 65535 || port < (anyAllowed ? 0 : 1)) {
        error = QStringLiteral("Invalid port %1.").arg(port);
        return false;
    }
    return true;
}
