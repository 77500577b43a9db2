// The main window's profile, connection, unload, pointer and clock commands.
#include "TfrmMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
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
#include "TUnattendedRun.h"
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

} // namespace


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


void TfrmMain::DestroyComms()
{
    if (LoggerComms) {
        DropCommsOps();
        FSession->ReleaseComms(false);
        return;
    }
    if (FComms == FCommsOps.get())
        FComms = nullptr;
    FCommsOps.reset();
    ScheduleActionUpdate();
}

void TfrmMain::DropCommsOps()
{
    if (FComms == FCommsOps.get())
        FComms = nullptr;
    FCommsOps.reset();
}

void TfrmMain::CommsReleased(bool fromItsCall)
{
    // Also when the session let go of it on its own (a close it made).
    DropCommsOps();
    // No traffic passes a link that is gone: its lamps go dark at once.
    if (StatusBar)
        StatusBar->LampsOff();
    if (fromItsCall || GateHeld())
        PostRetiredFinish(0);
    else
        FinishRetiredComms(false);
    ScheduleActionUpdate();
}

void TfrmMain::FinishRetiredComms(bool force)
{
    std::vector<std::shared_ptr<TLoggerCommunication>> done = FSession->TakeReleased(force);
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

bool TfrmMain::FrameInputHeld() const
{
    if (!ContentFrame)
        return false;
    if (ContentFrame->CommandHeld() || (LoggerComms && LoggerComms->CommandShown()))
        return true;
    return std::any_of(FRetired.begin(), FRetired.end(),
                       [](const TRetiredComms& r) { return r.Comms->CommandShown(); });
}

void TfrmMain::FreeOwnedWindow(QWidget* window)
{
    // Qt passes a parent's disabling on to the windows it owns: a dialog
    // the command shows (its questions, its own Stop) is how the user
    // answers it.
    if (window && window->isWindow() && !window->isEnabled())
        window->setEnabled(true);
}

void TfrmMain::FollowFrameInput()
{
    QWidget* const want = FrameInputHeld() ? static_cast<QWidget*>(ContentFrame) : nullptr;
    if (FInputHeldFrame == want)
        return;
    if (QWidget* was = FInputHeldFrame) {
        FInputHeldFrame = nullptr;
        was->setEnabled(true);
        // Abort goes with the hold, unless the command shows it itself; an
        // abort pressed for this command ends with it, so that the next one
        // (a view's poll too) is not cut by it.
        // (An unattended run's end aborts whatever still runs: its flag is
        // its own.)
        if (StatusBar) {
            StatusBar->SetAbortHeld(false);
            if (!StatusBar->AbortShown() && !Globals().CommandLineMode && FAbortLevel < 0)
                Globals().AbortOperation = false;
        }
        // The field the user was in has the keyboard again (its greying took
        // the keyboard from it to nowhere), unless the user has gone
        // elsewhere since (the ribbon, the status bar).
        QWidget* focus = FInputHeldFocus;
        FInputHeldFocus = nullptr;
        QWidget* now = QApplication::focusWidget();
        if (focus && focus->isEnabled() && focus->isVisible() && focus->window() == this && (!now || now == this))
            focus->setFocus(Qt::OtherFocusReason);
    }
    if (!want)
        return;
    QWidget* focus = QApplication::focusWidget();
    FInputHeldFocus = focus && want->isAncestorOf(focus) ? focus : nullptr;
    // Not passed on to the next field of the tab order (the ribbon's or the
    // status bar's): where the keyboard is at the end says whether the user
    // went elsewhere meanwhile.
    if (FInputHeldFocus)
        FInputHeldFocus->clearFocus();
    FInputHeldFrame = want;
    want->setEnabled(false);
    // Abort is at hand, beside the greyed view, whether or not the command
    // shows its own Abort bar; a stale abort of an earlier command does not
    // cut this one.
    // (An Abort pressed in this command's earlier step still holds: the
    // command has not ended.)
    if (StatusBar) {
        if (!StatusBar->AbortShown() && !Globals().CommandLineMode && FAbortLevel < 0)
            Globals().AbortOperation = false;
        StatusBar->SetAbortHeld(true);
    }
    for (QWidget* child : want->findChildren<QWidget*>())
        if (child->isWindow())
            FreeOwnedWindow(child);
}

void TfrmMain::DeviceGate(TLoggerCommunication& comms, bool held)
{
    FollowFrameInput();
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
    if (FAbortLevel >= 0 || FDisconnectPending)
        LookForCommandEnd(0);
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
            // That code has returned, and whether it told the cut is settled:
            // the boxes of the window's own work that still runs (an update
            // check waiting on the server) are not about the link. The end of
            // that work looks again.
            if (FWindowHolds > 0) {
                if (FLostToldAt == FToldCount)
                    FLostToldAt = -1;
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
    const QString shown = StatusBar ? StatusBar->Message() : QString();
    const QString name = !FCommandName.isEmpty() ? FCommandName
                                                 : LoggerComms->GateLevel() == FPressLevel ? FPressName : QString();
    FSession->NoteFailure(shown, name,
                          opening ? std::min(LoggerComms->GateLevel(), FMakingViewLevel) : LoggerComms->GateLevel());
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
    const QString shown = StatusBar ? StatusBar->Message() : QString();
    (void)FSession->TellUntoldFailure(!TProfileSession::SaysNothingOfTheCommand(shown) && shown != FDeviceStatusText);
}

void TfrmMain::LinkClosed(TLoggerCommunication& comms)
{
    if (LoggerComms.get() != &comms)
        return;
    FLostCheckAfterGate = false;
    DropCommsOps();
    (void)FSession->LinkClosedOnPurpose(comms);
    // What the command told as it closed (the logger is restarting) stays.
    FMessageKept = StatusBar->Message();
    UpdateStatus();
    FMessageKept.clear();
}

void TfrmMain::ReplaceProfile(std::unique_ptr<TLoggerProfile> profile)
{
    FSession->ReplaceProfile(std::move(profile));
}

void TfrmMain::ProfileReplaced()
{
    // The frame holds a reference to the profile it was given: it follows.
    if (ContentFrame)
        ContentFrame->LoggerProfile = LoggerProfile.get();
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
    FSession->LoadProfileList();
}

void TfrmMain::UpdateRecentProfiles(bool useName)
{
    FSession->NoteRecentProfile(useName);
}

void TfrmMain::SaveWorkingProfile()
{
    ReportProfileProblems({FSession->SaveWorkingProfile()});
}



void TfrmMain::OpenStartProfile(const QString& name)
{
    ProfileFound = FSession->FindStartProfile(name, FServices.FindProfile);
}

void TfrmMain::ShowUnattendedRun(TUnattendedRun* run)
{
    FUnattendedRun = run;
    if (!run)
        return;
    // The run's questions pass the window's prompter (counted, and in the
    // unattended run written to the run's log).
    FSession->SetPrompter([this]() -> TPrompter& { return TargetPrompter(); });
    run->FindProfile = FServices.FindProfile;
    run->Show.Allowed = [this](int tag) {
        QAction* action = Action(tag);
        if (!action || RefusedWhileGateBusy(tag))
            return false;
        ActionUpdate(*action);
        return action->isEnabled();
    };
    run->Show.State = [this] { return State(); };
    run->Show.Connect = [this] { return ConnectShown(false); };
    run->Show.ProfileOpened = [this] {
        ScheduleActionUpdate();
        if (ConfigLoaded)
            ShowOverview();
        UpdateStatus();
    };
    run->Show.Connected = [this](TProfileSession::TAfterConnect after) { ShowConnected(after); };
    run->Show.Gone = [this] {
        FUnattendedRun = nullptr;
        FRunWaitBound.reset();
    };
}

// ---------------------------------------------------------------- connection

bool TfrmMain::ConnectToDevice(bool scanBaudRates)
{
    if (!LoggerProfile)
        return false;
    const TProfileSession::TAfterConnect after = FSession->AfterConnect(ConnectShown(scanBaudRates));
    ShowConnected(after);
    switch (after) {
    case TProfileSession::TAfterConnect::Nothing:
        return false;
    case TProfileSession::TAfterConnect::Conversion:
        // A device still connected afterwards (the conversion failed, or was
        // done) gets the buttons of what it now is, so that a failed
        // conversion can be tried again.
        ActionExecute(*Action(301));
        if (LoggerComms && LoggerComms->Connected())
            FillAdvancedGroup();
        return true;
    case TProfileSession::TAfterConnect::ViewAndUnload:
        ExecuteAction(131);
        return true;
    case TProfileSession::TAfterConnect::Terminal:
    case TProfileSession::TAfterConnect::WithoutConfig:
    case TProfileSession::TAfterConnect::View:
        return true;
    }
    return true;
}

TProfileSession::TConnectEnd TfrmMain::ConnectShown(bool scanBaudRates)
{
    if (!LoggerProfile)
        return TProfileSession::TConnectEnd::NotLinked;
    ShowAbortBar(true);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto cleanUp = qScopeGuard([this] {
        ShowAbortBar(false);
        UpdateStatus();
        QGuiApplication::restoreOverrideCursor();
        SaveWorkingProfile();
    });
    return ConnectSteps(scanBaudRates);
}

void TfrmMain::ShowConnected(TProfileSession::TAfterConnect after)
{
    switch (after) {
    case TProfileSession::TAfterConnect::Nothing:
    case TProfileSession::TAfterConnect::Conversion:
        return;
    case TProfileSession::TAfterConnect::Terminal:
        ShowContent(19);
        return;
    case TProfileSession::TAfterConnect::WithoutConfig:
        break;
    case TProfileSession::TAfterConnect::View:
    case TProfileSession::TAfterConnect::ViewAndUnload: {
        // A view on show is built again for the device; from the welcome
        // page the connection leads to the logger overview. While the
        // overview is not part of the program the welcome page stays, so
        // the unload and clock commands remain at hand.
        const int onShow = ContentFrame ? ContentFrame->ContentId : 0;
        if (TProfileSession::ViewAfterConnect(onShow) == TProfileSession::TViewAfterConnect::ViewOnShow) {
            ShowContent(onShow);
            if (ContentFrame)
                ContentFrame->LoggerComms = LoggerComms;
        } else {
            ShowOverview();
        }
        break;
    }
    }
    FillAdvancedGroup();
}

void TfrmMain::PrepareComms()
{
    // The session makes the device object and wires it (CommsShow).
    if (!LoggerComms)
        FSession->MakeComms();
    if (LoggerComms->Profile() != LoggerProfile.get())
        LoggerComms->InitialiseInterface(*LoggerProfile);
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
    const bool connected = FSession->ReopenLink(msg);
    hold.reset();
    QGuiApplication::restoreOverrideCursor();
    const bool aborted = Globals().AbortOperation;
    ShowAbortBar(false);
    if (!FSession->ReopenEnded(connected, aborted, msg)) {
        UpdateStatus();
        return false;
    }
    // The link is back: a look at the lost one that was put off while the
    // failed command held the device has nothing left to look at, and would
    // only put back what the status line said then, over what the command
    // run on the new link (a send sent again) says.
    FLostCheckAfterGate = false;
    FLostMessageKept.clear();
    if (ContentFrame) {
        ContentFrame->LoggerComms = LoggerComms;
        ContentFrame->LinkReopened();
    }
    UpdateStatus();
    return true;
}

TProfileSession::TConnectEnd TfrmMain::ConnectSteps(bool scanBaudRates)
{
    // The busy mark is held while the device is called and identified; the
    // view and the unload that follow a connection are commands of their own.
    const TWindowHold hold(*this);
    // A reconnection keeps the buttons it had; FillAdvancedGroup adds none twice.
    if (!LostPromptPending)
        FRibbon->ClearGroup(kAdvancedGroup);
    // The Abort bar stays up while the device is identified and its
    // configuration read, which over a slow link takes a while; the caller
    // takes it down.
    return FSession->Connect(scanBaudRates);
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

    if (!FSession->OpenRecentProfile(entry, FCommsOps.get())) {
        ShowWelcomeIfEmpty();
        UpdateStatus();
        return;
    }
    ScheduleActionUpdate();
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
        dialog.RefuseDelete = [this](const TProfileRow& row) {
            return FSession->WhyNotRemove(row.Key, row.Name, row.SerialNo);
        };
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
    if (!FSession->OpenProfile(chosen->first, chosen->second, FCommsOps.get())) {
        ShowWelcomeIfEmpty();
        UpdateStatus();
        return;
    }
    ScheduleActionUpdate();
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





std::optional<bool> TfrmMain::EditConnection(TLoggerProfile& profile, bool editMode)
{
    return FServices.EditConnection ? FServices.EditConnection(profile, editMode)
                                    : RunConnectionDialog(this, Prompter(), profile, editMode);
}

void TfrmMain::EditProfile()
{
    (void)FSession->EditProfile([this](TLoggerProfile& profile) { return EditConnection(profile, true); });
}

void TfrmMain::QuickConnect()
{
    QuickConnecting = true;
    const auto done = qScopeGuard([this] { QuickConnecting = false; });
    switch (FSession->QuickConnectWay(IsConfigEditor(State()))) {
    case TProfileSession::TQuickConnectWay::ReconnectInPlace:
        (void)ReconnectInPlace();
        LostPromptPending = false;
        return;
    case TProfileSession::TQuickConnectWay::Reconnect:
        ConnectToDevice(false);
        LostPromptPending = false;
        return;
    case TProfileSession::TQuickConnectWay::Dialog:
        break;
    }
    // Showing the overview asks the editor on show whether it may be left,
    // once.
    if (!ShowContent(4))
        return;
    FSession->QuickConnect([this](TLoggerProfile& profile, bool editMode) { return EditConnection(profile, editMode); },
                           [this](bool scan) { return ConnectToDevice(scan); });
    ShowWelcomeIfEmpty();
}

bool TfrmMain::GiveUpProfile()
{
    // The frame on show may refuse (unsent changes); then nothing closes.
    if (!ShowContent(4))
        return false;
    FPendingView = 0;
    DropCommsOps();
    FSession->CloseProfile();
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
    DropCommsOps();
    FSession->TakeOfflineProfile(std::move(wizard.Profile));
    UpdateStatus();
    ShowContent(wizard.ContentId);
}

bool TfrmMain::DisconnectConsoleAgreed()
{
    return !ContentFrame || FSession->ConsoleResumeAgreed(ContentFrame->ContentId, FComms);
}

bool TfrmMain::DeviceCommandWaits() const
{
    // A command of the view on show waits in each of its waits, also those
    // before it takes the device or between its steps (a sound file's
    // conversion): Disconnect stops it there as well.
    if (!LoggerComms || !LoggerComms->Connected())
        return false;
    return LoggerComms->CommandShown() || (ContentFrame && ContentFrame->CommandHeld());
}

void TfrmMain::HoldAbortForCommand()
{
    if (Globals().CommandLineMode || (!GateHeld() && !CommandRunning()))
        return;
    const int level = GateLevel();
    FAbortLevel = FAbortLevel < 0 ? level : std::min(FAbortLevel, level);
    LookForCommandEnd(kRetiredLookMs);
}

bool TfrmMain::AbortedCommandEnded() const
{
    return FAbortLevel >= 0 && !GateHeld() && !CommandRunning() && EventLevel() <= FAbortLevel;
}

void TfrmMain::EndAbortHold()
{
    FAbortLevel = -1;
    // The next command is not cut by it (an unattended run's end aborts
    // whatever still runs: its flag is its own).
    if (!Globals().CommandLineMode && !(StatusBar && StatusBar->AbortShown()))
        Globals().AbortOperation = false;
}

void TfrmMain::DisconnectOnceCommandEnds()
{
    // The command is stopped as Abort stops it: its waits end, and it sends
    // nothing more. Its device object stays until it has returned.
    FDisconnectPending = true;
    Globals().AbortOperation = true;
    HoldAbortForCommand();
    StatusBar->SetMessage(Tr(Mainstrings::DisconnectOnceCommandEnds));
    ScheduleActionUpdate();
}

void TfrmMain::LookForCommandEnd(int delayMs)
{
    if (!FCommandEndLook) {
        FCommandEndLook = new QTimer(this);
        FCommandEndLook->setObjectName(QStringLiteral("tmrCommandEndLook"));
        FCommandEndLook->setSingleShot(true);
        connect(FCommandEndLook, &QTimer::timeout, this, &TfrmMain::CommandEndLook);
    }
    if (delayMs == 0 || !FCommandEndLook->isActive())
        FCommandEndLook->start(delayMs);
}

void TfrmMain::CommandEndLook()
{
    if (FAbortLevel >= 0) {
        if (!AbortedCommandEnded()) {
            LookForCommandEnd(kRetiredLookMs);
            return;
        }
        EndAbortHold();
    }
    if (!FDisconnectPending)
        return;
    // Not under another command, nor under a dialog that waits for its
    // answer.
    if (GateHeld() || CommandRunning() || FMakingView > 0 || ViewDialogOpen()) {
        LookForCommandEnd(kRetiredLookMs);
        return;
    }
    FDisconnectPending = false;
    // The link closes without a word more to the logger: the stopped
    // command's last request may still be unanswered on the line (a K8
    // console's return to normal logging is not sent then; Connect and
    // Disconnect from the console do it).
    if (LoggerComms && LoggerComms->Connected()) {
        DisconnectDevice();
        ScheduleActionUpdate();
        return;
    }
    // The command let the link go as it was stopped: that is the user's
    // Disconnect, told as closed, not as lost.
    FLinkLossTold = true;
    LostPromptPending = false;
    FLostCheckAfterGate = false;
    if (FFailure.Pending && FFailure.LinkLost)
        FFailure = TUntoldFailure();
    UpdateStatus();
}

void TfrmMain::DisconnectDevice()
{
    // The device object goes with the connection: never under a command
    // that still uses it. A command that waits on the device is stopped
    // first, and the link closes once it has returned.
    if (CommandRunning() || GateBusy()) {
        if (DeviceCommandWaits())
            DisconnectOnceCommandEnds();
        else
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
    if (FSession->Disconnect())
        DestroyComms();
    else if (FComms)
        FComms->Disconnect();
    UpdateStatus();
    QGuiApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------- device commands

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


void TfrmMain::AutomaticUnload()
{
    (void)FSession->AutomaticUnload();
}

void TfrmMain::ManualUnload()
{
    (void)FSession->ManualUnload();
}

void TfrmMain::UnloadAll()
{
    (void)FSession->UnloadAll();
}

void TfrmMain::FetchPointers()
{
    (void)FSession->FetchPointers();
}

void TfrmMain::ClearLogs()
{
    (void)FSession->ClearLogs();
}

void TfrmMain::SyncClock()
{
    // Once the clock is set, the logger's clock is shown.
    if (FSession->SyncClock().Outcome == TCommandOutcome::Done)
        ExecuteAction(142);
}
