// ctest-label: regional
// The K8 editor's SDI-12 bus scan, through the scan dialog, against the
// simulated logger's bus.
#include "DeviceRig.h"

#include "K8Dictionary.h"
#include "K8Image.h"
#include "K8Sdi12Scan.h"
#include "TEditorSession.h"
#include "TSimModels.h"
#include "TEditorSession.h"
#include "TSimSdi12Scan.h"
#include "TestSupport.h"
#include "TK8EditorSession.h"
#include "TfrCfgTamrixK8.h"
#include "TfrmSDI12ScanResults.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QStandardItemModel>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace tamrix_k8_editor_scan_test {

namespace {

// A scan-result record: flags (low byte first), address, parameter count,
// manufacturer at +5, model at +14.
QByteArray Record(quint16 flags, char address, int parameters, const QByteArray& maker, const QByteArray& model)
{
    QByteArray r(40, '\0');
    r[0] = char(flags & 0xFF);
    r[1] = char(flags >> 8);
    r[2] = address;
    r[3] = char(parameters);
    r.replace(5, maker.size(), maker);
    r.replace(14, model.size(), model);
    return r;
}

bool TreeHas(QTreeWidget* tree, const QString& caption)
{
    return !tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive).isEmpty();
}

class K8EditorScanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Rig.ConnectAs(17));
        // Firmware that takes SDI-12 devices: the version text at offset 38
        // of the calibration block.
        Rig.Profile.CalibrationBlock.replace(38, 10, QByteArray("4.00.00\0\0\0", 10));
        TK8EditorServices services;
        services.Prompter = &Rig.Prompter;
        services.Clock = &Rig.Clock;
        services.Zone = QTimeZone::utc();
        services.BaseFolder = Rig.Base.path();
        Frame = std::make_unique<TfrCfgTamrixK8>(nullptr, services);
        Frame->LoggerComms = &Rig.Comms;
        Frame->LoggerProfile = &Rig.Profile;
        Frame->Initialise();
        FSaved = K8Sdi12ScanRunner();
        // The dialog as the window opens it, with the user ticking "Rain"
        // and pressing Finish once the scan has run.
        K8Sdi12ScanRunner() = [this](QWidget* owner, TLoggerCommunication* comms, QByteArray& image,
                                     TPrompter* prompter, TClock*) {
            TfrmSDI12ScanResults dialog(owner);
            dialog.Connection = comms;
            dialog.ConfigImage = &image;
            dialog.Prompter = prompter;
            dialog.Clock = &Rig.Clock;
            dialog.FormShow();
            for (int row = 0; row < dialog.FoundNew()->rowCount(); ++row)
                if (dialog.FoundNew()->item(row, TfrmSDI12ScanResults::ColModel)->text() == "Rain")
                    dialog.FoundNew()->item(row, TfrmSDI12ScanResults::ColSelect)->setCheckState(Qt::Checked);
            if (dialog.btnFinish->isEnabled())
                dialog.btnFinish->click();
            return dialog.Outcome();
        };
        Scan.Results = Record(0x0180, 'a', 5, "Vexa", "Soil Probe 9") + Record(0x0080, 'B', 1, "Vexa", "Rain") +
                       QByteArray(320, '\0');
        Scan.DevicesFound = 2;
    }
    void TearDown() override { K8Sdi12ScanRunner() = FSaved; }

    TDeviceRig Rig{17, TSimTransport::TcpClient};
    TSimSdi12Scan Scan{Rig.Sim.Device};
    std::unique_ptr<TfrCfgTamrixK8> Frame;
    TSdi12ScanRunner FSaved;
};

TEST_F(K8EditorScanTest, PickedDevicesAreAdded)
{
    auto* button = Frame->findChild<QPushButton*>(QStringLiteral("btnSDI12Scan"));
    ASSERT_NE(button, nullptr);
    Frame->UpdateScanButton();
    ASSERT_TRUE(button->isEnabled());
    button->click();
    EXPECT_EQ(Scan.Starts, 1);
    EXPECT_TRUE(TreeHas(Frame->Tree(), "Rain"));
    EXPECT_FALSE(TreeHas(Frame->Tree(), "Soil Probe 9")); // not ticked
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(Rig.Comms.Connected());
}

TEST_F(K8EditorScanTest, LostCommsDisconnectsAndKeepsTheButtonOff)
{
    // Answered: the start write and two progress reads; the third is not.
    Rig.Sim.Logger.Faults.AnswerLimit = Rig.Sim.Logger.Counters.Requests + 3;
    auto* button = Frame->findChild<QPushButton*>(QStringLiteral("btnSDI12Scan"));
    Frame->UpdateScanButton();
    ASSERT_TRUE(button->isEnabled());
    button->click();
    EXPECT_FALSE(Rig.Comms.Connected());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(TreeHas(Frame->Tree(), "Rain"));
}

// With every measurement slot taken (map entry 0 at 14680 gives Modbus
// device 0 all 192), the device picked in the scan finds no room: it is not
// added, the user is told so naming it, and the devices and the map, and
// with them what Send would carry, stay as they were.
TEST_F(K8EditorScanTest, APickedDeviceWithoutRoomIsNamedAndNotAdded)
{
    ASSERT_NE(Rig.Profile.K8Image, nullptr);
    QByteArray& image = *Rig.Profile.K8Image;
    K8WriteU32(image, 14680, 64);
    image[14680 + 4] = 0;
    image[14680 + 5] = char(192);
    Frame->Clear();
    Frame->Initialise();
    const QByteArray before = Frame->Session()->WorkingCopy();
    const bool changed = Frame->Session()->Changed();
    auto* button = Frame->findChild<QPushButton*>(QStringLiteral("btnSDI12Scan"));
    Frame->UpdateScanButton();
    ASSERT_TRUE(button->isEnabled());
    button->click();
    EXPECT_EQ(Scan.Starts, 1);
    EXPECT_FALSE(TreeHas(Frame->Tree(), "Rain"));
    EXPECT_TRUE(Rig.Prompter.Messages().contains(
        QStringLiteral("SDI-12 device \"Rain\" at address B was not added: the logger has no room left for its "
                       "measurements (1 variables).")))
        << Rig.Prompter.Messages().join('|').toStdString();
    // The scan leaves its results in the image; the devices and the map are as they were.
    const QByteArray& after = Frame->Session()->WorkingCopy();
    const int devices = kK8Sdi12DeviceSize * kK8Sdi12DeviceCount;
    EXPECT_EQ(after.mid(kK8Sdi12DeviceBase, devices), before.mid(kK8Sdi12DeviceBase, devices));
    EXPECT_EQ(after.mid(kK8MapBase, kK8MapEntrySize * kK8MapEntryCount),
              before.mid(kK8MapBase, kK8MapEntrySize * kK8MapEntryCount));
    EXPECT_EQ(Frame->Session()->Changed(), changed) << "Send would carry nothing of it";
}

// The Scan button pressed while Send waits on the logger: no scan starts
// and no dialog opens under the send, whose outcome is the one message;
// once the send has ended the button scans again.
TEST_F(K8EditorScanTest, NoScanStartsWhileSendWaits)
{
    auto* button = Frame->findChild<QPushButton*>(QStringLiteral("btnSDI12Scan"));
    auto* name = Frame->findChild<QLineEdit*>(QStringLiteral("edtSiteName"));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(name, nullptr);
    Frame->UpdateScanButton();
    ASSERT_TRUE(button->isEnabled());
    int dialogs = 0;
    const TSdi12ScanRunner runner = K8Sdi12ScanRunner();
    K8Sdi12ScanRunner() = [&](QWidget* owner, TLoggerCommunication* comms, QByteArray& image, TPrompter* prompter,
                              TClock* clock) {
        ++dialogs;
        return runner(owner, comms, image, prompter, clock);
    };
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Lower Weir"));
    bool clicked = false;
    QTimer::singleShot(0, Frame.get(), [&] {
        QTest::mouseClick(button, Qt::LeftButton);
        clicked = true;
    });
    QAction send;
    send.setData(kActionSendConfig);
    Frame->ActionUpdate(send);
    ASSERT_TRUE(send.isEnabled());
    Frame->ActionExecute(send);
    ASSERT_TRUE(clicked);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(Scan.Starts, 0);
    EXPECT_EQ(Rig.Prompter.Messages(), QStringList{QStringLiteral("Configuration sent successfully")});
    EXPECT_EQ(Rig.Sim.Device.K8Parameters.at(8), QByteArray("Lower Weir"));

    Frame->UpdateScanButton();
    ASSERT_TRUE(button->isEnabled());
    button->click();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(Scan.Starts, 1);
}

} // namespace

} // namespace tamrix_k8_editor_scan_test
