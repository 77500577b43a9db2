/*
 * Splits one serial byte stream between two peers. Received gathers bytes in FPending, hands runs
 * without the marker to the modem at once, and holds bytes from a marker on until the length in
 * the header is reached, then gives them to the logger. When a frame stays short, GoodFrameFrom
 * looks ahead for a whole one behind it. The buffer belongs to the line, not to a channel, and
 * Closed empties it.
 */
#include "TSimGTLine.h"

#include "Crc16.h"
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
        // A length above kMaxBody cannot be a frame: a total of 1 passes just the marker byte on,
        // and the scan resumes at the byte after it.
        const qsizetype total = body <= kMaxBody ? kHeaderSize + body + kCrcSize : 1;
        if (FPending.size() < total) {
            // Line noise with a false marker claims more than follows: once
            // a whole good frame has come after it, the noise goes to the
            // logger (whose decoder drops it) and the frame is not held back.
            const qsizetype good = GoodFrameFrom(1);
            if (good < 0)
                return;
            FLogger.Received(channel, FPending.left(good));
            FPending.remove(0, good);
            continue;
        }
        const QByteArray frame = FPending.left(total);
        FPending.remove(0, total);
        FLogger.Received(channel, frame);
    }
}

qsizetype TSimGTLine::GoodFrameFrom(qsizetype from) const
{
    using namespace PmWire;
    for (qsizetype q = from; q + kHeaderSize <= FPending.size(); ++q) {
        if (quint8(FPending[q]) != kMarker0 || quint8(FPending[q + 1]) != kMarker1)
            continue;
        const int body = GetU16(FPending, q + 13);
        const qsizetype total = kHeaderSize + body + kCrcSize;
        if (body > kMaxBody || FPending.size() - q < total)
            continue;
        // The checksum covers header and body without the two marker bytes, hence the start at q +
        // 2 and the length less 2.
        if (Crc16(QByteArrayView(FPending).sliced(q + 2, kHeaderSize - 2 + body))
            == GetU16(FPending, q + kHeaderSize + body))
            return q;
    }
    return -1;
}

void TSimGTLine::Closed(TSimChannel& channel)
{
    // Half a frame must not be joined to the bytes of a later connection.
    FPending.clear();
    FLogger.Closed(channel);
    FModem.Closed(channel);
}
