#include "TProfileSession.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <memory>
#include <utility>

#include "Clock.h"
#include "ProfileOpenMark.h"
#include "ContentTable.h"
#include "FormatText.h"
#include "ForwardingPrompter.h"
#include "Globals.h"
#include "RecentProfileCheck.h"
#include "Registry.h"
#include "ShellStartup.h"
#include "RegionalText.h"
#include "StoreTime.h"
#include "TConfigFileStore.h"
#include "TConfigStoreDevice.h"
#include "ProfileNames.h"
#include "TProfileCatalogue.h"
#include "TempProfileName.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TMainDeviceOps.h"
#include "TPmPelmoraProtocol.h"
#include "TShellDeviceOps.h"
#include "NameKey.h"
#include "TSampleStore.h"
#include "Texts.h"
#include "texts/Loggercommunicationstrings.h"
#include "texts/Mainstrings.h"

const char* SessionStateName(TSessionState state)
{
    switch (state) {
    case TSessionState::NoProfile: return "no profile";
    case TSessionState::ProfileOpen: return "profile open";
    case TSessionState::Connecting: return "connecting";
    case TSessionState::ConnectedWithConfig: return "connected with configuration";
    case TSessionState::ConnectedWithoutConfig: return "connected without configuration";
    case TSessionState::CommandRunning: return "command running";
    case TSessionState::Waiting: return "waiting for another process";
    case TSessionState::Closing: return "closing";
    }
    return "?";
}

TSessionState ActingState(const TShellState& s)
{
    switch (s.Session) {
    case TSessionState::NoProfile:
    case TSessionState::ProfileOpen:
    case TSessionState::ConnectedWithConfig:
    case TSessionState::ConnectedWithoutConfig:
        if (s.CommandRunning || (s.CommsExists && s.CommsBusy))
            return TSessionState::CommandRunning;
        break;
    case TSessionState::Connecting:
    case TSessionState::CommandRunning:
    case TSessionState::Waiting:
    case TSessionState::Closing:
        break;
    }
    return s.Session;
}

TActionOutcome DecideSessionAction(int tag, const TShellState& s)
{
    switch (ActingState(s)) {
    case TSessionState::Waiting:
        // The wait keeps the window alive so that Abort can end it; every
        // other action would close, replace or write what the waiting save
        // works on.
        return tag == 110 ? TActionOutcome::AlwaysEnabled : TActionOutcome::BusyDisabled;
    case TSessionState::Closing:
    case TSessionState::Connecting:
    case TSessionState::CommandRunning: {
        // Only what ends the work (Abort) and About stay; everything else
        // would close, replace or reuse what the work uses.
        TShellState running = s;
        running.CommandRunning = true;
        return DecideAction(tag, running);
    }
    case TSessionState::NoProfile:
    case TSessionState::ProfileOpen:
    case TSessionState::ConnectedWithConfig:
    case TSessionState::ConnectedWithoutConfig:
        break;
    }
    return DecideAction(tag, s);
}

int UnattendedUnloadExitCode(const TCommandEnd& end, bool exported)
{
    switch (end.Outcome) {
    case TCommandOutcome::Done:
        return exported ? 0 : 1;
    case TCommandOutcome::Cancelled:
        return 2;
    default:
        return 1;
    }
}

namespace {

// The sessions alive, for the waits that hold up all of them.
std::vector<TProfileSession*>& Sessions()
{
    static std::vector<TProfileSession*> sessions;
    return sessions;
}

} // namespace

TProfileSession::TProfileSession()
{
    Sessions().push_back(this);
    FStoreGoneWatch = WatchStoreGone([this](const TStoreGone& gone) { ForgetStoreGone(gone); });
    // Until its driver names one, nobody is there to answer: questions take
    // their default answers and a destructive one is declined.
    SetPrompter({});
}

TProfileSession::~TProfileSession()
{
    StopWatchingStoreGone(FStoreGoneWatch);
    Sessions().erase(std::remove(Sessions().begin(), Sessions().end(), this), Sessions().end());
    // The device objects go before the prompter they were lent, and report
    // nothing to a session that is going.
    FCommandGate.reset();
    if (Comms) {
        Comms->OnClosed = nullptr;
        Comms->OnNotify = nullptr;
        Comms->OnStatus = nullptr;
        Comms->OnModuleSilent = nullptr;
        Comms->OnModuleRefused = nullptr;
        Comms->OnGate = nullptr;
        Comms->OnCommandEnd = nullptr;
    }
    Comms.reset();
    for (TRetiredComms& retired : Retired) {
        retired.Comms->OnGate = nullptr;
        retired.Comms->OnCommandEnd = nullptr;
    }
    Retired.clear();
}

void TProfileSession::SetPrompter(std::function<TPrompter&()> target)
{
    if (!target) {
        auto nobody = std::make_shared<TCommandLinePrompter>([](const QString&) {});
        target = [nobody]() -> TPrompter& { return *nobody; };
    }
    FPrompter = std::make_unique<TForwardingPrompter>(std::move(target), [this] { ++ToldCount; });
}

TPrompter& TProfileSession::Prompter()
{
    return *FPrompter;
}

void TProfileSession::Tell(const QString& text, TDialogType type) const
{
    if (Report)
        Report(text, type);
    else
        static_cast<TPrompter&>(*FPrompter).ShowMessageBox(text, type, TButton::Ok);
}

bool TProfileSession::SaysNothingOfTheCommand(const QString& text)
{
    return text.trimmed().isEmpty() || text == Tr(Mainstrings::CommandStillRunning)
           || text.contains(Tr(Loggercommunicationstrings::DeviceBusy)) || text == Tr(Mainstrings::Connected)
           || text == Tr(Mainstrings::Disconnected);
}

namespace {

// "Reading the configuration..." names its step as "Reading the configuration".
QString StepName(QString text)
{
    text = text.trimmed();
    while (text.endsWith(QLatin1Char('.')) || text.endsWith(QChar(0x2026)))
        text.chop(1);
    return text.trimmed();
}

} // namespace

void TProfileSession::NoteFailure(const QString& shown, const QString& name, int level)
{
    if (!Comms || Failure.Pending)
        return;
    Failure.Pending = true;
    Failure.LinkLost = !Comms->Connected();
    // A refusal is the logger's answer: the link is up and the logger there.
    if (!Failure.LinkLost && Comms->Protocol() && Comms->Protocol()->Status() == commsstatus::Refused)
        Failure.Refusal = Comms->Protocol()->LastError();
    Failure.Step = StepName(SaysNothingOfTheCommand(shown) ? name : shown);
    Failure.Level = level;
    Failure.ToldAt = ToldCount;
    Failure.EndedAt = DeviceEnded();
}

bool TProfileSession::TellUntoldFailure(bool toldByText)
{
    const TUntoldFailure failure = std::exchange(Failure, TUntoldFailure());
    // A text of the command's own (a box, or a text left on the status
    // line) tells the failure; what else was to be told still is.
    if (!failure.Pending || ToldCount != failure.ToldAt || toldByText)
        return false;
    // A command that said why it failed in a box of its own before it gave
    // up (a file the unload could not write) is not told again, and never
    // as a logger that kept quiet: the logger answered, and the link is up.
    const bool linkUp = !failure.LinkLost && Comms && Comms->Connected();
    if (linkUp && DeviceEnded() > failure.EndedAt && LastDeviceEnd().Told
        && LastDeviceEnd().Outcome == TCommandOutcome::Refused)
        return false;
    // The message is built from the command's end as the device object
    // told it, when it has ended on a failure of the logger or the link.
    TCommandEnd end;
    const TCommandOutcome told = LastDeviceEnd().Outcome;
    if (DeviceEnded() > failure.EndedAt
        && ((told == TCommandOutcome::Refused && !LastDeviceEnd().Reason.isEmpty())
            || told == TCommandOutcome::Silent || told == TCommandOutcome::Cut)) {
        end = LastDeviceEnd();
    } else {
        end.Outcome = failure.LinkLost             ? TCommandOutcome::Cut
                      : failure.Refusal.isEmpty() ? TCommandOutcome::Silent
                                                  : TCommandOutcome::Refused;
        end.Reason = failure.Refusal;
    }
    end.Step = failure.Step;
    // A link that is gone by now (a view gave up on the silent logger) is
    // told with the failure: the lost-link check adds no second box.
    if (failure.LinkLost || !Comms || !Comms->Connected())
        LinkLossTold = true;
    Tell(OutcomeMessage(end), TDialogType::Error);
    return true;
}

bool TProfileSession::TellLostLink(bool promptApplies, bool commandRunning)
{
    // A cut the running command told in a box of its own (an editor's "send
    // the configuration again?" answered No) is not asked about again.
    const bool toldByCommand = LostToldAt >= 0 && ToldCount != LostToldAt;
    // Nor is a loss already told (a connection that failed on its way up,
    // or never came up, said so in its own box): one cut, one box.
    if (promptApplies && !commandRunning && !ClosedAndTold && !toldByCommand && !LinkLossTold)
        return true;
    // Nothing is asked, so nothing is pending: a stale flag would make the
    // next Quick Connect reconnect without its dialog.
    LostPromptPending = false;
    // A link that dropped while nothing ran is still told, once; one the
    // running command told in a box of its own is told.
    LostToldAt = -1;
    if (toldByCommand)
        LinkLossTold = true;
    if (!LinkLossTold) {
        LinkLossTold = true;
        if (!commandRunning)
            Tell(Tr(Mainstrings::ConnectionLost), TDialogType::Warning);
    }
    return false;
}

bool TProfileSession::OfferReconnection(const QString& text)
{
    return Prompter().ShowMessageBoxWithCaptions(text, TDialogType::Information, TButton::Yes | TButton::Cancel,
                                                 {{TButton::Yes, Tr(Mainstrings::Reconnect)}})
           == TModalResult::Yes;
}

TShellState TProfileSession::ShellState() const
{
    TShellState s;
    s.HasProfile = Profile != nullptr;
    if (Profile) {
        s.LoggerType = Profile->Type;
        s.ConnectionType = Profile->Connection.Type;
        s.ProfileName = Profile->Name;
        s.SerialNo = Profile->SerialNo;
        s.IPAddress = Profile->Connection.IPAddress;
    }
    s.ProfileOpen = ProfileOpen;
    s.ConfigLoaded = ConfigLoaded;
    s.CommsExists = Comms != nullptr;
    s.Connected = Comms && Comms->Connected();
    s.CommsBusy = Comms && Comms->CommandShown();
    s.CommandRunning = CommandRunning() || (Comms && Comms->CommandShown());
    s.Session = State();
    s.EncryptionEnabled = Globals().EncryptionEnabled;
    s.AbortOperation = Globals().AbortOperation;
    s.LostPromptPending = LostPromptPending;
    s.Disconnecting = Disconnecting;
    s.QuickConnecting = QuickConnecting;
    return s;
}

TSessionState TProfileSession::State() const
{
    if (Closing())
        return TSessionState::Closing;
    return FWork.empty() ? FRest : FWork.back();
}

bool TProfileSession::In(TSessionState work) const
{
    return std::find(FWork.begin(), FWork.end(), work) != FWork.end();
}

void TProfileSession::BeginWork(TSessionState work)
{
    FWork.push_back(work);
}

void TProfileSession::EndWork(TSessionState work)
{
    // The latest of its kind ends (work of one kind may nest).
    const auto it = std::find(FWork.rbegin(), FWork.rend(), work);
    if (it != FWork.rend())
        FWork.erase(std::next(it).base());
    Rest();
}

void TProfileSession::Rest()
{
    if (Comms && Comms->Connected())
        FRest = ConfigLoaded ? TSessionState::ConnectedWithConfig : TSessionState::ConnectedWithoutConfig;
    else if (Profile && (ProfileOpen || ConfigLoaded))
        FRest = TSessionState::ProfileOpen;
    else
        FRest = TSessionState::NoProfile;
}

void TProfileSession::LinkDropped()
{
    Rest();
}

TProfileSession::TAfterConnect TProfileSession::AfterConnect(TConnectEnd end) const
{
    switch (end) {
    case TConnectEnd::NotLinked:
    case TConnectEnd::NotGoingOn:
        return TAfterConnect::Nothing;
    case TConnectEnd::Terminal:
        return TAfterConnect::Terminal;
    case TConnectEnd::Connected:
        break;
    }
    // A former Tamrix K9 has no configuration to wait for.
    if (Profile && Profile->Type == TLoggerType::Former)
        return TAfterConnect::Conversion;
    if (!ConfigLoaded)
        return TAfterConnect::WithoutConfig;
    return Globals().AutoUnload ? TAfterConnect::ViewAndUnload : TAfterConnect::View;
}

TProfileSession::TViewAfterConnect TProfileSession::ViewAfterConnect(int contentOnShow)
{
    return contentOnShow != 0 ? TViewAfterConnect::ViewOnShow : TViewAfterConnect::Overview;
}

bool TProfileSession::ConsoleEnterAgreed(int contentId)
{
    if (K8ConsoleMode(contentId) == 0)
        return true;
    const QString text = Tr(Mainstrings::WarningCommandMode).replace(QLatin1String("%s"), K8FeatureText(contentId));
    return Prompter().ShowMessageBox(text, TDialogType::Warning, TButton::YesNo) == TModalResult::Yes;
}

bool TProfileSession::ConsoleResumeAgreed(int contentId, TShellDeviceOps* ops)
{
    const int mode = K8ConsoleMode(contentId);
    if (mode == 0)
        return true;
    const QString text = Tr(Mainstrings::WarningLoggingMode).replace(QLatin1String("%s"), K8FeatureText(contentId));
    if (Prompter().ShowMessageBox(text, TDialogType::Information, TButton::YesNo) != TModalResult::Yes)
        return false;
    SendConsoleMode(static_cast<quint16>(mode), false, ops);
    return true;
}

void TProfileSession::SendConsoleMode(quint16 mode, bool entering, TShellDeviceOps* ops)
{
    if (!ops)
        return;
    ops->SetBusy(true);
    if (ops->SetCommandMode(mode, entering) != 0)
        ops->Disconnect();
    ops->SetBusy(false);
}

void TProfileSession::ProfileOpened(bool configLoaded)
{
    ProfileOpen = true;
    ConfigLoaded = configLoaded;
    Rest();
}

void TProfileSession::OfflineProfileMade()
{
    ProfileOpen = false;
    ConfigLoaded = true;
    Rest();
}

void TProfileSession::ProfileClosed()
{
    FOpenMark.reset();
    ProfileOpen = false;
    ConfigLoaded = false;
    Rest();
}

void TProfileSession::BeginConnecting()
{
    BeginWork(TSessionState::Connecting);
}

void TProfileSession::LinkUp()
{
    // What the logger holds is read anew: until then no configuration.
    ConfigLoaded = false;
    Rest();
}

void TProfileSession::EndConnecting()
{
    EndWork(TSessionState::Connecting);
}

void TProfileSession::BeginWaiting()
{
    BeginWork(TSessionState::Waiting);
}

void TProfileSession::EndWaiting()
{
    EndWork(TSessionState::Waiting);
}

void TProfileSession::WaitNoticed(bool first, bool ended)
{
    for (TProfileSession* session : Sessions()) {
        if (ended && session->Waiting())
            session->EndWaiting();
        else if (!ended && first)
            session->BeginWaiting();
    }
}

void TProfileSession::BeginCommand(bool abortable)
{
    FCommandAbortable = abortable;
    if (abortable && CommandShow.AbortBar)
        CommandShow.AbortBar(true);
    BeginWork(TSessionState::CommandRunning);
    // The command holds the device's gate across its requests and what it
    // stores and shows between them.
    FCommandGate = std::make_unique<TLoggerCommunication::TCommand>(Comms.get());
    if (CommandShow.Running)
        CommandShow.Running(true);
    CommandToldAt = ToldCount;
}

TCommandEnd TProfileSession::EndCommand(TCommandEnd end)
{
    FLastEnd = end;
    ++FEnded;
    LeaveCommand();
    return end;
}

void TProfileSession::LeaveCommand()
{
    EndWork(TSessionState::CommandRunning);
    if (CommandShow.Running)
        CommandShow.Running(false);
    FCommandGate.reset();
    if (std::exchange(FCommandAbortable, false) && CommandShow.AbortBar)
        CommandShow.AbortBar(false);
}

TProfileSession::TCommandRun::TCommandRun(TProfileSession& session, bool abortable) : FSession(session)
{
    FSession.BeginCommand(abortable);
}

TProfileSession::TCommandRun::~TCommandRun()
{
    if (FEnded)
        return;
    // Only an exception leaves a command without its end; what shows the
    // session must not throw a second one while it passes.
    try {
        FSession.LeaveCommand();
    } catch (...) {
        FSession.FCommandGate.reset();
    }
}

TCommandEnd TProfileSession::TCommandRun::End(TCommandEnd end)
{
    FEnded = true;
    return FSession.EndCommand(std::move(end));
}

void TProfileSession::BeginClosing()
{
    if (!Closing())
        BeginWork(TSessionState::Closing);
}

void TProfileSession::DeviceCommandEnded(const TCommandEnd& end)
{
    FLastDeviceEnd = end;
    ++FDeviceEnded;
    FDeviceEnds.push_back(end);
    constexpr size_t kKept = 64;
    if (FDeviceEnds.size() > kKept)
        FDeviceEnds.pop_front();
}

std::vector<TCommandEnd> TProfileSession::DeviceEndsSince(int ended) const
{
    const int available = std::min(int(FDeviceEnds.size()), std::max(0, FDeviceEnded - ended));
    return {FDeviceEnds.end() - available, FDeviceEnds.end()};
}

bool TProfileSession::Disconnect()
{
    Disconnecting = true;
    if (!Comms)
        return false;
    // The link's own closer: its OnClosed lets go of the object as it
    // closes.
    Comms->CloseLink();
    ReleaseComms(false);
    Rest();
    return true;
}

bool TProfileSession::LinkClosedOnPurpose(TLoggerCommunication& comms)
{
    if (Comms.get() != &comms)
        return false;
    LinkLossTold = true;
    LostPromptPending = false;
    ReleaseComms(true);
    return true;
}

void TProfileSession::Close(TShellDeviceOps* ops)
{
    BeginClosing();
    Globals().AbortOperation = true;
    if (!ops && Comms && Comms->Connected()) {
        Comms->CloseLink();
        return;
    }
    if (ops && ops->Connected()) {
        try {
            ops->Disconnect();
        } catch (...) {
            // A broken link must not keep the window from closing.
        }
    }
}

void TProfileSession::TellFailure(const TCommandEnd& end, bool& linkLossTold) const
{
    // The user pressed Abort and knows, and a close the program made is
    // told by what made it; every other failure is told from its outcome,
    // also the silence of a device that dropped off the line.
    if (end.Outcome == TCommandOutcome::Done || end.Outcome == TCommandOutcome::Cancelled
        || end.Outcome == TCommandOutcome::ClosedByProgram || end.Told)
        return;
    QString message = OutcomeMessageClosing(end);
    if (!Comms || !Comms->Connected()) {
        message += QStringLiteral("\r\n") + Tr(Mainstrings::ConnectionClosed);
        linkLossTold = true;
    }
    Tell(message, TDialogType::Error);
}

void TProfileSession::TellCommandFailure(TCommandEnd& end)
{
    // A refusal the command told in a box of its own is told once.
    if (end.Outcome == TCommandOutcome::Refused && ToldCount != CommandToldAt)
        end.Told = true;
    bool closed = false;
    TellFailure(end, closed);
    if (closed) {
        LinkLossTold = true;
        ClosedAndTold = true;
    }
}

void TProfileSession::ReleaseComms(bool fromItsCall)
{
    if (!Comms)
        return;
    std::shared_ptr<TLoggerCommunication> comms = std::move(Comms);
    // Closing the link reports nothing to whoever has moved on; the gate is
    // still followed while a command runs in the object.
    comms->OnStatus = nullptr;
    comms->OnNotify = nullptr;
    comms->OnModuleSilent = nullptr;
    comms->OnModuleRefused = nullptr;
    comms->OnClosed = nullptr;
    if (comms->Connected())
        comms->CloseLink();
    // The code that used the object has returned once events are handled at
    // the level of the outermost command in it (or, with none, at this
    // level), not deeper.
    const int level = comms->CommandActive() ? comms->GateLevel() : EventLevel();
    Retired.push_back({std::move(comms), level});
    Rest();
    if (CommsReleased)
        CommsReleased(fromItsCall);
    else if (!fromItsCall)
        (void)TakeReleased(false);
}

std::vector<std::shared_ptr<TLoggerCommunication>> TProfileSession::TakeReleased(bool force)
{
    std::vector<std::shared_ptr<TLoggerCommunication>> done;
    for (auto it = Retired.begin(); it != Retired.end();) {
        if (force || (!it->Comms->CommandActive() && EventLevel() <= it->Level)) {
            done.push_back(std::move(it->Comms));
            it = Retired.erase(it);
        } else {
            ++it;
        }
    }
    return done;
}

bool TProfileSession::GateHeld() const
{
    if (Comms && Comms->CommandActive())
        return true;
    return std::any_of(Retired.begin(), Retired.end(), [](const TRetiredComms& r) { return r.Comms->CommandActive(); });
}

TClock& TProfileSession::DeviceClock() const
{
    return Clock ? *Clock : SystemClock();
}

QTimeZone TProfileSession::UsedZone() const
{
    return Zone.isValid() ? Zone : QTimeZone::systemTimeZone();
}

void TProfileSession::ForgetStoreGone(const TStoreGone& gone)
{
    // A profile's record is by its file (<base>/<key>/<key>.ini), and its
    // store lies beside that file; the one open here is told by its own.
    const QString goneFolder = NameKey(QDir::cleanPath(gone.DataFolder));
    const QString openKey = Profile ? NameKey(Profile->ProfileFilePath()) : QString();
    const QString openFolder = Profile ? NameKey(QDir::cleanPath(TSampleStore(*Profile).DataFolder())) : QString();
    for (auto it = BrokenOffOwed.begin(); it != BrokenOffOwed.end();) {
        const bool open = !openKey.isEmpty() && it->first == openKey;
        const QString folder =
            open ? openFolder : NameKey(QDir::cleanPath(QFileInfo(it->first).path() + QStringLiteral("/Data")));
        if (folder == goneFolder) {
            for (auto& [id, times] : it->second)
                std::erase_if(times, [&gone, id = id](qint64 t) { return gone.Holds(id, t); });
            std::erase_if(it->second, [](const auto& entry) { return entry.second.empty(); });
        }
        it = it->second.empty() ? BrokenOffOwed.erase(it) : std::next(it);
    }
}
