/*
 * Takes an XMODEM transfer in pieces of any size: bytes gather in FPending until a whole block is
 * there, which is then checked, stored in Data and answered. Begin asks for the first block and
 * Received does the rest, with the fault switches changing its answers on the way. Begin resets
 * neither the block counters nor Data, so one object serves one transfer.
 */
#include "TSimXModemReceiver.h"

namespace {
constexpr char kSoh = 0x01;
constexpr char kStx = 0x02;
constexpr char kEot = 0x04;
constexpr char kAck = 0x06;
constexpr char kNak = 0x15;
constexpr char kCan = 0x18;

// CRC-16 with polynomial 0x1021, start value 0, high bit first. The single byte 0x01 enters as
// 0x0100, reaches 0x8000 after seven shifts, and the eighth gives 0x1021.
quint16 Crc16(const QByteArray& data)
{
    quint16 crc = 0;
    for (const char ch : data) {
        crc ^= quint16(quint8(ch) << 8);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}
} // namespace

void TSimXModemReceiver::Begin(TSimChannel& channel)
{
    const QByteArray start(1, Crc ? 'C' : kNak);
    channel.Send(start);
    if (RepeatStartMs <= 0)
        return;
    FRepeat = std::make_unique<QTimer>();
    // The timer keeps a reference to the channel, which must therefore live until the first block
    // header arrives or this receiver is destroyed.
    QObject::connect(FRepeat.get(), &QTimer::timeout, [&channel, start] { channel.Send(start); });
    FRepeat->start(RepeatStartMs);
}

void TSimXModemReceiver::Answer(TSimChannel& channel, char answer)
{
    if (answer == kAck && NoiseBeforeAck)
        channel.Send(QByteArray("\x00\xFF\x7E\x41\x0D", 5)); // no protocol byte among them
    channel.Send(QByteArray(1, answer));
}

void TSimXModemReceiver::Received(TSimChannel& channel, const QByteArray& bytes)
{
    FPending += bytes;
    while (!FPending.isEmpty()) {
        const char head = FPending.front();
        if (head == kCan) {
            SenderCancelled = true;
            FPending.clear();
            return;
        }
        if (head == kEot) {
            FPending.remove(0, 1);
            if (!IgnoreEot) {
                Ended = true;
                channel.Send(QByteArray(1, kAck));
            }
            continue;
        }
        if (head != kSoh && head != kStx) {
            FPending.remove(0, 1); // noise between blocks
            continue;
        }
        // The header byte is enough to stop the start requests, even while the rest of the block
        // is still on its way.
        if (FRepeat)
            FRepeat.reset();
        const int size = head == kStx ? 1024 : 128;
        // Header, number and its complement, then the data and the check: 3 + 128 + 2 = 133 bytes
        // for a short block with CRC, 3 + 1024 + 1 = 1028 for a long one with checksum.
        const int total = 3 + size + (Crc ? 2 : 1);
        if (FPending.size() < total)
            return;
        const QByteArray block = FPending.left(total);
        FPending.remove(0, total);
        ++Arrivals;
        // The block is already out of FPending and counted, but leaves no other trace, so the
        // sender has to time out and repeat it.
        if (SilentArrivals.count(Arrivals))
            continue;
        const int number = quint8(block[1]);
        const QByteArray payload = block.mid(3, size);
        bool good = quint8(block[2]) == quint8(255 - number);
        if (Crc) {
            const quint16 sent = quint16((quint8(block[3 + size]) << 8) | quint8(block[4 + size]));
            good = good && sent == Crc16(payload);
        } else {
            quint8 sum = 0;
            for (const char ch : payload)
                sum = quint8(sum + quint8(ch));
            good = good && sum == quint8(block[3 + size]);
        }
        if (!good || NakAlways) {
            ++Naks;
            Answer(channel, kNak);
            continue;
        }
        // Numbers wrap at 256 while FExpected counts on: at 257 a repeat carries 0 and the next
        // new block carries 1.
        if (number == ((FExpected - 1) & 0xFF)) {
            Answer(channel, kAck); // a repeat of a block already taken
            continue;
        }
        if (number != (FExpected & 0xFF)) {
            ++Naks;
            Answer(channel, kNak);
            continue;
        }
        Data += payload;
        ++FExpected;
        ++FGoodBlocks;
        // The block that reaches the limit is already in Data; it gets CAN CAN in place of its
        // ACK.
        if (CancelAfter >= 0 && FGoodBlocks >= CancelAfter) {
            channel.Send(QByteArray(2, kCan));
            ReceiverCancelled = true;
            continue;
        }
        Answer(channel, kAck);
    }
}
