// ctest-label: regional
// ctest-regional-skip: TheUsualSerialLineOfAPortNeverSet
// What the K8 editor's rules keep about a field beside the image (the
// address the serial number's address stands in for, the usual SSI and
// serial lines shown for a port never set, the names of sensors deleted
// while alarms watch them, what a write-back wrote beyond the user's fields)
// goes with the image: after Discard, a Load of the logger's own file or a
// Retrieve from the simulated logger the editor behaves as one newly
// opened. And what a rule wrote because the user changed a field goes back
// once the user sets that field back: also the measurement blocks, and the
// sensors on them, that an SDI-12 device's count or a sensor's source moved.
#include "DeviceRig.h"

#include "K8Dictionary.h"
#include "K8Image.h"
#include "K8SensorSource.h"
#include "TEditorSession.h"
#include "TK8EditorSession.h"
#include "TK8Records.h"
#include "TSimModels.h"
#include "TestSupport.h"
#include "TfrCfgTamrixK8.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace k8_rule_state_test {

namespace {

constexpr int kK8Type = 17;
constexpr quint32 kConfigId = 1'770'000'000u;
// Image offsets: the site name, the comms address (int16 at 58), the
// address offset (int16 at 56) and the address-from-serial box (bit 0 at
// 72), the Wi-Fi password, the module words, a sensor record (108 bytes
// at 4528: multiplier +8, source +12, name +16) and an alarm record (36
// bytes at 9928: sensor +12, name +15).
constexpr int kSiteName = 14;
constexpr int kCommsAddress = 58;
constexpr int kWiFiPassword = 618;
constexpr int kModuleWord1 = 15624;
constexpr int kSensor = 4528;
constexpr int kAlarm = 9928;
// An SDI-12 device record (48 bytes at 4048: address +0, name +1, count of
// variables +24), a Modbus device record (68 bytes at 776: channel +4,
// register count +26, name +51) and the measurement map (8-byte entries at
// 14680: owner +0, first measurement +4, count +5).
constexpr int kSdi12 = 4048;
constexpr int kModbus = 776;
constexpr int kMap = 14680;
// "TK8-0040-A": the serial number gives the address 40.
constexpr int kSerialAddress = 40;

// The logger's image: a site name, its address, a Wi-Fi password, a serial
// port in comms slot 1 never set (no baud rate), the SSI port never set (no
// data bits), sensor 1 on analogue input 1 with a multiplier of 1.0 and
// alarm 1 watching it.
QByteArray Held()
{
    QByteArray image(kK8ImageSize, '\0');
    image.replace(kSiteName, 9, "Upper Dam");
    image[kCommsAddress] = char(TDeviceRig::kAddress);
    image.replace(kWiFiPassword, 13, "river-gauge-7");
    K8WriteU32(image, kModuleWord1, 4);
    K8WriteU16(image, kSensor + 12, 1);
    K8WriteU32(image, kSensor + 8, 0x3F800000u);
    image.replace(kSensor + 16, 6, "Level1");
    image[kAlarm + 12] = 1;
    image.replace(kAlarm + 15, 4, "High");
    K8WriteU32(image, kK8StampOffset, kConfigId);
    return image;
}

// The offsets at which two images differ but for their stamp (which a
// write-back, a Load and a Retrieve set anew), none when alike.
std::string Unlike(const QByteArray& a, const QByteArray& b)
{
    std::string offsets;
    if (a.size() != b.size())
        return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    for (qsizetype i = 0; i < a.size() && offsets.size() < 120; ++i)
        if (a[i] != b[i] && (i < kK8StampOffset || i >= kK8StampOffset + 4))
            offsets += std::to_string(i) + " ";
    return offsets;
}

// How the image comes back into the editor.
enum class TReload { Discard, LoadOwn, Retrieve };

const char* ReloadName(TReload reload)
{
    switch (reload) {
    case TReload::Discard: return "Discard";
    case TReload::LoadOwn: return "Load of the logger's own file";
    case TReload::Retrieve: return "Retrieve";
    }
    return "";
}

constexpr TReload kReloads[] = {TReload::Discard, TReload::LoadOwn, TReload::Retrieve};

// The simulated logger holds the image; the profile has retrieved it, the
// editor is open on it and its own file is saved.
struct TRig {
    explicit TRig(const QByteArray& held = Held())
    {
        std::vector<TSimDeltaField> fields;
        for (int i = 0; i < kK8ParameterCount; ++i) {
            const TK8Field f = *K8FieldAt(i);
            fields.push_back({f.Id, f.Offset, f.Size, f.Kind == TK8Kind::Text});
        }
        InstallDeltaWindow(Rig.Sim.Device, EncodeSimDeltaBlocks(held, fields, kK8TransferBlockSize), kConfigId);
        Connected = Rig.ConnectAs(kK8Type);
        Retrieved = Connected && Rig.Comms.GetConfig() == TResultCode::Done;
        Rig.Profile.SerialNo = QStringLiteral("TK8-0040-A");
        Rig.Profile.LogFlags = 0x040C; // a serial port in slot 1
        // Firmware that takes SDI-12 settings.
        Rig.Profile.CalibrationBlock.replace(38, 5, "1.6.5");
        Open();
        Loaded = Working();
        OwnFile = QDir(Rig.Base.path()).filePath(QStringLiteral("own.tamrixk8cfg"));
        Rig.Prompter.QueueText(OwnFile);
        (void)Execute(kActionSaveConfig);
    }

    // The editor shown on the profile, as the window makes it.
    void Open()
    {
        TK8EditorServices services;
        services.Prompter = &Rig.Prompter;
        services.Clock = &Rig.Clock;
        services.Zone = QTimeZone::utc();
        services.BaseFolder = Rig.Base.path();
        services.LogsFolder = QDir(Rig.Base.path()).filePath(QStringLiteral("Logs"));
        Frame = std::make_unique<TfrCfgTamrixK8>(nullptr, services);
        Frame->LoggerComms = &Rig.Comms;
        Frame->LoggerProfile = &Rig.Profile;
        Frame->Initialise();
    }

    bool Execute(int tag)
    {
        QAction action;
        action.setData(tag);
        Frame->ActionUpdate(action);
        if (!action.isEnabled())
            return false;
        Frame->ActionExecute(action);
        return true;
    }

    QByteArray& Working() { return Frame->Session()->WorkingCopy(); }

    // Brings the logger's image back into the editor as reload does.
    void Reload(TReload reload)
    {
        switch (reload) {
        case TReload::Discard:
            Rig.Prompter.QueueResult(TModalResult::Yes);
            ASSERT_TRUE(Execute(kActionDiscardChanges));
            break;
        case TReload::LoadOwn:
            ASSERT_TRUE(QFileInfo::exists(OwnFile));
            Rig.Prompter.QueueText(OwnFile);
            ASSERT_TRUE(Execute(kActionLoadConfig));
            break;
        case TReload::Retrieve:
            // As the window's Retrieve Config: the editor left (its changes
            // not kept), the logger's configuration into the profile, and
            // the editor shown on it again.
            Rig.Prompter.QueueResult(TModalResult::Yes);
            ASSERT_TRUE(Frame->CanLeave());
            Frame->Clear();
            Frame.reset();
            ASSERT_EQ(Rig.Comms.GetConfig(), TResultCode::Done);
            Rig.Profile.LogFlags = 0x040C;
            Open();
            break;
        }
        // The image as loaded, but for its stamp (a Load or a Retrieve
        // stamps it anew): what "as loaded" means from here on.
        ASSERT_EQ(Unlike(Working(), Loaded), "") << ReloadName(reload);
        Loaded = Working();
    }

    void Show(int node) { ASSERT_TRUE(Frame->ClickNode(node)) << node; }

    template <typename T>
    T* Control(const char* name)
    {
        T* control = Frame->findChild<T*>(QLatin1String(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    // Picks an entry of a list as the user does with the keyboard.
    void Pick(const char* name, const QString& text)
    {
        auto* box = Control<QComboBox>(name);
        ASSERT_NE(box, nullptr);
        ASSERT_GE(box->findText(text), 0) << name << " has no " << text.toStdString();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        while (box->currentText() != text && box->currentIndex() + 1 < box->count())
            QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->currentText(), text) << name;
    }

    void TypeIntoSpin(const char* name, int value)
    {
        auto* spin = Control<QSpinBox>(name);
        ASSERT_NE(spin, nullptr);
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, QString::number(value));
    }

    QString Caption(int node)
    {
        QTreeWidgetItem* item = Frame->NodeOf(node);
        return item ? item->text(0) : QStringLiteral("<no node>");
    }

    int Source(int slot) { return K8ReadU16(Working(), kSensor + 108 * slot + 12); }

    TDeviceRig Rig{kK8Type, TSimTransport::TcpClient};
    bool Connected = false;
    bool Retrieved = false;
    std::unique_ptr<TfrCfgTamrixK8> Frame;
    QByteArray Loaded;
    QString OwnFile;
};

// "ProbeA" at address 3 measures 3 values (block 0-2 under code 5), read by
// sensors 1-3 (by default "Stage", "Temp" and "Rain").
QByteArray HeldWithAThreeValueProbe(const std::array<const char*, 3>& names = {"Stage", "Temp", "Rain"})
{
    QByteArray held = Held();
    held[kSdi12] = '3';
    held.replace(kSdi12 + 1, 6, "ProbeA");
    K8WriteU32(held, kSdi12 + 24, 3);
    K8WriteU32(held, kMap, 5);
    held[kMap + 4] = 0;
    held[kMap + 5] = 3;
    for (int i = 0; i < 3; ++i) {
        K8WriteU16(held, kSensor + 108 * (i + 1) + 12, quint16(65 + i));
        K8WriteU32(held, kSensor + 108 * (i + 1) + 8, 0x3F800000u);
        held.replace(kSensor + 108 * (i + 1) + 16, int(qstrlen(names[i])), names[i]);
    }
    return held;
}

// For each way the image comes back (kReloads), on a rig of the logger
// holding `held`: `before` runs, the image comes back, and `after` runs on
// what came back.
void AcrossEachReload(const QByteArray& held, const std::function<void(TRig&)>& before,
                      const std::function<void(TRig&)>& after)
{
    for (const TReload reload : kReloads) {
        SCOPED_TRACE(ReloadName(reload));
        TRig rig(held);
        ASSERT_TRUE(rig.Retrieved);
        {
            SCOPED_TRACE("before the image came back");
            ASSERT_NO_FATAL_FAILURE(before(rig));
            ASSERT_NO_FATAL_FAILURE(rig.Reload(reload));
        }
        SCOPED_TRACE("after the image came back");
        ASSERT_NO_FATAL_FAILURE(after(rig));
    }
}

// The same steps before the image comes back and after it (`round`), and
// between the two `away`, a change the image coming back takes away.
void TheSameAcrossEachReload(const QByteArray& held, const std::function<void(TRig&)>& round,
                             const std::function<void(TRig&)>& away)
{
    AcrossEachReload(
        held,
        [&](TRig& rig) {
            ASSERT_NO_FATAL_FAILURE(round(rig));
            away(rig);
        },
        round);
}

} // namespace

// The box ticked (the serial number's 40 stands in for 7), then the image
// back: the address typed next (9) is the one a later tick stands in for,
// and clearing the box again puts back 9, never the 7 of before.
TEST(K8RuleState, TheAddressTheSerialNumberStoodInForGoesWithTheImage)
{
    const auto tick = [](TRig& rig) {
        rig.Show(K8Node::Addressing);
        rig.Control<QCheckBox>("chkAddressFromSerNum")->click();
        rig.Show(K8Node::System);
        ASSERT_EQ(K8ReadU16(rig.Working(), kCommsAddress), kSerialAddress);
    };
    AcrossEachReload(Held(), tick, [](TRig& rig) {
        rig.Show(K8Node::Addressing);
        rig.TypeIntoSpin("spnCommsAddress", 9);
        rig.Show(K8Node::System);
        ASSERT_EQ(K8ReadU16(rig.Working(), kCommsAddress), 9);
        rig.Show(K8Node::Addressing);
        rig.Control<QCheckBox>("chkAddressFromSerNum")->click();
        rig.Show(K8Node::System);
        ASSERT_EQ(K8ReadU16(rig.Working(), kCommsAddress), kSerialAddress);
        rig.Show(K8Node::Addressing);
        rig.Control<QCheckBox>("chkAddressFromSerNum")->click();
        rig.Show(K8Node::System);
        EXPECT_EQ(K8ReadU16(rig.Working(), kCommsAddress), 9);
        rig.Show(K8Node::Addressing);
        EXPECT_EQ(rig.Control<QSpinBox>("spnCommsAddress")->value(), 9);
    });
}

// Sensor 1, which alarm 1 watches, deleted: the alarm shows it held under
// its name, as deleted. With the image back, the sensor is there again;
// once its source is switched off the alarm shows the number it holds,
// held, and calls no sensor deleted.
TEST(K8RuleState, TheNameOfASensorDeletedWhileAnAlarmWatchedItGoesWithTheImage)
{
    const auto deleteSensor1 = [](TRig& rig) {
        rig.Show(K8Node::FirstSensor);
        rig.Rig.Prompter.QueueResult(TModalResult::Yes);
        rig.Frame->DeleteSelected();
        ASSERT_EQ(K8ReadU16(rig.Working(), kSensor + 12), 0) << "deleted";
        rig.Show(K8Node::FirstAlarm);
        ASSERT_TRUE(rig.Control<QComboBox>("cboAlarmSensor")->currentText().contains(QLatin1String("(deleted)")))
            << rig.Control<QComboBox>("cboAlarmSensor")->currentText().toStdString();
    };
    AcrossEachReload(Held(), deleteSensor1, [](TRig& rig) {
        rig.Show(K8Node::FirstSensor);
        auto* source = rig.Control<QComboBox>("cboSensorSource");
        ASSERT_GE(source->findData(0), 0);
        rig.Pick("cboSensorSource", source->itemText(source->findData(0)));
        rig.Show(K8Node::Alarms);
        ASSERT_EQ(K8ReadU16(rig.Working(), kSensor + 12), 0) << "switched off";
        rig.Show(K8Node::FirstAlarm);
        const QString shown = rig.Control<QComboBox>("cboAlarmSensor")->currentText();
        EXPECT_FALSE(shown.contains(QLatin1String("deleted"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QLatin1String("1"))) << shown.toStdString();
    });
}

// The SSI port never set shows the usual line; a change of it writes the
// whole line. With the image back it shows the usual line again, a change
// writes the whole line again, and that change set back leaves the port
// never set, as loaded.
TEST(K8RuleState, TheUsualSsiLineOfAPortNeverSetGoesWithTheImage)
{
    const auto changeTheSpeed = [](TRig& rig) {
        rig.Show(K8Node::SSI);
        rig.Pick("cboSSIBaudRate", QStringLiteral("9600"));
        rig.Show(K8Node::System);
        ASSERT_EQ(K8ReadU32(rig.Working(), 736), 8u) << "the whole line is written";
    };
    AcrossEachReload(Held(), changeTheSpeed, [](TRig& rig) {
        rig.Show(K8Node::SSI);
        EXPECT_EQ(rig.Control<QComboBox>("cboSSIBaudRate")->currentText(), QStringLiteral("115200"));
        rig.Pick("cboSSIParity", QStringLiteral("Even"));
        rig.Show(K8Node::System);
        EXPECT_EQ(K8ReadU32(rig.Working(), 736), 8u) << "the whole line is written";
        EXPECT_EQ(K8ReadU32(rig.Working(), 732), 7u) << "115200";
        rig.Show(K8Node::SSI);
        rig.Pick("cboSSIParity", QStringLiteral("None"));
        rig.Show(K8Node::System);
        EXPECT_EQ(Unlike(rig.Working(), rig.Loaded), "");
    });
}

// The serial port of comms slot 1, never set, shows the usual line; a
// change of it writes the whole line. With the image back the same: it
// shows the usual line, a change writes the whole line, and that change set
// back leaves the port never set, as loaded.
TEST(K8RuleState, TheUsualSerialLineOfAPortNeverSetGoesWithTheImageAndBackWithTheChange)
{
    const auto changeTheSpeed = [](TRig& rig) {
        rig.Show(K8Node::CommsModule1);
        rig.Pick("cboSerialBaudRate", QStringLiteral("19200"));
        rig.Show(K8Node::System);
        ASSERT_NE(Unlike(rig.Working(), rig.Loaded), "");
    };
    AcrossEachReload(Held(), changeTheSpeed, [](TRig& rig) {
        rig.Show(K8Node::CommsModule1);
        EXPECT_EQ(rig.Control<QComboBox>("cboSerialBaudRate")->currentText(), QStringLiteral("9600"));
        rig.Pick("cboSerialBaudRate", QStringLiteral("19200"));
        rig.Show(K8Node::System);
        EXPECT_EQ(K8ReadU32(rig.Working(), 664 + 4), 4u);
        rig.Show(K8Node::CommsModule1);
        rig.Pick("cboSerialBaudRate", QStringLiteral("9600"));
        rig.Show(K8Node::System);
        EXPECT_EQ(Unlike(rig.Working(), rig.Loaded), "");
    });
}

// Sensor 1 with a multiplier of 0: another source chosen brings 1.0, and
// set back takes it back. With the image back (and what the write-back
// noted of the 1.0 gone with it), the same holds.
TEST(K8RuleState, AMultiplierASourceBroughtGoesBackWithTheSourceAfterTheImageCameBack)
{
    QByteArray held = Held();
    K8WriteU32(held, kSensor + 8, 0);
    const auto pickAnother = [](TRig& rig) {
        rig.Show(K8Node::FirstSensor);
        auto* source = rig.Control<QComboBox>("cboSensorSource");
        rig.Pick("cboSensorSource", source->itemText(source->findData(2)));
        rig.Show(K8Node::System);
    };
    TheSameAcrossEachReload(held, [&](TRig& rig) {
        rig.Show(K8Node::FirstSensor);
        const QString stored = rig.Control<QComboBox>("cboSensorSource")->currentText();
        ASSERT_GE(rig.Control<QComboBox>("cboSensorSource")->findData(2), 0);
        pickAnother(rig);
        ASSERT_EQ(K8ReadU32(rig.Working(), kSensor + 8), 0x3F800000u) << "1.0";
        rig.Show(K8Node::FirstSensor);
        rig.Pick("cboSensorSource", stored);
        rig.Show(K8Node::System);
        EXPECT_EQ(Unlike(rig.Working(), rig.Loaded), "");
    }, pickAnother);
}

// A process mode that writes the duration (a Period Average's is its normal
// log rate of 15) picked over one that does not (a Partial Period Average
// of 30 minutes, an Instant sensor's 30), and set back: the duration is
// the one loaded again.
TEST(K8RuleState, ADurationAPeriodAverageBroughtGoesBackWithTheMode)
{
    struct TCase {
        const char* Mode; // as the list shows the mode loaded
        quint32 Stored;
    };
    const TCase cases[] = {{"Partial Period Average", 2}, {"Instant (latest sample only)", 0}, {"Scalar Average", 3}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Mode);
        QByteArray held = Held();
        K8WriteU16(held, kSensor + 90, 15);
        K8WriteU16(held, kSensor + 94, 30);
        K8WriteU32(held, kSensor + 104, c.Stored);
        TRig rig(held);
        ASSERT_TRUE(rig.Retrieved);
        rig.Show(K8Node::FirstSensor);
        ASSERT_EQ(rig.Control<QComboBox>("cboSensorProcessMode")->currentText(), QLatin1String(c.Mode));
        rig.Pick("cboSensorProcessMode", QStringLiteral("Period Average"));
        rig.Show(K8Node::System);
        ASSERT_EQ(K8ReadU16(rig.Working(), kSensor + 94), 15);
        rig.Show(K8Node::FirstSensor);
        rig.Pick("cboSensorProcessMode", QLatin1String(c.Mode));
        rig.Show(K8Node::System);
        EXPECT_EQ(Unlike(rig.Working(), rig.Loaded), "");
        rig.Show(K8Node::FirstSensor);
        EXPECT_EQ(rig.Control<QComboBox>("cboSensorProcessMode")->currentText(), QLatin1String(c.Mode));
        EXPECT_EQ(rig.Control<QSpinBox>("spnDuration")->value(), 30);
    }
}

// "ProbeA" at address 3 measures 3 values (block 0-2 under code 5), read by
// "Stage", "Temp" and "Rain"; an alarm watches "Rain". Variables lowered to
// 1 takes "Temp" and "Rain" off their measurements; set back to 3, the
// block and both sensors are as the logger holds them, shown in use, and
// nothing is left to send. With the image back the same holds.
TEST(K8RuleState, ACountLoweredAndSetBackPutsTheSensorsItTookOffBack)
{
    QByteArray held = HeldWithAThreeValueProbe();
    held[kAlarm + 36 + 12] = 4;
    held.replace(kAlarm + 36 + 15, 3, "Wet");
    const auto round = [](TRig& rig) {
        rig.Show(K8Node::FirstSdi12Device);
        ASSERT_EQ(rig.Control<QSpinBox>("spnSDI12NumVariables")->value(), 3);
        rig.TypeIntoSpin("spnSDI12NumVariables", 1);
        rig.Show(K8Node::System);
        ASSERT_EQ(rig.Source(2), 0);
        ASSERT_EQ(rig.Source(3), 0);
        EXPECT_EQ(rig.Caption(K8Node::FirstSensor + 3), QStringLiteral("Rain (Disabled)"));

        rig.Show(K8Node::FirstSdi12Device);
        rig.TypeIntoSpin("spnSDI12NumVariables", 3);
        rig.Show(K8Node::System);
        EXPECT_EQ(Unlike(rig.Working(), rig.Loaded), "");
        EXPECT_FALSE(rig.Frame->Session()->Changed());
        EXPECT_EQ(rig.Caption(K8Node::FirstSensor + 2), QStringLiteral("Temp"));
        EXPECT_EQ(rig.Caption(K8Node::FirstSensor + 3), QStringLiteral("Rain"));
    };
    TheSameAcrossEachReload(held, round, [](TRig& rig) {
        rig.Show(K8Node::FirstSdi12Device);
        rig.TypeIntoSpin("spnSDI12NumVariables", 2);
        rig.Show(K8Node::System);
    });
}

// The count moved by more than one step before it comes back (lowered and
// raised part way, raised over free measurements, lowered twice, the
// device's address changed and set back between): once it is back, the
// block and the sensors on it are as the logger holds them, and nothing
// is left to send.
TEST(K8RuleState, ACountMovedInStepsAndSetBackLeavesTheBlockAndItsSensors)
{
    QByteArray held = HeldWithAThreeValueProbe();
    const struct {
        const char* Name;
        std::vector<int> Counts; // typed in turn, each followed by a page change
        bool Address = false;    // the address changed to 4 and back to 3 after the first
    } cases[] = {
        {"lowered, raised part way, set back", {1, 2, 3}},
        {"lowered twice, set back", {2, 1, 3}},
        {"raised, set back", {5, 3}},
        {"raised, lowered below, set back", {5, 1, 3}},
        {"lowered, the address changed and set back, set back", {1, 3}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig(held);
        ASSERT_TRUE(rig.Retrieved);
        for (std::size_t i = 0; i < c.Counts.size(); ++i) {
            rig.Show(K8Node::FirstSdi12Device);
            rig.TypeIntoSpin("spnSDI12NumVariables", c.Counts[i]);
            rig.Show(K8Node::System);
            if (i == 0 && c.Address) {
                for (const char* address : {"4", "3"}) {
                    rig.Show(K8Node::FirstSdi12Device);
                    auto* box = rig.Control<QComboBox>("cbxSDI12Address");
                    ASSERT_NE(box, nullptr);
                    const int at = box->findText(QLatin1String(address));
                    ASSERT_GE(at, 0) << address;
                    rig.Pick("cbxSDI12Address", box->itemText(at));
                    rig.Show(K8Node::System);
                }
            }
        }
        EXPECT_EQ(Unlike(rig.Working(), rig.Loaded), "");
        EXPECT_FALSE(rig.Frame->Session()->Changed());
        EXPECT_EQ(rig.Caption(K8Node::FirstSensor + 2), QStringLiteral("Temp"));
        EXPECT_EQ(rig.Caption(K8Node::FirstSensor + 3), QStringLiteral("Rain"));
    }
}

// A sensor the lowered count took off and the user then gave a source of
// his own keeps that source when the count is set back; the others go back
// on their measurements, the block where the logger holds it.
TEST(K8RuleState, ASensorGivenASourceSinceKeepsItWhenTheCountIsSetBack)
{
    QByteArray held = HeldWithAThreeValueProbe({"Gage", "Gage", "Gage"});
    TRig rig(held);
    ASSERT_TRUE(rig.Retrieved);
    rig.Show(K8Node::FirstSdi12Device);
    rig.TypeIntoSpin("spnSDI12NumVariables", 1);
    rig.Show(K8Node::FirstSensor + 3);
    auto* source = rig.Control<QComboBox>("cboSensorSource");
    ASSERT_GE(source->findData(2), 0);
    rig.Pick("cboSensorSource", source->itemText(source->findData(2)));
    rig.Show(K8Node::System);
    const int own = rig.Source(3);
    ASSERT_NE(own, 0);
    ASSERT_LT(own, 65);

    rig.Show(K8Node::FirstSdi12Device);
    rig.TypeIntoSpin("spnSDI12NumVariables", 3);
    rig.Show(K8Node::System);
    EXPECT_EQ(rig.Source(1), 65);
    EXPECT_EQ(rig.Source(2), 66);
    EXPECT_EQ(rig.Source(3), own) << "the user's source stands";
    EXPECT_EQ(Unlike(rig.Working().mid(kMap, 512), rig.Loaded.mid(kMap, 512)), "");
}

// "Meter", a Modbus device of 2 variables that owns no measurements yet
// (as a copy leaves it): sensor 1 given its first variable gets the device
// a block; the source set back to the analogue input it read leaves the
// map as the logger holds it, and nothing to send.
TEST(K8RuleState, AModbusBlockASourceAssignedGoesWhenTheSourceIsSetBack)
{
    QByteArray held = Held();
    held[kModbus + 4] = 1;
    K8WriteU16(held, kModbus + 24, 1);
    K8WriteU16(held, kModbus + 26, 2);
    K8WriteU16(held, kModbus + 28, 1);
    held.replace(kModbus + 51, 5, "Meter");
    TRig rig(held);
    ASSERT_TRUE(rig.Retrieved);
    rig.Show(K8Node::FirstSensor);
    auto* source = rig.Control<QComboBox>("cboSensorSource");
    const QString stored = source->currentText();
    ASSERT_GE(source->findData(kK8SourceModbus), 0);
    rig.Pick("cboSensorSource", source->itemText(source->findData(kK8SourceModbus)));
    auto* device = rig.Control<QComboBox>("cboSSIDevice");
    ASSERT_GE(device->count(), 1);
    rig.Pick("cboSSIDevice", device->itemText(0));
    auto* variable = rig.Control<QComboBox>("cboSSIVariable");
    ASSERT_GE(variable->count(), 1);
    rig.Pick("cboSSIVariable", variable->itemText(0));
    rig.Show(K8Node::System);
    ASSERT_GE(rig.Source(0), 65);
    ASSERT_EQ(K8ReadU32(rig.Working(), kMap), 64u) << "the device got a block";

    rig.Show(K8Node::FirstSensor);
    rig.Pick("cboSensorSource", stored);
    rig.Show(K8Node::System);
    EXPECT_EQ(Unlike(rig.Working(), rig.Loaded), "");
    EXPECT_FALSE(rig.Frame->Session()->Changed());
}

} // namespace k8_rule_state_test

namespace k8_rule_state_test {

// A sensor whose multiplier the logger held as 0 is given another source
// (which brings 1.0) and the editor sends: the logger holds the 1.0 now.
// The source set back afterwards is a change from what the logger holds,
// not a take-back: the multiplier stays 1.0, in the editor and in the logger.
TEST(K8RuleState, ASourceSetBackAfterASendKeepsTheMultiplierTheLoggerHolds)
{
    QByteArray held = Held();
    K8WriteU32(held, kSensor + 8, 0);
    TRig rig(held);
    ASSERT_TRUE(rig.Retrieved);
    rig.Show(K8Node::FirstSensor);
    auto* source = rig.Control<QComboBox>("cboSensorSource");
    const QString stored = source->currentText();
    ASSERT_GE(source->findData(2), 0);
    rig.Pick("cboSensorSource", source->itemText(source->findData(2)));
    rig.Show(K8Node::System);
    ASSERT_EQ(K8ReadU32(rig.Working(), kSensor + 8), 0x3F800000u) << "1.0";
    ASSERT_TRUE(rig.Execute(kActionSendConfig));
    ASSERT_FALSE(rig.Frame->Session()->Modified());

    rig.Show(K8Node::FirstSensor);
    rig.Pick("cboSensorSource", stored);
    rig.Show(K8Node::System);
    EXPECT_EQ(K8ReadU32(rig.Working(), kSensor + 8), 0x3F800000u) << "the 1.0 the logger holds";
    EXPECT_TRUE(rig.Frame->Session()->Modified());
    ASSERT_TRUE(rig.Execute(kActionSendConfig));
    ASSERT_EQ(rig.Rig.Comms.GetConfig(), TResultCode::Done);
    EXPECT_EQ(K8ReadU32(*rig.Rig.Profile.ModelImage(), kSensor + 8), 0x3F800000u);
    EXPECT_EQ(K8ReadU16(*rig.Rig.Profile.ModelImage(), kSensor + 12), K8ReadU16(held, kSensor + 12));
}

} // namespace k8_rule_state_test
