/*
 * Packs and unpacks integers, text and floats at byte offsets of a QByteArray, and lists where two
 * arrays differ. PutFloat and GetFloat move the float's bit pattern through the integer helpers,
 * so they share those helpers' byte order. No bounds are checked here: the caller sizes the array
 * first.
 */
#pragma once

#include <QByteArray>
#include <QList>

#include <cstring>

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

inline void PutText(QByteArray& image, int offset, const char* text)
{
    // The closing NUL is not written; a test that needs one must have it in the image already.
    for (int i = 0; text[i]; ++i)
        image[offset + i] = text[i];
}

inline void PutFloat(QByteArray& image, int offset, float value)
{
    quint32 bits = 0;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    Put32(image, offset, qint32(bits));
}

inline float GetFloat(const QByteArray& image, int offset)
{
    // Get16 sign-extends, so without the quint16 casts a low half of 0x8000 or more would fill the
    // upper 16 bits with ones.
    const quint32 bits = quint32(quint16(Get16(image, offset))) | quint32(quint16(Get16(image, offset + 2))) << 16;
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The list of byte offsets where two images differ.
inline QList<int> ImageDifferences(const QByteArray& a, const QByteArray& b)
{
    QList<int> offsets;
    for (int i = 0; i < qMin(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            offsets.append(i);
    return offsets;
}
