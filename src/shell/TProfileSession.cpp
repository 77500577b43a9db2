#include "TProfileSession.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <memory>
#include <utility>

#include "Clock.h"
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
    case TSessionState::Closing: return "closing";
    }
    return "?";
}

TSessionState SessionStateOf(const TShellState& s)
{
    if (s.Closing)
        return TSessionState::Closing;
    if (s.Connecting)
        return TSessionState::Connecting;
    if (s.CommandRunning || (s.CommsExists && s.CommsBusy))
        return TSessionState::CommandRunning;
    if (s.IsConnected())
        return s.ConfigLoaded ? TSessionState::ConnectedWithConfig : TSessionState::ConnectedWithoutConfig;
    if (s.HasProfile && (s.ProfileOpen || s.ConfigLoaded))
        return TSessionState::ProfileOpen;
    return TSessionState::NoProfile;
}

const char* OutcomeName(TCommandOutcome outcome)
{
    switch (outcome) {
    case TCommandOutcome::Done: return "done";
    case TCommandOutcome::Refused: return "refused";
    case TCommandOutcome::Silent: return "silent";
    case TCommandOutcome::Cut: return "cut";
    case TCommandOutcome::Cancelled: return "cancelled";
    case TCommandOutcome::ClosedByProgram: return "closed by the program";
    }
    return "?";
}

TCommandOutcome OutcomeOf(TResultCode result, const TLoggerCommunication* comms)
{
    switch (result) {
    case TResultCode::Done:
        return TCommandOutcome::Done;
    case TResultCode::Cancelled:
        return comms && comms->ClosedOnPurpose() ? TCommandOutcome::ClosedByProgram : TCommandOutcome::Cancelled;
    case TResultCode::Busy:
    case TResultCode::BadArgument:
        // Nothing was sent: the command refused itself before the logger
        // saw anything (its own message says why).
        return TCommandOutcome::Refused;
    case TResultCode::NoReply:
        break;
    }
    if (comms && comms->ClosedOnPurpose())
        return TCommandOutcome::ClosedByProgram;
    if (comms && comms->Protocol() && comms->Protocol()->Status() == commsstatus::Refused)
        return TCommandOutcome::Refused;
    if (comms && !comms->Connected())
        return TCommandOutcome::Cut;
    return TCommandOutcome::Silent;
}

TCommandEnd CommandEndOf(TResultCode result, const TLoggerCommunication* comms, const QString& step)
{
    TCommandEnd end;
    end.Outcome = OutcomeOf(result, comms);
    end.Step = step;
    if (end.Outcome == TCommandOutcome::Refused && result == TResultCode::NoReply && comms && comms->Protocol())
        end.Reason = comms->Protocol()->LastError();
    return end;
}

bool EndClosesConnection(const TCommandEnd& end)
{
    switch (end.Outcome) {
    case TCommandOutcome::Silent:
    case TCommandOutcome::Cut:
    case TCommandOutcome::ClosedByProgram:
        return true;
    case TCommandOutcome::Done:
    case TCommandOutcome::Refused:
    case TCommandOutcome::Cancelled:
        break;
    }
    return false;
}

namespace {

QString RefusalReason(const TCommandEnd& end)
{
    return end.Reason.isEmpty() ? QStringLiteral("NAK") : end.Reason;
}

} // namespace

QString OutcomeMessage(const TCommandEnd& end)
{
    const bool named = !end.Step.isEmpty();
    switch (end.Outcome) {
    case TCommandOutcome::Done:
    case TCommandOutcome::Cancelled:
        return {};
    case TCommandOutcome::Refused:
        return named ? FormatText(Tr(Mainstrings::CommandRefused), {end.Step, RefusalReason(end)})
                     : FormatText(Tr(Mainstrings::LoggerRefused), {RefusalReason(end)});
    case TCommandOutcome::Silent:
        return named ? FormatText(Tr(Mainstrings::CommandNoAnswer), {end.Step})
                     : Tr(Loggercommunicationstrings::NoResponse);
    case TCommandOutcome::Cut:
        return named ? FormatText(Tr(Mainstrings::CommandLinkLost), {end.Step}) : Tr(Mainstrings::ConnectionLost);
    case TCommandOutcome::ClosedByProgram:
        return Tr(Mainstrings::ConnectionClosed);
    }
    return {};
}

QString OutcomeMessageClosing(const TCommandEnd& end)
{
    // The window's device commands name themselves in their text ("Unload
    // failed: %s") and close the connection after a failure.
    QString reason;
    switch (end.Outcome) {
    case TCommandOutcome::Done:
    case TCommandOutcome::Cancelled:
        return {};
    case TCommandOutcome::Refused:
        reason = FormatText(Tr(Mainstrings::LoggerRefused), {RefusalReason(end)});
        break;
    case TCommandOutcome::Silent:
    case TCommandOutcome::Cut:
    case TCommandOutcome::ClosedByProgram:
        reason = ResultText(TResultCode::NoReply);
        break;
    }
    return end.Step.contains(QLatin1String("%s")) ? FormatText(end.Step, {reason}) : end.Step + QStringLiteral(": ") + reason;
}

TActionOutcome DecideSessionAction(int tag, const TShellState& s)
{
    switch (SessionStateOf(s)) {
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

TProfileSession::TProfileSession()
{
    // Until its driver names one, nobody is there to answer: questions take
    // their default answers and a destructive one is declined.
    SetPrompter({});
}

TProfileSession::~TProfileSession()
{
    FCommandGate.reset();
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
}

bool TProfileSession::TellUntoldFailure(bool toldByText)
{
    const TUntoldFailure failure = std::exchange(Failure, TUntoldFailure());
    // A text of the command's own (a box, or a text left on the status
    // line) tells the failure; what else was to be told still is.
    if (!failure.Pending || ToldCount != failure.ToldAt || toldByText)
        return false;
    TCommandEnd end;
    end.Outcome = failure.LinkLost             ? TCommandOutcome::Cut
                  : failure.Refusal.isEmpty() ? TCommandOutcome::Silent
                                              : TCommandOutcome::Refused;
    end.Step = failure.Step;
    end.Reason = failure.Refusal;
    // A link that is gone by now (a view gave up on the silent logger) is
    // told with the failure: the lost-link check adds no second box.
    if (failure.LinkLost || !Comms || !Comms->Connected())
        LinkLossTold = true;
    Tell(OutcomeMessage(end), TDialogType::Error);
    return true;
}

bool TProfileSession::TellLostLink(bool promptApplies, bool commandRunning)
{
    if (promptApplies && !commandRunning && !ClosedAndTold)
        return true;
    // Nothing is asked, so nothing is pending: a stale flag would make the
    // next Quick Connect reconnect without its dialog.
    LostPromptPending = false;
    // A link that dropped while nothing ran is still told, once; one the
    // running command told in a box of its own is told.
    const bool toldByCommand = LostToldAt >= 0 && ToldCount != LostToldAt;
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

TSessionState TProfileSession::State() const
{
    TShellState s;
    s.HasProfile = Profile != nullptr;
    s.ProfileOpen = ProfileOpen;
    s.ConfigLoaded = ConfigLoaded;
    s.CommsExists = Comms != nullptr;
    s.Connected = Comms && Comms->Connected();
    s.CommandRunning = CommandRunning() || (Comms && Comms->CommandShown());
    s.Connecting = Connecting();
    s.Closing = Closing();
    return SessionStateOf(s);
}

void TProfileSession::ProfileOpened(bool configLoaded)
{
    ProfileOpen = true;
    ConfigLoaded = configLoaded;
}

void TProfileSession::OfflineProfileMade()
{
    ProfileOpen = false;
    ConfigLoaded = true;
}

void TProfileSession::ProfileClosed()
{
    ProfileOpen = false;
    ConfigLoaded = false;
}

void TProfileSession::CloseProfile()
{
    ProfileClosed();
    ReleaseComms(false);
    ReplaceProfile(nullptr);
}

void TProfileSession::TakeOfflineProfile(std::unique_ptr<TLoggerProfile> profile)
{
    // The device object referred to the profile being replaced.
    ReleaseComms(false);
    // The wizard's profile is stored nowhere yet: it lives under the base
    // data folder as every profile does, and no stored profile is open any
    // more, so Quick Connect makes and stores a profile of its own and Edit
    // stores this one, instead of either working on a profile without a
    // folder that can never be saved.
    profile->SetBaseFolder(BaseFolder());
    ReplaceProfile(std::move(profile));
    OfflineProfileMade();
}

void TProfileSession::BeginConnecting()
{
    ++FConnecting;
}

void TProfileSession::LinkUp()
{
    // What the logger holds is read anew: until then no configuration.
    ConfigLoaded = false;
}

void TProfileSession::EndConnecting()
{
    if (FConnecting > 0)
        --FConnecting;
}

void TProfileSession::BeginCommand(bool abortable)
{
    FCommandAbortable = abortable;
    if (abortable && CommandShow.AbortBar)
        CommandShow.AbortBar(true);
    ++FCommands;
    // The command holds the device's gate across its requests and what it
    // stores and shows between them.
    FCommandGate = std::make_unique<TLoggerCommunication::TCommand>(Comms.get());
    if (CommandShow.Running)
        CommandShow.Running(true);
    CommandToldAt = ToldCount;
}

TCommandEnd TProfileSession::EndCommand(TCommandEnd end)
{
    if (FCommands > 0)
        --FCommands;
    FLastEnd = end;
    ++FEnded;
    if (CommandShow.Running)
        CommandShow.Running(false);
    FCommandGate.reset();
    if (std::exchange(FCommandAbortable, false) && CommandShow.AbortBar)
        CommandShow.AbortBar(false);
    return end;
}

void TProfileSession::BeginClosing()
{
    FClosing = true;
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

void TProfileSession::LoadRecentProfiles()
{
    // The cleaned list is stored only when cleaning changed it: writing the
    // settings file is a flush the start would otherwise wait for.
    const QString stored = ReadRegString(QStringLiteral("RecentProfiles"), {});
    RecentProfiles = CleanRecentProfiles(SplitRecentProfiles(stored));
    if (JoinRecentProfiles(RecentProfiles) != stored)
        WriteRegString(QStringLiteral("RecentProfiles"), JoinRecentProfiles(RecentProfiles));
    if (RecentChanged)
        RecentChanged();
}

void TProfileSession::StoreRecentProfiles()
{
    WriteRegString(QStringLiteral("RecentProfiles"), JoinRecentProfiles(RecentProfiles));
    if (RecentChanged)
        RecentChanged();
}

void TProfileSession::NoteRecentProfile(bool useName)
{
    if (!Profile)
        return;
    // Without the name the entry is the key the profile is filed under now
    // (its serial number once filed so), so the entry leads back to it.
    const QString key = Profile->ProfileKey();
    const QString entry = useName ? Profile->Name : (key.isEmpty() ? Profile->SerialNo : key);
    if (entry.isEmpty())
        return;
    // One entry per profile: whatever else led to this profile (its name,
    // its serial number, its key before it was filed) gives way.
    const QString folder = key.isEmpty() ? RecentProfileFolder(BaseFolder(), entry) : key;
    RecentProfiles.removeIf([&](const QString& other) {
        return other == entry || other == Profile->Name || (!Profile->SerialNo.isEmpty() && other == Profile->SerialNo)
               || (!key.isEmpty() && other == key)
               || (!folder.isEmpty() && RecentProfileFolder(BaseFolder(), other) == folder);
    });
    RecentProfiles.prepend(entry);
    while (RecentProfiles.size() > kRecentProfiles)
        RecentProfiles.removeLast();
    StoreRecentProfiles();
}

bool TProfileSession::ForgetRecentProfiles(const std::function<bool(const QString& entry)>& which)
{
    const qsizetype before = RecentProfiles.size();
    RecentProfiles.removeIf(which);
    if (RecentProfiles.size() == before)
        return false;
    StoreRecentProfiles();
    return true;
}

void TProfileSession::DropStaleRecentProfiles(const std::function<QString(const QString& entry)>& found)
{
    // Only what can never be opened again goes: a working profile's entry
    // (its folder is removed at the next start). An entry whose profile
    // cannot be found at this moment stays: the data folder may be a share
    // that is down, or a folder being restored, and a scheduled run of that
    // profile needs the entry to be one (a run without recent profiles opens
    // a window). Two entries that lead to one profile (its name and its
    // serial number, stored by earlier versions) are shown once, at the
    // place of the first; this runs after the repair pass of the profile
    // list, which may have finished moving a profile an entry leads to.
    const QString base = BaseFolder();
    QStringList folders;
    (void)ForgetRecentProfiles([&](const QString& entry) {
        if (entry.isEmpty() || IsWorkingProfileName(entry))
            return true;
        const QString folder = found ? found(entry) : RecentProfileFolder(base, entry);
        if (folder.isEmpty())
            return false;
        if (folders.contains(folder))
            return true;
        folders << folder;
        return false;
    });
}

void TProfileSession::LoadProfileList()
{
    TProfileCatalogue catalogue(BaseFolder());
    ReportProfileProblems(catalogue.LoadProfileList());
}

void TProfileSession::ReportProfileProblems(const QStringList& problems)
{
    for (const QString& problem : problems) {
        if (problem.isEmpty() || FReportedProfileProblems.contains(problem))
            continue;
        FReportedProfileProblems << problem;
        Tell(problem, TDialogType::Error);
    }
}

QString TProfileSession::BaseFolder() const
{
    return Globals().BaseFolder;
}

std::unique_ptr<TLoggerProfile> TProfileSession::NewProfile() const
{
    return std::make_unique<TLoggerProfile>(BaseFolder());
}

void TProfileSession::MakeProfileFolders()
{
    // The folder the profile's files go to: its serial number's once the
    // device has been filed, else its name's.
    const QString folder = Profile ? Profile->ProfileFolder() : QString();
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder + QStringLiteral("/Data"));
    QDir().mkpath(folder + QStringLiteral("/CDS"));
}

void TProfileSession::RemoveWorkingFolder()
{
    // Only a working profile's own folder is ever removed here.
    if (Profile && IsWorkingProfileName(Profile->Name))
        (void)RemoveProfileFolder(BaseFolder(), Profile->Name);
}

QString TProfileSession::SaveWorkingProfile()
{
    if (!Profile)
        return {};
    TProfileCatalogue catalogue(BaseFolder());
    // A profile that has just learnt its serial number moves to that folder
    // now, before anything is stored under the number.
    if (!catalogue.SaveWorkingProfile(TempProfileName(), *Profile) || !catalogue.FileUnderSerialNumber(*Profile))
        return catalogue.LastError();
    // A connection made without a name, once filed under its logger's serial
    // number, goes by that number (its file says so too).
    if (IsWorkingProfileName(Profile->Name) && Profile->ProfileKey() == Profile->SerialNo)
        Profile->Name = Profile->SerialNo;
    return {};
}

bool TProfileSession::ApplyProfileRename(const QString& oldName, const QString& oldKey)
{
    const QString newName = Profile->Name;
    if (newName.isEmpty() || newName == oldName)
        return true;
    TProfileCatalogue catalogue(BaseFolder());
    if (catalogue.NameInUse(newName, oldKey)) {
        Tell(FormatText(Tr(Mainstrings::ProfileNameTaken), {newName}), TDialogType::Error);
        Profile->Name = oldName;
        return false;
    }
    // A profile filed under its name moves with the new name; one filed
    // under its serial number keeps its folder and only shows the new name.
    if (!oldKey.isEmpty() && oldKey == oldName && oldKey != Profile->SerialNo
        && ProfileFolderExists(BaseFolder(), oldKey)) {
        const QString error = catalogue.RenameProfile(oldKey, newName);
        if (!error.isEmpty()) {
            Tell(FormatText(Tr(Mainstrings::ProfileNotRenamed), {newName, oldName}) + QStringLiteral("\r\n") + error,
                   TDialogType::Error);
            Profile->Name = oldName;
            return false;
        }
    }
    return true;
}

namespace {

bool ToldIfNotSaved(const TProfileSession& session, bool saved)
{
    if (!saved)
        session.Tell(FormatText(Tr(Mainstrings::ProfileNotSaved), {session.Profile->LastError()}),
                       TDialogType::Error);
    return saved;
}

} // namespace

bool TProfileSession::SaveOpenProfile()
{
    return Profile && ToldIfNotSaved(*this, Profile->SaveProfile());
}

bool TProfileSession::SaveOpenPointers()
{
    return Profile && ToldIfNotSaved(*this, Profile->SaveUnloadPointers());
}

bool TProfileSession::IdentifyLogger()
{
    using TVerdict = TProfileCatalogue::TLoggerCheck::TVerdict;
    const QString known = Profile->SerialNo;
    const auto refuse = [&](const QString& text) {
        // The profile stays as it was stored; nothing of this logger is kept.
        Profile->SerialNo = known;
        if (!known.isEmpty())
            (void)Profile->LoadProfile();
        // Refused on purpose: closed through the link's own closer, no lost
        // connection.
        Comms->CloseLink();
        Tell(text, TDialogType::Error);
        return false;
    };
    // A logger that does not tell its serial number now does not tell it to
    // the identity read that follows either: the connection goes on as it
    // did, without its configuration, and nothing can be unloaded under a
    // name the logger did not confirm.
    if (Comms->ReadSerialNumber() != TResultCode::Done)
        return true;
    const QString told = Profile->SerialNo;
    TProfileCatalogue catalogue(BaseFolder());
    const TProfileCatalogue::TLoggerCheck check = catalogue.CheckLogger(*Profile, known);
    const QString profileName = Profile->Name;
    switch (check.Verdict) {
    case TVerdict::Own:
        return true;
    case TVerdict::OtherLogger:
        return refuse(told.isEmpty() ? FormatText(Tr(Mainstrings::OtherLoggerNoSerialNo), {profileName, known})
                                     : FormatText(Tr(Mainstrings::OtherLogger), {told, profileName, known}));
    case TVerdict::KnownLogger:
        break;
    }
    // The logger already has a profile: the connection goes on in that one,
    // and no second profile of the logger stays listed.
    if (IsWorkingProfileName(profileName)) {
        // A connection without a name takes the profile as it is stored
        // (its name and the settings its own runs use); the working folder
        // has nothing in it yet.
        RemoveWorkingFolder();
        TLoggerProfile stored(BaseFolder());
        stored.Name = check.Name;
        stored.SerialNo = told;
        if (stored.LoadProfile()) {
            Profile->Name = stored.Name;
            Profile->Description = stored.Description;
            Profile->Connection = stored.Connection;
        } else {
            Profile->Name = check.Name;
        }
        return true;
    }
    // A profile made under a new name for it: the new name is the logger's
    // from now on, and the new, empty profile goes. One that holds files of
    // its own is left as it is, and the connection does not go on.
    if (ProfileFolderExists(BaseFolder(), profileName) && !catalogue.HoldsNothing(profileName))
        return refuse(FormatText(Tr(Mainstrings::KnownLoggerKept), {told, check.Name, profileName, check.Name}));
    if (!catalogue.RemoveProfile(profileName))
        return refuse(FormatText(Tr(Mainstrings::KnownLoggerKept), {told, check.Name, profileName, check.Name}));
    if (check.Name != profileName)
        Tell(FormatText(Tr(Mainstrings::KnownLoggerRenamed), {told, check.Name, profileName}),
               TDialogType::Information);
    return true;
}

TCommandEnd TProfileSession::FetchPointers()
{
    BeginCommand();
    // The stored pointers are given up only once the device has answered.
    const int keptSOD = Profile->SOD;
    const int keptEOD = Profile->EOD;
    const TResultCode r = Comms->FetchPointers();
    TCommandEnd end = CommandEndOf(r, Comms.get(), Tr(Mainstrings::FetchPointersFailed));
    if (r != TResultCode::Done) {
        Profile->SOD = keptSOD;
        Profile->EOD = keptEOD;
        (void)Profile->SaveUnloadPointers();
        if (EndClosesConnection(end))
            Comms->Disconnect();
    }
    if (end.Outcome == TCommandOutcome::Done) {
        if (Status)
            Status(FormatText(Tr(Mainstrings::EODLabel), {QString::number(Profile->EOD)}));
    } else {
        TellCommandFailure(end);
    }
    return EndCommand(end);
}

TCommandEnd TProfileSession::ClearLogs()
{
    // Erasing the device's logs cannot be undone: ask first.
    if (Prompter().AskDestructive(Tr(Mainstrings::ClearLogsConfirm), TDialogType::Confirmation, TButton::YesNo) !=
        TModalResult::Yes)
        return {TCommandOutcome::Cancelled, {}, {}};
    BeginCommand();
    const TResultCode r = Comms->ClearLogs();
    TCommandEnd end = CommandEndOf(r, Comms.get(), Tr(Mainstrings::ClearLogsFailed));
    if (EndClosesConnection(end))
        Comms->Disconnect();
    TellCommandFailure(end);
    return EndCommand(end);
}

TCommandEnd TProfileSession::SyncClock()
{
    const TZoneInfo info = ZoneInfoAt(UsedZone(), DeviceClock().NowUtc());
    const int offset = SyncClockOffset(Profile->Type, info, [this](const QString& question) {
        return Prompter().ShowMessageBox(question, TDialogType::Warning, TButton::YesNo) == TModalResult::Yes;
    });
    BeginCommand();
    const TResultCode r = Comms->SyncClock(offset);
    TCommandEnd end = CommandEndOf(r, Comms.get(), Tr(Mainstrings::SyncClockFailed));
    if (EndClosesConnection(end))
        Comms->Disconnect();
    if (end.Outcome != TCommandOutcome::Done)
        TellCommandFailure(end);
    return EndCommand(end);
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

namespace {

// The reason in "Unable to establish connection" when the link opened but no
// logger answered on it: where it was looked for.
QString NoAnswerText(const TConnectionSettings& c)
{
    switch (c.Type) {
    case TConnectionType::TCPClient:
    case TConnectionType::UDP:
    case TConnectionType::WiFi:
        return QStringLiteral("No logger answered at %1 on port %2.").arg(c.IPAddress).arg(c.Port);
    case TConnectionType::RS232:
        return QStringLiteral("No logger answered on COM%1 at %2 bit/s.").arg(c.COMPort).arg(c.BaudRate);
    case TConnectionType::TCPServer:
        return QStringLiteral("No logger answered on port %1.").arg(c.Port);
    default:
        return QStringLiteral("No logger answered.");
    }
}

// Serial speeds tried by a scan, in order, with the reply time each needs;
// every row is tried with two retries.
struct TScanRow {
    int BaudRate;
    int RetryTime; // seconds
};
constexpr TScanRow kScanRows[] = {{115200, 1}, {38400, 2}, {9600, 3}, {19200, 2}, {4800, 3}, {2400, 3}, {1200, 4}};
constexpr int kScanRetries = 2;

} // namespace

TLoggerCommunication& TProfileSession::MakeComms(TClock& clock, TPrompter& prompter, const QTimeZone& zone,
                                                 const QString& commandLineParameter)
{
    Comms = std::make_shared<TLoggerCommunication>(clock, prompter);
    const TGlobalSettings& g = Globals();
    Comms->BaseFolder = g.BaseFolder;
    Comms->Zone = zone;
    Comms->CommandLineParameter = commandLineParameter;
    Comms->UnloadOptions.WriteCSV = g.WriteCSV;
    Comms->UnloadOptions.CSVFolder = ReadRegString(QStringLiteral("CSVFolder"), QString());
    // The CSV copy's dates in the user's regional form, as the unload's
    // message gives them.
    Comms->UnloadOptions.Locale = QLocale();
    Comms->UnloadOptions.LoggerSOD = g.LoggerSOD;
    Comms->AbortCheck = [] { return Globals().AbortOperation; };
    // A link closed on purpose is let go of (whoever shows the session may
    // wire its own closer over this one).
    Comms->OnClosed = [this](TLoggerCommunication& comms) { (void)LinkClosedOnPurpose(comms); };
    return *Comms;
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
    comms->OnClosed = nullptr;
    if (comms->Connected())
        comms->CloseLink();
    // The code that used the object has returned once events are handled at
    // the level of the outermost command in it (or, with none, at this
    // level), not deeper.
    const int level = comms->CommandActive() ? comms->GateLevel() : EventLevel();
    Retired.push_back({std::move(comms), level});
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

bool TProfileSession::ReopenLink(QString& msg)
{
    return Comms && Comms->Connect(true, msg) && Comms->Connected() && msg != QLatin1String("TERMINAL");
}

bool TProfileSession::ReopenEnded(bool connected, bool aborted, const QString& msg)
{
    if (!connected) {
        if (Comms && Comms->Connected())
            Comms->Disconnect();
        if (!aborted)
            Tell(LinkFailureMessage(msg), TDialogType::Error);
        return false;
    }
    LinkLossTold = false;
    ClosedAndTold = false;
    LostPromptPending = false;
    return true;
}

TLoggerCommunication& TProfileSession::MakeComms()
{
    return MakeComms(DeviceClock(), Prompter(), Zone, CommandLineParameter);
}

void TProfileSession::ReplaceProfile(std::unique_ptr<TLoggerProfile> profile)
{
    // The device object holds a reference to the profile it was given: it
    // may not outlive it.
    if (Comms && Comms->Profile() && Comms->Profile() != profile.get())
        ReleaseComms(false);
    Profile = std::move(profile);
    if (ProfileReplaced)
        ProfileReplaced();
}

bool TProfileSession::OpenProfile(const QString& name, const QString& serialNo, TConfigStoreDevice* device)
{
    ProfileClosed();
    ReplaceProfile(nullptr);
    ReleaseComms(false);
    ReplaceProfile(NewProfile());
    Profile->Name = name;
    Profile->SerialNo = serialNo;
    // A profile whose file cannot be read is not taken as open.
    if (!Profile->LoadProfile()) {
        Tell(Profile->LastError().isEmpty() ? Tr(Mainstrings::ProfileNotLoaded) : Profile->LastError(),
             TDialogType::Error);
        return false;
    }
    AfterProfileOpened(Prompter(), DeviceClock(), device);
    ProfileOpened(ConfigLoaded);
    return true;
}

bool TProfileSession::OpenRecentProfile(const QString& entry, TConfigStoreDevice* device)
{
    ReplaceProfile(NewProfile());
    TProfileCatalogue catalogue(BaseFolder());
    const TProfileCatalogue::TOpenResult found = catalogue.OpenProfileByName(entry, *Profile);
    if (!Profile->LoadProfile()) {
        Tell(Profile->LastError().isEmpty() ? Tr(Mainstrings::ProfileNotLoaded) : Profile->LastError(),
             TDialogType::Error);
        if (found == TProfileCatalogue::TOpenResult::NotFound && QFileInfo(catalogue.FilePath()).isReadable())
            (void)ForgetRecentProfiles([&](const QString& other) { return other == entry; });
        ReplaceProfile(nullptr);
        return false;
    }
    NoteRecentProfile(!IsWorkingProfileName(Profile->Name));
    AfterProfileOpened(Prompter(), DeviceClock(), device);
    ProfileOpened(ConfigLoaded);
    return true;
}

TProfileSession::TConnectEnd TProfileSession::ConnectSteps(bool scan, const TLinkSteps& steps)
{
    QString msg;
    const bool linked = OpenLink(scan, msg, steps);
    const bool aborted = Globals().AbortOperation;
    if (!linked) {
        // A link that could not be opened (a wrong address or port) brings
        // the connection dialog back; a logger that refused was reached.
        LinkNotOpened = !aborted && LinkFailureOutcome(msg) == TCommandOutcome::Cut && msg != QLatin1String("TERMINAL");
        if (!aborted)
            Tell(LinkFailureMessage(msg), TDialogType::Error);
        return TConnectEnd::NotLinked;
    }
    LinkNotOpened = false;
    LinkLossTold = false;
    ClosedAndTold = false;
    if (Profile->Connection.Type == TConnectionType::TCPServer && msg == QLatin1String("TERMINAL"))
        return TConnectEnd::Terminal;

    LinkUp();
    if (StateChanged)
        StateChanged();
    if (!ReadDeviceDetails() || !IdentifyLogger())
        return TConnectEnd::NotGoingOn;
    if (!Profile->SaveProfile())
        Tell(Profile->LastError(), TDialogType::Error);
    LoadProfileList();
    ProfileOpened(false);
    {
        // The identity read, the configuration read it may bring and the
        // files stored from them.
        TMainDeviceOps device(*Comms);
        AfterProfileOpened(Prompter(), DeviceClock(), &device);
    }
    if (StateChanged)
        StateChanged();
    ReportProfileProblems({SaveWorkingProfile()});
    NoteRecentProfile(false);
    (void)Profile->LoadUnloadPointers();
    ReportProfileProblems({SaveWorkingProfile()});
    return TConnectEnd::Connected;
}

TProfileSession::TConnectEnd TProfileSession::Connect(bool scan)
{
    if (!Profile)
        return TConnectEnd::NotLinked;
    BeginConnecting();
    if (!Comms)
        MakeComms();
    if (Comms->Profile() != Profile.get())
        Comms->InitialiseInterface(*Profile);
    TLinkSteps steps;
    steps.Status = [this](const QString& text) {
        if (Status)
            Status(text);
    };
    steps.Renew = [this] {
        ReleaseComms(false);
        MakeComms().InitialiseInterface(*Profile);
    };
    steps.Reinitialise = [this] {
        if (Comms)
            Comms->InitialiseInterface(*Profile);
    };
    const TConnectEnd end = ConnectSteps(scan, steps);
    EndConnecting();
    return end;
}

namespace {

void Show(const std::function<void()>& show)
{
    if (show)
        show();
}

} // namespace

bool TProfileSession::EditProfile(const std::function<std::optional<bool>(TLoggerProfile& profile)>& edit)
{
    if (!Profile)
        return false;
    const QString oldName = Profile->Name;
    const QString oldKey = Profile->ProfileKey();
    const TConnectionSettings oldConnection = Profile->Connection;
    const int oldCommsAddr = Profile->CommsAddr;
    const std::optional<bool> ok = edit(*Profile);
    if (ok && !ApplyProfileRename(oldName, oldKey)) {
        // A refused edit stores nothing of it: the profile keeps the
        // connection it had, in the session and in its file.
        Profile->Connection = oldConnection;
        Profile->CommsAddr = oldCommsAddr;
        Show(ShowState);
        return false;
    }
    if (ok) {
        ProfileOpened(ConfigLoaded);
        // The entry of the profile as it was gives way to the edited one;
        // the entries of other profiles stay (the open profile need not be
        // the first: a working profile has none).
        (void)ForgetRecentProfiles([&](const QString& entry) {
            return entry == oldName || (!oldKey.isEmpty() && entry == oldKey);
        });
        if (!Profile->Name.isEmpty())
            NoteRecentProfile(!IsWorkingProfileName(Profile->Name));
        Show(ShowState);
        ReleaseComms(false);
    }
    SaveOpenProfile();
    LoadProfileList();
    Show(ShowState);
    return true;
}

void TProfileSession::QuickConnectOnce(const TEditConnection& edit, const std::function<bool(bool scan)>& connect)
{
    const bool editMode = ProfileOpen && Profile;
    const QString oldName = editMode ? Profile->Name : QString();
    const QString oldKey = editMode ? Profile->ProfileKey() : QString();
    const TConnectionSettings oldConnection = editMode ? Profile->Connection : TConnectionSettings{};
    const int oldCommsAddr = editMode ? Profile->CommsAddr : -3;
    std::unique_ptr<TLoggerProfile> setAside;
    if (!editMode) {
        setAside = std::move(Profile);
        ReplaceProfile(NewProfile());
    }
    const std::optional<bool> scan = edit(*Profile, editMode);
    // A new profile may not take the name of one that exists: it would
    // write over that profile's settings.
    const bool nameTaken = scan && !editMode && !Profile->Name.isEmpty()
                           && TProfileCatalogue(BaseFolder()).NameInUse(Profile->Name, QString());
    if (nameTaken)
        Tell(FormatText(Tr(Mainstrings::ProfileNameTaken), {Profile->Name}), TDialogType::Error);
    if (!scan || nameTaken) {
        if (!editMode)
            ReplaceProfile(std::move(setAside));
        Show(ShowState);
        return;
    }
    ReleaseComms(false);
    setAside.reset();
    const bool named = !Profile->Name.isEmpty();
    if (named && editMode) {
        if (!ApplyProfileRename(oldName, oldKey)) {
            // Refused: nothing of the dialog is stored, nothing connects.
            Profile->Connection = oldConnection;
            Profile->CommsAddr = oldCommsAddr;
            Show(ShowState);
            return;
        }
        MakeProfileFolders();
        SaveOpenProfile();
        LoadProfileList();
        Show(ShowState);
        connect(*scan);
    } else if (named) {
        ProfileOpened(false);
        MakeProfileFolders();
        // Without its files the new profile would connect and be lost.
        if (!SaveOpenProfile() || !SaveOpenPointers()) {
            Show(ShowState);
            return;
        }
        Show(ShowState);
        connect(*scan);
    } else {
        Profile->Name = TempProfileName();
        MakeProfileFolders();
        if (!editMode)
            Profile->SetLoggerType(0);
        ProfileOpen = false;
        Show(ShowState);
        if (!editMode)
            ConfigLoaded = false;
        if (!connect(*scan))
            RemoveWorkingFolder();
    }
}

bool TProfileSession::OpenLink(bool scan, QString& msg, const TLinkSteps& steps)
{
    steps.Status(Tr(Mainstrings::Connecting));
    Comms->Connect(true, msg);
    steps.Status(QString());

    TConnectionSettings& c = Profile->Connection;
    if (scan && Comms && !Comms->Connected() && c.Type == TConnectionType::RS232) {
        const TConnectionSettings own = c;
        const QString port = QString::number(c.COMPort);
        c.Retries = kScanRetries;
        for (const TScanRow& row : kScanRows) {
            if (!Comms || Comms->Connected())
                break;
            c.BaudRate = row.BaudRate;
            c.RetryTime = row.RetryTime;
            steps.Renew();
            steps.Status(FormatText(Tr(Mainstrings::ScanProgress), {port, QString::number(row.BaudRate)}));
            Comms->Connect(true, msg);
        }
        steps.Status(QString());
        if (Comms && Comms->Connected()) {
            Globals().QCCOMPort = c.COMPort;
            Globals().QCBaudRate = c.BaudRate;
            WriteRegInt(QStringLiteral("QCCOMPort"), c.COMPort);
            WriteRegInt(QStringLiteral("QCBaudRate"), c.BaudRate);
        } else {
            // No speed answered: the profile keeps the settings it came with,
            // and the next attempt starts from them.
            c = own;
            steps.Reinitialise();
        }
    }
    return Comms && Comms->Connected();
}

TCommandOutcome TProfileSession::LinkFailureOutcome(const QString& msg) const
{
    // A logger that answered with a refusal was reached: the link and its
    // settings are not at fault.
    if (Comms && Comms->Protocol() && Comms->Protocol()->Status() == commsstatus::Refused)
        return TCommandOutcome::Refused;
    return msg.isEmpty() ? TCommandOutcome::Silent : TCommandOutcome::Cut;
}

QString TProfileSession::LinkFailureMessage(const QString& msg) const
{
    if (LinkFailureOutcome(msg) == TCommandOutcome::Refused)
        return FormatText(Tr(Mainstrings::ConnectRefused), {Comms->Protocol()->LastError()});
    return FormatText(Tr(Mainstrings::CannotConnect), {msg.isEmpty() ? NoAnswerText(Profile->Connection) : msg});
}

bool TProfileSession::ReadDeviceDetails()
{
    const TResultCode identified = Comms->ReadDeviceDetails();
    if (identified == TResultCode::Done)
        return true;
    const TCommandEnd end = CommandEndOf(identified, Comms.get(), Tr(Loggercommunicationstrings::ReadingDeviceError));
    // The session ends the connection itself (a model it does not support,
    // a former K9 the user will not convert, a logger that does not say what
    // it is): through the link's own closer, so that it is told as what it
    // is and never as a lost connection.
    Comms->CloseLink();
    // A device that is not supported, or declined, has had its message; a
    // refusal is told as one.
    if (identified == TResultCode::NoReply)
        Tell(end.Outcome == TCommandOutcome::Refused
                   ? OutcomeMessage(end)
                   : Tr(Loggercommunicationstrings::ReadingDeviceError) + QStringLiteral(": ") + ResultText(identified),
               TDialogType::Error);
    return false;
}

void TProfileSession::AfterProfileOpened(TPrompter& prompter, TClock& clock, TConfigStoreDevice* device)
{
    if (!Profile)
        return;
    // The identity read, the configuration read it may bring and the files
    // stored from them are one command (Retrieve Calibration runs it too).
    const TLoggerCommunication::TCommand command(Comms.get());
    if (!command)
        return;
    TConfigFileStore store({Globals().EncryptionEnabled, Globals().EncryptionKey}, prompter, clock);
    store.AfterProfileOpened(Profile.get(), Comms && Comms->Connected() ? device : nullptr, ConfigLoaded);
}

TClock& TProfileSession::DeviceClock() const
{
    return Clock ? *Clock : SystemClock();
}

QTimeZone TProfileSession::UsedZone() const
{
    return Zone.isValid() ? Zone : QTimeZone::systemTimeZone();
}

QString TProfileSession::UnloadText(int count, const QDateTime& first, const QDateTime& last, bool convert) const
{
    const QString format =
        DateFormat.isEmpty() ? ShortDateFormatFullYear(QLocale()) + QLatin1Char(' ') + LongTimeFormatWithoutZone(QLocale())
                             : DateFormat;
    return UnloadMessage(count, first, last, convert, Globals().TimeOption, UsedZone(), format);
}

// The unload, the store and the automatic export run as a flow of their
// own; the session starts it and tells what it says.
TUnloadFlow::TOutcome TProfileSession::RunUnloadFlow(bool manual, TUnloadKind kind)
{
    const QTimeZone zone = UsedZone();
    const auto now = [this, zone] { return StoreTime::FromDateTime(DeviceClock().NowUtc().toTimeZone(zone)); };
    TUnloadFlow flow(*Profile, {Globals().AutoExport, Globals().TimeOption, zone, now});
    // What is told from here on is the unload's (the manual range's
    // questions came before).
    CommandToldAt = ToldCount;
    flow.OnMessage = [this](const QString& text, TDialogType type) { Tell(text, type); };
    flow.OnStatus = [this](const QString& text) {
        if (Status)
            Status(text);
    };
    flow.OnUnloaded = [this, kind](const TUnloadFlow::TUnloaded& u) {
        if (u.Result != TResultCode::Done)
            return;
        const QString text = UnloadText(u.Count, u.First, u.Last, ConvertMessageTimes(kind, Profile->Type));
        if (Status)
            Status(text);
        if (kind == TUnloadKind::Automatic)
            Tell(text, TDialogType::Information);
        else
            Prompter().ShowMessageBox(text, TDialogType::Information, TButton::Ok);
    };
    const TUnloadFlow::TOutcome outcome = flow.Run([this, manual](const TUnloadFlow::TOwedNote& note) {
        TUnloadFlow::TUnloaded u;
        u.Stored.emplace();
        u.Result = Comms->UnloadData(u.Count, u.First, u.Last, manual, &*u.Stored, note);
        return u;
    });
    // What shows the store follows it (also what a broken-off unload kept
    // of what arrived).
    if (StoreChanged)
        StoreChanged(outcome);
    return outcome;
}

TCommandEnd TProfileSession::AutomaticUnload(bool* exported)
{
    BeginCommand(true);
    const TUnloadFlow::TOutcome outcome = RunUnloadFlow(false, TUnloadKind::Automatic);
    const TResultCode r = outcome.Unloaded.Result;
    TCommandEnd end = CommandEndOf(r, Comms.get(), Tr(Mainstrings::UnloadFailed));
    if (exported)
        *exported = outcome.Exported.Ok;
    if (r == TResultCode::Cancelled) {
        // A cancelled unattended unload still ends the run, and says so.
        if (Globals().CommandLineMode)
            Tell(FormatText(Tr(Mainstrings::UnloadFailed), {ResultText(r)}), TDialogType::Error);
    } else if (r != TResultCode::Done) {
        if (EndClosesConnection(end))
            Comms->Disconnect();
        TellCommandFailure(end);
    }
    return EndCommand(end);
}

TCommandEnd TProfileSession::ManualUnload()
{
    BeginCommand(true);
    const int keptEOD = Profile->EOD;
    const std::optional<QStringList> typed = Prompter().InputFields(
        Tr(Mainstrings::ManualSODCaption),
        {{Tr(Mainstrings::ManualSODPrompt), QString()},
         {FormatText(Tr(Mainstrings::ManualEODPrompt), {QString::number(keptEOD)}), QString::number(keptEOD)}});
    const auto pointers = typed && typed->size() == 2 ? ParseManualPointers(typed->at(0), typed->at(1)) : std::nullopt;
    if (typed && !pointers)
        Prompter().ShowMessageBox(Tr(Mainstrings::ManualPointersInvalid), TDialogType::Warning, TButton::Ok);
    // Nothing typed, or nothing valid: nothing was asked of the logger.
    TCommandEnd end{typed ? TCommandOutcome::Refused : TCommandOutcome::Cancelled, {}, {}};
    if (pointers) {
        const int keptSOD = Profile->SOD;
        Profile->SOD = pointers->first;
        Profile->EOD = pointers->second;
        // Pointers that cannot be stored would leave the next unload
        // unsure where to start: nothing is unloaded then.
        if (SaveOpenPointers())
            end = RunRangeUnload(TUnloadKind::Manual);
        else
            Profile->SOD = keptSOD;
        // A manual range does not move the automatic unload's end: memory
        // and profile file both keep the end pointer shown in the prompt.
        Profile->EOD = keptEOD;
        (void)Profile->SaveUnloadPointers();
    }
    return EndCommand(end);
}

// Unloads the range the profile's pointers name, reports the result and
// runs the automatic export; an unload the logger left unanswered closes
// the connection (a refused or cancelled one keeps it).
TCommandEnd TProfileSession::RunRangeUnload(TUnloadKind kind)
{
    const TResultCode r = RunUnloadFlow(true, kind).Unloaded.Result;
    TCommandEnd end = CommandEndOf(r, Comms.get(), Tr(Mainstrings::UnloadFailed));
    if (r != TResultCode::Done && r != TResultCode::Cancelled) {
        if (EndClosesConnection(end))
            Comms->Disconnect();
        TellCommandFailure(end);
    }
    return end;
}

TCommandEnd TProfileSession::UnloadAll()
{
    const std::optional<int> last = UnloadAllEndPointer(Profile->RecordCapacity, Profile->Type, Profile->K6Image.get());
    if (!last) {
        // Nothing was asked of the logger; the box says why.
        Prompter().ShowMessageBox(Tr(Mainstrings::UnloadAllUnknownEnd), TDialogType::Warning, TButton::Ok);
        TCommandEnd end{TCommandOutcome::Refused, {}, {}};
        end.Told = true;
        return end;
    }
    BeginCommand(true);
    Profile->SOD = 0;
    Profile->EOD = *last;
    TCommandEnd unloaded{TCommandOutcome::Refused, {}, {}};
    if (SaveOpenPointers())
        unloaded = RunRangeUnload(TUnloadKind::All);
    return EndCommand(unloaded);
}
