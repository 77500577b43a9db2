// The main window's profile, connection, unload, pointer and clock commands.
#include "TfrmMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QTimer>

#include <optional>
#include <utility>

#include "Clock.h"
#include "ConfigHelpers.h"
#include "StoreTime.h"
#include "ConnectionEntry.h"
#include "ContentTable.h"
#include "DispatchRoute.h"
#include "FormatText.h"
#include "Globals.h"
#include "Prompter.h"
#include "ProfileNames.h"
#include "RecentProfileCheck.h"
#include "RegionalText.h"
#include "ShellStartup.h"
#include "Registry.h"
#include "TConfigFileStore.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TMainStatusBar.h"
#include "TMainDeviceOps.h"
#include "TPinger.h"
#include "TPmPelmoraProtocol.h"
#include "TProfileCatalogue.h"
#include "TRibbon.h"
#include "TUnloadFlow.h"
#include "TempProfileName.h"
#include "TfrContentFrame.h"
#include "TfrExportData.h"
#include "TfrSamplesView.h"
#include "TfrmConnection.h"
#include "TfrmOfflineProfile.h"
#include "TfrmProfileList.h"
#include "UnloadActions.h"
#include "texts/Loggercommunicationstrings.h"
#include "texts/Mainstrings.h"

namespace {

const QString kAdvancedGroup = QStringLiteral("ribGrpAdvanced");

// Hands every question of the device-operations object to whichever
// prompter the window uses at that moment, so that the unattended run's log
// also receives the questions of an object made before it started.
class TForwardingPrompter final : public TPrompter {
public:
    explicit TForwardingPrompter(std::function<TPrompter&()> target, std::function<void()> shown = {})
        : FTarget(std::move(target)), FShown(std::move(shown))
    {
    }
    int ShowMessageBox(const QString& text, TDialogType type, int buttons, int helpContext) override
    {
        Shown();
        return FTarget().ShowMessageBox(text, type, buttons, helpContext);
    }
    std::optional<QString> InputBox(const QString& caption, const QString& prompt, const QString& defaultValue,
                                    bool password) override
    {
        return FTarget().InputBox(caption, prompt, defaultValue, password);
    }
    QString OpenFileName(const QString& caption, const QString& directory, const QString& filter) override
    {
        return FTarget().OpenFileName(caption, directory, filter);
    }
    QString SaveFileName(const QString& caption, const QString& directory, const QString& filter) override
    {
        return FTarget().SaveFileName(caption, directory, filter);
    }
    QString ExistingDirectory(const QString& caption, const QString& directory) override
    {
        return FTarget().ExistingDirectory(caption, directory);
    }
    int ShowMessageBoxWithCaptions(const QString& text, TDialogType type, int buttons,
                                   const QList<TButtonCaption>& captions) override
    {
        Shown();
        return FTarget().ShowMessageBoxWithCaptions(text, type, buttons, captions);
    }
    int ShowMessageBoxWithDefault(const QString& text, TDialogType type, int buttons, int defaultButton) override
    {
        Shown();
        return FTarget().ShowMessageBoxWithDefault(text, type, buttons, defaultButton);
    }
    int AskDestructive(const QString& text, TDialogType type, int buttons,
                       const QList<TButtonCaption>& captions) override
    {
        Shown();
        return FTarget().AskDestructive(text, type, buttons, captions);
    }
    std::optional<QStringList> InputFields(const QString& caption, const QList<TInputField>& fields) override
    {
        return FTarget().InputFields(caption, fields);
    }

private:
    // A box the user is shown: it tells what the command came to.
    void Shown()
    {
        if (FShown)
            FShown();
    }
    std::function<TPrompter&()> FTarget;
    std::function<void()> FShown;
};

} // namespace

void TfrmMain::MakeWindowPrompter()
{
    FWindowPrompter = std::make_unique<TForwardingPrompter>([this]() -> TPrompter& { return TargetPrompter(); },
                                                            [this] { ++FToldCount; });
}

// ---------------------------------------------------------------- bookkeeping

std::optional<TProfileSummary> TfrmMain::CurrentProfile() const
{
    if (!LoggerProfile)
        return FProfile;
    TProfileSummary summary;
    summary.Name = LoggerProfile->Name;
    summary.SerialNo = LoggerProfile->SerialNo;
    summary.LoggerType = LoggerProfile->Type;
    summary.ConnectionType = LoggerProfile->Connection.Type;
    summary.IPAddress = LoggerProfile->Connection.IPAddress;
    return summary;
}

TClock& TfrmMain::DeviceClock() const
{
    return FServices.Clock ? *FServices.Clock : SystemClock();
}


TLoggerCommunication& TfrmMain::NewComms()
{
    DestroyComms();
    if (!FDevicePrompter)
        FDevicePrompter = std::make_unique<TForwardingPrompter>([this]() -> TPrompter& { return Prompter(); });
    FSession->MakeComms(DeviceClock(), *FDevicePrompter, FServices.Zone, FCommandLineParameter);
    FCommsOps = std::make_unique<TMainDeviceOps>(*LoggerComms);
    FComms = FCommsOps.get();
    return *LoggerComms;
}

void TfrmMain::WireComms()
{
    if (!LoggerComms)
        return;
    LoggerComms->OnStatus = [this](TLoggerCommunication&, const QString& text, bool tx, bool rx, bool refresh) {
        // The device object's texts show its steps; they tell no outcome.
        if (!tx && !rx)
            FDeviceStatusText = text;
        SetStatus(this, text, tx, rx, refresh);
    };
    LoggerComms->OnNotify = [this](TLoggerCommunication&) { ConnectionLost(); };
    LoggerComms->OnModuleSilent = [this](TLoggerCommunication&) { NoteCommandFailure(); };
    LoggerComms->OnGate = [this](TLoggerCommunication& comms, bool held) { DeviceGate(comms, held); };
    LoggerComms->OnClosed = [this](TLoggerCommunication& comms) { LinkClosed(comms); };
    LoggerComms->OnCommandEnd = [this](TLoggerCommunication&, const TCommandEnd& end) {
        FSession->DeviceCommandEnded(end);
    };
}

void TfrmMain::DestroyComms()
{
    if (LoggerComms) {
        RetireComms(std::move(LoggerComms), false);
        return;
    }
    if (FComms == FCommsOps.get())
        FComms = nullptr;
    FCommsOps.reset();
    ScheduleActionUpdate();
}

void TfrmMain::RetireComms(std::shared_ptr<TLoggerCommunication> comms, bool fromItsCall)
{
    if (FComms == FCommsOps.get())
        FComms = nullptr;
    FCommsOps.reset();
    // Closing the link reports nothing to a window that has moved on; the
    // gate is still followed while a command runs in the object.
    comms->OnStatus = nullptr;
    comms->OnNotify = nullptr;
    comms->OnModuleSilent = nullptr;
    comms->OnClosed = nullptr;
    if (comms->Connected())
        comms->CloseLink();
    // No traffic passes a link that is gone: its lamps go dark at once.
    if (StatusBar)
        StatusBar->LampsOff();
    // The code that used the object has returned once events are handled at
    // the level of the outermost command in it (or, with none, at this
    // level), not deeper.
    const int level = comms->CommandActive() ? comms->GateLevel() : EventLevel();
    FRetired.push_back({std::move(comms), level});
    if (fromItsCall || GateHeld())
        PostRetiredFinish(0);
    else
        FinishRetiredComms(false);
    ScheduleActionUpdate();
}

void TfrmMain::FinishRetiredComms(bool force)
{
    std::vector<std::shared_ptr<TLoggerCommunication>> done;
    for (auto it = FRetired.begin(); it != FRetired.end();) {
        if (force || (!it->Comms->CommandActive() && EventLevel() <= it->Level)) {
            done.push_back(std::move(it->Comms));
            it = FRetired.erase(it);
        } else {
            ++it;
        }
    }
    for (std::shared_ptr<TLoggerCommunication>& comms : done) {
        // The view lets go of what it showed of the device only now: its code
        // that used the object has returned.
        if (ContentFrame && ContentFrame->LoggerComms.get() == comms.get())
            ContentFrame->ConnectionClosed();
        comms->OnGate = nullptr;
        comms->OnCommandEnd = nullptr;
        comms.reset();
    }
    if (!FRetired.empty() && !force)
        PostRetiredFinish(kRetiredLookMs);
    if (!done.empty())
        ScheduleActionUpdate();
}

void TfrmMain::PostRetiredFinish(int delayMs)
{
    // A look at once replaces a later one; a later one never delays one
    // already due.
    if (!FRetiredTimer) {
        FRetiredTimer = new QTimer(this);
        FRetiredTimer->setSingleShot(true);
        connect(FRetiredTimer, &QTimer::timeout, this, [this] { FinishRetiredComms(false); });
    }
    if (delayMs == 0 || !FRetiredTimer->isActive())
        FRetiredTimer->start(delayMs);
}

void TfrmMain::DeviceGate(TLoggerCommunication& comms, bool held)
{
    if (held) {
        // What would cut the command greys before its first wait; a poll
        // leaves the window as it is (its presses are refused all the same).
        if (comms.CommandShown() && !FGreyedForGate)
            UpdateAllActions();
        return;
    }
    // Let go: the commands follow at once, not at the user's next input.
    if (FGreyedForGate)
        UpdateAllActions();
    if (FPendingView != 0)
        PostPendingView(0);
    if (!FRetired.empty())
        PostRetiredFinish(0);
    if (FLostCheckAfterGate)
        PostLostCheck(0);
    if (FFailure.Pending)
        PostFailureCheck(0);
}

void TfrmMain::PostLostCheck(int delayMs)
{
    if (!FLostCheckTimer) {
        FLostCheckTimer = new QTimer(this);
        FLostCheckTimer->setObjectName(QStringLiteral("tmrLostLinkLook"));
        FLostCheckTimer->setSingleShot(true);
        connect(FLostCheckTimer, &QTimer::timeout, this, [this] {
            if (!FLostCheckAfterGate)
                return;
            // A link that is there again (a send sent again after Yes) has
            // nothing lost to look at: putting back what the status line
            // said when the look was put off would wipe what was told since.
            if (LoggerComms && LoggerComms->Connected()) {
                FLostCheckAfterGate = false;
                FLostMessageKept.clear();
                return;
            }
            // Not before the code that held the device has returned: a dialog
            // it shows runs deeper.
            if (GateHeld() || FMakingView > 0 || EventLevel() > FLostCheckLevel || ViewDialogOpen()) {
                PostLostCheck(kRetiredLookMs);
                return;
            }
            FLostCheckAfterGate = false;
            // What a finished command told stays beside the loss.
            FMessageKept = std::exchange(FLostMessageKept, QString());
            UpdateStatus();
            FMessageKept.clear();
        });
    }
    if (delayMs == 0 || !FLostCheckTimer->isActive())
        FLostCheckTimer->start(delayMs);
}

namespace {

// A text is no outcome of a command: empty, a refusal of a press, or the
// connection panel's state.
bool SaysNothingOfTheCommand(const QString& text)
{
    return text.trimmed().isEmpty() || text == Tr(Mainstrings::CommandStillRunning) ||
           text.contains(Tr(Loggercommunicationstrings::DeviceBusy)) || text == Tr(Mainstrings::Connected) ||
           text == Tr(Mainstrings::Disconnected);
}

// "Reading the configuration..." names its step as "Reading the configuration".
QString StepName(QString text)
{
    text = text.trimmed();
    while (text.endsWith(QLatin1Char('.')) || text.endsWith(QChar(0x2026)))
        text.chop(1);
    return text.trimmed();
}

} // namespace

void TfrmMain::NoteCommandFailure()
{
    // Only a command the user started is told here (a poll of a view waits
    // for its next turn), and only its first failure: that is the step
    // that failed.
    // The first read of a view the user opened is the user's command too,
    // whatever its view calls it afterwards (a poll).
    const bool opening = FMakingView > 0 && LoggerComms && LoggerComms->CommandActive();
    if (!LoggerComms || !(LoggerComms->CommandShown() || opening) || FFailure.Pending || Globals().CommandLineMode)
        return;
    FFailure.Pending = true;
    FFailure.LinkLost = !LoggerComms->Connected();
    // A refusal is the logger's answer: the link is up and the logger there.
    if (!FFailure.LinkLost && LoggerComms->Protocol() && LoggerComms->Protocol()->Status() == commsstatus::Refused)
        FFailure.Refusal = LoggerComms->Protocol()->LastError();
    const QString shown = StatusBar ? StatusBar->Message() : QString();
    const QString name = !FCommandName.isEmpty() ? FCommandName
                                                 : LoggerComms->GateLevel() == FPressLevel ? FPressName : QString();
    FFailure.Step = StepName(SaysNothingOfTheCommand(shown) ? name : shown);
    FFailure.Level = opening ? std::min(LoggerComms->GateLevel(), FMakingViewLevel) : LoggerComms->GateLevel();
    FFailure.ToldAt = FToldCount;
    FFailure.EndedAt = FSession->DeviceEnded();
}

void TfrmMain::PostFailureCheck(int delayMs)
{
    if (!FFailureTimer) {
        FFailureTimer = new QTimer(this);
        FFailureTimer->setSingleShot(true);
        connect(FFailureTimer, &QTimer::timeout, this, [this] { TellUntoldFailure(); });
    }
    if (delayMs == 0 || !FFailureTimer->isActive())
        FFailureTimer->start(delayMs);
}

void TfrmMain::TellUntoldFailure()
{
    if (!FFailure.Pending)
        return;
    // Not before the command's code has returned: what it says after the
    // device let go counts.
    if (GateHeld() || FMakingView > 0 || EventLevel() > FFailure.Level || ViewDialogOpen()) {
        PostFailureCheck(kRetiredLookMs);
        return;
    }
    const TUntoldFailure failure = std::exchange(FFailure, TUntoldFailure());
    // A text of the command's own (a box, or a text left on the status
    // line) tells the failure; what else was to be told still is.
    const QString shown = StatusBar ? StatusBar->Message() : QString();
    if (FToldCount != failure.ToldAt || (!SaysNothingOfTheCommand(shown) && shown != FDeviceStatusText))
        return;
    // The message is built from the command's end as the device object
    // told it, when it has ended on a failure of the logger or the link.
    TCommandEnd end;
    const TCommandOutcome told = FSession->LastDeviceEnd().Outcome;
    if (FSession->DeviceEnded() > failure.EndedAt
        && ((told == TCommandOutcome::Refused && !FSession->LastDeviceEnd().Reason.isEmpty())
            || told == TCommandOutcome::Silent || told == TCommandOutcome::Cut)) {
        end = FSession->LastDeviceEnd();
    } else {
        end.Outcome = failure.LinkLost             ? TCommandOutcome::Cut
                      : failure.Refusal.isEmpty() ? TCommandOutcome::Silent
                                                  : TCommandOutcome::Refused;
        end.Reason = failure.Refusal;
    }
    end.Step = failure.Step;
    const QString text = OutcomeMessage(end);
    // A link that is gone by now (a view gave up on the silent logger) is
    // told with the failure: the lost-link check adds no second box.
    if (failure.LinkLost || !LoggerComms || !LoggerComms->Connected())
        FLinkLossTold = true;
    ReportMessage(text, TDialogType::Error);
}

void TfrmMain::LinkClosed(TLoggerCommunication& comms)
{
    if (LoggerComms.get() != &comms)
        return;
    // Closed on purpose (the user's Disconnect, a logger restarted on
    // purpose, an upgrade that told its own failure): no lost connection.
    FLinkLossTold = true;
    LostPromptPending = false;
    FLostCheckAfterGate = false;
    RetireComms(std::move(LoggerComms), true);
    // What the command told as it closed (the logger is restarting) stays.
    FMessageKept = StatusBar->Message();
    UpdateStatus();
    FMessageKept.clear();
}

void TfrmMain::ReplaceProfile(std::unique_ptr<TLoggerProfile> profile)
{
    // The device object and the frame hold references to the profile they
    // were given; neither may outlive it.
    if (LoggerComms && LoggerComms->Profile() && LoggerComms->Profile() != profile.get())
        DestroyComms();
    if (ContentFrame)
        ContentFrame->LoggerProfile = profile.get();
    LoggerProfile = std::move(profile);
    FProfile.reset();
    ScheduleActionUpdate();
}

void TfrmMain::AfterProfileOpened()
{
    if (!LoggerProfile)
        return;
    // The identity read, the configuration read it may bring and the files
    // stored from them are one command (Retrieve Calibration runs it too).
    FSession->AfterProfileOpened(Prompter(), DeviceClock(), FCommsOps.get());
    ScheduleActionUpdate();
}

void TfrmMain::LoadProfileList()
{
    TProfileCatalogue catalogue(Globals().BaseFolder);
    ReportProfileProblems(catalogue.LoadProfileList());
}

void TfrmMain::UpdateRecentProfiles(bool useName)
{
    if (!LoggerProfile)
        return;
    // Without the name the entry is the key the profile is filed under now
    // (its serial number once filed so), so the entry leads back to it.
    const QString key = LoggerProfile->ProfileKey();
    const QString entry = useName ? LoggerProfile->Name : (key.isEmpty() ? LoggerProfile->SerialNo : key);
    if (entry.isEmpty())
        return;
    // One entry per profile: whatever else led to this profile (its name,
    // its serial number, its key before it was filed) gives way.
    const QString folder = key.isEmpty() ? RecentProfileFolder(Globals().BaseFolder, entry) : key;
    FRecentProfiles.removeIf([&](const QString& other) {
        return other == entry || other == LoggerProfile->Name ||
               (!LoggerProfile->SerialNo.isEmpty() && other == LoggerProfile->SerialNo) || (!key.isEmpty() && other == key) ||
               (!folder.isEmpty() && RecentProfileFolder(Globals().BaseFolder, other) == folder);
    });
    FRecentProfiles.prepend(entry);
    while (FRecentProfiles.size() > 5)
        FRecentProfiles.removeLast();
    WriteRegString(QStringLiteral("RecentProfiles"), JoinRecentProfiles(FRecentProfiles));
    RefreshRecentMenu();
}

void TfrmMain::SaveWorkingProfile()
{
    ReportProfileProblems({FSession->SaveWorkingProfile()});
}



void TfrmMain::OpenStartProfile(const QString& name)
{
    ReplaceProfile(FSession->NewProfile());
    if (FServices.FindProfile) {
        const std::optional<TProfileSummary> found = FServices.FindProfile(name);
        if (found) {
            LoggerProfile->Name = found->Name;
            LoggerProfile->SerialNo = found->SerialNo;
            ProfileFound = true;
        }
        return;
    }
    TProfileCatalogue catalogue(Globals().BaseFolder);
    if (catalogue.OpenProfileByName(name, *LoggerProfile) == TProfileCatalogue::TOpenResult::Found)
        ProfileFound = true;
}

void TfrmMain::EndCommandLineRun(int exitCode)
{
    if (FExitCode >= 0)
        return;
    FExitCode = exitCode;
    QTimer::singleShot(0, this, [this] {
        Globals().AbortOperation = true;
        if (LoggerComms && LoggerComms->Connected())
            LoggerComms->Disconnect();
        QCoreApplication::exit(FExitCode);
    });
}

// ---------------------------------------------------------------- connection

bool TfrmMain::ConnectToDevice(bool scanBaudRates)
{
    if (!LoggerProfile)
        return false;
    ShowAbortBar(true);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto cleanUp = [this] {
        ShowAbortBar(false);
        UpdateStatus();
        QGuiApplication::restoreOverrideCursor();
        SaveWorkingProfile();
    };
    bool connected = false;
    try {
        connected = ConnectSteps(scanBaudRates);
    } catch (...) {
        cleanUp();
        throw;
    }
    cleanUp();
    return connected;
}

void TfrmMain::PrepareComms()
{
    if (!LoggerComms)
        NewComms();
    if (LoggerComms->Profile() != LoggerProfile.get())
        LoggerComms->InitialiseInterface(*LoggerProfile);
    WireComms();
}

bool TfrmMain::ReconnectInPlace()
{
    if (!LoggerProfile)
        return false;
    PrepareComms();
    // The call waits on the logger: until it ends nothing may take the
    // device object or the editor away under it.
    std::optional<TWindowHold> hold(std::in_place, *this);
    ShowAbortBar(true);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    SetStatus(this, Tr(Mainstrings::Connecting), false, false, false);
    QString msg;
    // The device must answer as a logger: a TCP-server call that became a
    // terminal is no way to send a configuration.
    const bool connected = LoggerComms->Connect(true, msg) && LoggerComms->Connected() &&
                           msg != QLatin1String("TERMINAL");
    hold.reset();
    QGuiApplication::restoreOverrideCursor();
    const bool aborted = Globals().AbortOperation;
    ShowAbortBar(false);
    if (!connected) {
        if (LoggerComms && LoggerComms->Connected())
            LoggerComms->Disconnect();
        if (!aborted) {
            ReportMessage(FSession->LinkFailureMessage(msg), TDialogType::Error);
        }
        UpdateStatus();
        return false;
    }
    FLinkLossTold = false;
    FClosedAndTold = false;
    LostPromptPending = false;
    // The link is back: a look at the lost one that was put off while the
    // failed command held the device has nothing left to look at, and would
    // only put back what the status line said then, over what the command
    // run on the new link (a send sent again) says.
    FLostCheckAfterGate = false;
    FLostMessageKept.clear();
    if (ContentFrame)
        ContentFrame->LoggerComms = LoggerComms;
    UpdateStatus();
    return true;
}

bool TfrmMain::ConnectSteps(bool scanBaudRates)
{
    // The session connects while the device is called and identified (the
    // busy mark held); the view and the unload that follow a connection are
    // commands of their own.
    struct TConnecting {
        explicit TConnecting(TfrmMain& window) : Window(window)
        {
            Window.FSession->BeginConnecting();
            Hold.emplace(window);
        }
        ~TConnecting() { reset(); }
        Q_DISABLE_COPY_MOVE(TConnecting)
        void reset()
        {
            if (!Hold)
                return;
            Window.FSession->EndConnecting();
            Hold.reset();
        }
        TfrmMain& Window;
        std::optional<TWindowHold> Hold;
    };
    TConnecting hold(*this);
    QString msg;
    // A reconnection keeps the buttons it had; FillAdvancedGroup adds none twice.
    if (!LostPromptPending)
        FRibbon->ClearGroup(kAdvancedGroup);
    // A Wi-Fi profile opened from the list (or at start-up, or by an
    // unattended run) is reached where the connection dialog would send it.
    if (AddressWiFiConnection(LoggerProfile->Connection, Globals().WiFiIPAddress) && LoggerComms
        && LoggerComms->Profile() == LoggerProfile.get() && !LoggerComms->Connected())
        LoggerComms->InitialiseInterface(*LoggerProfile);
    PrepareComms();

    TProfileSession::TLinkSteps steps;
    steps.Status = [this](const QString& text) { SetStatus(this, text, false, false, false); };
    steps.Renew = [this] {
        DestroyComms();
        NewComms().InitialiseInterface(*LoggerProfile);
        WireComms();
    };
    steps.Reinitialise = [this] {
        if (!LoggerComms)
            return;
        LoggerComms->OnStatus = nullptr;
        LoggerComms->InitialiseInterface(*LoggerProfile);
        WireComms();
    };
    const bool linked = FSession->OpenLink(scanBaudRates, msg, steps);
    // The Abort bar stays up while the device is identified and its
    // configuration read, which over a slow link takes a while; the caller
    // takes it down.
    const bool aborted = Globals().AbortOperation;
    if (!linked) {
        // A link that could not be opened (a wrong address or port) brings
        // the connection dialog back; a logger that refused was reached.
        FLinkNotOpened = !aborted && FSession->LinkFailureOutcome(msg) == TCommandOutcome::Cut
                         && msg != QLatin1String("TERMINAL");
        if (!aborted)
            ReportMessage(FSession->LinkFailureMessage(msg), TDialogType::Error);
        if (Globals().CommandLineMode)
            EndCommandLineRun(1);
        return false;
    }

    FLinkLossTold = false;
    FClosedAndTold = false;
    if (LoggerProfile->Connection.Type == TConnectionType::TCPServer && msg == QLatin1String("TERMINAL")) {
        hold.reset();
        ShowContent(19);
        return true;
    }

    FSession->LinkUp();
    UpdateAllActions();
    if (!FSession->ReadDeviceDetails()) {
        // The unattended run cannot go on with a device it does not know.
        if (Globals().CommandLineMode)
            EndCommandLineRun(1);
        return false;
    }
    if (!FSession->IdentifyLogger()) {
        // The unattended run cannot go on with another logger.
        if (Globals().CommandLineMode)
            EndCommandLineRun(1);
        return false;
    }
    if (!LoggerProfile->SaveProfile())
        ReportMessage(LoggerProfile->LastError(), TDialogType::Error);
    LoadProfileList();
    FSession->ProfileOpened(false);
    AfterProfileOpened();
    SaveWorkingProfile();
    UpdateRecentProfiles(false);
    (void)LoggerProfile->LoadUnloadPointers();
    SaveWorkingProfile();
    hold.reset();

    // A former Tamrix K9 is used only to be converted, and has no
    // configuration to wait for: the conversion is offered at once. An
    // unattended run never converts (the question clears the logged data),
    // so it ends there. A device still connected afterwards (the conversion
    // failed, or was done) gets the buttons of what it now is, so that a
    // failed conversion can be tried again.
    if (LoggerProfile->Type == TLoggerType::Former) {
        ActionExecute(*Action(301));
        if (Globals().CommandLineMode) {
            EndCommandLineRun(1);
            return true;
        }
        if (LoggerComms && LoggerComms->Connected())
            FillAdvancedGroup();
        return true;
    }
    if (ConfigLoaded) {
        // A view on show is built again for the device; from the welcome
        // page the connection leads to the logger overview. While the
        // overview is not part of the program the welcome page stays, so
        // the unload and clock commands remain at hand.
        if (ContentFrame && ContentFrame->ContentId != 0) {
            ShowContent(ContentFrame->ContentId);
            if (ContentFrame)
                ContentFrame->LoggerComms = LoggerComms;
        } else {
            ShowOverview();
        }
        if (Globals().AutoUnload) {
            if (!ExecuteAction(131) && Globals().CommandLineMode) {
                ReportMessage(Tr(Mainstrings::UnloadNotStarted), TDialogType::Error);
                EndCommandLineRun(1);
            }
        } else if (Globals().CommandLineMode) {
            EndCommandLineRun(0);
        }
    } else if (Globals().CommandLineMode) {
        ReportMessage(Tr(Mainstrings::ConfigNotRead), TDialogType::Error);
        EndCommandLineRun(1);
    }
    FillAdvancedGroup();
    return true;
}


void TfrmMain::ribAppMenuExtraPaneItemClick(int index)
{
    if (index < 0 || index >= FRecentProfiles.size())
        return;
    if (CommandRunning()) {
        RefuseWhileRunning();
        return;
    }
    const QString entry = FRecentProfiles.at(index);
    if (LoggerComms && LoggerComms->Connected()) {
        Prompter().ShowMessageBox(QStringLiteral("Please disconnect from the current logger before opening a new profile."),
                                  TDialogType::Error, TButton::Ok);
        return;
    }
    if (!GiveUpProfile())
        return;

    ReplaceProfile(FSession->NewProfile());
    TProfileCatalogue catalogue(Globals().BaseFolder);
    const TProfileCatalogue::TOpenResult found = catalogue.OpenProfileByName(entry, *LoggerProfile);
    if (!LoggerProfile->LoadProfile()) {
        ReportMessage(LoggerProfile->LastError().isEmpty() ? Tr(Mainstrings::ProfileNotLoaded)
                                                             : LoggerProfile->LastError(),
                      TDialogType::Error);
        // Only a profile the readable profile list no longer holds leaves
        // the pane. A data folder that cannot be reached now (a share that
        // is down) or a damaged profile file keeps the entry: the profile
        // is not gone, and a scheduled run of it needs the entry.
        if (found == TProfileCatalogue::TOpenResult::NotFound && QFileInfo(catalogue.FilePath()).isReadable()) {
            FRecentProfiles.removeAll(entry);
            WriteRegString(QStringLiteral("RecentProfiles"), JoinRecentProfiles(FRecentProfiles));
            RefreshRecentMenu();
        }
        ReplaceProfile(nullptr);
        ShowWelcomeIfEmpty();
        UpdateStatus();
        return;
    }
    UpdateRecentProfiles(!IsWorkingProfileName(LoggerProfile->Name));
    AfterProfileOpened();
    FSession->ProfileOpened(ConfigLoaded);
    if (ConfigLoaded)
        ShowOverview();
    ShowWelcomeIfEmpty();
    UpdateStatus();
}

// ---------------------------------------------------------------- profile commands

void TfrmMain::RunProfileCommand(int tag)
{
    switch (tag) {
    case 102:
        OpenProfile();
        break;
    case 105:
        EditProfile();
        break;
    case 106:
        CloseProfile();
        break;
    case 111:
        // Connect: the open profile as it stands, without the dialog or a scan
        // (the start-up switch AutoConnect and the unattended run use it).
        ConnectToDevice(false);
        break;
    case 112:
        DisconnectDevice();
        break;
    case 113:
        QuickConnect();
        break;
    case 219:
        OfflineConfiguration();
        break;
    default:
        break;
    }
}

void TfrmMain::OpenProfile()
{
    std::optional<std::pair<QString, QString>> chosen;
    if (FServices.ChooseProfile) {
        chosen = FServices.ChooseProfile();
    } else {
        TfrmProfileList dialog(this, Prompter(), Globals().BaseFolder);
        if (dialog.exec() == QDialog::Accepted &&
            (!dialog.SelectedName().isEmpty() || !dialog.SelectedSerialNo().isEmpty()))
            chosen = std::make_pair(dialog.SelectedName(), dialog.SelectedSerialNo());
    }
    if (!chosen || !ShowContent(4))
        return;
    FSession->ProfileClosed();
    ReplaceProfile(nullptr);
    DestroyComms();
    UpdateStatus();
    ReplaceProfile(FSession->NewProfile());
    LoggerProfile->Name = chosen->first;
    LoggerProfile->SerialNo = chosen->second;
    // A profile whose file cannot be read is not taken as open.
    if (!LoggerProfile->LoadProfile()) {
        ReportMessage(LoggerProfile->LastError().isEmpty() ? Tr(Mainstrings::ProfileNotLoaded)
                                                             : LoggerProfile->LastError(),
                      TDialogType::Error);
        ShowWelcomeIfEmpty();
        UpdateStatus();
        return;
    }
    AfterProfileOpened();
    FSession->ProfileOpened(ConfigLoaded);
    UpdateRecentProfiles(!IsWorkingProfileName(LoggerProfile->Name));
    if (ConfigLoaded)
        ShowOverview();
    ShowWelcomeIfEmpty();
    UpdateStatus();
    if (Globals().AutoConnect)
        ExecuteAction(111);
}

namespace {

// The connection dialog: nullopt when cancelled, else the scan switch.
std::optional<bool> RunConnectionDialog(QWidget* owner, TPrompter& prompter, TLoggerProfile& profile, bool editMode)
{
    TReachabilityProbe pinger(static_cast<quint16>(kWiFiPort));
    TfrmConnection dialog(owner, prompter, pinger);
    dialog.Profile = &profile;
    dialog.EditProfile = editMode;
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.ScanForDevice();
}

} // namespace





void TfrmMain::EditProfile()
{
    if (!LoggerProfile)
        return;
    const QString oldName = LoggerProfile->Name;
    const QString oldKey = LoggerProfile->ProfileKey();
    const TConnectionSettings oldConnection = LoggerProfile->Connection;
    const int oldCommsAddr = LoggerProfile->CommsAddr;
    const std::optional<bool> ok = FServices.EditConnection
                                       ? FServices.EditConnection(*LoggerProfile, true)
                                       : RunConnectionDialog(this, Prompter(), *LoggerProfile, true);
    if (ok && !FSession->ApplyProfileRename(oldName, oldKey)) {
        // A refused edit stores nothing of it: the profile keeps the
        // connection it had, in the window and in its file.
        LoggerProfile->Connection = oldConnection;
        LoggerProfile->CommsAddr = oldCommsAddr;
        UpdateStatus();
        return;
    }
    if (ok) {
        FSession->ProfileOpened(ConfigLoaded);
        // The entry of the profile as it was gives way to the edited one;
        // the entries of other profiles stay (the open profile need not be
        // the first: a working profile has none).
        const qsizetype before = FRecentProfiles.size();
        FRecentProfiles.removeIf([&](const QString& entry) {
            return entry == oldName || (!oldKey.isEmpty() && entry == oldKey);
        });
        if (FRecentProfiles.size() != before) {
            WriteRegString(QStringLiteral("RecentProfiles"), JoinRecentProfiles(FRecentProfiles));
            RefreshRecentMenu();
        }
        if (!LoggerProfile->Name.isEmpty())
            UpdateRecentProfiles(!IsWorkingProfileName(LoggerProfile->Name));
        UpdateStatus();
        DestroyComms();
    }
    FSession->SaveOpenProfile();
    LoadProfileList();
    UpdateStatus();
}

void TfrmMain::QuickConnect()
{
    QuickConnecting = true;
    // An editor whose link was lost keeps its edits: Connect (or Reconnect
    // in the lost-link prompt) opens the same link again under it, so that
    // they can be sent.
    if (ProfileOpen && LoggerProfile && LoggerComms && !LoggerComms->Connected() && IsConfigEditor(State())) {
        (void)ReconnectInPlace();
        LostPromptPending = false;
        QuickConnecting = false;
        return;
    }
    if (LostPromptPending) {
        // Reconnection after a lost link: the open profile as it is, without
        // the dialog and without a scan.
        ConnectToDevice(false);
        LostPromptPending = false;
        QuickConnecting = false;
        return;
    }
    // Showing the overview asks the editor on show whether it may be left,
    // once.
    if (!ShowContent(4)) {
        QuickConnecting = false;
        return;
    }
    // A link that could not be opened brings the dialog back with what was
    // typed, to be put right or cancelled.
    do {
        FLinkNotOpened = false;
        QuickConnectOnce();
    } while (FLinkNotOpened && !Globals().CommandLineMode);
    ShowWelcomeIfEmpty();
    QuickConnecting = false;
}

void TfrmMain::QuickConnectOnce()
{
    const bool editMode = ProfileOpen && LoggerProfile;
    const QString oldName = editMode ? LoggerProfile->Name : QString();
    const QString oldKey = editMode ? LoggerProfile->ProfileKey() : QString();
    const TConnectionSettings oldConnection = editMode ? LoggerProfile->Connection : TConnectionSettings{};
    const int oldCommsAddr = editMode ? LoggerProfile->CommsAddr : -3;
    std::unique_ptr<TLoggerProfile> setAside;
    if (!editMode) {
        setAside = std::move(LoggerProfile);
        ReplaceProfile(FSession->NewProfile());
    }
    const std::optional<bool> scan = FServices.EditConnection
                                         ? FServices.EditConnection(*LoggerProfile, editMode)
                                         : RunConnectionDialog(this, Prompter(), *LoggerProfile, editMode);
    // A new profile may not take the name of one that exists: it would
    // write over that profile's settings.
    const bool nameTaken = scan && !editMode && !LoggerProfile->Name.isEmpty() &&
                           TProfileCatalogue(Globals().BaseFolder).NameInUse(LoggerProfile->Name, QString());
    if (nameTaken)
        ReportMessage(FormatText(Tr(Mainstrings::ProfileNameTaken), {LoggerProfile->Name}), TDialogType::Error);
    if (!scan || nameTaken) {
        if (!editMode)
            ReplaceProfile(std::move(setAside));
        UpdateStatus();
        return;
    }
    DestroyComms();
    setAside.reset();
    const bool named = !LoggerProfile->Name.isEmpty();
    if (named && editMode) {
        if (!FSession->ApplyProfileRename(oldName, oldKey)) {
            // Refused: nothing of the dialog is stored, nothing connects.
            LoggerProfile->Connection = oldConnection;
            LoggerProfile->CommsAddr = oldCommsAddr;
            UpdateStatus();
            return;
        }
        FSession->MakeProfileFolders();
        FSession->SaveOpenProfile();
        LoadProfileList();
        UpdateStatus();
        ConnectToDevice(*scan);
    } else if (named) {
        FSession->ProfileOpened(false);
        FSession->MakeProfileFolders();
        // Without its files the new profile would connect and be lost.
        if (!FSession->SaveOpenProfile() || !FSession->SaveOpenPointers()) {
            UpdateStatus();
            return;
        }
        UpdateStatus();
        ConnectToDevice(*scan);
    } else {
        LoggerProfile->Name = TempProfileName();
        FSession->MakeProfileFolders();
        if (!editMode)
            LoggerProfile->SetLoggerType(0);
        ProfileOpen = false;
        UpdateStatus();
        if (!editMode)
            ConfigLoaded = false;
        if (!ConnectToDevice(*scan))
            FSession->RemoveWorkingFolder();
    }
}

bool TfrmMain::GiveUpProfile()
{
    // The frame on show may refuse (unsent changes); then nothing closes.
    if (!ShowContent(4))
        return false;
    FSession->ProfileClosed();
    FPendingView = 0;
    DestroyComms();
    ReplaceProfile(nullptr);
    UpdateStatus();
    return true;
}

void TfrmMain::CloseProfile()
{
    if (GiveUpProfile())
        ShowContent(0);
}

void TfrmMain::OfflineConfiguration()
{
    TfrmOfflineProfile wizard(this, Prompter());
    if (wizard.exec() != QDialog::Accepted || !wizard.Profile)
        return;
    // Without the editor of the chosen model the open profile and the view
    // on show stay as they are.
    if (!HasFrame(wizard.ContentId)) {
        ReportMessage(Tr(Mainstrings::EditorNotAvailable), TDialogType::Warning);
        return;
    }
    // The view on show works on the open profile: it is asked to leave (an
    // editor with unsaved changes may refuse, and everything stays) and goes
    // before that profile is replaced, never after.
    if (!ShowContent(4))
        return;
    // The device object referred to the profile being replaced.
    DestroyComms();
    // The wizard's profile is stored nowhere yet: it lives under the base
    // data folder as every profile does, and no stored profile is open any
    // more, so Quick Connect makes and stores a profile of its own and Edit
    // stores this one, instead of either working on a profile without a
    // folder that can never be saved.
    wizard.Profile->SetBaseFolder(Globals().BaseFolder);
    ReplaceProfile(std::move(wizard.Profile));
    FSession->OfflineProfileMade();
    UpdateStatus();
    ShowContent(wizard.ContentId);
}

bool TfrmMain::DisconnectConsoleAgreed()
{
    if (!ContentFrame || K8ConsoleMode(ContentFrame->ContentId) == 0)
        return true;
    const int id = ContentFrame->ContentId;
    const QString text = FormatText(Tr(Mainstrings::WarningLoggingMode), {K8FeatureText(id)});
    if (Prompter().ShowMessageBox(text, TDialogType::Information, TButton::YesNo) != TModalResult::Yes)
        return false;
    if (FComms) {
        FComms->SetBusy(true);
        if (FComms->SetCommandMode(static_cast<quint16>(K8ConsoleMode(id)), false) != 0)
            FComms->Disconnect();
        FComms->SetBusy(false);
    }
    return true;
}

void TfrmMain::DisconnectDevice()
{
    // The device object goes with the connection: never under a command
    // that still uses it.
    if (CommandRunning() || GateBusy()) {
        RefuseWhileRunning();
        return;
    }
    Disconnecting = true;
    FPendingView = 0;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The view on show lets go of the device first (the Programs screen's
    // figures and its Activate buttons go with the connection).
    if (ContentFrame)
        ContentFrame->ConnectionClosed();
    if (LoggerComms) {
        // The link's own closer: the window lets go of the object as it
        // closes.
        LoggerComms->CloseLink();
        DestroyComms();
    } else if (FComms) {
        FComms->Disconnect();
    }
    UpdateStatus();
    QGuiApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------- device commands

void TfrmMain::TellCommandFailure(TCommandEnd& end)
{
    // A refusal the command told in a box of its own is told once.
    if (end.Outcome == TCommandOutcome::Refused && FToldCount != FCommandToldAt)
        end.Told = true;
    bool closed = false;
    FSession->TellFailure(end, closed);
    // The message said the connection was closed: no lost-link prompt
    // follows it (one failure, one box).
    if (closed) {
        FLinkLossTold = true;
        FClosedAndTold = true;
    }
}

void TfrmMain::RunDeviceCommand(int tag)
{
    if (!LoggerComms || !LoggerProfile)
        return;
    switch (tag) {
    case 131:
        AutomaticUnload();
        break;
    case 132:
        ManualUnload();
        break;
    case 133:
        FetchPointers();
        break;
    case 134:
        UnloadAll();
        break;
    case 135:
        ClearLogs();
        break;
    case 141:
        SyncClock();
        break;
    default:
        break;
    }
}

void TfrmMain::MarkBusy()
{
    FSession->BeginCommand();
    FDeviceCommandRunning = true;
    if (ContentFrame)
        ContentFrame->LiveRefresh = false;
    // The command holds the device's gate across its requests and what it
    // stores and shows between them.
    FWindowCommand = std::make_unique<TLoggerCommunication::TCommand>(LoggerComms.get());
    UpdateAllActions();
    FCommandToldAt = FToldCount;
}

void TfrmMain::ReleaseBusy(const TCommandEnd& end)
{
    FSession->EndCommand(end);
    FDeviceCommandRunning = false;
    FWindowCommand.reset();
    if (ContentFrame && LoggerProfile)
        ContentFrame->LiveRefresh = !LoggerProfile->Connection.SlowConnection;
    ScheduleActionUpdate();
}

QString TfrmMain::UnloadText(int count, const QDateTime& first, const QDateTime& last, bool convert) const
{
    const QTimeZone zone = FServices.Zone.isValid() ? FServices.Zone : QTimeZone::systemTimeZone();
    const QString format =
        FServices.DateFormat.isEmpty()
            ? ShortDateFormatFullYear(QLocale()) + QLatin1Char(' ') + LongTimeFormatWithoutZone(QLocale())
            : FServices.DateFormat;
    return UnloadMessage(count, first, last, convert, Globals().TimeOption, zone, format);
}

// The unload, the store and the automatic export run as a flow of their
// own; the window starts it, shows what it says and, when the export view
// is on show, shows the exported period there. The view on show stays.
TUnloadFlow::TOutcome TfrmMain::RunUnloadFlow(bool manual, TUnloadKind kind)
{
    const QTimeZone zone = FServices.Zone.isValid() ? FServices.Zone : QTimeZone::systemTimeZone();
    const auto now = [this, zone] { return StoreTime::FromDateTime(DeviceClock().NowUtc().toTimeZone(zone)); };
    TUnloadFlow flow(*LoggerProfile, {Globals().AutoExport, Globals().TimeOption, zone, now});
    // What is told from here on is the unload's (the manual range's
    // questions came before).
    FCommandToldAt = FToldCount;
    flow.OnMessage = [this](const QString& text, TDialogType type) { ReportMessage(text, type); };
    flow.OnStatus = [this](const QString& text) { SetStatus(this, text, false, false, false); };
    flow.OnUnloaded = [this, kind](const TUnloadFlow::TUnloaded& u) {
        if (u.Result != TResultCode::Done)
            return;
        const QString text =
            UnloadText(u.Count, u.First, u.Last, ConvertMessageTimes(kind, LoggerProfile->Type));
        SetStatus(this, text, false, false, false);
        if (kind == TUnloadKind::Automatic)
            ReportMessage(text, TDialogType::Information);
        else
            Prompter().ShowMessageBox(text, TDialogType::Information, TButton::Ok);
    };
    const TUnloadFlow::TOutcome outcome = flow.Run([this, manual](const TUnloadFlow::TOwedNote& note) {
        TUnloadFlow::TUnloaded u;
        u.Stored.emplace();
        u.Result = LoggerComms->UnloadData(u.Count, u.First, u.Last, manual, &*u.Stored, note);
        return u;
    });
    // The view on show follows the store (also what a broken-off unload
    // kept of what arrived).
    if (auto* view = qobject_cast<TfrExportData*>(ContentFrame))
        view->StoreChanged();
    if (auto* view = qobject_cast<TfrSamplesView*>(ContentFrame))
        view->StoreChanged();
    if (auto* view = qobject_cast<TfrExportData*>(ContentFrame); view && outcome.Exported.SamplesPeriod)
        view->ShowExportedPeriod(outcome.Exported.SamplesPeriod->Start, outcome.Exported.SamplesPeriod->End);
    return outcome;
}

void TfrmMain::AutomaticUnload()
{
    ShowAbortBar(true);
    MarkBusy();
    const TUnloadFlow::TOutcome outcome = RunUnloadFlow(false, TUnloadKind::Automatic);
    const TResultCode r = outcome.Unloaded.Result;
    TCommandEnd end = CommandEndOf(r, LoggerComms.get(), Tr(Mainstrings::UnloadFailed));
    if (r == TResultCode::Done) {
        if (Globals().CommandLineMode)
            EndCommandLineRun(outcome.Exported.Ok ? 0 : 1);
    } else if (r == TResultCode::Cancelled) {
        // A cancelled unattended unload still ends the run, and says so.
        if (Globals().CommandLineMode) {
            ReportMessage(FormatText(Tr(Mainstrings::UnloadFailed), {ResultText(r)}), TDialogType::Error);
            EndCommandLineRun(2);
        }
    } else {
        if (EndClosesConnection(end))
            LoggerComms->Disconnect();
        TellCommandFailure(end);
        if (Globals().CommandLineMode)
            EndCommandLineRun(1);
    }
    ReleaseBusy(end);
    ShowAbortBar(false);
}

void TfrmMain::ManualUnload()
{
    ShowAbortBar(true);
    MarkBusy();
    const int keptEOD = LoggerProfile->EOD;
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
        const int keptSOD = LoggerProfile->SOD;
        LoggerProfile->SOD = pointers->first;
        LoggerProfile->EOD = pointers->second;
        // Pointers that cannot be stored would leave the next unload
        // unsure where to start: nothing is unloaded then.
        if (FSession->SaveOpenPointers())
            end = RunRangeUnload(TUnloadKind::Manual);
        else
            LoggerProfile->SOD = keptSOD;
        // A manual range does not move the automatic unload's end: memory
        // and profile file both keep the end pointer shown in the prompt.
        LoggerProfile->EOD = keptEOD;
        (void)LoggerProfile->SaveUnloadPointers();
    }
    ReleaseBusy(end);
    ShowAbortBar(false);
}

// Unloads the range the profile's pointers name, reports the result and
// runs the automatic export; an unload the logger left unanswered closes
// the connection (a refused or cancelled one keeps it).
TCommandEnd TfrmMain::RunRangeUnload(TUnloadKind kind)
{
    const TResultCode r = RunUnloadFlow(true, kind).Unloaded.Result;
    TCommandEnd end = CommandEndOf(r, LoggerComms.get(), Tr(Mainstrings::UnloadFailed));
    if (r != TResultCode::Done && r != TResultCode::Cancelled) {
        if (EndClosesConnection(end))
            LoggerComms->Disconnect();
        TellCommandFailure(end);
    }
    return end;
}

void TfrmMain::UnloadAll()
{
    const std::optional<int> end =
        UnloadAllEndPointer(LoggerProfile->RecordCapacity, LoggerProfile->Type, LoggerProfile->K6Image.get());
    if (!end) {
        Prompter().ShowMessageBox(Tr(Mainstrings::UnloadAllUnknownEnd), TDialogType::Warning, TButton::Ok);
        return;
    }
    ShowAbortBar(true);
    MarkBusy();
    LoggerProfile->SOD = 0;
    LoggerProfile->EOD = *end;
    TCommandEnd unloaded{TCommandOutcome::Refused, {}, {}};
    if (FSession->SaveOpenPointers())
        unloaded = RunRangeUnload(TUnloadKind::All);
    ReleaseBusy(unloaded);
    ShowAbortBar(false);
}

void TfrmMain::FetchPointers()
{
    MarkBusy();
    TCommandEnd end = FSession->FetchPointers();
    if (end.Outcome == TCommandOutcome::Done)
        SetStatus(this, FormatText(Tr(Mainstrings::EODLabel), {QString::number(LoggerProfile->EOD)}), false, false,
                  false);
    else
        TellCommandFailure(end);
    ReleaseBusy(end);
}

void TfrmMain::ClearLogs()
{
    // Erasing the device's logs cannot be undone: ask first, and keep the
    // views' refresh timers away from the device while it runs.
    if (Prompter().AskDestructive(Tr(Mainstrings::ClearLogsConfirm), TDialogType::Confirmation, TButton::YesNo) !=
        TModalResult::Yes)
        return;
    MarkBusy();
    TCommandEnd end = FSession->ClearLogs();
    TellCommandFailure(end);
    ReleaseBusy(end);
}

void TfrmMain::SyncClock()
{
    const QTimeZone zone = FServices.Zone.isValid() ? FServices.Zone : QTimeZone::systemTimeZone();
    const TZoneInfo info = ZoneInfoAt(zone, DeviceClock().NowUtc());
    const int offset = SyncClockOffset(LoggerProfile->Type, info, [this](const QString& question) {
        return Prompter().ShowMessageBox(question, TDialogType::Warning, TButton::YesNo) == TModalResult::Yes;
    });
    MarkBusy();
    TCommandEnd end = FSession->SyncClock(offset);
    if (end.Outcome != TCommandOutcome::Done)
        TellCommandFailure(end);
    ReleaseBusy(end);
    if (end.Outcome == TCommandOutcome::Done)
        ExecuteAction(142);
}

