// What a Send gives the simulated logger after the paths the editors'
// enumeration does not drive: a configuration loaded from another logger's
// file (its comms address stays this logger's), a text with a letter the
// logger cannot hold (refused by name, nothing goes out), and an SDI-12
// device set up on a logger that had none (the nine others go off).
#include "FixedEditorDevice.h"

#include "../config/models/ImageBytes.h"
#include "../config/models/K4FXTestImage.h"
#include "../config/models/K9FXTestImage.h"
#include "BrellowGTText.h"
#include "TEditorSession.h"
#include "TPageTree.h"
#include "TSimGTModule.h"
#include "TestSupport.h"
#include "TfrCfgBrellowGT.h"
#include "TfrCfgTamrixK4FX.h"
#include "TfrCfgTamrixK9FX.h"
#include "TfrCfgTamrixK9X.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

namespace editor_load_texts_and_devices_test {

namespace {

constexpr int kGTAddress = 242; // the word of the GT image that holds the comms address
constexpr int kK9XType = 10;
constexpr quint16 kK9XFirstRegister = 3000;
constexpr int kK9XRegisters = 5000;
constexpr quint16 kK9XSecurityStringMemory = 1236;
constexpr int kK9FXType = 13;
constexpr quint16 kK9FXFirstRegister = 3000;
constexpr int kK9FXRegisters = 3700;
constexpr int kK4FXType = 12;
constexpr quint16 kK4FXFirstRegister = 850;
constexpr int kK4FXRegisters = 406;

// The SDI-12 address word of K9 FX device d (0-9): image byte 2000 + 60d + 16.
int SDI12AddressAt(int d)
{
    return K9FXTest::kSDI12Device1 + K9FXTest::kSDI12Stride * d + K9FXTest::kSDI12Address;
}

// Types into a line edit as the user does, a key per letter, also letters
// no key of the test library's table names ("Ł").
void TypeLetters(QWidget& frame, const char* name, const QString& text)
{
    auto* edit = frame.findChild<QLineEdit*>(QLatin1String(name));
    ASSERT_NE(edit, nullptr) << name;
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &release);
    }
    EXPECT_EQ(edit->text(), text);
}

QStringList MessagesOf(const TDeviceRig& rig)
{
    return rig.Prompter.Messages();
}

} // namespace

// A GT configuration saved from another module is loaded and sent: the
// module keeps answering at its own address, and so does the profile; the
// rest of the file goes to the module.
TEST(EditorLoadTextsAndDevices, AGTFileFromAnotherModuleKeepsThisModulesAddress)
{
    TDeviceRig rig(19, TSimTransport::Serial);
    (void)LoadSimGTModule(rig.Modem, 19, "GT000123", 5);
    ASSERT_TRUE(rig.ConnectAs(19));
    ASSERT_EQ(rig.Comms.GetConfig(), TResultCode::Done);
    const int address = Get16(*rig.Profile.ModelImage(), kGTAddress);
    const int profileAddress = rig.Profile.CommsAddr;

    QByteArray other = *rig.Profile.ModelImage();
    PutText(other, 0, "Other GT");
    Put16(other, kGTAddress, address == 99 ? 98 : 99);
    const QString file = rig.Base.filePath(QStringLiteral("other.brellowgtcfg"));
    ASSERT_TRUE(WriteAll(file, other));

    const std::unique_ptr<TfrCfgBrellowGT> editor = OpenFixedEditor<TfrCfgBrellowGT>(rig);
    rig.Prompter.QueueText(file);
    ASSERT_TRUE(RunEditorAction(*editor, kActionLoadConfig));
    EXPECT_EQ(editor->findChild<QLineEdit*>("edtSiteName")->text(), "Other GT");
    ASSERT_TRUE(editor->Pages()->ShowPage(4));
    EXPECT_EQ(editor->findChild<QSpinBox*>("spnCommsAddress")->value(), address);

    ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));
    EXPECT_TRUE(MessagesOf(rig).isEmpty()) << MessagesOf(rig).join('|').toStdString();
    const TGTParseResult parsed = ParseGTConfigText(rig.Modem.Files.value("/config"));
    ASSERT_EQ(parsed.Status, TGTParseStatus::Parsed);
    EXPECT_EQ(parsed.Image.left(9), QByteArray("Other GT\0", 9));
    EXPECT_EQ(Get16(parsed.Image, kGTAddress), address);
    EXPECT_EQ(rig.Profile.CommsAddr, profileAddress);
    EXPECT_EQ(Get16(*rig.Profile.ModelImage(), kGTAddress), address);
}

// "Łódź-7" typed as the security string and "Łódź" as the site name: Send
// names the field and the letters, nothing reaches the logger, the profile
// keeps what it had and the editor keeps the edit to be mended; mended, the
// same Send writes it.
TEST(EditorLoadTextsAndDevices, ALetterTheLoggerCannotHoldIsRefusedByNameAndNothingIsWritten)
{
    const struct {
        const char* Field;
        const char* Typed;
        const char* Named; // what the message names
        const char* Mended;
    } cases[] = {
        {"edtSecurityString", "Łódź-7", "Security", "Lodz-7"},
        {"edtSiteName", "Łódź", "Site", "Lodz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Field);
        TDeviceRig rig(kK9XType, TSimTransport::TcpClient);
        rig.Sim.Device.LoadRegisterImage(kK9XFirstRegister, QByteArray(2 * kK9XRegisters, '\0'));
        ASSERT_TRUE(rig.ConnectAs(kK9XType));
        const QByteArray image = *rig.Profile.ModelImage();
        const QByteArray calibration = rig.Profile.CalibrationBlock;
        const std::unique_ptr<TfrCfgTamrixK9X> editor = OpenFixedEditor<TfrCfgTamrixK9X>(rig);
        const QByteArray registers = rig.Sim.Device.RegisterImage(kK9XFirstRegister, kK9XRegisters);
        const QByteArray security = rig.Sim.Device.Memory(kK9XSecurityStringMemory, 32);
        TypeLetters(*editor, c.Field, QString::fromUtf8(c.Typed));
        rig.Sim.Device.Writes.clear();
        rig.Prompter.Clear();
        ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));

        const QStringList messages = MessagesOf(rig);
        ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
        EXPECT_TRUE(messages.first().contains(QString::fromUtf8("\"Ł\", \"ź\""))) << messages.first().toStdString();
        EXPECT_TRUE(messages.first().contains(QLatin1String(c.Named))) << messages.first().toStdString();
        EXPECT_TRUE(rig.Sim.Device.Writes.empty());
        EXPECT_EQ(rig.Sim.Device.RegisterImage(kK9XFirstRegister, kK9XRegisters), registers);
        EXPECT_EQ(rig.Sim.Device.Memory(kK9XSecurityStringMemory, 32), security);
        EXPECT_EQ(*rig.Profile.ModelImage(), image);
        EXPECT_EQ(rig.Profile.CalibrationBlock, calibration);
        EXPECT_TRUE(editor->Session()->Modified());
        EXPECT_TRUE(rig.Comms.Connected());

        TypeInto(*editor, c.Field, QString::fromLatin1(c.Mended));
        rig.Prompter.Clear();
        ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));
        EXPECT_TRUE(MessagesOf(rig).isEmpty()) << MessagesOf(rig).join('|').toStdString();
        EXPECT_FALSE(editor->Session()->Modified());
        const QByteArray mended = QByteArray(c.Mended) + '\0';
        if (QLatin1String(c.Field) == QLatin1String("edtSecurityString")) {
            EXPECT_EQ(rig.Sim.Device.Memory(kK9XSecurityStringMemory, int(mended.size())), mended);
        } else {
            EXPECT_EQ(rig.Sim.Device.RegisterImage(kK9XFirstRegister, kK9XRegisters).left(int(mended.size())),
                      mended);
        }
    }
}

// A K9 FX whose ten SDI-12 addresses are 0 shows every device "Disabled".
// A name typed for device 1 and sent: the logger and the profile hold -1
// (off) for all ten, so the next start shows each as disabled again, not
// nine devices at address 0 nobody set up.
TEST(EditorLoadTextsAndDevices, TheFirstSDI12DeviceSetUpOnABlankK9FXSendsTheOthersOff)
{
    QByteArray image = K9FXTest::FixtureImage();
    for (int k = 0; k < 20; ++k)
        PutFloat(image, K9FXTest::kSensor1 + 200 * k + 40, 1.0f);
    for (int d = 0; d < 10; ++d)
        Put16(image, SDI12AddressAt(d), 0);
    TDeviceRig rig(kK9FXType, TSimTransport::TcpClient);
    rig.Sim.Device.LoadRegisterImage(kK9FXFirstRegister, image.left(2 * kK9FXRegisters));
    // The lookup tables live in device memory.
    rig.Sim.Device.LoadMemory(0x7000, image.mid(K9FXTest::kLookupTable1, 2000));
    rig.Sim.Device.LoadMemory(0x77D0, image.mid(K9FXTest::kLookupTable2, 2000));
    ASSERT_TRUE(rig.ConnectAs(kK9FXType));
    ASSERT_EQ(rig.Comms.GetConfig(), TResultCode::Done);
    ASSERT_EQ(*rig.Profile.ModelImage(), image);
    {
        const std::unique_ptr<TfrCfgTamrixK9FX> editor = OpenFixedEditor<TfrCfgTamrixK9FX>(rig);
        for (int d = 0; d < 10; ++d)
            EXPECT_EQ(editor->Pages()->Node(300 + d)->text(0), QStringLiteral("%1: Disabled").arg(d + 1));
        ASSERT_TRUE(editor->Pages()->ShowPage(300));
        TypeInto(*editor, "edtSDI12SensorName", QStringLiteral("Well 1"));
        ASSERT_TRUE(editor->Pages()->ShowPage(1));
        ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));
        EXPECT_TRUE(MessagesOf(rig).isEmpty()) << MessagesOf(rig).join('|').toStdString();
        EXPECT_FALSE(editor->Session()->Modified());
    }
    const QByteArray held = rig.Sim.Device.RegisterImage(kK9FXFirstRegister, kK9FXRegisters);
    for (int d = 0; d < 10; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(Get16(held, SDI12AddressAt(d)), -1);
        EXPECT_EQ(Get16(*rig.Profile.ModelImage(), SDI12AddressAt(d)), -1);
    }
    // The next start shows what the logger holds: every device disabled.
    const std::unique_ptr<TfrCfgTamrixK9FX> again = OpenFixedEditor<TfrCfgTamrixK9FX>(rig);
    for (int d = 0; d < 10; ++d)
        EXPECT_EQ(again->Pages()->Node(300 + d)->text(0), QStringLiteral("%1: Disabled").arg(d + 1));
    ASSERT_TRUE(again->Pages()->ShowPage(301));
    EXPECT_EQ(again->findChild<QComboBox*>("cboSDI12Address")->currentText(), "Disabled");
}

// The K4 FX keeps the same rule over its four devices: on a logger whose
// four SDI-12 addresses are 0, a name typed for device 2 and sent reaches
// the logger with all four at -1 there and in the profile, and the next
// start shows each as disabled, not three devices at address 0 nobody set up.
TEST(EditorLoadTextsAndDevices, TheFirstSDI12DeviceSetUpOnABlankK4FXSendsTheOthersOff)
{
    QByteArray image = K4FXTest::FixtureImage();
    for (int k = 0; k < 4; ++k)
        Put16(image, K4FXTest::Device(k) + K4FXTest::kSDI12Address, 0);
    TDeviceRig rig(kK4FXType, TSimTransport::TcpClient);
    rig.Sim.Device.LoadRegisterImage(kK4FXFirstRegister, image);
    ASSERT_TRUE(rig.ConnectAs(kK4FXType));
    ASSERT_EQ(rig.Comms.GetConfig(), TResultCode::Done);
    ASSERT_EQ(*rig.Profile.ModelImage(), image);
    {
        const std::unique_ptr<TfrCfgTamrixK4FX> editor = OpenFixedEditor<TfrCfgTamrixK4FX>(rig);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(editor->Pages()->Node(300 + k)->text(0), QStringLiteral("%1: Disabled").arg(k + 1));
        ASSERT_TRUE(editor->Pages()->ShowPage(301));
        TypeInto(*editor, "edtSDI12SensorName", QStringLiteral("Well 2"));
        ASSERT_TRUE(editor->Pages()->ShowPage(1));
        ASSERT_TRUE(RunEditorAction(*editor, kActionSendConfig));
        EXPECT_TRUE(MessagesOf(rig).isEmpty()) << MessagesOf(rig).join('|').toStdString();
        EXPECT_FALSE(editor->Session()->Modified());
    }
    const QByteArray held = rig.Sim.Device.RegisterImage(kK4FXFirstRegister, kK4FXRegisters);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Get16(held, K4FXTest::Device(k) + K4FXTest::kSDI12Address), -1);
        EXPECT_EQ(Get16(*rig.Profile.ModelImage(), K4FXTest::Device(k) + K4FXTest::kSDI12Address), -1);
    }
    EXPECT_EQ(held.mid(K4FXTest::Device(1) + K4FXTest::kSDI12SensorName, 7), QByteArray("Well 2\0", 7));
    const std::unique_ptr<TfrCfgTamrixK4FX> again = OpenFixedEditor<TfrCfgTamrixK4FX>(rig);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(again->Pages()->Node(300 + k)->text(0), QStringLiteral("%1: Disabled").arg(k + 1));
    EXPECT_TRUE(again->CanLeave());
}

} // namespace editor_load_texts_and_devices_test
