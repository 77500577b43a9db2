/*
 * Sends a byte array block by block and waits for the receiver's answer after each. While Send
 * runs, incoming bytes gather in FIn and a drop sets FDropped; WaitAnswer pumps the clock and
 * turns these into one answer. The first answer picks the check that Block appends, later ones
 * decide between the next block, a repeat and giving up. Send returns when the transfer has ended
 * and keeps its state in members, so one call must finish before another starts.
 */
#include "TXModemSender.h"

#include "Clock.h"
#include "TPmInterfaceVantelo.h"

namespace {

constexpr char kSoh = 0x01;
constexpr char kStx = 0x02;
constexpr char kEot = 0x04;
constexpr char kAck = 0x06;
constexpr char kNak = 0x15;
constexpr char kCan = 0x18;
constexpr char kPad = 0x1A;
constexpr char kCrcRequest = 'C';
// Length of one pump in WaitAnswer, and so roughly how long an abort or a lost link can go
// unnoticed.
constexpr int kStepMs = 10;
constexpr int kSmallBlock = 128;
constexpr int kLargeBlock = 1024;

// Puts a link's handlers back however the transfer ends.
class THandlerGuard {
public:
    explicit THandlerGuard(TPmInterfaceVantelo& link)
        : FLink(link), FRx(link.OnRx), FDropped(link.OnDropped)
    {
    }
    ~THandlerGuard()
    {
        FLink.OnRx = FRx;
        FLink.OnDropped = FDropped;
    }
    THandlerGuard(const THandlerGuard&) = delete;
    THandlerGuard& operator=(const THandlerGuard&) = delete;

private:
    TPmInterfaceVantelo& FLink;
    std::function<void(TPmInterfaceVantelo&)> FRx;
    std::function<void(TPmInterfaceVantelo&)> FDropped;
};

} // namespace

quint16 XModemCrc(const char* data, qsizetype size)
{
    quint16 crc = 0;
    for (qsizetype i = 0; i < size; ++i) {
        // Each byte enters at the top of the register and is shifted out bit by bit. The single
        // byte 0x01 gives 0x0100, seven shifts make it 0x8000, and the eighth drops the top bit
        // and leaves 0x1021.
        crc ^= quint16(quint8(data[i]) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) != 0 ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

QString XModemResultText(TXModemResult result)
{
    switch (result) {
    case TXModemResult::Done: return QStringLiteral("Done");
    case TXModemResult::Cancelled: return QStringLiteral("Cancelled");
    case TXModemResult::ReceiverCancelled: return QStringLiteral("Cancelled by the receiver");
    case TXModemResult::NoReceiver: return QStringLiteral("The receiver did not start");
    case TXModemResult::TooManyErrors: return QStringLiteral("Too many errors");
    case TXModemResult::LinkLost: return QStringLiteral("The connection was lost");
    case TXModemResult::EotNotAcknowledged: return QStringLiteral("The end of transmission was not acknowledged");
    }
    return {};
}

TXModemSender::TXModemSender(TPmInterfaceVantelo& link)
    : FLink(link)
{
}

QByteArray TXModemSender::Block(const QByteArray& data, qsizetype offset, int size, quint8 number, bool crc) const
{
    QByteArray payload = data.mid(offset, size);
    // With 5 bytes left for a 128-byte block, 123 pad bytes follow; a full piece gets none. The
    // check below covers the padding too.
    payload.append(QByteArray(size - payload.size(), kPad));
    QByteArray block;
    block.reserve(size + 5);
    block += size == kLargeBlock ? kStx : kSoh;
    block += char(number);
    // The complement lets the receiver detect a damaged number: 1 is followed by 254.
    block += char(quint8(255 - number));
    block += payload;
    if (crc) {
        const quint16 c = XModemCrc(payload.constData(), payload.size());
        block += char(c >> 8);
        block += char(c & 0xFF);
    } else {
        quint8 sum = 0;
        for (const char ch : payload)
            sum = quint8(sum + quint8(ch));
        block += char(sum);
    }
    return block;
}

// The receiver's answer, skipping noise. At the start only 'C', NAK and a
// cancel count; later ACK, NAK and a cancel (two CAN in a row).
TXModemSender::TAnswer TXModemSender::WaitAnswer(int timeoutMs, bool start)
{
    TClock& clock = FLink.Clock();
    // The deadline is fixed once, so noise on the line cannot prolong the wait.
    const qint64 until = clock.ElapsedMs() + timeoutMs;
    // Kept outside the loop so that two CANs count even when they arrive in separate reads; a
    // different byte between them starts the count again.
    bool sawCancel = false;
    for (;;) {
        while (!FIn.isEmpty()) {
            const char ch = FIn.front();
            FIn.remove(0, 1);
            if (ch == kCan) {
                if (sawCancel)
                    return TAnswer::Cancel;
                sawCancel = true;
                continue;
            }
            sawCancel = false;
            if (ch == kNak)
                return TAnswer::Nak;
            if (start && ch == kCrcRequest)
                return TAnswer::Crc;
            if (!start && ch == kAck)
                return TAnswer::Ack;
        }
        // Tested once the buffer is empty, so an answer that came just before the drop still
        // counts.
        if (FDropped || !FLink.IsOpen())
            return TAnswer::Lost;
        if (Aborted && Aborted())
            return TAnswer::Abort;
        if (clock.ElapsedMs() >= until)
            return TAnswer::None;
        clock.Pump(kStepMs);
    }
}

void TXModemSender::SendCancel()
{
    // The transfer ends either way: a receiver that does not get the
    // cancel gives up on its own time-out.
    (void)FLink.Write(QByteArray(8, kCan));
}

TXModemResult TXModemSender::Send(const QByteArray& data)
{
    THandlerGuard guard(FLink);
    FIn.clear();
    FDropped = false;
    FResends = 0;
    FLink.OnRx = [this](TPmInterfaceVantelo& link) { FIn += link.Read(); };
    FLink.OnDropped = [this](TPmInterfaceVantelo&) { FDropped = true; };

    // The receiver chooses the check: 'C' for CRC-16, NAK for the checksum.
    bool crc = false;
    switch (WaitAnswer(StartTimeoutMs, true)) {
    case TAnswer::Crc: crc = true; break;
    case TAnswer::Nak: crc = false; break;
    case TAnswer::Cancel: return TXModemResult::ReceiverCancelled;
    case TAnswer::Lost: return TXModemResult::LinkLost;
    case TAnswer::Abort: SendCancel(); return TXModemResult::Cancelled;
    default: return TXModemResult::NoReceiver;
    }

    // 1K blocks while a whole one remains, then 128-byte blocks, so the
    // receiver gets at most 127 bytes of padding.
    const auto pieceSize = [&](qsizetype at) {
        return (OneK && data.size() - at >= kLargeBlock) ? kLargeBlock : kSmallBlock;
    };
    qsizetype offset = 0;
    int blocks = 0;
    // Dry run of the split, to give Progress its total. With OneK set, 1500 bytes make one block
    // of 1024 and, for the 476 left, four of 128, the last with 36 bytes of padding: five in all.
    for (qsizetype o = 0; o < data.size(); ++blocks)
        o += pieceSize(o);
    // Block numbers start at 1 and wrap from 255 to 0, as the protocol expects, while index goes
    // on counting for Progress.
    quint8 number = 1;
    for (int index = 1; offset < data.size(); ++index, ++number) {
        const int size = pieceSize(offset);
        const QByteArray block = Block(data, offset, size, number, crc);
        if (Progress)
            Progress(index, blocks);
        bool acknowledged = false;
        for (int attempt = 0; attempt < MaxTries && !acknowledged; ++attempt) {
            if (attempt > 0)
                ++FResends;
            // Discards answers that have already arrived, which would otherwise be taken for the
            // reply to this sending.
            FIn.clear();
            if (!FLink.Write(block))
                return TXModemResult::LinkLost;
            switch (WaitAnswer(ReplyTimeoutMs, false)) {
            case TAnswer::Ack: acknowledged = true; break;
            case TAnswer::Cancel: return TXModemResult::ReceiverCancelled;
            case TAnswer::Lost: return TXModemResult::LinkLost;
            case TAnswer::Abort: SendCancel(); return TXModemResult::Cancelled;
            default: break; // NAK, garbage or silence: send the block again
            }
        }
        if (!acknowledged) {
            SendCancel();
            return TXModemResult::TooManyErrors;
        }
        offset += size;
    }

    // Empty data reaches this point without a block being sent. Repeats of the EOT are not counted
    // in FResends.
    for (int attempt = 0; attempt < MaxTries; ++attempt) {
        FIn.clear();
        if (!FLink.Write(QByteArray(1, kEot)))
            return TXModemResult::LinkLost;
        switch (WaitAnswer(ReplyTimeoutMs, false)) {
        case TAnswer::Ack: return TXModemResult::Done;
        case TAnswer::Cancel: return TXModemResult::ReceiverCancelled;
        case TAnswer::Lost: return TXModemResult::LinkLost;
        case TAnswer::Abort: SendCancel(); return TXModemResult::Cancelled;
        default: break; // a receiver may NAK the first EOT to be sure
        }
    }
    return TXModemResult::EotNotAcknowledged;
}
