#pragma once

#include "TSimChannel.h"

#include <QByteArray>
#include <QTimer>

#include <memory>
#include <set>

// An XMODEM receiver as a cellular module in download mode is one: it asks
// with 'C' (CRC-16) or NAK (checksum) when Begin is called, takes 128- and
// 1024-byte blocks, answers ACK or NAK, and ACKs the EOT. Its own view of
// the format, written from the protocol, not from the program's sender.
class TSimXModemReceiver final : public TSimPeer {
public:
    bool Crc = true;
    // Faults: arrivals (1-based, counting every block that arrives, repeats
    // included) that get no answer at all; NAK every block; send CAN CAN
    // after this many good blocks (-1 never); line noise before every ACK;
    // never acknowledge the EOT.
    std::set<int> SilentArrivals;
    bool NakAlways = false;
    int CancelAfter = -1;
    bool NoiseBeforeAck = false;
    bool IgnoreEot = false;

    // Sends the start request on the channel, and again every RepeatStartMs
    // (real time; 0: once) until the first block arrives, as receivers do.
    void Begin(TSimChannel& channel);
    int RepeatStartMs = 0;

    QByteArray Data;          // the payload of every good block, padding included
    bool Ended = false;       // the EOT was acknowledged
    bool SenderCancelled = false;
    bool ReceiverCancelled = false; // CancelAfter sent its CAN CAN
    int Arrivals = 0;
    int Naks = 0;

    void Received(TSimChannel& channel, const QByteArray& bytes) override;

private:
    void Answer(TSimChannel& channel, char answer);
    std::unique_ptr<QTimer> FRepeat;
    QByteArray FPending;
    int FExpected = 1;
    int FGoodBlocks = 0;
};
