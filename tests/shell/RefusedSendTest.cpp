// ctest-label: regional
// Send Config in a fixed editor, through the window, when the logger
// refuses the configuration's writes: the refusal is told in one box and
// the send ends there. The logger answered, so connecting again would get
// the same answer: no "reconnect and send again" is offered, not even to a
// user who agrees to every question (the send would go round for ever).
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QTimeZone>

#include <memory>

#include "../config/models/K4FXTestImage.h"
#include "../config/models/K4TestImage.h"
#include "EditorSendSteps.h"
#include "PmFrame.h"
#include "PmWire.h"
#include "ShellWindowTest.h"
#include "TLoggerCommunication.h"
#include "TSimRig.h"
#include "TfrmMain.h"

namespace refused_send_test {

namespace {

class RefusedSend : public ShellWindowTest {};

} // namespace

TEST_F(RefusedSend, ARefusedSendIsToldOnceWithoutAnOfferToSendAgain)
{
    struct TCase {
        const char* Name;
        int Type;
        int Content;
        int ImageRegister;
        QByteArray Image;
    };
    const TCase cases[] = {
        {"K4", 8, 12, 768, K4Test::FixtureImage()},
        {"K4 FX", 12, 13, 850, K4FXTest::FixtureImage()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FPrompter.Clear();
        TSimRig rig(FClock, c.Type, 1);
        rig.Device.LoadRegisterImage(c.ImageRegister, c.Image);
        TMainServices services = Services();
        services.Zone = QTimeZone::utc();
        TfrmMain& window = OpenWindow(rig, std::move(services));
        ASSERT_TRUE(window.ExecuteAction(111)) << qPrintable(Told());
        ASSERT_TRUE(Connected());
        ASSERT_TRUE(window.ShowContent(c.Content));
        ASSERT_NE(RetypeSiteName(window, QStringLiteral("Gate 12")), nullptr);
        QCoreApplication::processEvents();
        ASSERT_TRUE(window.Action(211)->isEnabled());

        // Every register write is refused; the reads of a new connection
        // would still be answered.
        rig.Logger.Faults.NakFunction = PmWire::kFuncRegisters;
        FPrompter.Clear();
        // A user who agrees three times, then declines: a send that offers
        // itself again shows more than one box.
        for (int i = 0; i < 3; ++i)
            FPrompter.QueueResult(TModalResult::Yes);
        FPrompter.QueueResult(TModalResult::No);
        const int requests = rig.Logger.Counters.Requests;
        window.Action(211)->trigger();
        QCoreApplication::processEvents();
        rig.Logger.Faults = TSimFaults{};

        EXPECT_GT(rig.Logger.Counters.Requests, requests) << "the send reached the logger";
        const QStringList messages = FPrompter.Messages();
        ASSERT_EQ(messages.size(), 1) << qPrintable(messages.join(QLatin1Char('\n')));
        EXPECT_TRUE(messages.first().startsWith(QStringLiteral("The configuration was"))) << qPrintable(messages.first());
        EXPECT_FALSE(messages.first().contains(QStringLiteral("send the configuration again")))
            << qPrintable(messages.first());
        EXPECT_FALSE(window.CommandRunning());
        FWindow.reset();
    }
}

} // namespace refused_send_test
