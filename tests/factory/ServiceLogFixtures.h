#pragma once

#include <QByteArray>
#include <QtEndian>

#include <cstring>
#include <vector>

// Service-log bytes for tests, written out from the entry layout: time
// (LE 32), code (LE 16), length byte, payload.
inline QByteArray ServiceLogRecord(quint32 seconds, quint16 code, const QByteArray& payload, int lengthByte = -1)
{
    QByteArray r(7, '\0');
    qToLittleEndian<quint32>(seconds, r.data());
    qToLittleEndian<quint16>(code, r.data() + 4);
    r[6] = char(lengthByte >= 0 ? lengthByte : int(payload.size()));
    return r + payload;
}

// Single-precision readings, little-endian, as validation payloads hold them.
inline QByteArray Floats(const std::vector<float>& values)
{
    QByteArray b;
    for (const float v : values) {
        quint32 bits;
        std::memcpy(&bits, &v, 4);
        char le[4];
        qToLittleEndian<quint32>(bits, le);
        b.append(le, 4);
    }
    return b;
}
