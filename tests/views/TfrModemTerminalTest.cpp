/*
 * Drives the modem terminal view against an emulated module over a pty, and once against a TCP
 * server link. A test gives the view its collaborators and calls Initialise, which on the serial
 * rig closes the link and arms tmrReopen; the helper then calls the reopen handler itself, so no
 * test waits out the pause. Typed keys go through the memo to the module's command list, and
 * answers come back into the memo and, while capturing, into a file. Each test ends with Clear,
 * while the rig that the view points into still exists.
 */
#include "TfrModemTerminal.h"

#include "DeviceRig.h"
#include "TPmInterfaceVantelo.h"
#include "TSimPty.h"
#include "TestSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace tfr_modem_terminal_test {

namespace {

// A Brellow (type 11) on the serial line with only its cellular module
// answering: the terminal talks to the module emulator over a pty.
class TfrModemTerminalTest : public ::testing::Test {
protected:
    // The pty starts out facing the logger emulator; the modem must be its peer before a test
    // connects, or nothing would answer at^it. The destructor body can still undo this because
    // FRig outlives it.
    TfrModemTerminalTest() : FRig(11, TSimTransport::Serial) { FRig.Sim.Pty()->SetPeer(FRig.Modem); }
    ~TfrModemTerminalTest() override { FRig.Sim.Pty()->SetPeer(FRig.Sim.Logger); }

    // Opens the terminal the way the window does and runs the reopening at once.
    void Open(TfrModemTerminal& view, int type = 11)
    {
        ASSERT_TRUE(FRig.ConnectAs(type));
        Attach(view);
    }
    void Attach(TfrModemTerminal& view)
    {
        // These pointers have to be in place before Initialise, which already works on the link:
        // the next check finds it closed.
        view.LoggerProfile = &FRig.Profile;
        view.LoggerComms = &FRig.Comms;
        view.Prompter = &FRig.Prompter;
        view.Clock = &FRig.Clock;
        view.Initialise();
        EXPECT_FALSE(FRig.Comms.Connected()); // closed for the pause
        auto* reopen = view.findChild<QTimer*>(QStringLiteral("tmrReopen"));
        ASSERT_TRUE(reopen && reopen->isActive());
        view.tmrReopenTimer();
        ASSERT_TRUE(FRig.Comms.Connected());
    }
    int WakeUpsHeard() const
    {
        // Only an exact at^it counts, so commands typed by a test don't disturb the number.
        return int(std::count(FRig.Modem.Commands.begin(), FRig.Modem.Commands.end(), QByteArray("at^it")));
    }
    // Pumps until cond holds (or 5 s of the rig's clock).
    bool Until(const std::function<bool()>& cond)
    {
        return WaitUntil(FRig.Clock, 5000, 10, cond) == TWaitResult::Done;
    }
    static void Type(TfrModemTerminal& view, const QString& text)
    {
        auto* memo = view.findChild<QPlainTextEdit*>(QStringLiteral("memTerminal"));
        for (const QChar c : text) {
            // The key code is 0, so the character reaches the view only as the event's text.
            // sendEvent returns after the event is handled, so the memo can be read as soon as
            // Type returns.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(memo, &press);
        }
    }
    static QString Memo(const TfrModemTerminal& view)
    {
        return view.findChild<QPlainTextEdit*>(QStringLiteral("memTerminal"))->toPlainText();
    }

    TDeviceRig FRig;
};

TEST_F(TfrModemTerminalTest, WakeUpStopsAfterFiftyOneTries)
{
    // With no answer ever coming, only the view's own limit can end the wake-ups.
    FRig.Modem.Mode = TSimModem::TMode::Silent;
    TfrModemTerminal view(nullptr);
    Open(view);
    // Sixty ticks overshoot the limit of 51, so the last ones must send nothing.
    for (int tick = 0; tick < 60; ++tick)
        view.tmrWakeUpTimer();
    EXPECT_EQ(view.WakeUpsSent(), TfrModemTerminal::kMaxWakeUps);
    EXPECT_TRUE(Until([&] { return WakeUpsHeard() >= 51; }));
    // More time after the 51st, so that a 52nd still on its way would be counted.
    FRig.Clock.Pump(50);
    EXPECT_EQ(WakeUpsHeard(), 51);
    EXPECT_FALSE(view.findChild<QTimer*>(QStringLiteral("tmrWakeUp"))->isActive());
    view.Clear();
}

TEST_F(TfrModemTerminalTest, WakeUpEndsWhenTheModuleAnswers)
{
    // Three wake-ups go unanswered and the fourth gets its OK, hence the 4 expected below.
    FRig.Modem.SleepyWakeUps = 3;
    FRig.Modem.Answers.insert("at^it", "");
    TfrModemTerminal view(nullptr);
    Open(view);
    for (int tick = 0; tick < 10; ++tick) {
        // Sending and hearing are kept in step, so a tick can't run ahead of the module. After the
        // fourth, the OK must also be in the memo before the next tick, or a fifth could go out
        // first. The remaining ticks then add none.
        ASSERT_TRUE(Until([&] { return WakeUpsHeard() == view.WakeUpsSent(); }));
        if (WakeUpsHeard() == 4) {
            ASSERT_TRUE(Until([&] { return Memo(view).contains("OK"); }));
        }
        view.tmrWakeUpTimer();
    }
    EXPECT_EQ(view.WakeUpsSent(), 4);
    EXPECT_EQ(WakeUpsHeard(), 4);
    view.Clear();
}

TEST_F(TfrModemTerminalTest, OtherModelsSendNoWakeUp)
{
    TfrModemTerminal view(nullptr);
    Open(view, 10);
    // The tick is called by hand, so the zero below shows that the handler itself sends nothing
    // for type 10.
    view.tmrWakeUpTimer();
    FRig.Clock.Pump(50);
    EXPECT_EQ(view.WakeUpsSent(), 0);
    EXPECT_EQ(WakeUpsHeard(), 0);
    view.Clear();
}

TEST_F(TfrModemTerminalTest, KeysGoOutAndAnswersShowUpToTheirZeroByte)
{
    FRig.Modem.Answers.insert("at^it", "");
    // The length is given because the text holds a zero byte: 3 + 1 + 3 = 7. Without it the array
    // would end at "abc" and there would be nothing to cut off.
    FRig.Modem.Answers.insert("ati", QByteArray("abc\0def", 7));
    TfrModemTerminal view(nullptr);
    Open(view);
    ASSERT_TRUE(Until([&] { return Memo(view).contains("OK"); })); // the wake-up's answer
    const QString before = Memo(view);
    Type(view, "ati\r");
    ASSERT_TRUE(Until([&] { return Memo(view).contains("abc"); }));
    FRig.Clock.Pump(50);
    EXPECT_EQ(Memo(view), before + "ati" + "\nabc"); // the memo shows a line end as a line break
    EXPECT_EQ(FRig.Modem.Commands.back(), QByteArray("ati"));
    // Backspace takes the y off the memo again, leaving x. No line end is typed, so the module's
    // last command stays "ati".
    Type(view, "xy\b");
    EXPECT_EQ(Memo(view), before + "ati" + "\nabcx");
    FRig.Clock.Pump(50);
    EXPECT_EQ(FRig.Modem.Commands.back(), QByteArray("ati"));

    FRig.Comms.Disconnect();
    Type(view, "z");
    EXPECT_EQ(Memo(view), before + "ati" + "\nabcx"); // neither sent nor shown
    view.Clear();
}

TEST_F(TfrModemTerminalTest, EnterEndsTheTypedLineBeforeAnyAnswer)
{
    FRig.Modem.Answers.insert("at^it", "");
    TfrModemTerminal view(nullptr);
    Open(view);
    ASSERT_TRUE(Until([&] { return Memo(view).contains("OK"); }));
    const QString before = Memo(view);
    // No clock is pumped between the typing and the check, so the line break can't come from an
    // answer.
    Type(view, "at\rati");
    EXPECT_EQ(Memo(view), before + "at\nati"); // not "atati"
    view.Clear();
}

TEST_F(TfrModemTerminalTest, CaptureAppendsEachReceivedBlock)
{
    FRig.Modem.Answers.insert("at^it", "");
    QTemporaryDir dir;
    const QString path = dir.filePath("cap.txt");
    {
        QFile existing(path);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        // Earlier content that has to survive both captures.
        existing.write("earlier\n");
    }
    TfrModemTerminal view(nullptr);
    Open(view);
    ASSERT_TRUE(Until([&] { return Memo(view).contains("OK"); }));
    FRig.Prompter.QueueText(path);
    view.btnToggleCaptureClick();
    ASSERT_TRUE(view.Capturing());
    QAction toggle;
    toggle.setData(TfrModemTerminal::kToggleCaptureTag);
    view.ActionUpdate(toggle);
    EXPECT_EQ(toggle.text(), "Stop Capture");

    Type(view, "at\r"); // typed text is not captured, the answer is
    // Waits on the file, not the memo, which already holds an OK from the wake-up.
    ASSERT_TRUE(Until([&] { return ReadAll(path).endsWith("OK\r\n"); }));
    view.btnToggleCaptureClick();
    EXPECT_FALSE(view.Capturing());
    view.ActionUpdate(toggle);
    EXPECT_EQ(toggle.text(), "Start Capture");

    FRig.Prompter.QueueText(path); // a second capture into the same file
    view.btnToggleCaptureClick();
    Type(view, "at\r");
    ASSERT_TRUE(Until([&] { return ReadAll(path).count("OK") == 2; }));
    view.Clear(); // leaving ends the capture
    EXPECT_FALSE(view.Capturing());
    // The 8 bytes that were there, then one 6-byte answer per capture, with the CR LF pairs
    // unchanged.
    EXPECT_EQ(ReadAll(path), QByteArray("earlier\n\r\nOK\r\n\r\nOK\r\n"));
}

TEST_F(TfrModemTerminalTest, ClearHandsTheLinkBack)
{
    FRig.Modem.Answers.insert("at^it", "");
    ASSERT_TRUE(FRig.ConnectAs(11));
    TPmInterfaceVantelo* link = FRig.Comms.Link();
    ASSERT_NE(link, nullptr);
    int before = 0;
    // Installed before the view exists, so it stands for whoever used the link earlier. Clear must
    // put it back. Attach is used instead of Open because the link must be connected before a
    // handler can be set.
    link->OnRx = [&](TPmInterfaceVantelo& sender) {
        (void)sender.Read();
        ++before;
    };
    {
        TfrModemTerminal view(nullptr);
        Attach(view);
        ASSERT_TRUE(Until([&] { return Memo(view).contains("OK"); }));
        EXPECT_EQ(before, 0); // the terminal had the blocks
        view.Clear();
    }
    // The view is gone by now; the answer to this direct write has to reach the first handler.
    link->Write(QByteArray("at\r"));
    EXPECT_TRUE(Until([&] { return before > 0; }));
}

TEST(TfrModemTerminalServerTest, TcpServerLinkStaysOpenWithoutAPause)
{
    // Has its own rig and doesn't use Attach, which expects the link to be closed and tmrReopen
    // running.
    TDeviceRig rig(13, TSimTransport::TcpServer);
    ASSERT_TRUE(rig.ConnectAs(13));
    TfrModemTerminal view(nullptr);
    view.LoggerProfile = &rig.Profile;
    view.LoggerComms = &rig.Comms;
    view.Prompter = &rig.Prompter;
    view.Clock = &rig.Clock;
    view.Initialise();
    EXPECT_TRUE(rig.Comms.Connected());
    EXPECT_FALSE(view.findChild<QTimer*>(QStringLiteral("tmrReopen"))->isActive());
    view.Clear();
}

} // namespace

} // namespace tfr_modem_terminal_test
