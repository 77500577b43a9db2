#include "TSimGTLine.h"

#include "PmFrame.h"
#include "PmWire.h"

TSimGTLine::TSimGTLine(TSimPeer& logger, TSimPeer& modem)
    : FLogger(logger)
    , FModem(modem)
{
}

void TSimGTLine::Received(TSimChannel& channel, const QByteArray& bytes)
{
    using namespace PmWire;
    FPending += bytes;
    while (!FPending.isEmpty()) {
        if (quint8(FPending[0]) != kMarker0) {
            qsizetype end = FPending.indexOf(char(kMarker0));
            if (end < 0)
                end = FPending.size();
            const QByteArray text = FPending.left(end);
            FPending.remove(0, end);
            FModem.Received(channel, text);
            continue;
        }
        if (FPending.size() < kHeaderSize)
            return;
        const int body = GetU16(FPending, 13);
        const qsizetype total = body <= kMaxBody ? kHeaderSize + body + kCrcSize : 1;
        if (FPending.size() < total)
            return;
        const QByteArray frame = FPending.left(total);
        FPending.remove(0, total);
        FLogger.Received(channel, frame);
    }
}

void TSimGTLine::Closed(TSimChannel& channel)
{
    FPending.clear();
    FLogger.Closed(channel);
    FModem.Closed(channel);
}
