#include "TFrameDecoder.h"

#include "Crc16.h"
#include "PmWire.h"

std::vector<TPmFrame> TFrameDecoder::Feed(const QByteArray& bytes)
{
    std::vector<TPmFrame> frames;
    FBuffer.append(bytes);
    qsizetype pos = 0;
    const auto u8 = [this](qsizetype i) { return static_cast<quint8>(FBuffer[i]); };
    const auto isMarker = [&](qsizetype i) { return u8(i) == PmWire::kMarker0 && u8(i + 1) == PmWire::kMarker1; };
    // Whether a whole frame that checks out starts at a marker after from.
    const auto goodFrameAfter = [&](qsizetype from) {
        for (qsizetype q = from; q + PmWire::kHeaderSize <= FBuffer.size(); ++q) {
            if (!isMarker(q))
                continue;
            const quint16 length = GetU16(FBuffer, q + 13);
            const qsizetype total = PmWire::kHeaderSize + length + PmWire::kCrcSize;
            if (length > PmWire::kMaxBody || FBuffer.size() - q < total)
                continue;
            if (Crc16(QByteArrayView(FBuffer).sliced(q + 2, PmWire::kHeaderSize - 2 + length))
                == GetU16(FBuffer, q + PmWire::kHeaderSize + length))
                return true;
        }
        return false;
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
            // after it shows it false: waiting for the bytes it claims would
            // hide that frame until later traffic, or a retry, disproved it.
            if (!goodFrameAfter(pos + 1))
                break;
            ++FBad;
            ++pos;
            continue;
        }
        const quint16 crc = GetU16(FBuffer, pos + PmWire::kHeaderSize + length);
        if (Crc16(QByteArrayView(FBuffer).sliced(pos + 2, PmWire::kHeaderSize - 2 + length)) != crc) {
            ++FBad;
            ++pos;
            continue;
        }
        TPmFrame f;
        f.Dest = GetU16(FBuffer, pos + 2);
        f.Src = GetU16(FBuffer, pos + 4);
        f.Sequence = u8(pos + 6);
        f.Function = u8(pos + 7);
        f.Class = u8(pos + 8);
        f.DestIntDB = GetU16(FBuffer, pos + 9);
        f.SrcIntDB = GetU16(FBuffer, pos + 11);
        f.Body = FBuffer.mid(pos + PmWire::kHeaderSize, length);
        frames.push_back(std::move(f));
        ++FGood;
        pos += total;
    }
    FBuffer.remove(0, pos);
    return frames;
}

void TFrameDecoder::Reset()
{
    FBuffer.clear();
}
