/*
 * Drives the main window with scripted answers, a fake device link and frames that log their
 * hooks, then compares the log, the prompts and the device writes with what is expected. One
 * fixture tests a window that has not run FormCreate, mostly with recording frames; the other goes
 * through FormCreate, and where needed FormShow, on a temporary settings store and folders. Both
 * share the process-wide Globals(), which they reset before and after a test. Settings and files
 * that a start reads must be in place before FormCreate, and FormCreate comes before FormShow.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTimer>
#include <QDateTime>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSysInfo>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

#include <set>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include <stdexcept>
#include <string>

#include "ActionTable.h"
#include "CommandFiles.h"
#include "Globals.h"
#include "HeldElsewhere.h"
#include "ProgramsFolderLock.h"
#include "Registry.h"
#include "StaleReplaceFiles.h"
#include "TMainStatusBar.h"
#include "TRibbon.h"
#include "TRibbonButton.h"
#include "TLoggerProfile.h"
#include "TProfileWriteLock.h"
#include "TestSupport.h"
#include "TfrContentFrame.h"
#include "TUnattendedRun.h"
#include "TfrmMain.h"

namespace tfrm_main_test {

namespace {

// A frame that writes every hook it receives into a shared log.
class TRecordingFrame final : public TfrContentFrame {
public:
    // The log is borrowed and must outlive the frame, because the destructor still writes to it.
    // canLeave fixes the answer of CanLeave for the frame's whole life.
    TRecordingFrame(QWidget* owner, QStringList* log, QString name, bool canLeave = true)
        : TfrContentFrame(owner), FLog(log), FName(std::move(name)), FCanLeave(canLeave)
    {
        FLog->append(QStringLiteral("create ") + FName);
    }
    // This entry lets a test see that the old frame was deleted, and when, compared with the
    // creation of the next one.
    ~TRecordingFrame() override { FLog->append(QStringLiteral("destroy ") + FName); }

    void AfterCreate() override { FLog->append(QStringLiteral("AfterCreate ") + FName); }
    void Initialise() override
    {
        // The name is set here and not in the constructor, so a test that finds FrameName filled
        // also knows that Initialise has run.
        FrameName = FName;
        // ContentId is logged as it stands during the hook. The window assigns it later, so the
        // expected logs say id=0 even for view 2.
        FLog->append(QStringLiteral("Initialise %1 id=%2").arg(FName).arg(ContentId));
    }
    void Clear() override { FLog->append(QStringLiteral("Clear ") + FName); }
    bool CanLeave() override
    {
        // Logged before the answer is given, so a refusal leaves a trace too and the questions can
        // be counted.
        FLog->append(QStringLiteral("CanLeave ") + FName);
        return FCanLeave;
    }
    void ActionExecute(QAction& action) override
    {
        // The tag is read from the action's data, which is how a log line such as "Execute
        // TERMINAL 203" names the command.
        FLog->append(QStringLiteral("Execute %1 %2").arg(FName).arg(action.data().toInt()));
    }
    void ActionUpdate(QAction& action) override
    {
        // The action is disabled before the throw, so a test can check that a half-finished rule
        // keeps what it had already set. Only tag 121 fails; the other actions pass through as
        // usual.
        if (ThrowOnUpdate && action.data().toInt() == 121) {
            action.setEnabled(false);
            throw std::runtime_error("frame rule failed");
        }
        // An editor decides its own configuration commands.
        if (FName.startsWith(QLatin1String("CONFIG_")) && action.data().toInt() == 211)
            action.setEnabled(true);
    }
    bool OperationRunning() const override { return Running; }

    // Lets a test pretend that the frame is in the middle of an operation. This is apart from the
    // frame's Busy flag, which the refusal test uses.
    bool Running = false;
    bool ThrowOnUpdate = false;

private:
    // Not owned: it points at the list in the test fixture.
    QStringList* FLog;
    QString FName;
    bool FCanLeave;
};

// A device link made of plain fields. A test sets the state the window should find and afterwards
// reads what the window did: the busy flag, the number of disconnections and the command mode
// writes in order.
class TFakeDeviceOps final : public TShellDeviceOps {
public:
    bool Connected() const override { return IsConnected; }
    bool Busy() const override { return IsBusy; }
    void SetBusy(bool busy) override { IsBusy = busy; }
    int SetCommandMode(quint16 value, bool entering) override
    {
        // Entering with value 1 is stored as "1 enter" and leaving as "1 leave", so one string
        // comparison checks both the value and the direction.
        Writes << QStringLiteral("%1 %2").arg(value).arg(entering ? QStringLiteral("enter") : QStringLiteral("leave"));
        return CommandResult;
    }
    bool Disconnect() override
    {
        // Counted as well as reflected in IsConnected, because the flag alone could not tell one
        // disconnection from two.
        ++Disconnects;
        IsConnected = false;
        return false;
    }

    bool IsConnected = true;
    bool IsBusy = false;
    // 0 stands for a command that was answered. The console test sets 1 to play a device that
    // gives no reply.
    int CommandResult = 0;
    int Disconnects = 0;
    QStringList Writes;
};

// Everything the window calls back into lives in this fixture, because the services capture its
// this pointer. The windows are local variables of the tests, so they are destroyed before the
// log, the prompter and the folder they use.
class TfrmMainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Globals() = TGlobalSettings{};
        // The closing slash is needed: paths are built by plain joining, so without it the next
        // line would give "...Logs/" glued to the folder's own name.
        Globals().BaseFolder = FDir.path() + QLatin1Char('/');
        Globals().LogsFolder = Globals().BaseFolder + QStringLiteral("Logs/");
    }
    void TearDown() override { Globals() = TGlobalSettings{}; }

    // A window whose views are recording frames: 1 overview, 2 data view, 10
    // programming, 12 the K4 editor, 19 terminal, 24 integer database, 29
    // calibration graph, 33 the K8 console.
    std::unique_ptr<TfrmMain> MakeWindow(bool editorRefuses = false,
                                         std::function<std::optional<bool>(TLoggerProfile&, bool)> editConnection = {})
    {
        TMainServices services;
        // When the argument is left out this stays an empty function, so a test that wants to
        // control the connection dialog has to pass its own.
        services.EditConnection = std::move(editConnection);
        services.Prompter = &FPrompter;
        // No real time passes. The milliseconds are added up so that a test can demand that the
        // window did not wait at all.
        services.Sleep = [this](int ms) { FSleptMs += ms; };
        // The field is read when the window asks, so a test may set the answer after the window
        // has been made. An empty optional is a cancelled dialog, which differs from an empty
        // text.
        services.AskPassword = [this]() { return FPassword; };
        services.RunPreferences = [this](TLocalizer*) { FLog << QStringLiteral("preferences"); };
        services.RunAbout = [this]() { FLog << QStringLiteral("about"); };
        services.ProgramFolder = FDir.path();
        // Only the program's own name, thus a start without a profile on the command line.
        services.Arguments = {QStringLiteral("vantelo3")};
        // The inner function runs much later, each time the view is opened, so it keeps its own
        // copies of the name and the answer. Only the log is reached through the fixture.
        const auto add = [&](int id, const QString& name, bool canLeave = true) {
            services.Frames.Register(id, [this, name, canLeave](QWidget* owner) {
                return new TRecordingFrame(owner, &FLog, name, canLeave);
            });
        };
        add(1, QStringLiteral("LOGGEROVERVIEW"));
        add(2, QStringLiteral("SENSORVIEW"));
        add(10, QStringLiteral("PROGRAMDEVICE"));
        // The editor is the one frame that can be made to refuse; all the others let the user
        // leave.
        add(12, QStringLiteral("CONFIG_TAMRIXK4"), !editorRefuses);
        add(19, QStringLiteral("TERMINAL"));
        add(24, QStringLiteral("INTEGERDATABASE"));
        add(29, QStringLiteral("GRAPH"));
        add(33, QStringLiteral("K8_COMMANDS"));
        return std::make_unique<TfrmMain>(std::move(services));
    }

    // The name and serial number are fixed because most tests depend only on the model. In these
    // tests type 8 is the K4 and type 17 a K8, while 9 and 10 are the former K9 and the K9FX
    // conversion's usual model.
    static TProfileSummary Profile(int type, int connection = 3)
    {
        return TProfileSummary{QStringLiteral("Weir 3"), QStringLiteral("K-1"), type, connection, QString()};
    }

    QTemporaryDir FDir;
    TScriptedPrompter FPrompter;
    QStringList FLog;
    int FSleptMs = 0;
    std::optional<QString> FPassword;
};

} // namespace

// The whole log is compared and not just parts of it, so an additional call, a lost one or a
// changed order fails the test.
TEST_F(TfrmMainTest, NavigationRunsTheHooksInOrder)
{
    auto window = MakeWindow();
    ASSERT_TRUE(window->ShowContent(1));
    ASSERT_TRUE(window->ShowContent(2));
    // The old frame is asked, cleared and destroyed before the next one is created, so two views
    // never exist at once. AfterCreate is expected twice for each frame, which means that a
    // frame's AfterCreate has to bear being repeated.
    const QStringList expected = {
        "create LOGGEROVERVIEW", "AfterCreate LOGGEROVERVIEW", "AfterCreate LOGGEROVERVIEW",
        "Initialise LOGGEROVERVIEW id=0", "CanLeave LOGGEROVERVIEW", "Clear LOGGEROVERVIEW", "destroy LOGGEROVERVIEW",
        "create SENSORVIEW", "AfterCreate SENSORVIEW", "AfterCreate SENSORVIEW", "Initialise SENSORVIEW id=0"};
    EXPECT_EQ(FLog, expected);
    ASSERT_NE(window->ContentFrame, nullptr);
    EXPECT_EQ(window->ContentFrame->ContentId, 2);
    // Action 121 belongs to view 1 and 122 to view 2; the check mark has to move along with the
    // view.
    EXPECT_TRUE(window->Action(122)->isChecked());
    EXPECT_FALSE(window->Action(121)->isChecked());
    // The recording frame sets no help context in its own code, so this value for view 2 does not
    // come from the test's class.
    EXPECT_EQ(window->ContentFrame->HelpContext, 3620);
}

// Command pictures are drawn only when first asked for; asked for, each is
// its 32-pixel tile, in the normal and the greyed state, at any size asked.
TEST_F(TfrmMainTest, EveryCommandHasItsTileWhenItIsShown)
{
    auto window = MakeWindow();
    const QList<QAction*> actions = window->actions();
    // With an empty list the loop below would pass without having checked a single picture.
    ASSERT_FALSE(actions.isEmpty());
    for (QAction* action : actions) {
        SCOPED_TRACE(action->objectName().toStdString());
        const QIcon icon = action->icon();
        ASSERT_FALSE(icon.isNull());
        const QImage tile = icon.pixmap(QSize(32, 32)).toImage();
        ASSERT_EQ(tile.size(), QSize(32, 32));
        EXPECT_EQ(qAlpha(tile.pixel(0, 0)), 0) << "the corner is outside the rounded tile";
        EXPECT_EQ(qAlpha(tile.pixel(4, 16)), 255) << "the tile's edge is opaque";
        EXPECT_FALSE(icon.pixmap(QSize(32, 32), QIcon::Disabled).isNull());
        // A smaller request is met exactly, but a larger one is capped at the tile: 64 asked for
        // gives 32.
        EXPECT_EQ(icon.pixmap(QSize(16, 16)).size(), QSize(16, 16));
        EXPECT_EQ(icon.actualSize(QSize(64, 64)), QSize(32, 32));
    }
}

// A refused switch must leave the very same frame in place and uncleared. The cases differ in who
// refuses: a busy frame is turned down before CanLeave is asked, while the others are refused by
// CanLeave itself.
TEST_F(TfrmMainTest, NavigationRefusals)
{
    struct TCase {
        const char* Name;
        std::function<void(TfrmMain&)> Arrange;
        bool EditorRefuses;
        int ExpectedSleptMs;
        // False for the busy frame, because its user must not be asked about leaving when the
        // switch cannot happen anyway.
        bool AsksCanLeave;
    };
    const TCase cases[] = {
        // Refused at once, without a wait that could not end the frame's work.
        {"busy frame", [](TfrmMain& w) { w.ContentFrame->Busy = true; }, false, 0, false},
        {"CanLeave says no", [](TfrmMain&) {}, true, 0, true},
        {"CanLeave says no while a reconnection is pending",
         [](TfrmMain& w) { w.LostPromptPending = true; }, true, 0, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The counter belongs to the fixture and would otherwise carry the sum of one case into
        // the next.
        FSleptMs = 0;
        auto window = MakeWindow(c.EditorRefuses);
        ASSERT_TRUE(window->ShowContent(12));
        // Kept so that the comparison after the refusal proves it is the same object and not a
        // fresh editor with the same name.
        TfrContentFrame* editor = window->ContentFrame;
        c.Arrange(*window);
        // Opening the editor has already written entries; from here on the log holds only what the
        // refused switch does.
        FLog.clear();
        EXPECT_FALSE(window->ShowContent(1));
        EXPECT_EQ(window->ContentFrame, editor);
        EXPECT_EQ(FSleptMs, c.ExpectedSleptMs);
        EXPECT_FALSE(FLog.contains(QStringLiteral("Clear CONFIG_TAMRIXK4")));
        EXPECT_EQ(FLog.contains(QStringLiteral("CanLeave CONFIG_TAMRIXK4")), c.AsksCanLeave);
        window->ContentFrame->Busy = false;
    }
}

// Connect from an editor asks once whether the editor may be left, however
// the user answers.
TEST_F(TfrmMainTest, ConnectFromAnEditorAsksOnceWhetherItMayBeLeft)
{
    for (const bool refuses : {false, true}) {
        SCOPED_TRACE(refuses ? "the editor stays" : "the editor is left");
        auto window = MakeWindow(refuses, [](TLoggerProfile&, bool) -> std::optional<bool> {
            return std::nullopt; // the connection dialog cancelled
        });
        ASSERT_TRUE(window->ShowContent(12));
        FLog.clear();
        window->ExecuteAction(113);
        // Counted instead of merely searched for, since the failure looked for is a second
        // question about the same editor.
        EXPECT_EQ(FLog.count(QStringLiteral("CanLeave CONFIG_TAMRIXK4")), 1);
        // The editor is cleared before the connection dialog's outcome matters: here the dialog is
        // cancelled, yet an editor that agreed to go is already gone.
        EXPECT_EQ(FLog.contains(QStringLiteral("Clear CONFIG_TAMRIXK4")), !refuses);
        // The flag must not stay on after a refusal or a cancelled dialog, the two ways of ending
        // without a connection.
        EXPECT_FALSE(window->QuickConnecting);
    }
}

TEST_F(TfrmMainTest, ExportTerminalAndSdi12ViewsHaveFrames)
{
    // Views 3 and 20 are not registered by MakeWindow, so the frames found for them come from the
    // window itself; 19 is a recording frame. View 20 exists but carries an empty name, so its
    // frame is recognised by not being null.
    const struct {
        int Id;
        const char* FrameName;
    } cases[] = {{3, "EXPORTDATA"}, {19, "TERMINAL"}, {20, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Id);
        auto window = MakeWindow();
        EXPECT_TRUE(window->ShowContent(c.Id));
        ASSERT_NE(window->ContentFrame, nullptr);
        EXPECT_EQ(window->ContentFrame->FrameName, QString(c.FrameName));
    }
}

TEST_F(TfrmMainTest, IdsWithoutAFrameCloseTheViewAndShowNothing)
{
    for (const int id : {4, 5, 9, -1, 36}) {
        SCOPED_TRACE(id);
        auto window = MakeWindow();
        // A view is opened first so that there is something to close and a check mark to lose.
        ASSERT_TRUE(window->ShowContent(1));
        // True here does not mean that a frame is on show. The switch succeeded by closing the old
        // view, so code that goes on to use ContentFrame has to test it for null.
        EXPECT_TRUE(window->ShowContent(id));
        EXPECT_EQ(window->ContentFrame, nullptr);
        EXPECT_FALSE(window->Action(121)->isChecked());
    }
}

TEST_F(TfrmMainTest, SameIdMakesAFreshFrame)
{
    auto window = MakeWindow();
    ASSERT_TRUE(window->ShowContent(19));
    FLog.clear();
    // Asking for the view already on show is no shortcut: the old frame is asked, destroyed and
    // replaced. The log is used to prove it, because a new object could happen to get the old
    // one's address.
    ASSERT_TRUE(window->ShowContent(19));
    EXPECT_EQ(FLog.first(), QStringLiteral("CanLeave TERMINAL"));
    EXPECT_TRUE(FLog.contains(QStringLiteral("destroy TERMINAL")));
    EXPECT_EQ(FLog.last(), QStringLiteral("Initialise TERMINAL id=0"));
}

// The console needs the device in command mode, so both ways through the view involve a question
// and a write. The test walks through declining to enter, entering, declining to leave, leaving
// without a reply from the device, and finally coming and going with no link at all.
TEST_F(TfrmMainTest, K8ConsoleCommandModeOnEntryAndExit)
{
    auto window = MakeWindow();
    TFakeDeviceOps comms;
    window->SetDeviceOps(&comms);

    ASSERT_TRUE(window->ShowContent(19));
    TfrContentFrame* before = window->ContentFrame;
    // The question comes before the old view is touched, so No leaves the same terminal frame in
    // place and nothing is sent to the device.
    FPrompter.QueueResult(TModalResult::No);
    EXPECT_FALSE(window->ShowContent(33)) << "declining keeps the view on show";
    EXPECT_EQ(window->ContentFrame, before);
    ASSERT_NE(window->ContentFrame, nullptr);
    // Checked apart from the pointer, since a frame could have survived but been hidden in
    // preparation for the switch.
    EXPECT_FALSE(window->ContentFrame->isHidden());
    EXPECT_TRUE(comms.Writes.isEmpty());

    FPrompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(window->ShowContent(33));
    ASSERT_NE(window->ContentFrame, nullptr);
    // The console works on the window's device, dialogs and clock like any view.
    EXPECT_NE(window->ContentFrame->WindowPrompter, nullptr);
    EXPECT_NE(window->ContentFrame->WindowClock, nullptr);
    // One write for the entry, although the view had been asked for twice: the declined attempt
    // sent nothing.
    EXPECT_EQ(comms.Writes, QStringList{QStringLiteral("1 enter")});
    EXPECT_TRUE(FPrompter.Calls().back().Text.contains(QLatin1String("SDI-12 device polling and logging")));
    EXPECT_EQ(FPrompter.Calls().back().Type, TDialogType::Warning);

    FPrompter.QueueResult(TModalResult::No);
    EXPECT_FALSE(window->ShowContent(1)) << "declining to resume keeps the console";
    EXPECT_EQ(window->ContentFrame->ContentId, 33);

    comms.CommandResult = 1; // no reply: the switch goes on after a disconnection
    FPrompter.QueueResult(TModalResult::Yes);
    EXPECT_TRUE(window->ShowContent(1));
    EXPECT_EQ(comms.Writes.last(), QStringLiteral("1 leave"));
    // The missing reply costs the connection but not the switch. The busy flag has to be released
    // on this path too, or the commands gated by it would stay disabled.
    EXPECT_EQ(comms.Disconnects, 1);
    EXPECT_FALSE(comms.IsBusy);

    // Not connected: no question, no write.
    FPrompter.Clear();
    FPrompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(window->ShowContent(33));
    // Taken after the entry, so the comparison below covers the way out of the console. The same
    // holds for the prompts, which are cleared on the next line.
    const qsizetype writes = comms.Writes.size();
    FPrompter.Clear();
    EXPECT_TRUE(window->ShowContent(1));
    EXPECT_TRUE(FPrompter.Calls().empty());
    EXPECT_EQ(comms.Writes.size(), writes);
}

// Each command first runs the window's own part and is then passed to the frame on show. The frame
// is the one present after that part, so tag 202 sent from the overview ends as "Execute
// PROGRAMDEVICE 202" and not as an entry of the overview.
TEST_F(TfrmMainTest, DispatcherForwardsAfterItsOwnCase)
{
    struct TCase {
        const char* Name;
        int Tag;
        std::function<void(TfrmMain&)> Arrange;
        // Only the end of the log is compared, because a switch of view puts the hooks of both
        // frames in front of it.
        QStringList ExpectedTail;
    };
    const TCase cases[] = {
        {"frame-only tag reaches the frame", 211, [](TfrmMain& w) { w.ShowContent(12); },
         {"Execute CONFIG_TAMRIXK4 211"}},
        {"overview already on show stays", 121, [](TfrmMain& w) { w.ShowContent(1); }, {"Execute LOGGEROVERVIEW 121"}},
        {"program switches and the new view receives the tag", 202, [](TfrmMain& w) { w.ShowContent(1); },
         {"Initialise PROGRAMDEVICE id=0", "Execute PROGRAMDEVICE 202"}},
        {"about then forward", 108, [](TfrmMain& w) { w.ShowContent(1); }, {"about", "Execute LOGGEROVERVIEW 108"}},
        {"abort reaches the frame", 110, [](TfrmMain& w) { w.ShowContent(1); }, {"Execute LOGGEROVERVIEW 110"}},
        {"general with its editor on show does nothing more", 201,
         [](TfrmMain& w) {
             // With a K4 profile, view 12 is already the right editor, so tag 201 has no view to
             // open and only the forwarding is left.
             w.SetProfile(Profile(8));
             w.ShowContent(12);
         },
         {"Execute CONFIG_TAMRIXK4 201"}},
        {"retrieve config with overview does nothing", 215, [](TfrmMain& w) { w.ShowContent(1); },
         {"Execute LOGGEROVERVIEW 215"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto window = MakeWindow();
        c.Arrange(*window);
        FLog.clear();
        // Raised beforehand so that the dispatch has something to clear: a dispatch that runs to
        // its end must leave the flag down.
        window->Disconnecting = true;
        window->ActionExecute(*window->Action(c.Tag));
        // Keeps the start index in the next line from becoming negative when the log is shorter
        // than the expected tail.
        ASSERT_GE(FLog.size(), c.ExpectedTail.size());
        EXPECT_EQ(FLog.mid(FLog.size() - c.ExpectedTail.size()), c.ExpectedTail);
        EXPECT_FALSE(window->Disconnecting);
    }
}

TEST_F(TfrmMainTest, RetrieveConfigStopsWhenTheEditorRefuses)
{
    auto window = MakeWindow(true);
    window->SetProfile(Profile(8));
    ASSERT_TRUE(window->ShowContent(12));
    TfrContentFrame* editor = window->ContentFrame;
    FLog.clear();
    window->ActionExecute(*window->Action(215));
    EXPECT_EQ(window->ContentFrame, editor);
    // The exact log shows two things: the editor is asked once, and after its refusal it still
    // receives the command, since it is still the frame on show.
    EXPECT_EQ(FLog, (QStringList{"CanLeave CONFIG_TAMRIXK4", "Execute CONFIG_TAMRIXK4 215"}));
}

// The command picks the editor by the profile's model: type 8 leads to view 12. It changes the
// ribbon tab in both halves of the test, but the view only where the model has an editor.
TEST_F(TfrmMainTest, GeneralOpensTheModelsEditorOnTheConfigurationTab)
{
    auto window = MakeWindow();
    window->SetProfile(Profile(8));
    window->ShowContent(1);
    window->ActionExecute(*window->Action(201));
    EXPECT_EQ(window->Ribbon()->ActiveTab(), QStringLiteral("ribPgConfigure"));
    ASSERT_NE(window->ContentFrame, nullptr);
    EXPECT_EQ(window->ContentFrame->FrameName, QStringLiteral("CONFIG_TAMRIXK4"));
    EXPECT_TRUE(window->Action(201)->isChecked());

    window->SetProfile(Profile(9)); // no editor for the former K9: only the tab changes
    // Moved away on purpose; the tab is already on the configuration page from the first half, so
    // a second change would not be noticed.
    window->Ribbon()->SetActiveTab(QStringLiteral("ribPgHome"));
    window->ActionExecute(*window->Action(201));
    EXPECT_EQ(window->Ribbon()->ActiveTab(), QStringLiteral("ribPgConfigure"));
    // This is the K4 editor left from the first half, not one chosen for the second profile.
    EXPECT_EQ(window->ContentFrame->FrameName, QStringLiteral("CONFIG_TAMRIXK4"));
}

// A No ends the dispatch before the frame hears of the command. Whether it also drops the link
// depends on the model: for tag 301, type 9 is disconnected once while type 10 stays connected.
TEST_F(TfrmMainTest, ConversionsAnsweredNoAreNotForwarded)
{
    struct TCase {
        const char* Name;
        int Tag;
        int LoggerType;
        int Answer;
        bool Forwarded;
        int Disconnects;
    };
    const TCase cases[] = {
        {"K9FX yes", 301, 10, TModalResult::Yes, true, 0},
        {"K9FX no", 301, 10, TModalResult::No, false, 0},
        {"K9FX no for the former model disconnects", 301, 9, TModalResult::No, false, 1},
        {"K4FX no keeps the connection", 305, 8, TModalResult::No, false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto window = MakeWindow();
        TFakeDeviceOps comms;
        window->SetProfile(Profile(c.LoggerType));
        window->SetDeviceOps(&comms);
        window->ShowContent(10);
        FLog.clear();
        // Removes whatever opening the view may have asked, so that exactly one question can be
        // demanded below.
        FPrompter.Clear();
        FPrompter.QueueResult(c.Answer);
        // The flag tells how far the dispatch got. A full run clears it, while the early end after
        // No leaves it raised, so it must equal the opposite of Forwarded.
        window->Disconnecting = true;
        window->ActionExecute(*window->Action(c.Tag));
        EXPECT_EQ(FLog.contains(QStringLiteral("Execute PROGRAMDEVICE %1").arg(c.Tag)), c.Forwarded);
        EXPECT_EQ(comms.Disconnects, c.Disconnects);
        EXPECT_EQ(window->Disconnecting, !c.Forwarded) << "a dispatch that ends early leaves the flag alone";
        // Asserted and not just expected, because the lines after it read the first entry.
        ASSERT_EQ(FPrompter.Calls().size(), 1u);
        EXPECT_EQ(FPrompter.Calls()[0].Type, TDialogType::Confirmation);
        EXPECT_TRUE(FPrompter.Calls()[0].Text.contains(c.Tag == 301 ? QLatin1String("Tamrix K9FX")
                                                                    : QLatin1String("Tamrix K4FX")));
    }
}

// Unlike a conversion answered No, the wrong model does not stop the command: the message is shown
// and the frame still receives tag 306. The log has one entry, so no view was switched on the way.
TEST_F(TfrmMainTest, CalibrationValuesForOtherModelsShowTheMessageAndForward)
{
    auto window = MakeWindow();
    window->SetProfile(Profile(8));
    window->ShowContent(1);
    FLog.clear();
    window->ActionExecute(*window->Action(306));
    EXPECT_EQ(FPrompter.Messages(), QStringList{QStringLiteral("Must be an Tamrix K8 device.")});
    EXPECT_EQ(FLog, QStringList{QStringLiteral("Execute LOGGEROVERVIEW 306")});
}

// Blanks around the typed word are dropped but its case counts. A stored password takes the place
// of the default and is not accepted in addition to it, which the last two cases show from both
// sides.
TEST_F(TfrmMainTest, IntegerDatabasePasswordIsASetting)
{
    struct TCase {
        const char* Name;
        // An empty optional means the dialog was cancelled, an empty string that OK was pressed
        // with nothing typed. Both leave the database closed.
        std::optional<QString> Typed;
        const char* Stored; // nullptr: nothing stored, the default applies
        bool Opens;
    };
    const TCase cases[] = {
        {"default with blanks", QStringLiteral(" vexmor "), nullptr, true},
        {"wrong case", QStringLiteral("VEXMOR"), nullptr, false},
        {"cancelled", std::nullopt, nullptr, false},
        {"empty OK", QString(), nullptr, false},
        {"changed setting", QStringLiteral("harbour"), "harbour", true},
        {"old password after change", QStringLiteral("vexmor"), "harbour", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A store for each case, so that a password written by one is not found by the next.
        TTempSettings settings;
        if (c.Stored)
            WriteRegString(QStringLiteral("IntegerDatabasePassword"), QString::fromUtf8(c.Stored));
        auto window = MakeWindow();
        FPassword = c.Typed;
        FPrompter.Clear();
        window->ActionExecute(*window->Action(421));
        // The window starts without a frame, so a refused password leaves ContentFrame null; the
        // null test has to come first.
        EXPECT_EQ(window->ContentFrame != nullptr && window->ContentFrame->FrameName == QLatin1String("INTEGERDATABASE"),
                  c.Opens);
        EXPECT_TRUE(FPrompter.Calls().empty()) << "a wrong password is not reported";
    }
}

// Three things decide whether a command is enabled: the window's own rules, the gates for a busy
// device or a running operation, and the frame's hook. The test changes one at a time and repeats
// the update.
TEST_F(TfrmMainTest, EnablingInTheWindowHonoursTheFrameHookAndBusyGates)
{
    auto window = MakeWindow();
    TFakeDeviceOps comms;
    window->SetProfile(Profile(8));
    window->SetDeviceOps(&comms);
    // Set directly, so the window counts as having an open, loaded profile without anything being
    // read from disk.
    window->ProfileOpen = true;
    window->ConfigLoaded = true;
    window->ShowContent(12);
    window->UpdateAllActions();
    EXPECT_TRUE(window->Action(211)->isEnabled()) << "the editor's hook has the last word";
    EXPECT_TRUE(window->Action(202)->isEnabled());

    comms.IsBusy = true;
    // The recording editor would enable 211 again if it were asked. That the action stays disabled
    // therefore proves that the busy gate comes before the hook and skips it.
    window->UpdateAllActions();
    EXPECT_FALSE(window->Action(211)->isEnabled()) << "a busy device disables before the hook is asked";
    EXPECT_FALSE(window->Action(202)->isEnabled());
    EXPECT_TRUE(window->Action(110)->isEnabled());

    comms.IsBusy = false;
    window->ShowContent(10);
    // The cast holds because MakeWindow registers view 10 as a recording frame. This gate is the
    // frame's own operation; the device has just been set back to not busy.
    static_cast<TRecordingFrame*>(window->ContentFrame)->Running = true;
    window->UpdateAllActions();
    EXPECT_FALSE(window->Action(201)->isEnabled());
    EXPECT_FALSE(window->Action(107)->isEnabled()) << "Preferences may move the data folder the operation writes to";
    EXPECT_TRUE(window->Action(110)->isEnabled()) << "Abort ends the operation";
}

TEST_F(TfrmMainTest, AFailingFrameRuleKeepsWhatItSetAndTheUpdateGoesOn)
{
    auto window = MakeWindow();
    window->SetProfile(Profile(8));
    window->ProfileOpen = true;
    window->ConfigLoaded = true;
    window->ShowContent(2);
    static_cast<TRecordingFrame*>(window->ContentFrame)->ThrowOnUpdate = true;
    // The exception has to be caught for one action at a time. Caught around the whole loop, it
    // would end the update at 121 and leave the actions after it in their former state.
    EXPECT_NO_THROW(window->UpdateAllActions());
    EXPECT_FALSE(window->Action(121)->isEnabled()) << "what the hook set before it failed stays";
    EXPECT_TRUE(window->Action(122)->isEnabled()) << "later actions are still updated";
}

// With no profile open, the general diagnostics and public database groups are shown. Opening a
// K8, type 17, swaps them for the K8 diagnostics and advanced view groups.
TEST_F(TfrmMainTest, RibbonGroupsFollowTheOpenModel)
{
    auto window = MakeWindow();
    window->UpdateAllActions();
    TRibbon* ribbon = window->Ribbon();
    EXPECT_TRUE(ribbon->GroupVisible(QStringLiteral("ribGrpDiagnostics")));
    EXPECT_FALSE(ribbon->GroupVisible(QStringLiteral("ribGrpK8Diagnostics")));
    EXPECT_FALSE(ribbon->GroupVisible(QStringLiteral("ribGrpAdvanced")));
    EXPECT_TRUE(ribbon->GroupVisible(QStringLiteral("ribGrpDBPublic")));

    window->SetProfile(Profile(17));
    window->ProfileOpen = true;
    window->UpdateAllActions();
    EXPECT_FALSE(ribbon->GroupVisible(QStringLiteral("ribGrpDiagnostics")));
    EXPECT_TRUE(ribbon->GroupVisible(QStringLiteral("ribGrpK8Diagnostics")));
    EXPECT_TRUE(ribbon->GroupVisible(QStringLiteral("ribGrpViewAdv")));
    EXPECT_FALSE(ribbon->GroupVisible(QStringLiteral("ribGrpDBPublic")));
}

// The advanced group is filled on connection and depends on the model. Filling must replace its
// content and not add to it: type 10 gets two buttons, and a second filling must still give two
// and not four.
TEST_F(TfrmMainTest, ReconnectDoesNotDoubleTheAdvancedButtons)
{
    auto window = MakeWindow();
    TFakeDeviceOps comms;
    window->SetProfile(Profile(10));
    window->SetDeviceOps(&comms);
    window->FillAdvancedGroup();
    EXPECT_EQ(window->Ribbon()->ButtonCount(QStringLiteral("ribGrpAdvanced")), 2); // 301 and 205
    window->FillAdvancedGroup();
    EXPECT_EQ(window->Ribbon()->ButtonCount(QStringLiteral("ribGrpAdvanced")), 2);
    window->UpdateAllActions();
    EXPECT_TRUE(window->Ribbon()->GroupVisible(QStringLiteral("ribGrpAdvanced")));

    // The state at a loss in the middle of an operation: the link is gone but the busy flag is
    // still up.
    comms.IsConnected = false;
    comms.IsBusy = true;
    window->ConnectionLost();
    // Losing the link has to undo both things the connection left behind, the filled group and the
    // busy flag.
    EXPECT_EQ(window->Ribbon()->ButtonCount(QStringLiteral("ribGrpAdvanced")), 0);
    EXPECT_FALSE(comms.IsBusy);
}

// A lost link can end with no question, with a cancelled one, or with a wish to reconnect that
// cannot be met. In all three cases the pending mark must be down again when the status refresh
// returns.
TEST_F(TfrmMainTest, LostPromptIsClearedWhenNothingIsAsked)
{
    struct TCase {
        const char* Name;
        int LoggerType;
        int Answer;
        // This also sets up the case: 0 prompts means that the loss counts as told already, and 1
        // that it is still to be told.
        int Prompts;
    };
    const TCase cases[] = {
        {"K6 shows nothing", 5, TModalResult::Cancel, 0},
        {"K8 cancel", 17, TModalResult::Cancel, 1},
        {"Pindrel reconnect not available yet", 18, TModalResult::Yes, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto window = MakeWindow();
        TFakeDeviceOps comms;
        comms.IsConnected = false;
        window->SetProfile(Profile(c.LoggerType));
        window->ProfileOpen = true;
        window->SetDeviceOps(&comms);
        // The K8 family's link was up and its loss is not told yet (the
        // prompt is that telling); the K6's loss was told already.
        window->Session().LinkLossTold = c.Prompts == 0;
        FPrompter.Clear();
        // Queued for the K6 as well, where it stays unused because no question is expected.
        FPrompter.QueueResult(c.Answer);
        window->UpdateStatus();
        // Asserted, since the captions of the first prompt are read next and there may be none.
        ASSERT_EQ(static_cast<int>(FPrompter.Calls().size()), c.Prompts);
        if (c.Prompts > 0) {
            // The button that reconnects says so.
            EXPECT_EQ(FPrompter.Calls().front().Captions, QStringList{QStringLiteral("Reconnect")});
        }
        EXPECT_FALSE(window->LostPromptPending);
        EXPECT_EQ(window->Status()->ConnectionText(), QStringLiteral("Disconnected"));
    }
}

// The caption is built from the serial number, the model and the address; the profile's name
// temp123 does not appear in it. The refresh also removes the message that had been set before it.
TEST_F(TfrmMainTest, StatusRefreshSetsCaptionPanelsAndClearsTheMessage)
{
    auto window = MakeWindow();
    TFakeDeviceOps comms;
    window->SetProfile(TProfileSummary{QStringLiteral("temp123"), QStringLiteral("K4-9"), 8, 5, QStringLiteral("192.0.2.1")});
    window->ProfileOpen = true;
    window->SetDeviceOps(&comms);
    Globals().EncryptionEnabled = true;
    window->SetStatus(nullptr, QStringLiteral("Reading"), false, false, false);
    EXPECT_EQ(window->Status()->Message(), QStringLiteral("Reading"));
    window->UpdateStatus();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vantelo 3 - Torvesk Solutions - K4-9 (Tamrix K4) - 192.0.2.1"));
    EXPECT_EQ(window->Status()->ConnectionText(), QStringLiteral("Connected"));
    EXPECT_TRUE(window->Status()->EncryptionShown());
    EXPECT_FALSE(window->Status()->WiFiShown());
    EXPECT_TRUE(window->Status()->Message().isEmpty());

    // With a lamp flag set, the call is a pulse of the lamp and the text is not shown, so the
    // message stays empty.
    window->SetStatus(nullptr, QStringLiteral("ignored"), true, true, false);
    EXPECT_TRUE(window->Status()->TransmitLit());
    EXPECT_FALSE(window->Status()->ReceiveLit()) << "with both set only the transmit lamp pulses";
    EXPECT_TRUE(window->Status()->Message().isEmpty());
}

// The flag is cleared when the bar appears, so that an abort left from earlier cannot end the new
// operation at once, and again when the bar goes, so that a press during this operation does not
// reach the next one.
TEST_F(TfrmMainTest, AbortBarClearsTheAbortFlagBothWays)
{
    auto window = MakeWindow();
    Globals().AbortOperation = true;
    window->ShowAbortBar(true);
    EXPECT_FALSE(Globals().AbortOperation);
    EXPECT_TRUE(window->Status()->AbortShown());
    // The user presses the status bar's Abort button.
    window->show();
    auto* button = window->Status()->findChild<QToolButton*>(QStringLiteral("btnAbort"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    // The button repeats the text of action 110, so the two cannot drift apart in wording.
    EXPECT_EQ(button->text(), window->Action(110)->text());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(Globals().AbortOperation);
    window->ShowAbortBar(false);
    EXPECT_FALSE(button->isVisible());
    EXPECT_FALSE(Globals().AbortOperation);
    EXPECT_FALSE(window->Status()->AbortShown());
}

TEST_F(TfrmMainTest, LanguageSwitchRelabelsTheRibbon)
{
    // The file starts with a UTF-8 byte order mark. The string is split after \x9C because a hex
    // escape takes in every hex digit that follows, and the b and e of the next word are hex
    // digits.
    WriteAll(QDir(FDir.path()).filePath(QStringLiteral("Vantelo3_Languages.ini")),
             QByteArray("\xEF\xBB\xBF[1031]\r\n"
                        "Main_ribPgHome=\"Start\"\r\n"
                        "Main_actOverview=\"\xC3\x9C" "bersicht\"\r\n"
                        "Main_ribGrpViews=\"Ansichten\"\r\n"
                        "Main_dxBarLargeButton1=\"Automatisch entladen\"\r\n"
                        "Main_actUnloadAuto=\"Automatisch\"\r\n"));
    auto window = MakeWindow();
    TRibbon* ribbon = window->Ribbon();
    Globals().Locale = 1031;
    window->SetLanguage(1031);
    EXPECT_EQ(ribbon->TabCaption(QStringLiteral("ribPgHome")), QStringLiteral("Start"));
    // This page has no line in the file, so it keeps the stored wording while its neighbours are
    // translated.
    EXPECT_EQ(ribbon->TabCaption(QStringLiteral("ribPgManufacture")), QStringLiteral("Manufacture"));
    EXPECT_EQ(window->Action(121)->text(), QString::fromUtf8("\xC3\x9C" "bersicht"));
    const auto overviewButtons = ribbon->Buttons(QStringLiteral("ribGrpViews"));
    ASSERT_FALSE(overviewButtons.isEmpty());
    EXPECT_EQ(overviewButtons.first()->Caption(), QString::fromUtf8("\xC3\x9C" "bersicht"));
    // The button has a caption of its own, apart from its action: the file gives it "Automatisch
    // entladen", while action 131 is given the shorter "Automatisch".
    EXPECT_EQ(ribbon->NamedButton(QStringLiteral("dxBarLargeButton1"))->Caption(), QStringLiteral("Automatisch entladen"));
    EXPECT_EQ(window->Action(131)->text(), QStringLiteral("Automatisch"));
    EXPECT_TRUE(window->HelpFile().endsWith(QLatin1String("/Vantelo3-1031.chm"))) << window->HelpFile().toStdString();

    window->SetLanguage(1033); // no section: back to the stored wording at once
    EXPECT_EQ(ribbon->TabCaption(QStringLiteral("ribPgHome")), QStringLiteral("Home"));
    EXPECT_EQ(window->Action(121)->text(), QStringLiteral("Overview"));
    EXPECT_EQ(ribbon->NamedButton(QStringLiteral("dxBarLargeButton1"))->Caption(), QStringLiteral("Automatic Unload"));
}

// The dialog itself is replaced by a log entry, so the test sees what the window does around it.
// The old message serves as a marker: it is gone only if the status was refreshed afterwards.
TEST_F(TfrmMainTest, PreferencesRefreshStatusAndLanguageAfterTheDialog)
{
    auto window = MakeWindow();
    window->SetStatus(nullptr, QStringLiteral("old message"), false, false, false);
    window->ActionExecute(*window->Action(107));
    EXPECT_TRUE(FLog.contains(QStringLiteral("preferences")));
    EXPECT_TRUE(window->Status()->Message().isEmpty());
    // The language is applied first, so the caption built after it stays whole.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vantelo 3 - Torvesk Solutions"));
}

// The journal of saves in progress follows the data folder after the
// dialog, also where the temporary folder has not been set: it never lands
// in the folder the program was started from.
TEST_F(TfrmMainTest, TheSaveJournalAfterPreferencesStaysBelowTheDataFolder)
{
    QTemporaryDir started;
    ASSERT_TRUE(started.isValid());
    const QString before = QDir::currentPath();
    // The current folder becomes an empty one of the test's own. A journal path that came out
    // relative would create something in it, which the emptiness checks below would find.
    ASSERT_TRUE(QDir::setCurrent(started.path()));
    // The journal must end up in the same place whether the temporary folder is unset or set to
    // the usual one below the data folder.
    for (const QString& temp : {QString(), Globals().BaseFolder + QStringLiteral("Temp/")}) {
        SCOPED_TRACE(temp.toStdString());
        Globals().TempFolder = temp;
        auto window = MakeWindow();
        window->ActionExecute(*window->Action(107));
        EXPECT_EQ(ReplaceJournalFolder(), Globals().BaseFolder + QStringLiteral("Temp/Replacing/"));
        {
            // The block ends the note's life before the folder is inspected, so both its beginning
            // and its end are covered.
            const TReplaceNote note(FDir.filePath(QStringLiteral("Weir 3.ini")));
        }
        // Hidden entries are asked for explicitly, because QDir leaves out names that begin with a
        // dot by default.
        EXPECT_TRUE(QDir(started.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }
    // No data folder at all: no journal, and nothing made where it started.
    Globals() = TGlobalSettings{};
    {
        auto window = MakeWindow();
        window->ActionExecute(*window->Action(107));
        // With no data folder the journal path is empty; the note that follows must then do its
        // work without creating anything in the current folder.
        EXPECT_EQ(ReplaceJournalFolder(), QString());
        const TReplaceNote note(FDir.filePath(QStringLiteral("Weir 3.ini")));
    }
    EXPECT_TRUE(QDir(started.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    // The journal folder is kept for the whole process, so it is reset for the tests that follow,
    // and so is the current folder.
    SetReplaceJournalFolder(QString());
    ASSERT_TRUE(QDir::setCurrent(before));
}

// Both texts go to the log file, but only the second reaches the user. There the wording is fixed
// at the start and the exception's own text comes last, so the two ends are checked separately.
TEST_F(TfrmMainTest, ExceptionsAreLoggedAndOnlyOthersShown)
{
    auto window = MakeWindow();
    window->OnAppException(QStringLiteral("List index OUT OF BOUNDS (5)"));
    EXPECT_TRUE(FPrompter.Calls().empty());
    window->OnAppException(QStringLiteral("Disk full"));
    ASSERT_EQ(FPrompter.Messages().size(), 1);
    EXPECT_TRUE(FPrompter.Messages().first().startsWith(QLatin1String("Vantelo has encountered a problem.")));
    EXPECT_TRUE(FPrompter.Messages().first().endsWith(QLatin1String("Disk full")));
    const QByteArray log = ReadAll(Globals().LogsFolder + QStringLiteral("Exceptions.log"));
    EXPECT_TRUE(log.contains("List index OUT OF BOUNDS (5)"));
    EXPECT_TRUE(log.contains("Disk full"));
}

TEST_F(TfrmMainTest, CloseRequestAsksOnlyForAConnectedK8Console)
{
    auto window = MakeWindow();
    TFakeDeviceOps comms;
    window->SetDeviceOps(&comms);
    FPrompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(window->ShowContent(33));
    // Drops the "1 enter" from opening the console, so that the later comparison holds only what
    // closing sends.
    comms.Writes.clear();

    FPrompter.Clear();
    FPrompter.QueueResult(TModalResult::No);
    // No must leave everything as it was: the link stays up and the abort flag stays down.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(comms.IsConnected);
    EXPECT_FALSE(Globals().AbortOperation);

    FPrompter.QueueResult(TModalResult::Yes);
    // Yes goes the whole way in one step: the device leaves command mode, the link is closed and
    // running work is told to stop.
    EXPECT_TRUE(window->close());
    EXPECT_EQ(comms.Writes, QStringList{QStringLiteral("1 leave")});
    EXPECT_FALSE(comms.IsConnected);
    EXPECT_TRUE(Globals().AbortOperation);

    auto plain = MakeWindow();
    FPrompter.Clear();
    // The flag is global and the first window's closing has just raised it. Without this reset the
    // last line would pass whatever the second window did.
    Globals().AbortOperation = false;
    EXPECT_TRUE(plain->close());
    EXPECT_TRUE(FPrompter.Calls().empty());
    EXPECT_TRUE(Globals().AbortOperation);
}

namespace {

// A start in a fresh settings store whose base folder and program folder are
// temporary folders.
class TfrmMainStartTest : public ::testing::Test {
protected:
    // The folders and the base folder setting have to exist before a window is made, since
    // FormCreate takes the folder from the settings and fills Globals() from it.
    void SetUp() override
    {
        Globals() = TGlobalSettings{};
        FBase = FDir.path() + QStringLiteral("/Base/");
        FProgram = FDir.path() + QStringLiteral("/Program/");
        QDir().mkpath(FBase);
        QDir().mkpath(FProgram);
        WriteRegString(QStringLiteral("BaseFolder"), FBase);
    }
    void TearDown() override { Globals() = TGlobalSettings{}; }

    std::unique_ptr<TfrmMain> MakeWindow(QStringList arguments = {QStringLiteral("vantelo3")})
    {
        TMainServices services;
        services.Prompter = &FPrompter;
        services.ProgramFolder = FProgram;
        // The same path for all windows of one test, so that they can find each other as
        // instances, and a different one for the next test.
        services.RuntimeFolder = FDir.path() + QStringLiteral("/run");
        services.Arguments = std::move(arguments);
        // Nothing is unpacked. The call is noted as "archive -> folder", and the result is
        // whatever the test has chosen, so a refused archive can be played without making one.
        services.Unzip = [this](const QString& zip, const QString& folder) {
            FUnzips << QFileInfo(zip).fileName() + QStringLiteral(" -> ") + folder;
            return FUnzipResult;
        };
        // A store that knows a single profile, a K4 named "Weir 3"; any other name gives an empty
        // result.
        services.FindProfile = [](const QString& name) -> std::optional<TProfileSummary> {
            if (name != QLatin1String("Weir 3"))
                return std::nullopt;
            return TProfileSummary{name, QStringLiteral("K4-1"), 8, 3, QString()};
        };
        services.OpenUrl = [this](const QUrl& url) {
            // Noted before the answer, so a file counts as handed over even when the test says
            // that no viewer took it.
            FOpened << url.toLocalFile();
            return FViewer;
        };
        return std::make_unique<TfrmMain>(std::move(services));
    }

    // Declared first, so the temporary store is in place before the other members and SetUp, and
    // is taken down after them.
    TTempSettings FSettings;
    QTemporaryDir FDir;
    QString FBase;
    QString FProgram;
    TScriptedPrompter FPrompter;
    QStringList FUnzips;
    TUnzipResult FUnzipResult = TUnzipResult::Done;
    QStringList FOpened; // files handed to the desktop's viewer
    bool FViewer = true; // a viewer takes them
};

} // namespace

TEST_F(TfrmMainStartTest, CreateLoadsSettingsMakesFoldersAndCleansRecentProfiles)
{
    // Four lines go in and two remain: the empty line and the working profile temp4711 are
    // dropped, while "Weir 3" and "Temp1" stay in their order.
    WriteRegString(QStringLiteral("RecentProfiles"), QStringLiteral("Weir 3\r\n\r\ntemp4711\r\nTemp1\r\n"));
    WriteRegBool(QStringLiteral("ShowWebsite"), false);
    auto window = MakeWindow();
    ASSERT_TRUE(window->FormCreate());
    EXPECT_EQ(Globals().BaseFolder, FBase);
    EXPECT_TRUE(QFileInfo(FBase + QStringLiteral("Logs")).isDir());
    EXPECT_TRUE(QFileInfo(FBase + QStringLiteral("Temp")).isDir());
    EXPECT_EQ(Globals().LogsFolder, FBase + QStringLiteral("Logs/"));
    EXPECT_FALSE(Globals().ShowWebsite);
    EXPECT_FALSE(Globals().CommandLineMode);
    EXPECT_EQ(window->RecentProfiles(), (QStringList{QStringLiteral("Weir 3"), QStringLiteral("Temp1")}));
    // "Temp1" is no working profile: it stays, though no profile goes by it
    // at this moment.
    window->FormShow();
    EXPECT_EQ(window->RecentProfiles(), (QStringList{QStringLiteral("Weir 3"), QStringLiteral("Temp1")}));
    // The cleaned list is also written back to the settings, with a line end after every name
    // including the last.
    EXPECT_EQ(ReadRegString(QStringLiteral("RecentProfiles"), {}), QStringLiteral("Weir 3\r\nTemp1\r\n"));
    EXPECT_TRUE(window->FirstInstance());

    // The first window is still alive here, so the second finds an instance running even though
    // both are in the same process.
    auto second = MakeWindow();
    ASSERT_TRUE(second->FormCreate());
    EXPECT_FALSE(second->FirstInstance()) << "a later instance runs but is not the first";
}

// A manufacturing-database engine the program does not know is told at the
// start, naming the setting and its value; a known one is not mentioned.
TEST_F(TfrmMainStartTest, AnUnknownManufacturingDatabaseEngineIsToldAtTheStart)
{
    // The engine's name is accepted in any mix of case, but a shortened name, a blank at the end
    // or an empty value is not. The port is looked at only for PostgreSQL: "5433x" is told there
    // and passes unnoticed with SQLite.
    const struct {
        const char* Engine;
        const char* Port;    // nullptr: none stored
        const char* Told;    // the setting named, or nullptr: nothing told
        const char* Value;
    } cases[] = {
        {"Postgres", nullptr, "ManufacturingDb/Engine", "Postgres"},
        {"PostgreSQL ", nullptr, "ManufacturingDb/Engine", "PostgreSQL "},
        {"", nullptr, "ManufacturingDb/Engine", ""},
        {"postgresql", nullptr, nullptr, nullptr},
        {"sqlite", nullptr, nullptr, nullptr},
        {"PostgreSQL", "5433x", "ManufacturingDb/Port", "5433x"},
        {"PostgreSQL", "5433", nullptr, nullptr},
        {"SQLite", "5433x", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Engine) + " / " + (c.Port ? c.Port : "no port"));
        FPrompter.Clear();
        const auto key = OpenAppKey(QStringLiteral("ManufacturingDb"));
        WriteKeyString(*key, QStringLiteral("Engine"), QString::fromLatin1(c.Engine));
        // All cases share the fixture's settings store, so a port written by an earlier case has
        // to be removed.
        key->remove(QStringLiteral("Port"));
        if (c.Port)
            WriteKeyString(*key, QStringLiteral("Port"), QString::fromLatin1(c.Port));
        auto window = MakeWindow();
        ASSERT_TRUE(window->FormCreate());
        // A start may show other messages, so only those that name a setting of this group are
        // counted.
        const QStringList told = FPrompter.Messages().filter(QStringLiteral("ManufacturingDb/"));
        if (!c.Told) {
            EXPECT_TRUE(told.isEmpty()) << qPrintable(told.join(u'|'));
            continue;
        }
        ASSERT_EQ(told.size(), 1) << qPrintable(FPrompter.Messages().join(u'|'));
        EXPECT_TRUE(told.front().contains(QString::fromLatin1(c.Told)));
        // The value is looked for together with its quotes, which make the blank at the end of
        // "PostgreSQL " and even an empty value visible to the user.
        EXPECT_TRUE(told.front().contains(QStringLiteral("\"%1\"").arg(QString::fromLatin1(c.Value))));
        EXPECT_FALSE(QFileInfo::exists(FBase + QStringLiteral("Manufacturing"))) << "nothing is stored";
    }
}

// Only a start while no other instance runs is the first: one that began
// while the first ran keeps its working profile after the first has ended,
// until it ends itself.
TEST_F(TfrmMainStartTest, AStartWhileALaterInstanceRunsLeavesItsWorkingProfile)
{
    const QString working = FBase + QStringLiteral("temp512");
    auto first = MakeWindow();
    ASSERT_TRUE(first->FormCreate());
    ASSERT_TRUE(first->FirstInstance());
    auto second = MakeWindow();
    ASSERT_TRUE(second->FormCreate());
    EXPECT_FALSE(second->FirstInstance());
    // Made only after both starts are over; a start that counts as the first would remove such a
    // folder, as the end of the test shows.
    ASSERT_TRUE(QDir().mkpath(working)); // the second's unnamed connection
    // The first instance ends while the second goes on, the situation in which "no first instance"
    // must not be taken for "no instance".
    first.reset();

    auto third = MakeWindow();
    ASSERT_TRUE(third->FormCreate());
    EXPECT_FALSE(third->FirstInstance()) << "the second still runs";
    EXPECT_TRUE(QFileInfo(working).isDir());
    third.reset();
    // Both must be gone before the next start can count as the first one again.
    second.reset();

    auto next = MakeWindow();
    ASSERT_TRUE(next->FormCreate());
    EXPECT_TRUE(next->FirstInstance());
    EXPECT_FALSE(QFileInfo::exists(working)) << "left behind once no instance runs";
}

// NewInstall decides what a start does. 1 runs the first-start work and is then set to 0; any
// other value, or none, is left as it is and no package is touched.
TEST_F(TfrmMainStartTest, FirstStartAfterInstallation)
{
    struct TCase {
        const char* Name;
        std::optional<int> NewInstall;
        bool Packages;
        TUnzipResult UnzipResult;
        int NewInstallAfter; // -1: still missing
        QStringList Unzips;
        // Two messages belong to the migration question and its report. Each refused archive adds
        // one, so two refused archives give 2 + 2 = 4.
        int Messages;
    };
    const TCase cases[] = {
        {"missing", std::nullopt, true, TUnzipResult::Done, -1, {}, 0},
        {"two", 2, true, TUnzipResult::Done, 2, {}, 0},
        // A first start with no profiles asks about the previous version's
        // profiles; the default answer looks for them and reports none.
        {"one without packages", 1, false, TUnzipResult::Done, 0, {}, 2},
        {"one with packages", 1, true, TUnzipResult::Done, 0, {"TorveskHardwareFWSW.zip -> Programs/", "Sounds.zip -> Sounds/"}, 2},
        {"one with a refused archive", 1, true, TUnzipResult::UnsafeEntry, 0,
         {"TorveskHardwareFWSW.zip -> Programs/", "Sounds.zip -> Sounds/"}, 4},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // This covers the fixture's own store for the length of one case, so the base folder has
        // to be written again.
        TTempSettings settings;
        WriteRegString(QStringLiteral("BaseFolder"), FBase);
        if (c.NewInstall)
            WriteRegInt(QStringLiteral("NewInstall"), *c.NewInstall);
        // Both folders are emptied so that no case finds the files of the one before. In the cases
        // without packages the program folder stays away altogether.
        QDir(FProgram).removeRecursively();
        QDir(FBase).removeRecursively();
        QDir().mkpath(FBase);
        // Planted to show that a first start clears it away, and that any other start leaves it
        // alone.
        WriteAll(FBase + QStringLiteral("GridSizes.ini"), "[Grid]\r\n");
        if (c.Packages) {
            WriteAll(FProgram + QStringLiteral("Programs/TorveskHardwareFWSW.zip"), "zip");
            WriteAll(FProgram + QStringLiteral("Programs/CurrentVersions.xml"), "<catalogue/>");
            WriteAll(FProgram + QStringLiteral("Sounds/Sounds.zip"), "zip");
        }
        FUnzips.clear();
        FPrompter.Clear();
        FUnzipResult = c.UnzipResult;
        auto window = MakeWindow();
        ASSERT_TRUE(window->FormCreate());
        // The default -1 is what comes back when nothing is stored, which tells "never written"
        // from the stored values 0 and 2.
        EXPECT_EQ(ReadRegInt(QStringLiteral("NewInstall"), -1), c.NewInstallAfter);
        QStringList expected;
        // The table leaves out the base folder, known only at run time. "Sounds.zip -> Sounds/"
        // becomes "Sounds.zip -> " followed by the base folder and "Sounds/".
        for (const QString& line : c.Unzips)
            expected << QString(line).replace(QLatin1String("-> "), QStringLiteral("-> ") + FBase);
        EXPECT_EQ(FUnzips, expected);
        EXPECT_EQ(static_cast<int>(FPrompter.Messages().size()), c.Messages);
        const bool firstStart = c.NewInstall == 1;
        EXPECT_EQ(FPrompter.Messages().contains(QStringLiteral("Do you want to migrate all Vantelo2 profiles to Vantelo3?")),
                  firstStart);
        EXPECT_EQ(QFileInfo::exists(FBase + QStringLiteral("GridSizes.ini")), !firstStart);
        // The catalogue is copied even when the archives were refused; it is absent only when the
        // start is not a first one or nothing was shipped.
        EXPECT_EQ(ReadAll(FBase + QStringLiteral("Programs/CurrentVersions.xml")),
                  firstStart && c.Packages ? QByteArray("<catalogue/>") : QByteArray());
    }
}

// A first start after an installation while another station sharing the
// data folder installs a device package into its Programs folder (it holds
// the folder's lock): the user stops the wait, and the package and the
// catalogue there stay as that station leaves them, and the user is told;
// once the folder is free, a first start unpacks the package and replaces
// the catalogue.
TEST_F(TfrmMainStartTest, AFirstStartChangesTheProgramsFolderOnlyUnderItsLock)
{
    WriteAll(FProgram + QStringLiteral("Programs/TorveskHardwareFWSW.zip"), "zip");
    WriteAll(FProgram + QStringLiteral("Programs/CurrentVersions.xml"), "<catalogue/>");
    const QString programs = FBase + QStringLiteral("Programs/");
    // A different text from the shipped catalogue, so that reading the file tells at once whose
    // version is there.
    WriteAll(programs + QStringLiteral("CurrentVersions.xml"), "<the other station's/>");
    const QString unzipped = QStringLiteral("TorveskHardwareFWSW.zip -> ") + programs;
    {
        // The lock is kept in a static variable because it must outlive this function, which only
        // reports whether it was taken. The folder is captured by value for the same reason that
        // it runs elsewhere: it relies on nothing local to the test.
        THeldElsewhere station([programs] {
            static std::unique_ptr<TProgramsFolderLock> lock;
            lock = std::make_unique<TProgramsFolderLock>(programs, 0);
            return lock->Held();
        });
        ASSERT_TRUE(station.Taken);
        WriteRegInt(QStringLiteral("NewInstall"), 1);
        auto window = MakeWindow();
        // The user's Abort in the window's wait, at once.
        int waits = 0;
        const TProfileWriteLock::TWaitWatcherScope abort([&waits](const TProfileWriteLock::TWaitNotice& notice) {
            // A wait may notify several times; only its first notice is counted, so the number is
            // that of waits and not of ticks. Returning false gives up the wait.
            waits += notice.First ? 1 : 0;
            return false;
        });
        ASSERT_TRUE(window->FormCreate());
        const QString told = FPrompter.Messages().join(QLatin1Char('|'));
        EXPECT_GE(waits, 1) << "the start waited for the station";
        EXPECT_FALSE(FUnzips.contains(unzipped)) << qPrintable(FUnzips.join(QLatin1Char('|')));
        EXPECT_EQ(ReadAll(programs + QStringLiteral("CurrentVersions.xml")), QByteArray("<the other station's/>"));
        // The message names the folder in the platform's own notation and without the closing
        // slash, so the expected text is converted in the same way.
        EXPECT_TRUE(told.contains(QDir::toNativeSeparators(QDir::cleanPath(programs)))) << qPrintable(told);
    }
    FUnzips.clear();
    // Written again because a first start uses the value up. The station and the first window
    // ended with the block above, so the folder is free now.
    WriteRegInt(QStringLiteral("NewInstall"), 1);
    auto window = MakeWindow();
    ASSERT_TRUE(window->FormCreate());
    EXPECT_TRUE(FUnzips.contains(unzipped)) << qPrintable(FUnzips.join(QLatin1Char('|')));
    EXPECT_EQ(ReadAll(programs + QStringLiteral("CurrentVersions.xml")), QByteArray("<catalogue/>"));
}

// Once a profile is named on the command line, nobody is there to answer a dialog, so messages and
// exceptions have to go to a log. The prompter must not have been called by the end, whatever was
// reported on the way.
TEST_F(TfrmMainStartTest, CommandLineRunLogsInsteadOfShowingDialogs)
{
    WriteRegBool(QStringLiteral("AutoLoadProfile"), true);
    WriteRegString(QStringLiteral("RecentProfiles"), QStringLiteral("Weir 3\r\n"));

    auto window = MakeWindow({QStringLiteral("vantelo3"), QStringLiteral("Weir 3")});
    ASSERT_TRUE(window->FormCreate());
    TLoggerProfile stored(FBase);
    stored.Name = QStringLiteral("Weir 3");
    stored.SerialNo = QStringLiteral("K4-1");
    stored.SetLoggerType(8);
    QDir().mkpath(FBase + QStringLiteral("Weir 3"));
    // The profile must be on disk before the run opens it further down; its serial number is also
    // what the log file is found by.
    ASSERT_TRUE(stored.SaveProfile()) << qPrintable(stored.LastError());
    window->FormShow();
    EXPECT_TRUE(Globals().CommandLineMode);
    EXPECT_FALSE(window->QuitRequested());
    // Asserted because the next line takes the value out of the optional.
    ASSERT_EQ(window->UnattendedProfile(), std::optional<QString>(QStringLiteral("Weir 3")));
    TUnattendedRun run(window->Session(), *window->UnattendedProfile());
    window->ShowUnattendedRun(&run);
    ASSERT_TRUE(run.Open());
    EXPECT_TRUE(run.ProfileFound());
    // The return value is 0, as there is no button that could have been pressed.
    EXPECT_EQ(window->ReportMessage(QStringLiteral("Unload successful"), TDialogType::Information), 0);
    window->OnAppException(QStringLiteral("Disk full"));
    EXPECT_TRUE(FPrompter.Calls().empty()) << "no dialog in the unattended run";
    // The log bears the serial number, K4-1, and lies directly in the base folder. Each line in it
    // names the profile, here "Weir 3", before the message.
    const QString log = QString::fromLatin1(ReadAll(FBase + QStringLiteral("K4-1.log")));
    EXPECT_TRUE(log.contains(QLatin1String(", Weir 3: Unload successful\n"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QLatin1String("Disk full")));
}

TEST_F(TfrmMainStartTest, UnknownCommandLineProfileEndsTheRunWithALogLine)
{
    WriteRegBool(QStringLiteral("AutoLoadProfile"), true);
    WriteRegString(QStringLiteral("RecentProfiles"), QStringLiteral("Weir 3\r\n"));
    // The name points out of the base folder and is not a stored profile either. It has to be
    // turned down as a name and is repeated unchanged in the log line.
    auto window = MakeWindow({QStringLiteral("vantelo3"), QStringLiteral("../Nobody")});
    ASSERT_TRUE(window->FormCreate());
    window->FormShow();
    TUnattendedRun run(window->Session(), *window->UnattendedProfile());
    window->ShowUnattendedRun(&run);
    // Opening fails before any profile is loaded, so the run ends with code 1 and has no serial
    // number to name a log after; the line goes to the general CommandLine.log instead.
    EXPECT_FALSE(run.Open());
    EXPECT_EQ(run.ExitCode(), 1);
    EXPECT_FALSE(run.ProfileFound());
    EXPECT_TRUE(FPrompter.Calls().empty());
    const QString log = QString::fromLatin1(ReadAll(FBase + QStringLiteral("Logs/CommandLine.log")));
    EXPECT_TRUE(log.endsWith(QLatin1String(", ../Nobody: Invalid Logger Profile name given\n"))) << log.toStdString();
}

// F1 opens the help file of the language in use with the desktop's viewer;
// without the file or a viewer the user reads why nothing opened.
TEST_F(TfrmMainStartTest, F1OpensTheHelpFileWithTheDesktopViewer)
{
    struct TCase {
        const char* Name;
        bool File;
        bool Viewer;
        const char* Message; // empty: none
    };
    const TCase cases[] = {
        {"file and viewer", true, true, ""},
        {"no file", false, true, "There is no help file for this view"},
        {"no viewer", true, false, "could not be opened: no program to show it was found"},
    };
    const QString help = FProgram + QStringLiteral("Vantelo3-1033.chm");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The program folder is shared by the cases, so the file of the case before has to go
        // first.
        QFile::remove(help);
        if (c.File) {
            ASSERT_TRUE(WriteAll(help, "ITSF"));
        }
        FViewer = c.Viewer;
        FOpened.clear();
        FPrompter.Clear();
        auto window = MakeWindow();
        ASSERT_TRUE(window->FormCreate());
        window->show();
        window->FormShow();
        // Keys are delivered to the active window, so the test waits until it is active; a key
        // sent too early could get lost.
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), Qt::Key_F1);

        // The viewer is tried whenever the file exists. With no viewer the attempt is still noted
        // and then answered with a refusal, which leads to the message.
        EXPECT_EQ(FOpened, c.File ? QStringList{help} : QStringList{});
        const QStringList messages = FPrompter.Messages();
        if (*c.Message == '\0') {
            EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(QLatin1Char('\n')));
        } else {
            // Exactly one message, and it names the file, so the user can see which language's
            // help was looked for.
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages.first().contains(QLatin1String(c.Message))) << qPrintable(messages.first());
            EXPECT_TRUE(messages.first().contains(QStringLiteral("Vantelo3-1033.chm"))) << qPrintable(messages.first());
        }
        EXPECT_EQ(window->HelpContextInUse(), 100) << "the welcome page's";
    }
}

// The dialogs of the main window keep the keys while they are open: F1 there
// opens the help as well, at the dialog's own context.
TEST_F(TfrmMainStartTest, F1InTheDialogsOfTheMainWindowOpensTheHelpFile)
{
    const QString help = FProgram + QStringLiteral("Vantelo3-1033.chm");
    ASSERT_TRUE(WriteAll(help, "ITSF"));
    auto window = MakeWindow();
    ASSERT_TRUE(window->FormCreate());
    window->show();
    window->FormShow();
    // Each command opens a real dialog here, because this fixture replaces neither Preferences nor
    // About. The last number is the help context the dialog must report as its own.
    const struct {
        int Tag;
        const char* Dialog;
        int Context;
    } cases[] = {{107, "frmPreferences", 4220}, {108, "frmAbout", 4230}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Dialog);
        FOpened.clear();
        QString shown;
        int context = 0;
        // The command does not return until its modal dialog is closed. The timer is therefore
        // started first; it fires inside the dialog's own event loop and does the pressing and
        // closing from there.
        QTimer::singleShot(0, [&] {
            // If no dialog has come up, the function returns with the name still empty, and the
            // comparison of the names fails below.
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            shown = dialog->objectName();
            QApplication::setActiveWindow(dialog);
            if (QTest::qWaitForWindowActive(dialog)) {
                QTest::keyClick(dialog, Qt::Key_F1);
                // Read while the dialog is still open; after it closes, the context in use is that
                // of the welcome page again.
                context = window->HelpContextInUse();
            }
            // The dialog must be closed from here, otherwise the command would wait for a user and
            // the test would never go on.
            qobject_cast<QDialog*>(dialog)->reject();
        });
        ASSERT_TRUE(window->ExecuteAction(c.Tag));
        EXPECT_EQ(shown, QLatin1String(c.Dialog));
        EXPECT_EQ(FOpened, QStringList{help});
        EXPECT_EQ(context, c.Context);
    }
    EXPECT_EQ(window->HelpContextInUse(), 100) << "back on the welcome page";
}

// The copies of program files a command sends from: one left by a program
// killed while it sent (its owner's lock names a process that has ended) is
// gone after the next start; one a running program sends from stays.
TEST_F(TfrmMainStartTest, CopiesOfProgramFilesAKilledProgramLeftAreSweptAtTheStart)
{
    const QString programs = FBase + QStringLiteral("Programs/");
    ASSERT_TRUE(QDir().mkpath(programs));
    ASSERT_TRUE(WriteAll(programs + QStringLiteral("K9FX.bin"), "firmware"));
    // A process that has ended.
    const pid_t ended = fork();
    // _exit ends the child at once, without running exit handlers or destructors that belong to
    // the test program it was copied from.
    if (ended == 0)
        _exit(0);
    int status = 0;
    // The wait is needed: until the parent has collected it, an ended child still occupies its
    // process number and could pass for a running one.
    waitpid(ended, &status, 0);
    const QString left = FBase + QStringLiteral(".command-files-Ab12Cd");
    // A copy like the one a command makes, lying in a folder whose owner file, written next, names
    // the ended process.
    ASSERT_TRUE(WriteAll(left + QStringLiteral("/a/K9FX.bin"), "firmware"));
    // The owner's lock as the lock file of a process of this computer holds it.
    ASSERT_TRUE(WriteAll(left + QLatin1Char('/') + QLatin1String(TCommandFiles::kOwnerFile),
                         QByteArray::number(ended) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n'
                             + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n'
                             + QSysInfo::bootUniqueId() + '\n'));
    // The counterpart: this object lives to the end of the test in a running process, so its
    // folder has a living owner and the sweep has to pass it by.
    TCommandFiles running(programs);
    const std::optional<QString> copy = running.TakeFile(programs + QStringLiteral("K9FX.bin"), QStringLiteral("a"));
    ASSERT_TRUE(copy.has_value());

    auto window = MakeWindow();
    ASSERT_TRUE(window->FormCreate());
    EXPECT_FALSE(QFileInfo::exists(left)) << "left by the killed program";
    EXPECT_TRUE(QFileInfo::exists(*copy)) << "in use by a running program";
}

// A save to a folder of the user's choice writes the new content beside the
// file and renames it over the file. The save is stopped at each of its file
// steps in turn (a kill from outside, in a process of its own); once what it
// left is old, the next start sweeps it: the user's file is whole, old or
// new, and nothing else lies beside it.
TEST_F(TfrmMainStartTest, SaveStoppedAtAnyStepIsSweptByTheNextStart)
{
    const QString chosen = FDir.path() + QStringLiteral("/Chosen/");
    const QString target = chosen + QStringLiteral("Weir 3.QuendalFXcfg");
    const QString journal = FBase + QStringLiteral("Temp/Replacing/");
    // Becomes true when a save runs to its end, which happens once the step number lies beyond the
    // last file step. A save of n steps is killed in turns 1 to n and finishes in turn n + 1.
    bool finished = false;
    // Bounds the loop should the save never finish; the step count is its own.
    for (int step = 1; step <= 50 && !finished; ++step) {
        SCOPED_TRACE(step);
        // Both folders start empty in each turn, so what is found afterwards was left by this
        // turn's save alone.
        QDir(chosen).removeRecursively();
        QDir(journal).removeRecursively();
        ASSERT_TRUE(WriteAll(target, "saved before"));
        QProcess save;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The save runs in a child process with a library loaded in front of the system's own. It
        // is told the folder to watch and the step at which to end the child, so the kill hits the
        // child and not the test.
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KILLSTEP_LIBRARY));
        env.insert(QStringLiteral("KILLSTEP_PREFIXES"), FDir.path());
        env.insert(QStringLiteral("KILLSTEP_AT"), QString::number(step));
        save.setProcessEnvironment(env);
        save.setProcessChannelMode(QProcess::MergedChannels);
        save.start(QStringLiteral(SAVE_CHILD_PROGRAM), {journal, target, QStringLiteral("saved after")});
        ASSERT_TRUE(save.waitForFinished(60000));
        const QByteArray told = save.readAll();
        // A kill shows as a crash exit, so a normal exit means that the save got through all its
        // steps; only then is its exit code worth looking at.
        finished = save.exitStatus() == QProcess::NormalExit;
        if (finished) {
            EXPECT_EQ(save.exitCode(), 0) << told.constData();
        }

        // The sweep leaves alone what is recent, as it may belong to a save still going on.
        // Setting the times back by 300 seconds makes the leftovers old without waiting.
        const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-300);
        for (const QString& folder : {chosen, journal})
            for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
                QFile file(info.absoluteFilePath());
                // Qt can set the time only on an open file.
                ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
            }
        auto window = MakeWindow();
        ASSERT_TRUE(window->FormCreate());
        // One name and no other: neither the new content waiting beside the file nor a hidden
        // leftover may remain.
        EXPECT_EQ(QDir(chosen).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Weir 3.QuendalFXcfg")})
            << told.constData();
        const QByteArray content = ReadAll(target);
        // Both texts are allowed, as the kill may fall before or after the rename. A mixture, a
        // shortened text or an empty file would fail.
        EXPECT_TRUE(content == "saved before" || content == "saved after") << content.constData();
        if (finished) {
            EXPECT_EQ(content, QByteArray("saved after"));
        }
        EXPECT_TRUE(QDir(journal).entryList(QDir::Files | QDir::Hidden).isEmpty()) << told.constData();
        // Stops at the first step that goes wrong, so the trace names that step and the later ones
        // do not bury it.
        if (HasFailure())
            return;
    }
    // Without this, a save that never finished would use up the 50 turns and the test would pass
    // on kills alone.
    EXPECT_TRUE(finished);
}

// A profile name without AutoLoadProfile starts no unattended run, and no
// window that would wait for nobody: the program ends as a failed run.
TEST_F(TfrmMainStartTest, ParameterWithoutAutoLoadEndsTheProgram)
{
    WriteRegString(QStringLiteral("RecentProfiles"), QStringLiteral("Weir 3\r\n"));
    auto window = MakeWindow({QStringLiteral("vantelo3"), QStringLiteral("Nobody")});
    // False tells the caller not to go on to show the window. The reason is then read from
    // QuitRequested and ExitCode, and no frame has been created.
    EXPECT_FALSE(window->FormCreate());
    EXPECT_FALSE(Globals().CommandLineMode);
    EXPECT_TRUE(window->QuitRequested());
    EXPECT_EQ(window->ExitCode(), 1);
    EXPECT_EQ(window->ContentFrame, nullptr) << "no page is on show";
}

// Checks the ribbon against the command tags in both directions: every tagged action is found
// again by its tag, and chosen groups hold the right commands in the right order.
TEST_F(TfrmMainTest, RibbonCarriesEveryActionByTag)
{
    auto window = MakeWindow();
    int actions = 0;
    for (QAction* action : window->findChildren<QAction*>()) {
        // Actions without data carry no command tag, so they are no commands of the window and
        // must not be counted.
        if (!action->data().isValid())
            continue;
        ++actions;
        // The comparison of the pointers also finds a tag given twice, because the lookup can
        // return only one of the two actions.
        EXPECT_EQ(window->Action(action->data().toInt()), action) << action->objectName().toStdString();
    }
    // This number has to be raised or lowered together with the commands of the window.
    EXPECT_EQ(actions, 66);
    TRibbon* ribbon = window->Ribbon();
    EXPECT_EQ(ribbon->TabCaption(QStringLiteral("ribPgConfigure")), QStringLiteral("Configuration"));
    struct TCase {
        const char* Group;
        QList<int> Tags;
        // An empty list means that the captions of the group are not compared, not that the
        // buttons have none.
        QStringList Captions;
    };
    const TCase cases[] = {
        {"ribGrpConnections", {113, 112}, {"Connect", "Disconnect"}},
        {"ribGrpViews", {121, 122, 123, 124}, {"Overview", "Data", "Export", "Clear Local Data"}},
        {"ribGrpUnload",
         {131, 132, 133, 134, 135},
         {"Automatic Unload", "Manual Unload", "Fetch Pointers", "Unload All Data", "Clear Logs"}},
        {"ribGrpCalibration", {401, 403, 402, 406, 404, 405, 408}, {}},
        {"ribGrpAdvanced", {}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Group);
        QList<int> tags;
        QStringList captions;
        // The buttons are read in ribbon order, which need not follow the numbers: in the
        // calibration group 403 comes before 402.
        for (TRibbonButton* button : ribbon->Buttons(QString::fromLatin1(c.Group))) {
            tags << button->BoundAction()->data().toInt();
            captions << button->Caption();
        }
        EXPECT_EQ(tags, c.Tags);
        if (!c.Captions.isEmpty()) {
            EXPECT_EQ(captions, c.Captions);
        }
    }
    window->ActionExecute(*window->Action(203)); // the terminal (registered here) opens on the Advanced tab
    EXPECT_EQ(ribbon->ActiveTab(), QStringLiteral("ribPgAdvanced"));
}

// A new user walks the ribbon and the application menu: every command the
// window has is on one of them, except those run only from code.
TEST_F(TfrmMainTest, EveryCommandIsReachableFromTheRibbonOrTheMenu)
{
    auto window = MakeWindow();
    // A set, because a command may sit both on the ribbon and in the menu and should count once.
    std::set<int> reachable;
    for (const TRibbonTabInfo& tab : RibbonTabs())
        for (const TRibbonGroupInfo& group : tab.Groups)
            for (TRibbonButton* button : window->Ribbon()->Buttons(QString::fromLatin1(group.Name)))
                reachable.insert(button->BoundAction()->data().toInt());
    auto* menu = window->findChild<QMenu*>(QStringLiteral("ribAppMenuPopup"));
    ASSERT_NE(menu, nullptr);
    for (const QAction* item : menu->actions())
        if (item->data().isValid())
            reachable.insert(item->data().toInt());
    // Run from code: New and Log SDI12 info act nowhere, Connect is the
    // automatic connection, Read Clock follows Sync, Start Capture belongs to
    // the terminal's own button; the Advanced group is filled on connection;
    // Abort is the status bar's button while an operation runs.
    const std::set<int> fromCode = {101, 110, 111, 142, 206, 220, 205, 301, 305};
    for (const TActionInfo& action : kActions) {
        SCOPED_TRACE(action.Name);
        // The rule works both ways. A command that cannot be reached fails unless it is in the
        // list above, and a listed command fails as soon as it appears on the ribbon or in the
        // menu.
        EXPECT_EQ(reachable.count(action.Tag) != 0, fromCode.count(action.Tag) == 0);
    }
}

TEST_F(TfrmMainTest, ClearLocalDataOpensItsDialogOnTheOpenProfile)
{
    auto window = MakeWindow();
    window->UpdateAllActions();
    EXPECT_FALSE(window->Action(124)->isEnabled()) << "no profile";

    // The window owns the profile object. The two flags are set besides it, because creating the
    // object alone does not tell the window that a profile is open and loaded.
    window->LoggerProfile = std::make_unique<TLoggerProfile>(Globals().BaseFolder);
    window->LoggerProfile->Name = QStringLiteral("Weir 3");
    window->ProfileOpen = true;
    window->ConfigLoaded = true;
    window->UpdateAllActions();
    ASSERT_TRUE(window->Action(124)->isEnabled());

    QString shown;
    // Set before the command runs, as the modal dialog keeps ExecuteAction from returning. The
    // timer fires inside the dialog, notes its name and rejects it, so no data is cleared.
    QTimer::singleShot(0, [&shown] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            shown = dialog->objectName();
            qobject_cast<QDialog*>(dialog)->reject();
        }
    });
    ASSERT_TRUE(window->ExecuteAction(124));
    EXPECT_EQ(shown, QStringLiteral("frmClearLocalData"));
}

// Closing has to undo the object and both flags together; one left behind would keep commands
// enabled for a profile that no longer exists. The view changes as well, since the overview
// belonged to that profile.
TEST_F(TfrmMainTest, CloseGivesUpTheProfileAndShowsTheWelcomePage)
{
    auto window = MakeWindow();
    window->LoggerProfile = std::make_unique<TLoggerProfile>(Globals().BaseFolder);
    window->LoggerProfile->Name = QStringLiteral("Weir 3");
    window->ProfileOpen = true;
    window->ConfigLoaded = true;
    window->ShowContent(1);
    ASSERT_TRUE(window->ExecuteAction(106));
    EXPECT_EQ(window->LoggerProfile, nullptr);
    EXPECT_FALSE(window->ProfileOpen);
    EXPECT_FALSE(window->ConfigLoaded);
    ASSERT_NE(window->ContentFrame, nullptr);
    // Content 0 is the welcome page. It is a real frame, unlike the views without one, which leave
    // ContentFrame null.
    EXPECT_EQ(window->ContentFrame->ContentId, 0);
    window->UpdateAllActions();
    EXPECT_FALSE(window->Action(106)->isEnabled()) << "nothing left to close";
}

// At the window's designed size every ribbon caption is shown whole, on
// every tab, and the ribbon does not push the window wider.
TEST_F(TfrmMainTest, RibbonCaptionsFitAtTheDefaultSize)
{
    auto window = MakeWindow();
    window->show();
    // The larger of the designed and the minimum width, because the window cannot be narrower than
    // its minimum.
    const int designed = TfrmMain::kClientSize.expandedTo(TfrmMain::kMinimumSize).width();
    for (const TRibbonTabInfo& tab : RibbonTabs()) {
        SCOPED_TRACE(tab.Name);
        window->Ribbon()->SetActiveTab(QString::fromLatin1(tab.Name));
        // The layout of the newly chosen tab is worked out in the event loop; before that the
        // buttons still have the widths from earlier.
        QApplication::processEvents();
        EXPECT_LE(window->width(), designed);
        for (const TRibbonGroupInfo& group : tab.Groups)
            for (TRibbonButton* button : window->Ribbon()->Buttons(QString::fromLatin1(group.Name))) {
                // A hidden button gets no place in the layout, so its width says nothing about
                // whether the caption fits.
                if (!button->isVisible())
                    continue;
                SCOPED_TRACE(button->Caption().toStdString());
                // The size hint is the room a button asks for its caption, so a narrower button
                // would cut the text.
                EXPECT_GE(button->width(), button->sizeHint().width());
            }
    }
}

} // namespace tfrm_main_test
