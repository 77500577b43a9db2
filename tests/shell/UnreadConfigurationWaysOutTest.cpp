// A connection whose configuration read was cut short, by the user's Abort
// over a slow link or by a logger that refused the read, keeps its link:
// the user reads what happened (a refusal as a refusal), Disconnect ends
// the link, nothing calls that close a lost connection, and Connect then
// works again. Presses while the read waits start nothing second. Driven
// through the window against the simulated logger, model by model.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "ShellWindowTest.h"
#include "TLoggerCommunication.h"
#include "TMainStatusBar.h"
#include "TSimRig.h"
#include "TfrmMain.h"
#include "Texts.h"
#include "texts/Mainstrings.h"

namespace unread_configuration_ways_out_test {

namespace {

constexpr int kTypes[] = {8, 13, 14, 17};

class UnreadConfiguration : public ShellWindowTest {
protected:
    // Calls then at the first progress text of the configuration read.
    void AtTheRead(const std::function<void()>& then)
    {
        auto fired = std::make_shared<bool>(false);
        QObject::connect(FWindow->Status(), &TMainStatusBar::MessageChanged, FWindow.get(),
                         [fired, then](const QString& text) {
                             if (!*fired && text.startsWith(QLatin1String("Getting Device Configuration ("))) {
                                 *fired = true;
                                 then();
                             }
                         });
    }
    // Disconnect ends the link without a box; with the logger answering
    // again, Connect reads the configuration.
    void DisconnectAndConnectAgain(TSimRig& rig)
    {
        ASSERT_TRUE(Pressable().contains(112)) << "Disconnect is at hand";
        FPrompter.Clear();
        ASSERT_TRUE(FWindow->ExecuteAction(112));
        QCoreApplication::processEvents();
        EXPECT_FALSE(Connected());
        EXPECT_TRUE(FPrompter.Messages().isEmpty()) << "the user's own close is told in no box: " << qPrintable(Told());
        rig.Logger.Faults = TSimFaults{};
        ASSERT_TRUE(Pressable().contains(111)) << "Connect is at hand again";
        ASSERT_TRUE(FWindow->ExecuteAction(111));
        QCoreApplication::processEvents();
        EXPECT_TRUE(Connected()) << qPrintable(Told());
        EXPECT_TRUE(FWindow->ConfigLoaded) << qPrintable(Told());
        EXPECT_TRUE(Pressable().contains(112));
    }
};

TEST_F(UnreadConfiguration, AbortedOverASlowLinkDisconnectsAndConnectsAgain)
{
    for (const int type : kTypes) {
        SCOPED_TRACE(type);
        FPrompter.Clear();
        TSimRig rig(FClock, type, 1);
        rig.Logger.Faults.DelayMs = 2;
        TfrmMain& window = OpenWindow(rig);
        AtTheRead([&window] { window.Action(110)->trigger(); });
        ASSERT_TRUE(window.ExecuteAction(111));
        QCoreApplication::processEvents();
        ASSERT_TRUE(Connected()) << "the link stays up after the read was aborted: " << qPrintable(Told());
        EXPECT_FALSE(window.ConfigLoaded);
        EXPECT_FALSE(Told().contains(QLatin1String("Unable to establish connection"))) << qPrintable(Told());
        EXPECT_FALSE(Told().contains(QLatin1String("lost"))) << qPrintable(Told());
        ASSERT_NO_FATAL_FAILURE(DisconnectAndConnectAgain(rig));
        FWindow.reset();
    }
}

TEST_F(UnreadConfiguration, RefusedByTheLoggerIsToldAsARefusalThenDisconnectsAndConnectsAgain)
{
    for (const int type : kTypes) {
        SCOPED_TRACE(type);
        FPrompter.Clear();
        TSimRig rig(FClock, type, 1);
        TfrmMain& window = OpenWindow(rig);
        // The first request of the configuration read is refused.
        AtTheRead([&rig] {
            rig.Logger.Faults.LoseCountFrom = rig.Logger.Counters.Requests;
            rig.Logger.Faults.NakRequest = 1;
        });
        ASSERT_TRUE(window.ExecuteAction(111));
        QCoreApplication::processEvents();
        EXPECT_EQ(rig.Logger.Counters.Refused, 1);
        ASSERT_TRUE(Connected()) << qPrintable(Told());
        EXPECT_FALSE(window.ConfigLoaded);
        ASSERT_EQ(FPrompter.Messages().size(), 1) << "one box: " << qPrintable(Told());
        const QString told = FPrompter.Messages().constFirst();
        EXPECT_TRUE(told.contains(QLatin1String("refused"))) << qPrintable(told);
        EXPECT_FALSE(told.contains(QLatin1String("Unable to establish connection"))) << qPrintable(told);
        EXPECT_FALSE(told.contains(QLatin1String("not responding"))) << qPrintable(told);
        EXPECT_FALSE(told.contains(QLatin1String("lost"))) << qPrintable(told);
        ASSERT_NO_FATAL_FAILURE(DisconnectAndConnectAgain(rig));
        FWindow.reset();
    }
}

// While the read waits on a slow logger the user presses Disconnect,
// Connect a second time, and closes the window: no second exchange starts
// under the first, nothing is told as lost, and afterwards the window has
// a way out (Disconnect when the link is up, Connect when it is not).
TEST_F(UnreadConfiguration, PressesWhileTheReadWaitsStartNothingSecond)
{
    for (const int type : kTypes) {
        SCOPED_TRACE(type);
        FPrompter.Clear();
        TSimRig rig(FClock, type, 1);
        rig.Logger.Faults.HoldMs = 50;
        TfrmMain& window = OpenWindow(rig);
        int pressed = 0;
        AtTheRead([&] {
            for (const int tag : {112, 111, 113, 102, 201})
                window.Action(tag)->trigger();
            window.close();
            ++pressed;
        });
        ASSERT_TRUE(window.ExecuteAction(111));
        QCoreApplication::processEvents();
        rig.Logger.Faults.HoldMs = 0;
        ASSERT_EQ(pressed, 1);
        EXPECT_EQ(rig.Logger.Counters.Overlaps, 0) << "no second exchange under the first";
        EXPECT_FALSE(Told().contains(QLatin1String("lost"))) << qPrintable(Told());
        EXPECT_FALSE(Told().contains(QLatin1String("Unable to establish connection"))) << qPrintable(Told());
        const QList<int> pressable = Pressable();
        if (Connected())
            EXPECT_TRUE(pressable.contains(112)) << "Disconnect is at hand";
        else
            EXPECT_TRUE(pressable.contains(111)) << "Connect is at hand";
        FWindow.reset();
    }
}

} // namespace

} // namespace unread_configuration_ways_out_test
