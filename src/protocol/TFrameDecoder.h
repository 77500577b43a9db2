#pragma once

#include "PmFrame.h"

#include <QByteArray>

#include <vector>

// Turns a byte stream into frames. Survives garbage, partial, oversized and
// corrupt frames: a bad frame is dropped and the hunt for the next marker
// restarts one byte after the bad frame's marker. Holds at most one frame's
// worth of bytes, whatever it is fed. A marker whose length field claims more
// bytes than have come is waited on only while no whole good frame follows
// it: one that does shows the marker false and comes out at once.
class TFrameDecoder {
public:
    // Appends bytes and returns the complete good frames found, in order.
    [[nodiscard]] std::vector<TPmFrame> Feed(const QByteArray& bytes);
    void Reset();

    [[nodiscard]] qint64 GoodFrames() const { return FGood; }
    [[nodiscard]] qint64 BadFrames() const { return FBad; }          // CRC or length failures
    [[nodiscard]] qint64 SkippedBytes() const { return FSkipped; }   // bytes outside any frame
    [[nodiscard]] qsizetype Pending() const { return FBuffer.size(); }

private:
    QByteArray FBuffer;
    qint64 FGood = 0;
    qint64 FBad = 0;
    qint64 FSkipped = 0;
};
