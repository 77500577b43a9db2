// ctest-label: regional
// Send Config in a fixed editor, through the window, when the logger
// refuses the configuration's writes: the refusal is told in one box and
// the send ends there. The logger answered, so connecting again would get
// the same answer: no "reconnect and send again" is offered, not even to a
// user who agrees to every question (the send would go round for ever).
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimeZone>

#include <memory>

#include "../config/models/K4FXTestImage.h"
#include "../config/models/K4TestImage.h"
#include "EditorSendSteps.h"
#include "K8Image.h"
#include "K8SimConfig.h"
#include "PmFrame.h"
#include "PmWire.h"
#include "ShellWindowTest.h"
#include "TLoggerCommunication.h"
#include "TSimRig.h"
#include "TfrCfgTamrixK8.h"
#include "TfrmMain.h"

namespace refused_send_test {

namespace {

class RefusedSend : public ShellWindowTest {
protected:
    // Presses Send with every register write refused (the reads of a new
    // connection would still be answered), the user agreeing three times and
    // then declining: a send that offers itself again shows more than one
    // box. Gives the messages shown.
    QStringList SendRefused(TSimRig& rig, TfrmMain& window)
    {
        rig.Logger.Faults.NakFunction = PmWire::kFuncRegisters;
        FPrompter.Clear();
        for (int i = 0; i < 3; ++i)
            FPrompter.QueueResult(TModalResult::Yes);
        FPrompter.QueueResult(TModalResult::No);
        const int requests = rig.Logger.Counters.Requests;
        window.Action(211)->trigger();
        QCoreApplication::processEvents();
        rig.Logger.Faults = TSimFaults{};
        EXPECT_GT(rig.Logger.Counters.Requests, requests) << "the send reached the logger";
        return FPrompter.Messages();
    }
};

// A K8 holding a configuration the editor opens on (its site name, the
// address, the stamp the send changes).
constexpr quint32 kK8ConfigId = 1'760'000'000u;
QByteArray HeldK8Image()
{
    QByteArray image(kK8ImageSize, '\0');
    image.replace(14, 8, "Hochbeh.");
    image[58] = 1;
    K8WriteU32(image, kK8StampOffset, kK8ConfigId);
    return image;
}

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

        const QStringList messages = SendRefused(rig, window);
        ASSERT_EQ(messages.size(), 1) << qPrintable(messages.join(QLatin1Char('\n')));
        EXPECT_TRUE(messages.first().startsWith(QStringLiteral("The configuration was"))) << qPrintable(messages.first());
        EXPECT_FALSE(messages.first().contains(QStringLiteral("send the configuration again")))
            << qPrintable(messages.first());
        EXPECT_FALSE(window.CommandRunning());
        FWindow.reset();
    }
}

// The K8's editor sends through the same session: a refusal is told once
// there too.
TEST_F(RefusedSend, AK8ThatRefusesTheSendIsToldOnceWithoutAnOfferToSendAgain)
{
    TSimRig rig(FClock, 17, 1);
    HoldK8Configuration(rig.Device, HeldK8Image(), kK8ConfigId);
    TMainServices services = Services();
    services.Zone = QTimeZone::utc();
    TfrmMain& window = OpenWindow(rig, std::move(services));
    ASSERT_TRUE(window.ExecuteAction(111)) << qPrintable(Told());
    ASSERT_TRUE(Connected());
    ASSERT_TRUE(window.ExecuteAction(201));
    auto* editor = qobject_cast<TfrCfgTamrixK8*>(window.ContentFrame);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->ClickNode(1));
    auto* site = editor->findChild<QLineEdit*>(QStringLiteral("edtSiteName"));
    ASSERT_NE(site, nullptr);
    site->selectAll();
    QTest::keyClick(site, Qt::Key_Delete);
    QTest::keyClicks(site, QStringLiteral("Gate 12"));
    QCoreApplication::processEvents();

    const QStringList messages = SendRefused(rig, window);
    ASSERT_EQ(messages.size(), 1) << qPrintable(messages.join(QLatin1Char('\n')));
    EXPECT_TRUE(messages.first().contains(QStringLiteral("refused"))) << qPrintable(messages.first());
    EXPECT_FALSE(messages.first().contains(QStringLiteral("send the configuration again")))
        << qPrintable(messages.first());
    EXPECT_FALSE(window.CommandRunning());
    FWindow.reset();
}

} // namespace refused_send_test
