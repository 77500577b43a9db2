#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <vector>

// One frame of our framing, decoded (docs/protocol.md section 1).
struct TPmFrame {
    quint16 Dest = 0;
    quint16 Src = 0;
    quint8 Sequence = 0;
    quint8 Function = 0;
    quint8 Class = 0;
    quint16 DestIntDB = 0;
    quint16 SrcIntDB = 0;
    QByteArray Body; // at most PmWire::kMaxBody bytes

    friend bool operator==(const TPmFrame&, const TPmFrame&) = default;
};

// The bytes of a frame, marker to CRC. The body must fit PmWire::kMaxBody;
// a longer one is cut there (callers check lengths before they build frames).
[[nodiscard]] QByteArray EncodeFrame(const TPmFrame& frame);

// Little-endian helpers for bodies.
void PutU16(QByteArray& out, quint16 v);
void PutU32(QByteArray& out, quint32 v);
// Register words as the little-endian bytes they hold.
[[nodiscard]] QByteArray WordsToBytes(const std::vector<quint16>& words);
// Read at offset; 0 when the bytes are not there.
[[nodiscard]] quint16 GetU16(const QByteArray& in, qsizetype offset);
[[nodiscard]] quint32 GetU32(const QByteArray& in, qsizetype offset);
