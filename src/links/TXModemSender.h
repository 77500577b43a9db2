#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class TPmInterfaceVantelo;

// How an XMODEM transfer ended.
enum class [[nodiscard]] TXModemResult {
    Done,              // every block and the end of transmission acknowledged
    Cancelled,         // our abort: the receiver was sent CAN CAN
    ReceiverCancelled, // the receiver sent CAN CAN
    NoReceiver,        // no 'C' or NAK to start within the start time
    TooManyErrors,     // one block (or the EOT) refused or unanswered too often
    LinkLost,          // the link closed or a write failed
    EotNotAcknowledged,// every block went through but the EOT was never acknowledged
};

[[nodiscard]] QString XModemResultText(TXModemResult result);

// The sending side of XMODEM over a link: 1024-byte blocks (STX) or
// 128-byte blocks (SOH), CRC-16 when the receiver asks with 'C', the
// arithmetic checksum when it asks with NAK. In 1K mode whole 1024-byte
// pieces go as 1K blocks and the rest as 128-byte blocks; the last block is
// padded with 0x1A. Every wait runs on the link's clock in short steps, checks Aborted
// and ends by its time-out, so a transfer always ends. While Send runs it
// borrows the link's OnRx and puts the previous handler back on every path.
class TXModemSender {
public:
    explicit TXModemSender(TPmInterfaceVantelo& link);

    bool OneK = true;
    int StartTimeoutMs = 60'000; // for the receiver's first 'C' or NAK
    int ReplyTimeoutMs = 10'000; // for the answer to one block or the EOT
    int MaxTries = 10;           // sends of one block (or the EOT) before giving up
    std::function<bool()> Aborted;
    // block (1-based), blocks in all; called before each block goes out.
    std::function<void(int block, int blocks)> Progress;

    [[nodiscard]] TXModemResult Send(const QByteArray& data);

    // Counters for tests: blocks sent again after a NAK, garbage or silence.
    [[nodiscard]] int Resends() const { return FResends; }

private:
    enum class TAnswer { Ack, Nak, Crc, Cancel, None, Lost, Abort };
    [[nodiscard]] TAnswer WaitAnswer(int timeoutMs, bool start);
    [[nodiscard]] QByteArray Block(const QByteArray& data, qsizetype offset, int size, quint8 number, bool crc) const;
    void SendCancel();

    TPmInterfaceVantelo& FLink;
    QByteArray FIn;
    bool FDropped = false;
    int FResends = 0;
};

// CRC-16 of XMODEM (polynomial 0x1021, initial 0, no reflection).
[[nodiscard]] quint16 XModemCrc(const char* data, qsizetype size);
