#include "Crc16.h"
#include "PmFrame.h"
#include "PmWire.h"
#include "TFrameDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace frame_codec_test {

namespace {
// Bitwise CRC-16/CCITT-FALSE written independently of the codec's table.
quint16 ReferenceCrc(const QByteArray& data)
{
    quint16 crc = 0xFFFF;
    for (const char ch : data) {
        crc ^= static_cast<quint16>(static_cast<quint8>(ch) << 8);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x8000) ? static_cast<quint16>((crc << 1) ^ 0x1021) : static_cast<quint16>(crc << 1);
    }
    return crc;
}

QByteArray WithCrc(QByteArray frame)
{
    const quint16 crc = ReferenceCrc(frame.mid(2));
    frame.append(static_cast<char>(crc & 0xFF));
    frame.append(static_cast<char>(crc >> 8));
    return frame;
}

TPmFrame Frame(quint8 seq, QByteArray body = {}, quint8 function = 2)
{
    TPmFrame f;
    f.Dest = 7;
    f.Src = PmWire::kHostAddress;
    f.Sequence = seq;
    f.Function = function;
    f.Class = PmWire::kClassRead;
    f.DestIntDB = 61;
    f.Body = std::move(body);
    return f;
}

// The sequence numbers of the frames the decoder gives for stream, fed to
// it chunk bytes at a time.
std::vector<quint8> SequencesFedInChunks(TFrameDecoder& decoder, const QByteArray& stream, int chunk)
{
    std::vector<quint8> got;
    for (qsizetype o = 0; o < stream.size(); o += chunk)
        for (const TPmFrame& f : decoder.Feed(stream.mid(o, chunk)))
            got.push_back(f.Sequence);
    return got;
}
} // namespace

TEST(FrameCodec, CrcMatchesTheCheckValueOfTheDocumentedAlgorithm)
{
    EXPECT_EQ(Crc16(QByteArray("123456789")), 0x29B1);
    EXPECT_EQ(Crc16(QByteArray()), 0xFFFF);
}

// The checksum folds several bytes per step: every length around and across
// those steps, with all byte values, must agree with the bit-by-bit form.
TEST(FrameCodec, CrcAgreesWithTheBitwiseFormAtEveryLength)
{
    std::mt19937 rng(4242);
    std::uniform_int_distribution<int> byte(0, 255);
    QByteArray data;
    for (int i = 0; i < PmWire::kMaxFrame; ++i)
        data.append(static_cast<char>(byte(rng)));
    for (qsizetype n = 0; n <= data.size(); ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(Crc16(data.left(n)), ReferenceCrc(data.left(n)));
    }
    // Offsets that are not a multiple of the step, and runs of 0x00 and 0xFF.
    for (const QByteArray& run : {QByteArray(37, '\0'), QByteArray(37, '\xFF')}) {
        for (qsizetype from = 0; from < 9; ++from) {
            SCOPED_TRACE(from);
            const QByteArray slice = (data.left(5) + run).mid(from);
            ASSERT_EQ(Crc16(slice), ReferenceCrc(slice));
        }
    }
}

TEST(FrameCodec, EncodesTheGoldenFramesOfTheProtocolDocument)
{
    struct Case {
        const char* Name;
        TPmFrame Frame;
        QByteArray Expected; // without CRC
    };
    TPmFrame ack;
    ack.Dest = PmWire::kHostAddress;
    ack.Src = 7;
    ack.Sequence = 9;
    ack.Function = 8;
    ack.Class = PmWire::kClassAck;
    const Case cases[] = {
        {"read 3 registers from 61", Frame(5, QByteArray::fromHex("0300")),
         QByteArray::fromHex("AA55" "0700" "FEFF" "05" "02" "C0" "3D00" "0000" "0200" "0300")},
        {"ack of a command", ack, QByteArray::fromHex("AA55" "FEFF" "0700" "09" "08" "20" "0000" "0000" "0000")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(EncodeFrame(c.Frame).toHex(' '), WithCrc(c.Expected).toHex(' '));
        TFrameDecoder decoder;
        const auto frames = decoder.Feed(WithCrc(c.Expected));
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0], c.Frame);
    }
}

TEST(FrameDecoder, ResynchronisesOnDamagedStreams)
{
    const QByteArray a = EncodeFrame(Frame(1, "abc"));
    const QByteArray b = EncodeFrame(Frame(2, QByteArray(507, 'x')));
    QByteArray badCrc = a;
    badCrc[badCrc.size() - 1] = static_cast<char>(badCrc.back() ^ 1);
    QByteArray oversized = a;
    oversized[13] = static_cast<char>(0xFC); // length 508
    oversized[14] = 0x01;
    QByteArray markerInBody = EncodeFrame(Frame(3, QByteArray::fromHex("AA55AA55")));

    struct Case {
        const char* Name;
        QByteArray Stream;
        std::vector<quint8> Sequences; // of the frames expected, in order
        qint64 BadFrames;
    };
    const Case cases[] = {
        {"garbage before and after", "\x01\x02\xAA\x00zz" + a + "\xAA", {1}, 0},
        {"back to back, largest body", a + b, {1, 2}, 0},
        {"duplicated frame comes out twice", a + a, {1, 1}, 0},
        {"bad CRC dropped, next frame kept", badCrc + b, {2}, 1},
        {"oversized length dropped, next frame kept", oversized + b, {2}, 1},
        {"markers inside a body", markerInBody + a, {3, 1}, 0},
        {"false marker in garbage claiming a long frame", QByteArray::fromHex("AA55" "0000000000000000000000" "0001") + a + b,
         {1, 2}, 1},
        {"truncated frame then a whole one", a.left(10) + b, {2}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const int chunk : {1, 7, 100000}) {
            SCOPED_TRACE(chunk);
            TFrameDecoder decoder;
            EXPECT_EQ(SequencesFedInChunks(decoder, c.Stream, chunk), c.Sequences);
            EXPECT_EQ(decoder.BadFrames(), c.BadFrames);
            EXPECT_LE(decoder.Pending(), PmWire::kMaxFrame);
        }
    }
}

// A marker met in garbage whose header claims a body longer than what follows
// must not wait for that body: the good frame already in the buffer comes out
// at once, with nothing sent after it to disprove the false header.
TEST(FrameDecoder, AFalseMarkerInGarbageNeverHoldsBackTheGoodFrameAfterIt)
{
    // The read of 3 registers from 61, written out by hand with its CRC.
    const QByteArray golden = QByteArray::fromHex("AA55" "0700" "FEFF" "05" "02" "C0" "3D00" "0000" "0200" "0300" "5744");
    const QByteArray a = EncodeFrame(Frame(1, "abc"));
    QByteArray longNoise = QByteArray::fromHex("AA55") + QByteArray(11, '\x3C');
    longNoise.append(static_cast<char>(PmWire::kMaxBody & 0xFF));
    longNoise.append(static_cast<char>(PmWire::kMaxBody >> 8));
    struct Case {
        const char* Name;
        QByteArray Stream;
        std::vector<quint8> Sequences;
    };
    const Case cases[] = {
        {"AA 55 FF FF then the golden frame", QByteArray::fromHex("AA55FFFF") + golden, {5}},
        {"a header claiming the longest body", longNoise + golden, {5}},
        {"two false markers in a row", QByteArray::fromHex("AA55AA5501") + longNoise + a, {1}},
        {"garbage, a false marker, then two frames", QByteArray::fromHex("0102AA55FFFF") + golden + a, {5, 1}},
        {"a long frame cut short", EncodeFrame(Frame(2, QByteArray(300, 'x'))).left(30) + golden, {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const int chunk : {1, 5, 100000}) {
            SCOPED_TRACE(chunk);
            TFrameDecoder decoder;
            EXPECT_EQ(SequencesFedInChunks(decoder, c.Stream, chunk), c.Sequences);
            // The false marker is known false once the bytes it claims are
            // in; what came out ahead of it does not come out again.
            EXPECT_TRUE(decoder.Feed(QByteArray(PmWire::kMaxFrame, '\x00')).empty());
            EXPECT_GE(decoder.BadFrames(), 1);
            EXPECT_LT(decoder.Pending(), PmWire::kHeaderSize);
        }
    }
    // The golden frame is the document's read request, field by field.
    TFrameDecoder decoder;
    const auto frames = decoder.Feed(QByteArray::fromHex("AA55FFFF") + golden);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], Frame(5, QByteArray::fromHex("0300")));
}

// A memory or block reply carries whatever bytes the logger holds, a stored
// frame among them: the frame around it comes out whole at any chunk size,
// once (the stored frame may come out ahead of it, as it would after a false
// marker; the protocol takes only the reply it waits for).
TEST(FrameDecoder, AFrameWhoseBodyHoldsAWholeFrameComesOutWhole)
{
    const TPmFrame inner = Frame(9, "xy");
    const TPmFrame outer = Frame(4, QByteArray(40, '\x11') + EncodeFrame(inner) + QByteArray(400, '\x22'));
    const QByteArray stream = EncodeFrame(outer) + EncodeFrame(Frame(6, "after"));
    for (int chunk = 1; chunk <= stream.size(); ++chunk) {
        SCOPED_TRACE(chunk);
        TFrameDecoder decoder;
        std::vector<TPmFrame> got;
        for (qsizetype o = 0; o < stream.size(); o += chunk)
            for (TPmFrame& f : decoder.Feed(stream.mid(o, chunk)))
                got.push_back(std::move(f));
        ASSERT_GE(got.size(), 2u);
        EXPECT_EQ(std::count(got.begin(), got.end(), outer), 1);
        EXPECT_EQ(got[got.size() - 2], outer);
        EXPECT_EQ(got.back().Sequence, 6);
        EXPECT_LE(std::count(got.begin(), got.end(), inner), 1);
        EXPECT_EQ(decoder.Pending(), 0);
    }
}

TEST(FrameDecoder, RandomStreamsYieldEveryGoodFrameInOrder)
{
    std::mt19937 rng(20261212);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        QByteArray stream;
        std::vector<TPmFrame> sent;
        const int frames = 1 + round % 9;
        for (int i = 0; i < frames; ++i) {
            // Garbage that may contain markers and broken frames.
            const int junk = byte(rng) % 40;
            for (int j = 0; j < junk; ++j)
                stream.append(static_cast<char>(byte(rng) % 3 == 0 ? 0xAA : byte(rng)));
            if (byte(rng) % 4 == 0) {
                QByteArray broken = EncodeFrame(Frame(static_cast<quint8>(byte(rng)), QByteArray(byte(rng), 'j')));
                broken[broken.size() / 2] = static_cast<char>(broken[broken.size() / 2] ^ 0x10);
                stream.append(broken.left(byte(rng) % broken.size() + 1));
            }
            QByteArray body;
            const int len = (byte(rng) * 2) % (PmWire::kMaxBody + 1);
            for (int j = 0; j < len; ++j)
                body.append(static_cast<char>(byte(rng)));
            TPmFrame f = Frame(static_cast<quint8>(i), body, static_cast<quint8>(byte(rng)));
            sent.push_back(f);
            stream.append(EncodeFrame(f));
        }
        // A damaged frame's length field may hold back the frame after it
        // until enough bytes arrive to disprove it: later traffic does that.
        stream.append(QByteArray(PmWire::kMaxFrame, '\0'));
        TFrameDecoder decoder;
        std::vector<TPmFrame> got;
        qsizetype o = 0;
        while (o < stream.size()) {
            const int n = 1 + byte(rng) * 3;
            for (TPmFrame& f : decoder.Feed(stream.mid(o, n)))
                got.push_back(std::move(f));
            o += n;
            ASSERT_LE(decoder.Pending(), PmWire::kMaxFrame);
        }
        EXPECT_EQ(got, sent);
    }
}

} // namespace frame_codec_test
