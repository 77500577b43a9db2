/*
 * Carries out device operations as exchanges of one request and one reply. The calls check their
 * arguments, build a TRequest and pass it to Exchange, which sends it, repeats it on silence and
 * waits; Feed decodes incoming bytes and keeps the first frame that matches the FWait fields
 * Exchange has set. Transfers of files, images and records take the hold once and run their
 * exchanges with busyHeld true, so one hold spans the whole transfer. A refusal or a malformed
 * reply comes back as NoReply, with FStatus and FLastError telling more.
 */
#include "TPmPelmoraProtocol.h"

#include "Clock.h"
#include "DeviceTypeLetters.h"
#include "FormatText.h"
#include "PmWire.h"
#include "texts/Loggercommunicationstrings.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <optional>

using namespace PmWire;

namespace {
// The wire address of a comms address: negative = none = broadcast.
std::optional<quint16> WireAddress(int deviceAddress)
{
    if (deviceAddress < 0)
        return kBroadcastAddress;
    // 0xFFFE is the host's own address on the wire, so no device can be asked under it.
    if (deviceAddress > 0xFFFF || deviceAddress == kHostAddress)
        return std::nullopt;
    return static_cast<quint16>(deviceAddress);
}

bool ValidRegisterRange(int start, int count)
{
    // Callers check count first. The last register must still fit 16 bits: start 0xFFFF with count
    // 1 passes, with count 2 it would end at 0x10000 and is refused.
    return start >= 0 && start <= 0xFFFF && start + count - 1 <= 0xFFFF;
}

// Reads a whole file; nullopt when it cannot be opened or read.
std::optional<QByteArray> ReadFile(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = file.readAll();
    // readAll has no failure result of its own, so a read that broke off shows here alone. A
    // readable empty file gives an empty array, not nullopt; each caller decides what that means.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

} // namespace

TPmPelmoraProtocol::TPmPelmoraProtocol(TPmInterfaceVantelo& link)
    : TPmProtocol(link)
{
}

TPmPelmoraProtocol::~TPmPelmoraProtocol() = default;

// Runs on whatever bytes arrive, also when nobody waits. The decoder is fed in any case; its
// frames are dropped unless Exchange has a wait open and no reply yet, so a second matching frame
// cannot overwrite the first.
void TPmPelmoraProtocol::Feed(const TPmData& data)
{
    for (TPmFrame& f : FDecoder.Feed(data)) {
        if (!FWaiting || FGotReply)
            continue;
        // Sequence and function tie the reply to its request. A late reply to an earlier request
        // carries another sequence number and is passed over.
        if (f.Dest != kHostAddress || f.Sequence != FWaitSequence || f.Function != FWaitFunction)
            continue;
        if (f.Class != kClassAck && f.Class != kClassNak)
            continue;
        // Where the reply is expected from address 1, the device that was asked may still refuse
        // under its own address. Asked at 5: an ACK from 1 and a NAK from 5 both count, an ACK
        // from 5 does not.
        const bool refusalFromAsked = f.Class == kClassNak && FWaitRefusalSource && f.Src == *FWaitRefusalSource;
        if (!FWaitAnySource && f.Src != FWaitSource && !refusalFromAsked)
            continue;
        // f is moved from here on, so FLastReceived is filled from FReply.
        FReply = std::move(f);
        FGotReply = true;
        FLastReceived = {FReply.Src,       FReply.Sequence, FReply.Function,
                         FReply.Class,     FReply.DestIntDB, FReply.SrcIntDB,
                         static_cast<int>(FReply.Body.size())};
    }
}

// Sends one request and waits for its reply, with retries. reply may be null and is written on
// Done alone. A bad argument or a failed hold returns before anything is sent and without calling
// OnRequestFailed; failures after that point do call it.
TResultCode TPmPelmoraProtocol::Exchange(int deviceAddress, bool busyHeld, const TRequest& request, TPmFrame* reply)
{
    const std::optional<quint16> dest = WireAddress(deviceAddress);
    if (!dest || request.Body.size() > kMaxBody) {
        FLastError = QStringLiteral("bad address or length");
        return TResultCode::BadArgument;
    }
    const THoldScope hold(*this, busyHeld);
    const auto failed = [this](TResultCode result) {
        if (OnRequestFailed)
            OnRequestFailed();
        return result;
    };
    if (hold.Result() != TResultCode::Done) {
        FLastError = QStringLiteral("protocol busy");
        return hold.Result();
    }

    TPmFrame frame;
    frame.Dest = *dest;
    frame.Src = kHostAddress;
    // One sequence number serves all tries of a request, so a reply to the first try that arrives
    // during the second still counts.
    frame.Sequence = FSequence++;
    frame.Function = request.Function;
    frame.Class = request.Class;
    frame.DestIntDB = request.DestIntDB;
    frame.SrcIntDB = request.SrcIntDB;
    frame.Body = request.Body;
    const QByteArray bytes = EncodeFrame(frame);

    // Without a reply there is nothing to tell whether a repeat is needed, so a no-reply write
    // goes out once and is done when the link has taken it.
    const bool expectReply = request.Class != kClassNoReplyWrite;
    FWaitSequence = frame.Sequence;
    FWaitFunction = frame.Function;
    // These fields are what Feed compares with, and must be set before FWaiting is. A broadcast
    // does not say who will answer, so any source is accepted for it, unless the reply is expected
    // from address 1.
    FWaitSource = request.ReplyFromAddressOne ? quint16(1) : *dest;
    FWaitAnySource = *dest == kBroadcastAddress && !request.ReplyFromAddressOne;
    FWaitRefusalSource = request.ReplyFromAddressOne ? std::optional<quint16>(*dest) : std::nullopt;

    // Retries() counts repeats on top of the first try: 2 retries make up to 3 sends.
    const int tries = expectReply ? 1 + Retries() : 1;
    // Counts the tries of this request that timed out with the link still open. SendBlocks reads
    // it after the end block to tell a first refusal from one that follows a lost reply.
    FUnansweredTries = 0;
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (StopRequested()) {
            FStatus = commsstatus::Cancelled;
            FLastError = QStringLiteral("cancelled");
            return failed(TResultCode::Cancelled);
        }
        // The wait is opened before the write, so a reply that comes in while Write still runs is
        // not missed. The old reply flag has to go first, or it would end the new wait at once.
        FGotReply = false;
        FWaiting = expectReply;
        FStatus = commsstatus::Waiting;
        // Whatever is still pending belongs to earlier traffic: a broken frame
        // whose length field claims a long body would otherwise hold back the
        // reply to this try until enough later bytes disproved it.
        FDecoder.Reset();
        // A link that is closed or does not take the bytes ends the request at once; the remaining
        // tries are not used.
        if (!Link().IsConnected() || !Write(bytes)) {
            FWaiting = false;
            FStatus = commsstatus::TimedOut;
            FLastError = QStringLiteral("link not open");
            return failed(TResultCode::NoReply);
        }
        ++FFramesSent;
        if (attempt > 0)
            ++FRetriesSent;
        if (!expectReply) {
            FStatus = commsstatus::Idle;
            return TResultCode::Done;
        }
        // A dropped link ends the wait too, rather than letting the full timeout run. Which of the
        // two happened is sorted out below.
        const TWaitResult r = WaitUntil(
            Clock(), ReplyTimeoutMs(), kWaitStepMs, [this] { return FGotReply || !Link().IsConnected(); },
            [this] { return StopRequested(); });
        // Closed before the result is judged, so frames that arrive from here on are ignored until
        // the next try opens the wait again.
        FWaiting = false;
        // A link closed on purpose under the wait ends it as a cancel.
        if (!FGotReply && (r == TWaitResult::Aborted || StopRequested())) {
            FStatus = commsstatus::Cancelled;
            FLastError = QStringLiteral("cancelled");
            return failed(TResultCode::Cancelled);
        }
        if (!FGotReply && Link().IsConnected())
            ++FUnansweredTries;
        if (FGotReply) {
            // A refusal is an answer, so it is not retried. Callers get NoReply as for silence;
            // FStatus holds Refused, and FReply keeps the NAK body for SendBlocks to look at.
            if (FReply.Class == kClassNak) {
                FStatus = commsstatus::Refused;
                // The first body byte is the reason; a NAK with an empty body is reported as 0.
                FLastError = QStringLiteral("NAK %1").arg(FReply.Body.isEmpty() ? 0 : quint8(FReply.Body[0]));
                return failed(TResultCode::NoReply);
            }
            if (reply)
                *reply = FReply;
            FStatus = commsstatus::Replied;
            FLastError.clear();
            return TResultCode::Done;
        }
        if (!Link().IsConnected()) {
            FStatus = commsstatus::TimedOut;
            FLastError = QStringLiteral("connection lost");
            return failed(TResultCode::NoReply);
        }
    }
    FStatus = commsstatus::TimedOut;
    FLastError = QStringLiteral("no reply");
    return failed(TResultCode::NoReply);
}

// Reads count registers into buffer, which must have room for them and stays untouched unless the
// result is Done. The start register travels in DestIntDB, the count in the body.
TResultCode TPmPelmoraProtocol::ReadRegisters(quint16* buffer, int startRegister, bool busyHeld, int deviceAddress,
                                              int count)
{
    if (!buffer || count < 1 || count > kMaxRegisters || !ValidRegisterRange(startRegister, count))
        return TResultCode::BadArgument;
    TRequest r{kFuncRegisters, kClassRead, static_cast<quint16>(startRegister), 0, {}, false};
    PutU16(r.Body, static_cast<quint16>(count));
    TPmFrame reply;
    const TResultCode res = Exchange(deviceAddress, busyHeld, r, &reply);
    if (res != TResultCode::Done)
        return res;
    const std::optional<std::vector<quint16>> words = ParseRegisterReply(reply.Body, count);
    if (!words) {
        // The exchange itself succeeded, so FStatus stays Replied and OnRequestFailed is not
        // called; the wrong length shows in FLastError and the result. It is not retried here.
        FLastError = QStringLiteral("short reply");
        return TResultCode::NoReply;
    }
    std::copy(words->begin(), words->end(), buffer);
    return TResultCode::Done;
}

// A count of 0 is allowed, with words null if need be: a request with an empty body goes out. The
// range check then counts one register, so that the start register itself is still checked.
TResultCode TPmPelmoraProtocol::WriteRegisters(const quint16* words, int startRegister, bool busyHeld,
                                               int deviceAddress, int count)
{
    if (count < 0 || count > kMaxRegisters || (count > 0 && !words)
        || !ValidRegisterRange(startRegister, count > 0 ? count : 1))
        return TResultCode::BadArgument;
    TRequest r{kFuncRegisters, kClassAckedWrite, static_cast<quint16>(startRegister), 0, {}, false};
    for (int i = 0; i < count; ++i)
        PutU16(r.Body, words[i]);
    return Exchange(deviceAddress, busyHeld, r, nullptr);
}

// Done means that the link took the bytes, not that the device did anything with them. Unlike
// WriteRegisters it refuses a count of 0.
TResultCode TPmPelmoraProtocol::WriteRegistersNoReply(const quint16* words, int startRegister, bool busyHeld,
                                                      int deviceAddress, int count)
{
    if (!words || count < 1 || count > kMaxRegisters || !ValidRegisterRange(startRegister, count))
        return TResultCode::BadArgument;
    TRequest r{kFuncRegisters, kClassNoReplyWrite, static_cast<quint16>(startRegister), 0, {}, false};
    for (int i = 0; i < count; ++i)
        PutU16(r.Body, words[i]);
    return Exchange(deviceAddress, busyHeld, r, nullptr);
}

TResultCode TPmPelmoraProtocol::WriteMemory(const quint8* bytes, int memoryAddress, bool busyHeld, int deviceAddress,
                                            int length)
{
    // The end may reach 0x10000 but not pass it: address 0xFFFF with length 1 is the last byte.
    // The length limit leaves room for the four bytes put before the data: 507 - 4 = 503.
    if (!bytes || length <= 0 || length > kMaxMemoryWrite || memoryAddress < 0 || memoryAddress + length > 0x10000)
        return TResultCode::BadArgument;
    TRequest r{kFuncMemoryWrite, kClassAckedWrite, 0, 0, {}, false};
    PutU16(r.Body, static_cast<quint16>(memoryAddress));
    PutU16(r.Body, 0);
    r.Body.append(reinterpret_cast<const char*>(bytes), length);
    return Exchange(deviceAddress, busyHeld, r, nullptr);
}

TResultCode TPmPelmoraProtocol::ReadMemory(quint8* buffer, int memoryAddress, bool busyHeld, int deviceAddress,
                                           int length)
{
    if (!buffer || length <= 0 || length > kMaxMemoryRead || memoryAddress < 0 || memoryAddress + length > 0x10000)
        return TResultCode::BadArgument;
    // Cleared before the request, so after a failed read the buffer holds zeros and not what was
    // there before. Rejected arguments leave it as it was.
    std::memset(buffer, 0, static_cast<size_t>(length));
    TRequest r{kFuncMemoryRead, kClassRead, 0, 0, {}, false};
    PutU16(r.Body, static_cast<quint16>(memoryAddress));
    PutU16(r.Body, static_cast<quint16>(length));
    TPmFrame reply;
    const TResultCode res = Exchange(deviceAddress, busyHeld, r, &reply);
    if (res != TResultCode::Done)
        return res;
    if (!IsMemoryReply(reply.Body, length)) {
        FLastError = QStringLiteral("short reply");
        return TResultCode::NoReply;
    }
    std::memcpy(buffer, reply.Body.constData(), static_cast<size_t>(length));
    return TResultCode::Done;
}

TResultCode TPmPelmoraProtocol::ReadRegisterDatabase(quint8* buffer, quint16 destIntDB, bool busyHeld, int byteCount,
                                                     int deviceAddress, quint16 srcIntDB)
{
    // Database contents are whole 16-bit words, so an odd byte count is refused.
    if (!buffer || byteCount < 1 || byteCount > kMaxDatabaseBytes || byteCount % 2 != 0)
        return TResultCode::BadArgument;
    TRequest r{kFuncRegisters, kClassDatabaseRead, destIntDB, srcIntDB, {}, false};
    PutU16(r.Body, static_cast<quint16>(byteCount));
    TPmFrame reply;
    const TResultCode res = Exchange(deviceAddress, busyHeld, r, &reply);
    if (res != TResultCode::Done)
        return res;
    // The reply must name the database asked for in SrcIntDB; a frame with the right sequence but
    // another number there is not copied out.
    if (reply.SrcIntDB != srcIntDB || !IsMemoryReply(reply.Body, byteCount)) {
        FLastError = QStringLiteral("reply from another database");
        return TResultCode::NoReply;
    }
    std::memcpy(buffer, reply.Body.constData(), static_cast<size_t>(byteCount));
    return TResultCode::Done;
}

// buffer256 must have room for 256 bytes; they are zeroed first, as in ReadMemory.
TResultCode TPmPelmoraProtocol::ReadCalibrationBlock(int deviceAddress, quint8* buffer256, bool busyHeld)
{
    return ReadMemory(buffer256, kCalibrationAddress, busyHeld, deviceAddress, kCalibrationSize);
}

TResultCode TPmPelmoraProtocol::SetClock(int deviceAddress, bool busyHeld, const QDateTime& time)
{
    const QDate d = time.date();
    const QTime t = time.time();
    // Each field goes out as a 16-bit word, so the year must fit one; an invalid date or time is
    // refused before anything is sent.
    if (!d.isValid() || !t.isValid() || d.year() < 0 || d.year() > 0xFFFF)
        return TResultCode::BadArgument;
    TRequest r{kFuncSetClock, kClassAckedWrite, 0, 0, {}, false};
    // The order matches what ClockFromRegisters reads. The fields go out as time holds them, with
    // no zone conversion, and milliseconds are cut to hundredths: 987 ms goes as 98.
    for (const int v : {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec() / 10})
        PutU16(r.Body, static_cast<quint16>(v));
    return Exchange(deviceAddress, busyHeld, r, nullptr);
}

// Done says that the registers were read, not that they hold a usable time, so callers need to
// check time.isValid(). On failure time keeps its old value.
TResultCode TPmPelmoraProtocol::ReadClock(int deviceAddress, bool busyHeld, QDateTime& time)
{
    quint16 w[kClockRegisters] = {};
    const TResultCode res = ReadRegisters(w, kClockRegister, busyHeld, deviceAddress, kClockRegisters);
    if (res != TResultCode::Done)
        return res;
    // A device clock that holds no valid date and time gives an invalid date-time.
    time = ClockFromRegisters(w);
    return TResultCode::Done;
}

TResultCode TPmPelmoraProtocol::ReadDeviceType(int& loggerType, int deviceAddress, bool busyHeld)
{
    quint8 letter = 0;
    const TResultCode res = ReadMemory(&letter, kTypeLetterAddress, busyHeld, deviceAddress, 1);
    // A letter that is not in the table gives type 0 with the result Done; on failure loggerType
    // is left alone.
    if (res == TResultCode::Done)
        loggerType = LoggerTypeForLetter(static_cast<char>(letter));
    return res;
}

// Sends a command that has no body and no operands, and waits for its acknowledgement.
TResultCode TPmPelmoraProtocol::SimpleCommand(quint8 function, int deviceAddress, bool busyHeld,
                                              bool replyFromAddressOne)
{
    const TRequest r{function, kClassAckedWrite, 0, 0, {}, replyFromAddressOne};
    return Exchange(deviceAddress, busyHeld, r, nullptr);
}

TResultCode TPmPelmoraProtocol::StopProgram(int deviceAddress, bool busyHeld)
{
    return SimpleCommand(kFuncStopProgram, deviceAddress, busyHeld);
}

TResultCode TPmPelmoraProtocol::StartProgram(int deviceAddress, bool busyHeld)
{
    return SimpleCommand(kFuncStartProgram, deviceAddress, busyHeld);
}

TResultCode TPmPelmoraProtocol::ClearDevice(int deviceAddress, bool busyHeld, bool k8Family)
{
    // For the K8 family the acknowledgement is expected from address 1 whatever address was asked;
    // a refusal may come from either.
    return SimpleCommand(kFuncClearDevice, deviceAddress, busyHeld, k8Family);
}

TResultCode TPmPelmoraProtocol::DeleteSoftwareBank(int bank, int deviceAddress, bool busyHeld)
{
    if (bank < 1 || bank > 3)
        return TResultCode::BadArgument;
    // The bank number goes in DestIntDB, and the erase value takes the place in SrcIntDB where
    // SendBlocks puts a block number.
    const TRequest r{kFuncSoftwareBank, kClassAckedWrite, static_cast<quint16>(bank), kBlockErase, {}, false};
    return Exchange(deviceAddress, busyHeld, r, nullptr);
}

// Sends data in blocks of kUploadBlock bytes and stops at the first one that fails. The caller
// must already have the hold, since the exchanges here run with busyHeld true. text and the
// callbacks may be empty.
TResultCode TPmPelmoraProtocol::SendBlocks(int deviceAddress, quint8 function, quint16 destIntDB,
                                           const QByteArray& data, bool endFrame,
                                           const std::function<QString(int block, int blocks)>& text,
                                           const TTransferCallbacks& callbacks)
{
    FEndBlockReplyLost = false;
    // Rounded up: 600 bytes make (600 + 255) / 256 = 3 blocks of 256, 256 and 88 bytes.
    const int blocks = static_cast<int>((data.size() + kUploadBlock - 1) / kUploadBlock);
    // Block numbers share SrcIntDB with the end and erase values. This limit keeps the highest
    // number at 0xFFFD, just below both.
    if (blocks > kBlockEnd)
        return TResultCode::BadArgument;
    for (int b = 0; b < blocks; ++b) {
        // Asked between blocks, so a block already under way is finished first. The end block is
        // then not sent.
        if (callbacks.Cancelled && callbacks.Cancelled())
            return TResultCode::Cancelled;
        if (text) {
            const QString t = text(b, blocks);
            if (!t.isEmpty())
                ShowProgress(t);
        }
        const TRequest r{function, kClassAckedWrite, destIntDB, static_cast<quint16>(b),
                         data.mid(qsizetype(b) * kUploadBlock, kUploadBlock), false};
        const TResultCode res = Exchange(deviceAddress, true, r, nullptr);
        if (res != TResultCode::Done)
            return res;
        // The last block is usually short, so the count is capped at the file size: 256, 512, 600
        // for 600 bytes.
        if (callbacks.Progress)
            callbacks.Progress(std::min<qint64>(qint64(b + 1) * kUploadBlock, data.size()), data.size());
    }
    if (!endFrame)
        return TResultCode::Done;
    // The end block carries the total length in bytes as 32 bits, 600 in the example above, and
    // not the number of blocks.
    TRequest end{function, kClassAckedWrite, destIntDB, kBlockEnd, {}, false};
    PutU32(end.Body, static_cast<quint32>(data.size()));
    const TResultCode res = Exchange(deviceAddress, true, end, nullptr);
    // A logger that stored the file empties its buffer: when the reply to
    // the end block is lost, the retry finds no file of that length and is
    // refused for it. That refusal says nothing about the file; the caller
    // asks the logger what it holds.
    FEndBlockReplyLost = res == TResultCode::NoReply && FStatus == commsstatus::Refused && FUnansweredTries > 0
        && !FReply.Body.isEmpty() && quint8(FReply.Body[0]) == kNakLength;
    // The result stays NoReply; the flag is what tells callers to ask the device. A refusal on the
    // very first try leaves it false, because FUnansweredTries starts again at 0 for each
    // exchange.
    if (FEndBlockReplyLost)
        FLastError = QStringLiteral("reply to the end block lost");
    return res;
}

TResultCode TPmPelmoraProtocol::SendFirmware(int deviceAddress, const QString& path, int loggerType,
                                             const TTransferCallbacks& callbacks)
{
    // Cleared before the checks, so that an early return does not leave the flag of an earlier
    // transfer standing.
    FEndBlockReplyLost = false;
    // An empty image would wipe the device's firmware: refused like an unreadable file.
    const std::optional<QByteArray> data = ReadFile(path);
    // The file is read and the address checked before the hold is taken, so bad input neither
    // waits for the protocol nor sends a byte.
    if (!data || data->isEmpty() || loggerType < 0 || loggerType > 0xFFFF || !WireAddress(deviceAddress))
        return TResultCode::BadArgument;
    // Taken for the whole transfer and kept until SendBlocks returns. There is no busyHeld
    // parameter here: the transfer asks for the hold itself.
    const THoldScope hold(*this, false);
    if (hold.Result() != TResultCode::Done)
        return hold.Result();
    const QString name = QFileInfo(path).fileName();
    // The logger type travels in DestIntDB of each block. Block numbers count from 0 on the wire
    // and from 1 in the text.
    return SendBlocks(
        deviceAddress, kFuncFirmware, static_cast<quint16>(loggerType), *data, true,
        [&](int b, int n) { return FormatText(Tr(Loggercommunicationstrings::SendingFirmwareBlock), {name, QString::number(b + 1), QString::number(n)}); }, callbacks);
}

TResultCode TPmPelmoraProtocol::SendSoftwareBank(int bank, int deviceAddress, const QString& path,
                                                 const TTransferCallbacks& callbacks)
{
    FEndBlockReplyLost = false;
    if (bank < 1 || bank > 3 || !WireAddress(deviceAddress))
        return TResultCode::BadArgument;
    const std::optional<QByteArray> data = ReadFile(path);
    // An empty file is refused here as it is for firmware, while SendAudioFile takes one as
    // nothing to do.
    if (!data || data->isEmpty())
        return TResultCode::BadArgument;
    const THoldScope hold(*this, false);
    if (hold.Result() != TResultCode::Done)
        return hold.Result();
    // Same path as the firmware, with the bank number in DestIntDB and the end block at the close.
    return SendBlocks(
        deviceAddress, kFuncSoftwareBank, static_cast<quint16>(bank), *data, true,
        [&](int b, int n) { return FormatText(Tr(Loggercommunicationstrings::SendingBankBlock), {QString::number(bank), QString::number(b + 1), QString::number(n)}); },
        callbacks);
}

TResultCode TPmPelmoraProtocol::SendAudioFile(int partition, int index, bool busyHeld, const QString& path,
                                              int deviceAddress, const TTransferCallbacks& callbacks)
{
    if (partition < 0 || partition > 255 || index < 0 || index > 255 || !WireAddress(deviceAddress))
        return TResultCode::BadArgument;
    const std::optional<QByteArray> data = ReadFile(path);
    if (!data)
        return TResultCode::BadArgument;
    // Nothing is sent for an empty file, and the hold is not even asked for.
    if (data->isEmpty())
        return TResultCode::Done;
    const qsizetype blocks = (data->size() + kUploadBlock - 1) / kUploadBlock;
    // Block numbers must fit 16 bits. No end block is used here, so the range goes one further
    // than in SendBlocks.
    if (blocks > 0xFFFF)
        return TResultCode::BadArgument;
    const THoldScope hold(*this, busyHeld);
    if (hold.Result() != TResultCode::Done)
        return hold.Result();
    const QString name = QFileInfo(path).fileName();
    // The total shown in the progress text leaves out a short last block: 600 bytes show 1 of 2
    // and 2 of 2, then the last 88 bytes go without a text.
    const int fullBlocks = static_cast<int>(data->size() / kUploadBlock);
    // Partition in the low byte, index in the high byte: partition 2 with index 3 gives 0x0302.
    const quint16 dest = static_cast<quint16>(partition | (index << 8));
    for (int b = 0; b < blocks; ++b) {
        if (callbacks.Cancelled && callbacks.Cancelled())
            return TResultCode::Cancelled;
        const QByteArray chunk = data->mid(qsizetype(b) * kUploadBlock, kUploadBlock);
        // Only full blocks announce themselves; a short last block goes quietly.
        if (chunk.size() == kUploadBlock)
            ShowProgress(FormatText(Tr(Loggercommunicationstrings::SendingAudioBlock), {name, QString::number(b + 1), QString::number(fullBlocks)}));
        TRequest r{kFuncAudio, kClassAckedWrite, dest, static_cast<quint16>(b), {}, false};
        // The body repeats partition, index and block number and adds the chunk length, six bytes
        // in all before the data. A full block makes 262 bytes, well within kMaxBody.
        r.Body.append(static_cast<char>(partition));
        r.Body.append(static_cast<char>(index));
        PutU16(r.Body, static_cast<quint16>(b));
        PutU16(r.Body, static_cast<quint16>(chunk.size()));
        r.Body.append(chunk);
        const TResultCode res = Exchange(deviceAddress, true, r, nullptr);
        if (res != TResultCode::Done)
            return res;
        if (callbacks.Progress)
            callbacks.Progress(qint64(b) * kUploadBlock + chunk.size(), data->size());
    }
    return TResultCode::Done;
}

TResultCode TPmPelmoraProtocol::ReadDataPointers(int deviceAddress, bool busyHeld, quint32& startPointer,
                                                 quint32& endPointer)
{
    return ReadDataPointers(deviceAddress, busyHeld, startPointer, endPointer, kStartPointerRegister);
}

TResultCode TPmPelmoraProtocol::ReadDataPointers(int deviceAddress, bool busyHeld, quint32& startPointer,
                                                 quint32& endPointer, quint16 firstRegister)
{
    quint16 w[4] = {};
    const TResultCode res = ReadRegisters(w, firstRegister, busyHeld, deviceAddress, 4);
    if (res == TResultCode::Done) {
        // Each pointer spans two registers, low word first: 0x0001 then 0x0002 gives 0x00020001.
        // Both come from one read of four registers, and neither is changed on failure.
        startPointer = w[0] | (quint32(w[1]) << 16);
        endPointer = w[2] | (quint32(w[3]) << 16);
    }
    return res;
}

// Reads one reply's worth of records from from up to, but not including, to. records is replaced,
// not added to, and it and next change on Done alone. An equal from and to is allowed and can only
// yield an empty list.
TResultCode TPmPelmoraProtocol::ReadRecords(int deviceAddress, bool busyHeld, quint32 from, quint32 to,
                                            int maxRecords, std::vector<TLoggedRecord>& records, quint32& next)
{
    if (maxRecords < 1 || maxRecords > kMaxRecordsPerReply || from > to)
        return TResultCode::BadArgument;
    TRequest r{kFuncUnload, kClassRead, 0, 0, {}, false};
    PutU32(r.Body, from);
    PutU32(r.Body, to);
    PutU16(r.Body, static_cast<quint16>(maxRecords));
    TPmFrame reply;
    const TResultCode res = Exchange(deviceAddress, busyHeld, r, &reply);
    if (res != TResultCode::Done)
        return res;
    std::optional<TRecordReply> parsed = ParseRecordReply(reply.Body, from, to, maxRecords);
    if (!parsed) {
        FLastError = QStringLiteral("malformed record reply");
        return TResultCode::NoReply;
    }
    records = std::move(parsed->Records);
    next = parsed->Next;
    return TResultCode::Done;
}

// Reads one page of the list, starting at entry first. The device decides how many entries it
// sends, so callers go on from the number they have. total and entries change on Done alone.
TResultCode TPmPelmoraProtocol::ReadImageList(int deviceAddress, bool busyHeld, int first, int& total,
                                              std::vector<TImageEntry>& entries)
{
    if (first < 0 || first > 0xFFFF)
        return TResultCode::BadArgument;
    const TRequest r{kFuncImageList, kClassRead, static_cast<quint16>(first), 0, {}, false};
    TPmFrame reply;
    const TResultCode res = Exchange(deviceAddress, busyHeld, r, &reply);
    if (res != TResultCode::Done)
        return res;
    std::optional<TImageListReply> parsed = ParseImageListReply(reply.Body);
    if (!parsed) {
        FLastError = QStringLiteral("malformed image list");
        return TResultCode::NoReply;
    }
    total = parsed->Total;
    entries = std::move(parsed->Entries);
    return TResultCode::Done;
}

TResultCode TPmPelmoraProtocol::ReadImage(int deviceAddress, bool busyHeld, int index, quint32 size,
                                          QByteArray& jpeg, const TTransferCallbacks& callbacks)
{
    // The sum is done in 64 bits, so a size near the 32-bit limit does not wrap. Size 0 gives no
    // blocks, and the result is then Done with an empty image.
    const qint64 blocks = (qint64(size) + kImageBlock - 1) / kImageBlock;
    if (index < 0 || index > 0xFFFF || blocks > 0xFFFF)
        return TResultCode::BadArgument;
    const THoldScope hold(*this, busyHeld);
    if (hold.Result() != TResultCode::Done)
        return hold.Result();
    QByteArray out;
    out.reserve(static_cast<qsizetype>(size));
    for (qint64 b = 0; b < blocks; ++b) {
        if (callbacks.Cancelled && callbacks.Cancelled())
            return TResultCode::Cancelled;
        const TRequest r{kFuncImageBlock, kClassRead, static_cast<quint16>(index), static_cast<quint16>(b), {}, false};
        TPmFrame reply;
        const TResultCode res = Exchange(deviceAddress, true, r, &reply);
        if (res != TResultCode::Done)
            return res;
        // Each block must have exactly the length that size calls for: 480, 480 and 40 bytes for
        // an image of 1000. A size that does not match the device's image therefore fails here.
        if (reply.Body.size() != ImageBlockLength(size, b)) {
            FLastError = QStringLiteral("short image block");
            return TResultCode::NoReply;
        }
        out.append(reply.Body);
        if (callbacks.Progress)
            callbacks.Progress(out.size(), size);
    }
    // Assigned once all blocks are in, so a failed or cancelled read leaves jpeg as the caller had
    // it.
    jpeg = out;
    return TResultCode::Done;
}

// Reads from..to in as many replies as it takes and appends to records. After a failure or a
// cancel during the loop, the records read so far stay and next points just past them, so the
// caller can go on from there.
TResultCode TPmPelmoraProtocol::UnloadRecords(int deviceAddress, bool busyHeld, quint32 from, quint32 to,
                                              std::vector<TLoggedRecord>& records, quint32& next,
                                              const TTransferCallbacks& callbacks)
{
    if (from > to || !WireAddress(deviceAddress))
        return TResultCode::BadArgument;
    const THoldScope hold(*this, busyHeld);
    if (hold.Result() != TResultCode::Done)
        return hold.Result();
    next = from;
    std::vector<TLoggedRecord> block;
    while (next < to) {
        if (callbacks.Cancelled && callbacks.Cancelled())
            return TResultCode::Cancelled;
        // A range of 120 records is asked for as 50, 50 and 20. The cap also makes the cast to int
        // harmless.
        const int want = static_cast<int>(std::min<quint32>(to - next, kMaxRecordsPerReply));
        quint32 after = next;
        // The nested read runs under the hold taken above. block is overwritten by each reply, so
        // it has to be added to records before the next round.
        const TResultCode res = ReadRecords(deviceAddress, true, next, to, want, block, after);
        if (res != TResultCode::Done)
            return res;
        // A reply must move forward by what it carries, or the device has no more.
        if (block.empty() || after != next + block.size())
            break;
        records.insert(records.end(), block.begin(), block.end());
        next = after;
        // Progress counts records here, where the file and image transfers count bytes.
        if (callbacks.Progress)
            callbacks.Progress(next - from, to - from);
    }
    // Also reached when the device gave an empty reply before the end, so Done alone does not mean
    // that to was reached; next tells how far it got.
    return TResultCode::Done;
}

// Reads the whole image list first, then the images one by one, and appends them to images. After
// a failure the images fetched before it stay there.
TResultCode TPmPelmoraProtocol::FetchImages(int deviceAddress, bool busyHeld, std::vector<TFetchedImage>& images,
                                            const TTransferCallbacks& callbacks)
{
    if (!WireAddress(deviceAddress))
        return TResultCode::BadArgument;
    const THoldScope hold(*this, busyHeld);
    if (hold.Result() != TResultCode::Done)
        return hold.Result();
    std::vector<TImageEntry> all;
    int total = 0;
    do {
        std::vector<TImageEntry> page;
        // The number of entries gathered so far is the index of the next one, so each page starts
        // where the last one ended.
        const TResultCode res = ReadImageList(deviceAddress, true, static_cast<int>(all.size()), total, page);
        if (res != TResultCode::Done)
            return res;
        // Without this, a device that reports a total higher than the entries it gives would keep
        // the loop going for good.
        if (page.empty())
            break;
        all.insert(all.end(), page.begin(), page.end());
    } while (static_cast<int>(all.size()) < total && all.size() <= 0xFFFF);

    // Summed before the first image is read, so that progress can be told against the total of all
    // images.
    qint64 totalBytes = 0;
    for (const TImageEntry& e : all)
        totalBytes += e.Size;
    qint64 doneBytes = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        // ReadImage reports bytes of one image; the wrapper adds the images already done. With
        // images of 1000 and 500 bytes, the first block of the second reports 1480 of 1500. It
        // refers to doneBytes directly, so that must stay unchanged until ReadImage returns.
        TTransferCallbacks inner;
        inner.Cancelled = callbacks.Cancelled;
        if (callbacks.Progress)
            inner.Progress = [&](qint64 done, qint64) { callbacks.Progress(doneBytes + done, totalBytes); };
        QByteArray jpeg;
        const TResultCode res = ReadImage(deviceAddress, true, static_cast<int>(i), all[i].Size, jpeg, inner);
        if (res != TResultCode::Done)
            return res;
        doneBytes += all[i].Size;
        images.push_back({all[i].Seconds, jpeg});
    }
    return TResultCode::Done;
}
