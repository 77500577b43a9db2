// ctest-label: regional
// ctest-regional-skip: DeviceWorkHoldsTheWindowTest.
// Device work that nobody listed holds the window all the same: the device's
// gate greys what would cut it and refuses what still comes, and the link's
// own closer ends a waiting call without a use of freed memory (this source
// also runs under AddressSanitizer). Every case drives the real window
// against the simulated logger over loopback TCP; the logger falls silent
// as the work starts, so the work waits (on the manual clock) while the
// press comes in from the event loop it pumps.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QApplication>
#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <QtEndian>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BenchTexts.h"
#include "FormatText.h"
#include "DeviceImages.h"
#include "Globals.h"
#include "Registry.h"
#include "ResultCode.h"
#include "ShellWindowTest.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TMainStatusBar.h"
#include "TSimRig.h"
#include "TUpdateSource.h"
#include "TdmImages.h"
#include "TfrAudioConfig.h"
#include "TfrContentFrame.h"
#include "TfrDiagnostics.h"
#include "TfrIntegerDatabase.h"
#include "TfrK8Commands.h"
#include "TfrLoggerOverview.h"
#include "TfrProgramDevice.h"
#include "TfrmMain.h"
#include "../tools/WavFixture.h"
#include "../updates/TLocalHttpServer.h"
#include "texts/Cfgstr.h"
#include "texts/Loggercommunicationstrings.h"
#include "texts/Mainstrings.h"
#include "texts/Programstrings.h"

namespace device_work_holds_the_window_test {

namespace {

constexpr int kOpenProfile = 102;
constexpr int kConnect = 111;
constexpr int kDisconnect = 112;
constexpr int kAbort = 110;
constexpr int kOverview = 121;
constexpr int kFetchPointers = 133;
constexpr int kLoggerProgram = 202;
constexpr int kAutoUpgrade = 221;
constexpr int kManualUpgrade = 223;
constexpr int kClearDevice = 224;
constexpr int kK9FXEditor = 16;
constexpr int kAudioView = 21;

// What comes while the work waits.
enum class TPress {
    Disconnect,    // the ribbon's Disconnect
    AnotherView,   // the ribbon's Overview
    CloseWindow,   // the window's close box
    SecondCommand, // the ribbon's Fetch Pointers
    LinkClosed,    // the link's own closer (a logger restarted on purpose, an upgrade that failed)
};

struct TPressCase {
    const char* Name;
    TPress Press;
};

constexpr TPressCase kPresses[] = {
    {"Disconnect", TPress::Disconnect},
    {"another view", TPress::AnotherView},
    {"close the window", TPress::CloseWindow},
    {"a second command", TPress::SecondCommand},
    {"the link's own closer", TPress::LinkClosed},
};

// What the window showed and did at the press.
struct TAtPress {
    bool Came = false;
    bool Held = false;           // the window counted a command as running
    bool DisconnectGreyed = false;
    bool Taken = false;          // the press was carried out
    TfrContentFrame* Frame = nullptr;
    QString Status;              // the status bar's message just after the press
};

// A server that is slow to send the package: while it sends, events are
// handled (as the real source's wait does) and the hand presses.
class TSlowServer final : public TUpdateSource {
public:
    TSlowServer(TClock& clock, QByteArray catalogue) : FClock(clock), FCatalogue(std::move(catalogue)) {}
    std::function<void()> WhileSending;
    int PackageAsks = 0;
    TFetchResult Fetch(const QString& name, const QString& targetFile, qint64, const TFetchProgress&) override
    {
        if (name == QLatin1String("CurrentVersions.xml")) {
            QFile file(targetFile);
            if (!file.open(QIODevice::WriteOnly) || file.write(FCatalogue) != FCatalogue.size())
                return {TFetchError::CannotWrite, QStringLiteral("cannot write")};
            return {};
        }
        ++PackageAsks;
        QTimer::singleShot(0, [this] {
            if (WhileSending)
                WhileSending();
        });
        for (int step = 0; step < 5; ++step)
            FClock.Pump(20);
        return {TFetchError::Network, QStringLiteral("connection lost")};
    }

private:
    TClock& FClock;
    QByteArray FCatalogue;
};

// Dialogs that stand for real ones: the folder chooser is a modal dialog
// that handles events in a loop of its own while it is open, and WhileOpen
// runs in that loop. Every answer comes from the case's prompter.
class TDialogLoopPrompter final : public TPrompter {
public:
    explicit TDialogLoopPrompter(TScriptedPrompter& answers) : FAnswers(answers) {}
    std::function<void()> WhileOpen;

    int ShowMessageBox(const QString& text, TDialogType type, int buttons, int helpContext) override
    {
        return FAnswers.ShowMessageBox(text, type, buttons, helpContext);
    }
    std::optional<QString> InputBox(const QString& caption, const QString& prompt, const QString& defaultValue,
                                    bool password) override
    {
        return FAnswers.InputBox(caption, prompt, defaultValue, password);
    }
    QString OpenFileName(const QString& caption, const QString& directory, const QString& filter) override
    {
        return FAnswers.OpenFileName(caption, directory, filter);
    }
    QString SaveFileName(const QString& caption, const QString& directory, const QString& filter) override
    {
        return FAnswers.SaveFileName(caption, directory, filter);
    }
    QString ExistingDirectory(const QString& caption, const QString& directory) override
    {
        if (const std::function<void()> work = std::exchange(WhileOpen, nullptr)) {
            QDialog dialog;
            dialog.setModal(true);
            QTimer::singleShot(0, &dialog, [&] {
                work();
                dialog.reject();
            });
            dialog.exec();
        }
        return FAnswers.ExistingDirectory(caption, directory);
    }
    int ShowMessageBoxWithCaptions(const QString& text, TDialogType type, int buttons,
                                   const QList<TButtonCaption>& captions) override
    {
        return FAnswers.ShowMessageBoxWithCaptions(text, type, buttons, captions);
    }
    int ShowMessageBoxWithDefault(const QString& text, TDialogType type, int buttons, int defaultButton) override
    {
        return FAnswers.ShowMessageBoxWithDefault(text, type, buttons, defaultButton);
    }
    std::optional<QStringList> InputFields(const QString& caption, const QList<TInputField>& fields) override
    {
        return FAnswers.InputFields(caption, fields);
    }

private:
    TScriptedPrompter& FAnswers;
};

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class DeviceWorkHoldsTheWindowTest : public ShellWindowTest {
protected:
    // "Weir 3" on the rig's TCP port, opened and connected through the
    // window; each case has a window and a prompter of its own.
    // dialogs: what the window's dialogs go through (the case's prompter
    // when none).
    void OpenAndConnect(TSimRig& rig, const std::function<TPrompter&(TScriptedPrompter&)>& dialogs = {})
    {
        FWindow.reset();
        FDialogs.reset();
        FCasePrompter = std::make_unique<TScriptedPrompter>();
        const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
        StoreProfile(Tcp(link.Port));
        TMainServices services = Services(dialogs ? dialogs(*FCasePrompter) : *FCasePrompter);
        services.Zone = QTimeZone::utc();
        FWindow = std::make_unique<TfrmMain>(std::move(services));
        ASSERT_TRUE(FWindow->ExecuteAction(kOpenProfile));
        ASSERT_TRUE(FWindow->ExecuteAction(kConnect)) << Shown().toStdString();
        ASSERT_TRUE(FWindow->LoggerComms && FWindow->LoggerComms->Connected());
    }
    TfrmMain& W() { return *FWindow; }
    TScriptedPrompter& Prompts() { return *FCasePrompter; }
    QString Shown() const { return FCasePrompter->Messages().join(QLatin1Char('|')); }

    // The ribbon button as the user presses it: it runs only when its rule
    // allows it now.
    bool Trigger(int tag)
    {
        QAction* action = W().Action(tag);
        W().ActionUpdate(*action);
        const bool taken = action->isEnabled();
        action->trigger();
        return taken;
    }
    bool Press(TPress press)
    {
        switch (press) {
        case TPress::Disconnect: return Trigger(kDisconnect);
        case TPress::AnotherView: return Trigger(kOverview);
        case TPress::CloseWindow: return W().close();
        case TPress::SecondCommand: return Trigger(kFetchPointers);
        case TPress::LinkClosed:
            W().LoggerComms->CloseLink();
            return true;
        }
        return false;
    }

    // Runs the work with the logger silent from its start; the press comes
    // with the first event the work's wait handles.
    TAtPress RunWithPress(TSimRig& rig, TPress press, const std::function<void()>& work)
    {
        TAtPress at;
        QTimer::singleShot(0, &W(), [&] {
            at.Came = true;
            at.Held = W().CommandRunning();
            at.DisconnectGreyed = !W().Action(kDisconnect)->isEnabled();
            at.Frame = W().ContentFrame;
            at.Taken = Press(press);
            at.Status = W().Status()->Message();
        });
        rig.Logger.Faults.Silent = true;
        work();
        rig.Logger.Faults = TSimFaults{};
        return at;
    }

    // What every case leaves behind: the work has let go of the window, the
    // device object the window let go of is gone, and no lost connection
    // was reported for a link closed on purpose.
    void ExpectTheWindowWorks(const TAtPress& at, TPress press)
    {
        ASSERT_TRUE(at.Came) << "the press came while the work waited";
        EXPECT_TRUE(at.Held) << "the window counted the work as running";
        EXPECT_FALSE(at.DisconnectGreyed) << "Disconnect was at hand while the work waited";
        if (press == TPress::Disconnect) {
            ExpectDisconnectedOnceEnded(at);
            return;
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(W().CommandRunning());
        EXPECT_EQ(W().RetiredComms(), 0) << "the device object the window let go of is gone";
        const bool connected = W().LoggerComms && W().LoggerComms->Connected();
        EXPECT_EQ(W().Action(kConnect)->isEnabled(), !connected);
        if (press == TPress::LinkClosed) {
            EXPECT_TRUE(at.Taken);
            EXPECT_FALSE(connected);
            EXPECT_EQ(W().Status()->ConnectionText(), Tr(Mainstrings::Disconnected));
            EXPECT_FALSE(Shown().contains(Tr(Mainstrings::ConnectionLost))) << Shown().toStdString();
            if (W().ContentFrame)
                EXPECT_FALSE(W().ContentFrame->LoggerComms) << "the view let go of the device object";
            return;
        }
        EXPECT_FALSE(at.Taken) << "the press was refused";
        EXPECT_EQ(W().ContentFrame, at.Frame) << "the view on show stayed";
        EXPECT_TRUE(connected) << "the logger answers again: the link stayed";
        if (W().Action(kDisconnect)->isEnabled()) {
            EXPECT_TRUE(W().ExecuteAction(kDisconnect));
            EXPECT_FALSE(W().LoggerComms && W().LoggerComms->Connected());
        }
    }

    // Disconnect pressed while the work waited: taken, the status bar said
    // the link closes once the work has ended, and it did, told as closed,
    // never as lost; the view let go of the device object.
    void ExpectDisconnectedOnceEnded(const TAtPress& at)
    {
        EXPECT_TRUE(at.Taken) << "Disconnect was taken";
        EXPECT_EQ(at.Status.toStdString(), Tr(Mainstrings::DisconnectOnceCommandEnds).toStdString());
        EXPECT_TRUE(QTest::qWaitFor([this] { return !W().CommandRunning() && !(W().LoggerComms && W().LoggerComms->Connected()); },
                                    5000))
            << "the link closed once the work had returned";
        EXPECT_TRUE(QTest::qWaitFor([this] { return W().RetiredComms() == 0; }, 5000))
            << "the device object the window let go of is gone";
        EXPECT_FALSE(Globals().AbortOperation) << "the stop ended with the work";
        EXPECT_EQ(W().Status()->ConnectionText(), Tr(Mainstrings::Disconnected));
        EXPECT_FALSE(Shown().contains(Tr(Mainstrings::ConnectionLost))) << Shown().toStdString();
        if (W().ContentFrame)
            EXPECT_FALSE(W().ContentFrame->LoggerComms) << "the view let go of the device object";
        EXPECT_TRUE(W().Action(kConnect)->isEnabled());
    }

    std::unique_ptr<TScriptedPrompter> FCasePrompter;
    std::unique_ptr<TPrompter> FDialogs;
};

} // namespace

// Sample Now on a K9 FX waits for the logger without any mark of its own:
// the gate greys Disconnect, another view and the second command, and the
// link's own closer under it ends it with its message.
TEST_F(DeviceWorkHoldsTheWindowTest, SampleNowOnASilentLoggerHoldsTheWindow)
{
    for (const TPressCase& p : kPresses) {
        SCOPED_TRACE(p.Name);
        TSimRig rig(FClock, 13, 1);
        ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
        ASSERT_TRUE(W().ShowContent(kK9FXEditor));
        auto* sample = W().ContentFrame->findChild<QPushButton*>(QStringLiteral("btnSampleNow"));
        ASSERT_NE(sample, nullptr);
        Prompts().QueueResult(TModalResult::Yes); // Send manual sampler trigger?
        const TAtPress at = RunWithPress(rig, p.Press, [&] { sample->click(); });
        EXPECT_TRUE(Shown().contains(Tr(Cfgstr::SamplerManualFail))) << Shown().toStdString();
        ExpectTheWindowWorks(at, p.Press);
        FWindow.reset();
    }
}

// A timer's poll (the overview's five-second read, the integer view's Auto
// Update) does not grey the window; Disconnect pressed while it waits on a
// logger that stopped answering ends it at once through the link's own
// closer (no lost connection is told), while another view is held: the
// status bar says it opens once the logger has answered, the view on show
// stays while the poll waits, and the view asked for opens once the poll
// has returned.
TEST_F(DeviceWorkHoldsTheWindowTest, DisconnectWhileAPollWaitsEndsThePollAtOnce)
{
    struct TPoll {
        const char* Name;
        int Content; // 0: the overview the connection leads to
        std::function<void(TfrContentFrame&)> Tick;
    };
    const TPoll polls[] = {
        {"overview", 0, [](TfrContentFrame& f) { dynamic_cast<TfrLoggerOverview&>(f).tmrFiveSecTimer(); }},
        {"integer view's Auto Update", 24,
         [](TfrContentFrame& f) {
             auto& view = dynamic_cast<TfrIntegerDatabase&>(f);
             view.edtNumToFetch->setText(QStringLiteral("4"));
             view.AutoUpdateTick();
         }},
    };
    for (const TPoll& poll : polls) {
        for (const TPress press : {TPress::Disconnect, TPress::AnotherView}) {
            SCOPED_TRACE(std::string(poll.Name) + (press == TPress::Disconnect ? ", Disconnect" : ", another view"));
            TSimRig rig(FClock, 13, 1);
            ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
            if (poll.Content != 0)
                ASSERT_TRUE(W().ShowContent(poll.Content));
            QPointer<TfrContentFrame> frame = W().ContentFrame;
            ASSERT_NE(frame, nullptr);
            QCoreApplication::processEvents();
            const qint64 start = FClock.ElapsedMs();
            bool pressed = false;
            bool polling = false;
            bool greyed = true;
            QString status;
            QTimer::singleShot(0, &W(), [&] {
                pressed = true;
                polling = W().LoggerComms && W().LoggerComms->CommandActive();
                greyed = !W().Action(kDisconnect)->isEnabled();
                // The ribbon button as it stands (the poll did not grey it).
                W().Action(press == TPress::Disconnect ? kDisconnect : kOverview)->trigger();
                status = W().Status()->Message();
            });
            rig.Logger.Faults.Silent = true;
            poll.Tick(*frame);
            rig.Logger.Faults = TSimFaults{};
            ASSERT_TRUE(pressed);
            EXPECT_TRUE(polling) << "pressed while the poll waited on the logger";
            EXPECT_FALSE(greyed) << "a poll leaves the ribbon as it is";
            const bool stayedWhileWaiting = W().ContentFrame == frame;
            QCoreApplication::processEvents();
            EXPECT_EQ(W().RetiredComms(), 0);
            EXPECT_TRUE(stayedWhileWaiting) << "the view stayed while the poll waited";
            if (press == TPress::Disconnect) {
                EXPECT_EQ(W().ContentFrame, frame) << "the view stayed";
                EXPECT_LT(FClock.ElapsedMs() - start, 2000) << "the poll did not wait out its reply time";
                EXPECT_FALSE(W().LoggerComms);
                EXPECT_FALSE(frame->LoggerComms);
                EXPECT_EQ(W().Status()->ConnectionText(), Tr(Mainstrings::Disconnected));
                EXPECT_TRUE(W().Action(kConnect)->isEnabled());
                EXPECT_FALSE(Shown().contains(Tr(Mainstrings::ConnectionLost))) << Shown().toStdString();
            } else {
                EXPECT_NE(status, Tr(Mainstrings::CommandStillRunning));
                EXPECT_TRUE(status.contains(QLatin1String("opens once"))) << "held until the poll has returned: "
                                                                          << status.toStdString();
                EXPECT_EQ(WaitUntil(FClock, 2000, 10,
                                    [&] {
                                        return W().ContentFrame
                                               && W().ContentFrame->FrameName == QLatin1String("LOGGEROVERVIEW");
                                    }),
                          TWaitResult::Done)
                    << "the overview is on show once the poll has returned";
            }
            FWindow.reset();
        }
    }
}

// Calibration Values, the diagnostic monitor and the K8 console read the
// logger while they open: that read holds the window as any command does.
TEST_F(DeviceWorkHoldsTheWindowTest, AViewThatReadsTheLoggerAsItOpensHoldsTheWindow)
{
    const struct {
        const char* Name;
        int Tag;
        int ContentId;
        bool AsksFirst;
    } views[] = {
        {"Calibration Values", 306, 29, false},
        {"diagnostic monitor", 136, 32, false},
        {"K8 SDI-12 console", 137, 33, true},
    };
    for (const auto& v : views) {
        for (const TPressCase& p : kPresses) {
            SCOPED_TRACE(std::string(v.Name) + " / " + p.Name);
            TSimRig rig(FClock, 17, 1);
            ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
            if (v.AsksFirst)
                Prompts().QueueResult(TModalResult::Yes); // polling and logging are interrupted
            const TAtPress at = RunWithPress(rig, p.Press, [&] { W().ExecuteAction(v.Tag); });
            ASSERT_NE(W().ContentFrame, nullptr);
            EXPECT_EQ(W().ContentFrame->ContentId, v.ContentId) << "the view opened";
            if (p.Press == TPress::LinkClosed) {
                ExpectTheWindowWorks(at, p.Press);
            } else if (p.Press == TPress::Disconnect) {
                ASSERT_TRUE(at.Came);
                EXPECT_TRUE(at.Held);
                EXPECT_FALSE(at.DisconnectGreyed);
                ExpectDisconnectedOnceEnded(at);
            } else {
                // The view was still opening at the press: the frame the
                // window held then was the new view, and it stays.
                ASSERT_TRUE(at.Came);
                EXPECT_TRUE(at.Held);
                EXPECT_FALSE(at.DisconnectGreyed) << "Disconnect is at hand while the view's read waits";
                EXPECT_FALSE(at.Taken);
                QCoreApplication::processEvents();
                EXPECT_FALSE(W().CommandRunning());
                EXPECT_EQ(W().RetiredComms(), 0);
                EXPECT_EQ(W().ContentFrame, at.Frame);
            }
            FWindow.reset();
        }
    }
}

// Calibration Values on a K8 whose service log cannot be read (longer than
// a request's offset can reach) or that falls silent: the
// view opens with what it read, closes the link through the link's own
// closer and says why in the status bar. No lost link is reported and no
// reconnection shows the view again from inside its own opening.
TEST_F(DeviceWorkHoldsTheWindowTest, CalibrationValuesOnALogThatCannotBeReadClosesTheLinkAndSaysSo)
{
    const struct {
        const char* Name;
        bool Silent;
        TResultCode Result;
    } cases[] = {
        {"size beyond reach", false, TResultCode::BadArgument},
        {"silent logger", true, TResultCode::NoReply},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSimRig rig(FClock, 17, 1);
        ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
        // A log longer than a read's 16-bit offset can reach.
        rig.Logger.Device().Databases[0x8888] = QByteArray(70000, '\0');
        rig.Logger.Faults.Silent = c.Silent;
        ASSERT_TRUE(W().ExecuteAction(306)); // Calibration Values
        rig.Logger.Faults = TSimFaults{};
        TfrContentFrame* const view = W().ContentFrame;
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->ContentId, 29);
        EXPECT_FALSE(W().LoggerComms && W().LoggerComms->Connected());
        const QString said = FormatText(Tr(Benchstr::ServiceLogUnread), {ResultText(c.Result)});
        EXPECT_EQ(W().Status()->Message(), said);
        EXPECT_EQ(W().Status()->ConnectionText(), Tr(Mainstrings::Disconnected));
        // What comes once the view has opened brings no lost-link prompt
        // and no new view.
        QCoreApplication::processEvents();
        EXPECT_FALSE(Shown().contains(QStringLiteral("The connection to the Tamrix"))) << Shown().toStdString();
        EXPECT_FALSE(Shown().contains(Tr(Mainstrings::ConnectionLost))) << Shown().toStdString();
        EXPECT_EQ(W().ContentFrame, view);
        EXPECT_EQ(W().RetiredComms(), 0);
        EXPECT_FALSE(view->LoggerComms) << "the view let go of the device object";
        // The window works: once the log reads again, Connect opens the
        // link and shows the view anew with what it read.
        rig.Logger.Device().Databases.erase(0x8888);
        EXPECT_TRUE(W().ExecuteAction(kConnect)) << Shown().toStdString();
        EXPECT_TRUE(W().LoggerComms && W().LoggerComms->Connected()) << Shown().toStdString();
        ASSERT_NE(W().ContentFrame, nullptr);
        EXPECT_EQ(W().ContentFrame->ContentId, 29);
        EXPECT_EQ(W().Status()->ConnectionText(), Tr(Mainstrings::Connected));
        FWindow.reset();
    }
}

// The monitor and the K8 console keep a reference of their own to the
// device object: a tick of theirs after Disconnect finds it gone and stops,
// sending nothing and touching no freed memory.
TEST_F(DeviceWorkHoldsTheWindowTest, AViewsTickAfterDisconnectFindsTheDeviceGone)
{
    const struct {
        const char* Name;
        int Tag;
        int ContentId;
        bool Console;
        std::function<void(TfrContentFrame&)> Tick;
    } views[] = {
        {"diagnostic monitor", 136, 32, false,
         [](TfrContentFrame& f) {
             auto* monitor = qobject_cast<TfrDiagnostics*>(&f);
             ASSERT_NE(monitor, nullptr);
             monitor->tmrFiveSecTimer();
         }},
        {"K8 SDI-12 console", 137, 33, true,
         [](TfrContentFrame& f) {
             auto* console = qobject_cast<TfrK8Commands*>(&f);
             ASSERT_NE(console, nullptr);
             console->tmrMainTimer();
         }},
    };
    for (const auto& v : views) {
        SCOPED_TRACE(v.Name);
        TSimRig rig(FClock, 17, 1);
        ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
        if (v.Console)
            Prompts().QueueResult(TModalResult::Yes); // polling and logging are interrupted
        ASSERT_TRUE(W().ExecuteAction(v.Tag));
        ASSERT_NE(W().ContentFrame, nullptr);
        ASSERT_EQ(W().ContentFrame->ContentId, v.ContentId);
        if (v.Console)
            Prompts().QueueResult(TModalResult::Yes); // normal working resumes
        ASSERT_TRUE(W().ExecuteAction(kDisconnect));
        QCoreApplication::processEvents();
        ASSERT_EQ(W().RetiredComms(), 0) << "the device object is gone";
        const int sent = rig.Logger.Counters.Requests;
        v.Tick(*W().ContentFrame);
        EXPECT_EQ(rig.Logger.Counters.Requests, sent);
        FWindow.reset();
    }
}

// The Programs screen's Activate pressed while its Clear Device waits on the
// logger: refused at the press with the busy text; nothing of an activation
// reaches the logger, and the clear goes on to its end with no word of a
// logger that does not respond.
TEST_F(DeviceWorkHoldsTheWindowTest, ActivateWhileClearDeviceWaitsIsRefusedAndTheClearEnds)
{
    TSimRig rig(FClock, 17, 1);
    // Firmware 1.6.5 pending (the K8 block at 0x5000, version at offset 4).
    QByteArray block(28, '\0');
    qToLittleEndian<quint32>(10605u, block.data() + 4);
    rig.Device.LoadMemory(0x5000, block);
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
    ASSERT_TRUE(W().ExecuteAction(kLoggerProgram));
    auto* screen = qobject_cast<TfrProgramDevice*>(W().ContentFrame);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->btnK8ActivatePendingSW->isEnabled()) << "firmware is pending";

    Prompts().QueueResult(TModalResult::Yes); // clear everything
    bool pressed = false;
    QString status;
    QTimer::singleShot(0, &W(), [&] {
        pressed = true;
        QTest::mouseClick(screen->btnK8ActivatePendingSW, Qt::LeftButton);
        status = W().Status()->Message();
        rig.Logger.Faults.Silent = false; // the logger answers the clear's next try
    });
    rig.Logger.Faults.Silent = true;
    EXPECT_TRUE(W().ExecuteAction(kClearDevice));
    ASSERT_TRUE(pressed);
    EXPECT_EQ(status, Tr(Mainstrings::CommandStillRunning)) << "the press was refused with the busy text";
    EXPECT_EQ(rig.Device.Activations, 0) << "no activation reached the logger";
    EXPECT_FALSE(Shown().contains(Tr(Loggercommunicationstrings::NoResponse))) << Shown().toStdString();
    EXPECT_TRUE(W().LoggerComms && W().LoggerComms->Connected()) << "the clear kept its link";
    QCoreApplication::processEvents();
    EXPECT_FALSE(W().CommandRunning());
}

// A Programs screen command the logger refuses, pressed through the window:
// one box that names the command and the refusal, never the success, and
// the link stays (the logger answered).
TEST_F(DeviceWorkHoldsTheWindowTest, AProgramsCommandTheLoggerRefusesIsOneBoxAndKeepsTheLink)
{
    const struct {
        const char* Name;
        int Model;
        int Tag;
        int Answer; // -1: no question
        int Refused; // the command's request the logger refuses
        const char* Told;
    } commands[] = {
        {"K8 clear refused", 17, kClearDevice, TModalResult::Yes, 1, "Clear Device failed"},
        {"K8 clear, its erase poll refused", 17, kClearDevice, TModalResult::Yes, 2, "Clear Device failed"},
        {"K8 clear, its read-back refused", 17, kClearDevice, TModalResult::Yes, 3, "Clear Device failed"},
        {"K4 FX logs-only clear refused", 12, kClearDevice, TModalResult::YesToAll, 1, "Clear Logs failed"},
        {"K4 FX start refused", 12, 225, -1, 1, "Start Programs failed"},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.Name);
        TSimRig rig(FClock, c.Model, 1);
        rig.Device.ProgramsRunning = false; // Start is offered
        ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
        ASSERT_TRUE(W().ExecuteAction(kLoggerProgram));
        if (c.Answer >= 0)
            Prompts().QueueResult(c.Answer);
        Prompts().Clear();
        rig.Logger.Faults.LoseCountFrom = rig.Logger.Counters.Requests;
        rig.Logger.Faults.NakRequest = c.Refused;
        const int refused = rig.Logger.Counters.Refused;
        EXPECT_TRUE(Trigger(c.Tag));
        QCoreApplication::processEvents();
        EXPECT_EQ(rig.Logger.Counters.Refused, refused + 1);
        QStringList errors;
        for (const TScriptedPrompter::TCall& call : Prompts().Calls())
            if (call.Type == TDialogType::Error)
                errors << call.Text;
        ASSERT_EQ(errors.size(), 1) << Shown().toStdString();
        EXPECT_TRUE(errors[0].startsWith(QLatin1String(c.Told))) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains(QStringLiteral("refused the request"))) << errors[0].toStdString();
        EXPECT_FALSE(Shown().contains(QStringLiteral("cleared successfully"))) << Shown().toStdString();
        EXPECT_TRUE(W().LoggerComms && W().LoggerComms->Connected()) << "the logger answered: the link stays";
        EXPECT_FALSE(W().CommandRunning());
        FWindow.reset();
    }
}

// A Programs screen command the logger leaves unanswered, or whose link
// drops, at one of its requests, pressed through the window: one box (the
// command's, or the window's for the failure nobody told), never the
// success, no command left running, and the window connects again.
TEST_F(DeviceWorkHoldsTheWindowTest, AProgramsCommandTheLoggerLeavesOrLosesIsOneBoxNeverDone)
{
    enum class TWay { Silent, Cut };
    const struct {
        const char* Name;
        int Model;
        int Tag;
        int Answer; // -1: no question
        int Failed; // the command's request that goes unanswered or drops the link
    } commands[] = {
        {"K8 clear", 17, kClearDevice, TModalResult::Yes, 1},
        {"K8 clear, its erase poll", 17, kClearDevice, TModalResult::Yes, 2},
        {"K8 clear, its read-back", 17, kClearDevice, TModalResult::Yes, 3},
        {"K4 FX logs-only clear", 12, kClearDevice, TModalResult::YesToAll, 1},
        {"K4 FX start", 12, 225, -1, 1},
        {"K6 delete, its second bank", 5, 227, TModalResult::Yes, 2},
    };
    for (const auto& c : commands) {
        for (const TWay way : {TWay::Silent, TWay::Cut}) {
            SCOPED_TRACE(std::string(c.Name) + (way == TWay::Silent ? ", silent" : ", cut"));
            TSimRig rig(FClock, c.Model, 1);
            rig.Device.ProgramsRunning = false; // Start is offered
            ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
            ASSERT_TRUE(W().ExecuteAction(kLoggerProgram));
            if (c.Answer >= 0)
                Prompts().QueueResult(c.Answer);
            Prompts().Clear();
            const int from = rig.Logger.Counters.Requests;
            if (way == TWay::Silent)
                rig.Logger.Faults.AnswerLimit = from + c.Failed - 1;
            else
                rig.Logger.Faults.DropAfter = from + c.Failed - 1;
            EXPECT_TRUE(Trigger(c.Tag));
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            EXPECT_GE(rig.Logger.Counters.Requests, from + c.Failed) << "the failing request went out";
            QStringList told;
            for (const TScriptedPrompter::TCall& call : Prompts().Calls())
                if (call.Type == TDialogType::Error || call.Type == TDialogType::Warning)
                    told << call.Text;
            EXPECT_EQ(told.size(), 1) << Shown().toStdString();
            EXPECT_FALSE(Shown().contains(QStringLiteral("successfully"))) << Shown().toStdString();
            EXPECT_FALSE(W().CommandRunning());
            rig.Logger.Faults = TSimFaults{};
            if (!(W().LoggerComms && W().LoggerComms->Connected())) {
                Prompts().Clear();
                EXPECT_TRUE(Trigger(kConnect));
                EXPECT_TRUE(W().LoggerComms && W().LoggerComms->Connected()) << Shown().toStdString();
            }
            FWindow.reset();
        }
    }
}

// While a K8's Clear Device waits for its erase, Disconnect is grey and
// Abort is the way out: the stop is the user's, so no box tells a failure or
// a lost link, and nothing says the device was cleared. The logger took the
// clear, so the profile follows it to address 1, and the window disconnects
// and connects to it there again.
TEST_F(DeviceWorkHoldsTheWindowTest, AbortWhileAK8ClearWaitsForItsEraseTellsNoFailureAndConnectsAgain)
{
    TSimRig rig(FClock, 17, 5);
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
    ASSERT_TRUE(W().ExecuteAction(kLoggerProgram));
    Prompts().QueueResult(TModalResult::Yes); // clear everything
    Prompts().Clear();
    const int from = rig.Logger.Counters.Requests;
    rig.Logger.Faults.AnswerLimit = from + 1; // the clear is taken, its erase never confirmed
    bool pressed = false;
    bool disconnectGreyed = false;
    bool abortTaken = false;
    QTimer hand;
    hand.setInterval(0);
    QObject::connect(&hand, &QTimer::timeout, &W(), [&] {
        if (pressed || rig.Logger.Counters.Requests < from + 2)
            return;
        pressed = true; // the first erase poll is out
        disconnectGreyed = !W().Action(kDisconnect)->isEnabled();
        abortTaken = Trigger(kAbort);
    });
    hand.start();
    EXPECT_TRUE(Trigger(kClearDevice));
    hand.stop();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    rig.Logger.Faults = TSimFaults{};
    ASSERT_TRUE(pressed);
    EXPECT_FALSE(disconnectGreyed) << "Disconnect is at hand beside Abort while the clear waits";
    EXPECT_TRUE(abortTaken);
    EXPECT_EQ(rig.Device.ClearCount, 1);
    EXPECT_FALSE(Shown().contains(QStringLiteral("successfully"))) << Shown().toStdString();
    EXPECT_FALSE(Shown().contains(Tr(Mainstrings::ConnectionLost))) << Shown().toStdString();
    for (const TScriptedPrompter::TCall& call : Prompts().Calls())
        EXPECT_NE(call.Type, TDialogType::Error) << call.Text.toStdString();
    EXPECT_FALSE(W().CommandRunning());
    ASSERT_TRUE(W().LoggerProfile);
    EXPECT_EQ(W().LoggerProfile->CommsAddr, 1);
    EXPECT_EQ(rig.Device.Address, 1);
    if (W().LoggerComms && W().LoggerComms->Connected())
        EXPECT_TRUE(Trigger(kDisconnect));
    Prompts().Clear();
    EXPECT_TRUE(Trigger(kConnect));
    EXPECT_TRUE(W().LoggerComms && W().LoggerComms->Connected()) << Shown().toStdString();
}

// A K8's Clear Device whose acknowledgement is lost on the line, pressed
// through the window: the logger took the clear and answers on address 1,
// so the clear is confirmed there and told done once, and the window
// connects to the logger again after a Disconnect.
TEST_F(DeviceWorkHoldsTheWindowTest, AK8ClearWhoseAcknowledgementIsLostIsFollowedToItsNewAddress)
{
    TSimRig rig(FClock, 17, 5);
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
    ASSERT_TRUE(W().ExecuteAction(kLoggerProgram));
    Prompts().QueueResult(TModalResult::Yes); // clear everything
    Prompts().Clear();
    rig.Logger.Faults.LoseCountFrom = rig.Logger.Counters.Requests;
    rig.Logger.Faults.LoseReplyTo = 1;
    EXPECT_TRUE(Trigger(kClearDevice));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    rig.Logger.Faults = TSimFaults{};
    EXPECT_EQ(rig.Device.ClearCount, 1);
    EXPECT_EQ(Prompts().Messages().count(QStringLiteral("Device cleared successfully.")), 1) << Shown().toStdString();
    for (const TScriptedPrompter::TCall& call : Prompts().Calls())
        EXPECT_NE(call.Type, TDialogType::Error) << call.Text.toStdString();
    EXPECT_FALSE(W().CommandRunning());
    ASSERT_TRUE(W().LoggerProfile);
    EXPECT_EQ(W().LoggerProfile->CommsAddr, 1);
    EXPECT_TRUE(Trigger(kDisconnect));
    Prompts().Clear();
    EXPECT_TRUE(Trigger(kConnect));
    EXPECT_TRUE(W().LoggerComms && W().LoggerComms->Connected()) << Shown().toStdString();
}

// Every button the Programs screen offers (found through its widget tree),
// pressed while one of the screen's own commands waits on a silent logger:
// each is greyed with the screen (which takes no input while its command
// runs), nothing new reaches the logger (only the waiting command's
// retries), and the command ends once the logger answers again.
TEST_F(DeviceWorkHoldsTheWindowTest, TheProgramsScreensButtonsWaitForItsOwnCommand)
{
    const struct {
        const char* Name;
        int Model;
        int Tag;
        int Yes; // questions the command asks first, answered Yes
    } commands[] = {
        {"K8 Clear Device", 17, kClearDevice, 1},
        {"K4 FX Clear Device", 12, kClearDevice, 1},
        {"K4 FX Start", 12, 225, 0},
        {"K4 FX Stop", 12, 226, 0},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.Name);
        TSimRig rig(FClock, c.Model, 1);
        // Firmware pending, so Activate is offered: the K8's block (at 0x5000)
        // holds its version as 32 bits at offset 4, the K4 FX's (at 0x0FD0)
        // the bytes downloaded at 0 and the version as 16 bits at 4.
        if (c.Model == 17) {
            QByteArray block(28, '\0');
            qToLittleEndian<quint32>(10605u, block.data() + 4);
            rig.Device.LoadMemory(0x5000, block);
        } else {
            QByteArray block(48, '\0');
            qToLittleEndian<quint32>(40000u, block.data());
            qToLittleEndian<quint16>(200u, block.data() + 4);
            rig.Device.LoadMemory(0x0FD0, block);
            rig.Device.ProgramsRunning = c.Tag != 225; // Start is offered for a bank that is idle
        }
        ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
        ASSERT_TRUE(W().ExecuteAction(kLoggerProgram));
        auto* screen = qobject_cast<TfrProgramDevice*>(W().ContentFrame);
        ASSERT_NE(screen, nullptr);
        W().ActionUpdate(*W().Action(c.Tag));
        ASSERT_TRUE(W().Action(c.Tag)->isEnabled()) << "the screen offers the command";
        for (int i = 0; i < c.Yes; ++i)
            Prompts().QueueResult(TModalResult::Yes);
        QStringList pressed;
        QStringList notRefused;
        int newRequests = -1;
        // The buttons the screen offers before the command.
        QList<QPointer<QAbstractButton>> offered;
        for (QAbstractButton* b : screen->findChildren<QAbstractButton*>())
            if (b->isEnabled() && b->isVisibleTo(screen))
                offered << b;
        bool screenHeld = false;
        bool abortAtHand = false;
        QTimer::singleShot(0, &W(), [&] {
            const auto fresh = [&] { return rig.Logger.Counters.Requests - rig.Logger.Counters.Retries; };
            const int before = fresh();
            // The screen takes no input; Abort, beside it, ends the command.
            screenHeld = !screen->isEnabled();
            W().UpdateAllActions();
            // Not only the action: the button the user presses is on show.
            auto* abort = W().Status()->findChild<QAbstractButton*>(QStringLiteral("btnAbort"));
            abortAtHand = W().Action(110)->isEnabled() && abort && abort->isVisibleTo(&W()) && abort->isEnabled();
            for (QAbstractButton* b : offered) {
                if (!b || !b->isVisibleTo(screen))
                    continue;
                pressed << b->objectName();
                if (b->isEnabled())
                    notRefused << b->objectName();
                QTest::mouseClick(b, Qt::LeftButton);
            }
            // A press taken would have sent its first request by now.
            newRequests = fresh() - before;
            rig.Logger.Faults.Silent = false; // the logger answers the command's next try
        });
        rig.Logger.Faults.Silent = true;
        EXPECT_TRUE(Trigger(c.Tag));
        rig.Logger.Faults = TSimFaults{};
        ASSERT_FALSE(pressed.isEmpty()) << "the presses came while the command waited";
        EXPECT_TRUE(pressed.contains(c.Model == 17 ? QStringLiteral("btnK8ActivatePendingSW")
                                                   : QStringLiteral("btnActivatePendingSW")))
            << pressed.join(u' ').toStdString();
        EXPECT_TRUE(notRefused.isEmpty()) << notRefused.join(u' ').toStdString();
        EXPECT_TRUE(screenHeld);
        EXPECT_TRUE(abortAtHand);
        EXPECT_TRUE(screen->isEnabled()) << "the screen takes input again once its command has ended";
        EXPECT_EQ(newRequests, 0) << "nothing but the waiting command's retries reached the logger";
        EXPECT_EQ(rig.Device.Activations, 0);
        EXPECT_FALSE(Shown().contains(Tr(Loggercommunicationstrings::NoResponse))) << Shown().toStdString();
        QCoreApplication::processEvents();
        EXPECT_FALSE(W().CommandRunning());
        EXPECT_TRUE(W().LoggerComms && W().LoggerComms->Connected());
        FWindow.reset();
    }
}

// A command of the Programs screen that waits on a silent logger greys the
// screen; Abort is then on show in the status bar, and pressed there it ends
// the command: nothing is cleared, started or stopped, the silence is not
// told as one, and the next command is not cut by the abort. The keyboard,
// taken by the user to the ribbon meanwhile, stays there when the screen
// takes input again.
TEST_F(DeviceWorkHoldsTheWindowTest, AbortBesideAGreyedScreenIsOnShowAndEndsItsCommand)
{
    const struct {
        const char* Name;
        int Model;
        int Tag;
        int Yes; // questions the command asks first, answered Yes
    } commands[] = {
        {"K8 Clear Device", 17, kClearDevice, 1},
        {"K4 FX Clear Device", 12, kClearDevice, 1},
        {"K4 FX Start", 12, 225, 0},
        {"K4 FX Stop", 12, 226, 0},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.Name);
        TSimRig rig(FClock, c.Model, 1);
        // Firmware pending, so that the screen offers Activate (a button
        // the user can be in).
        if (c.Model == 17) {
            QByteArray block(28, '\0');
            qToLittleEndian<quint32>(10605u, block.data() + 4);
            rig.Device.LoadMemory(0x5000, block);
        } else {
            QByteArray block(48, '\0');
            qToLittleEndian<quint32>(40000u, block.data());
            qToLittleEndian<quint16>(200u, block.data() + 4);
            rig.Device.LoadMemory(0x0FD0, block);
            rig.Device.ProgramsRunning = c.Tag != 225; // Start is offered for a bank that is idle
        }
        const bool runningBefore = rig.Device.ProgramsRunning;
        ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
        W().show();
        QApplication::setActiveWindow(&W());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&W()));
        ASSERT_TRUE(W().ExecuteAction(kLoggerProgram));
        auto* screen = qobject_cast<TfrProgramDevice*>(W().ContentFrame);
        ASSERT_NE(screen, nullptr);
        W().ActionUpdate(*W().Action(c.Tag));
        ASSERT_TRUE(W().Action(c.Tag)->isEnabled()) << "the screen offers the command";
        for (int i = 0; i < c.Yes; ++i)
            Prompts().QueueResult(TModalResult::Yes);
        auto* abort = W().Status()->findChild<QAbstractButton*>(QStringLiteral("btnAbort"));
        ASSERT_NE(abort, nullptr);
        auto* tabs = W().findChild<QTabBar*>(QStringLiteral("ribbonTabs"));
        ASSERT_NE(tabs, nullptr);
        // The user is in the screen as the command begins.
        QWidget* field = nullptr;
        for (QWidget* w : screen->findChildren<QWidget*>())
            if (!field && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus)
                field = w;
        ASSERT_NE(field, nullptr);
        field->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), field);
        bool screenHeld = false;
        bool abortOnShow = false;
        QTimer::singleShot(0, &W(), [&] {
            screenHeld = !screen->isEnabled();
            abortOnShow = abort->isVisible() && abort->isEnabled();
            // The user goes to the ribbon, then presses Abort.
            tabs->setFocus();
            if (abortOnShow)
                QTest::mouseClick(abort, Qt::LeftButton);
            else
                rig.Logger.Faults.Silent = false; // else the command would wait its whole time out
        });
        rig.Logger.Faults.Silent = true;
        EXPECT_TRUE(Trigger(c.Tag));
        rig.Logger.Faults = TSimFaults{};
        QCoreApplication::processEvents();
        EXPECT_TRUE(screenHeld);
        EXPECT_TRUE(abortOnShow) << "Abort is on show while the screen is greyed";
        EXPECT_FALSE(W().CommandRunning());
        EXPECT_FALSE(W().Status()->AbortShown()) << "Abort goes with the command";
        EXPECT_FALSE(Globals().AbortOperation) << "the abort ended this command only";
        EXPECT_EQ(rig.Device.ClearCount, 0);
        EXPECT_EQ(rig.Device.ProgramsRunning, runningBefore);
        EXPECT_FALSE(Shown().contains(Tr(Loggercommunicationstrings::NoResponse))) << Shown().toStdString();
        EXPECT_EQ(QApplication::focusWidget(), tabs) << "the keyboard stays where the user took it";
        EXPECT_TRUE(W().LoggerComms && W().LoggerComms->Connected());
        FWindow.reset();
    }
}

// Send on the audio view shows Abort from the press, while the sound file
// is still converted; Abort pressed then ends the send before anything goes
// to the logger, and the user is told it was aborted.
TEST_F(DeviceWorkHoldsTheWindowTest, AnAbortWhileTheSoundFileConvertsSendsNothing)
{
    TSimRig rig(FClock, 17, 1);
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
    W().show();
    ASSERT_TRUE(W().ShowContent(kAudioView));
    auto* audio = qobject_cast<TfrAudioConfig*>(W().ContentFrame);
    ASSERT_NE(audio, nullptr);
    const QString sounds = TfrAudioConfig::SoundsFolder();
    QDir().mkpath(sounds);
    const QString wav = QDir(sounds).filePath(QStringLiteral("misc.wav"));
    ASSERT_NO_FATAL_FAILURE(WriteFile(wav, MakeWav({})));
    Prompts().QueueText(wav);
    audio->btnBrowseSourceClick();
    ASSERT_TRUE(audio->btnSendFile->isEnabled());
    auto* abort = W().Status()->findChild<QAbstractButton*>(QStringLiteral("btnAbort"));
    ASSERT_NE(abort, nullptr);
    Prompts().Clear();
    bool converting = false;
    bool abortOnShow = false;
    QTimer::singleShot(0, &W(), [&] {
        converting = W().CommandRunning();
        abortOnShow = abort->isVisible() && abort->isEnabled();
        if (abortOnShow)
            QTest::mouseClick(abort, Qt::LeftButton);
        else
            W().Action(110)->trigger(); // the action the panel would press
    });
    QTest::mouseClick(audio->btnSendFile, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(converting) << "the conversion let events run";
    EXPECT_TRUE(abortOnShow) << "Abort is on show from the press";
    EXPECT_TRUE(rig.Device.AudioFiles.empty()) << "nothing was sent";
    EXPECT_EQ(Prompts().Messages(), QStringList{Tr(Cfgstr::AudioDLAbort)});
    EXPECT_FALSE(W().Status()->AbortShown());
    EXPECT_FALSE(Globals().AbortOperation);
    EXPECT_TRUE(W().LoggerComms && W().LoggerComms->Connected());
}

// Run Script converts every sound file of the script before it stops the
// logger's programs: an Abort pressed while they convert ends the run there,
// and the logger is not touched.
TEST_F(DeviceWorkHoldsTheWindowTest, AnAbortWhileTheScriptsFilesConvertLeavesTheLoggerAlone)
{
    TSimRig rig(FClock, 17, 1);
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
    W().show();
    ASSERT_TRUE(W().ShowContent(kAudioView));
    auto* audio = qobject_cast<TfrAudioConfig*>(W().ContentFrame);
    ASSERT_NE(audio, nullptr);
    const QString sounds = TfrAudioConfig::SoundsFolder();
    QDir().mkpath(sounds);
    for (const char* name : {"m1.wav", "m2.wav"})
        ASSERT_NO_FATAL_FAILURE(WriteFile(QDir(sounds).filePath(QLatin1String(name)), MakeWav({})));
    const QString script = QDir(sounds).filePath(QStringLiteral("units.txt"));
    ASSERT_NO_FATAL_FAILURE(WriteFile(script, "0,1,m1\n0,2,m2\n"));
    Prompts().QueueText(script);
    audio->btnBrowseScriptClick();
    ASSERT_TRUE(audio->btnRunScript->isEnabled());
    auto* abort = W().Status()->findChild<QAbstractButton*>(QStringLiteral("btnAbort"));
    ASSERT_NE(abort, nullptr);
    Prompts().Clear();
    Prompts().QueueResult(TModalResult::Yes); // "This will convert and upload sound files."
    const int requestsBefore = rig.Logger.Counters.Requests;
    bool converting = false;
    bool abortOnShow = false;
    QTimer::singleShot(0, &W(), [&] {
        converting = W().CommandRunning();
        abortOnShow = abort->isVisible() && abort->isEnabled();
        W().Action(kAbort)->trigger(); // as the panel's button does
    });
    QTest::mouseClick(audio->btnRunScript, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(converting) << "the conversion let events run";
    EXPECT_TRUE(abortOnShow);
    EXPECT_EQ(rig.Logger.Counters.Requests, requestsBefore) << "the logger was not touched";
    EXPECT_TRUE(rig.Device.AudioFiles.empty());
    EXPECT_TRUE(rig.Device.ProgramsRunning);
    EXPECT_EQ(Prompts().Messages().last(), Tr(Cfgstr::AudioScriptAbort));
    EXPECT_FALSE(Globals().AbortOperation);
}

// Each console that puts the logger into command mode, left by each way
// out (another view, Disconnect, the window's close box) after an Abort
// pressed in it: the leave goes out and the logger takes it (it logs
// again), also where the link closes right after it; a view change keeps
// the link.
TEST_F(DeviceWorkHoldsTheWindowTest, TheLeaveOfEachConsoleReachesTheLoggerOnEveryWayOut)
{
    constexpr int kLeaveRegister = 215;
    const struct {
        const char* Name;
        int Content;
        quint16 Mode;
    } consoles[] = {{"SDI-12 Command", 33, 1}, {"Comms 1 Cmd", 34, 2}, {"Comms 2 Cmd", 35, 3}};
    enum class TWayOut { AnotherView, Disconnect, CloseWindow };
    const struct {
        const char* Name;
        TWayOut Way;
    } waysOut[] = {{"another view", TWayOut::AnotherView},
                   {"Disconnect", TWayOut::Disconnect},
                   {"the close box", TWayOut::CloseWindow}};
    for (const auto& console : consoles) {
        for (const auto& way : waysOut) {
            SCOPED_TRACE(std::string(console.Name) + ", left by " + way.Name);
            TSimRig rig(FClock, 17, 1);
            ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
            W().show();
            Prompts().QueueResult(TModalResult::Yes); // polling and logging are interrupted
            ASSERT_TRUE(W().ShowContent(console.Content));
            ASSERT_EQ(W().ContentFrame ? W().ContentFrame->ContentId : 0, console.Content);
            ASSERT_TRUE(QTest::qWaitFor([&] { return rig.Device.Register(214) == console.Mode; }, 5000));
            W().Action(kAbort)->trigger();
            const size_t requestsBefore = rig.Logger.RequestLog.size();
            Prompts().QueueResult(TModalResult::Yes); // the logger goes back to logging
            switch (way.Way) {
            case TWayOut::AnotherView: EXPECT_TRUE(Trigger(kOverview)); break;
            case TWayOut::Disconnect: EXPECT_TRUE(Trigger(kDisconnect)); break;
            case TWayOut::CloseWindow: EXPECT_TRUE(W().close()); break;
            }
            EXPECT_TRUE(QTest::qWaitFor([&] { return rig.Device.Register(kLeaveRegister) == console.Mode; }, 5000))
                << "the logger took the leave";
            bool leaveSent = false;
            for (size_t i = requestsBefore; i < rig.Logger.RequestLog.size(); ++i)
                leaveSent = leaveSent || rig.Logger.RequestLog[i].DestIntDB == kLeaveRegister;
            EXPECT_TRUE(leaveSent);
            if (way.Way == TWayOut::AnotherView) {
                EXPECT_TRUE(W().LoggerComms && W().LoggerComms->Connected()) << Shown().toStdString();
                EXPECT_NE(W().ContentFrame ? W().ContentFrame->ContentId : 0, console.Content);
            }
            FWindow.reset();
        }
    }
}

// Run Script holds the device from its press, as Send does, while the
// script's sound files convert: a second command pressed then (the
// ribbon's, the view's own buttons, or a device command another part of the
// program starts) is refused, and the logger gets the script's requests
// alone and in their order: the stop, the sounds, the start.
TEST_F(DeviceWorkHoldsTheWindowTest, ASecondCommandWhileTheScriptsFilesConvertIsRefused)
{
    TSimRig rig(FClock, 17, 1);
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
    W().show();
    ASSERT_TRUE(W().ShowContent(kAudioView));
    auto* audio = qobject_cast<TfrAudioConfig*>(W().ContentFrame);
    ASSERT_NE(audio, nullptr);
    const QString sounds = TfrAudioConfig::SoundsFolder();
    QDir().mkpath(sounds);
    for (const char* name : {"m1.wav", "m2.wav"})
        ASSERT_NO_FATAL_FAILURE(WriteFile(QDir(sounds).filePath(QLatin1String(name)), MakeWav({})));
    const QString script = QDir(sounds).filePath(QStringLiteral("units.txt"));
    ASSERT_NO_FATAL_FAILURE(WriteFile(script, "0,1,m1\n0,2,m2\n"));
    Prompts().QueueText(script);
    audio->btnBrowseScriptClick();
    Prompts().QueueText(QDir(sounds).filePath(QStringLiteral("m1.wav")));
    audio->btnBrowseSourceClick();
    ASSERT_TRUE(audio->btnRunScript->isEnabled());
    ASSERT_TRUE(audio->btnSendFile->isEnabled());
    Prompts().Clear();
    Prompts().QueueResult(TModalResult::Yes); // "This will convert and upload sound files."
    const size_t requestsBefore = rig.Logger.RequestLog.size();
    bool converting = false;
    QStringList taken;
    TResultCode deviceCommand = TResultCode::Done;
    size_t requestsAtPress = 0;
    QTimer::singleShot(0, &W(), [&] {
        converting = W().CommandRunning();
        // The ribbon's commands on the device and the view's own buttons.
        for (const int tag : {kFetchPointers, 141})
            if (Trigger(tag))
                taken << QStringLiteral("ribbon %1").arg(tag);
        for (QPushButton* b : {audio->btnSendFile, audio->btnRunScript}) {
            const int before = int(rig.Logger.RequestLog.size());
            QTest::mouseClick(b, Qt::LeftButton);
            if (int(rig.Logger.RequestLog.size()) != before)
                taken << b->objectName();
        }
        // A device command that does not come through the ribbon.
        QDateTime clock;
        deviceCommand = W().LoggerComms ? W().LoggerComms->ReadClock(clock) : TResultCode::BadArgument;
        requestsAtPress = rig.Logger.RequestLog.size();
    });
    QTest::mouseClick(audio->btnRunScript, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(converting) << "the conversion let events run";
    EXPECT_TRUE(taken.isEmpty()) << taken.join(u' ').toStdString();
    EXPECT_EQ(deviceCommand, TResultCode::Busy) << "the device is the script's while its files convert";
    EXPECT_EQ(requestsAtPress, requestsBefore) << "nothing reached the logger while the files converted";
    // Function numbers of the packet protocol: 9 stops the programs, 28
    // carries a sound's blocks, 8 starts the programs.
    std::vector<int> functions;
    for (size_t i = requestsBefore; i < rig.Logger.RequestLog.size(); ++i)
        if (functions.empty() || functions.back() != rig.Logger.RequestLog[i].Function)
            functions.push_back(rig.Logger.RequestLog[i].Function);
    EXPECT_EQ(functions, (std::vector<int>{9, 28, 8}));
    EXPECT_EQ(rig.Device.AudioFiles.size(), 2u);
    EXPECT_TRUE(rig.Device.ProgramsRunning);
    EXPECT_EQ(Prompts().Messages().last(), Tr(Cfgstr::AudioScriptSuccess));
    EXPECT_TRUE(W().LoggerComms && W().LoggerComms->Connected());
}

// Disconnect while the audio view's command converts its sound files (the
// send and the script convert with the device already their own): at hand,
// it stops the command before anything reaches the logger, and the link
// closes once the command has returned.
TEST_F(DeviceWorkHoldsTheWindowTest, DisconnectWhileTheSoundFilesConvertClosesTheLinkOnceTheCommandHasReturned)
{
    struct TCase {
        const char* Name;
        bool Script;
    };
    for (const TCase& c : {TCase{"Send", false}, TCase{"Run Script", true}}) {
        SCOPED_TRACE(c.Name);
        TSimRig rig(FClock, 17, 1);
        ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
        W().show();
        ASSERT_TRUE(W().ShowContent(kAudioView));
        auto* audio = qobject_cast<TfrAudioConfig*>(W().ContentFrame);
        ASSERT_NE(audio, nullptr);
        const QString sounds = TfrAudioConfig::SoundsFolder();
        QDir().mkpath(sounds);
        for (const char* name : {"m1.wav", "m2.wav"})
            ASSERT_NO_FATAL_FAILURE(WriteFile(QDir(sounds).filePath(QLatin1String(name)), MakeWav({})));
        const QString script = QDir(sounds).filePath(QStringLiteral("units.txt"));
        ASSERT_NO_FATAL_FAILURE(WriteFile(script, "0,1,m1\n0,2,m2\n"));
        Prompts().QueueText(c.Script ? script : QDir(sounds).filePath(QStringLiteral("m1.wav")));
        if (c.Script)
            audio->btnBrowseScriptClick();
        else
            audio->btnBrowseSourceClick();
        QPushButton* press = c.Script ? audio->btnRunScript : audio->btnSendFile;
        ASSERT_TRUE(press->isEnabled());
        Prompts().Clear();
        if (c.Script)
            Prompts().QueueResult(TModalResult::Yes); // "This will convert and upload sound files."
        const size_t requestsBefore = rig.Logger.RequestLog.size();
        bool converting = false;
        bool disconnectAtHand = false;
        QTimer::singleShot(0, &W(), [&] {
            converting = W().CommandRunning();
            W().UpdateAllActions();
            disconnectAtHand = W().Action(112)->isEnabled();
            (void)W().ExecuteAction(112);
        });
        QTest::mouseClick(press, Qt::LeftButton);
        ASSERT_TRUE(converting) << "the conversion let events run";
        EXPECT_TRUE(disconnectAtHand) << "Disconnect is at hand while the files convert";
        EXPECT_TRUE(QTest::qWaitFor([&] { return !W().LoggerComms || !W().LoggerComms->Connected(); }, 5000))
            << "the link closed once the command had returned";
        // Function numbers of the packet protocol: 9 stops the programs, 28
        // carries an audio block; the Disconnect's own farewell may follow.
        for (size_t i = requestsBefore; i < rig.Logger.RequestLog.size(); ++i) {
            EXPECT_NE(rig.Logger.RequestLog[i].Function, 9) << "the command stopped the programs";
            EXPECT_NE(rig.Logger.RequestLog[i].Function, 28) << "the command sent a sound";
        }
        EXPECT_TRUE(rig.Device.AudioFiles.empty());
        EXPECT_TRUE(rig.Device.ProgramsRunning);
        EXPECT_FALSE(Globals().AbortOperation);
        FWindow.reset();
    }
}

// OK on the Auto Upgrade page pressed while the newer package downloads:
// refused, so the logger is not programmed from the catalogue being replaced.
TEST_F(DeviceWorkHoldsTheWindowTest, OkOnTheAutoPageWhileThePackageDownloadsIsRefused)
{
    const auto catalogue = [](const char* sw) {
        return QByteArray(R"(<V><ZipFileSize filesize="2 MB"/><TamrixK4FX><Standard><NoModem sw=")") + sw
               + R"(" swFiles="b1.k4fx" fw="2.00" fwFiles="fw.bin"/></Standard></TamrixK4FX></V>)";
    };
    const QString programs = FBase + QStringLiteral("Programs/");
    ASSERT_NO_FATAL_FAILURE(WriteFile(programs + QStringLiteral("CurrentVersions.xml"), catalogue("150")));
    ASSERT_NO_FATAL_FAILURE(WriteFile(programs + QStringLiteral("b1.k4fx"), QByteArray(300, 'S')));
    ASSERT_NO_FATAL_FAILURE(WriteFile(programs + QStringLiteral("fw.bin"), QByteArray(500, 'F')));
    TSimRig rig(FClock, 12, 1);
    rig.Device.ActivationOfflineMs = 0;
    rig.Device.LoadMemory(1024 + 38, QByteArray("Vm/1.00\0", 8));
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
    ASSERT_TRUE(W().ExecuteAction(kLoggerProgram));
    auto* screen = qobject_cast<TfrProgramDevice*>(W().ContentFrame);
    ASSERT_NE(screen, nullptr);
    // The page once, from the local catalogue: OK is offered.
    WriteRegInt(QStringLiteral("InstallerLoc"), 1);
    ASSERT_TRUE(W().ExecuteAction(kAutoUpgrade));
    ASSERT_EQ(screen->pgcProgram->currentWidget(), screen->tbsAutomatic);
    ASSERT_TRUE(screen->btnAutoOK->isEnabled());

    // Again, with the server offering a newer package that is slow to come.
    WriteRegInt(QStringLiteral("InstallerLoc"), 0);
    TSlowServer server(FClock, catalogue("151"));
    screen->UpdateSource = &server;
    Prompts().QueueResult(TModalResult::Yes); // download it now
    Prompts().QueueResult(TModalResult::Yes); // (firmware, were OK taken)
    Prompts().QueueResult(TModalResult::Yes); // (software, were OK taken)
    int sentBefore = -1;
    int sentAfter = -1;
    QString status;
    server.WhileSending = [&] {
        sentBefore = rig.Logger.Counters.Requests;
        QTest::mouseClick(screen->btnAutoOK, Qt::LeftButton);
        status = W().Status()->Message();
        for (int step = 0; step < 5; ++step)
            FClock.Pump(20); // what a press sent would reach the logger now
        sentAfter = rig.Logger.Counters.Requests;
    };
    W().ExecuteAction(kAutoUpgrade);
    ASSERT_EQ(server.PackageAsks, 1) << Shown().toStdString();
    ASSERT_GE(sentBefore, 0) << "OK was pressed while the package came";
    EXPECT_EQ(status, Tr(Mainstrings::CommandStillRunning));
    EXPECT_EQ(sentAfter, sentBefore) << "nothing went to the logger during the download";
    EXPECT_TRUE(rig.Device.Firmware.isEmpty());
    EXPECT_EQ(rig.Device.Activations, 0);
    EXPECT_FALSE(screen->UpgradeInProgress);
}

// A manual upgrade that fails tells its own failure and nothing more: the
// link is closed on purpose, so no lost connection follows, and the screen
// shows the device disconnected as the status bar does.
TEST_F(DeviceWorkHoldsTheWindowTest, AFailedManualUpgradeSaysOnlyItsFailureAndShowsTheDeviceDisconnected)
{
    const QString firmware = FBase + QStringLiteral("fw.bin");
    ASSERT_NO_FATAL_FAILURE(WriteFile(firmware, QByteArray(500, 'F')));
    TSimRig rig(FClock, 13, 1);
    const TdmImages images(nullptr); // the device pictures, as the program makes them after the window
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
    ASSERT_TRUE(W().ExecuteAction(kLoggerProgram));
    auto* screen = qobject_cast<TfrProgramDevice*>(W().ContentFrame);
    ASSERT_NE(screen, nullptr);
    ASSERT_FALSE(screen->lblFirmware->text().isEmpty()) << "the screen shows the device";
    ASSERT_EQ(dmImages(), &images);
    const int picture = DeviceImageIndex(13, TImageUser::ProgrammingView);
    ASSERT_GE(picture, 0);
    const QImage lit = dmImages()->Bitmap(picture, true).toImage();
    const QImage unlit = dmImages()->Bitmap(picture, false).toImage();
    ASSERT_NE(lit, unlit);
    ASSERT_EQ(screen->imgDevice->pixmap().toImage(), lit) << "the lamp is lit while connected";
    ASSERT_TRUE(W().ExecuteAction(kManualUpgrade));
    screen->cbxIncludeSoftware->setChecked(false);
    screen->cbxIncludeFirmware->setChecked(true);
    screen->edtFirmware->setText(firmware);
    screen->CheckManualOKEnabled();
    ASSERT_TRUE(screen->btnManualOK->isEnabled());
    Prompts().QueueResult(TModalResult::Ok); // the upgrade's warning
    const int before = int(Prompts().Messages().size());
    rig.Logger.Faults.Silent = true;
    screen->btnManualOK->click();
    rig.Logger.Faults = TSimFaults{};
    QCoreApplication::processEvents();

    const QStringList told = Prompts().Messages().mid(before + 1); // after the warning
    // One box: the failure, with the cause the silent logger gave it.
    EXPECT_EQ(told, QStringList{Tr(Programstrings::ProgramFailure) + QStringLiteral("\r\n\r\nNo reply from the device.")})
        << told.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(W().Status()->ConnectionText(), Tr(Mainstrings::Disconnected));
    EXPECT_FALSE(W().LoggerComms);
    EXPECT_FALSE(screen->LoggerComms);
    EXPECT_TRUE(screen->lblFirmware->text().isEmpty()) << "the device's figures went with the link";
    EXPECT_EQ(screen->imgDevice->pixmap().toImage(), unlit) << "the lamp went out with the link";
    EXPECT_FALSE(screen->btnActivatePendingSW->isEnabled());
    EXPECT_TRUE(W().Action(kConnect)->isEnabled());
    EXPECT_FALSE(W().CommandRunning());
    FWindow.reset(); // before the pictures go
}

// A K8's link goes while a view's handler waits in a dialog (the monitor's
// capture asks for a folder, and the monitor's poll meets a logger that
// stopped answering). The lost-link prompt, whose Reconnect shows the view
// anew, waits until the dialog has closed and its handler has returned:
// the view is not replaced under its own handler. Then Reconnect works.
TEST_F(DeviceWorkHoldsTheWindowTest, ALinkLostWhileAViewsDialogIsOpenIsAskedAboutOnceTheDialogClosed)
{
    constexpr int kMonitor = 136;
    const QString lostPrompt = QStringLiteral("The connection to the Tamrix");
    TSimRig rig(FClock, 17, 1);
    TDialogLoopPrompter* dialogs = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig, [&](TScriptedPrompter& answers) -> TPrompter& {
        auto own = std::make_unique<TDialogLoopPrompter>(answers);
        dialogs = own.get();
        FDialogs = std::move(own);
        return *dialogs;
    }));
    ASSERT_TRUE(W().ExecuteAction(kMonitor));
    QPointer<TfrDiagnostics> monitor = qobject_cast<TfrDiagnostics*>(W().ContentFrame);
    ASSERT_FALSE(monitor.isNull());
    auto* capture = monitor->findChild<QCheckBox*>(QStringLiteral("cbxCapture"));
    ASSERT_NE(capture, nullptr);

    bool viewStayed = false;
    bool askedInDialog = true;
    dialogs->WhileOpen = [&] {
        rig.Logger.Faults.Silent = true;
        monitor->tmrFiveSecTimer();
        rig.Logger.Faults = TSimFaults{};
        // What the dialog's loop handles next.
        for (int round = 0; round < 20; ++round)
            QCoreApplication::processEvents();
        viewStayed = W().ContentFrame == monitor.data();
        askedInDialog = Shown().contains(lostPrompt);
    };
    Prompts().QueueText(QString());           // the folder dialog is cancelled
    Prompts().QueueResult(TModalResult::Yes); // Reconnect, once asked
    capture->click();
    ASSERT_FALSE(monitor.isNull()) << "the view outlived its handler";
    EXPECT_TRUE(viewStayed) << "no view was shown anew inside the dialog";
    EXPECT_FALSE(askedInDialog) << Shown().toStdString();
    EXPECT_FALSE(capture->isChecked());
    EXPECT_FALSE(W().LoggerComms && W().LoggerComms->Connected());

    // Back in the window the loss is asked about; Reconnect opens the link
    // again and shows the monitor anew.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Shown().contains(lostPrompt) && !W().CommandRunning(); }, 5000))
        << Shown().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return W().LoggerComms && W().LoggerComms->Connected(); }, 5000))
        << Shown().toStdString();
    ASSERT_NE(W().ContentFrame, nullptr);
    EXPECT_EQ(W().ContentFrame->ContentId, 32);
    EXPECT_EQ(W().Status()->ConnectionText(), Tr(Mainstrings::Connected));
    FWindow.reset();
}

// Two commands from timers at once: the K9 FX editor's keep-alive comes
// due while Sample Now waits on a slow logger. The tick sends nothing and
// says nothing (no request reaches the logger while its reply is held), and
// Sample Now ends with the logger's own answer.
TEST_F(DeviceWorkHoldsTheWindowTest, AKeepAliveDueWhileSampleNowWaitsSendsNothing)
{
    TSimRig rig(FClock, 13, 1);
    ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
    ASSERT_TRUE(W().ShowContent(kK9FXEditor));
    auto* sample = W().ContentFrame->findChild<QPushButton*>(QStringLiteral("btnSampleNow"));
    ASSERT_NE(sample, nullptr);
    QTimer* keepAlive = nullptr;
    for (QTimer* timer : W().ContentFrame->findChildren<QTimer*>())
        if (timer->interval() == 20000)
            keepAlive = timer;
    ASSERT_NE(keepAlive, nullptr);
    // Connected after the editor's own handler: runs once the tick is done.
    int ticksSeen = 0;
    QString status;
    QObject::connect(keepAlive, &QTimer::timeout, &W(), [&] {
        ++ticksSeen;
        status = W().Status()->Message();
    });
    // The keep-alive comes due with the first event Sample Now's wait handles.
    QTimer::singleShot(0, &W(), [&] { keepAlive->start(0); });
    Prompts().QueueResult(TModalResult::Yes); // Send manual sampler trigger?
    rig.Logger.Faults.HoldMs = 500;
    sample->click();
    rig.Logger.Faults = TSimFaults{};
    keepAlive->stop();
    EXPECT_GE(ticksSeen, 1) << "the keep-alive came due while Sample Now waited";
    EXPECT_EQ(rig.Logger.Counters.Overlaps, 0) << "a second request came while a reply was held";
    EXPECT_GT(rig.Logger.Counters.Held, 0) << "the logger was slow";
    EXPECT_TRUE(Shown().contains(Tr(Cfgstr::SamplerManualSuccess))) << Shown().toStdString();
    EXPECT_FALSE(Shown().contains(Tr(Mainstrings::ConnectionLost))) << Shown().toStdString();
    EXPECT_NE(status, Tr(Loggercommunicationstrings::DeviceBusy)) << "a refused poll says nothing";
    EXPECT_TRUE(W().LoggerComms && W().LoggerComms->Connected());
    FWindow.reset();
}

// The link drops under Sample Now (the logger closes it as the request
// comes, or answers only garbage): the command ends with its failure, the
// window lets go of the command and shows the device as it is, and Connect
// works again once the logger answers.
TEST_F(DeviceWorkHoldsTheWindowTest, SampleNowOnALinkThatDropsOrAnswersGarbageEndsAndTheWindowWorks)
{
    const struct {
        const char* Name;
        bool Drop;
    } cases[] = {{"the link drops", true}, {"garbage answers", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSimRig rig(FClock, 13, 1);
        ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
        ASSERT_TRUE(W().ShowContent(kK9FXEditor));
        TfrContentFrame* const editor = W().ContentFrame;
        auto* sample = editor->findChild<QPushButton*>(QStringLiteral("btnSampleNow"));
        ASSERT_NE(sample, nullptr);
        Prompts().QueueResult(TModalResult::Yes); // Send manual sampler trigger?
        if (c.Drop)
            rig.Logger.Faults.DropAfter = rig.Logger.Counters.Requests;
        else
            rig.Logger.Faults.GarbleReplies = 1000;
        sample->click();
        rig.Logger.Faults = TSimFaults{};
        EXPECT_TRUE(Shown().contains(Tr(Cfgstr::SamplerManualFail))) << Shown().toStdString();
        QCoreApplication::processEvents();
        EXPECT_FALSE(W().CommandRunning());
        EXPECT_EQ(W().ContentFrame, editor) << "the editor stayed";
        EXPECT_EQ(W().RetiredComms(), 0);
        const bool connected = W().LoggerComms && W().LoggerComms->Connected();
        EXPECT_EQ(W().Status()->ConnectionText(),
                  Tr(connected ? Mainstrings::Connected : Mainstrings::Disconnected));
        EXPECT_EQ(W().Action(kConnect)->isEnabled(), !connected);
        if (!connected)
            EXPECT_TRUE(W().ExecuteAction(kConnect)) << Shown().toStdString();
        EXPECT_TRUE(W().LoggerComms && W().LoggerComms->Connected()) << Shown().toStdString();
        FWindow.reset();
    }
}

namespace {

QByteArray K9Catalogue(const char* fw)
{
    return QByteArray("<Versions><ZipFileSize filesize=\"2 MB\"/><TamrixK9X><Standard><Cellular sw=\"210\" "
                      "swFiles=\"\" fw=\"")
        + fw + "\" fwFiles=\"k9.bin\"/></Standard></TamrixK9X></Versions>";
}

} // namespace

// The window's Check for New Versions asks the update server only, so a
// view's poll may come due while it waits on the server. A poll that finds
// the logger silent loses the link (or the logger's end drops it): the
// check goes on and ends with what the server told it (the Internet is not
// blamed for the logger), and the lost link is told, or a K8's Reconnect
// offered, once the check has returned: offered inside the check, Reconnect
// would be refused there and do nothing.
TEST_F(DeviceWorkHoldsTheWindowTest, ALinkLostWhileTheWindowChecksForNewVersionsIsToldOnceTheCheckHasReturned)
{
    constexpr int kCheckWeb = 222;
    constexpr int kMonitor = 136;
    const struct {
        const char* Name;
        int Model;
        int View;         // 0: the view the connection leads to
        const char* Lost; // the start of what tells the loss
        bool Reconnects;  // Yes to it opens the link again
        bool Dropped;     // the logger's end drops the link instead, with no poll
    } cases[] = {
        {"K9 FX, the overview's refresh", 13, 0, "The connection to the device was lost.", false, false},
        {"K8, the monitor's poll", 17, kMonitor, "The connection to the Tamrix", true, false},
        {"K8, the link dropped by the logger's end", 17, kMonitor, "The connection to the Tamrix", true, true},
    };
    TLocalHttpServer server;
    const QString catalogue = QStringLiteral("/repository/vantelo3/CurrentVersions.xml");
    const QString nothingNew = Tr(Programstrings::NoNewerVersionOnlineGeneral);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(WriteFile(FBase + QStringLiteral("Programs/CurrentVersions.xml"), K9Catalogue("1.00")));
        WriteRegInt(QStringLiteral("InstallerLoc"), 0);
        WriteRegString(QStringLiteral("UpdateServer"), server.BaseUrl());
        server.Set(catalogue, {200, K9Catalogue("1.00"), TLocalHttpServer::TBody::Length, {}});
        TSimRig rig(FClock, c.Model, 1);
        ASSERT_NO_FATAL_FAILURE(OpenAndConnect(rig));
        if (c.View != 0)
            ASSERT_TRUE(W().ExecuteAction(c.View));
        QPointer<TfrContentFrame> view = W().ContentFrame;
        ASSERT_FALSE(view.isNull());
        Prompts().Clear();
        // The view's tick comes due while the check waits on the server.
        int polls = 0;
        bool lostWhileChecking = false;
        server.OnRequest = [&](const QString& path) {
            if (path != catalogue || view.isNull())
                return;
            ++polls;
            if (c.Dropped) {
                rig.DropConnection();
                (void)QTest::qWaitFor([&] { return !(W().LoggerComms && W().LoggerComms->Connected()); }, 2000);
                lostWhileChecking = !(W().LoggerComms && W().LoggerComms->Connected());
                return;
            }
            rig.Logger.Faults.Silent = true;
            if (auto* overview = qobject_cast<TfrLoggerOverview*>(view.data()))
                overview->tmrFiveSecTimer();
            else if (auto* monitor = qobject_cast<TfrDiagnostics*>(view.data()))
                monitor->tmrFiveSecTimer();
            rig.Logger.Faults = TSimFaults{};
            lostWhileChecking = !(W().LoggerComms && W().LoggerComms->Connected());
        };
        Prompts().QueueResult(TModalResult::Ok);  // nothing new
        Prompts().QueueResult(TModalResult::Yes); // Reconnect, where offered
        ASSERT_TRUE(W().ExecuteAction(kCheckWeb));
        server.OnRequest = nullptr;
        ASSERT_EQ(polls, 1);
        ASSERT_TRUE(lostWhileChecking) << "the poll lost the link while the check waited";
        EXPECT_EQ(Shown(), nothingNew) << "the check's end is its own, and the only box while it ran";
        const auto lostTold = [&] {
            const QStringList told = Prompts().Messages();
            return told.size() == 2 && told.back().startsWith(QLatin1String(c.Lost));
        };
        EXPECT_TRUE(QTest::qWaitFor(lostTold, 5000)) << "the loss is told after the check: " << Shown().toStdString();
        if (c.Reconnects) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return W().LoggerComms && W().LoggerComms->Connected(); }, 5000))
                << "Reconnect opened the link again: " << Shown().toStdString();
            EXPECT_EQ(W().Status()->ConnectionText(), Tr(Mainstrings::Connected));
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(Prompts().Messages().size(), 2) << "the loss is told once: " << Shown().toStdString();
        EXPECT_FALSE(W().CommandRunning());
        FWindow.reset();
    }
}

} // namespace device_work_holds_the_window_test
