// ctest-label: regional
// The window's commands follow what the user does in an editor, without any
// call that re-evaluates them by hand: a typed edit enables Send Config and
// Discard Changes, and after a Send the connection commands follow the link.
// The editor is the K4's, which marks the device busy while it sends, against
// the simulated logger over loopback TCP.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

#include <functional>
#include <memory>

#include "../config/models/K4TestImage.h"
#include "../config/models/BrellowFXTestImage.h"
#include "../config/models/K4FXTestImage.h"
#include "../config/models/K6TestImage.h"
#include "../config/models/K9FXTestImage.h"
#include "../config/models/QuendalFXTestImage.h"
#include "TMainStatusBar.h"
#include "TGuiPrompter.h"
#include "Clock.h"
#include "Globals.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TSimRig.h"
#include "TestSupport.h"
#include "TfrContentFrame.h"
#include "HookedPrompter.h"
#include "EditorSendSteps.h"
#include "ShellWindowTest.h"
#include "TfrmMain.h"

namespace ribbon_follows_work_test {

namespace {

constexpr int kK4Type = 8;
constexpr int kK4EditorContent = 12;
constexpr int kConnect = 111;
constexpr int kDisconnect = 112;
constexpr int kSendConfig = 211;
constexpr int kDiscardChanges = 212;

class RibbonFollowsWorkTest : public ShellWindowTest {
protected:
    // "Weir 3" on the rig's TCP port, opened and connected through the window.
    TfrmMain& OpenAndConnect(TSimRig& rig)
    {
        TMainServices services = Services(FHooked);
        services.Zone = QTimeZone::utc();
        TfrmMain& window = OpenWindow(rig, std::move(services));
        EXPECT_TRUE(window.ExecuteAction(kConnect)) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
        return window;
    }

    // What the user sees once the window has handled its events.
    bool Enabled(int tag)
    {
        QCoreApplication::processEvents();
        return FWindow->Action(tag)->isEnabled();
    }

    THookedPrompter FHooked{FPrompter};
};

} // namespace

TEST_F(RibbonFollowsWorkTest, ATypedEditEnablesSendAndAfterTheSendTheConnectionCommandsFollowTheLink)
{
    TSimRig rig(FClock, kK4Type, 1);
    rig.Device.LoadRegisterImage(768, K4Test::FixtureImage());
    TfrmMain& window = OpenAndConnect(rig);
    ASSERT_TRUE(window.LoggerComms && window.LoggerComms->Connected());
    ASSERT_TRUE(window.ShowContent(kK4EditorContent));
    EXPECT_FALSE(Enabled(kSendConfig));
    EXPECT_FALSE(Enabled(kDiscardChanges));

    auto* siteName = window.ContentFrame->findChild<QLineEdit*>(QStringLiteral("edtSiteName"));
    ASSERT_NE(siteName, nullptr);
    QTest::keyClicks(siteName, QStringLiteral("X"));
    EXPECT_TRUE(Enabled(kSendConfig)) << "a typed edit enables Send Config";
    EXPECT_TRUE(Enabled(kDiscardChanges));

    // The ribbon button's path: its rule, then the command.
    FPrompter.Clear();
    window.Action(kSendConfig)->trigger();
    ASSERT_TRUE(window.LoggerComms && window.LoggerComms->Connected())
        << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    EXPECT_FALSE(window.LoggerComms->CommandActive());
    EXPECT_FALSE(Enabled(kSendConfig)) << "nothing left to send";
    EXPECT_TRUE(Enabled(kDisconnect)) << "the send marked the device busy and freed it";
    EXPECT_FALSE(Enabled(kConnect));

    window.Action(kDisconnect)->trigger();
    EXPECT_FALSE(Enabled(kDisconnect));
    EXPECT_TRUE(Enabled(kConnect));
}

TEST_F(RibbonFollowsWorkTest, AFailedSendIsToldOnceAndYesReconnectsAndSendsTheSameEdit)
{
    // The K4's site name: 20 bytes from register 1100.
    constexpr int kSiteNameRegister = 1100;
    TSimRig rig(FClock, kK4Type, 1);
    rig.Device.LoadRegisterImage(768, K4Test::FixtureImage());
    TfrmMain& window = OpenAndConnect(rig);
    ASSERT_TRUE(window.LoggerComms && window.LoggerComms->Connected());
    ASSERT_TRUE(window.ShowContent(kK4EditorContent));
    QLineEdit* siteName = RetypeSiteName(window, QStringLiteral("Gate 12"));
    ASSERT_NE(siteName, nullptr);
    ASSERT_TRUE(Enabled(kSendConfig));

    // The link drops at the send's first request, which went out: the
    // logger may hold it. While the question is up the line is mended and
    // the logger still holds the old name; the user answers Yes.
    rig.Logger.Faults.DropAfter = rig.Logger.Counters.Requests;
    QByteArray heldWhileAsked;
    FHooked.OnMessage = [&](const QString& text) {
        if (!text.startsWith(QStringLiteral("The configuration was partly sent")))
            return;
        heldWhileAsked = rig.Device.RegisterImage(kSiteNameRegister, 5);
        rig.Logger.Faults = TSimFaults{};
    };
    FPrompter.Clear();
    FPrompter.QueueResult(TModalResult::Yes);
    window.Action(kSendConfig)->trigger();

    const QStringList messages = FPrompter.Messages();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.first().startsWith(
        QStringLiteral("The configuration was partly sent: the logger may hold some of the changes.")))
        << qPrintable(messages.join(QLatin1Char('\n')));
    EXPECT_TRUE(messages.first().endsWith(QStringLiteral("Reconnect to the device and send the configuration again?")));
    // The cut is told once, by the editor's box, as what the logger did:
    // the link dropped.
    EXPECT_EQ(messages.filter(QStringLiteral("The connection to the device was lost")).size(), 1)
        << "the failed send is told once, by the editor" << qPrintable(messages.join(QLatin1String("\n----\n")));
    EXPECT_TRUE(messages.first().contains(QStringLiteral("\r\n\r\nThe connection to the device was lost.\r\n\r\n")))
        << qPrintable(messages.first());
    EXPECT_EQ(heldWhileAsked, QByteArray("Weir Pool\0", 10));
    EXPECT_EQ(rig.Device.RegisterImage(kSiteNameRegister, 4), QByteArray("Gate 12\0", 8))
        << "the same edit went again after the reconnection";
    EXPECT_EQ(window.ContentFrame->findChild<QLineEdit*>(QStringLiteral("edtSiteName")), siteName)
        << "the editor stayed on show";
    ASSERT_TRUE(window.LoggerComms && window.LoggerComms->Connected());
    EXPECT_FALSE(Enabled(kSendConfig));
    EXPECT_TRUE(Enabled(kDisconnect));
    EXPECT_FALSE(Enabled(kConnect));
}

// "partly sent ... send the configuration again?" answered No: the cut was
// told by that one box, and the window's look at the lost link, put off
// while the send held the device, adds no second box about the same cut.
// Pressed from the event loop with a real modal box, as in the program.
TEST_F(RibbonFollowsWorkTest, APartlySentConfigurationAnsweredNoIsToldInOneBox)
{
    TSimRig rig(FClock, kK4Type, 1);
    rig.Device.LoadRegisterImage(768, K4Test::FixtureImage());
    TfrmMain& window = OpenAndConnect(rig);
    ASSERT_TRUE(window.LoggerComms && window.LoggerComms->Connected());
    ASSERT_TRUE(window.ShowContent(kK4EditorContent));
    QLineEdit* siteName = RetypeSiteName(window, QStringLiteral("Gate 12"));
    ASSERT_NE(siteName, nullptr);
    ASSERT_TRUE(Enabled(kSendConfig));

    rig.Logger.Faults.DropAfter = rig.Logger.Counters.Requests + 1;
    FPrompter.Clear();
    FPrompter.QueueResult(TModalResult::No);
    PressSendWithBoxes(window, FHooked);
    EXPECT_TRUE(LostLinkLookDone(window));
    QTest::qWait(50);

    const QStringList messages = FPrompter.Messages();
    ASSERT_EQ(messages.size(), 1) << qPrintable(messages.join(QLatin1Char('\n')));
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("The configuration was partly sent")));
    EXPECT_TRUE(Enabled(kConnect)) << "the cut left a way to connect again";
}

// The resend after "partly sent ... send the configuration again?" and Yes
// is a send like any other: once the logger has taken it, the status line
// says the configuration was sent, and nothing after it takes that away; the
// logger holds the edit. The link drops after the send's first block, which
// the logger acknowledged. As in the program, Send is pressed from the
// window's event loop and the question is a real modal box: the window's
// look at the lost link, put off while the failed send held the device,
// waits through the box and comes once the resend has told its success.
TEST_F(RibbonFollowsWorkTest, TheResendAfterAPartlySentConfigurationIsReportedAsSent)
{
    struct TCase {
        const char* Name;
        int Type;
        int Content;
        std::function<void(TSimRig&)> Load;
        quint16 SiteNameRegister;
    };
    const TCase cases[] = {
        {"K4", kK4Type, kK4EditorContent,
         [](TSimRig& rig) { rig.Device.LoadRegisterImage(768, K4Test::FixtureImage()); }, 1100},
        {"K9 FX", 13, 16,
         [](TSimRig& rig) {
             const QByteArray image = K9FXTest::FixtureImage();
             rig.Device.LoadRegisterImage(3000, image.left(7400));
             rig.Device.LoadMemory(0x7000, image.mid(K9FXTest::kLookupTable1, 2000));
             rig.Device.LoadMemory(0x77D0, image.mid(K9FXTest::kLookupTable2, 2000));
         },
         3000},
        {"Quendal FX", 15, 18,
         [](TSimRig& rig) { rig.Device.LoadRegisterImage(850, QuendalFXTest::FixtureImage().left(600)); }, 850},
        // The other editor families that send through the same session.
        {"K4 FX", 12, 13, [](TSimRig& rig) { rig.Device.LoadRegisterImage(850, K4FXTest::FixtureImage()); }, 850},
        {"K6", 5, 15, [](TSimRig& rig) { rig.Device.LoadRegisterImage(1920, K6Test::FixtureImage()); },
         1920 + K6Test::kSiteName / 2},
        {"Brellow FX", 14, 17, [](TSimRig& rig) { rig.Device.LoadRegisterImage(1960, BrellowFXTest::FixtureImage()); },
         1960},
    };
    const QString sent = QStringLiteral("Configuration sent successfully");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FPrompter.Clear();
        FHooked.OnMessage = nullptr;
        TSimRig rig(FClock, c.Type, 1);
        c.Load(rig);
        TfrmMain& window = OpenAndConnect(rig);
        ASSERT_TRUE(window.LoggerComms && window.LoggerComms->Connected());
        ASSERT_TRUE(window.ShowContent(c.Content));
        ASSERT_NE(RetypeSiteName(window, QStringLiteral("Gate 12")), nullptr);
        ASSERT_TRUE(Enabled(kSendConfig));

        rig.Logger.Faults.DropAfter = rig.Logger.Counters.Requests + 1;
        // The line is mended while the question is up.
        FHooked.OnMessage = [&](const QString& text) {
            if (text.startsWith(QStringLiteral("The configuration was partly sent")))
                rig.Logger.Faults = TSimFaults{};
        };
        QStringList shown;
        QObject::connect(window.Status(), &TMainStatusBar::MessageChanged,
                         [&](const QString& text) { shown << text; });
        FPrompter.Clear();
        FPrompter.QueueResult(TModalResult::Yes);
        PressSendWithBoxes(window, FHooked);
        // What the window does once the command has returned (its look at
        // the link) comes before the user reads.
        EXPECT_TRUE(LostLinkLookDone(window));

        const QStringList messages = FPrompter.Messages();
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_TRUE(messages.first().startsWith(QStringLiteral("The configuration was partly sent")))
            << qPrintable(messages.join(QLatin1Char('\n')));
        EXPECT_EQ(rig.Device.RegisterImage(c.SiteNameRegister, 4), QByteArray("Gate 12\0", 8))
            << "the resend reached the logger";
        ASSERT_TRUE(window.LoggerComms && window.LoggerComms->Connected());
        const bool toldInABox = messages.size() > 1 && messages.back() == sent;
        EXPECT_TRUE(window.Status()->Message() == sent || toldInABox)
            << "status line: " << qPrintable(window.Status()->Message()) << "; shown: "
            << qPrintable(shown.join(QLatin1Char('|'))) << "; boxes: " << qPrintable(messages.join(QLatin1Char('|')));
        FWindow.reset();
    }
}

} // namespace ribbon_follows_work_test

