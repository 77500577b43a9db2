// A command the user starts that the logger leaves unanswered ends with a
// message naming what failed, through the real window and the simulated
// logger over loopback TCP: whatever view or button started it, the window
// tells it once the command's code has returned, unless the command told
// its own failure (then there is no second box).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <memory>

#include "Clock.h"
#include "ShellWindowTest.h"
#include "TLoggerCommunication.h"
#include "TMainStatusBar.h"
#include "TSimRig.h"
#include "TestSupport.h"
#include "TfrContentFrame.h"
#include "TfrmMain.h"

namespace failed_commands_are_told_test {

namespace {

constexpr int kOverview = 121;
constexpr int kFetchPointers = 133;
constexpr int kPrograms = 202;
constexpr int kStopPrograms = 226;

const QString kNoAnswer = QStringLiteral("failed: the device is not responding");

class FailedCommandsAreToldTest : public ShellWindowTest {
protected:
    // The window connected to a Tamrix K4 FX that answers.
    void Connect(TSimRig& rig)
    {
        rig.Device.LoadMemory(1024 + 22, QByteArray("SIM0070").leftJustified(16, '\0'));
        ASSERT_NO_FATAL_FAILURE(OpenAndConnectWindow(rig));
    }
    // The boxes the user was shown since the last Clear.
    QString Messages() const { return FPrompter.Messages().join(QLatin1Char('|')); }
    // The window handles what the command left for after it (as the event
    // loop does while the user looks) until a box came or a while passed.
    void LetTheWindowFinish()
    {
        (void)WaitUntil(FClock, 3000, 10, [&] {
            QCoreApplication::processEvents();
            return !FPrompter.Messages().isEmpty() && !FWindow->CommandRunning();
        });
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(FailedCommandsAreToldTest, ACommandTheSilentLoggerLeftUnansweredIsToldNamingWhatFailed)
{
    struct TCase {
        const char* Name;
        int Before; // the view on show before (answered)
        int Press;  // the command pressed with the logger silent
    };
    const TCase cases[] = {
        {"Stop Programs on the Programs screen", kPrograms, kStopPrograms},
        // The view gives up on the silent logger and closes the link: the
        // failure is told once, not again as a lost connection.
        {"opening the logger overview from the Programs screen", kPrograms, kOverview},
    };
    TSimRig rig(FClock, 12, 1);
    ASSERT_NO_FATAL_FAILURE(Connect(rig));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (!FWindow->LoggerComms || !FWindow->LoggerComms->Connected())
            ASSERT_TRUE(FWindow->ExecuteAction(111)) << qPrintable(Messages());
        ASSERT_TRUE(FWindow->ExecuteAction(c.Before));
        LetTheWindowFinish();
        FPrompter.Clear();

        const int ignored = rig.Logger.Counters.Ignored;
        rig.Logger.Faults.Silent = true;
        (void)FWindow->ExecuteAction(c.Press);
        LetTheWindowFinish();
        rig.Logger.Faults = TSimFaults{};

        EXPECT_GT(rig.Logger.Counters.Ignored, ignored) << "the command asked the logger";
        ASSERT_EQ(FPrompter.Messages().size(), 1) << "one message, not none and not two: " << qPrintable(Messages());
        const QString told = FPrompter.Messages().front();
        EXPECT_TRUE(told.contains(kNoAnswer)) << qPrintable(told);
        // The step that failed stands before the cause, in the program's words.
        EXPECT_FALSE(told.startsWith(kNoAnswer)) << "the message names the failed step: " << qPrintable(told);
        EXPECT_FALSE(FWindow->CommandRunning());
    }
}

TEST_F(FailedCommandsAreToldTest, ACommandThatToldItsOwnFailureGetsNoSecondMessage)
{
    TSimRig rig(FClock, 12, 1);
    ASSERT_NO_FATAL_FAILURE(Connect(rig));
    FPrompter.Clear();

    rig.Logger.Faults.Silent = true;
    (void)FWindow->ExecuteAction(kFetchPointers);
    LetTheWindowFinish();
    rig.Logger.Faults = TSimFaults{};

    EXPECT_GT(rig.Logger.Counters.Ignored, 0) << "the command asked the logger";
    ASSERT_EQ(FPrompter.Messages().size(), 1) << qPrintable(Messages());
    EXPECT_TRUE(FPrompter.Messages().front().startsWith(QStringLiteral("Fetch Pointers failed")))
        << qPrintable(Messages());
}

TEST_F(FailedCommandsAreToldTest, ADisconnectTheUserPressedWhileACommandWaitsIsNoFailure)
{
    TSimRig rig(FClock, 12, 1);
    ASSERT_NO_FATAL_FAILURE(Connect(rig));
    ASSERT_TRUE(FWindow->ExecuteAction(kPrograms));
    LetTheWindowFinish();
    FPrompter.Clear();

    // The link closes on purpose under the command, at its first wait.
    QTimer::singleShot(0, FWindow.get(), [&] {
        if (FWindow->LoggerComms)
            FWindow->LoggerComms->CloseLink();
    });
    rig.Logger.Faults.Silent = true;
    (void)FWindow->ExecuteAction(kStopPrograms);
    (void)WaitUntil(FClock, 3000, 10, [] { return false; });
    rig.Logger.Faults = TSimFaults{};

    for (const QString& told : FPrompter.Messages()) {
        EXPECT_FALSE(told.contains(QStringLiteral("failed"))) << qPrintable(told);
        EXPECT_FALSE(told.contains(QStringLiteral("was lost"))) << qPrintable(told);
    }
}

} // namespace failed_commands_are_told_test
