#pragma once

#include "PmFrame.h"
#include "PmReplies.h"
#include "TFrameDecoder.h"
#include "TPmProtocol.h"

#include <QDateTime>

#include <functional>
#include <optional>
#include <vector>

// A camera image fetched from the device.
struct TFetchedImage {
    quint32 Seconds = 0; // as TLoggedRecord
    QByteArray Jpeg;
};

// Where the protocol stands with the request it sent last.
enum class commsstatus {
    Idle,     // nothing sent yet
    Waiting,  // a reply is awaited
    Replied,  // the awaited reply came (an acknowledgement)
    Refused,  // the device answered with a refusal
    TimedOut, // no reply after the retries, or the link went away
    Cancelled,
};

// The description of the last reply taken (the frame header and body length).
struct TReceiveInfo {
    quint16 Source = 0;
    quint8 Sequence = 0;
    quint8 Function = 0;
    quint8 Class = 0;
    quint16 DestIntDB = 0;
    quint16 SrcIntDB = 0;
    int Length = 0;
};

// The device packet protocol over any link: frames requests, matches replies
// by sequence number, function and address, retries and times out. Every
// request waits on the link's clock in 10 ms steps and stops on AbortCheck.
//
// Common arguments: deviceAddress is the profile's comms address (negative =
// none: the request is broadcast); busyHeld true means the caller already
// holds the protocol (Hold/Release), false means the request waits up to 2 s
// for it and holds it while it runs. Results: Done, NoReply (after the
// retries, on a refusal, or when the protocol stayed busy), Cancelled,
// BadArgument (nothing sent).
class TPmPelmoraProtocol final : public TPmProtocol {
    Q_OBJECT
public:
    explicit TPmPelmoraProtocol(TPmInterfaceVantelo& link);
    ~TPmPelmoraProtocol() override;

    // count 1..240 words; buffer holds the words only on Done.
    [[nodiscard]] TResultCode ReadRegisters(quint16* buffer, int startRegister, bool busyHeld, int deviceAddress,
                                            int count);
    // Acknowledged write of count (0..240) words; 0 sends the header alone.
    [[nodiscard]] TResultCode WriteRegisters(const quint16* words, int startRegister, bool busyHeld,
                                             int deviceAddress, int count);
    // Write without reply of count (1..240) words; Done once sent.
    [[nodiscard]] TResultCode WriteRegistersNoReply(const quint16* words, int startRegister, bool busyHeld,
                                                    int deviceAddress, int count);
    // Acknowledged write of length (1..503) bytes at a memory address.
    [[nodiscard]] TResultCode WriteMemory(const quint8* bytes, int memoryAddress, bool busyHeld, int deviceAddress,
                                          int length);
    // length (1..480) bytes from a memory address; the buffer is zero-filled
    // for length first and gets the bytes only on Done.
    [[nodiscard]] TResultCode ReadMemory(quint8* buffer, int memoryAddress, bool busyHeld, int deviceAddress,
                                         int length);
    // byteCount even, 2..480; the reply must carry the same srcIntDB.
    [[nodiscard]] TResultCode ReadRegisterDatabase(quint8* buffer, quint16 destIntDB, bool busyHeld, int byteCount,
                                                   int deviceAddress, quint16 srcIntDB);
    // 256 bytes from memory 1024 in one request.
    [[nodiscard]] TResultCode ReadCalibrationBlock(int deviceAddress, quint8* buffer256, bool busyHeld);
    // Writes the date and time fields as they stand (no zone conversion).
    [[nodiscard]] TResultCode SetClock(int deviceAddress, bool busyHeld, const QDateTime& time);
    // Seven registers from 61; the fields as the device keeps them, in a Qt::UTC date-time.
    [[nodiscard]] TResultCode ReadClock(int deviceAddress, bool busyHeld, QDateTime& time);
    // The type letter mapped to a logger type code (0 for an unlisted letter).
    [[nodiscard]] TResultCode ReadDeviceType(int& loggerType, int deviceAddress, bool busyHeld);
    [[nodiscard]] TResultCode StopProgram(int deviceAddress, bool busyHeld);
    [[nodiscard]] TResultCode StartProgram(int deviceAddress, bool busyHeld);
    // k8Family: the acknowledgement comes from comms address 1.
    [[nodiscard]] TResultCode ClearDevice(int deviceAddress, bool busyHeld, bool k8Family);
    // bank 1..3.
    [[nodiscard]] TResultCode DeleteSoftwareBank(int bank, int deviceAddress, bool busyHeld);
    // File uploads in acknowledged 256-byte blocks. BadArgument when the file
    // cannot be opened or read, or is empty. They hold the protocol themselves.
    [[nodiscard]] TResultCode SendFirmware(int deviceAddress, const QString& path, int loggerType,
                                           const TTransferCallbacks& callbacks = {});
    [[nodiscard]] TResultCode SendSoftwareBank(int bank, int deviceAddress, const QString& path,
                                               const TTransferCallbacks& callbacks = {});
    // After a SendFirmware or SendSoftwareBank that failed: the reply to
    // the end block was lost and its retry refused as a file of another
    // length, as a logger that stored the file and emptied its buffer
    // refuses it. The logger may hold the file; only a read of what it
    // holds tells.
    [[nodiscard]] bool EndBlockReplyLost() const { return FEndBlockReplyLost; }
    // partition and index 0..255; a file of 0 bytes sends nothing.
    [[nodiscard]] TResultCode SendAudioFile(int partition, int index, bool busyHeld, const QString& path,
                                            int deviceAddress, const TTransferCallbacks& callbacks = {});

    // Start- and end-of-data pointers: four registers from firstRegister,
    // start then end, each low word first. Most models keep them at
    // registers 100-103 (the first form).
    [[nodiscard]] TResultCode ReadDataPointers(int deviceAddress, bool busyHeld, quint32& startPointer,
                                               quint32& endPointer);
    [[nodiscard]] TResultCode ReadDataPointers(int deviceAddress, bool busyHeld, quint32& startPointer,
                                               quint32& endPointer, quint16 firstRegister);
    // Records from..to (exclusive), at most maxRecords (1..50) in one reply.
    // next = the pointer after the last record returned. A reply whose next
    // is not from + its record count is malformed: NoReply, next untouched.
    [[nodiscard]] TResultCode ReadRecords(int deviceAddress, bool busyHeld, quint32 from, quint32 to, int maxRecords,
                                          std::vector<TLoggedRecord>& records, quint32& next);
    // The images held from index first (at most 62 per call) and their total.
    [[nodiscard]] TResultCode ReadImageList(int deviceAddress, bool busyHeld, int first, int& total,
                                            std::vector<TImageEntry>& entries);
    // The whole image of a listed size, in 480-byte blocks.
    [[nodiscard]] TResultCode ReadImage(int deviceAddress, bool busyHeld, int index, quint32 size, QByteArray& jpeg,
                                        const TTransferCallbacks& callbacks = {});

    [[nodiscard]] commsstatus Status() const { return FStatus; }
    [[nodiscard]] const TReceiveInfo& LastReceived() const { return FLastReceived; }
    // The unload engine: every record from..to (exclusive) in replies of up
    // to 50, appended to records; progress counts records of to - from.
    // Stops early, with Done, when the device holds no record at next.
    // next = the pointer after the last record fetched (also on failure or
    // cancel, with the records fetched so far kept).
    [[nodiscard]] TResultCode UnloadRecords(int deviceAddress, bool busyHeld, quint32 from, quint32 to,
                                            std::vector<TLoggedRecord>& records, quint32& next,
                                            const TTransferCallbacks& callbacks = {});
    // Every camera image the device holds, in its order; progress counts
    // bytes of all images.
    [[nodiscard]] TResultCode FetchImages(int deviceAddress, bool busyHeld, std::vector<TFetchedImage>& images,
                                          const TTransferCallbacks& callbacks = {});

    // Told of every request that failed on the wire, as it fails: refused
    // by the device, left unanswered (or its link gone), or cancelled.
    // Status() and LastError() say which. Unset by default.
    std::function<void()> OnRequestFailed;
    // Why the last request failed, for logs ("NAK 2", "time-out", ...).
    [[nodiscard]] QString LastError() const { return FLastError; }
    // Counters for tests and benchmarks.
    [[nodiscard]] qint64 FramesSent() const { return FFramesSent; }
    [[nodiscard]] qint64 RetriesSent() const { return FRetriesSent; }
    [[nodiscard]] const TFrameDecoder& Decoder() const { return FDecoder; }

protected:
    void Feed(const TPmData& data) override;

private:
    struct TRequest {
        quint8 Function = 0;
        quint8 Class = 0;
        quint16 DestIntDB = 0;
        quint16 SrcIntDB = 0;
        QByteArray Body;
        bool ReplyFromAddressOne = false;
    };
    // Sends a request and waits for its reply; reply may be null.
    [[nodiscard]] TResultCode Exchange(int deviceAddress, bool busyHeld, const TRequest& request, TPmFrame* reply);
    [[nodiscard]] TResultCode SendBlocks(int deviceAddress, quint8 function, quint16 destIntDB, const QByteArray& data,
                                         bool endFrame, const std::function<QString(int block, int blocks)>& text,
                                         const TTransferCallbacks& callbacks);
    [[nodiscard]] TResultCode SimpleCommand(quint8 function, int deviceAddress, bool busyHeld,
                                            bool replyFromAddressOne = false);

    TFrameDecoder FDecoder;
    quint8 FSequence = 0;
    // The request being waited for.
    bool FWaiting = false;
    bool FGotReply = false;
    quint8 FWaitSequence = 0;
    quint8 FWaitFunction = 0;
    quint16 FWaitSource = 0;
    bool FWaitAnySource = false;
    // A reply awaited from address 1 (a K8 answering its clear) may come as
    // a refusal from the address asked: a logger that refused did not clear
    // and still answers there.
    std::optional<quint16> FWaitRefusalSource;
    TPmFrame FReply;
    QString FLastError;
    commsstatus FStatus = commsstatus::Idle;
    TReceiveInfo FLastReceived;
    qint64 FFramesSent = 0;
    qint64 FRetriesSent = 0;
    // Tries of the last request that went unanswered before its end.
    int FUnansweredTries = 0;
    bool FEndBlockReplyLost = false;
};
