// Configuration sending: the register-image models by their plans, the K8
// family by delta records through register 58, the Brellow GT by a text on
// its module.
#include "TLoggerCommunication.h"

#include "ATCommands.h"
#include "BrellowGTText.h"
#include "DeltaRecords.h"
#include "DeviceMap.h"
#include "K8Dictionary.h"
#include "K8Image.h"
#include "ModelPlans.h"
#include "PmFrame.h"
#include "StatusText.h"
#include "TLoggerProfile.h"
#include "TPmPelmoraProtocol.h"
#include "texts/Loggercommunicationstrings.h"

#include <QList>

#include <algorithm>

namespace LCS = Loggercommunicationstrings;

namespace {

// K8 family: 63 written to register 63 commits the held delta blocks, 0
// empties the hold; a lost commit is written again at most twice more.
constexpr quint16 kK8CommitRegister = 63;
constexpr quint16 kK8CommitValue = 63;
constexpr quint16 kK8EmptyHoldValue = 0;
constexpr int kK8CommitAttempts = 3;

const QByteArray* PlanBlock(const TLoggerProfile& profile, TPlanSource source)
{
    switch (source) {
    case TPlanSource::Image:
        return profile.ModelImage();
    case TPlanSource::LookupBlock:
        return profile.LookupTable.get();
    case TPlanSource::SamplerBlock:
        return profile.SamplerBlock.get();
    case TPlanSource::Constant:
        return nullptr;
    }
    return nullptr;
}

bool SamplerPresent(const TLoggerProfile& profile)
{
    return profile.Type == 13 && (profile.LogFlags & DeviceMap::kSamplerFlag) != 0;
}

QString NoteText(const TPlanStep& step)
{
    switch (step.Note) {
    case TPlanNote::None:
        return {};
    case TPlanNote::Sensor:
        return FormatText(LCS::SendingSensorConfig, step.NoteArg);
    case TPlanNote::Alarm:
        return FormatText(LCS::SendingAlarmConfig, step.NoteArg);
    case TPlanNote::LookupTable:
        return FormatText(LCS::SendingLookupTable, step.NoteArg, step.NoteTotal);
    case TPlanNote::LookupTable1:
        return FormatText(LCS::SendingLookupTable1, step.NoteArg, step.NoteTotal);
    case TPlanNote::LookupTable2:
        return FormatText(LCS::SendingLookupTable2, step.NoteArg, step.NoteTotal);
    }
    return {};
}

// A text line that would break the module's line layout, or inject a command.
bool HoldsControlCharacter(QByteArrayView line)
{
    for (const char c : line) {
        if (quint8(c) < 0x20 || c == '\x7F')
            return true;
    }
    return false;
}

} // namespace

TResultCode TLoggerCommunication::SendConfig(quint32 mask, std::vector<std::int32_t>* changes)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    SendBlocksTaken = 0;
    SendBlocksHeld.clear();
    SendBlocksUnknown.clear();
    SendBlocksPlanned = 0;
    if (!FProfile || !FProtocol)
        return TResultCode::BadArgument;
    const int type = FProfile->Type;
    if (type == 16 || type == 19)
        return SendBrellowGTConfig();
    if (type == 17 || type == 18) {
        if (!changes)
            return TResultCode::BadArgument;
        return SendK8Config(*changes);
    }
    if (const TImagePlan* plan = PlanForLoggerType(type))
        return SendPlanConfig(*plan, mask);
    return TResultCode::Done;
}

TResultCode TLoggerCommunication::SendPlanConfig(const TImagePlan& plan, quint32 mask)
{
    const auto runs = [&](const TPlanStep& step) {
        return StepSelected(step, mask, plan.UsesMask)
            && (step.Condition != TPlanCondition::SamplerPresent || SamplerPresent(*FProfile));
    };
    const auto blockOf = [&](const TPlanStep& step) {
        const QByteArray* block = PlanBlock(*FProfile, step.Source);
        return block ? QByteArrayView(*block) : QByteArrayView();
    };
    // Every block a step will read must be there before the first request,
    // so that a missing block never leaves the device half written.
    for (const TPlanStep& step : plan.Write) {
        if (runs(step) && StepWords(step, blockOf(step)).isEmpty())
            return TResultCode::BadArgument;
    }

    SendBlocksPlanned = int(std::count_if(plan.Write.begin(), plan.Write.end(), runs));
    ShowStatus(FormatText(LCS::SendingConfig, plan.ModelName));
    const int address = DeviceAddress();
    for (const TPlanStep& step : plan.Write) {
        if (step.Note != TPlanNote::None)
            ShowStatus(NoteText(step));
        if (!runs(step))
            continue;
        TResultCode r = TResultCode::Done;
        const qint64 framesBefore = FProtocol->FramesSent();
        QByteArray sent;
        if (step.Space == TPlanSpace::Registers) {
            const QList<quint16> words = StepWords(step, blockOf(step));
            sent = QByteArray(reinterpret_cast<const char*>(words.constData()), words.size() * 2);
            r = FProtocol->WriteRegisters(words.constData(), int(step.Address), false, address, int(words.size()));
        } else {
            const QByteArrayView piece = blockOf(step).sliced(step.First, step.Length);
            sent = piece.toByteArray();
            r = FProtocol->WriteMemory(reinterpret_cast<const quint8*>(piece.data()), int(step.Address), false,
                                       address, int(piece.size()));
        }
        const bool unanswered = r != TResultCode::Done && WentOutUnanswered(framesBefore);
        if (r == TResultCode::Done || unanswered)
            ++SendBlocksTaken;
        // A write whose answer was lost may or may not have been taken: the
        // logger, while it still answers, is asked what it holds there.
        // Only then is the block counted as held; a refusal, a cancel or a
        // link gone leaves it unknown.
        const bool held = r == TResultCode::Done ||
            (unanswered && r == TResultCode::NoReply && FProtocol->Status() == commsstatus::TimedOut && Connected() &&
             ReadsBackAsSent(step, sent, address));
        if (held && step.Source != TPlanSource::Constant)
            SendBlocksHeld.push_back({step.Source, step.First, step.Length});
        else if (unanswered && !held)
            SendBlocksUnknown.push_back({step.Source, step.First, step.Length});
        if (r != TResultCode::Done)
            return Fail(r);
    }
    ShowStatus(Tr(LCS::ConfigSent));
    return TResultCode::Done;
}

TResultCode TLoggerCommunication::FailChange(TResultCode result, qint64 framesBefore)
{
    // Only the user's Abort: a link closed on purpose or lost is told as
    // such, and a refusal is the logger's answer that it kept what it had.
    const bool unawaited = result == TResultCode::Cancelled && !FClosedOnPurpose && WentOutUnanswered(framesBefore);
    result = Fail(result);
    if (unawaited)
        NoteChangeUnawaited();
    return result;
}

void TLoggerCommunication::NoteChangeUnawaited()
{
    if (FGateDepth > 0 && FGateWork == TWork::Command)
        FCommandEnd.ChangeUnawaited = true;
}

bool TLoggerCommunication::WentOutUnanswered(qint64 framesBefore) const
{
    // A refusal is an answer: the logger kept what it had. A refusal after
    // a retry may follow a try the logger took and whose answer was lost.
    const qint64 frames = FProtocol->FramesSent() - framesBefore;
    return frames > 1 || (frames == 1 && FProtocol->Status() != commsstatus::Refused);
}

bool TLoggerCommunication::ReadsBackAsSent(const TPlanStep& step, QByteArrayView sent, int address)
{
    if (sent.isEmpty())
        return false;
    if (step.Space == TPlanSpace::Registers) {
        QList<quint16> words(sent.size() / 2, 0);
        // A write carries more words than one read brings.
        for (qsizetype at = 0; at < words.size(); at += kMaxReadWords) {
            const int count = int(std::min<qsizetype>(kMaxReadWords, words.size() - at));
            if (FProtocol->ReadRegisters(words.data() + at, int(step.Address + at), false, address, count) !=
                TResultCode::Done)
                return false;
        }
        return QByteArrayView(reinterpret_cast<const char*>(words.constData()), words.size() * 2) == sent;
    }
    QByteArray bytes(sent.size(), '\0');
    return FProtocol->ReadMemory(reinterpret_cast<quint8*>(bytes.data()), int(step.Address), false, address,
                                 int(bytes.size())) == TResultCode::Done &&
           bytes == sent;
}

TResultCode TLoggerCommunication::SendK8Config(std::vector<std::int32_t>& changes)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    K8ConfigSent = 1;
    K8ConfirmedAddress.reset();
    if (changes.empty())
        return TResultCode::Done;
    const QByteArray* image = FProfile ? FProfile->K8Image.get() : nullptr;
    if (!image || !FProtocol)
        return TResultCode::BadArgument;
    const int address = DeviceAddress();
    // A comms address among the records moves the logger at the commit; it
    // confirms from there.
    int newAddress = address;
    const std::optional<TK8Field> addressField = K8FieldOf(kK8CommsAddressId);
    if (addressField && std::find(changes.begin(), changes.end(), addressField->Index) != changes.end()) {
        const int configured = qint16(K8ReadU16(*image, addressField->Offset));
        if (configured >= 1)
            newAddress = configured;
    }

    // Blocks an earlier send left uncommitted must never be committed with
    // these; the identifier before the send tells whether the commit took.
    const quint16 empty = kK8EmptyHoldValue;
    TResultCode r = FProtocol->WriteRegisters(&empty, kK8CommitRegister, false, address, 1);
    quint32 idBefore = 0;
    if (r == TResultCode::Done)
        r = ReadK8ConfigId(address, idBefore);
    if (r != TResultCode::Done)
        return Fail(r);

    QByteArray block(kK8TransferBlockSize, '\0');
    int n = BuildDeltaRecords(block, changes, *image, kK8TransferBlockSize);
    while (n > 0) {
        // An odd count sends the zero byte after the last record as well.
        const int count = (n + 1) / 2;
        std::vector<quint16> words(std::size_t(count), 0);
        for (int i = 0; i < count; ++i)
            words[std::size_t(i)] = quint16(quint8(block[2 * i]) | (quint8(block[2 * i + 1]) << 8));
        r = FProtocol->WriteRegisters(words.data(), DeviceMap::kK8DeltaRegister, false, address, count);
        if (r == TResultCode::Done)
            r = FProtocol->WriteRegisters(nullptr, DeviceMap::kK8DeltaRegister, false, address, 0);
        if (r != TResultCode::Done)
            return Fail(r);
        block.fill('\0');
        n = BuildDeltaRecords(block, changes, *image, kK8TransferBlockSize);
    }

    // The commit has no answer: only a new identifier says the logger
    // applied the records. An unchanged one from a logger that still holds
    // the blocks means the commit was lost on the line, so it goes again.
    const quint16 commit = kK8CommitValue;
    for (int attempt = 0; attempt < kK8CommitAttempts; ++attempt) {
        r = FProtocol->WriteRegistersNoReply(&commit, kK8CommitRegister, false, address, 1);
        if (r != TResultCode::Done) {
            // An earlier commit of this send may have reached the logger.
            if (attempt > 0)
                NoteUnconfirmedAddress(newAddress);
            return Fail(r);
        }
        // Held blocks change nothing until a commit: from here the logger
        // may have applied them.
        SendBlocksTaken = 1;
        quint32 idAfter = 0;
        r = ReadK8ConfigId(newAddress, idAfter);
        // A refusal is an answer: the logger is there, and a read changes
        // nothing, so it is asked once more whether it applied the records
        // rather than leaving the user not knowing what it holds.
        if (r != TResultCode::Done && FProtocol->Status() == commsstatus::Refused)
            r = ReadK8ConfigId(newAddress, idAfter);
        if (r == TResultCode::Done && idAfter != idBefore) {
            K8ConfirmedAddress = newAddress;
            FProfile->CommsAddrUnconfirmed.reset();
            return TResultCode::Done;
        }
        // The logger did not move: it still answers where it was.
        if (r == TResultCode::NoReply && newAddress != address)
            r = ReadK8ConfigId(address, idAfter);
        if (r != TResultCode::Done) {
            // Unanswered at both addresses (the link gone as the logger
            // answered, say): it may have applied the records and moved, and
            // the next connection asks there.
            NoteUnconfirmedAddress(newAddress);
            return Fail(r);
        }
        if (idAfter != idBefore) {
            // Applied, but the logger kept its address.
            K8ConfirmedAddress = address;
            FProfile->CommsAddrUnconfirmed.reset();
            return TResultCode::Done;
        }
    }
    return Fail(TResultCode::NoReply);
}

TResultCode TLoggerCommunication::ReadK8ConfigId(int address, quint32& id)
{
    quint16 words[2] = {0, 0};
    const TResultCode r = FProtocol->ReadRegisters(words, DeviceMap::kK8ConfigIdRegister, false, address, 2);
    id = quint32(words[0]) | (quint32(words[1]) << 16);
    return r;
}

TResultCode TLoggerCommunication::SendBrellowGTConfig()
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    const QByteArray* image = FProfile ? FProfile->BrellowGTImage.get() : nullptr;
    if (!image || !FLink)
        return TResultCode::BadArgument;
    const bool gt = FProfile->Type == 16;
    const QByteArray separator = gt ? QByteArray("\r\n") : QByteArray("\r");
    const QByteArray text = BuildGTConfigText(*image, gt ? TGTLineEnd::CrLf : TGTLineEnd::Cr);
    // 24 lines, each ending with the separator: a field that carries a line
    // break of its own would shift every later line on the module.
    constexpr int kLines = 24;
    const QList<QByteArray> lines = text.split(separator.back());
    if (text.isEmpty() || lines.size() != kLines + 1 || !lines.back().isEmpty())
        return TResultCode::BadArgument;
    for (int i = 0; i < kLines; ++i) {
        QByteArrayView line = lines[i];
        if (gt) {
            if (!line.endsWith('\r'))
                return TResultCode::BadArgument;
            line.chop(1);
        }
        if (HoldsControlCharacter(line))
            return TResultCode::BadArgument;
    }

    ShowStatus(FormatText(LCS::SendingConfig, "Brellow GT"));
    // The module's "ERROR" is its refusal and ends the command as one (a
    // resend would be refused again); no answer at all, its silence.
    const TATResult stored = gt ? WriteScriptDataForResult(*FLink, "config", text)
                                : WriteModuleFileDataForResult(*FLink, "/config", text, false);
    if (stored == TATResult::Error)
        return ModuleRefused();
    // A module that answered the read after its store's answer was lost
    // kept its own text: a store it did not take, told as its refusal. One
    // that refused to tell leaves the store unconfirmed as a silent one does
    // (a resend is offered), and the reason says it answered.
    bool answered = false;
    bool keptItsOwn = false;
    if (stored != TATResult::Ok && !ModuleHoldsGTText(text, answered, keptItsOwn))
        return keptItsOwn ? ModuleRefused(Tr(LCS::ModuleKeptItsConfig))
                          : ModuleNoReply(answered ? Tr(LCS::ModuleWouldNotTell) : QString());
    ShowStatus(Tr(LCS::ConfigSent));
    return TResultCode::Done;
}

bool TLoggerCommunication::ModuleHoldsGTText(const QByteArray& sent, bool& answered, bool& keptItsOwn)
{
    answered = false;
    keptItsOwn = false;
    // The store's answer was lost, not the store: the module may hold the
    // text, and with it the address on its line 16. It is asked what it
    // holds (its own read, as a configuration read asks) while the link is
    // there and nobody ended the command. Its text whole is the send taken.
    // Another whole text is a send it did not take: nothing changed, and
    // that text says where the module answers (an address an earlier lost
    // answer left unsure is settled by it). No whole answer leaves it
    // unknown, and the profile notes the address the text carried, where
    // the module may answer from now on.
    const TGTParseResult wanted = ParseGTConfigText(sent);
    constexpr int kGTCommsAddressOffset = 242;
    const int address = wanted.Image.size() >= kGTCommsAddressOffset + 2
                            ? int(qint16(GetU16(wanted.Image, kGTCommsAddressOffset)))
                            : -1;
    if (!Aborted() && FLink && FLink->IsConnected()) {
        const TATAnswer answer = SendATQueryResult(*FLink, GTConfigReadCommand(), true);
        if (answer.Result == TATResult::Ok) {
            const TGTParseResult held = ParseGTConfigText(answer.Text.toLatin1());
            if (held.Status == TGTParseStatus::Parsed && held.Image.size() >= qsizetype(kBrellowGTImageSize)) {
                if (held.Image == wanted.Image) {
                    if (FProfile)
                        FProfile->CommsAddrUnconfirmed.reset();
                    return true;
                }
                const int heldAt = int(qint16(GetU16(held.Image, kGTCommsAddressOffset)));
                if (FProfile && FProfile->CommsAddrUnconfirmed && heldAt == FProfile->CommsAddr) {
                    FProfile->CommsAddrUnconfirmed.reset();
                    (void)FProfile->SaveIdentity();
                } else {
                    NoteUnconfirmedAddress(heldAt);
                }
                answered = true;
                keptItsOwn = true;
                return false;
            }
        }
        // Its refusal to tell leaves the store's fate unknown all the same.
        answered = answer.Result == TATResult::Error;
    }
    NoteUnconfirmedAddress(address);
    // The module holds this text or the one before: the image it carries is
    // unknown until the module is read again (the editor asks once the link
    // is back, the next connection reads it in any case).
    SendBlocksUnknown.push_back({TPlanSource::Image, 0, kBrellowGTImageSize});
    return false;
}
