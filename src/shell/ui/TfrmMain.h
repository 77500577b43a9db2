#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimeZone>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Prompter.h"
#include "ResultCode.h"
#include "Texts.h"
#include "ShellStartup.h"
#include "ShellUnzip.h"
#include "ShellFrames.h"
#include "TLocalizer.h"
#include "TShellDeviceOps.h"
#include "TLoggerCommunication.h"
#include "TShellState.h"
#include "TProfileSession.h"
#include "TProfileWriteLock.h"
#include "TUnloadFlow.h"
#include "UnloadActions.h"

class QAction;
class QUrl;
class TInstanceLock;
class TClock;
class TLoggerProfile;
class TMainDeviceOps;
class TUnattendedRun;
class QMenu;
class QTimer;
class TMainStatusBar;
class TRibbon;
class TfrContentFrame;
class TUpdateSource;

// What the main window uses from outside; tests replace the dialogs and the
// sleep of the busy wait. Empty functions take the real dialogs.
struct TMainServices {
    TPrompter* Prompter = nullptr; // the dialogs of the interactive run; nullptr: message boxes
    TFrameRegistry Frames = DefaultFrameRegistry();
    TActionRegistry Actions = DefaultActionRegistry();
    std::function<void(int ms)> Sleep;                  // busy wait between looks at a frame
    std::function<std::optional<QString>()> AskPassword; // OK with the typed text, or nullopt
    std::function<void(TLocalizer*)> RunPreferences;
    std::function<void()> RunAbout;
    // The encryption manager; without one the start offers no encryption.
    std::function<int(QWidget* owner)> RunEncryptionManager;
    // Looks a start-up profile name up (its Name and SerialNo are taken).
    // Empty: the profile list in the base folder.
    std::function<std::optional<TProfileSummary>(const QString& name)> FindProfile;
    QString ProgramFolder; // empty: the folder of the executable
    QStringList Arguments; // empty: the program's own
    QString RuntimeFolder; // where the single-instance lock lives; empty: the user's runtime folder
    std::function<TUnzipResult(const QString& zip, const QString& folder)> Unzip; // empty: ShellUnzip
    // Opens a file with the desktop's program for its type; false when none
    // took it. Empty: the desktop services.
    std::function<bool(const QUrl& url)> OpenUrl;

    // Device waits and the PC clock of Sync Clock; nullptr: the system clock.
    TClock* Clock = nullptr;
    // The zone of Sync Clock and of the unload message's local times;
    // invalid: the system's zone.
    QTimeZone Zone;
    // How the unload message writes sample times; empty: the locale's short form.
    QString DateFormat;
    // The profile chooser of Open: the chosen profile's Name and SerialNo,
    // or nullopt when cancelled. Empty: the profile list dialog.
    std::function<std::optional<std::pair<QString, QString>>()> ChooseProfile;
    // The connection dialog on a profile (edit mode: start from the profile,
    // else from the last quick connection). nullopt when cancelled, else
    // whether the serial ports are to be scanned. Empty: the dialog.
    std::function<std::optional<bool>(TLoggerProfile& profile, bool editMode)> EditConnection;
    // The update server of the program's own update check at the first
    // activation; empty: the check asks no server (the installer folder
    // still counts).
    std::function<std::unique_ptr<TUpdateSource>()> ProgramUpdateServer;
};

// The main window: ribbon, content area and status bar. It owns the frame on
// show, decides which commands are enabled, runs every command by its tag and
// then hands it to the frame, keeps caption and status bar current, and runs
// the program's start (settings, folders, first run, single instance,
// unattended command-line mode) and shutdown.
// Everything runs on the user-interface thread.
class TfrmMain final : public QMainWindow {
    Q_OBJECT
    // The session the window shows; made before everything that refers to it.
    std::unique_ptr<TProfileSession> FSession = std::make_unique<TProfileSession>();

public:
    explicit TfrmMain(TMainServices services = TMainServices(), QWidget* owner = nullptr);
    ~TfrmMain() override;
    Q_DISABLE_COPY_MOVE(TfrmMain)

    // Start: settings, Globals, folders, language, recent profiles, first run,
    // single instance. False when no settings could be had: the program ends.
    bool FormCreate();
    // First show: position, welcome page, status, start-up profile.
    void FormShow();
    // True when the start asked the program to end before its event loop
    // (no settings could be had).
    [[nodiscard]] bool QuitRequested() const { return FQuitRequested; }
    // The profile name of an unattended run, decided at creation (nullopt:
    // an interactive run). Such a run is driven by a TUnattendedRun on the
    // window's session; the window only shows it.
    [[nodiscard]] std::optional<QString> UnattendedProfile() const;
    // Shows the run (nullptr: none): its questions pass the window's
    // prompter, its connection and views are shown. The run lets go of the
    // window itself when it goes.
    void ShowUnattendedRun(TUnattendedRun* run);

    // Navigation: closes the frame on show and shows the content of an id.
    bool ShowContent(int contentId);
    void UpdateStatus();
    void SetStatus(QObject* sender, const QString& text, bool transmit, bool receive, bool refreshActions);
    void ShowAbortBar(bool show);
    void UpdateAllActions();
    void ActionUpdate(QAction& action);
    void ActionExecute(QAction& action);
    // Runs an action as a button press does: update first, run only when enabled.
    bool ExecuteAction(int tag);
    // Why the data folder cannot move now, as the user reads it: a window
    // of this program runs a command on its logger (its gate is held), and
    // that command stores what it read where its profile was when it began.
    // Empty when no window does.
    [[nodiscard]] static QString CommandRunningInAWindow();
    int ReportMessage(const QString& text, TDialogType type);
    void SetLanguage(int locale);
    void ApplyMainTexts();
    void OnAppException(const QString& message);
    // The device-operations object reported a dropped link.
    void ConnectionLost();
    // After a connection: the model conversions and audio manager that suit
    // the device. Buttons already there are kept and not added twice.
    void FillAdvancedGroup();
    void SendCommandAndDisconnect(quint16 value, bool entering);

    // Connects the open profile to its device, scanning the serial speeds on
    // request; true when a device is connected afterwards.
    bool ConnectToDevice(bool scanBaudRates);
    // Opens the link to the open profile's device again without leaving the
    // frame on show (an editor's retry after a failed Send); true when the
    // device answered.
    bool ReconnectInPlace();
    // The device object for the open profile, made or re-aimed and wired.
    void PrepareComms();
    // A click on an entry of the recent-profiles pane.
    void ribAppMenuExtraPaneItemClick(int index);
    // The exit code of a start that could not go on (-1: none).
    [[nodiscard]] int ExitCode() const { return FExitCode; }

    // The connection and profile session the window shows.
    [[nodiscard]] TProfileSession& Session() const { return *FSession; }
    // The session's open profile and device-operations object (shared with
    // the operations that run in it, docs/device.md: the window lets go of
    // it, the object goes once no call is inside it and the code that made
    // the call has returned).
    std::unique_ptr<TLoggerProfile>& LoggerProfile = FSession->Profile;
    std::shared_ptr<TLoggerCommunication>& LoggerComms = FSession->Comms;

    // A profile summary and a device-operations object from outside (views
    // that drive the shell's rules without a device). The open LoggerProfile,
    // when there is one, takes precedence over the summary; the window's own
    // device object replaces comms when it makes one.
    void SetProfile(const std::optional<TProfileSummary>& profile);
    void SetDeviceOps(TShellDeviceOps* comms); // not owned; nullptr: none
    [[nodiscard]] TShellState State() const;
    // The window's busy mark: one of its own commands, a command of the
    // frame on show (a hold, its Busy flag or operation, a ribbon command it
    // runs) or a command that holds the device's gate (not a poll).
    [[nodiscard]] bool CommandRunning() const;
    // A command holds a device's gate and what runs now came through an
    // event handled while it waits: a press now is refused.
    [[nodiscard]] bool GateBusy() const;
    // Device objects the window has let go of whose end waits for the
    // command inside them (or its caller) to return.
    [[nodiscard]] int RetiredComms() const { return int(FRetired.size()); }

    TfrContentFrame* ContentFrame = nullptr;
    bool ProfileFound = false;
    // The session's flags.
    bool& ProfileOpen = FSession->ProfileOpen;
    bool& ConfigLoaded = FSession->ConfigLoaded;
    bool& LostPromptPending = FSession->LostPromptPending;
    bool& Disconnecting = FSession->Disconnecting;
    bool& QuickConnecting = FSession->QuickConnecting;

    [[nodiscard]] QAction* Action(int tag) const;
    [[nodiscard]] TRibbon* Ribbon() const { return FRibbon; }
    [[nodiscard]] TMainStatusBar* Status() const { return StatusBar; }
    [[nodiscard]] const QStringList& RecentProfiles() const { return FRecentProfiles; }
    [[nodiscard]] bool FirstInstance() const { return FFirstInstance; }
    [[nodiscard]] QString HelpFile() const { return FHelpFile; }
    // F1: the help file of the language in use, opened with the desktop's
    // viewer; a plain message when there is no file or no viewer. The help
    // context of the view in use is HelpContextInUse().
    void ShowHelp();
    [[nodiscard]] int HelpContextInUse() const;
    // The dialogs of this run: message boxes, or the connection log in the
    // command-line run.
    TPrompter& Prompter();

    static constexpr QSize kClientSize{908, 582};
    static constexpr QSize kMinimumSize{920, 620};
    // How often the window looks whether a command whose end nothing
    // reports has ended.
    static constexpr int kCommandEndLookMs = 200;
    // How often the window looks again whether a device object it let go of
    // can go (its command has returned, but the code that called it has not).
    static constexpr int kRetiredLookMs = 50;
    static constexpr int kFiveSecMs = 4500;
    static constexpr int kHelpContext = 1000;
    static constexpr int kPreferencesHelpContext = 4220;
    static constexpr int kAboutHelpContext = 4230;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Every key and click the user gives the window may change what its
    // commands can do (an edit marks a configuration changed): the commands
    // are evaluated again once the input has been handled.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildActions();
    void BuildAppMenu();
    void FormCloseQuery(bool& canClose);
    void FormClose();
    void RunFirstStart();
    void ShowConnectionLostPrompt();
    void RefreshRecentMenu();
    // F1 on the window (the main window or one of its dialogs) runs ShowHelp.
    void AddHelpKey(QWidget* window, int context);
    // Drops recent entries of working profiles, and an entry that leads to
    // the same profile as an earlier one; after the list's repair. An entry
    // whose profile cannot be reached now stays.
    void DropStaleRecentProfiles();
    bool RunCase(QAction& action, int tag);
    void ConfigGeneral();
    void ScheduleActionUpdate();
    [[nodiscard]] bool HasFrame(int contentId) const;
    void ShowWelcomeIfEmpty();
    // What a command registered by a room is given.
    [[nodiscard]] TActionContext RoomActionContext();
    // Shows the logger overview, or keeps the view on show while there is none.
    void ShowOverview();
    [[nodiscard]] QString ProgramFolder() const;
    void WriteCommandLineLog(const QString& text);
    [[nodiscard]] std::optional<TProfileSummary> CurrentProfile() const;
    [[nodiscard]] TClock& DeviceClock() const;

    // Device-operations object and profile bookkeeping.
    void DestroyComms();
    // The session let go of its device object: the frame keeps its
    // reference, and the object and the frame's reference go once no call
    // is inside it and the code that made the call has returned
    // (fromItsCall: the object itself is on the stack, so never before the
    // event loop turns).
    void CommsReleased(bool fromItsCall);
    // The window's operations on the device object go with it.
    void DropCommsOps();
    void FinishRetiredComms(bool force);
    void PostRetiredFinish(int delayMs);
    // The device's gate taken or let go (OnGate).
    void DeviceGate(TLoggerCommunication& comms, bool held);
    // The link was closed on purpose (OnClosed): the window's closer.
    void LinkClosed(TLoggerCommunication& comms);
    // Any device object's gate is held (a poll's too).
    [[nodiscard]] bool GateHeld() const;
    void ReplaceProfile(std::unique_ptr<TLoggerProfile> profile);
    // The session's profile was replaced: what shows it follows.
    void ProfileReplaced();
    // The connection steps with what shows them; the connection with its
    // Abort bar, cursor and clean-up; what follows it, as the session decided.
    TProfileSession::TConnectEnd ConnectSteps(bool scanBaudRates);
    TProfileSession::TConnectEnd ConnectShown(bool scanBaudRates);
    void ShowConnected(TProfileSession::TAfterConnect after);
    void AfterProfileOpened();
    void LoadProfileList();
    void UpdateRecentProfiles(bool useName);
    void SaveWorkingProfile();
    void OpenStartProfile(const QString& name);
    // The program's own update check, once, before the first activation's
    // automatic connection.
    void CheckForProgramUpdate();
    // Reports each profile-list problem once per session.
    void ReportProfileProblems(const QStringList& problems);

    // Commands of the main window itself.
    void RunProfileCommand(int tag);
    // The K8 console's question before a disconnection; false when declined.
    bool DisconnectConsoleAgreed();
    void RunDeviceCommand(int tag);
    void OpenProfile();
    void EditProfile();
    void CloseProfile();
    // Closes the view on show, the connection and the open profile; false
    // when the view refused to close (nothing changed then).
    bool GiveUpProfile();
    void QuickConnect();
    // The connection dialog on a profile (the injected one, or the dialog).
    std::optional<bool> EditConnection(TLoggerProfile& profile, bool editMode);
    void OfflineConfiguration();
    void DisconnectDevice();
    void AutomaticUnload();
    void ManualUnload();
    void UnloadAll();
    void FetchPointers();
    void ClearLogs();
    void SyncClock();
    // Check for New Versions while the Programs screen is not on show.
    void CheckDevicePackages();

    TMainServices FServices;
    std::map<int, QAction*> FActions;
    QList<QAction*> FActionList; // in list order
    TRibbon* FRibbon = nullptr;
    TMainStatusBar* StatusBar = nullptr;
    QWidget* pnlContent = nullptr;
    QMenu* FAppMenu = nullptr;
    QMenu* FRecentMenu = nullptr;
    QTimer* tmrFiveSec = nullptr;
    QTimer* FUpdateTimer = nullptr;
    TLocalizer cxLocalizer;
    std::unique_ptr<TPrompter> FGuiPrompter;
    std::unique_ptr<TCommandLinePrompter> FCommandLinePrompter;
    std::unique_ptr<TInstanceLock> InstanceMutex;
    // A wait for another process (a lock of a profile folder, the profile
    // list or the Programs folder): one application-modal dialog that names
    // the holder and offers Abort alone, over the window or the dialog the
    // user works in; in an unattended run no dialog, the wait is logged and
    // the window keeps painting. False once the user pressed Abort.
    bool ShowProfileFolderWait(const TProfileWriteLock::TWaitNotice& notice);
    // This window's part of showing a wait: the status line.
    void ShowWaitNotice(const TProfileWriteLock::TWaitNotice& notice, const QString& command);
    // The name of the command of this window a wait for another process
    // holds up, quoted; empty when none is known.
    [[nodiscard]] QString WaitingCommandName() const;
    std::unique_ptr<TProfileWriteLock::TWaitWatcherScope> FWaitWatcher;
    // The one bound of an unattended run's waits, from the window's start
    // until the run has gone.
    std::unique_ptr<TProfileWriteLock::TWaitBound> FRunWaitBound;
    TUnattendedRun* FUnattendedRun = nullptr; // the unattended run shown
    std::optional<TProfileSummary> FProfile;
    TShellDeviceOps* FComms = nullptr;
    // The prompter of the run: the injected one, the command line's or the GUI's.
    TPrompter& TargetPrompter();
    std::unique_ptr<TMainDeviceOps> FCommsOps;
    int FExitCode = -1;
    QStringList& FRecentProfiles = FSession->RecentProfiles;
    TStartProfile FStart; // decided when the window is created
    QString FCommandLineParameter;
    QString FHelpFile;
    bool FFirstInstance = false;
    bool FQuitRequested = false;
    bool FShown = false;
    bool FDBPublicVisible = true;
    bool FViewAdvVisible = true;
    // The session's: the loss of the connection told, a failed command's
    // close told.
    bool& FLinkLossTold = FSession->LinkLossTold;
    bool& FClosedAndTold = FSession->ClosedAndTold;
    // One of the session's device commands runs (the session's command
    // begun and not yet ended); it reports a lost link itself.
    bool FDeviceCommandRunning = false;
    // A command of the frame on show runs: it reports its own failures.
    bool FFrameCommandRunning = false;
    // The device objects the session let go of.
    using TRetiredComms = TProfileSession::TRetiredComms;
    std::vector<TRetiredComms>& FRetired = FSession->Retired;
    QTimer* FRetiredTimer = nullptr;
    // The ribbon was evaluated while a command held the gate.
    bool FGreyedForGate = false;
    // A lost link found while a command held the gate: asked about once it
    // has let go.
    bool FLostCheckAfterGate = false;
    // The count of boxes told when that lost link was found: a box the
    // command showed since (an editor's "partly sent ... send again?") told
    // the cut, and the check adds no second one. -1: none pending.
    int& FLostToldAt = FSession->LostToldAt;
    // A view is inside its Initialise (ShowContent), begun at this event
    // level: no other view replaces it.
    int FMakingView = 0;
    int FMakingViewLevel = 0;
    // A modal dialog is open over the view on show: the code that opened it
    // waits for its answer.
    [[nodiscard]] bool ViewDialogOpen() const;
    // The event level the lost-link check waits to be back at.
    int FLostCheckLevel = 0;
    QString FLostMessageKept;
    QTimer* FLostCheckTimer = nullptr;
    void PostLostCheck(int delayMs);
    // The failure of a command the user started that is still to be told
    // (the session's).
    using TUntoldFailure = TProfileSession::TUntoldFailure;
    TUntoldFailure& FFailure = FSession->Failure;
    // Boxes shown since the window started (any modal dialog, any message
    // through the window's prompter): the session counts them.
    int& FToldCount = FSession->ToldCount;
    int& FCommandToldAt = FSession->CommandToldAt;
    // The status text the device object showed last (a step, not a report).
    QString FDeviceStatusText;
    // The caption of the action whose command holds the device now.
    QString FCommandName;
    // The button of the window pressed last, and the event level it was
    // pressed at: a command that takes the device at that level is its.
    QString FPressName;
    int FPressLevel = -1;
    QTimer* FFailureTimer = nullptr;
    void NoteCommandFailure();
    void PostFailureCheck(int delayMs);
    void TellUntoldFailure();
    // The event level of the outermost command that holds a device's gate
    // (the level now when none does).
    [[nodiscard]] int GateLevel() const;
    // The window's own commands that hold the busy mark (a connection, an
    // update check, a room's command) while they wait on a device or server.
    int FWindowHolds = 0;
    class TWindowHold {
    public:
        explicit TWindowHold(TfrmMain& window) : FWindow(window)
        {
            if (FWindow.FWindowHolds++ == 0)
                FWindow.UpdateAllActions();
        }
        ~TWindowHold()
        {
            if (--FWindow.FWindowHolds != 0)
                return;
            // An Abort pressed for the window's own work ends as it returns.
            if (FWindow.AbortedCommandEnded()) {
                FWindow.EndAbortHold();
                if (FWindow.FDisconnectPending)
                    FWindow.LookForCommandEnd(0);
            }
            FWindow.UpdateAllActions();
            // A link lost while the window's own work ran is asked about
            // now that it has returned.
            if (FWindow.FLostCheckAfterGate)
                FWindow.PostLostCheck(0);
        }
        Q_DISABLE_COPY_MOVE(TWindowHold)

    private:
        TfrmMain& FWindow;
    };
    // Looks again while a command runs whose end nothing reports (a frame's
    // Busy flag), so the actions follow its end without the user's input.
    QTimer* FCommandEndTimer = nullptr;
    // A press refused while a command runs: the status bar says why.
    void RefuseWhileRunning();
    // A view pressed while only a view's read waits on the logger (a poll
    // the ribbon does not grey for): held, and opened once the logger is
    // free; true when held.
    bool ViewHeldUntilFree(int tag);
    void PostPendingView(int delayMs);
    int FPendingView = 0;
    QTimer* FPendingViewTimer = nullptr;
    // A ribbon command (but About and Abort) that comes while a command
    // waits on the device is refused; true when refused.
    bool RefusedWhileGateBusy(int tag);
    // The same for a button of the view on show (the application's event
    // filter); true when the event is taken away.
    bool PressRefused(QObject* watched, QEvent* event);
    // Refuses a press (a click, or a key that presses a button) and tells
    // why; other keys pass.
    bool RefusePress(QEvent* event);
    void DisconnectForFrame();
    // The view on show takes no input while a command the user started waits
    // (on the logger, a bench instrument, a module or a conversion): it was
    // given its inputs at the press, and what is typed, picked or ticked
    // meanwhile would only seem taken. Abort (the status bar) and Disconnect
    // (the ribbon) lie outside it. Evaluated as the gate or a frame's hold is
    // taken and let go and with the actions; the window's only switch of
    // the view's enabling.
    void FollowFrameInput();
    [[nodiscard]] bool FrameInputHeld() const;
    // A window the held view owns (a dialog of its command) stays usable.
    void FreeOwnedWindow(QWidget* window);
    QPointer<QWidget> FInputHeldFrame;
    QPointer<QWidget> FInputHeldFocus;
    // The status message UpdateStatus keeps, while a lost link is told.
    QString FMessageKept;

    // An Abort pressed while a command runs holds until that command has
    // ended, also across the device's gate let go and taken again between
    // its steps: ended once no gate is held, no command runs and an event
    // comes from the event loop at (or above) the event level the command
    // started at, so its code has returned. -1: no Abort held.
    int FAbortLevel = -1;
    void HoldAbortForCommand();
    [[nodiscard]] bool AbortedCommandEnded() const;
    void EndAbortHold();
    // Disconnect pressed while a command waits on the device: the command
    // is stopped as Abort stops it, and the link closes once the command has
    // returned (the device object never goes under it).
    bool FDisconnectPending = false;
    [[nodiscard]] bool DeviceCommandWaits() const;
    void DisconnectOnceCommandEnds();
    QTimer* FCommandEndLook = nullptr;
    void LookForCommandEnd(int delayMs);
    void CommandEndLook();
};
