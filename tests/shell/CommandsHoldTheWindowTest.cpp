// ctest-label: regional
// ctest-regional-skip: CommandsHoldTheWindowTest.
// Nothing the user presses while a command waits on the device or the update
// server destroys what the command works on: Disconnect, another view,
// closing the window and a second command are each refused (greyed) or end
// the command with a message, and the window works once the command is over.
// Every command runs against the simulated logger over loopback TCP; the
// logger falls silent at the command's start, so the command waits (on the
// manual clock) while the press comes in from the event loop it pumps.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <QtEndian>

#include <functional>
#include <memory>
#include <string_view>

#include "../config/models/K4TestImage.h"
#include "../config/models/QuendalFXTestImage.h"
#include "CalibrationBlock.h"
#include "ManufacturingDbSettings.h"
#include "TManufacturingDb.h"
#include "TSimSdi12Scan.h"
#include "TfrServiceLog.h"
#include "TfrmSDI12ScanResults.h"
#include "../tools/WavFixture.h"
#include "Globals.h"
#include "TfrAudioConfig.h"
#include "TfrDiagnostics.h"
#include "TfrK8Commands.h"
#include "TfrSDI12Config.h"
#include "ShellWindowTest.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TSimRig.h"
#include "TUpdateSource.h"
#include "TfrContentFrame.h"
#include "TMainStatusBar.h"
#include "Texts.h"
#include "texts/Mainstrings.h"
#include "TfrProgramDevice.h"
#include "TfrmMain.h"

namespace commands_hold_the_window_test {

namespace {

constexpr int kOpenProfile = 102;
constexpr int kConnect = 111;
constexpr int kDisconnect = 112;
constexpr int kOverview = 121;
constexpr int kData = 122;
constexpr int kFetchPointers = 133;
constexpr int kLoggerProgram = 202;
constexpr int kK4Editor = 12;
constexpr int kK4FXEditor = 13;
constexpr int kQuendalFXEditor = 18;
constexpr int kServiceLogView = 28;
constexpr int kRestoreCalibration = 404;
constexpr int kK9FXEditor = 16;
constexpr int kBrellowFXEditor = 17;
constexpr int kK8Editor = 27;
constexpr int kSdi12View = 20;
constexpr int kAudioView = 21;
constexpr int kQuendalFXCalibration = 25;
constexpr int kMonitor = 32;
constexpr int kCalibrationView = 22;
constexpr int kSendCalibration = 402;
constexpr int kK8Sdi12Console = 33;

// An update server that is still being asked when the press comes: the
// press runs inside the request, then the server is found away.
class TWaitingSource final : public TUpdateSource {
public:
    std::function<void()> WhileAsked;
    TFetchResult Fetch(const QString&, const QString&, qint64, const TFetchProgress&) override
    {
        if (WhileAsked)
            WhileAsked();
        return {TFetchError::Network, QStringLiteral("no server")};
    }
};

// What the user presses while the command waits.
enum class TPress { Disconnect, AnotherView, CloseWindow, SecondCommand };

struct TPressCase {
    const char* Name;
    TPress Press;
};

constexpr TPressCase kPresses[] = {
    {"Disconnect", TPress::Disconnect},
    {"another view", TPress::AnotherView},
    {"close the window", TPress::CloseWindow},
    {"a second command", TPress::SecondCommand},
};

class CommandsHoldTheWindowTest : public ShellWindowTest {
protected:
    // "Weir 3" on the rig's TCP port, opened and connected through the window.
    // Each case has a window and a prompter of its own: no answer queued for
    // one case is left to the next.
    void OpenAndConnect(TSimRig& rig)
    {
        FWindow.reset();
        FRig = &rig;
        FAnsweredFirst = 0;
        FCasePrompter = std::make_unique<TScriptedPrompter>();
        const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
        StoreProfile(Tcp(link.Port));
        TMainServices services = Services(*FCasePrompter);
        services.Zone = QTimeZone::utc();
        FWindow = std::make_unique<TfrmMain>(std::move(services));
        ASSERT_TRUE(FWindow->ExecuteAction(kOpenProfile));
        ASSERT_TRUE(FWindow->ExecuteAction(kConnect))
            << qPrintable(FCasePrompter->Messages().join(QLatin1Char('\n')));
        ASSERT_TRUE(FWindow->LoggerComms && FWindow->LoggerComms->Connected());
    }

    // The press as the user makes it: the ribbon button runs its action only
    // when its rule allows it now; the window's close box asks the window.
    // True when the press was taken (not refused).
    bool Press(TPress press)
    {
        TfrmMain& w = *FWindow;
        switch (press) {
        case TPress::Disconnect: return Trigger(kDisconnect);
        case TPress::AnotherView: return Trigger(w.ContentFrame && w.ContentFrame->ContentId == 1 ? kData : kOverview);
        case TPress::CloseWindow: return w.close();
        case TPress::SecondCommand: return Trigger(kFetchPointers);
        }
        return false;
    }
    bool Trigger(int tag)
    {
        QAction* action = FWindow->Action(tag);
        FWindow->ActionUpdate(*action);
        const bool taken = action->isEnabled();
        action->trigger();
        return taken;
    }

    // Runs the command with the logger silent from its start and presses once
    // while it waits; then checks the property.
    void RunCase(TSimRig& rig, TPress press, const std::function<void()>& command,
                 const std::function<void(const std::function<void()>&)>& armPress = {})
    {
        TfrmMain& window = *FWindow;
        bool pressed = false;
        bool runningAtPress = false;
        bool taken = false;
        TfrContentFrame* frameAtPress = nullptr;
        int messagesBefore = 0;
        bool disconnectPending = false;
        const auto doPress = [&] {
            if (pressed)
                return;
            pressed = true;
            runningAtPress = window.CommandRunning();
            frameAtPress = window.ContentFrame;
            messagesBefore = int(Prompts().Messages().size());
            taken = Press(press);
            disconnectPending = window.Status()->Message() == Tr(Mainstrings::DisconnectOnceCommandEnds);
        };
        // A command that first has to get somewhere (a poll before the
        // command it carries) is answered that far; the press then comes
        // once the logger has left a request of the command unanswered.
        QTimer unanswered;
        const int ignoredBefore = rig.Logger.Counters.Ignored;
        if (armPress) {
            armPress(doPress);
        } else if (FAnsweredFirst > 0) {
            QObject::connect(&unanswered, &QTimer::timeout, &window, [&] {
                if (rig.Logger.Counters.Ignored > ignoredBefore) {
                    unanswered.stop();
                    doPress();
                }
            });
            unanswered.start(0);
        } else {
            QTimer::singleShot(0, &window, doPress);
        }
        if (FAnsweredFirst > 0)
            rig.Logger.Faults.AnswerLimit = rig.Logger.Counters.Requests + FAnsweredFirst;
        else
            rig.Logger.Faults.Silent = true;
        command();
        unanswered.stop();
        rig.Logger.Faults = TSimFaults{};

        ASSERT_TRUE(pressed) << "the press came while the command ran; shown: "
                             << Prompts().Messages().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(runningAtPress) << "the command held the window's busy mark while it waited";
        const int messagesAfter = int(Prompts().Messages().size());
        // Disconnect is at hand while the command waits: it stops the
        // command as Abort does (no failure to tell), the status bar says
        // so, and the link closes once the command has returned.
        if (press == TPress::Disconnect && disconnectPending) {
            EXPECT_TRUE(taken);
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return !window.CommandRunning() && !(window.LoggerComms && window.LoggerComms->Connected());
            }, 5000)) << "the link closed once the command had returned";
            EXPECT_FALSE(Prompts().Messages().contains(Tr(Mainstrings::ConnectionLost)));
        } else {
            EXPECT_TRUE(!taken || messagesAfter > messagesBefore)
                << "a press that was taken ended the command with a message";
        }
        if (!taken && press == TPress::AnotherView)
            EXPECT_NE(window.ContentFrame, nullptr);
        (void)frameAtPress;

        // The window works once the command has ended: its commands follow
        // the end without any input, and another view can be chosen (an
        // editor that kept unsent edits asks first, and may keep them).
        QCoreApplication::processEvents();
        EXPECT_FALSE(window.CommandRunning());
        const bool connected = window.LoggerComms && window.LoggerComms->Connected();
        EXPECT_EQ(window.Action(kConnect)->isEnabled(), !connected);
        if (!(window.ContentFrame && window.ContentFrame->ConfigChanged))
            EXPECT_TRUE(window.ShowContent(0));
        if (window.Action(kDisconnect)->isEnabled()) {
            EXPECT_TRUE(window.ExecuteAction(kDisconnect));
            EXPECT_FALSE(window.LoggerComms && window.LoggerComms->Connected());
        }
    }

    TScriptedPrompter& Prompts() { return *FCasePrompter; }
    std::unique_ptr<TScriptedPrompter> FCasePrompter;
    TSimRig* FRig = nullptr;
    // Requests of the command the logger answers before it falls silent.
    int FAnsweredFirst = 0;

    // Rows the manufacturing database of the window's data folder (an
    // SQLite file in the test's folder) holds before the command.
    void Seed(const std::function<void(TManufacturingDb&)>& rows)
    {
        TManufacturingDb db(LoadManufacturingDbSettings(FBase));
        rows(db);
    }
    // The SDI-12 bus of the simulated K8 and the hand on the scan dialog.
    std::unique_ptr<TSimSdi12Scan> FScan;
    std::unique_ptr<QTimer> FDialogHand;

    // The table of commands against the device in three parts, each a test:
    // the configuration editors' Retrieve and Send, their Reset Device and
    // bus scan, and all the others.
    enum class TRows { Others, EditorTransfers, EditorResets };
    void RunTable(TRows rows);

    TfrProgramDevice* ProgramsScreen()
    {
        EXPECT_TRUE(FWindow->ExecuteAction(kLoggerProgram));
        return qobject_cast<TfrProgramDevice*>(FWindow->ContentFrame);
    }
};

// One command of the table: the model it runs on and how it is started
// (a ribbon action or a button of the frame on show).
struct TCommandCase {
    const char* Name;
    int LoggerType;
    // Brings the window where the command is started; returns the command.
    std::function<std::function<void()>(TfrmMain&, TScriptedPrompter&)> Prepare;
};

// Runs a handler of the view on show, as its timer does.
template <class TFrame>
void RunHandler(TfrContentFrame& f, void (TFrame::*handler)())
{
    auto* frame = qobject_cast<TFrame*>(&f);
    ASSERT_NE(frame, nullptr);
    (frame->*handler)();
}

std::function<void()> Tag(TfrmMain& w, int tag)
{
    return [&w, tag] { w.ExecuteAction(tag); };
}

} // namespace

namespace {

void CommandsHoldTheWindowTest::RunTable(TRows rows)
{
    // The screen's program commands as its ribbon buttons hand them over;
    // whether Start or Stop is offered follows the banks' state, which the
    // simulated logger does not vary, so the screen is given the command.
    const auto programs = [](int tag) {
        return [tag](TfrmMain& w, TScriptedPrompter& prompter) -> std::function<void()> {
            w.ExecuteAction(kLoggerProgram);
            prompter.QueueResult(TModalResult::Yes); // Clear Device: everything; Delete: yes
            return [&w, tag] { w.ContentFrame->ActionExecute(*w.Action(tag)); };
        };
    };
    const auto button = [](const char* name) {
        return [name](TfrmMain& w, TScriptedPrompter&) -> std::function<void()> {
            w.ExecuteAction(kLoggerProgram);
            auto* b = w.ContentFrame->findChild<QPushButton*>(QString::fromLatin1(name));
            return [b] {
                ASSERT_NE(b, nullptr);
                b->setEnabled(true); // as with a pending program in the device
                b->click();
            };
        };
    };
    // An editor's command from the ribbon; Send after a site name was typed.
    const auto editorOf = [](int content, int tag, bool edit) {
        return [content, tag, edit](TfrmMain& w, TScriptedPrompter& prompter) -> std::function<void()> {
            w.ShowContent(content);
            if (edit)
                if (auto* site = w.ContentFrame->findChild<QLineEdit*>(QStringLiteral("edtSiteName")))
                    QTest::keyClicks(site, QStringLiteral("X"));
            prompter.QueueResult(TModalResult::Yes);
            return Tag(w, tag);
        };
    };
    const auto editor = [editorOf](int tag, bool edit) { return editorOf(kK4Editor, tag, edit); };
    const auto window = [](int tag) {
        return [tag](TfrmMain& w, TScriptedPrompter& prompter) -> std::function<void()> {
            prompter.QueueResult(TModalResult::Yes);
            return Tag(w, tag);
        };
    };
    // A view of the Tools or Factory group; the command is what its timer
    // or button runs.
    const auto view = [](int content, std::function<void(TfrContentFrame&)> run) {
        return [content, run](TfrmMain& w, TScriptedPrompter& prompter) -> std::function<void()> {
            if (content == kK8Sdi12Console)
                prompter.QueueResult(TModalResult::Yes); // polling and logging are interrupted
            w.ShowContent(content);
            return [&w, content, run] {
                ASSERT_NE(w.ContentFrame, nullptr);
                ASSERT_EQ(w.ContentFrame->ContentId, content);
                run(*w.ContentFrame);
            };
        };
    };
    const auto click = [view](int content, const char* name) {
        return view(content, [name](TfrContentFrame& f) {
            auto* b = f.findChild<QPushButton*>(QString::fromLatin1(name));
            ASSERT_NE(b, nullptr);
            b->setEnabled(true);
            b->click();
        });
    };
    // The audio view with a sound chosen, as the Browse button leaves it.
    const auto audioUpload = [](TfrmMain& w, TScriptedPrompter& prompter) -> std::function<void()> {
        w.ShowContent(kAudioView);
        const QString sounds = TfrAudioConfig::SoundsFolder();
        QDir().mkpath(sounds);
        const QString wav = QDir(sounds).filePath(QStringLiteral("misc.wav"));
        QFile file(wav);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(MakeWav({})) > 0);
        file.close();
        prompter.QueueText(wav);
        auto* audio = qobject_cast<TfrAudioConfig*>(w.ContentFrame);
        if (audio)
            audio->btnBrowseSourceClick();
        return [audio] {
            ASSERT_NE(audio, nullptr);
            ASSERT_TRUE(audio->btnSendFile->isEnabled());
            audio->btnSendFile->click();
        };
    };
    // Reset Device sends the editor's defaults: the configuration on show
    // with a site name typed, kept by Save as Default, the edit then
    // discarded (an editor that sends only what changed has something to
    // send).
    const auto editorReset = [](int content) {
        return [content](TfrmMain& w, TScriptedPrompter&) -> std::function<void()> {
            w.ShowContent(content);
            if (auto* site = w.ContentFrame->findChild<QLineEdit*>(QStringLiteral("edtSiteName")))
                QTest::keyClicks(site, QStringLiteral("X"));
            w.ExecuteAction(218);
            w.ExecuteAction(212);
            EXPECT_FALSE(QDir(Globals().BaseFolder + QStringLiteral("Defaults")).isEmpty()) << "defaults kept";
            return Tag(w, 217);
        };
    };
    // The calibration view of a K9 FX whose record the database holds.
    const auto calibration = [this](const char* serial, const QByteArray& block,
                                    std::function<void(TfrmMain&)> run) {
        return [this, serial, block, run](TfrmMain& w, TScriptedPrompter& prompter) -> std::function<void()> {
            Seed([&](TManufacturingDb& db) {
                const auto saved = db.SaveLoggerDetails(QString::fromLatin1(serial), 13, block, FClock.NowUtc());
                EXPECT_TRUE(saved.Ok()) << saved.Error().toStdString();
            });
            w.ShowContent(kCalibrationView);
            if (auto* edit = w.ContentFrame->findChild<QLineEdit*>(QStringLiteral("edtSerialNo"))) {
                edit->clear();
                QTest::keyClicks(edit, QString::fromLatin1(serial));
            }
            prompter.QueueResult(TModalResult::Ok);
            return [&w, run] {
                ASSERT_NE(w.ContentFrame, nullptr);
                ASSERT_EQ(w.ContentFrame->ContentId, kCalibrationView);
                run(w);
            };
        };
    };
    TCalibrationBlock stored;
    stored.SetText(CalField::Model, QStringLiteral("K9FX"));
    stored.SetText(CalField::SerialNo, QStringLiteral("K9F-0300"));
    stored.SetText(CalField::PCBRev, QStringLiteral("1.3"));
    stored.SetNumber(CalField::CommsAddr, 1);
    stored.SetPair(TCalPairSet::InputLow, 1, 55, 3999);
    // The SDI-12 console with a command typed: Send hands it to the next
    // poll, which carries it out once the logger answered the poll itself.
    const auto consoleSend = [this](TfrmMain& w, TScriptedPrompter& prompter) -> std::function<void()> {
        prompter.QueueResult(TModalResult::Yes); // polling and logging are interrupted
        w.ShowContent(kK8Sdi12Console);
        auto* console = qobject_cast<TfrK8Commands*>(w.ContentFrame);
        if (!console)
            return [] { FAIL() << "no console"; };
        const int before = FRig->Logger.Counters.Requests;
        console->tmrMainTimer();
        FAnsweredFirst = FRig->Logger.Counters.Requests - before;
        EXPECT_GT(FAnsweredFirst, 0) << "a poll asks the logger";
        QTest::keyClicks(console->findChild<QLineEdit*>(QStringLiteral("edtCommand")), QStringLiteral("0M!"));
        return [console] {
            auto* send = console->findChild<QPushButton*>(QStringLiteral("btnSend"));
            ASSERT_NE(send, nullptr);
            send->click();
            console->tmrMainTimer();
        };
    };
    // The K8 editor's bus scan: the logger takes the start and falls
    // silent; the scan dialog (modal, as the editor opens it) reports the
    // lost link, and the user closes it with Cancel.
    const auto sdi12Scan = [this](TfrmMain& w, TScriptedPrompter&) -> std::function<void()> {
        w.ShowContent(kK8Editor);
        FScan = std::make_unique<TSimSdi12Scan>(FRig->Device);
        FAnsweredFirst = 1;
        FDialogHand = std::make_unique<QTimer>();
        QObject::connect(FDialogHand.get(), &QTimer::timeout, [] {
            auto* dialog = qobject_cast<TfrmSDI12ScanResults*>(QApplication::activeModalWidget());
            if (dialog && dialog->CommsLost)
                dialog->btnCancel->click();
        });
        // Not at every pass of the event loop: the waits of the command
        // would spin on it in real time.
        FDialogHand->start(20);
        return [&w] {
            ASSERT_NE(w.ContentFrame, nullptr);
            auto* scan = w.ContentFrame->findChild<QPushButton*>(QStringLiteral("btnSDI12Scan"));
            ASSERT_NE(scan, nullptr);
            ASSERT_TRUE(scan->isEnabled()) << "the scan is offered";
            scan->click();
        };
    };
    // The service-log view reads the connected logger's log for a device
    // the database knows (its own number, so nothing is asked first).
    const auto serviceLog = [this](TfrmMain& w, TScriptedPrompter&) -> std::function<void()> {
        Seed([](TManufacturingDb& db) {
            TManufactureDetailsRow row;
            row.SerialNum = QStringLiteral("SIM0001");
            const auto saved = db.SaveManufactureDetails(row);
            EXPECT_TRUE(saved.Ok()) << saved.Error().toStdString();
        });
        w.ShowContent(kServiceLogView);
        auto* frame = qobject_cast<TfrServiceLog*>(w.ContentFrame);
        if (!frame)
            return [] { FAIL() << "no service-log view"; };
        auto* serial = frame->findChild<QLineEdit*>(QStringLiteral("edtSerialNo"));
        serial->clear();
        QTest::keyClicks(serial, QStringLiteral("SIM0001"));
        return [frame] {
            auto* logger = frame->findChild<QPushButton*>(QStringLiteral("btnLogger"));
            ASSERT_NE(logger, nullptr);
            ASSERT_TRUE(logger->isEnabled());
            logger->click();
        };
    };
    const TCommandCase commands[] = {
        {"Programs screen: status refresh", 13,
         [](TfrmMain& w, TScriptedPrompter&) -> std::function<void()> {
             w.ExecuteAction(kLoggerProgram);
             return [&w] { qobject_cast<TfrProgramDevice*>(w.ContentFrame)->RefreshProgramStatus(); };
         }},
        {"Programs screen: Clear Device", 13, programs(224)},
        {"Programs screen: Start Programs", 13, programs(225)},
        {"Programs screen: Stop Programs", 13, programs(226)},
        {"Programs screen: Delete Programs", 13, programs(227)},
        {"Programs screen: Activate (K9 FX)", 13, button("btnActivatePendingSW")},
        {"Programs screen: Activate (K8)", 17, button("btnK8ActivatePendingSW")},
        {"K4 editor: Retrieve Config", 8, editor(215, false)},
        {"K4 editor: Send Config", 8, editor(211, true)},
        {"K9 FX editor: Retrieve Config", 13, editorOf(kK9FXEditor, 215, false)},
        {"K9 FX editor: Send Config", 13, editorOf(kK9FXEditor, 211, true)},
        {"K8 editor: Retrieve Config", 17, editorOf(kK8Editor, 215, false)},
        {"K8 editor: Send Config", 17, editorOf(kK8Editor, 211, true)},
        {"Brellow FX editor: Retrieve Config", 14, editorOf(kBrellowFXEditor, 215, false)},
        {"Brellow FX editor: Send Config", 14, editorOf(kBrellowFXEditor, 211, true)},
        {"Quendal FX editor: Retrieve Config", 15, editorOf(kQuendalFXEditor, 215, false)},
        {"Quendal FX editor: Send Config", 15, editorOf(kQuendalFXEditor, 211, true)},
        {"K4 FX editor: Retrieve Config", 12, editorOf(kK4FXEditor, 215, false)},
        {"K4 FX editor: Send Config", 12, editorOf(kK4FXEditor, 211, true)},
        {"K4 FX editor: Reset Device", 12, editorReset(kK4FXEditor)},
        {"K9 FX editor: Reset Device", 13, editorReset(kK9FXEditor)},
        {"K8 editor: Reset Device", 17, editorReset(kK8Editor)},
        {"Brellow FX editor: Reset Device", 14, editorReset(kBrellowFXEditor)},
        {"Quendal FX editor: Reset Device", 15, editorReset(kQuendalFXEditor)},
        {"K8 editor: SDI-12 scan", 17, sdi12Scan},
        {"K8 SDI-12 console: a command sent", 17, consoleSend},
        {"K8 SDI-12 console: the poll", 17,
         view(kK8Sdi12Console, [](TfrContentFrame& f) { RunHandler<TfrK8Commands>(f, &TfrK8Commands::tmrMainTimer); })},
        {"monitor: the poll", 17,
         view(kMonitor, [](TfrContentFrame& f) { RunHandler<TfrDiagnostics>(f, &TfrDiagnostics::tmrFiveSecTimer); })},
        {"SDI-12 view: the device list", 13,
         view(kSdi12View, [](TfrContentFrame& f) { RunHandler<TfrSDI12Config>(f, &TfrSDI12Config::tmrFiveSecTimer); })},
        {"audio upload", 17, audioUpload},
        {"Quendal FX calibration: Fetch", 15, click(kQuendalFXCalibration, "btnTempFetch")},
        {"calibration view: Send Calibration", 13,
         [](TfrmMain& w, TScriptedPrompter& prompter) -> std::function<void()> {
             w.ShowContent(kCalibrationView);
             prompter.QueueResult(TModalResult::Yes);
             return [&w] {
                 ASSERT_NE(w.ContentFrame, nullptr);
                 ASSERT_EQ(w.ContentFrame->ContentId, kCalibrationView);
                 w.ExecuteAction(kSendCalibration);
             };
         }},
        {"calibration view: Make Next", 13,
         calibration("K9F-0042", QByteArray(256, '\0'),
                     [](TfrmMain& w) {
                         auto* next = w.ContentFrame->findChild<QPushButton*>(QStringLiteral("btnIncSerialNumber"));
                         ASSERT_NE(next, nullptr);
                         next->click();
                     })},
        // The logger holds another number than the box names: the question
        // naming both is answered Yes, so the restore goes ahead.
        {"calibration view: Restore From DB", 13,
         [restore = calibration("K9F-0300", stored.Bytes(), [](TfrmMain& w) { w.ExecuteAction(kRestoreCalibration); })](
             TfrmMain& w, TScriptedPrompter& prompter) {
             auto run = restore(w, prompter);
             prompter.QueueResult(TModalResult::Yes);
             return run;
         }},
        {"service-log transfer", 17, serviceLog},
        {"automatic unload", 8, window(131)},
        {"Fetch Pointers", 8, window(133)},
        {"Sync Clock", 8, window(141)},
        {"Clear Logs", 17, window(135)},
    };
    for (const TCommandCase& c : commands) {
        const std::string_view name(c.Name);
        const TRows part = name.find(" editor: ") == std::string_view::npos ? TRows::Others
                           : name.ends_with(" Config")                      ? TRows::EditorTransfers
                                                                            : TRows::EditorResets;
        if (part != rows)
            continue;
        for (const TPressCase& p : kPresses) {
            SCOPED_TRACE(std::string(c.Name) + " / " + p.Name);
            TSimRig rig(FClock, c.LoggerType, 1);
            if (c.LoggerType == 8)
                rig.Device.LoadRegisterImage(768, K4Test::FixtureImage());
            if (c.LoggerType == 15) // the Quendal FX configuration from register 850
                rig.Device.LoadRegisterImage(850, QuendalFXTest::FixtureImage().left(600));
            if (std::string_view(c.Name) == "K8 editor: SDI-12 scan") // firmware that takes SDI-12 devices
                rig.Device.LoadMemory(1024 + 38, QByteArray("4.00.00\0", 8));
            if (std::string_view(c.Name) == "Programs screen: Activate (K8)") {
                // Firmware 1.6.5 pending (the K8 block at 0x5000, version at
                // offset 4): with nothing pending Activate is refused at once.
                QByteArray block(28, '\0');
                qToLittleEndian<quint32>(10605u, block.data() + 4);
                rig.Device.LoadMemory(0x5000, block);
            }
            ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
            const std::function<void()> command = c.Prepare(*FWindow, Prompts());
            EXPECT_NO_FATAL_FAILURE(RunCase(rig, p.Press, command));
            FDialogHand.reset();
            FWindow.reset();
            FScan.reset();
        }
    }
}

} // namespace

TEST_F(CommandsHoldTheWindowTest, APressWhileADeviceCommandWaitsIsRefusedAndTheWindowWorksAfterwards)
{
    RunTable(TRows::Others);
}

TEST_F(CommandsHoldTheWindowTest, APressWhileAnEditorCommandWaitsIsRefusedAndTheWindowWorksAfterwards)
{
    RunTable(TRows::EditorTransfers);
}

TEST_F(CommandsHoldTheWindowTest, APressWhileAnEditorResetsOrScansIsRefusedAndTheWindowWorksAfterwards)
{
    RunTable(TRows::EditorResets);
}

// The update checks of the Programs screen wait on the server, not the
// device: the press comes while the server is being asked.
TEST_F(CommandsHoldTheWindowTest, APressWhileTheProgramsScreenAsksTheServerIsRefused)
{
    const struct {
        const char* Name;
        std::function<void(TfrProgramDevice&)> Run;
    } commands[] = {
        {"Check for New Versions", [](TfrProgramDevice& f) { f.CheckForNewVersions(); }},
        {"Auto Upgrade preparation", [](TfrProgramDevice& f) { f.PrepareAutoUpgrade(); }},
    };
    for (const auto& c : commands) {
        for (const TPressCase& p : kPresses) {
            SCOPED_TRACE(std::string(c.Name) + " / " + p.Name);
            TSimRig rig(FClock, 13, 1);
            ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
            TfrProgramDevice* screen = ProgramsScreen();
            ASSERT_NE(screen, nullptr);
            TWaitingSource server;
            screen->UpdateSource = &server;
            EXPECT_NO_FATAL_FAILURE(RunCase(
                rig, p.Press, [&] { c.Run(*screen); },
                [&](const std::function<void()>& press) { server.WhileAsked = press; }));
            FWindow.reset();
        }
    }
}

// After a command of the Programs screen's own buttons the ribbon is
// evaluated again as the command ends, not at the user's next input.
TEST_F(CommandsHoldTheWindowTest, TheProgramGroupComesBackAsTheScreensCommandEnds)
{
    TSimRig rig(FClock, 13, 1);
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
    TfrProgramDevice* screen = ProgramsScreen();
    ASSERT_NE(screen, nullptr);
    QCoreApplication::processEvents();
    const int tags[] = {221, 222, 223, 224, 225, 226};
    bool greyedDuring = true;
    int reads = 0;
    rig.Device.OnRegistersRead = [&](quint16, int) -> std::optional<QByteArray> {
        ++reads;
        for (const int tag : tags)
            greyedDuring = greyedDuring && !FWindow->Action(tag)->isEnabled();
        return std::nullopt;
    };
    screen->RefreshProgramStatus();
    rig.Device.OnRegistersRead = nullptr;
    ASSERT_GT(reads, 0);
    EXPECT_TRUE(greyedDuring) << "the group is grey while the device is read";
    // No event is processed here: the end of the command itself brought the
    // group back.
    EXPECT_TRUE(FWindow->Action(222)->isEnabled());
    EXPECT_TRUE(FWindow->Action(223)->isEnabled());
    EXPECT_TRUE(FWindow->Action(224)->isEnabled());
}

} // namespace commands_hold_the_window_test
