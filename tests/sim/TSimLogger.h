#pragma once

#include "PmFrame.h"
#include "TFrameDecoder.h"
#include "TSimChannel.h"
#include "TSimDevice.h"

#include <map>
#include <vector>

// Faults a test sets on the simulated logger. Counts are of requests
// addressed to this logger.
struct TSimFaults {
    int AnswerLimit = -1;       // answer only the first N requests, then fall silent (-1 = no limit)
    int DropAfter = -1;         // close the connection on request N+1 (mid-transfer); -1 = never
    int DelayMs = 0;            // real-time delay of every reply
    int GarbleReplies = 0;      // corrupt the next N replies (bad CRC)
    bool AnswerOnlyRetry = false; // ignore the first copy of every request, answer its retry
    bool DuplicateReplies = false; // send every reply twice
    bool Silent = false;        // answer nothing
    int NakFunction = -1;       // refuse this function with NAK 4
    int ReplySplit = 0;         // send replies in pieces of this many bytes (0 = whole)
    int NoiseBeforeReplies = 0; // precede the next N replies by line noise that looks like the
                                // start of a frame with the longest body
    int UnloadNextSkew = 0;     // added to the next pointer of every unload reply (a confused device)
    // One frame lost on the line, by the number of the request (1 = the first
    // request counted from now on, see LoseCountFrom): the request never
    // reaches the device (as one corrupted on the way), or the device acts
    // on it and its reply is lost. -1: none.
    int LoseRequest = -1;
    int LoseReplyTo = -1;
    int LoseCountFrom = 0;      // Counters.Requests when the numbering starts
};

// Counters tests read.
struct TSimCounters {
    int Requests = 0;           // good frames addressed to this logger
    int Replies = 0;
    int Ignored = 0;            // requests deliberately not answered (faults, no-reply class)
    int OtherAddress = 0;       // good frames for another address
    int Retries = 0;            // requests repeating the previous sequence number
    std::map<int, int> ByFunction;
    qint64 BadFrames = 0;       // CRC and length failures seen by the decoders
};

// The logger side of our framing: decodes requests per channel, applies them
// to the device state and answers (docs/protocol.md). Faults and counters
// are public for tests.
class TSimLogger final : public TSimPeer {
public:
    explicit TSimLogger(TSimDevice& device);
    ~TSimLogger() override;
    TSimLogger(const TSimLogger&) = delete;
    TSimLogger& operator=(const TSimLogger&) = delete;

    [[nodiscard]] TSimDevice& Device() const { return FDevice; }
    TSimFaults Faults;
    TSimCounters Counters;
    std::vector<TPmFrame> RequestLog; // every request addressed here, in order

    void Received(TSimChannel& channel, const QByteArray& bytes) override;
    void Closed(TSimChannel& channel) override;

    // The reply the logger gives a request, without faults or transport
    // (empty optional for no-reply requests). Exposed for in-code checks.
    [[nodiscard]] std::optional<TPmFrame> Handle(const TPmFrame& request);

private:
    struct TChannelState {
        TFrameDecoder Decoder;
        int LastSequence = -1;
        int LastFunction = -1;
        int PendingRetrySequence = -1;
    };
    void Send(TSimChannel& channel, const TPmFrame& reply);

    TSimDevice& FDevice;
    std::map<TSimChannel*, TChannelState> FChannels;
    int FNextBlock[3] = {0, 0, 0};
    int FNextFirmwareBlock = 0;
    QByteArray FBankBuffer[3];
    QByteArray FFirmwareBuffer;
};
