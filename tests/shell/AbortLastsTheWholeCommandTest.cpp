// An Abort pressed while a command waits on the logger stops that command
// to its end: a command that lets the device go between its steps and takes
// it again for the next one (a view's command of several calls does) runs
// no step after the press. The next command, once this one has returned,
// is not cut by it.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QTest>
#include <QTimer>

#include <memory>

#include "Globals.h"
#include "ResultCode.h"
#include "ShellWindowTest.h"
#include "TLoggerCommunication.h"
#include "TSimRig.h"
#include "TfrmMain.h"

namespace abort_lasts_the_whole_command_test {

namespace {

constexpr int kAbort = 110;

class AbortLastsTheWholeCommandTest : public ShellWindowTest {};

// One step of a command: the device's gate held for one read of the clock.
TResultCode Step(TLoggerCommunication& comms)
{
    const TLoggerCommunication::TCommand step(comms);
    QDateTime time;
    return comms.ReadClock(time);
}

} // namespace

TEST_F(AbortLastsTheWholeCommandTest, AnAbortInOneStepStopsEveryStepAfterIt)
{
    TSimRig rig(FClock, 13, 1);
    ASSERT_NO_FATAL_FAILURE(OpenAndConnectWindow(rig));
    ASSERT_NE(FWindow->ContentFrame, nullptr) << "a view is on show, greyed while the command waits";
    const std::shared_ptr<TLoggerCommunication> comms = FWindow->LoggerComms;

    // The first step waits on a slow logger; Abort is pressed as it waits.
    rig.Logger.Faults.HoldMs = 100;
    bool abortTaken = false;
    rig.Logger.OnUnanswered = [&](const TPmFrame&) {
        QTimer::singleShot(0, FWindow.get(), [&] { abortTaken = FWindow->ExecuteAction(kAbort); });
        rig.Logger.OnUnanswered = nullptr;
    };
    const TResultCode first = Step(*comms);
    ASSERT_TRUE(abortTaken) << "Abort was pressed while the first step waited";
    EXPECT_EQ(first, TResultCode::Cancelled);

    // The command goes on to its next step without returning to the event
    // loop: the device is let go and taken again.
    const int sentBefore = rig.Logger.Counters.Requests;
    const TResultCode second = Step(*comms);
    EXPECT_EQ(second, TResultCode::Cancelled) << "the step after the Abort ran";
    EXPECT_EQ(rig.Logger.Counters.Requests, sentBefore) << "the step after the Abort asked the logger";

    // The command has returned: the next one is not cut by that Abort.
    rig.Logger.Faults = TSimFaults{};
    EXPECT_TRUE(QTest::qWaitFor([] { return !Globals().AbortOperation; }, 5000))
        << "the Abort outlived the command it was pressed for";
    EXPECT_EQ(Step(*comms), TResultCode::Done);
}

} // namespace abort_lasts_the_whole_command_test
