#pragma once

#include "PmFrame.h"
#include "TFrameDecoder.h"
#include "TSimChannel.h"
#include "TSimDevice.h"

class QTimer;

#include <functional>
#include <map>
#include <optional>
#include <memory>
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
    // Refuse one request with NAK 4, by its number counted as LoseRequest
    // counts (1 = the first request from LoseCountFrom on); -1: none.
    int NakRequest = -1;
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
    // A slow logger: every reply is held this long on the device's clock
    // (the clock the host waits on) before it goes out. While a reply is
    // held the host is still waiting for it, so a request other than a retry
    // of it that arrives on the same connection then is a second exchange
    // started under the first (Counters.Overlaps). 0: replies go out at once.
    int HoldMs = 0;

    // A request that changes the logger (a write with a reply: registers,
    // memory, banks and firmware, the clock, start, stop, clear, audio) the
    // logger takes and acts on, and whose reply is then lost on the line:
    // the n-th such request after request number LoseChangeFrom (1 = the
    // first; a retry of it is the same request, not another); -1: none.
    // The host's retry of it reaches the logger as any other request (and a
    // retry sent to an address the logger has just left goes unanswered).
    int LoseReplyToChange = -1;
    int LoseChangeFrom = 0;
    // With LoseReplyToChange: the replies to the host's retries of that
    // change are lost as well (the logger took it, the host gives up on it),
    // while every later request is answered.
    bool LoseItsRetriesToo = false;

    // The n-th request of function RefuseChangeFunction that changes the
    // logger, counted from request number RefuseChangeFrom on (1 = the
    // first; a retry of it is the same request, refused again), refused
    // with NAK 4 and not acted on; -1: none. Any function code that changes
    // the logger: a refusal at any step of a command, not only its first.
    int RefuseChangeFunction = -1;
    int RefuseChangeNth = -1;
    int RefuseChangeFrom = 0;
    void RefuseChange(int function, int from, int n)
    {
        RefuseChangeFunction = function;
        RefuseChangeFrom = from;
        RefuseChangeNth = n;
    }

    // The n-th request from now (counters at from) refused, or the logger
    // silent or the link cut from it on; or (ReplyLost) the n-th request
    // from now that changes the logger taken and its reply lost.
    enum class TFrom { Refused, Silent, Cut, ReplyLost };
    void FailRequest(TFrom way, int from, int n)
    {
        switch (way) {
        case TFrom::Refused:
            LoseCountFrom = from;
            NakRequest = n;
            break;
        case TFrom::Silent: AnswerLimit = from + n - 1; break;
        case TFrom::Cut: DropAfter = from + n - 1; break;
        case TFrom::ReplyLost:
            LoseChangeFrom = from;
            LoseReplyToChange = n;
            break;
        }
    }
};

// Counters tests read.
struct TSimCounters {
    int Requests = 0;           // good frames addressed to this logger
    int Replies = 0;
    int Ignored = 0;            // requests deliberately not answered (faults, no-reply class)
    int OtherAddress = 0;       // good frames for another address
    int Retries = 0;            // requests repeating the previous sequence number
    std::map<int, int> ByFunction;
    int Refused = 0;            // requests answered with the refusal (NakFunction, NakRequest)
    qint64 BadFrames = 0;       // CRC and length failures seen by the decoders
    int Held = 0;               // replies held back (Faults.HoldMs)
    int Overlaps = 0;           // requests that came while a reply to another was held
    int Changes = 0;            // requests that change the logger (retries aside), as Faults.LoseReplyToChange counts them
    int RepliesLost = 0;        // replies to changes lost after the logger acted (Faults.LoseReplyToChange)
    int RefusalsSent = 0;       // refusals that went out, the faults' and the logger's own (a bad length, a block out of turn)
};

// A request that came while the reply to an earlier one on the same
// connection was still held back.
struct TSimOverlap {
    TPmFrame Waiting; // the request whose reply was held
    TPmFrame Came;    // the request that came meanwhile
};

// The logger side of our framing: decodes requests per channel, applies them
// to the device state and answers (docs/protocol.md). Faults and counters
// are public for tests.
class TSimLogger final : public TSimPeer {
public:
    explicit TSimLogger(TSimDevice& device);
    // Whether request changes what the logger holds or does and is answered
    // (the requests Faults.LoseReplyToChange and Faults.RefuseChange count).
    [[nodiscard]] static bool IsAnsweredChange(const TPmFrame& request);
    ~TSimLogger() override;
    TSimLogger(const TSimLogger&) = delete;
    TSimLogger& operator=(const TSimLogger&) = delete;

    [[nodiscard]] TSimDevice& Device() const { return FDevice; }
    TSimFaults Faults;
    TSimCounters Counters;
    std::vector<TPmFrame> RequestLog; // every request addressed here, in order
    std::vector<TSimOverlap> OverlapLog;
    // Told of every request the logger leaves unanswered for now: one it
    // ignores (faults) or whose reply it holds (Faults.HoldMs). Runs inside
    // the receipt; a test that acts on it posts its action.
    std::function<void(const TPmFrame& request)> OnUnanswered;
    // Told of every request the logger receives (as RequestLog gets it),
    // before the logger acts on it: a test's second writer at a moment of
    // its choosing. Runs inside the receipt.
    std::function<void(const TPmFrame& request)> OnRequest;
    // Told of every reply as it goes out (or is held to go out later): the
    // request it answers, the reply, and whether that request changes the
    // logger (as Faults.LoseReplyToChange counts changes).
    std::function<void(const TPmFrame& request, const TPmFrame& reply, bool change)> OnReplied;

    // Sends the held replies now (true) or forgets them (false).
    void ReleaseHeld(bool send);
    [[nodiscard]] bool HoldingReplies() const { return !FHeld.empty(); }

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
    void Send(TSimChannel& channel, const TPmFrame& reply, const TPmFrame& request);
    void Deliver(TSimChannel* target, const QByteArray& bytes, int split);
    void SendDue();

    struct THeldReply {
        TSimChannel* Channel;
        TPmFrame Request;
        QByteArray Bytes;
        int Split;
        qint64 DueMs;
    };
    std::vector<THeldReply> FHeld;
    std::unique_ptr<QTimer> FHoldTimer;

    TSimDevice& FDevice;
    std::map<TSimChannel*, TChannelState> FChannels;
    bool FRefuseThis = false; // the request being handled is the one Faults.NakRequest names
    // Changes counted since Faults.LoseChangeFrom (counting starts afresh
    // when a test sets another start).
    int FChangesFrom = -1;
    int FChangesSince = 0;
    // Faults.RefuseChange: where the count started, the changes of the
    // function counted since, and the request refused (for its retries).
    int FRefuseFrom = -1;
    int FRefuseCounted = 0;
    std::optional<std::pair<quint8, quint8>> FRefusedChange; // sequence, function
    std::optional<std::pair<quint8, quint8>> FLostChange;    // sequence, function
    int FNextBlock[3] = {0, 0, 0};
    int FNextFirmwareBlock = 0;
    QByteArray FBankBuffer[3];
    QByteArray FFirmwareBuffer;
};
