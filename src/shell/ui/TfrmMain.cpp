#include "TfrmMain.h"

#include "CommandFiles.h"

#include <QScopeGuard>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIconEngine>
#include <QDialog>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QPainter>
#include <QMenu>
#include <QMessageBox>
#include <QShortcut>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

#include "ActionEnabling.h"
#include "ActionIcons.h"
#include "ActionTable.h"
#include "Clock.h"
#include "ContentTable.h"
#include "DevicePackage.h"
#include "ProgramsFolderLock.h"
#include "DispatchRoute.h"
#include "FolderPath.h"
#include "FormPosition.h"
#include "FormatText.h"
#include "Globals.h"
#include "ManufacturingDbSettings.h"
#include "Registry.h"
#include "ProfileMigration.h"
#include "ProfileNames.h"
#include "RecentProfileCheck.h"
#include "TProfileCatalogue.h"
#include "TUnattendedLog.h"
#include "TUnattendedRun.h"
#include "ShellStartup.h"
#include "StaleReplaceFiles.h"
#include "TInstanceLock.h"
#include "TLoggerCommunication.h"
#include "TConfigFileStore.h"
#include "TLoggerProfile.h"
#include "TMainDeviceOps.h"
#include "TGuiPrompter.h"
#include "TMainStatusBar.h"
#include "TPasswordDlg.h"
#include "TRibbon.h"
#include "TRibbonButton.h"
#include "TUpdateSource.h"
#include "ProgramUpdate.h"
#include "TVanteloConfig.h"
#include "UpdatePaths.h"
#include "TfrContentFrame.h"
#include "TfrExportData.h"
#include "TfrSamplesView.h"
#include "FormBuddies.h"
#include "TfrmAbout.h"
#include "TfrmPreferences.h"
#include "WindowCaption.h"
#include "texts/Langs.h"
#include "texts/Loggercommunicationstrings.h"
#include "texts/Mainstrings.h"
#include "texts/Programstrings.h"

namespace {

const QString kAdvancedGroup = QStringLiteral("ribGrpAdvanced");
const QString kFormName = QStringLiteral("frmMain");

// A command's picture as an icon that renders it only when it is first
// shown or measured, and only in the size asked for (16 or 32 pixels), so
// that building a hundred commands at start-up renders none and a button
// renders one picture, not two.
class TLazyActionIconEngine final : public QIconEngine {
public:
    explicit TLazyActionIconEngine(int tag) : FTag(tag) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        Icon(rect.size() * ratio).paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon(size).pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Icon(size * scale).pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon(size).actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        Icon(QSize(kSmall, kSmall));
        return Icon(QSize(kLarge, kLarge)).availableSizes(mode, state);
    }
    [[nodiscard]] bool isNull() override
    {
        return FRendered != 0 ? FIcon.isNull() : ActionIconSvg(FTag).isEmpty();
    }
    [[nodiscard]] QString key() const override { return QStringLiteral("TLazyActionIconEngine"); }
    [[nodiscard]] QIconEngine* clone() const override
    {
        auto* copy = new TLazyActionIconEngine(FTag);
        copy->FIcon = FIcon;
        copy->FRendered = FRendered;
        return copy;
    }

private:
    static constexpr int kSmall = 16;
    static constexpr int kLarge = 32;

    // The icon holding at least the picture drawn for this size: the small
    // one up to 16 pixels, the large one above.
    QIcon& Icon(const QSize& size)
    {
        const bool large = size.width() > kSmall || size.height() > kSmall;
        const int bit = large ? 2 : 1;
        if ((FRendered & bit) == 0) {
            FRendered |= bit;
            const int side = large ? kLarge : kSmall;
            QImage image = BakedActionIcon(FTag, side);
            if (image.isNull())
                image = RenderActionIcon(FTag, side);
            if (!image.isNull())
                FIcon.addPixmap(QPixmap::fromImage(image));
        }
        return FIcon;
    }

    int FTag;
    QIcon FIcon;
    int FRendered = 0; // bit 1: the small picture, bit 2: the large one
};

// The commands that neither read nor write below the data folder: they go
// on while it is not there (Close Profile and Disconnect only let go).
bool GoesOnWithoutDataFolder(int tag)
{
    switch (RouteTag(tag).Case) {
    case TMainCase::Preferences:
    case TMainCase::About:
    case TMainCase::Abort:
    case TMainCase::CheckWeb:
    case TMainCase::AutoUpgrade:
        return true;
    default:
        return tag == 106 || tag == 112;
    }
}

bool IsViewAction(int tag)
{
    for (const int viewTag : kViewActionTags)
        if (viewTag == tag)
            return true;
    return false;
}

} // namespace

TfrmMain::TfrmMain(TMainServices services, QWidget* owner) : QMainWindow(owner), FServices(std::move(services))
{
    // Where the data folder is as the settings name it now: what this
    // window's later commands follow from.
    FSession->FollowDataFolder();
    setObjectName(kFormName);
    setWindowTitle(Tr(Langs::Main_Title));
    setMinimumSize(kMinimumSize);
    BuildActions();
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    FRibbon = new TRibbon(FActions, central);
    column->addWidget(FRibbon);
    pnlContent = new QWidget(central);
    pnlContent->setObjectName(QStringLiteral("pnlContent"));
    auto* contentLayout = new QVBoxLayout(pnlContent);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(pnlContent, 1);
    setCentralWidget(central);
    BuildAppMenu();

    // F1 opens the help of the view in use.
    AddHelpKey(this, kHelpContext);

    StatusBar = new TMainStatusBar(Action(110), this);
    setStatusBar(StatusBar);
    // The designed client area; the minimum size is the larger of the two.
    resize(kClientSize.expandedTo(kMinimumSize));

    tmrFiveSec = new QTimer(this);
    tmrFiveSec->setInterval(kFiveSecMs);
    connect(tmrFiveSec, &QTimer::timeout, this, [] { Globals().WiFiIndicator = false; });
    tmrFiveSec->start();

    // Commands are re-evaluated after every change of state; changes that
    // come in a burst are evaluated once.
    FUpdateTimer = new QTimer(this);
    FUpdateTimer->setSingleShot(true);
    FUpdateTimer->setInterval(0);
    connect(FUpdateTimer, &QTimer::timeout, this, &TfrmMain::UpdateAllActions);
    FCommandEndTimer = new QTimer(this);
    FCommandEndTimer->setInterval(kCommandEndLookMs);
    connect(FCommandEndTimer, &QTimer::timeout, this, [this] {
        if (!CommandRunning())
            UpdateAllActions();
    });
    qApp->installEventFilter(this);

    FSession->SetPrompter([this]() -> TPrompter& { return TargetPrompter(); });
    FSession->Report = [this](const QString& text, TDialogType type) { ReportMessage(text, type); };
    FSession->CommandShow.AbortBar = [this](bool shown) { ShowAbortBar(shown); };
    FWaitWatcher = std::make_unique<TProfileWriteLock::TWaitWatcherScope>(
        [this](const TProfileWriteLock::TWaitNotice& notice) { return ShowProfileFolderWait(notice); });
    FSession->RecentChanged = [this] { RefreshRecentMenu(); };
    FSession->ProfileReplaced = [this] { ProfileReplaced(); };
    FSession->StateChanged = [this] { UpdateAllActions(); };
    FSession->ShowState = [this] { UpdateStatus(); };
    FSession->CommsReleased = [this](bool fromItsCall) { CommsReleased(fromItsCall); };
    // What the device object reports shows in the status bar and the ribbon.
    FSession->CommsShow.Status = [this](const QString& text, bool tx, bool rx, bool refresh) {
        // The device object's texts show its steps; they tell no outcome.
        if (!tx && !rx)
            FDeviceStatusText = text;
        SetStatus(this, text, tx, rx, refresh);
    };
    FSession->CommsShow.LinkLost = [this] { ConnectionLost(); };
    FSession->CommsShow.ModuleSilent = [this] { NoteCommandFailure(); };
    FSession->CommsShow.ModuleRefused = [this] { NoteCommandFailure(); };
    FSession->CommsShow.Gate = [this](TLoggerCommunication& comms, bool held) { DeviceGate(comms, held); };
    FSession->CommsShow.Closed = [this](TLoggerCommunication& comms) { LinkClosed(comms); };
    FSession->CommsShow.Made = [this] {
        FCommsOps = std::make_unique<TMainDeviceOps>(*LoggerComms);
        FComms = FCommsOps.get();
    };
    FSession->Clock = FServices.Clock;
    FSession->Zone = FServices.Zone;
    FSession->DateFormat = FServices.DateFormat;
    FSession->Status = [this](const QString& text) { SetStatus(this, text, false, false, false); };
    // The export and data views on show follow the store; the export view
    // shows the period the automatic export wrote.
    FSession->StoreChanged = [this](const TUnloadFlow::TOutcome& outcome) {
        if (auto* view = qobject_cast<TfrExportData*>(ContentFrame))
            view->StoreChanged();
        if (auto* view = qobject_cast<TfrSamplesView*>(ContentFrame))
            view->StoreChanged();
        if (auto* view = qobject_cast<TfrExportData*>(ContentFrame); view && outcome.Exported.SamplesPeriod)
            view->ShowExportedPeriod(outcome.Exported.SamplesPeriod->Start, outcome.Exported.SamplesPeriod->End);
    };
    FSession->CommandShow.Running = [this](bool running) {
        FDeviceCommandRunning = running;
        if (running) {
            if (ContentFrame)
                ContentFrame->LiveRefresh = false;
            UpdateAllActions();
            return;
        }
        if (ContentFrame && LoggerProfile)
            ContentFrame->LiveRefresh = !LoggerProfile->Connection.SlowConnection;
        ScheduleActionUpdate();
    };
    if (!FServices.Prompter)
        FGuiPrompter = std::make_unique<TGuiPrompter>(this);
    FCommandLinePrompter = std::make_unique<TCommandLinePrompter>([this](const QString& line) {
        WriteCommandLineLog(line);
    });
    if (!FServices.Sleep)
        FServices.Sleep = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
    if (FServices.Arguments.isEmpty())
        FServices.Arguments = QCoreApplication::arguments();
    UpdateAllActions();
}

TfrmMain::~TfrmMain()
{
    qApp->removeEventFilter(this);
    FWaitWatcher.reset();
    FRunWaitBound.reset();
    // The device object outlives the window's widgets for a moment; it must
    // not report into them while it closes its link.
    if (LoggerComms) {
        LoggerComms->OnStatus = nullptr;
        LoggerComms->OnNotify = nullptr;
        LoggerComms->OnModuleSilent = nullptr;
        LoggerComms->OnModuleRefused = nullptr;
        LoggerComms->OnGate = nullptr;
        LoggerComms->OnClosed = nullptr;
        LoggerComms->OnCommandEnd = nullptr;
    }
    FSession->CommandShow = {};
    FSession->CommsShow = {};
    FSession->CommsReleased = nullptr;
    FinishRetiredComms(true);
    // FormDestroy: the frame goes before the window's parts it may use, the
    // text lookup before the localizer that serves it.
    delete ContentFrame;
    ContentFrame = nullptr;
    FComms = nullptr;
    FCommsOps.reset();
    LoggerComms.reset(); // before the prompter it was lent
    TLocalizer::RemoveLookup();
    InstanceMutex.reset();
}

void TfrmMain::BuildActions()
{
    for (const TActionInfo& info : kActions) {
        auto* action = new QAction(ActionCaption(info), this);
        action->setObjectName(QString::fromLatin1(info.Name));
        action->setData(info.Tag);
        action->setIcon(QIcon(new TLazyActionIconEngine(info.Tag)));
        if (IsViewAction(info.Tag))
            action->setCheckable(true);
        if (info.Tag == 109) {
            // Exit closes the window by itself; it only has the update rule.
            action->setToolTip(QStringLiteral("Quits the application"));
            action->setShortcut(QKeySequence::Quit);
            connect(action, &QAction::triggered, this, &QWidget::close);
        } else {
            connect(action, &QAction::triggered, this, [this, action] {
                if (IsViewAction(action->data().toInt()))
                    action->setChecked(!action->isChecked()); // the view on show decides the pressed state
                // A press while a command waits on the device (a poll the
                // ribbon does not grey for among them) is refused.
                if (RefusedWhileGateBusy(action->data().toInt()))
                    return;
                // The state may have changed since the last update: a command
                // runs only when its rule still allows it.
                ActionUpdate(*action);
                if (action->isEnabled())
                    ActionExecute(*action);
            });
        }
        FActions[info.Tag] = action;
        FActionList << action;
        addAction(action);
    }
}

void TfrmMain::BuildAppMenu()
{
    FAppMenu = new QMenu(this);
    FAppMenu->setObjectName(QStringLiteral("ribAppMenuPopup"));
    FAppMenu->addAction(Action(102));
    FAppMenu->addAction(Action(105));
    FAppMenu->addAction(Action(106));
    FAppMenu->addSeparator();
    FRecentMenu = FAppMenu->addMenu(QStringLiteral("Recent Profiles"));
    FRecentMenu->setObjectName(QStringLiteral("ribAppMenuExtraPane"));
    FAppMenu->addSeparator();
    FAppMenu->addAction(Action(107));
    FAppMenu->addAction(Action(108));
    FAppMenu->addAction(Action(109));
    FRibbon->AppMenuButton()->setMenu(FAppMenu);
}

QAction* TfrmMain::Action(int tag) const
{
    const auto it = FActions.find(tag);
    return it == FActions.end() ? nullptr : it->second;
}

TPrompter& TfrmMain::Prompter()
{
    // Every box of the window and its views passes the session's prompter:
    // it is counted as something a command told.
    return FSession->Prompter();
}

TPrompter& TfrmMain::TargetPrompter()
{
    if (Globals().CommandLineMode)
        return *FCommandLinePrompter;
    return FServices.Prompter ? *FServices.Prompter : *FGuiPrompter;
}

QString TfrmMain::ProgramFolder() const
{
    QString folder = FServices.ProgramFolder.isEmpty() ? QCoreApplication::applicationDirPath() : FServices.ProgramFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

void TfrmMain::ShowWelcomeIfEmpty()
{
    // The content area is never left empty: the welcome page stays until a
    // view replaces it.
    if (!ContentFrame)
        ShowContent(0);
}

bool TfrmMain::HasFrame(int contentId) const
{
    return FServices.Frames.Has(contentId);
}

TActionContext TfrmMain::RoomActionContext()
{
    TActionContext context;
    context.Owner = this;
    context.Prompter = &Prompter();
    context.Profile = LoggerProfile.get();
    return context;
}

void TfrmMain::ShowOverview()
{
    // While the logger overview is not part of the program the view on show
    // (the welcome page at least) stays, so the unload and clock commands
    // remain at hand instead of an empty content area.
    if (HasFrame(1))
        ShowContent(1);
    else if (!ContentFrame)
        ShowContent(0);
}

// ---------------------------------------------------------------- state

void TfrmMain::SetProfile(const std::optional<TProfileSummary>& profile)
{
    FProfile = profile;
    ScheduleActionUpdate();
}

void TfrmMain::SetDeviceOps(TShellDeviceOps* comms)
{
    FComms = comms;
    ScheduleActionUpdate();
}

TShellState TfrmMain::State() const
{
    TShellState s;
    const std::optional<TProfileSummary> profile = CurrentProfile();
    s.HasProfile = profile.has_value();
    if (profile) {
        s.LoggerType = profile->LoggerType;
        s.ConnectionType = profile->ConnectionType;
        s.ProfileName = profile->Name;
        s.SerialNo = profile->SerialNo;
        s.IPAddress = profile->IPAddress;
    }
    s.ProfileOpen = ProfileOpen;
    s.ConfigLoaded = ConfigLoaded;
    s.CommsExists = FComms != nullptr;
    s.Connected = FComms && FComms->Connected();
    s.CommsBusy = FComms && FComms->Busy();
    s.HasFrame = ContentFrame != nullptr;
    if (ContentFrame) {
        s.FrameName = ContentFrame->FrameName;
        s.ContentId = ContentFrame->ContentId;
        s.FrameOperationRunning = ContentFrame->OperationRunning();
    }
    s.CommandRunning = CommandRunning();
    s.DeviceCommandWaits = DeviceCommandWaits();
    s.Session = FSession->State();
    s.LostPromptPending = LostPromptPending;
    s.Disconnecting = Disconnecting;
    s.QuickConnecting = QuickConnecting;
    s.EncryptionEnabled = Globals().EncryptionEnabled;
    s.WiFiIndicator = Globals().WiFiIndicator;
    s.AbortOperation = Globals().AbortOperation;
    return s;
}

bool TfrmMain::CommandRunning() const
{
    // A wait for another process that keeps the window alive holds the
    // window as a command does: nothing closes or replaces what it saves.
    if (FSession->Waiting())
        return true;
    if (FDeviceCommandRunning || FFrameCommandRunning || FWindowHolds > 0 ||
        (ContentFrame && ContentFrame->CommandRunning()) || (FComms && FComms->Busy()))
        return true;
    if (LoggerComms && LoggerComms->CommandShown())
        return true;
    return std::any_of(FRetired.begin(), FRetired.end(),
                       [](const TRetiredComms& r) { return r.Comms->CommandShown(); });
}

bool TfrmMain::GateBusy() const
{
    if (LoggerComms && !LoggerComms->MayEnter())
        return true;
    return std::any_of(FRetired.begin(), FRetired.end(),
                       [](const TRetiredComms& r) { return !r.Comms->MayEnter(); });
}

int TfrmMain::GateLevel() const
{
    int level = LoggerComms && LoggerComms->CommandActive() ? LoggerComms->GateLevel() : EventLevel();
    for (const TRetiredComms& r : FRetired)
        if (r.Comms->CommandActive())
            level = std::min(level, r.Comms->GateLevel());
    return level;
}

bool TfrmMain::GateHeld() const
{
    return FSession->GateHeld();
}

QString TfrmMain::CommandRunningInAWindow()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        const auto* window = qobject_cast<TfrmMain*>(top);
        if (!window || !window->GateHeld())
            continue;
        const QString name = window->ProfileOpen && window->LoggerProfile ? window->LoggerProfile->Name : QString();
        return FormatText(Tr(Mainstrings::MoveWaitsForCommand),
                          {name.isEmpty() ? Tr(Mainstrings::AConnectionToALogger)
                                          : FormatText(Tr(Mainstrings::TheProfileNamed), {name})});
    }
    return QString();
}

bool TfrmMain::RefusedWhileGateBusy(int tag)
{
    // About and Abort stay at hand: Abort is how a running command is stopped.
    if (tag == 108 || tag == 110 || !GateBusy())
        return false;
    // Disconnect while a command waits on the device stops it, and closes
    // the link once it has returned.
    if (tag == 112 && DeviceCommandWaits()) {
        DisconnectOnceCommandEnds();
        return true;
    }
    // Disconnect while only a timer's poll waits on the device (a logger
    // that stopped answering keeps it waiting through its retries): the
    // link's own closer ends the poll at once, as cancelled, and the device
    // object goes once the poll has returned. Not from a K8 console, which
    // takes the logger out of its command mode first.
    const bool pollOnly = LoggerComms && LoggerComms->CommandActive() && !LoggerComms->CommandShown() &&
                          !FDeviceCommandRunning && !FFrameCommandRunning && FWindowHolds == 0 &&
                          !(ContentFrame && (ContentFrame->OperationRunning() || K8ConsoleMode(ContentFrame->ContentId) != 0));
    if (tag == 112 && pollOnly && LoggerComms->Connected()) {
        LoggerComms->CloseLink();
        return true;
    }
    if (!ViewHeldUntilFree(tag))
        RefuseWhileRunning();
    return true;
}

bool TfrmMain::ViewHeldUntilFree(int tag)
{
    // A view pressed while only a view's read waits on the logger (the
    // overview's first values after Connect, a refresh): the ribbon does
    // not grey for a poll, so the press is taken, and the view opens once
    // the logger is free; the status bar says so.
    const bool pollOnly = LoggerComms && LoggerComms->CommandActive() && !LoggerComms->CommandShown()
                          && !FDeviceCommandRunning && !FFrameCommandRunning && FWindowHolds == 0;
    if (!pollOnly)
        return false;
    switch (RouteTag(tag).Case) {
    case TMainCase::ShowContent:
    case TMainCase::ShowContentUnlessFrame:
    case TMainCase::ConfigGeneral:
    case TMainCase::LoggerProgram:
    case TMainCase::Terminal:
    case TMainCase::CalibGraph:
        break;
    default:
        return false;
    }
    FPendingView = tag;
    const QAction* action = Action(tag);
    StatusBar->SetMessage(
        FormatText(Tr(Mainstrings::ViewWaitsForLogger), {action ? action->text().remove(QLatin1Char('&')) : QString()}));
    PostPendingView(kRetiredLookMs);
    return true;
}

void TfrmMain::PostPendingView(int delayMs)
{
    if (!FPendingViewTimer) {
        FPendingViewTimer = new QTimer(this);
        FPendingViewTimer->setSingleShot(true);
        connect(FPendingViewTimer, &QTimer::timeout, this, [this] {
            if (FPendingView == 0)
                return;
            // Not before the read has let go of the logger and its code has
            // returned.
            if (GateBusy() || CommandRunning() || FMakingView > 0 || ViewDialogOpen()) {
                PostPendingView(kRetiredLookMs);
                return;
            }
            // As the press would have run it: only while its rule allows it.
            ExecuteAction(std::exchange(FPendingView, 0));
        });
    }
    if (delayMs == 0 || !FPendingViewTimer->isActive())
        FPendingViewTimer->start(delayMs);
}

void TfrmMain::RefuseWhileRunning()
{
    StatusBar->SetMessage(Tr(Mainstrings::CommandStillRunning));
    ScheduleActionUpdate();
}

// ---------------------------------------------------------------- start

bool TfrmMain::FormCreate()
{
    TGlobalSettings& g = Globals();
    // Whether this is an unattended run is settled before anything can ask a
    // question, on the recent list as stored: from here on every message of
    // such a run goes to its log, and no later clean-up of the list turns a
    // scheduled run into a window that waits for somebody.
    FStart = DecideStartProfile(ReadRegBool(QStringLiteral("AutoLoadProfile"), false),
                                CleanRecentProfiles(SplitRecentProfiles(ReadRegString(QStringLiteral("RecentProfiles"), {}))),
                                FServices.Arguments);
    g.CommandLineMode = FStart.Kind == TStartProfile::TKind::CommandLine;
    if (g.CommandLineMode) {
        FCommandLineParameter = FSession->CommandLineParameter = FStart.Name;
        // All the waits of an unattended run for another process (the
        // profile list cleaned and read at its start among them) share one
        // bound from its start; the run's own bound lies inside it.
        FRunWaitBound = std::make_unique<TProfileWriteLock::TWaitBound>();
    }

    TVanteloConfig config;
    if (!config.Load(Prompter())) {
        if (g.CommandLineMode)
            ReportMessage(Tr(Mainstrings::SettingsNotLoaded), TDialogType::Error);
        FQuitRequested = true;
        FExitCode = 1;
        return false;
    }
    const bool commandLine = g.CommandLineMode;
    FillGlobals(config, g);
    g.LogsFolder = SubFolder(g.BaseFolder, QLatin1String(kLogsSubFolder));
    QDir().mkpath(g.LogsFolder);
    g.TempFolder = SubFolder(g.BaseFolder, QLatin1String(kTempSubFolder));
    QDir().mkpath(g.TempFolder);
    g.AbortOperation = false;
    g.CommandLineMode = commandLine;
    // A profile name on the command line that starts no unattended run is
    // told in the program's log, with what the settings lack, and the
    // program ends as a failed run: a scheduled job would otherwise leave a
    // window waiting for nobody, one more at each of its starts.
    if (!commandLine && FServices.Arguments.size() > 1) {
        const QString line = CommandLineLogLine(QDateTime::currentDateTime(), FServices.Arguments.at(1),
                                                IgnoredProfileArgumentText());
        (void)AppendLogLine(ConnectionLogPath(g.BaseFolder, g.LogsFolder, QString()), line);
        std::fprintf(stderr, "%s\n", qPrintable(line));
        FQuitRequested = true;
        FExitCode = 1;
        return false;
    }
    // Replacements that a stopped run left beside files it was saving.
    SetReplaceJournalFolder(SubFolder(g.TempFolder, QLatin1String(kReplaceJournalSubFolder)));
    (void)SweepReplaceJournal();
    // Copies of program files that a program killed while it sent them left
    // behind (only those whose owner has ended).
    (void)TCommandFiles::SweepLeftCopies(SubFolder(g.BaseFolder, QStringLiteral("Programs")));
    SetLanguage(g.Locale);
    // A manufacturing-database setting the program does not know is told at
    // once, not first when a factory record is to be stored.
    if (const TManufacturingDbSettings db = LoadManufacturingDbSettings(g.BaseFolder); !db.Refusal.isEmpty())
        ReportMessage(db.Refusal, TDialogType::Error);

    DestroyComms();
    LoggerProfile.reset();
    FProfile.reset();
    FComms = nullptr;
    FSession->ProfileClosed();
    ProfileFound = LostPromptPending = Disconnecting = QuickConnecting = false;

    FSession->LoadRecentProfiles();

    if (ReadRegInt(QStringLiteral("NewInstall"), 0) == 1)
        RunFirstStart();

    // One instance at a time owns the lock; a later instance runs normally
    // but leaves the working profiles of the running one alone.
    const QString runtime = FServices.RuntimeFolder.isEmpty()
                                ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                                : FServices.RuntimeFolder;
    QDir().mkpath(runtime);
    InstanceMutex = std::make_unique<TInstanceLock>(runtime);
    FFirstInstance = InstanceMutex->IsFirstInstance();
    if (FFirstInstance)
        CleanTempProfiles(g.BaseFolder, g.TempFolder);
    UpdateAllActions();
    return true;
}

void TfrmMain::RunFirstStart()
{
    WriteRegInt(QStringLiteral("NewInstall"), 0);
    const TGlobalSettings& g = Globals();
    const QString programs = SubFolder(g.BaseFolder, QStringLiteral("Programs"));
    const QString package = ProgramFolder() + QStringLiteral("Programs/TorveskHardwareFWSW.zip");
    // Unpacking is synchronous and checked: a package that cannot be
    // unpacked is reported, never taken as done.
    const auto unzip = [this](const QString& zip, const QString& folder) {
        const TUnzipResult result = FServices.Unzip ? FServices.Unzip(zip, folder) : ShellUnzip(zip, folder);
        if (result != TUnzipResult::Done)
            ReportMessage(zip + QStringLiteral(": ") + UnzipResultText(result), TDialogType::Error);
    };
    if (QFileInfo::exists(package)) {
        QDir().mkdir(programs);
        // The package and its catalogue change under the Programs folder's
        // lock, as every installation's do: another station sharing the
        // data folder may be installing or copying a package there.
        const TProgramsFolderLock lock(programs);
        if (!lock.Held()) {
            ReportMessage(QStringLiteral("The device package was not installed into %1: %2.")
                              .arg(QDir::toNativeSeparators(QDir::cleanPath(programs)), lock.Problem()),
                          TDialogType::Error);
        } else {
            unzip(package, programs);
            const QString catalogue = programs + QStringLiteral("CurrentVersions.xml");
            QFile::remove(catalogue);
            QFile::copy(ProgramFolder() + QStringLiteral("Programs/CurrentVersions.xml"), catalogue);
        }
    }
    const QString sounds = ProgramFolder() + QStringLiteral("Sounds/Sounds.zip");
    if (QFileInfo::exists(sounds)) {
        const QString target = SubFolder(g.BaseFolder, QStringLiteral("Sounds"));
        QDir().mkdir(target);
        unzip(sounds, target);
    }
    QFile::remove(QDir(g.BaseFolder).filePath(QStringLiteral("GridSizes.ini")));
    if (TProfileCatalogue(g.BaseFolder).CountProfiles() == 0 &&
        Prompter().ShowMessageBox(QStringLiteral("Do you want to migrate all Vantelo2 profiles to Vantelo3?"),
                                  TDialogType::Information, TButton::YesNo) == TModalResult::Yes) {
        const std::unique_ptr<QSettings> previous = OpenPreviousVersionKey();
        (void)MigrateOldProfiles(g.BaseFolder, previous.get(), Prompter());
    }
}

void TfrmMain::FormShow()
{
    if (FShown)
        return;
    FShown = true;
    RestoreFormPosition(this);
    ShowContent(0);
    UpdateStatus();

    // The unattended run opens its profile itself (TUnattendedRun, which the
    // window shows), reading the profile list first within its bound and
    // with its log (and it leaves the recent list alone); an interactive
    // start opens the first recent profile that is still there.
    if (Globals().CommandLineMode) {
        CheckForProgramUpdate();
        return;
    }
    LoadProfileList();
    DropStaleRecentProfiles();

    const TStartProfile start = DecideStartProfile(Globals().AutoLoadProfile, FRecentProfiles, {});
    if (start.Kind == TStartProfile::TKind::Recent)
        OpenStartProfile(start.Name);
    if (LoggerProfile && LoggerProfile->LoadProfile()) {
        AfterProfileOpened();
        FSession->ProfileOpened(ConfigLoaded);
        // Open at the start as by Open: marked, and another window or run
        // that has it open told.
        FSession->MarkProfileOpen();
        if (ConfigLoaded)
            ShowOverview();
        UpdateStatus();
    }

    if (Globals().EncryptionEnabled && Globals().EncryptionKey.isEmpty() && FServices.RunEncryptionManager) {
        Prompter().ShowMessageBox(QStringLiteral("Vantelo 3 supports optional encryption of device configuration "
                                                 "files.\n\nNext, you can choose whether or not use encryption."),
                                  TDialogType::Information, TButton::Ok);
        FServices.RunEncryptionManager(this);
    }

    CheckForProgramUpdate();

    // The first activation connects when the settings ask for it (after the
    // encryption offer has closed).
    if (Globals().AutoConnect && ProfileOpen)
        QTimer::singleShot(0, this, [this] { ExecuteAction(111); });
}

std::optional<QString> TfrmMain::UnattendedProfile() const
{
    if (FStart.Kind != TStartProfile::TKind::CommandLine)
        return std::nullopt;
    return FStart.Name;
}

void TfrmMain::CheckForProgramUpdate()
{
    const TWindowHold hold(*this);
    TProgramUpdateContext context;
    context.InstallerLoc = ReadRegInt(QStringLiteral("InstallerLoc"), 0);
    context.InstallerFolder = ReadRegString(QStringLiteral("InstallerLocPath"), QString());
    std::unique_ptr<TUpdateSource> server;
    if (context.InstallerLoc == 0 && FServices.ProgramUpdateServer)
        server = FServices.ProgramUpdateServer();
    context.Server = server.get();
    context.InstalledVersion = GetInstalledVersion();
    context.DownloadFolder = InstallerDownloadFolder();
    context.CommandLineMode = Globals().CommandLineMode;
    context.Progress = [this](qint64 done, qint64 total) {
        if (const std::optional<QString> text = InstallerProgressText(done, total))
            SetStatus(this, *text, false, false, false);
    };
    // The download can take a while: Abort ends it.
    context.Downloading = [this](bool running) { ShowAbortBar(running); };
    // The error box does not say why a download failed: the log does. An
    // unattended run checks nothing, and its log opens with its own work.
    if (!context.CommandLineMode)
        context.Log = [this](const QString& line) { WriteCommandLineLog(line); };
    (void)CheckProgramUpdate(context, Prompter());
    SetStatus(this, QString(), false, false, false);
}

void TfrmMain::ReportProfileProblems(const QStringList& problems)
{
    FSession->ReportProfileProblems(problems);
}

void TfrmMain::WriteCommandLineLog(const QString& text)
{
    // Once the unattended run is under way its log takes the lines (the
    // connection log of its profile); before, the program's own log.
    if (FUnattendedRun)
        FUnattendedRun->Log().Write(text);
    else
        TUnattendedLog(FCommandLineParameter).Write(text);
}

int TfrmMain::ReportMessage(const QString& text, TDialogType type)
{
    Prompter().ShowMessageBox(text, type, TButton::Ok);
    return 0;
}

void TfrmMain::OnAppException(const QString& message)
{
    const QString logs = Globals().LogsFolder.isEmpty() ? TUnattendedLog::FallbackLogsFolder() : Globals().LogsFolder;
    AppendLogLine(logs + QLatin1String(kExceptionLogName),
                  QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1String(" ") + message);
    if (ExceptionDisposition(message) == TExceptionDisposition::LogOnly)
        return;
    Prompter().ShowMessageBox(Tr(Mainstrings::AppException) + message, TDialogType::Error, TButton::Ok);
}

// ---------------------------------------------------------------- close

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // The window and everything a running command uses stay until it ends.
    if (CommandRunning() || GateBusy()) {
        event->ignore();
        RefuseWhileRunning();
        return;
    }
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TfrmMain::FormCloseQuery(bool& canClose)
{
    if (ContentFrame && FComms && FComms->Connected() && !FSession->ConsoleResumeAgreed(ContentFrame->ContentId, FComms)) {
        canClose = false;
        return;
    }
    FSession->Close(FComms);
}

void TfrmMain::FormClose()
{
    SaveFormPosition(this);
}

// ---------------------------------------------------------------- navigation

bool TfrmMain::ShowContent(int contentId)
{
    // The frame on show is never closed under a command of its own: the
    // window's own commands may change the view (the unload's export), the
    // user's presses are greyed until the frame's command has ended. Nor
    // from an event handled while a command waits on the device.
    // Nor from inside the Initialise of the view being made.
    if (GateBusy() || FMakingView > 0 ||
        (ContentFrame && (ContentFrame->CommandRunning() || FFrameCommandRunning))) {
        RefuseWhileRunning();
        return false;
    }
    // Entering a K8 command console interrupts the logger's normal work: asked
    // before anything changes, so that No leaves the view on show as it was.
    if (HasFrame(contentId) && !FSession->ConsoleEnterAgreed(contentId))
        return false;
    // Leaving a K8 command console returns the logger to normal logging.
    if (ContentFrame && FComms && FComms->Connected() && !FSession->ConsoleResumeAgreed(ContentFrame->ContentId, FComms))
        return false;

    SetStatus(this, QString(), false, false, false);

    if (ContentFrame) {
        // Unsaved work is always asked about, also while a reconnection is
        // pending: closing an editor silently would drop its changes.
        if (!ContentFrame->CanLeave())
            return false;
        TfrContentFrame* old = ContentFrame;
        old->hide();
        old->Clear();
        ContentFrame = nullptr;
        delete old;
        UpdateStatus();
        for (const int tag : kViewActionTags)
            Action(tag)->setChecked(false);
    }

    const std::optional<TContentInfo> info = ContentInfo(contentId);
    TfrContentFrame* frame = nullptr;
    const int mode = K8ConsoleMode(contentId);
    if (info && mode == 0) {
        frame = FServices.Frames.Make(contentId, this);
        if (frame) {
            ContentFrame = frame;
            frame->AfterCreate();
            if (contentId == 21)
                frame->OnAbortBar = [this](bool show) { ShowAbortBar(show); };
            if (info->ViewActionTag != 0)
                Action(info->ViewActionTag)->setChecked(true);
            if (info->HelpContext >= 0)
                frame->HelpContext = info->HelpContext;
        }
    } else if (mode != 0 && HasFrame(contentId)) {
        TProfileSession::SendConsoleMode(static_cast<quint16>(mode), true, FComms);
        frame = FServices.Frames.Make(contentId, this);
        if (frame) {
            ContentFrame = frame;
            frame->AfterCreate();
        }
    }

    if (frame) {
        frame->setParent(pnlContent);
        pnlContent->layout()->addWidget(frame);
        frame->OnStatus = [this](QObject* sender, const QString& text, bool tx, bool rx, bool refresh) {
            SetStatus(sender, text, tx, rx, refresh);
        };
        // The actions grey as the frame's command begins and come back as it ends.
        frame->OnCommandRunning = [this](bool) {
            FollowFrameInput();
            UpdateAllActions();
        };
        frame->AfterCreate();
        // Every view but the welcome page works on the window's device,
        // profile, dialogs, clock and zone, the K8 console's modes included.
        if (contentId != 0) {
            frame->LoggerComms = LoggerComms;
            frame->LoggerProfile = LoggerProfile.get();
            frame->WindowPrompter = &Prompter();
            frame->WindowClock = &DeviceClock();
            frame->WindowZone = FServices.Zone;
            frame->OnReconnect = [this] { return ReconnectInPlace(); };
            frame->OnDisconnect = [this] { DisconnectForFrame(); };
        }
        // While the view opens no other view replaces it and the lost-link
        // prompt (which may reconnect and show a view anew) waits.
        if (FMakingView++ == 0)
            FMakingViewLevel = EventLevel();
        try {
            // The view's first read is a command of the user's (the user
            // asked for the view): it holds the device as one, so its end
            // is told as every command's is.
            TLoggerCommunication* opening =
                contentId != 0 && LoggerComms && LoggerComms->MayEnter() ? LoggerComms.get() : nullptr;
            const TLoggerCommunication::TCommand command(opening);
            frame->Initialise();
        } catch (...) {
            --FMakingView;
            throw;
        }
        if (--FMakingView == 0 && FLostCheckAfterGate)
            PostLostCheck(0);
        // Every field of a view is named after its label for a screen reader.
        GiveFormLabelsBuddies(frame);
        frame->show();
        frame->ContentId = contentId;
    }
    ScheduleActionUpdate();
    return true;
}

// ---------------------------------------------------------------- status

void TfrmMain::UpdateStatus()
{
    const TShellState state = State();
    setWindowTitle(MainCaption(state));
    StatusBar->SetWiFiShown(Globals().WiFiIndicator);
    StatusBar->SetConnectionText(ConnectionPanelText(ConnectionPanelState(state)));
    StatusBar->SetEncryptionShown(Globals().EncryptionEnabled);
    StatusBar->SetMessage(FMessageKept);
    StatusBar->update();
    ScheduleActionUpdate();
    if (ShouldStartLostPrompt(state)) {
        // The prompt may open the link again and show the view anew: never
        // under a command that holds the device, nor inside what the code
        // that holds it runs after, nor while the window's own work runs
        // (an update check that waits on the server, where a view's poll
        // may lose the link: its Reconnect would be refused there), nor
        // while a view opens, nor while a dialog opened by the view's own
        // code is open (the view would go from under its handler). It comes
        // once that code has returned.
        if (GateHeld() || FWindowHolds > 0 || FMakingView > 0 || ViewDialogOpen()) {
            const int level = FMakingView > 0 ? std::min(GateLevel(), FMakingViewLevel) : GateLevel();
            // A box the code that holds the device shows from now on tells
            // the cut; the window's own work, which holds no device, tells
            // nothing of it.
            if (!FLostCheckAfterGate)
                FLostToldAt = GateHeld() || FMakingView > 0 || ViewDialogOpen() ? FToldCount : -1;
            FLostCheckLevel = FLostCheckAfterGate ? std::min(FLostCheckLevel, level) : level;
            FLostCheckAfterGate = true;
            FLostMessageKept = FMessageKept;
            // Nothing else may come to look again once the dialog has closed.
            if (!GateHeld() && FWindowHolds == 0 && FMakingView == 0)
                PostLostCheck(kRetiredLookMs);
            return;
        }
        LostPromptPending = true;
        ShowConnectionLostPrompt();
    }
}

bool TfrmMain::ViewDialogOpen() const
{
    return ContentFrame && QApplication::activeModalWidget();
}

void TfrmMain::ShowConnectionLostPrompt()
{
    // A command that is running reports its own failure (an editor's failed
    // Send offers its own reconnection), so the loss counts as told.
    const bool commandRunning = FDeviceCommandRunning || FFrameCommandRunning;
    // The user's Disconnect closes the link once the command has ended: a
    // link the command let go of as it was stopped is no loss to ask about.
    if (FDisconnectPending) {
        FLinkLossTold = true;
        LostPromptPending = false;
        return;
    }
    if (!FSession->TellLostLink(LostPromptApplies(State()), commandRunning))
        return;
    if (!FSession->OfferReconnection(LostPromptText(State())) || !ExecuteAction(113))
        LostPromptPending = false;
}

void TfrmMain::SetStatus(QObject*, const QString& text, bool transmit, bool receive, bool refreshActions)
{
    if (transmit) {
        StatusBar->PulseTransmit();
        return;
    }
    if (receive) {
        StatusBar->PulseReceive();
        return;
    }
    StatusBar->SetMessage(text);
    if (text.isEmpty())
        UpdateStatus();
    if (refreshActions)
        UpdateAllActions();
}

void TfrmMain::ShowAbortBar(bool show)
{
    // The bar goes as its command ends: an Abort pressed for it ends too.
    // An Abort pressed for a command that still runs stays with that
    // command, whether or not it holds the device at this moment (a step of
    // it showing its own bar, or one that let the device go before its next
    // step): it ends once the command has returned.
    if (!show && AbortedCommandEnded())
        FAbortLevel = -1;
    if (FAbortLevel < 0)
        Globals().AbortOperation = false;
    StatusBar->SetAbortShown(show);
    SetStatus(this, QString(), false, false, false);
}

namespace {

// The one dialog of a wait for another process: it says who holds what and
// offers Abort alone. It is application-modal, so every other input of every
// window (menus, pop-up menus, keys, close boxes, the dialogs beneath it)
// waits until it goes; Enter presses nothing, and neither Escape nor its
// close box ends it (only Abort or the wait's own end does).
class TProcessWaitDialog : public QDialog {
public:
    explicit TProcessWaitDialog(QWidget* over)
        : QDialog(over, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
        setObjectName(QStringLiteral("dlgWait"));
        setWindowTitle(QStringLiteral("Waiting for another program"));
        setWindowModality(Qt::ApplicationModal);
        lblWait = new QLabel(this);
        lblWait->setObjectName(QStringLiteral("lblWait"));
        lblWait->setWordWrap(true);
        lblWait->setMinimumWidth(360);
        btnAbort = new QPushButton(QStringLiteral("Abort"), this);
        btnAbort->setObjectName(QStringLiteral("btnAbort"));
        btnAbort->setAutoDefault(false);
        btnAbort->setDefault(false);
        // Pressed, the button says that the wait is being stopped (a greyed
        // "Abort" would read as a wait that cannot be stopped), and so does
        // the text until the wait has ended.
        connect(btnAbort, &QPushButton::clicked, this, [this] {
            Aborted = true;
            btnAbort->setEnabled(false);
            btnAbort->setText(QStringLiteral("Stopping\u2026"));
            Tell(QStringLiteral("Stopping the wait for another save\u2026"));
        });
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(btnAbort);
        auto* column = new QVBoxLayout(this);
        column->addWidget(lblWait, 1);
        column->addLayout(buttons);
    }

    void Tell(const QString& text)
    {
        // Once Abort is pressed the countdown and its "Press Abort" are no
        // longer what the wait does.
        if (lblWait->text() == text || (Aborted && !text.startsWith(QLatin1String("Stopping"))))
            return;
        lblWait->setText(text);
        // Shown before its first text, the dialog grows to the whole of it
        // (a wrapped label asks for its height at the width it has); it
        // never shrinks while the seconds count down.
        layout()->activate();
        const int w = qMax(width(), minimumSizeHint().width());
        const int h = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(w) : sizeHint().height();
        if (w > width() || h > height())
            resize(w, qMax(h, height()));
    }
    // The wait is over: the dialog may close now.
    void Finish()
    {
        FFinished = true;
        hide();
    }

    bool Aborted = false;

protected:
    void reject() override
    {
        if (FFinished)
            QDialog::reject();
    }
    void closeEvent(QCloseEvent* event) override
    {
        if (!FFinished)
            event->ignore();
        else
            QDialog::closeEvent(event);
    }

private:
    QLabel* lblWait = nullptr;
    QPushButton* btnAbort = nullptr;
    bool FFinished = false;
};

// The waits on show, one inside another (a wait that begins while another
// waits, from a timer): the innermost is the last.
std::vector<QPointer<TProcessWaitDialog>>& WaitDialogs()
{
    static std::vector<QPointer<TProcessWaitDialog>> dialogs;
    return dialogs;
}

// command: the name of the command that waits, when one is known.
QString WaitText(const TProfileWriteLock::TWaitNotice& notice, const QString& command)
{
    return QStringLiteral("Waiting for another save into %1 to end%2%3: at most %4 more seconds. Press Abort to stop "
                          "waiting%5.")
        .arg(notice.Folder, notice.Holder.isEmpty() ? QString() : QStringLiteral(" (held by %1)").arg(notice.Holder),
             command.isEmpty() ? QString() : QStringLiteral(" before %1 can go on").arg(command),
             QString::number((notice.Left.count() + 999) / 1000),
             command.isEmpty() ? QString() : QStringLiteral(" and leave %1 undone").arg(command));
}

} // namespace

bool TfrmMain::ShowProfileFolderWait(const TProfileWriteLock::TWaitNotice& notice)
{
    // The wait is a state of the session: from its first notice to its end
    // the enabling table greys every command.
    TProfileSession::WaitNoticed(notice.First, notice.Ended);
    // The wait holds up every window of the program, whichever asked it:
    // each says so on its status line.
    QList<TfrmMain*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<TfrmMain*>(widget))
            windows << window;
    if (!windows.contains(this))
        windows << this;
    // The command that waits, of whichever window runs it.
    QString command;
    for (TfrmMain* window : windows)
        if (command.isEmpty())
            command = window->WaitingCommandName();
    for (TfrmMain* window : windows)
        window->ShowWaitNotice(notice, command);
    if (Globals().CommandLineMode) {
        // An unattended run shows no dialog: it logs the wait as it begins
        // (a run that waits before its own log is made, for the profile list
        // read at the start), and the window keeps painting meanwhile.
        if (notice.Ended)
            return true;
        if (notice.First && !FUnattendedRun)
            WriteCommandLineLog(
                QStringLiteral("Waiting for another save into %1 to end%2: this run waits at most %3 more "
                               "seconds for it.")
                    .arg(notice.Folder,
                         notice.Holder.isEmpty() ? QString() : QStringLiteral(" (held by %1)").arg(notice.Holder),
                         QString::number((notice.Left.count() + 999) / 1000)));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        return !Globals().AbortOperation;
    }
    auto& dialogs = WaitDialogs();
    if (notice.Ended) {
        if (!dialogs.empty()) {
            const QPointer<TProcessWaitDialog> dialog = dialogs.back();
            dialogs.pop_back();
            if (dialog) {
                dialog->Finish();
                delete dialog.data();
            }
        }
        return true;
    }
    if (notice.First || dialogs.empty())
        dialogs.emplace_back();
    if (!dialogs.back()) {
        // Over whatever the user works in: a dialog that waits (the
        // preferences whose data-folder move waits, the chooser), else the
        // window. (Made again should what it was shown over have gone.)
        QWidget* over = QApplication::activeModalWidget();
        if (!over)
            over = QApplication::activeWindow();
        if (!over)
            over = this;
        dialogs.back() = new TProcessWaitDialog(over);
        dialogs.back()->show();
    }
    const std::size_t depth = dialogs.size();
    dialogs.back()->Tell(WaitText(notice, command));
    // The dialog paints and takes its Abort while the wait goes on; Qt's
    // modality keeps every other input from acting meanwhile.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (dialogs.size() < depth)
        return true; // told its end meanwhile (cannot be, as waits nest)
    const QPointer<TProcessWaitDialog>& shown = dialogs[depth - 1];
    return !(shown && shown->Aborted);
}

QString TfrmMain::WaitingCommandName() const
{
    // A ribbon command by its action's name; a button of the view (or of the
    // window) pressed at the level the wait runs at, by its caption.
    QString name = FCommandName;
    // The button pressed last names the command only while a command of
    // this window runs: the press of a command that has ended (or one that
    // started nothing) is no name for another window's wait.
    const bool ownWork = FDeviceCommandRunning || FFrameCommandRunning || FWindowHolds > 0 || GateHeld() ||
                         (ContentFrame && ContentFrame->CommandRunning()) ||
                         (LoggerComms && LoggerComms->CommandShown());
    if (name.isEmpty() && ownWork && FPressLevel == EventLevel())
        name = FPressName;
    name = name.trimmed();
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QChar(0x2026)))
        name.chop(1);
    return name.isEmpty() ? QString() : QStringLiteral("\u201C%1\u201D").arg(name);
}

void TfrmMain::ShowWaitNotice(const TProfileWriteLock::TWaitNotice& notice, const QString& command)
{
    if (notice.Ended) {
        SetStatus(this, QString(), false, false, false);
        UpdateAllActions();
        return;
    }
    if (notice.First)
        UpdateAllActions();
    SetStatus(this, WaitText(notice, command), false, false, false);
}

void TfrmMain::ConnectionLost()
{
    // A command that is running and tells nothing of this failure itself is
    // told of it once its code has returned. A link that goes while the
    // user's Disconnect waits for the command's end (the command gave up on
    // the link as it was stopped) is that Disconnect, no loss.
    if (FDisconnectPending)
        FLinkLossTold = true;
    else
        NoteCommandFailure();
    // What a finished command told (a send that completed before the link
    // went) stays beside the loss; a running command reports for itself.
    const bool commandRunning = FDeviceCommandRunning || FFrameCommandRunning;
    const QString told = commandRunning ? QString() : StatusBar->Message();
    FRibbon->ClearGroup(kAdvancedGroup);
    // The window's own busy mark goes with the link, unless one of its
    // commands is still on its way out and takes it away itself. A command
    // that holds the device's gate lets go of it as it returns: nothing is
    // taken from under it here.
    if (FComms && !FDeviceCommandRunning && !FFrameCommandRunning && FWindowHolds == 0 &&
        !(ContentFrame && ContentFrame->CommandRunning()))
        FComms->SetBusy(false);
    FMessageKept = told;
    UpdateStatus();
    FMessageKept.clear();
}

void TfrmMain::FillAdvancedGroup()
{
    const TShellState s = State();
    if (s.HasProfile && s.ConnectionType == 3 && (s.LoggerType == 9 || s.LoggerType == 10))
        FRibbon->AddButton(kAdvancedGroup, Action(301));
    if (s.HasProfile && s.ConnectionType == 3 && s.LoggerType == 8)
        FRibbon->AddButton(kAdvancedGroup, Action(305));
    FRibbon->AddButton(kAdvancedGroup, Action(205));
    ScheduleActionUpdate();
}

void TfrmMain::SendCommandAndDisconnect(quint16 value, bool entering)
{
    TProfileSession::SendConsoleMode(value, entering, FComms);
}

void TfrmMain::DropStaleRecentProfiles()
{
    std::function<QString(const QString&)> found;
    if (FServices.FindProfile)
        found = [this](const QString& entry) {
            const std::optional<TProfileSummary> profile = FServices.FindProfile(entry);
            return !profile ? QString() : profile->SerialNo.isEmpty() ? profile->Name : profile->SerialNo;
        };
    FSession->DropStaleRecentProfiles(found);
}

void TfrmMain::RefreshRecentMenu()
{
    FRecentMenu->clear();
    // Entries are profile keys (a serial number once a device was filed);
    // the menu shows the names the user gave.
    const TProfileCatalogue catalogue(Globals().BaseFolder);
    std::map<QString, QString> names;
    for (const TProfileCatalogue::TEntry& entry : catalogue.Entries())
        if (!entry.Name.isEmpty())
            names[entry.Key] = entry.Name;
    for (int i = 0; i < FRecentProfiles.size(); ++i) {
        const QString& key = FRecentProfiles.at(i);
        const auto named = names.find(key);
        QAction* item = FRecentMenu->addAction(named == names.end() ? key : named->second);
        item->setData(key);
        connect(item, &QAction::triggered, this, [this, i] { ribAppMenuExtraPaneItemClick(i); });
    }
    FRecentMenu->setEnabled(!FRecentProfiles.isEmpty());
}

// ---------------------------------------------------------------- help

namespace {
// The help context a window of the program carries for F1.
constexpr const char* kHelpContextProperty = "helpContext";
} // namespace

void TfrmMain::AddHelpKey(QWidget* window, int context)
{
    window->setProperty(kHelpContextProperty, context);
    // A dialog in front keeps the keys to itself: each window of the program
    // that the user can be in carries its own F1.
    auto* help = new QShortcut(QKeySequence::HelpContents, window);
    help->setObjectName(QStringLiteral("shortcutHelp"));
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, &TfrmMain::ShowHelp);
}

int TfrmMain::HelpContextInUse() const
{
    // A dialog in front is the view in use.
    if (const QWidget* dialog = QApplication::activeModalWidget(); dialog && dialog != this)
        if (const QVariant context = dialog->property(kHelpContextProperty); context.isValid())
            return context.toInt();
    return ContentFrame && ContentFrame->HelpContext != 0 ? ContentFrame->HelpContext : kHelpContext;
}

void TfrmMain::ShowHelp()
{
    // The desktop's viewer opens the file at its start: it takes no topic.
    const QString file = FHelpFile;
    if (!QFileInfo(file).isFile()) {
        ReportMessage(FormatText(Tr(Mainstrings::HelpFileMissing), {QDir::toNativeSeparators(file)}),
                      TDialogType::Information);
        return;
    }
    const QUrl url = QUrl::fromLocalFile(file);
    const bool opened = FServices.OpenUrl ? FServices.OpenUrl(url) : QDesktopServices::openUrl(url);
    if (!opened)
        ReportMessage(FormatText(Tr(Mainstrings::HelpViewerMissing), {QDir::toNativeSeparators(file)}),
                      TDialogType::Information);
}

// ---------------------------------------------------------------- languages

void TfrmMain::SetLanguage(int locale)
{
    cxLocalizer.ApplyLanguage(ProgramFolder(), locale);
    cxLocalizer.InstallLookup();
    FHelpFile = TLocalizer::HelpFilePath(ProgramFolder(), Globals().Locale);
    ApplyMainTexts();
}

void TfrmMain::ApplyMainTexts()
{
    setWindowTitle(Tr(Langs::Main_Title));
    for (const TActionInfo& info : kActions)
        if (info.Text)
            Action(info.Tag)->setText(Tr(*info.Text));
    StatusBar->SetAbortCaption(Tr(Langs::Main_barAbort));
    for (const TRibbonTabInfo& tab : RibbonTabs()) {
        for (const TRibbonGroupInfo& group : tab.Groups) {
            for (const TRibbonButtonInfo& button : group.Buttons)
                if (button.ObjectName)
                    if (TRibbonButton* b = FRibbon->NamedButton(QString::fromLatin1(button.ObjectName)))
                        b->SetOwnText(Tr(*button.Text));
        }
    }
    for (const TRibbonTabInfo& tab : RibbonTabs())
        for (const TRibbonGroupInfo& group : tab.Groups)
            FRibbon->SetGroupCaption(QString::fromLatin1(group.Name), Tr(*group.Text));
    for (const TRibbonTabInfo& tab : RibbonTabs())
        FRibbon->SetTabCaption(QString::fromLatin1(tab.Name), Tr(*tab.Text));
}

// ---------------------------------------------------------------- actions

void TfrmMain::ScheduleActionUpdate()
{
    // An evaluation already due is not put off by a later change.
    if (!FUpdateTimer->isActive())
        FUpdateTimer->start();
}

void TfrmMain::DisconnectForFrame()
{
    // The frame's own command lets the link go (a K8 restarts after its
    // activation): the link's own closer closes it now, so the restart is no
    // lost connection, and the device object goes once the command has ended
    // and its stack holds no reference to it.
    if (LoggerComms)
        LoggerComms->CloseLink();
    else if (FComms)
        FComms->Disconnect();
}

void TfrmMain::UpdateAllActions()
{
    FollowFrameInput();
    FGreyedForGate = GateHeld() && CommandRunning();
    for (int i = 0; i < FActionList.size(); ++i)
        ActionUpdate(*FActionList.at(i));
    if (!CommandRunning())
        FCommandEndTimer->stop();
    else if (!FCommandEndTimer->isActive())
        FCommandEndTimer->start();
}

void TfrmMain::ActionUpdate(QAction& action)
{
    const int tag = action.data().toInt();
    const TShellState state = State();
    const TActionOutcome outcome = DecideSessionAction(tag, state);
    // A command a room registered is available as its hook says; the rest as
    // the window can carry them out with the frames it has.
    const bool available =
        FServices.Actions.Has(tag)
            ? FServices.Actions.Available(tag, RoomActionContext())
            : RouteAvailable(tag, RouteTag(tag), state.HasProfile ? state.LoggerType : 0,
                             [this](int id) { return HasFrame(id); });
    switch (outcome) {
    case TActionOutcome::AlwaysEnabled:
        action.setEnabled(available);
        return;
    case TActionOutcome::BusyDisabled:
        action.setEnabled(false);
        return;
    case TActionOutcome::Enable:
        action.setEnabled(available);
        break;
    case TActionOutcome::Disable:
        action.setEnabled(false);
        break;
    case TActionOutcome::Untouched:
        if (!available)
            action.setEnabled(false);
        break;
    }

    TGroupVisibility current;
    current.DBPublic = FDBPublicVisible;
    current.ViewAdv = FViewAdvVisible;
    const TGroupVisibility groups = DecideGroups(state, FRibbon->ButtonCount(kAdvancedGroup), current);
    FDBPublicVisible = groups.DBPublic;
    FViewAdvVisible = groups.ViewAdv;
    FRibbon->SetGroupVisible(kAdvancedGroup, groups.Advanced);
    FRibbon->SetGroupVisible(QStringLiteral("ribGrpDBPublic"), groups.DBPublic);
    FRibbon->SetGroupVisible(QStringLiteral("ribGrpViewAdv"), groups.ViewAdv);
    FRibbon->SetGroupVisible(QStringLiteral("ribGrpK8Diagnostics"), groups.K8Diagnostics);
    FRibbon->SetGroupVisible(QStringLiteral("ribGrpDiagnostics"), groups.Diagnostics);

    if (ContentFrame) {
        try {
            ContentFrame->ActionUpdate(action);
        } catch (...) {
            // The frame's rule failed; the action keeps what it had set so far.
        }
    }
}

bool TfrmMain::ExecuteAction(int tag)
{
    QAction* action = Action(tag);
    if (!action)
        return false;
    if (RefusedWhileGateBusy(tag))
        return false;
    ActionUpdate(*action);
    if (!action->isEnabled())
        return false;
    if (tag == 109) {
        close();
        return true;
    }
    ActionExecute(*action);
    return true;
}

void TfrmMain::ActionExecute(QAction& action)
{
    const int tag = action.data().toInt();
    // A command reads and writes where the data folder is now; not while a
    // device command runs, whose stores stay where it began them.
    if (!GateHeld()) {
        FSession->FollowDataFolder();
        // Where the data folder went is not known here: a command would make
        // the old place anew, empty or with a profile no list of the moved
        // folder holds. Only what does not touch the data folder goes on
        // (Preferences choose where it is now; a link is ended, a profile
        // closed).
        if (const QString gone = FSession->DataFolderGone(); !gone.isEmpty() && !GoesOnWithoutDataFolder(tag)) {
            FSession->Tell(gone, TDialogType::Error);
            ScheduleActionUpdate();
            return;
        }
    }
    // Whatever the command did (a send that marked the device busy and freed
    // it, a link that dropped), the commands follow it once it is over.
    ScheduleActionUpdate();
    // A failure of the command this action starts is told under its name.
    const bool starts = !GateHeld();
    const QString nameBefore = FCommandName;
    if (starts)
        FCommandName = action.text().remove(QLatin1Char('&'));
    const auto restoreName = qScopeGuard([&] {
        if (starts)
            FCommandName = nameBefore;
    });
    if (!RunCase(action, tag))
        return;
    if (ContentFrame) {
        const bool wasRunning = FFrameCommandRunning;
        FFrameCommandRunning = true;
        try {
            ContentFrame->ActionExecute(action);
        } catch (...) {
            FFrameCommandRunning = wasRunning;
            throw;
        }
        FFrameCommandRunning = wasRunning;
    }
    Disconnecting = false;
    ScheduleActionUpdate();
}

bool TfrmMain::RefusePress(QEvent* event)
{
    // Of the keys only those that press a button: Tab still moves on.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Select)
            return false;
    }
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyPress ||
        event->type() == QEvent::Shortcut)
        RefuseWhileRunning();
    return true;
}

bool TfrmMain::PressRefused(QObject* watched, QEvent* event)
{
    // A button of the view on show pressed while a command waits on the
    // device: the press is refused before the button sees it, whichever
    // command the button would start. The view keeps its look (a poll would
    // make it flicker, and a greyed field loses the keyboard).
    if (!ContentFrame || !GateBusy())
        return false;
    QWidget* widget = nullptr;
    if (auto* shortcut = qobject_cast<QShortcut*>(watched))
        widget = qobject_cast<QWidget*>(shortcut->parent());
    else if (qobject_cast<QAbstractButton*>(watched))
        widget = static_cast<QWidget*>(watched);
    if (!widget || (widget != ContentFrame && !ContentFrame->isAncestorOf(widget)))
        return false;
    return RefusePress(event);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    // An event from the event loop at the level the aborted command started
    // at: its code has returned, unless it still holds the device or runs.
    if (FAbortLevel >= 0 &&
        (event->spontaneous() || event->type() == QEvent::Timer || event->type() == QEvent::MetaCall) &&
        AbortedCommandEnded()) {
        EndAbortHold();
        if (FDisconnectPending)
            LookForCommandEnd(0);
    }
    // A box of the program's own (not only the window's prompter's) tells
    // the user what a command came to.
    if (event->type() == QEvent::Show && FFailure.Pending && watched->isWidgetType() &&
        qobject_cast<QDialog*>(watched) && static_cast<QWidget*>(watched)->isModal()) {
        ++FToldCount;
    }
    // A window of the held view's own (a dialog its command opens) is
    // created disabled with it.
    if (event->type() == QEvent::Show && FInputHeldFrame && watched->isWidgetType()) {
        auto* shown = static_cast<QWidget*>(watched);
        if (shown->isWindow())
            for (QWidget* p = shown->parentWidget(); p; p = p->parentWidget())
                if (p == FInputHeldFrame) {
                    FreeOwnedWindow(shown);
                    break;
                }
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::Shortcut:
        if (PressRefused(watched, event))
            return true;
        // A button of the window pressed while the device is free: a
        // command it starts is named after it.
        if ((event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyRelease) && !GateHeld())
            if (auto* button = qobject_cast<QAbstractButton*>(watched);
                button && button->window() == this && !button->text().trimmed().isEmpty()) {
                FPressName = button->text().remove(QLatin1Char('&'));
                FPressLevel = EventLevel();
            }
        break;
    default:
        break;
    }
    switch (event->type()) {
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
        if (watched->isWidgetType()) {
            // A list's pop-up is a window of its own, opened from one of ours.
            const QWidget* window = static_cast<QWidget*>(watched)->window();
            if (window != this && window->windowType() == Qt::Popup && window->parentWidget())
                window = window->parentWidget()->window();
            if (window == this)
                ScheduleActionUpdate();
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::ConfigGeneral()
{
    FRibbon->SetActiveTab(QStringLiteral("ribPgConfigure"));
    const std::optional<TProfileSummary> profile = CurrentProfile();
    if (!profile)
        return;
    const auto editor = EditorForLoggerType(profile->LoggerType);
    if (editor && !State().FrameIs(editor->FrameName))
        ShowContent(editor->ContentId);
}

bool TfrmMain::RunCase(QAction&, int tag)
{
    // Retrieve Calibration first reads the device's identity and, when it
    // changed, its configuration again; the view on show then does its part.
    // A Brellow GT's module that would not tell the serial number stops
    // that read, and is told as at Connect.
    if (RouteTag(tag).Case == TMainCase::RetrieveCalibration) {
        const int ended = FSession->DeviceEnded();
        AfterProfileOpened();
        for (const TCommandEnd& end : FSession->DeviceEndsSince(ended))
            if (FSession->TellGTSerialFailure(end))
                break;
    }
    if (FServices.Actions.Has(tag)) {
        const TWindowHold hold(*this);
        FServices.Actions.Run(tag, RoomActionContext());
        return true;
    }
    const TRoute route = RouteTag(tag);
    switch (route.Case) {
    case TMainCase::None:
        break;
    case TMainCase::ShowContent:
        ShowContent(route.ContentId);
        break;
    case TMainCase::ShowContentUnlessFrame:
        if (!State().FrameIs(route.UnlessFrame))
            ShowContent(route.ContentId);
        break;
    case TMainCase::ConfigGeneral:
        ConfigGeneral();
        break;
    case TMainCase::RetrieveConfig:
        if (!IsConfigEditor(State()))
            break;
        if (!ShowContent(4))
            break;
        // The device operation keeps the profile's image unless the whole
        // read succeeded, so the editor never opens on a half-read image.
        if (LoggerComms) {
            TCommandEnd end;
            QString unrecorded;
            {
                const TLoggerCommunication::TCommand command(*LoggerComms);
                ShowAbortBar(true);
                FCommandToldAt = FToldCount;
                const TResultCode read = command ? LoggerComms->GetConfig() : TResultCode::Busy;
                // Read whole, the configuration is the logger's: the profile's
                // current copy takes it (opened again, also without the
                // logger, the profile shows it), and one a cut send left
                // unconfirmed is confirmed, so the next connection need not
                // read it again.
                if (command && read == TResultCode::Done && LoggerProfile) {
                    TConfigFileStore store({Globals().EncryptionEnabled, Globals().EncryptionKey}, Prompter(),
                                           DeviceClock());
                    (void)store.SaveConfigFiles(*LoggerProfile, false, TConfigFileStore::WithSamplerBlock(*LoggerProfile));
                    if (LoggerProfile->ConfigUnconfirmed) {
                        LoggerProfile->ConfigUnconfirmed = false;
                        (void)LoggerProfile->SaveIdentity();
                    }
                }
                if (command && read != TResultCode::Done) {
                    // Told from the read's outcome: a silent logger or a
                    // link gone closes the connection, a refusal keeps it.
                    end = LoggerComms->CommandEnd();
                    end.Step = Action(tag) ? Action(tag)->text().remove(QLatin1Char('&')) : QString();
                    // A read that failed without saying how is told from its
                    // result, never passed over in silence.
                    if (end.Outcome == TCommandOutcome::Done)
                        unrecorded = FormatText(Tr(Mainstrings::CommandFailedResult), {end.Step, ResultText(read)});
                    else if (EndClosesConnection(end))
                        LoggerComms->Disconnect();
                }
                ShowAbortBar(false);
            }
            if (end.Outcome != TCommandOutcome::Done)
                FSession->TellCommandFailure(end);
            else if (!unrecorded.isEmpty())
                FSession->Tell(unrecorded, TDialogType::Error);
        }
        ConfigGeneral();
        break;
    case TMainCase::LoggerProgram:
        FRibbon->SetActiveTab(QStringLiteral("ribPgConfigure"));
        if (!State().FrameIs(route.UnlessFrame))
            ShowContent(route.ContentId);
        break;
    case TMainCase::Terminal:
        FRibbon->SetActiveTab(QStringLiteral("ribPgAdvanced"));
        ShowContent(route.ContentId);
        break;
    case TMainCase::Preferences: {
        const QString baseBefore = Globals().BaseFolder;
        if (FServices.RunPreferences) {
            FServices.RunPreferences(&cxLocalizer);
        } else {
            TfrmPreferences dialog(this, &cxLocalizer, Prompter(), FServices.RunEncryptionManager);
            AddHelpKey(&dialog, kPreferencesHelpContext);
            dialog.exec();
        }
        // The data folder may have moved: the open profile and the device
        // object store below the new one from now on.
        if (LoggerProfile)
            LoggerProfile->SetBaseFolder(Globals().BaseFolder);
        if (LoggerComms)
            LoggerComms->BaseFolder = Globals().BaseFolder;
        // The open profile is marked open where its data is now, whether the
        // whole folder moved or its profiles were merged into another data
        // folder: a window or run there is told of it and cannot delete or
        // rename it under this one.
        if (Globals().BaseFolder != baseBefore && ProfileOpen && LoggerProfile)
            FSession->MarkProfileOpen();
        // This window works in the new folder from now on: a later move by
        // another window starts from here, and this window's profile goes
        // with that move too (not left where this one put it).
        if (Globals().BaseFolder != baseBefore)
            FSession->FollowDataFolder();
        // The other windows of this program go with it at once, each
        // profile marked open where its data is now: a rename or delete in
        // this window, or another process, finds them there before their
        // next command (one whose device command runs follows once it ends).
        if (Globals().BaseFolder != baseBefore)
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* other = qobject_cast<TfrmMain*>(top); other && other != this && !other->GateHeld())
                    other->FSession->FollowDataFolder();
        // The temporary folder follows the data folder; where it has none
        // yet, the journal lies below the data folder's own.
        SetReplaceJournalFolder(SubFolder(Globals().TempFolder.isEmpty()
                                              ? SubFolder(Globals().BaseFolder, QLatin1String(kTempSubFolder))
                                              : Globals().TempFolder,
                                          QLatin1String(kReplaceJournalSubFolder)));
        // The language puts the plain title back; the caption with the open
        // profile is made after it.
        SetLanguage(Globals().Locale);
        UpdateStatus();
        break;
    }
    case TMainCase::About:
        if (FServices.RunAbout) {
            FServices.RunAbout();
        } else {
            TfrmAbout about(this);
            AddHelpKey(&about, kAboutHelpContext);
            about.exec();
        }
        break;
    case TMainCase::Abort:
        Globals().AbortOperation = true;
        HoldAbortForCommand();
        break;
    case TMainCase::AutoUpgrade:
        SetStatus(this, QString(), false, false, false);
        break;
    case TMainCase::Conversion: {
        const QString model = tag == 301 ? QStringLiteral("Tamrix K9FX") : QStringLiteral("Tamrix K4FX");
        const QString text = Tr(Loggercommunicationstrings::ConfirmDeviceUpgrade).replace(QLatin1String("%s"), model);
        // Converting clears the logged data: an unattended run declines it.
        if (Prompter().AskDestructive(text, TDialogType::Confirmation, TButton::YesNo) == TModalResult::Yes) {
            if (!State().FrameIs(route.UnlessFrame))
                ShowContent(route.ContentId);
            break;
        }
        // A K9 of the former model can only be used once converted: the
        // window closes it on purpose, through the link's own closer, so the
        // close is never told as a lost connection.
        if (tag == 301 && State().LoggerType == 9) {
            if (LoggerComms)
                LoggerComms->CloseLink();
            else if (FComms)
                FComms->Disconnect();
        }
        return false;
    }
    case TMainCase::CalibGraph:
        if (State().LoggerType == 17 || State().LoggerType == 18)
            ShowContent(route.ContentId);
        else
            Prompter().ShowMessageBox(QStringLiteral("Must be an Tamrix K8 device."), TDialogType::Custom, TButton::Ok);
        break;
    case TMainCase::IntegerDatabasePublic: {
        std::optional<QString> typed;
        if (FServices.AskPassword) {
            typed = FServices.AskPassword();
        } else {
            TPasswordDlg dialog(this);
            if (dialog.exec() == QDialog::Accepted)
                typed = dialog.Text();
        }
        const QString expected = ReadRegString(QLatin1String(kIntegerDatabasePasswordSetting),
                                               QLatin1String(kIntegerDatabasePasswordDefault));
        if (typed && IntegerDatabasePasswordMatches(*typed, expected))
            ShowContent(route.ContentId);
        break;
    }
    case TMainCase::ProfileCommand:
        if (tag == 112 && !DisconnectConsoleAgreed())
            return false;
        RunProfileCommand(tag);
        break;
    case TMainCase::DeviceCommand:
        RunDeviceCommand(tag);
        break;
    case TMainCase::CheckWeb:
        SetStatus(this, QString(), false, false, false);
        if (!State().FrameIs(FrameNames::kProgramDevice))
            CheckDevicePackages();
        break;
    case TMainCase::RetrieveCalibration:
        // The identity was read again above; the calibration frame reads the
        // device's calibration and shows it.
        break;
    case TMainCase::ClearLocalData: // the profile room's dialog, when it registered one
        // Its subsystem is not part of the program yet; the action stays disabled.
        break;
    }
    return true;
}

void TfrmMain::CheckDevicePackages()
{
    // Every model of the package at once; the check's own failure message is
    // the only message then.
    const TWindowHold hold(*this);
    TPackageOfferContext c;
    c.InstallerLoc = ReadRegInt(QStringLiteral("InstallerLoc"), 0) == 2 ? 2 : 0;
    c.InstallerFolder = ReadRegString(QStringLiteral("InstallerLocPath"), QString());
    THttpSource server(UpdateServerUrl(), QString::fromLatin1(kServerFolder), DeviceClock(),
                       [] { return Globals().AbortOperation; });
    c.Server = &server;
    c.BaseFolder = Globals().BaseFolder;
    c.ProgramsFolder = SubFolder(Globals().BaseFolder, QStringLiteral("Programs"));
    c.PackageProgress = [this](qint64 done, qint64 total) {
        if (const std::optional<QString> text = DownloadProgressText(done, total))
            SetStatus(this, *text, false, false, false);
    };
    // While the server is asked the status bar says so (drawn before the
    // request holds the window); the text goes when its answer is in.
    c.OnlineCheck = [this](bool running) {
        SetStatus(this, running ? Tr(Programstrings::OnlineCheck) : QString(), false, false, false);
        if (running)
            ProcessPendingEvents();
    };
    // An online download ends with its text in the status bar; a copy from
    // the installer folder leaves the status bar empty.
    c.SayInstalled = false;
    const TPackageOffer offer = OfferDevicePackage(c, Prompter());
    SetStatus(this,
              offer == TPackageOffer::Installed && c.InstallerLoc != 2 ? Tr(Programstrings::DownloadComplete)
                                                                       : QString(),
              false, false, false);
}
