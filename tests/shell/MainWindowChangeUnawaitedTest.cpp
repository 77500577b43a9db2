// The main window's own commands that change the logger (Clear Logs, Sync
// Clock), stopped by Abort once their request went out: the logger may have
// carried the change out, so the window says so instead of passing the
// Abort off as "nothing happened", and keeps the link.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>
#include <QTimer>

#include <functional>
#include <utility>

#include "Globals.h"
#include "Prompter.h"
#include "ShellWindowTest.h"
#include "TSimRig.h"
#include "TfrmMain.h"

namespace main_window_change_unawaited_test {

namespace {

constexpr int kAbort = 110;

class MainWindowChangeUnawaitedTest : public ShellWindowTest {};

} // namespace

TEST_F(MainWindowChangeUnawaitedTest, AnAbortAfterTheChangeWentOutIsToldAsSentAndUnawaited)
{
    const QDateTime kept(QDate(2019, 3, 4), QTime(5, 6, 7), Qt::UTC);
    struct TCase {
        const char* Name;
        int Type; // Clear Logs is the K8 family's
        int Tag;
        bool Asks; // the command asks before it goes
        const char* Command; // as the box names it
        // Whether the logger carried the change out.
        std::function<bool(TSimRig&)> Carried;
    };
    const TCase cases[] = {
        {"Clear Logs", 17, 135, true, "Clear Logs", [](TSimRig& rig) { return rig.Device.LogClears == 1; }},
        {"Sync Clock", 13, 141, false, "Sync Clock",
         [&kept](TSimRig& rig) { return rig.Device.DeviceTime() > kept.addYears(1); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSimRig rig(FClock, c.Type, 1);
        ASSERT_NO_FATAL_FAILURE(OpenAndConnectWindow(rig));
        TfrmMain& window = *FWindow;
        rig.Device.SetDeviceTime(kept);
        FPrompter.Clear();
        if (c.Asks)
            FPrompter.QueueResult(TModalResult::Yes);
        // The logger acts on the request and holds its answer longer than
        // the program waits; the user presses Abort meanwhile.
        rig.Logger.Faults.HoldMs = 600000;
        bool pressed = false;
        bool abortTaken = false;
        rig.Logger.OnUnanswered = [&](const TPmFrame&) {
            if (std::exchange(pressed, true))
                return;
            QTimer::singleShot(0, &window, [&] { abortTaken = window.ExecuteAction(kAbort); });
        };
        ASSERT_TRUE(window.ExecuteAction(c.Tag));
        rig.Logger.OnUnanswered = nullptr;
        ASSERT_TRUE(abortTaken) << "Abort was pressed while the logger held its answer";
        EXPECT_TRUE(c.Carried(rig)) << "the logger acted on the request";

        QStringList boxes; // the command's question aside
        for (const TScriptedPrompter::TCall& call : FPrompter.Calls())
            if (call.Kind == QLatin1String("message") && !call.Destructive)
                boxes << call.Text;
        EXPECT_EQ(boxes.size(), 1) << qPrintable(boxes.join('\n'));
        EXPECT_TRUE(boxes.value(0).startsWith(
            QStringLiteral("%1 was sent to the logger, but Abort ended the wait for its answer: the logger may have "
                           "carried it out.")
                .arg(QLatin1String(c.Command))))
            << qPrintable(boxes.value(0));
        EXPECT_TRUE(Connected()) << "an Abort keeps the link";
        FWindow.reset();
    }
}

} // namespace main_window_change_unawaited_test
