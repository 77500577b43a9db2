#include "PmFrame.h"

#include "Crc16.h"
#include "PmWire.h"

void PutU16(QByteArray& out, quint16 v)
{
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>(v >> 8));
}

void PutU32(QByteArray& out, quint32 v)
{
    PutU16(out, static_cast<quint16>(v & 0xFFFF));
    PutU16(out, static_cast<quint16>(v >> 16));
}

QByteArray WordsToBytes(const std::vector<quint16>& words)
{
    QByteArray out;
    out.reserve(qsizetype(words.size()) * 2);
    for (const quint16 w : words)
        PutU16(out, w);
    return out;
}

quint16 GetU16(const QByteArray& in, qsizetype offset)
{
    if (offset < 0 || offset + 2 > in.size())
        return 0;
    return static_cast<quint16>(static_cast<quint8>(in[offset]) | (static_cast<quint8>(in[offset + 1]) << 8));
}

quint32 GetU32(const QByteArray& in, qsizetype offset)
{
    if (offset < 0 || offset + 4 > in.size())
        return 0;
    return GetU16(in, offset) | (static_cast<quint32>(GetU16(in, offset + 2)) << 16);
}

QByteArray EncodeFrame(const TPmFrame& frame)
{
    const QByteArray body = frame.Body.left(PmWire::kMaxBody);
    QByteArray out;
    out.reserve(PmWire::kHeaderSize + body.size() + PmWire::kCrcSize);
    out.append(static_cast<char>(PmWire::kMarker0));
    out.append(static_cast<char>(PmWire::kMarker1));
    PutU16(out, frame.Dest);
    PutU16(out, frame.Src);
    out.append(static_cast<char>(frame.Sequence));
    out.append(static_cast<char>(frame.Function));
    out.append(static_cast<char>(frame.Class));
    PutU16(out, frame.DestIntDB);
    PutU16(out, frame.SrcIntDB);
    PutU16(out, static_cast<quint16>(body.size()));
    out.append(body);
    PutU16(out, Crc16(QByteArrayView(out).sliced(2)));
    return out;
}
