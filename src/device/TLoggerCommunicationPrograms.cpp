// Program control and device upgrade: bank status, start and stop, clear,
// bank erase, FX activation, firmware and software banks.
#include "TLoggerCommunication.h"

#include "HeldPrograms.h"

#include "RequestFailureText.h"

#include "Clock.h"
#include "DeviceMap.h"
#include "DeviceReplies.h"
#include "FormatText.h"
#include "Prompter.h"
#include "StatusText.h"
#include "TLoggerProfile.h"
#include "TPmPelmoraProtocol.h"
#include "Texts.h"
#include "UpgradeFiles.h"
#include "texts/Loggercommunicationstrings.h"
#include "texts/Mainstrings.h"

#include <QFileInfo>
#include <QtEndian>

#include <functional>
#include <optional>
#include <utility>

namespace LCS = Loggercommunicationstrings;

namespace {

constexpr int kBankStatusRegister = 78;
constexpr int kActivationRegister = 0;
constexpr quint16 kActivationWord = 0xA55A;
constexpr int kK8ClearedAddress = 1;
constexpr int kPollCycleMs = 100;
constexpr int kK8EraseCycles = 60;
constexpr int kK4FXEraseCycles = 250;
constexpr int kActivationCycles = 50;
constexpr int kActivationCycleMs = 300;
const char* const kDeviceCleared = "Device cleared successfully.";
const char* const kConversionFile = "_Conversion.fls";

bool IsK8(int type)
{
    return type == 17 || type == 18;
}

bool IsFX(int type)
{
    return type >= 12 && type <= 15;
}

bool IsGTType(int type)
{
    return type == 16 || type == 19;
}

// The configuration image a re-read of the device information must not
// lose, by logger type.
bool KeepsImageOnRefresh(int type)
{
    return IsFX(type) || IsK8(type);
}

bool KeepsImageOnUpgrade(int type)
{
    return type == 5 || type == 8 || type == 10 || type == 11 || IsFX(type);
}

} // namespace

TResultCode TLoggerCommunication::ReadBankStatus(qint16& word)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FProfile || !FProtocol)
        return TResultCode::BadArgument;
    if (IsGTType(FProfile->Type) || IsK8(FProfile->Type))
        return TResultCode::Done;
    quint16 value = 0;
    const TResultCode r = FProtocol->ReadRegisters(&value, kBankStatusRegister, false, DeviceAddress(), 1);
    if (r != TResultCode::Done)
        return Fail(r);
    word = qint16(value);
    return TResultCode::Done;
}

TResultCode TLoggerCommunication::StopProgram()
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FProtocol)
        return TResultCode::BadArgument;
    NameRequest(LCS::RequestStopProgram);
    const qint64 framesBefore = FProtocol->FramesSent();
    const TResultCode r = FProtocol->StopProgram(DeviceAddress(), false);
    if (r != TResultCode::Done)
        return FailChange(r, framesBefore);
    ShowStatus(QString());
    return TResultCode::Done;
}

TResultCode TLoggerCommunication::StartProgram()
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FProtocol)
        return TResultCode::BadArgument;
    ShowStatus(Tr(LCS::StartingProgram));
    NameRequest(LCS::RequestStartProgram);
    const qint64 framesBefore = FProtocol->FramesSent();
    const TResultCode r = FProtocol->StartProgram(DeviceAddress(), false);
    if (r != TResultCode::Done)
        return FailChange(r, framesBefore);
    ShowStatus(QString());
    return TResultCode::Done;
}

TResultCode TLoggerCommunication::RestartPrograms()
{
    const TAbortSpared spared(*this);
    return StartProgram();
}

TResultCode TLoggerCommunication::ClearDevice()
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FProfile || !FProtocol)
        return TResultCode::BadArgument;
    const int type = FProfile->Type;
    NameRequest(LCS::RequestClearDevice);
    const qint64 framesBefore = FProtocol->FramesSent();
    const TResultCode r = FProtocol->ClearDevice(DeviceAddress(), false, IsK8(type));
    if (r != TResultCode::Done && !K8TookUnansweredClear(r)) {
        // A K8 clear that went out and could not be asked about (the link
        // gone) may have moved the logger to address 1: the next connection
        // asks there.
        if (IsK8(type) && WentOutUnanswered(framesBefore))
            NoteUnconfirmedAddress(kK8ClearedAddress);
        return FailChange(r, framesBefore);
    }

    // The erase runs in the device after its acknowledgement: wait until its
    // end-of-data pointer reads 0 or the time is up. A cleared K8 answers on
    // address 1 only, so that is where it is asked. Only that 0 confirms the
    // erase: a poll the logger refuses, or one the link did not survive,
    // ends the wait as the command's failure; one left unanswered (the
    // device may be busy erasing) is asked again at the next turn.
    const bool waits = IsK8(type) || type == 12;
    bool confirmed = !waits;
    TResultCode pollFailure = TResultCode::Done;
    quint32 endOfData = 0;
    if (waits) {
        NameRequest(LCS::RequestEraseWait);
        const int cycles = IsK8(type) ? kK8EraseCycles : kK4FXEraseCycles;
        const int pollAddress = IsK8(type) ? kK8ClearedAddress : DeviceAddress();
        QString text = Tr(LCS::WaitingErase) + QStringLiteral(" ..");
        const auto closed = [this] { return FClosedOnPurpose; };
        // A link closed on purpose ends the wait; the logger took the clear
        // all the same, so what the profile holds of it is cleared below.
        for (int cycle = 0; cycle < cycles && !closed(); ++cycle) {
            if (cycle % 10 == 0) {
                quint16 pointers[4] = {1, 1, 1, 1};
                pollFailure = FProtocol->ReadRegisters(pointers, quint16(DeviceMap::DataPointerRegister(type)), false,
                                                       pollAddress, 4);
                if (pollFailure == TResultCode::Done) {
                    endOfData = quint32(pointers[2]) | (quint32(pointers[3]) << 16);
                    if (endOfData == 0) {
                        confirmed = true;
                        break;
                    }
                } else if (FProtocol->Status() == commsstatus::Refused || !FConnected || !FLink
                           || !FLink->IsConnected() || pollFailure == TResultCode::Cancelled) {
                    break;
                }
                text += QLatin1Char('.');
                ShowStatus(text);
            }
            (void)WaitFor(FClock, kPollCycleMs, 10, closed);
        }
    }
    // The erase not confirmed by a failed poll: that poll's failure is the
    // command's (noted now, while the protocol still tells what it was).
    const TResultCode waitResult = confirmed || FClosedOnPurpose || pollFailure == TResultCode::Done
        ? TResultCode::Done
        : FailChange(pollFailure, framesBefore);

    // The logger took the clear: what the profile holds of it is cleared,
    // whatever the wait came to, so the next request finds a K8 on its new
    // address.
    if (QByteArray* image = FProfile->ModelImage())
        image->fill('\0');
    if (type == 10 && FProfile->LookupTable)
        FProfile->LookupTable->fill('\0');
    QByteArray& cal = FProfile->CalibrationBlock;
    if (cal.size() < TLoggerProfile::kCalibrationBlockSize)
        cal.append(QByteArray(TLoggerProfile::kCalibrationBlockSize - cal.size(), '\0'));
    if (IsK8(type)) {
        FProfile->CommsAddr = kK8ClearedAddress;
        FProfile->CommsAddrUnconfirmed.reset();
        cal[DeviceMap::kCalCommsAddress] = char(kK8ClearedAddress);
        cal[DeviceMap::kCalCommsAddress + 1] = 0;
        if (!FProfile->SaveIdentity())
            FPrompter.ShowError(FProfile->LastError());
    } else {
        cal[DeviceMap::kCalSoftwareVersion] = 0;
        cal[DeviceMap::kCalSoftwareVersion + 1] = 0;
    }
    // Closed on purpose during the erase: nothing was read back, so no
    // success is told.
    if (FClosedOnPurpose) {
        ShowStatus(QString());
        return TResultCode::Cancelled;
    }
    if (waitResult != TResultCode::Done) {
        ShowStatus(QString());
        return waitResult;
    }
    // Every poll answered, but the end of data never read 0: the erase is
    // not confirmed, and that is no success.
    if (!confirmed) {
        ShowStatus(QString());
        FPrompter.ShowError(FormatText(Tr(LCS::EraseNotConfirmed), {QString::number(endOfData)}));
        RefuseCommand(true);
        return TResultCode::BadArgument;
    }

    // The cleared device is read back; only a device that answered is said
    // to be cleared.
    NameRequest(LCS::RequestReadBackCleared);
    const TResultCode readBack = IsK8(type) ? GetConfig() : ReadDeviceInfo();
    if (readBack != TResultCode::Done) {
        // The device information's read tells its own failure in a box
        // naming its step: it is not told twice.
        if (!IsK8(type) && readBack != TResultCode::Cancelled && readBack != TResultCode::Busy)
            FCommandEnd.Told = true;
        ShowStatus(QString());
        return readBack;
    }
    FPrompter.ShowInformation(QString::fromLatin1(kDeviceCleared));
    ShowStatus(QString());
    return TResultCode::Done;
}

bool TLoggerCommunication::K8TookUnansweredClear(TResultCode result)
{
    // A K8 that took its clear answers on address 1 from then on, the
    // clear's acknowledgement included; one lost on the line leaves the
    // logger there while the profile names its old address, and every
    // request after would go unanswered. So a clear left unanswered (not
    // refused, the link up) is followed by one question at address 1: a
    // logger that answers there took it, and the clear goes on as one
    // acknowledged (its erase waited for, the profile moved to address 1).
    if (!FProfile || !IsK8(FProfile->Type) || result != TResultCode::NoReply || FClosedOnPurpose
        || DeviceAddress() == kK8ClearedAddress || FProtocol->Status() == commsstatus::Refused || !FConnected
        || !FLink || !FLink->IsConnected())
        return false;
    quint16 pointers[4] = {};
    return FProtocol->ReadRegisters(pointers, quint16(DeviceMap::DataPointerRegister(FProfile->Type)), false,
                                    kK8ClearedAddress, 4)
           == TResultCode::Done;
}

TResultCode TLoggerCommunication::DeleteSoftwareBanks()
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FProfile || !FProtocol)
        return TResultCode::BadArgument;
    std::vector<int> banks;
    switch (FProfile->Type) {
    case 5: case 9: case 10: case 13: case 14: banks = {3, 2, 1}; break;
    case 11: banks = {2, 1}; break;
    case 8: case 12: case 15: banks = {1}; break;
    default: return TResultCode::Done;
    }
    // A bank deleted before an Abort stays deleted.
    const qint64 framesBefore = FProtocol->FramesSent();
    for (const int bank : banks) {
        NameRequest(FormatText(Tr(LCS::RequestDeleteBank), {QString::number(bank)}));
        const TResultCode r = FProtocol->DeleteSoftwareBank(bank, DeviceAddress(), false);
        if (r != TResultCode::Done)
            return FailChange(r, framesBefore);
    }
    return TResultCode::Done;
}

TResultCode TLoggerCommunication::WaitForFXActivation(bool tellSilence)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FProfile || !FProtocol)
        return TResultCode::BadArgument;
    int reported = 0;
    NameRequest(LCS::ActivationStep);
    TResultCode r = FProtocol->ReadDeviceType(reported, DeviceAddress(), false);
    if (r != TResultCode::Done) {
        // The logger's refusal is its answer and a line that went is no
        // silence: each is told as what it was; only silence is a device
        // that does not respond.
        const bool silent = FProtocol->Status() != commsstatus::Refused && FConnected;
        r = Fail(r);
        if (!FClosedOnPurpose && tellSilence)
            TellFailure(silent ? Tr(LCS::NoResponse)
                               : RequestFailureText(FProtocol.get(), FConnected, Tr(LCS::ActivationStep)));
        return r;
    }
    const int type = FProfile->Type;
    if (!IsFX(type) && !IsK8(type))
        return TResultCode::Done;
    const quint16 word = kActivationWord;
    r = FProtocol->WriteRegistersNoReply(&word, kActivationRegister, false, DeviceAddress(), 1);
    if (r != TResultCode::Done)
        return Fail(r);
    if (!WaitWithDots(Tr(IsK8(type) ? LCS::WaitingK8 : LCS::WaitingFX), kActivationCycles, kActivationCycleMs))
        return TResultCode::Cancelled;
    if (!IsK8(type)) {
        // A device that did not come back is reported, not passed off as
        // activated; the read told its failure in a box naming its step.
        r = RefreshDeviceInfo();
        if (r != TResultCode::Done) {
            if (r != TResultCode::Cancelled && r != TResultCode::Busy && FCommandFailed)
                FCommandEnd.Told = true;
            // The word went out: an Abort that ended the read after it
            // leaves a logger that may run the new programs.
            if (r == TResultCode::Cancelled && !FClosedOnPurpose)
                NoteChangeUnawaited();
            return r;
        }
    }
    return TResultCode::Done;
}

TResultCode TLoggerCommunication::ActivateFXReadBack(bool tellSilence, TFxActivation& activation)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FProfile)
        return TResultCode::BadArgument;
    activation = {};
    const auto read = [this](QByteArray& block) {
        block = QByteArray(128, '\0'); // room for every model's block
        return ReadVersionBlock(reinterpret_cast<quint8*>(block.data()));
    };
    TResultCode r = read(activation.Before);
    if (r != TResultCode::Done)
        return r;
    activation.Stage = TFxActivation::TStage::Activate;
    r = WaitForFXActivation(tellSilence);
    if (r != TResultCode::Done)
        return r;
    activation.Stage = TFxActivation::TStage::ReadAfter;
    r = read(activation.After);
    if (r != TResultCode::Done)
        return r;
    activation.Stage = TFxActivation::TStage::Judged;
    activation.Taken = FxActivationTaken(FProfile->Type, activation.Before, activation.After);
    return TResultCode::Done;
}

bool TLoggerCommunication::WaitWithDots(const QString& text, int cycles, int cycleMs)
{
    QString shown = text + QStringLiteral(" ..");
    const auto closed = [this] { return FClosedOnPurpose; };
    for (int cycle = 0; cycle < cycles; ++cycle) {
        if (closed())
            return false;
        if (cycle % 5 == 0) {
            shown += QLatin1Char('.');
            ShowStatus(shown);
        }
        (void)WaitFor(FClock, cycleMs, 10, closed);
    }
    return !closed();
}

TResultCode TLoggerCommunication::RefreshDeviceInfo()
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FProfile)
        return TResultCode::BadArgument;
    std::optional<QByteArray> kept;
    if (KeepsImageOnRefresh(FProfile->Type) && FProfile->ModelImage())
        kept = *FProfile->ModelImage();
    const int type = FProfile->Type;
    const TResultCode r = ReadDeviceInfo();
    if (kept && FProfile->Type == type && FProfile->ModelImage())
        *FProfile->ModelImage() = *kept;
    ShowStatus(QString());
    return r;
}

TResultCode TLoggerCommunication::SendSoftwareList(const QString& softwareList)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (FProfile && IsGTType(FProfile->Type))
        return SendGTSoftware(softwareList);
    if (!FProfile || !FProtocol)
        return TResultCode::BadArgument;
    // Commas separate the banks; everything else, spaces and "~" included, is the path.
    const QStringList entries = softwareList.split(QLatin1Char(','));
    for (int i = 0; i < entries.size(); ++i) {
        const int bank = i + 1;
        ShowStatus(FormatText(LCS::SendingBank, bank));
        const TCommandEnd endBefore = FCommandEnd;
        const bool failedBefore = FCommandFailed;
        const TResultCode r = bank > 3 ? TResultCode::BadArgument
                                       : FProtocol->SendSoftwareBank(bank, DeviceAddress(), entries[i]);
        if (r != TResultCode::Done && bank <= 3 && FProtocol->EndBlockReplyLost()) {
            const QString what = FormatText(Tr(LCS::SoftwareBankFile), {QString::number(bank), QFileInfo(entries[i]).fileName()});
            const TResultCode settled = SettleLostEndBlock(r, what, bank, endBefore, failedBefore);
            if (settled != TResultCode::Done)
                return settled;
            FBankSent = true;
            continue;
        }
        if (r != TResultCode::Done)
            return Fail(r);
        FBankSent = true;
    }
    ShowStatus(Tr(LCS::SoftwareSuccess));
    return TResultCode::Done;
}

TResultCode TLoggerCommunication::UpgradeDevice(const QString& firmwareFile, const QString& softwareList,
                                                const QString& openATList, bool stop,
                                                const TUpgradeVersions& versions)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FProfile || !FProtocol)
        return TResultCode::BadArgument;
    FOpenATNotLoaded = false;
    FUpgradeTouched = false;
    FGTStoreSent.clear();
    if (firmwareFile.isEmpty() && softwareList.isEmpty() && openATList.isEmpty())
        return TResultCode::Done;
    const int type = FProfile->Type;
    // Every file is read before the first request: the logger is never
    // stopped or half-upgraded for a file that cannot be sent.
    if (const std::optional<QString> refusal = UpgradeFilesRefusal(type, firmwareFile, softwareList, openATList)) {
        FPrompter.ShowError(*refusal);
        RefuseCommand(true);
        return TResultCode::BadArgument;
    }
    // A GT module is touched only once its store begins; every other
    // model from its first request on.
    if (IsGTType(type))
        return SendSoftwareList(softwareList);
    FUpgradeTouched = true;
    const bool classic = !IsFX(type) && !IsK8(type);
    const bool onlyOpenAT = firmwareFile.isEmpty() && softwareList.isEmpty();

    // What the logger runs and holds is read before anything changes it: a
    // file whose last reply is lost is judged against it.
    struct TUpgradeScope {
        TLoggerCommunication& Comms;
        ~TUpgradeScope()
        {
            Comms.FHeldBefore.reset();
            Comms.FUpgradeVersions = {};
            Comms.FBankSent = false;
        }
    } const scope{*this};
    FUpgradeVersions = versions;
    FBankSent = false;
    if (!onlyOpenAT) {
        QByteArray held;
        const TResultCode r = ReadHeldPrograms(held);
        if (r != TResultCode::Done)
            return Fail(r);
        FHeldBefore = held;
    }

    // An Abort once something of the upgrade went out (the stop, a block of
    // a file) leaves a logger that may hold part of it: noted in the
    // command's end, so that it is told and what the logger holds is read
    // again, never taken for "nothing happened".
    const qint64 changeFrom = FProtocol->FramesSent();
    const auto notePartSent = [&](TResultCode r) {
        if (r == TResultCode::Cancelled && !FClosedOnPurpose && WentOutUnanswered(changeFrom))
            NoteChangeUnawaited();
        return r;
    };
    bool stopped = false;
    if (classic && stop && !onlyOpenAT) {
        ShowStatus(Tr(LCS::StoppingProgram));
        const TResultCode r = FProtocol->StopProgram(DeviceAddress(), false);
        // A stop whose answer Abort cut may have been taken: told so (no
        // start goes out over the answer still on its way).
        if (r != TResultCode::Done)
            return notePartSent(Fail(r));
        stopped = true;
    }
    // Whatever fails after the stop, the logger is not left without its
    // programs; the failure that ended the upgrade is what is returned.
    const auto endStopped = [&](TResultCode failure) {
        // The start notes its own failure when it is the first; the
        // upgrade's failure, which came before, is what the user is told.
        if (stopped)
            (void)StartStoppedPrograms();
        return failure;
    };
    if (!firmwareFile.isEmpty()) {
        const TCommandEnd endBefore = FCommandEnd;
        const bool failedBefore = FCommandFailed;
        TResultCode r = FProtocol->SendFirmware(DeviceAddress(), firmwareFile, type);
        if (r != TResultCode::Done && FProtocol->EndBlockReplyLost()) {
            const QString what = FormatText(Tr(LCS::FirmwareFile), {QFileInfo(firmwareFile).fileName()});
            r = SettleLostEndBlock(r, what, 0, endBefore, failedBefore);
            if (r != TResultCode::Done)
                return endStopped(notePartSent(r));
        }
        if (r != TResultCode::Done)
            return endStopped(notePartSent(Fail(r)));
    }
    // The conversion file turns the logger into another model, which is
    // started by its own activation later.
    if (softwareList.isEmpty() && firmwareFile.contains(QLatin1String(kConversionFile)))
        return TResultCode::Done;
    if (!softwareList.isEmpty()) {
        const TResultCode r = SendSoftwareList(softwareList);
        if (r != TResultCode::Done)
            return endStopped(notePartSent(r));
    }
    // The module's failures were told to the user inside; the logger's own
    // upgrade goes on to its start and version check.
    const TResultCode openAT = openATList.isEmpty() ? TResultCode::Done : UpgradeOpenAT(openATList);
    // The logger holds what it was sent by now: a start it does not take
    // is told as that, not as an upgrade that failed.
    if (stopped) {
        const TResultCode r = StartStoppedPrograms();
        if (r != TResultCode::Done) {
            const TResultCode failure = notePartSent(Fail(r));
            if (!FClosedOnPurpose && failure != TResultCode::Cancelled && failure != TResultCode::Busy)
                TellFailure(FormatText(Tr(LCS::UpgradeSentNotStarted), {OutcomeReason(FCommandEnd, r)}));
            return failure;
        }
    }

    ShowStatus(Tr(LCS::GettingVersionInfo));
    QByteArray calibration(TLoggerProfile::kCalibrationBlockSize, '\0');
    const TResultCode r =
        FProtocol->ReadCalibrationBlock(DeviceAddress(), reinterpret_cast<quint8*>(calibration.data()), false);
    if (r != TResultCode::Done) {
        const TResultCode failure = notePartSent(Fail(r));
        if (!FClosedOnPurpose)
            TellFailure(RequestFailureText(FProtocol.get(), FConnected, QStringLiteral("Reading the logger's details")));
        return failure;
    }
    FProfile->CalibrationBlock = calibration;
    if (openAT == TResultCode::Done)
        ShowStatus(Tr(FOpenATNotLoaded ? LCS::UpgradeOpenATNotLoaded : LCS::UpgradeSuccess));

    std::optional<QByteArray> kept;
    if (KeepsImageOnUpgrade(type) && FProfile->ModelImage())
        kept = *FProfile->ModelImage();
    const TResultCode info = ReadDeviceInfo();
    if (kept && FProfile->Type == type && FProfile->ModelImage())
        *FProfile->ModelImage() = *kept;
    // The read tells its own failure in a box naming its step. A logger
    // that refused it is still there and the upgrade goes on; one that fell
    // silent, or a line that went, ends it here, told once.
    if (info != TResultCode::Done && info != TResultCode::Cancelled && info != TResultCode::Busy
        && FProtocol->Status() != commsstatus::Refused) {
        if (FCommandFailed)
            FCommandEnd.Told = true;
        return info;
    }
    return openAT;
}

TResultCode TLoggerCommunication::ReadHeldPrograms(QByteArray& held)
{
    const int type = FProfile->Type;
    if (IsK8(type) || IsFX(type)) {
        if (const std::optional<TMemorySpan> span = VersionBlockSpan(type)) {
            held = QByteArray(span->Length, '\0');
            return FProtocol->ReadMemory(reinterpret_cast<quint8*>(held.data()), span->Address, false,
                                         DeviceAddress(), span->Length);
        }
    }
    held = QByteArray(TLoggerProfile::kCalibrationBlockSize, '\0');
    return FProtocol->ReadCalibrationBlock(DeviceAddress(), reinterpret_cast<quint8*>(held.data()), false);
}

TResultCode TLoggerCommunication::SettleLostEndBlock(TResultCode sent, const QString& what, int bank,
                                                     const TCommandEnd& endBefore, bool failedBefore)
{
    // The retry's refusal is no answer about the file: the command's end is
    // what it was before the file, and what the logger holds is asked.
    FCommandEnd = endBefore;
    FCommandFailed = failedBefore;
    const int type = FProfile->Type;
    const auto told = [&](const TText& text) {
        NoteFailure(TCommandOutcome::Silent);
        TellFailure(FormatText(Tr(text), {what}));
        if (OnNotify)
            OnNotify(*this);
        return sent;
    };
    if (FClosedOnPurpose)
        return Fail(sent);
    QByteArray after;
    const TResultCode read = ReadHeldPrograms(after);
    if (FClosedOnPurpose)
        return Fail(read == TResultCode::Done ? sent : read);
    // Without both readings nobody can tell: the box says the logger may
    // hold the file.
    if (read != TResultCode::Done || !FHeldBefore)
        return told(LCS::UploadEndUnconfirmed);
    const std::optional<quint32> expected = bank == 0 ? FUpgradeVersions.Firmware : FUpgradeVersions.Software;
    switch (UploadLanded(type, bank, FBankSent, *FHeldBefore, after, expected)) {
    case TUploadLanded::Yes: return TResultCode::Done;
    case TUploadLanded::No: return told(LCS::UploadEndNotStored);
    case TUploadLanded::Unknown: break;
    }
    return told(LCS::UploadEndUnconfirmed);
}

TResultCode TLoggerCommunication::StartStoppedPrograms()
{
    ShowStatus(Tr(LCS::StartingProgram));
    const TAbortSpared spared(*this);
    const TResultCode r = FProtocol->StartProgram(DeviceAddress(), false);
    if (r == TResultCode::Done)
        ShowStatus(QString());
    return r;
}
