#pragma once

#include <QByteArray>

// A message-buffer entry as the logger writes it: 0x02, time (signed 32-bit
// big-endian seconds since 1970), level<<4 | type, number (big-endian),
// text, 0x03.
inline QByteArray MessageEntryBytes(qint32 time, int level, int type, int number, const QByteArray& text)
{
    QByteArray e(1, char(0x02));
    const auto t = quint32(time);
    e.append(char(t >> 24)).append(char(t >> 16)).append(char(t >> 8)).append(char(t));
    e.append(char((level << 4) | type)).append(char(number >> 8)).append(char(number)).append(text);
    e.append(char(0x03));
    return e;
}

// A 480-byte message block holding bytes at position, zeros elsewhere.
inline QByteArray MessageBlockBytes(const QByteArray& bytes, int position = 0)
{
    QByteArray b(480, '\0');
    b.replace(position, bytes.size(), bytes);
    b.truncate(480);
    return b;
}
