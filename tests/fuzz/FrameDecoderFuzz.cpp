// fuzz-libs: protocol links core
// The frame decoder reads whatever arrives on a link: any bytes, cut anywhere.
#include "PmFrame.h"
#include "PmWire.h"
#include "TFrameDecoder.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses how the stream is cut into reads.
    const int chunk = 1 + data[0] % 64;
    const QByteArray stream(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    TFrameDecoder decoder;
    qsizetype emitted = 0;
    for (qsizetype o = 0; o < stream.size(); o += chunk) {
        for (const TPmFrame& f : decoder.Feed(stream.mid(o, chunk))) {
            // A decoded frame is a well-formed frame that was in the input.
            const QByteArray again = EncodeFrame(f);
            if (f.Body.size() > PmWire::kMaxBody || !stream.contains(again))
                std::abort();
            emitted += again.size();
        }
        if (decoder.Pending() > PmWire::kMaxFrame + chunk)
            std::abort();
    }
    if (emitted > stream.size() * 2)
        std::abort();
    return 0;
}

std::vector<QByteArray> FuzzSeeds()
{
    std::vector<QByteArray> seeds;
    TPmFrame read;
    read.Dest = 7;
    read.Src = PmWire::kHostAddress;
    read.Function = PmWire::kFuncRegisters;
    read.Class = PmWire::kClassRead;
    read.DestIntDB = 61;
    read.Body = QByteArray::fromHex("0700");
    TPmFrame ack = read;
    ack.Dest = PmWire::kHostAddress;
    ack.Src = 7;
    ack.Class = PmWire::kClassAck;
    ack.Body = QByteArray(14, '\x11');
    TPmFrame big = ack;
    big.Body = QByteArray(PmWire::kMaxBody, '\xAA');
    const QByteArray r = EncodeFrame(read);
    const QByteArray a = EncodeFrame(ack);
    const QByteArray b = EncodeFrame(big);
    seeds.push_back(QByteArray(1, '\x00') + r);
    seeds.push_back(QByteArray(1, '\x06') + a + a);
    seeds.push_back(QByteArray(1, '\x3F') + QByteArray("\xAA\x55\xAA", 3) + b + r);
    seeds.push_back(QByteArray(1, '\x01') + r.left(9) + a);
    return seeds;
}
