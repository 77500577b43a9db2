#pragma once

#include <QByteArray>

// Little-endian numbers put into and read from hand-built test images, kept
// apart from the codec under test.

inline void Put16(QByteArray& image, int offset, int value)
{
    image[offset] = char(value & 0xFF);
    image[offset + 1] = char((value >> 8) & 0xFF);
}

inline void Put32(QByteArray& image, int offset, qint32 value)
{
    for (int i = 0; i < 4; ++i)
        image[offset + i] = char((quint32(value) >> (8 * i)) & 0xFF);
}

inline int Get16(const QByteArray& image, int offset)
{
    return qint16(quint8(image[offset]) | quint8(image[offset + 1]) << 8);
}
