#pragma once

#include "PmFrame.h"

#include <QByteArray>

#include <vector>

// Turns a byte stream into frames. Survives garbage, partial, oversized and
// corrupt frames: a bad frame is dropped and the hunt for the next marker
// restarts one byte after the bad frame's marker. Holds at most one frame's
// worth of bytes (and the last bytes fed), whatever it is fed. A marker whose
// length field claims more bytes than have come is waited on, but a whole
// good frame after it comes out at once, and only once: the marker may be a
// false one in garbage, or the start of a frame whose body holds that frame.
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
    // Where in FBuffer frames start that came out ahead of a marker still
    // waited on before them.
    std::vector<qsizetype> FHandedOut;
    qint64 FGood = 0;
    qint64 FBad = 0;
    qint64 FSkipped = 0;
};
