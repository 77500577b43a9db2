/*
 * Plays the logger's end of the packet protocol on a TSimDevice, with faults that can be switched
 * on. Received decodes a channel's bytes, numbers the requests meant for this address and decides
 * whether each is lost, ignored, refused or answered. Handle carries a request out and builds the
 * reply, Send applies the reply faults, and Deliver puts the bytes on the channel, at once or
 * later. Decoder and retry state belong to a channel; counters, faults, held replies and upload
 * buffers are shared. Closed must be called before a channel goes away, since its address is kept.
 */
#include "TSimLogger.h"

#include "Clock.h"
#include "PmWire.h"

#include <QTimer>

#include <algorithm>
#include <bit>
#include <optional>

using namespace PmWire;

namespace {
bool IsReplyClass(quint8 c)
{
    return c == kClassAck || c == kClassNak;
}

// Whether a request changes what the logger holds or does and is answered:
// the requests whose reply, once lost, leaves the host not knowing whether
// the logger acted.
bool ChangesAndAnswers(const TPmFrame& frame)
{
    // A write without a reply gives the host no answer to lose, so it does not count, whatever its
    // function.
    if (frame.Class == kClassNoReplyWrite)
        return false;
    switch (frame.Function) {
    case kFuncRegisters:
        // Registers are both read and written through this function, so the class has to decide.
        return frame.Class != kClassRead && frame.Class != kClassDatabaseRead;
    case kFuncMemoryWrite:
    case kFuncSoftwareBank:
    case kFuncFirmware:
    case kFuncSetClock:
    case kFuncStartProgram:
    case kFuncStopProgram:
    case kFuncClearDevice:
    case kFuncAudio:
        return true;
    default:
        return false;
    }
}
} // namespace

bool TSimLogger::IsAnsweredChange(const TPmFrame& request)
{
    return ChangesAndAnswers(request);
}

TSimLogger::TSimLogger(TSimDevice& device)
    : FDevice(device)
{
}

TSimLogger::~TSimLogger() = default;

void TSimLogger::Closed(TSimChannel& channel)
{
    FChannels.erase(&channel);
    // Replies held for this channel point to it and have to go with it.
    std::erase_if(FHeld, [&](const THeldReply& h) { return h.Channel == &channel; });
}

void TSimLogger::Received(TSimChannel& channel, const QByteArray& bytes)
{
    TChannelState& st = FChannels[&channel];
    const qint64 badBefore = st.Decoder.BadFrames();
    const std::vector<TPmFrame> frames = st.Decoder.Feed(bytes);
    // The decoder counts over its whole life, so only the difference is added; this keeps one
    // total over several channels.
    Counters.BadFrames += st.Decoder.BadFrames() - badBefore;
    for (const TPmFrame& frame : frames) {
        if (IsReplyClass(frame.Class))
            continue;
        if (frame.Dest != FDevice.Address && frame.Dest != kBroadcastAddress) {
            ++Counters.OtherAddress;
            continue;
        }
        ++Counters.Requests;
        const auto unanswered = [&] {
            ++Counters.Ignored;
            if (OnUnanswered)
                OnUnanswered(frame);
        };
        // Requests is already raised, so numbering starts at 1: with LoseCountFrom 10 and
        // LoseRequest 2, request 12 is lost. It does not reach RequestLog or LastSequence, so the
        // host's repeat is compared with the request before it.
        if (Counters.Requests - Faults.LoseCountFrom == Faults.LoseRequest) {
            unanswered();
            continue;
        }
        ++Counters.ByFunction[frame.Function];
        RequestLog.push_back(frame);
        if (OnRequest)
            OnRequest(frame);
        // A retry has the sequence and function of the last request taken on this channel; the
        // body is not compared. This has to be worked out before the two fields are overwritten
        // below.
        const bool retry = frame.Sequence == st.LastSequence && frame.Function == st.LastFunction;
        if (retry)
            ++Counters.Retries;
        st.LastSequence = frame.Sequence;
        st.LastFunction = frame.Function;
        // The host waits for every held reply: anything but a retry of that
        // request started a second exchange under the first.
        for (const THeldReply& h : FHeld) {
            if (h.Channel != &channel || (h.Request.Sequence == frame.Sequence && h.Request.Function == frame.Function))
                continue;
            ++Counters.Overlaps;
            OverlapLog.push_back({h.Request, frame});
            break;
        }

        // With DropAfter 3 the fourth request drops the channel, and frames decoded after it are
        // not looked at. A negative value turns this off.
        if (Faults.DropAfter >= 0 && Counters.Requests > Faults.DropAfter) {
            // The channel is gone after this; so is st.
            channel.Drop();
            return;
        }
        // These cases end before Handle, so the device is not changed. AnswerLimit 5 lets requests
        // 1 to 5 be answered; AnswerOnlyRetry passes over a request until it is repeated.
        if (FDevice.IsOffline() || Faults.Silent || (Faults.AnswerLimit >= 0 && Counters.Requests > Faults.AnswerLimit)
            || (Faults.AnswerOnlyRetry && !retry)) {
            unanswered();
            continue;
        }
        // The n-th change from a point on is taken and its reply lost.
        bool loseChangeReply = false;
        if (ChangesAndAnswers(frame) && !retry) {
            ++Counters.Changes;
            // A new starting point restarts the count, so the fault can strike again in the same
            // run.
            if (FChangesFrom != Faults.LoseChangeFrom) {
                FChangesFrom = Faults.LoseChangeFrom;
                FChangesSince = 0;
            }
            // With LoseChangeFrom 20 and LoseReplyToChange 2, the second new change after request
            // 20 loses its reply.
            if (Counters.Requests > Faults.LoseChangeFrom)
                loseChangeReply = ++FChangesSince == Faults.LoseReplyToChange;
            // Kept so that a retry of this change is recognised below and loses its reply as well
            // when LoseItsRetriesToo is set.
            if (loseChangeReply)
                FLostChange = std::make_pair(frame.Sequence, frame.Function);
        } else if (retry && Faults.LoseItsRetriesToo && ChangesAndAnswers(frame) && FLostChange &&
                   *FLostChange == std::make_pair(frame.Sequence, frame.Function)) {
            loseChangeReply = true;
        }
        // The n-th change of one function from a point on is refused, and
        // so are the host's retries of it.
        bool refuseChange = false;
        if (Faults.RefuseChangeNth > 0 && frame.Function == Faults.RefuseChangeFunction && ChangesAndAnswers(frame)) {
            if (FRefuseFrom != Faults.RefuseChangeFrom) {
                FRefuseFrom = Faults.RefuseChangeFrom;
                FRefuseCounted = 0;
                FRefusedChange.reset();
            }
            // The sequence is enough here, as the function was matched above. Retries do not raise
            // the count, so they do not shift which change is the n-th.
            if (retry && FRefusedChange && FRefusedChange->first == frame.Sequence)
                refuseChange = true;
            else if (!retry && Counters.Requests > Faults.RefuseChangeFrom
                     && ++FRefuseCounted == Faults.RefuseChangeNth) {
                refuseChange = true;
                FRefusedChange = std::make_pair(frame.Sequence, frame.Function);
            }
        }
        // Handle reads the refusal from this member. It is reset right after the call, so it holds
        // for this one request.
        FRefuseThis = refuseChange || Counters.Requests - Faults.LoseCountFrom == Faults.NakRequest;
        const std::optional<TPmFrame> reply = Handle(frame);
        FRefuseThis = false;
        if (reply && loseChangeReply)
            ++Counters.RepliesLost;
        // Handle has run by now, so a change whose reply is lost stays in the device. Writes that
        // want no reply end here too and count as ignored.
        if (!reply || loseChangeReply || Counters.Requests - Faults.LoseCountFrom == Faults.LoseReplyTo) {
            unanswered();
            continue;
        }
        Send(channel, *reply, frame);
    }
}

void TSimLogger::Send(TSimChannel& channel, const TPmFrame& reply, const TPmFrame& request)
{
    QByteArray bytes = EncodeFrame(reply);
    // The last byte belongs to the checksum, so changing it makes the frame fail its check. This
    // comes before the doubling, so both copies are damaged.
    if (Faults.GarbleReplies > 0) {
        --Faults.GarbleReplies;
        bytes[bytes.size() - 1] = static_cast<char>(bytes[bytes.size() - 1] ^ 0x5A);
    }
    if (Faults.DuplicateReplies)
        bytes += bytes;
    if (Faults.NoiseBeforeReplies > 0) {
        --Faults.NoiseBeforeReplies;
        // A marker and a header whose length field claims a 507-byte body.
        QByteArray noise = QByteArray::fromHex("AA55") + QByteArray(11, '\x3C');
        PutU16(noise, kMaxBody);
        bytes.prepend(noise);
    }
    ++Counters.Replies;
    if (reply.Class == kClassNak)
        ++Counters.RefusalsSent;
    if (OnReplied)
        OnReplied(request, reply, ChangesAndAnswers(request));
    TSimChannel* target = &channel;
    const int split = Faults.ReplySplit;
    // HoldMs runs on the device's clock and takes precedence over DelayMs, which runs on real
    // time. A held reply is already counted in Replies, and OnUnanswered is called for it without
    // raising Ignored.
    if (Faults.HoldMs > 0) {
        ++Counters.Held;
        FHeld.push_back({target, request, bytes, split, FDevice.Clock().ElapsedMs() + Faults.HoldMs});
        // Looked at whenever the host pumps its events: the host's clock,
        // not real time, brings the reply.
        if (!FHoldTimer) {
            FHoldTimer = std::make_unique<QTimer>();
            FHoldTimer->setInterval(0);
            QObject::connect(FHoldTimer.get(), &QTimer::timeout, [this] { SendDue(); });
        }
        FHoldTimer->start();
        if (OnUnanswered)
            OnUnanswered(request);
        return;
    }
    if (Faults.DelayMs > 0)
        QTimer::singleShot(Faults.DelayMs, [this, target, bytes, split] { Deliver(target, bytes, split); });
    else
        Deliver(target, bytes, split);
}

void TSimLogger::Deliver(TSimChannel* target, const QByteArray& bytes, int split)
{
    // The pointer is looked up before it is followed, because the channel may have closed while
    // its reply was waiting.
    if (!FChannels.count(target))
        return;
    if (split <= 0) {
        target->Send(bytes);
        return;
    }
    // A split of 5 sends 12 bytes as 5, 5 and 2.
    for (qsizetype o = 0; o < bytes.size(); o += split)
        target->Send(bytes.mid(o, split));
}

void TSimLogger::SendDue()
{
    const qint64 now = FDevice.Clock().ElapsedMs();
    std::vector<THeldReply> due;
    // Due replies leave FHeld before the first is sent, because sending can lead to new held
    // replies or to Closed, and both change FHeld.
    std::erase_if(FHeld, [&](const THeldReply& h) {
        if (h.DueMs > now)
            return false;
        due.push_back(h);
        return true;
    });
    // Stopped before the sending, since a reply held anew during it starts the timer again.
    if (FHeld.empty() && FHoldTimer)
        FHoldTimer->stop();
    // Sending may run the host's handlers, which may send again.
    for (const THeldReply& h : due)
        Deliver(h.Channel, h.Bytes, h.Split);
}

void TSimLogger::ReleaseHeld(bool send)
{
    // Swapped out first, so that sending can change FHeld freely. With send false the replies are
    // dropped; with true they go out now, whatever their due time.
    std::vector<THeldReply> held;
    held.swap(FHeld);
    if (FHoldTimer)
        FHoldTimer->stop();
    if (send)
        for (const THeldReply& h : held)
            Deliver(h.Channel, h.Bytes, h.Split);
}

// Checks a request, acts on the device and returns the reply, or nothing for a write that wants
// none. DestIntDB and SrcIntDB change meaning with the function: a first register, a bank, an
// image or a block number.
std::optional<TPmFrame> TSimLogger::Handle(const TPmFrame& q)
{
    TSimDevice& d = FDevice;
    // A request that changes the comms address is still answered from the
    // address it was sent to; the new one applies to later frames.
    quint16 answeringAs = d.Address;
    // Sequence, function and both IntDB fields are echoed, which lets the host match the reply to
    // its request. answeringAs is captured by reference, so a case below can still change the
    // sender.
    const auto reply = [&](quint8 cls, const QByteArray& body) {
        TPmFrame r;
        r.Dest = q.Src;
        r.Src = answeringAs;
        r.Sequence = q.Sequence;
        r.Function = q.Function;
        r.Class = cls;
        r.DestIntDB = q.DestIntDB;
        r.SrcIntDB = q.SrcIntDB;
        r.Body = body;
        return std::optional<TPmFrame>(r);
    };
    const auto ack = [&](const QByteArray& body = QByteArray()) {
        return q.Class == kClassNoReplyWrite ? std::nullopt : reply(kClassAck, body);
    };
    // A write that wants no reply gets none even when it is refused.
    const auto nak = [&](quint8 reason) {
        return q.Class == kClassNoReplyWrite ? std::nullopt : reply(kClassNak, QByteArray(1, static_cast<char>(reason)));
    };
    const QByteArray& b = q.Body;
    // Tested before the switch, so a refusal made here does not touch the device.
    if (q.Function == Faults.NakFunction || FRefuseThis) {
        ++Counters.Refused;
        return nak(kNakNotNow);
    }

    switch (q.Function) {
    case kFuncRegisters: {
        if (q.Class == kClassRead) {
            const int count = GetU16(b, 0);
            if (b.size() != 2 || count < 1 || count > kMaxRegisters)
                return nak(kNakLength);
            // The sum is an int and does not wrap: 16 registers from 0xFFF0 end at 0x10000 and
            // pass, 17 are refused.
            if (q.DestIntDB + count > 0x10000)
                return nak(kNakRange);
            // The hook may supply the whole answer; when it returns nothing, the registers are
            // refreshed and read as usual.
            if (d.OnRegistersRead) {
                if (const std::optional<QByteArray> window = d.OnRegistersRead(q.DestIntDB, count))
                    return ack(*window);
            }
            d.RefreshLiveRegisters();
            return ack(d.RegisterImage(q.DestIntDB, count));
        }
        if (q.Class == kClassDatabaseRead) {
            const int count = GetU16(b, 0);
            if (b.size() != 2 || count < 2 || count > kMaxDatabaseBytes || count % 2)
                return nak(kNakLength);
            QByteArray data = d.Databases[q.SrcIntDB].mid(q.DestIntDB, count);
            // Bytes past the end read as 0: 6 bytes from offset 8 of a 10-byte database give 2
            // stored bytes and 4 zeros.
            data.append(QByteArray(count - data.size(), '\0'));
            return ack(data);
        }
        // Any class but the two reads is handled as a write from here on.
        if (b.size() % 2 || b.size() / 2 > kMaxRegisters)
            return nak(kNakLength);
        if (q.DestIntDB + b.size() / 2 > 0x10000)
            return nak(kNakRange);
        std::vector<quint16> words;
        for (qsizetype i = 0; i < b.size(); i += 2)
            words.push_back(GetU16(b, i));
        d.ApplyRegisterWrite(q.DestIntDB, words);
        d.LogWrite({TSimWrite::TSpace::Registers, q.DestIntDB, b, q.Class != kClassNoReplyWrite});
        return ack();
    }
    case kFuncMemoryWrite: {
        const quint16 address = GetU16(b, 0);
        // Four bytes come before the data, so 5 is the shortest body that writes something.
        if (b.size() < 5)
            return nak(kNakLength);
        const QByteArray data = b.mid(4);
        if (address + data.size() > 0x10000)
            return nak(kNakRange);
        d.ApplyMemoryWrite(address, data);
        d.LogWrite({TSimWrite::TSpace::Memory, address, data, q.Class != kClassNoReplyWrite});
        return ack();
    }
    case kFuncMemoryRead: {
        const quint16 address = GetU16(b, 0);
        const int length = GetU16(b, 2);
        if (b.size() != 4 || length < 1 || length > kMaxMemoryRead)
            return nak(kNakLength);
        if (address + length > 0x10000)
            return nak(kNakRange);
        return ack(d.Memory(address, length));
    }
    case kFuncSoftwareBank:
    case kFuncFirmware: {
        const bool firmware = q.Function == kFuncFirmware;
        if (!firmware && (q.DestIntDB < 1 || q.DestIntDB > 3))
            return nak(kNakRange);
        // Banks are 1 to 3 in the request and 0 to 2 in the arrays. Blocks collect in a buffer and
        // reach the device with the end block, whereas an erase empties the bank at once.
        const size_t bank = firmware ? 0 : q.DestIntDB - 1u;
        QByteArray& buffer = firmware ? FFirmwareBuffer : FBankBuffer[bank];
        int& next = firmware ? FNextFirmwareBlock : FNextBlock[bank];
        if (q.SrcIntDB == kBlockErase && !firmware) {
            d.Banks[bank].clear();
            d.BankLoaded[bank] = false;
            buffer.clear();
            next = 0;
            return ack();
        }
        if (q.SrcIntDB == kBlockEnd) {
            // The end block states the total length, which must match what was gathered; on a
            // mismatch the buffer is kept.
            if (b.size() != 4 || GetU32(b, 0) != static_cast<quint32>(buffer.size()))
                return nak(kNakLength);
            if (d.DiscardsUploads) {
                buffer.clear();
                next = 0;
                return nak(kNakRange);
            }
            if (firmware) {
                d.Firmware = buffer;
                // For firmware, DestIntDB carries the logger type instead of a bank.
                d.FirmwareLoggerType = q.DestIntDB;
                d.FirmwareStored();
            } else {
                d.Banks[bank] = buffer;
                d.BankLoaded[bank] = true;
                d.BankStored(int(bank) + 1, buffer);
            }
            buffer.clear();
            next = 0;
            return ack();
        }
        if (b.size() > kUploadBlock)
            return nak(kNakLength);
        // Block 0 starts over. After blocks 0 and 1, next is 2: block 2 is appended, block 1 sent
        // again is acknowledged without being added twice, and block 3 is refused.
        if (q.SrcIntDB == 0) {
            buffer = b;
            next = 1;
        } else if (q.SrcIntDB == next) {
            buffer += b;
            ++next;
        } else if (q.SrcIntDB != next - 1) {
            return nak(kNakRange);
        }
        return ack();
    }
    case kFuncSetClock: {
        if (b.size() != 2 * kClockRegisters)
            return nak(kNakLength);
        const QDate date(GetU16(b, 0), GetU16(b, 2), GetU16(b, 4));
        // The last register counts hundredths of a second: 25 becomes 250 ms, while 100 would give
        // 1000 ms, which QTime holds invalid.
        const QTime time(GetU16(b, 6), GetU16(b, 8), GetU16(b, 10), GetU16(b, 12) * 10);
        if (!date.isValid() || !time.isValid())
            return nak(kNakRange);
        d.SetDeviceTime(QDateTime(date, time, Qt::UTC));
        return ack();
    }
    case kFuncStartProgram:
        d.ProgramsRunning = true;
        return ack();
    case kFuncStopProgram:
        d.ProgramsRunning = false;
        return ack();
    case kFuncClearDevice:
        d.Records.clear();
        d.Images.clear();
        d.StartPointer = 0;
        ++d.ClearCount;
        if (d.K8Family()) {
            // A cleared K8 comes back on address 1.
            d.LoadMemory(kCalibrationAddress + 46, QByteArray("\x01\x00", 2));
            d.Address = 1;
            // Unlike an address changed by a register write, this one is already the sender of the
            // ack.
            answeringAs = 1;
        }
        return ack();
    case kFuncUnload: {
        if (b.size() != 10)
            return nak(kNakLength);
        const quint32 from = GetU32(b, 0);
        const quint32 to = GetU32(b, 4);
        const int max = GetU16(b, 8);
        if (from > to)
            return nak(kNakRange);
        if (max < 1 || max > kMaxRecordsPerReply)
            return nak(kNakLength);
        // The range excludes to, and the 64-bit sum cannot overflow. From 100, to 500 and max 40
        // with 120 records held give end 120 and count 20; a from past the last record gives count
        // 0.
        const quint64 end = std::min<quint64>({to, d.Records.size(), quint64(from) + max});
        QByteArray body;
        const quint32 count = end > from ? static_cast<quint32>(end - from) : 0;
        // The reply leads with the index to ask for next, 120 in that case, shifted by
        // UnloadNextSkew when that fault is set.
        PutU32(body, from + count + static_cast<quint32>(Faults.UnloadNextSkew));
        PutU16(body, static_cast<quint16>(count));
        for (quint32 i = 0; i < count; ++i) {
            const TLoggedRecord& r = d.Records[from + i];
            PutU16(body, static_cast<quint16>(r.DataId));
            PutU32(body, r.Seconds);
            PutU32(body, std::bit_cast<quint32>(r.Value));
        }
        return ack(body);
    }
    case kFuncImageList: {
        const size_t total = d.Images.size();
        const size_t first = q.DestIntDB;
        // The comparison guards the unsigned subtraction, which would wrap if first lay past the
        // end. Such a request still gets the total, with no entries.
        const size_t n = first < total ? std::min<size_t>(kMaxImageEntries, total - first) : 0;
        QByteArray body;
        PutU16(body, static_cast<quint16>(total));
        PutU16(body, static_cast<quint16>(n));
        for (size_t i = 0; i < n; ++i) {
            PutU32(body, d.Images[first + i].Seconds);
            PutU32(body, static_cast<quint32>(d.Images[first + i].Jpeg.size()));
        }
        return ack(body);
    }
    case kFuncImageBlock: {
        if (q.DestIntDB >= d.Images.size())
            return nak(kNakRange);
        const QByteArray& jpeg = d.Images[q.DestIntDB].Jpeg;
        const qsizetype offset = qsizetype(q.SrcIntDB) * kImageBlock;
        // The last block may be short. When the length is a multiple of kImageBlock there is no
        // short one, and the block after the last is refused.
        if (offset >= jpeg.size())
            return nak(kNakRange);
        return ack(jpeg.mid(offset, kImageBlock));
    }
    case kFuncAudio: {
        if (b.size() < 6)
            return nak(kNakLength);
        const int partition = static_cast<quint8>(b[0]);
        const int index = static_cast<quint8>(b[1]);
        const int block = GetU16(b, 2);
        const int count = GetU16(b, 4);
        if (count > kUploadBlock || b.size() != 6 + count)
            return nak(kNakLength);
        QByteArray& file = d.AudioFiles[{partition, index}];
        // Blocks go straight into the device's file, with no end block. Once two full blocks are
        // held, block 2 is appended, and a full block 1 sent again ends exactly at the file's
        // size, so it is acknowledged unchanged. Any block but the last must be full, or the next
        // one does not fit on.
        if (block == 0)
            file = b.mid(6);
        else if (qsizetype(block) * kUploadBlock == file.size())
            file += b.mid(6);
        else if (qsizetype(block) * kUploadBlock + count != file.size())
            return nak(kNakRange);
        return ack();
    }
    default:
        return nak(kNakUnknownFunction);
    }
}
