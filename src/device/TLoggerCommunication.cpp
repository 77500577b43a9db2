#include "TLoggerCommunication.h"

#include "NameKey.h"

#include "RequestFailureText.h"

#include "ATCommands.h"
#include "Clock.h"
#include "ConnectionEntry.h"
#include "DeviceMap.h"
#include "DeviceReplies.h"
#include "FormatText.h"
#include "GTCalibrationFile.h"
#include "LinkFactory.h"
#include "ModuleAnswers.h"
#include "ModelPlans.h"
#include "PmFrame.h"
#include "ProfileNames.h"
#include "SettingRange.h"
#include "Prompter.h"
#include "TLoggerProfile.h"
#include "TPmPelmoraProtocol.h"
#include "StatusText.h"
#include "TPmTcpServerInterfaceVantelo.h"
#include "TSerialNumber.h"
#include "Windows1252.h"
#include "texts/Loggercommunicationstrings.h"
#include "texts/Mainstrings.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <array>
#include <cstdio>
#include <list>
#include <optional>

namespace LCS = Loggercommunicationstrings;

namespace {

constexpr int kBroadcastAddress = -1;
constexpr int kCallInPollMs = 200;
constexpr int kDefaultReplyTimeoutMs = 3000;

} // namespace

TLoggerCommunication::TLoggerCommunication(TClock& clock, TPrompter& prompter)
    : FClock(clock)
    , FPrompter(prompter)
{
}

TLoggerCommunication::~TLoggerCommunication()
{
    DropLink();
}

void TLoggerCommunication::DropLink()
{
    FProtocol.reset();
    if (FLink) {
        FLink->OnDropped = nullptr;
        FLink->OnTraffic = nullptr;
        FLink->Close();
    }
    FLink.reset();
    FConnected = false;
}

int TLoggerCommunication::DeviceAddress() const
{
    if (!FProfile || FProfile->CommsAddr < 0)
        return kBroadcastAddress;
    return FProfile->CommsAddr;
}

bool TLoggerCommunication::IsGT() const
{
    return FProfile && (FProfile->Type == 16 || FProfile->Type == 19);
}

TResultCode TLoggerCommunication::Fail(TResultCode result)
{
    // A link closed on purpose under the call is no failure of the device.
    if (FClosedOnPurpose && result != TResultCode::Done && result != TResultCode::BadArgument) {
        NoteFailure(TCommandOutcome::ClosedByProgram);
        return TResultCode::Cancelled;
    }
    if (result != TResultCode::Done && result != TResultCode::Busy)
        NoteFailure(OutcomeOf(result, this), FProtocol && FProtocol->Status() == commsstatus::Refused
                                                  ? FProtocol->LastError()
                                                  : QString());
    if (result != TResultCode::Done && result != TResultCode::Cancelled && result != TResultCode::Busy && OnNotify)
        OnNotify(*this);
    return result;
}

void TLoggerCommunication::NoteFailure(TCommandOutcome outcome, const QString& reason, bool told)
{
    // Only a command's first failure counts (the step that failed), and
    // only a command's: a poll's failure waits for its next turn.
    if (FGateDepth == 0 || FGateWork != TWork::Command || outcome == TCommandOutcome::Done)
        return;
    ++FFailuresNoted;
    FLatestFailure = TCommandEnd();
    FLatestFailure.Outcome = outcome;
    FLatestFailure.Reason = outcome == TCommandOutcome::Refused || outcome == TCommandOutcome::Silent ? reason : QString();
    FLatestFailure.Told = told;
    FLatestFailure.Request = FRequestName;
    if (FCommandFailed)
        return;
    FCommandFailed = true;
    FCommandEnd.Outcome = outcome;
    FCommandEnd.Reason = outcome == TCommandOutcome::Refused || outcome == TCommandOutcome::Silent ? reason : QString();
    FCommandEnd.Told = told;
    FCommandEnd.Request = FRequestName;
}

void TLoggerCommunication::NameRequest(const TText& name)
{
    FRequestName = Tr(name);
}

void TLoggerCommunication::NameRequest(const QString& name)
{
    FRequestName = name;
}

void TLoggerCommunication::TellFailure(const QString& text)
{
    FPrompter.ShowError(text);
    if (FCommandFailed)
        FCommandEnd.Told = true;
}

TResultCode TLoggerCommunication::ModuleRefused(const QString& reason)
{
    // An answer cut short by the user's Abort is no refusal of the module's.
    if (!FClosedOnPurpose && Aborted()) {
        NoteFailure(TCommandOutcome::Cancelled);
        return TResultCode::Cancelled;
    }
    // Not the module's refusal when the link was closed on purpose.
    if (!FClosedOnPurpose && OnModuleRefused)
        OnModuleRefused(*this);
    NoteFailure(FClosedOnPurpose ? TCommandOutcome::ClosedByProgram : TCommandOutcome::Refused, reason);
    return TResultCode::NoReply;
}

void TLoggerCommunication::NoteRequestFailure()
{
    if (!FProtocol)
        return;
    const bool linkUp = FLink && FLink->IsConnected();
    switch (FProtocol->Status()) {
    case commsstatus::Refused:
        NoteFailure(TCommandOutcome::Refused, FProtocol->LastError());
        return;
    case commsstatus::Cancelled:
        NoteFailure(FClosedOnPurpose ? TCommandOutcome::ClosedByProgram : TCommandOutcome::Cancelled);
        return;
    default:
        NoteFailure(FClosedOnPurpose ? TCommandOutcome::ClosedByProgram
                    : linkUp         ? TCommandOutcome::Silent
                                     : TCommandOutcome::Cut);
        return;
    }
}

void TLoggerCommunication::RefuseCommand(bool told)
{
    // What a command gives up on after the user's Abort cut its step short
    // is that Abort, not a refusal of what it found.
    NoteFailure(!FClosedOnPurpose && Aborted() ? TCommandOutcome::Cancelled : TCommandOutcome::Refused, {}, told);
}

TResultCode TLoggerCommunication::ModuleNoReply(const QString& reason)
{
    // Not a failure of the device when the link was closed on purpose; a
    // line that went under the read is a lost link, not a module that kept
    // quiet.
    if (FClosedOnPurpose) {
        NoteFailure(TCommandOutcome::ClosedByProgram);
        return TResultCode::NoReply;
    }
    if (FLink && !FLink->IsConnected()) {
        NoteFailure(TCommandOutcome::Cut);
        return TResultCode::NoReply;
    }
    // Nor a module that kept quiet when the user's Abort ended the wait.
    if (Aborted()) {
        NoteFailure(TCommandOutcome::Cancelled);
        return TResultCode::Cancelled;
    }
    if (OnModuleSilent)
        OnModuleSilent(*this);
    NoteFailure(TCommandOutcome::Silent, reason);
    return TResultCode::NoReply;
}

void TLoggerCommunication::ShowStatus(const QString& text, bool refresh)
{
    if (OnStatus)
        OnStatus(*this, text, false, false, refresh);
}

// --- The gate ----------------------------------------------------------------

TLoggerCommunication::TCommand::TCommand(TLoggerCommunication* comms, TWork work) : FComms(comms)
{
    if (!FComms) {
        FEntered = true;
        return;
    }
    if (!FComms->MayEnter()) {
        // Another command waits on the device: this one is refused before
        // anything is sent. A poll tries again at its next tick.
        if (work == TWork::Command)
            FComms->ShowStatus(Tr(LCS::DeviceBusy));
        FComms = nullptr;
        return;
    }
    FKeep = FComms->weak_from_this().lock();
    FComms->EnterGate(work);
    FEntered = true;
}

TLoggerCommunication::TCommand::~TCommand()
{
    if (!FComms)
        return;
    FComms->LeaveGate();
    // The last share may go here: nothing of the object is touched after.
    FKeep.reset();
}

std::function<void(bool)> TLoggerCommunication::CommandSwitch(std::function<TLoggerCommunication*()> comms)
{
    // One hold per true, let go in the opposite order: a true from an event
    // handled while the first waits is refused as any second command is,
    // and its false leaves the first hold as it is.
    auto holds = std::make_shared<std::list<TCommand>>();
    return [comms = std::move(comms), holds](bool held) {
        if (held)
            holds->emplace_back(comms());
        else if (!holds->empty())
            holds->pop_back();
    };
}

bool TLoggerCommunication::MayEnter() const
{
    return FGateDepth == 0 || EventLevel() == FGateLevel;
}

void TLoggerCommunication::EnterGate(TWork work)
{
    if (FGateDepth++ > 0)
        return;
    FGateLevel = EventLevel();
    FGateWork = work;
    if (work == TWork::Command) {
        FCommandEnd = TCommandEnd();
        FCommandFailed = false;
        FRequestName.clear();
        FFramesAtCommand = FProtocol ? FProtocol->FramesSent() : 0;
    }
    if (OnGate)
        OnGate(*this, true);
}

void TLoggerCommunication::LeaveGate()
{
    if (--FGateDepth > 0)
        return;
    // The follower may let go of this object: nothing of it is touched
    // after the callbacks (the caller keeps it alive until it returns).
    if (FGateWork == TWork::Command)
        FCommandEnd.Requests = FProtocol ? int(FProtocol->FramesSent() - FFramesAtCommand) : 0;
    // Abort pressed while the command ran ends it as cancelled, also when
    // what its abort stopped was no request to the logger (a download, a
    // conversion it waited on while it held the device).
    if (FGateWork == TWork::Command && FCommandEnd.Outcome == TCommandOutcome::Done && !FClosedOnPurpose &&
        AbortPressed())
        FCommandEnd.Outcome = TCommandOutcome::Cancelled;
    if (FGateWork == TWork::Command && OnCommandEnd)
        OnCommandEnd(*this, FCommandEnd);
    if (OnGate)
        OnGate(*this, false);
}

void TLoggerCommunication::LinkDropped()
{
    FConnected = false;
    if (OnNotify)
        OnNotify(*this);
}

// --- Connection ------------------------------------------------------------

int TLoggerCommunication::InitialiseInterface(TLoggerProfile& profile)
{
    const TConnectionSettings& c = profile.Connection;
    TLinkDescription d;
    d.Type = static_cast<TLinkType>(c.Type);
    d.Host = c.IPAddress;
    d.Port = c.Port;
    d.ServerPort = c.TCPServerAddr;
    d.ComPort = c.COMPort;
    d.BaudRate = c.BaudRate;
    d.Retries = c.Retries;
    d.RetryTime = c.RetryTime;
    d.Slow = c.SlowConnection;
    return InitialiseInterface(profile, MakeLink(d, FClock));
}

int TLoggerCommunication::InitialiseInterface(TLoggerProfile& profile, std::unique_ptr<TPmInterfaceVantelo> link)
{
    // A new link is never built under a call that waits on the old one.
    const TCommand gate(*this);
    if (!gate)
        return 0;
    DropLink();
    FClosedOnPurpose = false;
    FProfile = &profile;
    ShowStatus(Tr(LCS::InitialisingInterface));
    FLink = std::move(link);
    if (!FLink)
        return 1;

    const TConnectionSettings& c = profile.Connection;

    FProtocol = std::make_unique<TPmPelmoraProtocol>(*FLink);
    FProtocol->OnRequestFailed = [this] { NoteRequestFailure(); };
    // Settings made in code (a scan, a test) are bounded like those read
    // from a file: every request ends.
    FProtocol->SetRetries(std::clamp(c.Retries, 0, kMaxRetries));
    // A profile that never set a reply time would time out every request at once.
    FProtocol->SetReplyTimeoutMs(c.RetryTime > 0 ? SecondsToMs(std::min(c.RetryTime, kMaxRetryTime))
                                                 : kDefaultReplyTimeoutMs);
    FProtocol->AbortCheck = [this] { return Aborted(); };
    FProtocol->OnProgressText = [this](const QString& text) { ShowStatus(text); };
    FLink->OnTraffic = [this](TPmInterfaceVantelo&, bool transmit) {
        if (OnStatus)
            OnStatus(*this, QString(), transmit, !transmit, false);
    };
    FLink->OnDropped = [this](TPmInterfaceVantelo&) { LinkDropped(); };
    return 1;
}

bool TLoggerCommunication::WaitForCallIn(QString& reason)
{
    QString dots;
    const qint64 start = FClock.ElapsedMs();
    const int limitMs = std::clamp(CallInLimitMs, kCallInPollMs, kCallInLimitMs);
    for (int poll = 0;; ++poll) {
        if (FLink->IsConnected())
            return true;
        if (!FLink->IsOpen() || Aborted())
            return false;
        if (FClock.ElapsedMs() - start >= limitMs) {
            reason = QStringLiteral("No logger called in within %1 minutes.").arg((limitMs + 59999) / 60000);
            return false;
        }
        if (poll % 5 == 0) {
            if (poll % 50 == 0)
                dots.clear();
            dots += QLatin1Char('.');
            ShowStatus(Tr(LCS::WaitingForLogger) + dots, true);
        }
        FClock.Pump(kCallInPollMs);
    }
}

bool TLoggerCommunication::Connect(bool checkType, QString& reason)
{
    const TCommand gate(*this);
    if (!gate) {
        reason = Tr(LCS::DeviceBusy);
        return false;
    }
    if (!FLink || !FProtocol) {
        // No connection type chosen: there is no link to open. The reason
        // is placed into the caller's "cannot connect" message.
        reason = QStringLiteral("The profile holds no connection type.");
        return false;
    }
    QString error;
    FClosedOnPurpose = false;
    if (!FLink->Open(error)) {
        reason = error;
        FConnected = false;
        return false;
    }
    FConnected = true;
    const bool tcpServer = dynamic_cast<TPmTcpServerInterfaceVantelo*>(FLink.get()) != nullptr;
    if (tcpServer && !WaitForCallIn(reason)) {
        Disconnect();
        return false;
    }
    if (!checkType)
        return true;
    if (AnswersWhereItMayHaveMoved(reason))
        return true;
    if (!reason.isEmpty()) {
        Disconnect();
        return false;
    }
    if (tcpServer
        && FPrompter.ShowMessageBox(Tr(LCS::TerminalOnTCPServer), TDialogType::Confirmation,
                                    TButton::Yes | TButton::No)
            == TModalResult::Yes) {
        reason = QStringLiteral("TERMINAL");
        return true;
    }
    Disconnect();
    return false;
}

bool TLoggerCommunication::AnswersWhereItMayHaveMoved(QString& reason)
{
    int type = 0;
    if (FProtocol->ReadDeviceType(type, DeviceAddress(), false) == TResultCode::Done) {
        if (FProfile && FProfile->CommsAddrUnconfirmed && !IsGT()) {
            // A logger answers where the profile says. On a line shared with
            // others it may be another one: only this logger's serial number
            // there says that a send that may have moved it did not, and
            // another logger's sends the profile to the noted address, where
            // its own may answer. Without a number to check, the answer is
            // taken as this logger's (the connection checks it as ever).
            const QString serial = FProfile->SerialNo;
            QString told;
            const bool read = serial.isEmpty() || ReadSerialNumberAt(DeviceAddress(), told) == TResultCode::Done;
            if (read && (serial.isEmpty() || SameNameKey(told, serial))) {
                FProfile->CommsAddrUnconfirmed.reset();
                (void)FProfile->SaveIdentity();
            } else if (read) {
                QString otherThere;
                (void)FollowedUnconfirmedAddress(otherThere);
            }
        }
        return true;
    }
    return FollowedUnconfirmedAddress(reason);
}

TResultCode TLoggerCommunication::ReadDeviceDetails()
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FProfile || !FProtocol)
        return TResultCode::BadArgument;
    ShowStatus(Tr(LCS::ReadingDeviceDetails));
    int type = 0;
    const TResultCode r = FProtocol->ReadDeviceType(type, DeviceAddress(), false);
    if (r != TResultCode::Done) {
        ShowStatus(Tr(LCS::ReadingDeviceError));
        return Fail(r);
    }
    if (type == 9) {
        if (!FPrompter.Confirm(Tr(LCS::WrongDeviceTypeTamrixK9)))
            return TResultCode::BadArgument;
    } else if (type != 5 && type != 8 && (type < 10 || type > 19)) {
        FPrompter.ShowError(Tr(LCS::UnsupportedDevice));
        RefuseCommand(true);
        return TResultCode::BadArgument;
    }
    FProfile->SetLoggerType(type);
    if (IsGT()) {
        // The module restarts its script when the line opens; it is ready
        // once it answers again.
        if (!SendATCommandWaitOK(*FLink, "at\r"))
            return TResultCode::NoReply;
    }
    ShowStatus(QString());
    return TResultCode::Done;
}

bool TLoggerCommunication::Disconnect()
{
    const TCommand gate(*this);
    if (!gate)
        return FConnected;
    SayGoodbye();
    CloseQuietly();
    ShowStatus(QString());
    return FConnected;
}

void TLoggerCommunication::SayGoodbye()
{
    if (FLink && FLink->IsOpen() && FProfile) {
        if (FProfile->Type == 16) {
            // Said on the way out: a module that does not confirm it restarts
            // its script when the line next opens all the same.
            (void)SendATCommandWaitOK(*FLink, "at#execscr\r");
            WaitFor(FClock, 300, 10);
        } else if (FProfile->Type == 19) {
            // Said without an answer on a line about to close: a module that
            // did not get it goes on with the program it runs.
            (void)FLink->Write(QByteArray("at#reboot\r"));
            WaitFor(FClock, 500, 10);
        }
    }
}

void TLoggerCommunication::CloseQuietly()
{
    if (FLink) {
        // Closing on purpose is no drop of the line.
        auto dropped = std::move(FLink->OnDropped);
        FLink->OnDropped = nullptr;
        FLink->Close();
        FLink->OnDropped = std::move(dropped);
    }
    FConnected = FLink && FLink->IsOpen();
}

void TLoggerCommunication::CloseLink()
{
    // A module is told to go on with its own work, unless a call waits on
    // the line: then the line closes at once, and the call's wait ends.
    if (MayEnter()) {
        const TCommand gate(*this);
        SayGoodbye();
    }
    // From here every wait of a call that runs ends as cancelled (the abort
    // check), and nothing the call gets is reported as a lost connection.
    FClosedOnPurpose = true;
    CloseQuietly();
    // The owner learns it first, so that the status that follows finds the
    // connection closed, not lost.
    if (OnClosed)
        OnClosed(*this);
    ShowStatus(QString());
}

// --- Identity --------------------------------------------------------------

TResultCode TLoggerCommunication::ReadGTSerialNumber()
{
    const QByteArray command = FProfile->Type == 16
        ? QByteArray("at#rscript=\"") + kGTCalibrationScript + "\"\r"
        : QByteArray("at#m2mread=\"") + kGTCalibrationFile + "\"\r";
    // Only a whole answer tells the number: a module that is silent, or
    // whose answer is cut or is a stray result line, holds an unknown one.
    // Its "ERROR" is its refusal, and the command ends as one.
    NameRequest(LCS::RequestReadSerial);
    const TATAnswer answer = SendATQueryResult(*FLink, command, true);
    if (answer.Result == TATResult::Error)
        return ModuleRefused();
    const std::optional<QByteArray> serial =
        answer.Result == TATResult::Ok ? SerialOfGTCalibration(answer.Text.toLatin1()) : std::nullopt;
    if (!serial) // silence or a lost line: the command's end, naming the read
        return ModuleNoReply();
    FGTSerialField = *serial;
    FProfile->SerialNo = TSerialNumber::ToldText(FromWindows1252(*serial));
    return TResultCode::Done;
}

void TLoggerCommunication::KeepSerialNumber(const QString& told)
{
    // The same number in other letters' case is the number the profile is
    // filed under (the list, its folder and the database's records compare
    // numbers so): the profile keeps its own spelling.
    if (!SameNameKey(told, FProfile->SerialNo))
        FProfile->SerialNo = told;
}

TResultCode TLoggerCommunication::ReadSerialNumberAt(int address, QString& told)
{
    std::array<quint8, DeviceMap::kCalSerialSize> bytes{};
    TResultCode r =
        FProtocol->ReadMemory(bytes.data(), DeviceMap::kSerialNumberMemory, false, address, int(bytes.size()));
    if (r != TResultCode::Done)
        return r;
    const QByteArray field(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    told = TSerialNumber::ToldText(FieldText(field, 0, field.size()));
    if (FProfile->Type == 17 || FProfile->Type == 18) {
        // A K8 goes by the number the factory gave it in its calibration
        // table (see K8SerialNumber).
        std::array<quint16, DeviceMap::kK8TableSerialSize / 2> words{};
        r = FProtocol->ReadRegisters(words.data(), DeviceMap::kK8CalibrationRegister, false, address,
                                     int(words.size()));
        if (r != TResultCode::Done)
            return r;
        told = K8SerialNumber(WordsToBytes({words.begin(), words.end()}), told);
    }
    return TResultCode::Done;
}

TResultCode TLoggerCommunication::ReadSerialNumber()
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FProfile || !FProtocol)
        return TResultCode::BadArgument;
    if (IsGT())
        return ReadGTSerialNumber();
    QString told;
    if (const TResultCode r = ReadSerialNumberAt(DeviceAddress(), told); r != TResultCode::Done)
        return Fail(r);
    KeepSerialNumber(told);
    return TResultCode::Done;
}

void TLoggerCommunication::NoteUnconfirmedAddress(int address)
{
    if (!FProfile || FProfile->CommsAddr < 0 || address < 0 || address == FProfile->CommsAddr)
        return;
    FProfile->CommsAddrUnconfirmed = address;
    // Kept in the file as well, so that a later start asks there too; the
    // command's failure is being told, and the profile in memory holds the
    // address for this run whatever the file took.
    (void)FProfile->SaveIdentity();
}

bool TLoggerCommunication::FollowedUnconfirmedAddress(QString& reason)
{
    if (!FProfile || !FProtocol || !FProfile->CommsAddrUnconfirmed || FProfile->CommsAddr < 0 || IsGT())
        return false;
    const int moved = *FProfile->CommsAddrUnconfirmed;
    const int old = FProfile->CommsAddr;
    if (moved == old || FClosedOnPurpose || FProtocol->Status() == commsstatus::Refused || !FLink
        || !FLink->IsConnected())
        return false;
    const QString serial = FProfile->SerialNo;
    QString told;
    if (serial.isEmpty()) {
        // Nothing to hold an answer against: another logger on the same
        // line could be taken for this one, so the user decides (No unless
        // someone says otherwise: an unattended run takes no such address).
        int type = 0;
        if (FProtocol->ReadDeviceType(type, moved, false) != TResultCode::Done)
            return false;
        const QStringList addresses{QString::number(old), QString::number(moved), QString::number(moved)};
        if (FPrompter.ShowMessageBoxWithDefault(FormatText(Tr(LCS::MovedAddressAsk), addresses),
                                                TDialogType::Confirmation, TButton::Yes | TButton::No, TButton::No)
            != TModalResult::Yes) {
            reason = FormatText(Tr(LCS::MovedAddressNotTaken),
                                {QString::number(old), QString::number(moved), QString::number(old)});
            return false;
        }
    } else {
        if (ReadSerialNumberAt(moved, told) != TResultCode::Done)
            return false;
        // The logger's own number in whatever letter case it spells it.
        if (!SameNameKey(told, serial)) {
            reason = FormatText(Tr(LCS::MovedAddressOtherLogger),
                                {QString::number(old), QString::number(moved), told, serial, QString::number(old)});
            return false;
        }
    }
    FProfile->CommsAddr = moved;
    FProfile->CommsAddrUnconfirmed.reset();
    QByteArray& cal = FProfile->CalibrationBlock;
    if (cal.size() < TLoggerProfile::kCalibrationBlockSize)
        cal.append(QByteArray(TLoggerProfile::kCalibrationBlockSize - cal.size(), '\0'));
    cal[DeviceMap::kCalCommsAddress] = char(moved & 0xFF);
    cal[DeviceMap::kCalCommsAddress + 1] = char(moved >> 8);
    // Every later connection reaches the logger only if the file holds the
    // new address.
    if (!FProfile->SaveIdentity())
        FPrompter.ShowError(FProfile->LastError());
    return true;
}

TResultCode TLoggerCommunication::ReadDeviceInfo()
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FProfile || !FProtocol)
        return TResultCode::BadArgument;
    ShowStatus(Tr(LCS::GettingVersionInfo));
    const int type = FProfile->Type;
    // A link the program closed under the read is no failure of the logger:
    // Fail makes it a cancel, told by whatever closed it.
    const auto failed = [this](TResultCode r) {
        const TResultCode failure = Fail(r);
        if (failure != TResultCode::Cancelled)
            FPrompter.ShowError(
                RequestFailureText(FProtocol.get(), FConnected, QStringLiteral("Reading the logger's details")));
        return failure;
    };

    if (IsGT()) {
        // The module keeps no calibration block; its identity comes from the
        // serial number and the configuration read.
        FProfile->SetLoggerType(type);
        // The device was read: a profile file that could not take it is
        // told, and the profile in memory holds what was read.
        if (!FProfile->SaveIdentity())
            FPrompter.ShowError(FProfile->LastError());
        ShowStatus(QString());
        return TResultCode::Done;
    }

    QByteArray block(TLoggerProfile::kCalibrationBlockSize, '\0');
    TResultCode r = FProtocol->ReadCalibrationBlock(DeviceAddress(), reinterpret_cast<quint8*>(block.data()), false);
    if (r != TResultCode::Done)
        return failed(r);
    constexpr int kIdentityWords = DeviceMap::kLogFlagsRegister - DeviceMap::kRecordCapacityRegister + 1;
    std::array<quint16, kIdentityWords> identity{};
    r = FProtocol->ReadRegisters(identity.data(), DeviceMap::kRecordCapacityRegister, false, DeviceAddress(),
                                 kIdentityWords);
    if (r != TResultCode::Done)
        return failed(r);
    const quint16 logFlags = identity[kIdentityWords - 1];
    const quint32 capacity = quint32(identity[0]) | (quint32(identity[1]) << 16);
    std::vector<quint16> k8Table;
    const bool k8 = type == 17 || type == 18;
    if (k8) {
        k8Table.assign(DeviceMap::kK8CalibrationTableSize / 2, 0);
        r = FProtocol->ReadRegisters(k8Table.data(), DeviceMap::kK8CalibrationRegister, false, DeviceAddress(),
                                     int(k8Table.size()));
        if (r != TResultCode::Done)
            return failed(r);
    }

    // Every read succeeded: the profile changes only now.
    FProfile->CalibrationBlock = block;
    FProfile->LogFlags = static_cast<int16_t>(logFlags);
    FProfile->RecordCapacity = capacity;
    TDeviceIdentity told = IdentityFromCalibrationBlock(block, type);
    if (k8) {
        // The number, PCB revision and date a K8 goes by are its table's
        // (see ReadSerialNumber): the profile's copy of the block carries
        // them as a send leaves them, so that the frame shows, a send
        // writes back and the checks compare what the factory gave the
        // device. The logger's block stays as it is.
        const QByteArray table = WordsToBytes(k8Table);
        told.SerialNo = K8SerialNumber(table, told.SerialNo);
        PutK8Identity(FProfile->CalibrationBlock, table);
    }
    KeepSerialNumber(told.SerialNo);
    if (FProfile->CommsAddr == -3)
        FProfile->CommsAddr = told.CommsAddr;
    FProfile->IMEI = told.IMEI;
    FProfile->IMSI = told.IMSI;
    FProfile->SetLoggerType(type);
    if (type == 13 && (logFlags & DeviceMap::kSamplerFlag) && !FProfile->SamplerBlock)
        FProfile->SamplerBlock = std::make_unique<QByteArray>(int(kK9FXSamplerBlockSize), '\0');
    if (k8)
        FProfile->K8CalibrationTable = std::make_unique<QByteArray>(WordsToBytes(k8Table));
    // As above: the read stands, a file that could not take it is told.
    if (!FProfile->SaveIdentity())
        FPrompter.ShowError(FProfile->LastError());
    ShowStatus(QString());
    return TResultCode::Done;
}

TResultCode TLoggerCommunication::ReadConfigIdentifier(quint32& id)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FProfile || !FProtocol)
        return TResultCode::BadArgument;
    const int reg = DeviceMap::ConfigIdRegister(FProfile->Type);
    if (reg < 0)
        return TResultCode::Done;
    std::array<quint16, 2> words{};
    const TResultCode r = FProtocol->ReadRegisters(words.data(), reg, false, DeviceAddress(), 2);
    if (r != TResultCode::Done)
        return Fail(r);
    id = quint32(words[0]) | (quint32(words[1]) << 16);
    return TResultCode::Done;
}

// --- Reads -----------------------------------------------------------------

TResultCode TLoggerCommunication::ReadRegisters(quint16* words, int firstRegister, int count)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FProtocol || !words)
        return TResultCode::BadArgument;
    return Fail(FProtocol->ReadRegisters(words, firstRegister, false, DeviceAddress(), count));
}

TResultCode TLoggerCommunication::ReadGTClock(QDateTime& time)
{
    const TATAnswer answer = SendATQueryResult(*FLink, "at+cclk?\r", true);
    if (answer.Result == TATResult::Error)
        return ModuleRefused();
    // The 4G module reports its local time with the zone in quarter hours.
    const std::optional<QDateTime> t =
        answer.Result == TATResult::Ok ? ModuleClock(answer.Text, FProfile->Type == 19) : std::nullopt;
    if (!t)
        return ModuleNoReply();
    time = *t;
    return TResultCode::Done;
}

TResultCode TLoggerCommunication::ReadClock(QDateTime& time)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FProfile || !FProtocol)
        return TResultCode::BadArgument;
    if (IsGT())
        return ReadGTClock(time);
    QDateTime t;
    const TResultCode r = FProtocol->ReadClock(DeviceAddress(), false, t);
    if (r != TResultCode::Done)
        return Fail(r);
    time = t;
    return TResultCode::Done;
}

TResultCode TLoggerCommunication::ReadCurrentValues()
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FProfile || !FProtocol)
        return TResultCode::BadArgument;
    const int type = FProfile->Type;
    const std::optional<TLiveValueLayout> layout = LiveValueLayout(type);
    if (!layout)
        return TResultCode::Done;
    std::vector<quint16> words(size_t(layout->Registers), 0);
    const TResultCode r = FProtocol->ReadRegisters(words.data(), DeviceMap::kLiveValuesRegister, false,
                                                   DeviceAddress(), layout->Registers);
    if (r != TResultCode::Done)
        return Fail(r);
    DecodeLiveValues(type, words, FProfile->ChannelCount, FProfile->LiveValues);
    return TResultCode::Done;
}

TResultCode TLoggerCommunication::ReadSdi12Devices(QByteArray& buffer)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FProfile || !FProtocol)
        return TResultCode::BadArgument;
    if (FProfile->Type != 13)
        return TResultCode::Done;
    struct TPart {
        int Register;
        int Count;
    };
    static constexpr TPart kParts[] = {{9000, 200}, {9200, 200}, {9400, 100}};
    std::vector<quint16> all;
    for (const TPart& p : kParts) {
        std::vector<quint16> words(size_t(p.Count), 0);
        const TResultCode r = FProtocol->ReadRegisters(words.data(), p.Register, false, DeviceAddress(), p.Count);
        if (r != TResultCode::Done)
            return Fail(r);
        all.insert(all.end(), words.begin(), words.end());
    }
    PlaceSdi12Records(all, buffer);
    return TResultCode::Done;
}

TResultCode TLoggerCommunication::ReadVersionBlock(quint8* buffer)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FProfile || !FProtocol || !buffer)
        return TResultCode::BadArgument;
    const std::optional<TMemorySpan> span = VersionBlockSpan(FProfile->Type);
    if (!span)
        return TResultCode::Done;
    return Fail(FProtocol->ReadMemory(buffer, span->Address, false, DeviceAddress(), span->Length));
}

TResultCode TLoggerCommunication::ReadSignalQuality()
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FProfile || !FLink)
        return TResultCode::BadArgument;
    // Asked as it stands: a refresh of live values does not wake the module.
    const QString answer = SendATCommand(*FLink, "at+csq\r", false);
    // "ERROR", silence and any answer of another form tell nothing; a code
    // that is no reading leaves no strength on show (an empty text).
    const std::optional<QString> quality = SignalQualityText(answer);
    if (!quality)
        return TResultCode::NoReply;
    FProfile->SignalQuality = *quality;
    return TResultCode::Done;
}

void TLoggerCommunication::WriteConnectionLog(const QString& text)
{
    const QDateTime now = FClock.NowUtc().toLocalTime();
    const QString line = now.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QStringLiteral(", ")
        + CommandLineParameter + QStringLiteral(": ") + text + QLatin1Char('\n');
    // The serial number comes from the device: it names a file only when it
    // is a plain name that stays inside the base folder.
    if (FProfile && IsValidProfileName(FProfile->SerialNo)) {
        const QString path = QDir(BaseFolder).filePath(FProfile->SerialNo + QStringLiteral(".log"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            const qint64 sizeBefore = file.size();
            const QByteArray bytes = ToWindows1252(line);
            // Qt keeps the line in its buffer: a full disk or a file-size
            // limit shows only as it is flushed and the file closed.
            bool written = file.write(bytes) == bytes.size() && file.flush();
            file.close();
            written = written && file.error() == QFileDevice::NoError;
            if (written)
                return;
            // No half line is left for the next one to follow.
            (void)QFile::resize(path, sizeBefore);
        }
    }
    // A line no log takes goes to the error output, where whoever runs the
    // program unattended finds the run's reason.
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}
