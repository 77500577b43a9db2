#include "TFrameDecoder.h"

#include "Crc16.h"
#include "PmWire.h"

#include <algorithm>

std::vector<TPmFrame> TFrameDecoder::Feed(const QByteArray& bytes)
{
    std::vector<TPmFrame> frames;
    FBuffer.append(bytes);
    qsizetype pos = 0;
    const auto u8 = [this](qsizetype i) { return static_cast<quint8>(FBuffer[i]); };
    const auto isMarker = [&](qsizetype i) { return u8(i) == PmWire::kMarker0 && u8(i + 1) == PmWire::kMarker1; };
    // The length of a whole frame that checks out at q, or 0.
    const auto goodFrameAt = [&](qsizetype q) -> qsizetype {
        if (!isMarker(q) || FBuffer.size() - q < PmWire::kHeaderSize)
            return 0;
        const quint16 length = GetU16(FBuffer, q + 13);
        const qsizetype total = PmWire::kHeaderSize + length + PmWire::kCrcSize;
        if (length > PmWire::kMaxBody || FBuffer.size() - q < total)
            return 0;
        if (Crc16(QByteArrayView(FBuffer).sliced(q + 2, PmWire::kHeaderSize - 2 + length))
            != GetU16(FBuffer, q + PmWire::kHeaderSize + length))
            return 0;
        return total;
    };
    const auto handedOut = [this](qsizetype q) {
        return std::find(FHandedOut.begin(), FHandedOut.end(), q) != FHandedOut.end();
    };
    const auto frameAt = [&](qsizetype q, qsizetype length) {
        TPmFrame f;
        f.Dest = GetU16(FBuffer, q + 2);
        f.Src = GetU16(FBuffer, q + 4);
        f.Sequence = u8(q + 6);
        f.Function = u8(q + 7);
        f.Class = u8(q + 8);
        f.DestIntDB = GetU16(FBuffer, q + 9);
        f.SrcIntDB = GetU16(FBuffer, q + 11);
        f.Body = FBuffer.mid(q + PmWire::kHeaderSize, length);
        return f;
    };
    for (;;) {
        // Hunt for the marker.
        const qsizetype start = pos;
        while (pos + 1 < FBuffer.size() && !isMarker(pos))
            ++pos;
        if (pos + 1 >= FBuffer.size()) {
            // Keep a last byte that may be the first half of a marker.
            if (pos < FBuffer.size() && u8(pos) != PmWire::kMarker0)
                ++pos;
            FSkipped += pos - start;
            break;
        }
        FSkipped += pos - start;
        if (FBuffer.size() - pos < PmWire::kHeaderSize)
            break;
        const quint16 length = GetU16(FBuffer, pos + 13);
        if (length > PmWire::kMaxBody) {
            ++FBad;
            ++pos;
            continue;
        }
        const qsizetype total = PmWire::kHeaderSize + length + PmWire::kCrcSize;
        if (FBuffer.size() - pos < total) {
            // Not all here yet, or a false marker in garbage whose length
            // field claims more than follows. A good frame already whole
            // after it comes out at once: waiting for the bytes the marker
            // claims would hide it until later traffic, or a retry, disproved
            // the marker. The marker is still waited on, since a frame's body
            // may itself hold a whole frame (a memory block holding a stored
            // frame): it comes out whole once its bytes are in, and the hunt
            // after a false one passes over what was handed out already.
            for (qsizetype q = pos + 1; q + PmWire::kHeaderSize <= FBuffer.size();) {
                const qsizetype ahead = goodFrameAt(q);
                if (ahead == 0 || handedOut(q)) {
                    q += ahead == 0 ? 1 : ahead;
                    continue;
                }
                frames.push_back(frameAt(q, ahead - PmWire::kHeaderSize - PmWire::kCrcSize));
                ++FGood;
                FHandedOut.push_back(q);
                q += ahead;
            }
            break;
        }
        const quint16 crc = GetU16(FBuffer, pos + PmWire::kHeaderSize + length);
        if (Crc16(QByteArrayView(FBuffer).sliced(pos + 2, PmWire::kHeaderSize - 2 + length)) != crc) {
            ++FBad;
            ++pos;
            continue;
        }
        // A frame that came out ahead of a marker before it, which proved
        // false, is passed over.
        if (!handedOut(pos)) {
            frames.push_back(frameAt(pos, length));
            ++FGood;
        }
        pos += total;
    }
    FBuffer.remove(0, pos);
    // Offsets of frames handed out ahead now count from the new start; those
    // behind it are done with.
    std::vector<qsizetype> ahead;
    for (const qsizetype q : FHandedOut)
        if (q >= pos)
            ahead.push_back(q - pos);
    FHandedOut = std::move(ahead);
    return frames;
}

void TFrameDecoder::Reset()
{
    FBuffer.clear();
    FHandedOut.clear();
}
