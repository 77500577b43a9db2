#pragma once

#include <QByteArray>

// WAV files written byte by byte for the audio tests, so odd layouts
// (fact and list chunks, wrong sizes) can be made.

inline void WavPutU16(QByteArray& b, quint16 v)
{
    b.append(char(v & 0xFF)).append(char(v >> 8));
}
inline void WavPutU32(QByteArray& b, quint32 v)
{
    WavPutU16(b, quint16(v & 0xFFFF));
    WavPutU16(b, quint16(v >> 16));
}

struct TWav {
    quint16 Format = 1; // PCM
    quint16 Channels = 1;
    quint32 Rate = 11025;
    quint16 Bits = 8;
    qint64 DataBytes = 11025;
    bool Fact = false;
    bool ListBeforeData = false;
    qint64 ClaimedData = -1; // a data size other than the bytes present
};

// A WAV file written byte by byte, so odd layouts can be made.
inline QByteArray MakeWav(const TWav& w)
{
    QByteArray fmt;
    WavPutU16(fmt, w.Format);
    WavPutU16(fmt, w.Channels);
    WavPutU32(fmt, w.Rate);
    const quint16 align = quint16(w.Channels * (w.Bits / 8));
    WavPutU32(fmt, w.Rate * align);
    WavPutU16(fmt, align);
    WavPutU16(fmt, w.Bits);
    if (w.Format != 1)
        WavPutU16(fmt, 0); // cbSize of a non-PCM format
    QByteArray body = "WAVE";
    body += "fmt ";
    WavPutU32(body, quint32(fmt.size()));
    body += fmt;
    if (w.Fact) {
        body += "fact";
        WavPutU32(body, 4);
        WavPutU32(body, quint32(w.DataBytes / qMax<int>(1, align)));
    }
    if (w.ListBeforeData) {
        body += "LIST";
        WavPutU32(body, 14);
        body += "INFOISFT";
        WavPutU32(body, 2);
        body += "x";
        body.append('\0');
    }
    body += "data";
    WavPutU32(body, quint32(w.ClaimedData >= 0 ? w.ClaimedData : w.DataBytes));
    QByteArray samples(w.DataBytes, '\0');
    for (qint64 i = 0; i < w.DataBytes; ++i)
        samples[i] = char(0x10 + i % 200);
    body += samples;
    QByteArray file = "RIFF";
    WavPutU32(file, quint32(body.size()));
    return file + body;
}
