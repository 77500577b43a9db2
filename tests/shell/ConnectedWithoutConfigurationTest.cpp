// ctest-label: regional
// A connection whose configuration was not read (the read aborted over a
// slow link, or refused by the logger) keeps its link up: the window says
// what happened and leaves Disconnect at hand, never a ribbon with
// everything greyed. A logger that refuses to say what it is is told as a
// refusal, not as a connection that could not be made. Driven through the
// window against the simulated logger.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QTimer>

#include "PmFrame.h"
#include "PmWire.h"
#include "ShellWindowTest.h"
#include "TLoggerCommunication.h"
#include "TMainStatusBar.h"
#include "TSimRig.h"
#include "TfrContentFrame.h"
#include "TfrmMain.h"
#include "Texts.h"
#include "texts/Mainstrings.h"

namespace connected_without_configuration_test {

namespace {

class ConnectedWithoutConfiguration : public ShellWindowTest {
protected:
    // Disconnect is at hand and ends the link; Connect is at hand again after.
    void DisconnectEndsTheLink()
    {
        ASSERT_TRUE(Pressable().contains(112)) << "Disconnect is at hand";
        const qsizetype told = FPrompter.Messages().size();
        ASSERT_TRUE(FWindow->ExecuteAction(112));
        QCoreApplication::processEvents();
        EXPECT_FALSE(Connected());
        for (const QString& text : FPrompter.Messages().mid(told))
            EXPECT_NE(text, Tr(Mainstrings::ConnectionLost)) << "the user's Disconnect is no lost connection";
        const QList<int> after = Pressable();
        EXPECT_TRUE(after.contains(111) && after.contains(113)) << "Connect and Quick Connect are at hand again";
    }
};

TEST_F(ConnectedWithoutConfiguration, AnAbortedReadLeavesDisconnectAtHand)
{
    TSimRig rig(FClock, 13, 1);
    rig.Logger.Faults.DelayMs = 2; // every reply late: a slow link
    TfrmMain& window = OpenWindow(rig);
    int parts = 0;
    QObject::connect(window.Status(), &TMainStatusBar::MessageChanged, [&](const QString& text) {
        if (text.startsWith(QLatin1String("Getting Device Configuration (part ")) && ++parts == 2)
            window.ExecuteAction(110); // Abort
    });
    ASSERT_TRUE(window.ExecuteAction(111));
    ASSERT_TRUE(Connected()) << "the link stays up after the read was aborted";
    EXPECT_FALSE(window.ConfigLoaded);
    rig.Logger.Faults.DelayMs = 0;
    const QList<int> pressable = Pressable();
    EXPECT_FALSE(pressable.isEmpty()) << "not everything is greyed";
    ASSERT_NO_FATAL_FAILURE(DisconnectEndsTheLink());
}

// The K8 reads its configuration through registers: a logger that refuses
// every register request answers the connection and its identity (memory
// reads), and refuses the configuration.
TEST_F(ConnectedWithoutConfiguration, ARefusedReadIsToldAsARefusalAndDisconnectIsAtHand)
{
    TSimRig rig(FClock, 17, 1);
    rig.Logger.Faults.NakFunction = PmWire::kFuncRegisters;
    TfrmMain& window = OpenWindow(rig);
    ASSERT_TRUE(window.ExecuteAction(111));
    QCoreApplication::processEvents();
    ASSERT_TRUE(Connected()) << qPrintable(FPrompter.Messages().join(QLatin1Char('|')));
    EXPECT_FALSE(window.ConfigLoaded);
    const QString told = FPrompter.Messages().join(QLatin1Char('|'));
    EXPECT_TRUE(told.contains(QLatin1String("refused"))) << "the refusal is told: " << qPrintable(told);
    EXPECT_FALSE(told.contains(QLatin1String("Unable to establish connection"))) << qPrintable(told);
    EXPECT_FALSE(told.contains(QLatin1String("not responding"))) << "a refusal is no silence: " << qPrintable(told);
    ASSERT_NO_FATAL_FAILURE(DisconnectEndsTheLink());
}

// A logger that answers but refuses to say what it is: the link worked,
// so the user is not sent to the connection settings.
TEST_F(ConnectedWithoutConfiguration, ARefusedTypeReadIsNoConnectionThatCouldNotBeMade)
{
    TSimRig rig(FClock, 13, 1);
    rig.Logger.Faults.NakFunction = PmWire::kFuncMemoryRead;
    TfrmMain& window = OpenWindow(rig);
    ASSERT_TRUE(window.ExecuteAction(111));
    QCoreApplication::processEvents();
    EXPECT_FALSE(Connected());
    ASSERT_EQ(FPrompter.Messages().size(), 1) << qPrintable(FPrompter.Messages().join(QLatin1Char('|')));
    const QString told = FPrompter.Messages().constFirst();
    EXPECT_TRUE(told.contains(QLatin1String("refused"))) << qPrintable(told);
    EXPECT_FALSE(told.contains(QLatin1String("check the connection settings"))) << qPrintable(told);
    EXPECT_TRUE(Pressable().contains(111)) << "Connect is at hand again";
}


// General pressed while the overview reads the logger's values after
// Connect (a read the ribbon does not grey for) is not refused with a
// status-bar line: the status bar says it opens once the logger is free,
// and the editor opens when the read has ended.
TEST_F(ConnectedWithoutConfiguration, GeneralPressedWhileAViewReadsOpensWhenTheReadEnds)
{
    TSimRig rig(FClock, 13, 1);
    rig.Device.SetDeviceTime(FClock.NowUtc());
    TfrmMain& window = OpenWindow(rig);
    ASSERT_TRUE(window.ExecuteAction(111));
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.ConfigLoaded);
    ASSERT_NE(window.ContentFrame, nullptr);
    ASSERT_EQ(window.ContentFrame->FrameName, QStringLiteral("LOGGEROVERVIEW"));
    auto* refresh = window.ContentFrame->findChild<QTimer*>(QStringLiteral("tmrFiveSec"));
    ASSERT_NE(refresh, nullptr);

    // The logger slow: the press comes while the overview's refresh waits.
    rig.Logger.Faults.HoldMs = 100;
    bool pressed = false;
    QString said;
    rig.Logger.OnUnanswered = [&](const TPmFrame&) {
        if (pressed)
            return;
        pressed = true;
        QTimer::singleShot(0, [&] {
            // The ribbon's General as the ribbon last showed it: a read of a
            // view does not grey it.
            window.Action(201)->trigger();
            said = window.Status()->Message();
        });
    };
    QMetaObject::invokeMethod(refresh, "timeout", Qt::DirectConnection);
    rig.Logger.Faults.HoldMs = 0;
    rig.Logger.OnUnanswered = nullptr;
    ASSERT_TRUE(pressed);
    EXPECT_NE(said, Tr(Mainstrings::CommandStillRunning));
    EXPECT_TRUE(said.contains(QLatin1String("opens once"))) << "the status bar says why: " << qPrintable(said);
    EXPECT_EQ(WaitUntil(FClock, 5000, 10,
                        [&] {
                            return window.ContentFrame
                                   && window.ContentFrame->FrameName.startsWith(QLatin1String("CONFIG_"));
                        }),
              TWaitResult::Done)
        << "the editor opens once the read has ended";
    EXPECT_TRUE(FPrompter.Messages().isEmpty()) << qPrintable(FPrompter.Messages().join(QLatin1Char('|')));
}

} // namespace

} // namespace connected_without_configuration_test
