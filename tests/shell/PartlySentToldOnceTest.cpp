// ctest-label: regional
// ctest-regional-skip: PartlySent.
// "The configuration was partly sent (or not sent) ... send the
// configuration again?" answered No, in every editor that sends through the
// window (a K8's too, whose lost link otherwise offers to reconnect): the cut was
// told by that one box, and the window's look at the lost link, put off
// while the send held the device, adds no second box about the same cut;
// Connect is at hand again. Send is pressed from the event loop and the
// question is a real modal box, as in the program.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

#include <functional>
#include <memory>

#include "../config/models/BrellowFXTestImage.h"
#include "../config/models/K4FXTestImage.h"
#include "../config/models/K4TestImage.h"
#include "../config/models/K6TestImage.h"
#include "../config/models/K9FXTestImage.h"
#include "../config/models/QuendalFXTestImage.h"
#include "EditorSendSteps.h"
#include "HookedPrompter.h"
#include "K8Image.h"
#include "K8SimConfig.h"
#include "ShellWindowTest.h"
#include "TLoggerCommunication.h"
#include "TSimRig.h"
#include "TfrContentFrame.h"
#include "TfrmMain.h"

namespace partly_sent_told_once_test {

namespace {

class PartlySent : public ShellWindowTest {
protected:
    TfrmMain& OpenAndConnect(TSimRig& rig)
    {
        TMainServices services = Services(FHooked);
        services.Zone = QTimeZone::utc();
        TfrmMain& window = OpenWindow(rig, std::move(services));
        EXPECT_TRUE(window.ExecuteAction(111)) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
        return window;
    }
    THookedPrompter FHooked{FPrompter};
};

TEST_F(PartlySent, AnsweredNoIsToldInOneBoxInEveryEditor)
{
    struct TCase {
        const char* Name;
        int Type;
        int Content;
        std::function<void(TSimRig&)> Load;
    };
    const TCase cases[] = {
        {"K4", 8, 12, [](TSimRig& rig) { rig.Device.LoadRegisterImage(768, K4Test::FixtureImage()); }},
        {"K9 FX", 13, 16,
         [](TSimRig& rig) {
             const QByteArray image = K9FXTest::FixtureImage();
             rig.Device.LoadRegisterImage(3000, image.left(7400));
             rig.Device.LoadMemory(0x7000, image.mid(K9FXTest::kLookupTable1, 2000));
             rig.Device.LoadMemory(0x77D0, image.mid(K9FXTest::kLookupTable2, 2000));
         }},
        {"Quendal FX", 15, 18,
         [](TSimRig& rig) { rig.Device.LoadRegisterImage(850, QuendalFXTest::FixtureImage().left(600)); }},
        {"K4 FX", 12, 13, [](TSimRig& rig) { rig.Device.LoadRegisterImage(850, K4FXTest::FixtureImage()); }},
        {"K6", 5, 15, [](TSimRig& rig) { rig.Device.LoadRegisterImage(1920, K6Test::FixtureImage()); }},
        {"Brellow FX", 14, 17, [](TSimRig& rig) { rig.Device.LoadRegisterImage(1960, BrellowFXTest::FixtureImage()); }},
        {"K8", 17, 27,
         [](TSimRig& rig) {
             QByteArray held(kK8ImageSize, '\0');
             held.replace(14, 9, "Upper Dam");
             held[58] = 1;
             K8WriteU32(held, kK8StampOffset, 1'760'000'000u);
             HoldK8Configuration(rig.Device, held, 1'760'000'000u);
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FPrompter.Clear();
        TSimRig rig(FClock, c.Type, 1);
        c.Load(rig);
        TfrmMain& window = OpenAndConnect(rig);
        ASSERT_TRUE(window.LoggerComms && window.LoggerComms->Connected());
        ASSERT_TRUE(window.ShowContent(c.Content));
        ASSERT_NE(RetypeSiteName(window, QStringLiteral("Gate 12")), nullptr);
        QCoreApplication::processEvents();
        ASSERT_TRUE(window.Action(211)->isEnabled());

        rig.Logger.Faults.DropAfter = rig.Logger.Counters.Requests + 1;
        FPrompter.Clear();
        FPrompter.QueueResult(TModalResult::No);
        PressSendWithBoxes(window, FHooked);
        EXPECT_TRUE(LostLinkLookDone(window));
        QTest::qWait(50);

        const QStringList messages = FPrompter.Messages();
        ASSERT_EQ(messages.size(), 1) << qPrintable(messages.join(QLatin1Char('\n')));
        // "partly sent" or "not sent", as far as the logger took the send.
        EXPECT_TRUE(messages.first().startsWith(QStringLiteral("The configuration was")))
            << qPrintable(messages.first());
        QCoreApplication::processEvents();
        EXPECT_TRUE(window.Action(111)->isEnabled() || window.Action(113)->isEnabled())
            << "the cut left a way to connect again";
        FWindow.reset();
    }
}

} // namespace

} // namespace partly_sent_told_once_test
