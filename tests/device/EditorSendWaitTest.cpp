// An edit the user makes while Send waits on the logger is not lost: the
// send clears only what it sent, so what the page shows is either what the
// logger now holds or still a change that Send (enabled) delivers next.
// Against the simulated logger over loopback TCP, for the editors of the
// three families whose Send the session drives alike.
#include "FixedEditorDevice.h"

#include "../config/models/BrellowFXTestImage.h"
#include "../config/models/BrellowTestImage.h"
#include "../config/models/K4FXTestImage.h"
#include "../config/models/K9FXTestImage.h"
#include "../config/models/QuendalFXTestImage.h"
#include "BrellowGTText.h"
#include "TSimGTModule.h"
#include "TfrCfgBrellowGT.h"
#include "TfrCfgBrellow.h"
#include "TfrCfgBrellowFX.h"
#include "TfrCfgTamrixK4FX.h"
#include "TfrCfgQuendalFX.h"
#include "TfrCfgTamrixK9FX.h"

#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace editor_send_wait_test {

namespace {

// The site name is the text at byte 0 of every one of these images.
QByteArray SiteName(const QByteArray& image)
{
    return image.left(image.indexOf('\0'));
}

// The model's image in the logger's registers from firstRegister; the user
// edits the UTC offset, sends, and types a site name while the send waits.
template <typename TFrame>
void ExpectATypedNameSentNext(int loggerType, quint16 firstRegister, const QByteArray& image)
{
    const int registers = int(image.size() / 2);
    TDeviceRig rig(loggerType, TSimTransport::TcpClient);
    rig.Sim.Device.LoadRegisterImage(firstRegister, image);
    ASSERT_TRUE(rig.ConnectAs(loggerType));
    ASSERT_EQ(rig.Comms.GetConfig(), TResultCode::Done);
    const std::unique_ptr<TFrame> editor = OpenFixedEditor<TFrame>(rig);
    TypeInto(*editor, "edtUTCOffset", "2");

    // The wait for the logger's answers runs the event loop, which fires
    // the timer: the user types while the send waits.
    bool typedDuringSend = false;
    QTimer::singleShot(0, editor.get(), [&] {
        TypeInto(*editor, "edtSiteName", "Typed Late");
        typedDuringSend = true;
    });
    ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));
    ASSERT_TRUE(typedDuringSend) << "the send returned without waiting";
    EXPECT_TRUE(rig.Comms.Connected());
    EXPECT_EQ(editor->template findChild<QLineEdit*>(QStringLiteral("edtSiteName"))->text(), "Typed Late");

    // The send had taken the pages before the name was typed: the logger
    // has the old name, and the typed one is still a change that Send
    // (enabled) delivers.
    EXPECT_EQ(SiteName(rig.Sim.Device.RegisterImage(firstRegister, registers)), SiteName(image));
    EXPECT_TRUE(editor->Session()->Modified());
    ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig)) << "Send stays enabled for the typed name";
    EXPECT_EQ(SiteName(rig.Sim.Device.RegisterImage(firstRegister, registers)), QByteArray("Typed Late"));
    EXPECT_FALSE(editor->Session()->Modified());
    EXPECT_EQ(rig.Sim.Device.RegisterImage(firstRegister, registers), rig.Profile.ModelImage()->left(2 * registers));
    EXPECT_TRUE(editor->CanLeave());
}

} // namespace

TEST(EditorSendWait, ANameTypedWhileSendWaitsIsSentNextNotLost)
{
    {
        SCOPED_TRACE("Brellow");
        ExpectATypedNameSentNext<TfrCfgBrellow>(11, 1920, BrellowTest::FixtureImage());
    }
    {
        SCOPED_TRACE("Brellow FX");
        ExpectATypedNameSentNext<TfrCfgBrellowFX>(14, BrellowFXTest::kFirstRegister, BrellowFXTest::FixtureImage());
    }
    {
        SCOPED_TRACE("K4 FX");
        ExpectATypedNameSentNext<TfrCfgTamrixK4FX>(12, 850, K4FXTest::FixtureImage());
    }
    {
        SCOPED_TRACE("K9 FX");
        // The configuration is 3700 registers; the lookup tables travel apart.
        ExpectATypedNameSentNext<TfrCfgTamrixK9FX>(13, 3000, K9FXTest::FixtureImage().left(7400));
    }
}

// The Brellow GT takes its configuration as one text over a serial line: a
// name typed while that text is on its way is still a change afterwards,
// and the next Send writes it.
TEST(EditorSendWait, AGTNameTypedWhileSendWaitsIsSentNextNotLost)
{
    TDeviceRig rig(19, TSimTransport::Serial);
    (void)LoadSimGTModule(rig.Modem, 19, "GT000123", 5);
    ASSERT_TRUE(rig.ConnectAs(19));
    ASSERT_EQ(rig.Comms.GetConfig(), TResultCode::Done);
    const std::unique_ptr<TfrCfgBrellowGT> editor = OpenFixedEditor<TfrCfgBrellowGT>(rig);
    const auto stored = [&rig] {
        const TGTParseResult parsed = ParseGTConfigText(rig.Modem.Files.value("/config"));
        return parsed.Status == TGTParseStatus::Parsed ? SiteName(parsed.Image) : QByteArray("(unreadable)");
    };
    TypeInto(*editor, "edtSiteName", "North 2");
    bool typedDuringSend = false;
    QTimer::singleShot(0, editor.get(), [&] {
        TypeInto(*editor, "edtSiteName", "Typed Late");
        typedDuringSend = true;
    });
    ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));
    ASSERT_TRUE(typedDuringSend) << "the send returned without waiting";
    EXPECT_EQ(editor->findChild<QLineEdit*>(QStringLiteral("edtSiteName"))->text(), "Typed Late");
    EXPECT_EQ(stored(), QByteArray("North 2"));
    EXPECT_TRUE(editor->Session()->Modified());
    ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig)) << "Send stays enabled for the typed name";
    EXPECT_EQ(stored(), QByteArray("Typed Late"));
    EXPECT_FALSE(editor->Session()->Modified());
    EXPECT_TRUE(editor->CanLeave());
}

// Reset Device sends the defaults file whole; a name typed while that
// send waits is still a change afterwards (Send and Discard stay enabled),
// and the next Send writes it over the default.
TEST(EditorSendWait, ANameTypedWhileResetWaitsStaysAChange)
{
    const QByteArray image = QuendalFXTest::FixtureImage();
    constexpr quint16 kFirstRegister = 850;
    constexpr int kDeviceRegisters = 300;
    TDeviceRig rig(15, TSimTransport::TcpClient);
    rig.Sim.Device.LoadRegisterImage(kFirstRegister, image.left(2 * kDeviceRegisters));
    ASSERT_TRUE(rig.ConnectAs(15));
    ASSERT_EQ(rig.Comms.GetConfig(), TResultCode::Done);
    QByteArray defaults = image;
    defaults.replace(0, 8, QByteArray("Default\0", 8));
    ASSERT_TRUE(WriteDefaultsFile(rig, QStringLiteral("Defaults/default.quendalFXcfg"), defaults));
    const std::unique_ptr<TfrCfgQuendalFX> editor = OpenFixedEditor<TfrCfgQuendalFX>(rig);
    bool typedDuringReset = false;
    QTimer::singleShot(0, editor.get(), [&] {
        TypeInto(*editor, "edtSiteName", "Typed Late");
        typedDuringReset = true;
    });
    rig.Prompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(RunEditorAction(*editor, kActionResetDevice));
    ASSERT_TRUE(typedDuringReset) << "the reset returned without waiting";
    const auto held = [&rig] { return SiteName(rig.Sim.Device.RegisterImage(kFirstRegister, kDeviceRegisters)); };
    EXPECT_EQ(held(), QByteArray("Default"));
    EXPECT_EQ(editor->findChild<QLineEdit*>(QStringLiteral("edtSiteName"))->text(), "Typed Late");
    EXPECT_TRUE(editor->Session()->Modified()) << "the typed name is still a change";
    ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig)) << "Send stays enabled for the typed name";
    EXPECT_EQ(held(), QByteArray("Typed Late"));
    EXPECT_FALSE(editor->Session()->Modified());
}

} // namespace editor_send_wait_test
