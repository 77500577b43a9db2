// An edit the user makes while Send waits on the logger is not lost: the
// send clears only what it sent, so what the page shows is either what the
// logger now holds or still a change that Send (enabled) delivers next.
// Against the simulated logger over loopback TCP.
#include "FixedEditorDevice.h"

#include "../config/models/BrellowTestImage.h"
#include "TfrCfgBrellow.h"

#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace editor_send_wait_test {

namespace {

constexpr int kBrellowType = 11;
constexpr quint16 kFirstRegister = 1920; // the image's byte 0
constexpr int kRegisters = BrellowTest::kImageSize / 2;

// The site name (20 bytes at 0) as the logger's registers hold it.
QByteArray LoggerSiteName(TDeviceRig& rig)
{
    const QByteArray image = rig.Sim.Device.RegisterImage(kFirstRegister, kRegisters);
    return image.left(image.indexOf('\0'));
}

} // namespace

TEST(EditorSendWait, ANameTypedWhileSendWaitsIsSentNextNotLost)
{
    TDeviceRig rig(kBrellowType, TSimTransport::TcpClient);
    rig.Sim.Device.LoadRegisterImage(kFirstRegister, BrellowTest::FixtureImage());
    ASSERT_TRUE(rig.ConnectAs(kBrellowType));
    ASSERT_EQ(rig.Comms.GetConfig(), TResultCode::Done);
    const std::unique_ptr<TfrCfgBrellow> editor = OpenFixedEditor<TfrCfgBrellow>(rig);
    TypeInto(*editor, "edtUTCOffset", "2");

    // The user types while the send waits for the logger's answers (the
    // wait runs the event loop, which fires the timer).
    bool typedDuringSend = false;
    QTimer::singleShot(0, editor.get(), [&] {
        TypeInto(*editor, "edtSiteName", "Typed Late");
        typedDuringSend = true;
    });
    ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));
    ASSERT_TRUE(typedDuringSend) << "the send returned without waiting";
    EXPECT_TRUE(rig.Comms.Connected());

    const QString shown = editor->findChild<QLineEdit*>(QStringLiteral("edtSiteName"))->text();
    EXPECT_EQ(shown, "Typed Late");
    // The send had taken the pages before the name was typed: the logger
    // has the UTC offset but not the name, which is still a change that
    // Send (enabled) delivers.
    EXPECT_EQ(LoggerSiteName(rig), QByteArray("River Gauge"));
    EXPECT_TRUE(editor->Session()->Modified());
    ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig)) << "Send stays enabled for the typed name";
    EXPECT_EQ(LoggerSiteName(rig), QByteArray("Typed Late"));
    EXPECT_FALSE(editor->Session()->Modified());
    EXPECT_EQ(rig.Sim.Device.RegisterImage(kFirstRegister, kRegisters), *rig.Profile.ModelImage());
    EXPECT_TRUE(editor->CanLeave());
}

} // namespace editor_send_wait_test
