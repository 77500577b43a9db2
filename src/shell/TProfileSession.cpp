#include "TProfileSession.h"

#include <algorithm>

#include <QDir>
#include <QLocale>
#include <QTimeZone>

#include "FormatText.h"
#include "Globals.h"
#include "Registry.h"
#include "TConfigFileStore.h"
#include "TConfigStoreDevice.h"
#include "ProfileNames.h"
#include "TProfileCatalogue.h"
#include "TempProfileName.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TPmPelmoraProtocol.h"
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

TProfileSession::TProfileSession() = default;
TProfileSession::~TProfileSession() = default;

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

void TProfileSession::BeginCommand()
{
    ++FCommands;
}

TCommandEnd TProfileSession::EndCommand(TCommandEnd end)
{
    if (FCommands > 0)
        --FCommands;
    FLastEnd = end;
    ++FEnded;
    return end;
}

void TProfileSession::BeginClosing()
{
    FClosing = true;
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
        Report(FormatText(Tr(Mainstrings::ProfileNameTaken), {newName}), TDialogType::Error);
        Profile->Name = oldName;
        return false;
    }
    // A profile filed under its name moves with the new name; one filed
    // under its serial number keeps its folder and only shows the new name.
    if (!oldKey.isEmpty() && oldKey == oldName && oldKey != Profile->SerialNo
        && ProfileFolderExists(BaseFolder(), oldKey)) {
        const QString error = catalogue.RenameProfile(oldKey, newName);
        if (!error.isEmpty()) {
            Report(FormatText(Tr(Mainstrings::ProfileNotRenamed), {newName, oldName}) + QStringLiteral("\r\n") + error,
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
        session.Report(FormatText(Tr(Mainstrings::ProfileNotSaved), {session.Profile->LastError()}),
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
        Report(text, TDialogType::Error);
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
        Report(FormatText(Tr(Mainstrings::KnownLoggerRenamed), {told, check.Name, profileName}),
               TDialogType::Information);
    return true;
}

TCommandEnd TProfileSession::FetchPointers()
{
    // The stored pointers are given up only once the device has answered.
    const int keptSOD = Profile->SOD;
    const int keptEOD = Profile->EOD;
    const TResultCode r = Comms->FetchPointers();
    const TCommandEnd end = CommandEndOf(r, Comms.get(), Tr(Mainstrings::FetchPointersFailed));
    if (r != TResultCode::Done) {
        Profile->SOD = keptSOD;
        Profile->EOD = keptEOD;
        (void)Profile->SaveUnloadPointers();
        if (EndClosesConnection(end))
            Comms->Disconnect();
    }
    return end;
}

TCommandEnd TProfileSession::ClearLogs()
{
    const TResultCode r = Comms->ClearLogs();
    const TCommandEnd end = CommandEndOf(r, Comms.get(), Tr(Mainstrings::ClearLogsFailed));
    if (EndClosesConnection(end))
        Comms->Disconnect();
    return end;
}

TCommandEnd TProfileSession::SyncClock(int offsetMinutes)
{
    const TResultCode r = Comms->SyncClock(offsetMinutes);
    const TCommandEnd end = CommandEndOf(r, Comms.get(), Tr(Mainstrings::SyncClockFailed));
    if (EndClosesConnection(end))
        Comms->Disconnect();
    return end;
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
    Report(message, TDialogType::Error);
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
    return *Comms;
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
        Report(end.Outcome == TCommandOutcome::Refused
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
