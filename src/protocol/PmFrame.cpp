/*
 * Builds the wire bytes of a frame and converts numbers to and from little-endian, whatever the
 * host's byte order. EncodeFrame fills one buffer of the exact final size.
 */
#include "PmFrame.h"

#include "Crc16.h"
#include "PmWire.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

void PutU16(QByteArray& out, quint16 v)
{
    char bytes[2];
    qToLittleEndian(v, bytes);
    out.append(bytes, 2);
}

void PutU32(QByteArray& out, quint32 v)
{
    char bytes[4];
    qToLittleEndian(v, bytes);
    out.append(bytes, 4);
}

QByteArray WordsToBytes(const std::vector<quint16>& words)
{
    // Left uninitialized because the loop below writes both bytes of each word.
    QByteArray out(qsizetype(words.size()) * 2, Qt::Uninitialized);
    char* p = out.data();
    for (const quint16 w : words) {
        qToLittleEndian(w, p);
        p += 2;
    }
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
    // Low word first: the bytes 78 56 34 12 give 0x5678 | 0x1234 << 16 = 0x12345678.
    return GetU16(in, offset) | (static_cast<quint32>(GetU16(in, offset + 2)) << 16);
}

QByteArray EncodeFrame(const TPmFrame& frame)
{
    // The buffer size, the length field and the copy all use this cut length, so they agree.
    const qsizetype length = std::min<qsizetype>(frame.Body.size(), PmWire::kMaxBody);
    QByteArray out(PmWire::kHeaderSize + length + PmWire::kCrcSize, Qt::Uninitialized);
    char* p = out.data();
    p[0] = static_cast<char>(PmWire::kMarker0);
    p[1] = static_cast<char>(PmWire::kMarker1);
    qToLittleEndian(frame.Dest, p + 2);
    qToLittleEndian(frame.Src, p + 4);
    p[6] = static_cast<char>(frame.Sequence);
    p[7] = static_cast<char>(frame.Function);
    p[8] = static_cast<char>(frame.Class);
    qToLittleEndian(frame.DestIntDB, p + 9);
    qToLittleEndian(frame.SrcIntDB, p + 11);
    qToLittleEndian(static_cast<quint16>(length), p + 13);
    std::memcpy(p + PmWire::kHeaderSize, frame.Body.constData(), size_t(length));
    // The CRC leaves out the two marker bytes and covers the other 13 header bytes plus the body,
    // so it comes last, once those bytes are in place.
    qToLittleEndian(Crc16(QByteArrayView(p + 2, PmWire::kHeaderSize - 2 + length)), p + PmWire::kHeaderSize + length);
    return out;
}
