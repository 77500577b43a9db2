#include "TUnattendedRun.h"

#include <QCoreApplication>

#include <QDir>
#include <QFileInfo>

#include "ActionEnabling.h"
#include "FolderPath.h"
#include "Globals.h"
#include "Prompter.h"
#include "Registry.h"
#include "SettingRange.h"
#include "ShellStartup.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TProfileCatalogue.h"
#include "TProfileLock.h"
#include "Texts.h"
#include "texts/Loggercommunicationstrings.h"
#include "texts/Mainstrings.h"

TUnattendedRun::TUnattendedRun(TProfileSession& session, const QString& profileName)
    : FSession(session), FLog(profileName)
{
    // Until the profile is found its lines go to the program's own log; then
    // to the connection log of the serial number it goes by (which a
    // profile known by its name learns at its first connection).
    FLog.SerialNo = [this] {
        return FProfileFound && FSession.Profile ? FSession.Profile->SerialNo : QString();
    };
    FSession.SetPrompter([this]() -> TPrompter& { return FLog.Prompter(); });
    FSession.CommandLineParameter = profileName;
    Globals().CommandLineMode = true;
    // A run that cannot have the profile folder (another process saves into
    // it) waits once, within one bound, and its log says on whom.
    FWaitBound = std::make_unique<TProfileWriteLock::TWaitBound>();
    using TNotice = TProfileWriteLock::TWaitNotice;
    FWatcher = std::make_unique<TProfileWriteLock::TWaitWatcherScope>([this](const TNotice& notice) {
        // The session waits, as a window's would.
        TProfileSession::WaitNoticed(notice.First, notice.Ended);
        if (notice.First)
            FLog.Write(QStringLiteral("Waiting for another save into %1 to end%2: this run waits at most %3 more "
                                         "seconds for it.")
                              .arg(notice.Folder,
                                   notice.Holder.isEmpty() ? QString() : QStringLiteral(" (held by %1)").arg(notice.Holder),
                                   QString::number((notice.Left.count() + 999) / 1000)));
        // The window that shows the run keeps painting while it waits; what
        // the user does meanwhile waits for the run.
        if (!notice.Ended && QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        return FExitCode < 0;
    });
}

TUnattendedRun::~TUnattendedRun()
{
    // The session outlives the run: its questions no longer go to this
    // run's log (a window showing the run points them at itself again).
    FSession.SetPrompter({});
    FWatcher.reset();
    if (Show.Gone)
        Show.Gone();
}

void TUnattendedRun::Tell(const QString& text) const
{
    FSession.Tell(text, TDialogType::Error);
}

bool TUnattendedRun::Open()
{
    // A run begins with nothing aborted, and with the profile list as the
    // data folder holds it (its repair done).
    Globals().AbortOperation = false;
    // A data folder moved since the settings were read is where the run
    // works: the old one is never made again.
    FSession.FollowDataFolder();
    // Without its data folder the run has no profile to find: that is told
    // as what it is, naming the folder, not as a name nobody knows.
    // One this station found there before was moved by another station, or
    // is out of reach: it is not made anew (the run's stores would go where
    // no list of the moved folder holds them); only a first start makes it.
    if (const QString gone = FSession.DataFolderGone(); !gone.isEmpty()) {
        Tell(gone);
        End(1);
        return false;
    }
    const QString base = Globals().BaseFolder;
    if (!base.isEmpty() && !QFileInfo(base).isDir() && !QDir().mkpath(base)) {
        Tell(QStringLiteral("The data folder %1 could not be made.").arg(QDir::toNativeSeparators(base)));
        End(1);
        return false;
    }
    FSession.LoadProfileList();
    FProfileFound = FSession.FindStartProfile(FLog.Parameter(), FindProfile);
    if (!FProfileFound) {
        // The run cannot go on without its profile: nothing is loaded. A
        // list that holds no profiles at all is named as what it is.
        const QString damage = TProfileCatalogue(FSession.BaseFolder()).Damage();
        Tell(damage.isEmpty() ? QStringLiteral("Invalid Logger Profile name given")
                              : damage + QStringLiteral(" The profile \"%1\" cannot be found in it.").arg(FLog.Parameter()));
        End(1);
        return false;
    }
    if (!LockProfile()) {
        End(1);
        return false;
    }
    TLoggerProfile& profile = *FSession.Profile;
    if (!profile.LoadProfile()) {
        Tell(profile.LastError().isEmpty() ? Tr(Mainstrings::ProfileNotLoaded) : profile.LastError());
        End(1);
        return false;
    }
    // The identity and configuration as stored (nothing is connected yet).
    FSession.AfterProfileOpened(FSession.Prompter(), FSession.DeviceClock(), nullptr);
    FSession.ProfileOpened(FSession.ConfigLoaded);
    // Marked open as in a window; a window that has it open is told of in
    // the log (both may unload it: each stores and exports what it brought).
    FSession.MarkProfileOpen();
    if (Show.ProfileOpened)
        Show.ProfileOpened();
    return true;
}

bool TUnattendedRun::LockProfile()
{
    const TGlobalSettings& g = Globals();
    const QString folder = g.TempFolder.isEmpty() ? SubFolder(g.BaseFolder, QLatin1String(kTempSubFolder)) : g.TempFolder;
    FLock = std::make_unique<TProfileLock>(folder);
    // Two runs of one profile would each unload the whole range: the profile
    // is held under every text that names it.
    const TLoggerProfile& profile = *FSession.Profile;
    if (FLock->Lock({profile.Name, profile.SerialNo, FLog.Parameter()}))
        return true;
    Tell(FLock->InUse()
             ? QStringLiteral("The profile \"%1\" is in use by another run of the program (%2).")
                   .arg(FLock->BusyKey(), FLock->Holder())
             : QStringLiteral("The profile \"%1\" cannot be reserved for this run: no lock file can be made in %2.")
                   .arg(FLock->BusyKey(), folder));
    FLock.reset();
    return false;
}

QString UnloadBlockedCause(const TShellState& s)
{
    // In the order the session's rule decides (DecideSessionAction, then
    // ActionEnabling): the first that holds is the cause.
    switch (ActingState(s)) {
    case TSessionState::Waiting:
        return Tr(Mainstrings::UnloadBlockedWaiting);
    case TSessionState::Closing:
        return Tr(Mainstrings::UnloadBlockedClosing);
    case TSessionState::Connecting:
        return Tr(Mainstrings::UnloadBlockedConnecting);
    case TSessionState::CommandRunning:
        return Tr(Mainstrings::UnloadBlockedCommand);
    case TSessionState::NoProfile:
    case TSessionState::ProfileOpen:
    case TSessionState::ConnectedWithConfig:
    case TSessionState::ConnectedWithoutConfig:
        break;
    }
    if (s.CommandRunning || (s.CommsExists && s.CommsBusy))
        return Tr(Mainstrings::UnloadBlockedCommand);
    if ((s.FrameIs(FrameNames::kProgramDevice) || s.FrameIs(FrameNames::kCalibration)) && s.FrameOperationRunning)
        return Tr(Mainstrings::UnloadBlockedViewBusy);
    if (!s.IsConnected())
        return Tr(Mainstrings::UnloadBlockedLinkLost);
    if (!s.ConfigLoaded)
        return Tr(Mainstrings::UnloadBlockedConfigNotRead);
    if (!s.HasFrame)
        return Tr(Mainstrings::UnloadBlockedNoView);
    if (s.FrameName == FrameNames::kTerminal)
        return Tr(Mainstrings::UnloadBlockedTerminal);
    if (!s.HasProfile)
        return Tr(Mainstrings::UnloadBlockedNoProfile);
    if (s.LoggerType == 16 || s.LoggerType == 19)
        return Tr(Mainstrings::UnloadBlockedModel);
    return {};
}

QString WithCause(const QString& text, const QString& cause)
{
    if (cause.isEmpty())
        return text;
    QString head = text.trimmed();
    if (head.endsWith(QLatin1Char('.')))
        head.chop(1);
    return head + QStringLiteral(": ") + cause + QLatin1Char('.');
}

bool TUnattendedRun::Allowed(int tag) const
{
    if (Show.Allowed)
        return Show.Allowed(tag);
    const TActionOutcome outcome = DecideSessionAction(tag, RuleState());
    return outcome == TActionOutcome::Enable || outcome == TActionOutcome::AlwaysEnabled;
}

TShellState TUnattendedRun::RuleState() const
{
    if (Show.State)
        return Show.State();
    TShellState s = FSession.ShellState();
    s.HasFrame = true;
    s.FrameName = FrameNames::kLoggerOverview;
    s.ContentId = 1;
    return s;
}

int TUnattendedRun::Run()
{
    if (FExitCode >= 0)
        return FExitCode;
    // Switches written by hand that read as none of their forms are told:
    // they are taken as their defaults.
    {
        const auto key = OpenAppKey();
        const std::pair<const char*, bool> switches[] = {
            {"AutoConnect", false}, {"AutoUnload", false}, {"AutoExport", true}, {"WriteCSV", true}};
        for (const auto& [name, def] : switches)
            if (const QString text = UnreadableSwitchText(*key, QString::fromLatin1(name), def); !text.isEmpty())
                FLog.Write(text);
        // So are the ZRXP texts that would not stand as one field of a
        // sample line: the export writes their defaults.
        const std::pair<const char*, const char*> texts[] = {{"ExportZRXPNaNVal", "-777"}, {"ExportZRXPQuality", "200"}};
        for (const auto& [name, def] : texts) {
            const QString setting = QString::fromLatin1(name);
            const QString fallback = QString::fromLatin1(def);
            if (const QString text = NotOneFieldText(setting, ReadKeyString(*key, setting, fallback), fallback);
                !text.isEmpty())
                FLog.Write(text);
        }
    }
    // Nothing to connect: the run has nothing else to do.
    if (!FSession.ProfileOpen)
        return End(0);
    if (!Globals().AutoConnect) {
        FLog.Write(QStringLiteral("AutoConnect is off: the profile was opened and the run ends without connecting."));
        return End(0);
    }
    if (!Allowed(111)) {
        Tell(QStringLiteral("Connect is not available for this profile's connection."));
        return End(1);
    }
    const TProfileSession::TConnectEnd connected = Show.Connect ? Show.Connect() : FSession.Connect(false);
    const TProfileSession::TAfterConnect after = FSession.AfterConnect(connected);
    if (after != TProfileSession::TAfterConnect::Nothing && Show.Connected)
        Show.Connected(after);
    switch (after) {
    case TProfileSession::TAfterConnect::Nothing:
    case TProfileSession::TAfterConnect::Terminal: // a call that waits for somebody at a terminal
        return End(1);
    case TProfileSession::TAfterConnect::Conversion:
        DeclineConversion();
        return End(1);
    case TProfileSession::TAfterConnect::WithoutConfig:
        Tell(FSession.ConfigNotReadText());
        return End(1);
    case TProfileSession::TAfterConnect::View:
        return End(0);
    case TProfileSession::TAfterConnect::ViewAndUnload:
        break;
    }
    if (!Allowed(131)) {
        // Told from the state the rule read, as the program's language words it.
        Tell(WithCause(Tr(Mainstrings::UnloadNotStarted), UnloadBlockedCause(RuleState())));
        return End(1);
    }
    bool exported = true;
    const TCommandEnd unloaded = FSession.AutomaticUnload(&exported);
    return End(UnattendedUnloadExitCode(unloaded, exported));
}

void TUnattendedRun::DeclineConversion()
{
    const QString text = Tr(Loggercommunicationstrings::ConfirmDeviceUpgrade)
                             .replace(QLatin1String("%s"), QStringLiteral("Tamrix K9FX"));
    // Asked so that the log says what was declined: the run's prompter
    // answers No to a question whose Yes erases data.
    (void)FSession.Prompter().AskDestructive(text, TDialogType::Confirmation, TButton::YesNo);
    // Closed through the link's own closer: never told as a lost connection.
    if (FSession.Comms && FSession.Comms->Connected())
        FSession.Comms->CloseLink();
}

int TUnattendedRun::End(int code)
{
    if (FExitCode >= 0)
        return FExitCode;
    FExitCode = code;
    Globals().AbortOperation = true;
    if (FSession.Comms && FSession.Comms->Connected())
        FSession.Comms->Disconnect();
    FLock.reset();
    FWaitBound.reset();
    return FExitCode;
}
