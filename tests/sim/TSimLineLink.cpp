/*
 * Simulates a serial line by giving each block an arrival time and handing it over once the clock
 * has reached it. Transmit and Send queue blocks for the two directions, and Deliver, run by a
 * zero-interval timer while something is queued, hands over what is due. Open must come first: a
 * closed link takes nothing, and Close throws away what is still in flight.
 */
#include "TSimLineLink.h"

#include "Clock.h"

#include <algorithm>

TSimLineLink::TSimLineLink(TClock& clock, TSimPeer& peer, int bitsPerSecond)
    : TPmInterfaceVantelo(clock)
    , FPeer(peer)
    , FBitsPerSecond(bitsPerSecond > 0 ? bitsPerSecond : 9600)
{
    FTimer.setInterval(0);
    connect(&FTimer, &QTimer::timeout, this, &TSimLineLink::Deliver);
}

TSimLineLink::~TSimLineLink()
{
    if (FOpen)
        FPeer.Closed(*this);
}

bool TSimLineLink::Open(QString& /*error*/)
{
    FOpen = true;
    return true;
}

void TSimLineLink::Close()
{
    if (!FOpen)
        return;
    FOpen = false;
    FToPeer.clear();
    FToHost.clear();
    FTimer.stop();
    FPeer.Closed(*this);
}

double TSimLineLink::WireMs(qsizetype bytes) const
{
    // At 9600 bit/s, 96 bytes are 960 bits and take 100 ms.
    return double(bytes) * 10.0 * 1000.0 / FBitsPerSecond;
}

double TSimLineLink::NextArrivalMs() const
{
    double next = -1;
    if (!FToPeer.empty())
        next = FToPeer.front().first;
    if (!FToHost.empty() && (next < 0 || FToHost.front().first < next))
        next = FToHost.front().first;
    return next;
}

bool TSimLineLink::Transmit(const TPmData& data)
{
    if (!FOpen)
        return false;
    const double now = double(Clock().ElapsedMs());
    // A block starts once its wire is free: two blocks of 100 ms queued at time 0 land at 100 and
    // 200. Arrival times therefore never fall along the queue, and its front is the earliest.
    FToPeerFreeAtMs = std::max(FToPeerFreeAtMs, now) + WireMs(data.size());
    FToPeer.emplace_back(FToPeerFreeAtMs, data);
    FTimer.start();
    return true;
}

void TSimLineLink::Send(const QByteArray& bytes)
{
    if (!FOpen)
        return;
    const double now = double(Clock().ElapsedMs());
    FToHostFreeAtMs = std::max(FToHostFreeAtMs, now) + WireMs(bytes.size());
    FToHost.emplace_back(FToHostFreeAtMs, bytes);
    FTimer.start();
}

void TSimLineLink::Drop()
{
    if (!FOpen)
        return;
    Close();
    Dropped();
}

void TSimLineLink::Deliver()
{
    const double now = double(Clock().ElapsedMs());
    while (FOpen && !FToPeer.empty() && FToPeer.front().first <= now) {
        // Copied and popped before the call, because the peer may close the link and so clear the
        // queue. The loop tests FOpen again for the same reason.
        const QByteArray bytes = FToPeer.front().second;
        FToPeer.pop_front();
        FPeer.Received(*this, bytes);
    }
    while (FOpen && !FToHost.empty() && FToHost.front().first <= now) {
        const QByteArray bytes = FToHost.front().second;
        FToHost.pop_front();
        Received(bytes);
    }
    if (FToPeer.empty() && FToHost.empty())
        FTimer.stop();
}
