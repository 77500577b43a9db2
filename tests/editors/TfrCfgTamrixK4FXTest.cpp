// ctest-label: regional
// ctest-regional-skip: EveryListStoresTheCodeOfEachEntry
#include "TfrCfgTamrixK4FX.h"

#include "AlarmGridLayouts.h"
#include "FieldPlaces.h"
#include "FixedEditorRig.h"
#include "HeldValues.h"
#include "K4FXFrames.h"
#include "K4FXTestImage.h"
#include "SDI12DeviceAddressing.h"
#include "SerialAddressEscape.h"
#include "TFrameRegistry.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace tfr_cfg_tamrix_k4_fx_test {

using namespace K4FXTest;

namespace {

struct TRig : TFixedRig<TfrCfgTamrixK4FX> {
    explicit TRig(const QByteArray& image = FixtureImage(), const char* serialNo = "")
        : TFixedRig(12, image, serialNo)
    {
    }
};

const int kPageIds[] = {1, 2, 3, 4, 5, 300, 301, 302, 303, 6, 100, 101, 102, 103, 104, 105, 33, 7};

// Probe A at 0, Probe B at 3, devices 3 and 4 off; sensor 4 (off) reads
// SDI-12 with source 12. A refused address goes back to what the device
// holds, so its page is then left.
const TSDI12DeviceModel kSDI12Devices = {
    .Image = FixtureImage,
    .Blank = [] { return QByteArray(FixtureImage().size(), '\0'); },
    .FileExtension = "tamrixK4FXcfg",
    .Devices = 4,
    .Device = Device,
    .Address = kSDI12Address,
    .Name = kSDI12SensorName,
    .NameSize = 18,
    .MeasureCommand = kMeasureCommand,
    .MeasureCommandSize = 4,
    .FirstDeviceName = "Probe A",
    .SensorPage = 103,
    .SDI12Source = 12,
    .SensorDeviceWord = Sensor(3) + kSDI12Device,
    .ChecksByLeaving = false,
    .RefusedPickHoldsThePage = false,
};

} // namespace

TEST(TfrCfgTamrixK4FX, EveryPageShowsTheImageWithoutWarningsAndChangesNothing)
{
    TQtWarnings warnings;
    {
        TRig rig;
        rig.WalkPages(kPageIds);
        EXPECT_EQ(rig.Frame->FrameName, "CONFIG_TAMRIXK4FX");
        EXPECT_EQ(rig.Control<QLineEdit>("edtSiteName")->text(), "Weir Pool");
        EXPECT_EQ(rig.Control<QLineEdit>("edtUTCOffset")->text(), "10.0");
        EXPECT_EQ(rig.Control<QComboBox>("cboDateFormat")->currentText(), "dd/mm/yyyy");
        EXPECT_EQ(rig.Control<QComboBox>("cboYearTotalStartMonth")->currentText(), "1 July");
        EXPECT_EQ(rig.Control<QComboBox>("cboLanguage")->currentText(), "Deutsch (DE)");
        EXPECT_EQ(rig.Control<QComboBox>("cbxDIOPolarity")->currentText(), "Inverted");
        EXPECT_EQ(rig.Control<QTimeEdit>("dtpDIOEnd")->time(), QTime(18, 0));
        EXPECT_EQ(rig.Control<QSpinBox>("spnCommsAddress")->value(), 7);
        EXPECT_EQ(rig.Control<QCheckBox>("AlarmEnable1")->isChecked(), true);
        EXPECT_EQ(rig.Control<QComboBox>("AlarmSensor1")->currentText(), "1: Stage");
        EXPECT_EQ(rig.Control<QLineEdit>("AlarmTrigger1")->text(), "5.5");
        EXPECT_TRUE(rig.Control<QCheckBox>("AlarmCall1")->isChecked());
        EXPECT_TRUE(rig.Control<QCheckBox>("AlarmLog1")->isChecked());
        EXPECT_FALSE(rig.Control<QCheckBox>("AlarmCall2")->isChecked());
        EXPECT_EQ(rig.Control<QComboBox>("AlarmSensor2")->currentText(), "None");

        struct TCaption {
            int Page;
            const char* Text;
        };
        const TCaption captions[] = {
            {1, "General"},         {5, "SDI-12 Devices"}, {300, "1: Probe A"}, {301, "2: Probe B"},
            {302, "3: Disabled"},   {6, "Sensors"},        {100, "1: Stage"},   {102, "3: Temp"},
            {103, "4: Disabled"},   {33, "Sensor Misc"},   {7, "Alarms"},
        };
        for (const TCaption& c : captions) {
            SCOPED_TRACE(c.Page);
            EXPECT_EQ(rig.Frame->Pages()->Node(c.Page)->text(0), QString::fromLatin1(c.Text));
        }
        // Sensor 3 takes variable 3 of device 2.
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(102));
        EXPECT_EQ(rig.Control<QComboBox>("cboSDI12Device")->currentText(), "Probe B");
        EXPECT_EQ(rig.Control<QComboBox>("cboSDI12Variable")->currentText(), "3");
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(301));
        EXPECT_EQ(rig.Control<QLineEdit>("edtSDI12SensorName")->text(), "Probe B");
        EXPECT_EQ(rig.Control<QComboBox>("cboSDI12Address")->currentText(), "3");
        EXPECT_EQ(rig.Control<QTimeEdit>("dtpCustomStartTime")->time(), QTime(1, 0));
        EXPECT_EQ(rig.Control<QLineEdit>("edtSecurityString")->maxLength(), 11);
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(rig.Working(), FixtureImage());
        EXPECT_TRUE(rig.Frame->CanLeave());
        EXPECT_TRUE(rig.Prompter.Calls().empty());
    }
    EXPECT_TRUE(TQtWarnings::List().isEmpty()) << TQtWarnings::List().join('\n').toStdString();
}

TEST(TfrCfgTamrixK4FX, AnEditOfOneControlChangesOnlyItsField)
{
    const TEditCase<TRig> cases[] = {
        {"site name", 1, [](TRig& rig) { rig.Type("edtSiteName", "Weir Pond"); }, {kSiteName + 7, kSiteName + 8}},
        {"UTC offset", 1, [](TRig& rig) { rig.Type("edtUTCOffset", "5.5"); }, {kUTCOffset, kUTCOffset + 1}},
        {"language", 1, [](TRig& rig) { rig.Choose("cboLanguage", 4); }, {kLanguage}},
        {"scan mode", 2, [](TRig& rig) { rig.Choose("cbxScanMode", 3); }, {kScanMode}},
        {"gateway offset", 3, [](TRig& rig) { rig.Control<QSpinBox>("spnGatewayOffset")->setValue(6); },
         {kGatewayOffset}},
        {"output mode", 4, [](TRig& rig) { rig.Choose("cbxDIOMode", 3); }, {kDIOMode}},
        {"SDI-12 device 2 name", 301, [](TRig& rig) { rig.Type("edtSDI12SensorName", "Probe C"); },
         {Device(1) + kSDI12SensorName + 6}},
        {"SDI-12 device 1 interval", 300,
         [](TRig& rig) { rig.Control<QTimeEdit>("dtpMeasureInterval")->setTime(QTime(0, 10)); },
         {Device(0) + kMeasureInterval, Device(0) + kMeasureInterval + 1}},
        {"sensor 3 name", 102, [](TRig& rig) { rig.Type("edtSensorName", "Tamp"); }, {Sensor(2) + kSensorName + 1}},
        {"sensor 1 log maximum", 100, [](TRig& rig) { rig.Control<QCheckBox>("cbxLogMax")->setChecked(true); },
         {Sensor(0) + kAuxLogFlags}},
        {"sensor 6 format", 105, [](TRig& rig) { rig.Choose("cboDisplayFormat", 19); }, {Sensor(5) + kDisplayFormat}},
        {"battery log rate", 33, [](TRig& rig) { rig.Control<QSpinBox>("spnBatteryLogRate")->setValue(30); },
         {kBatteryLogRate}},
        {"alarm 2 source", 7, [](TRig& rig) { rig.Choose("AlarmSensor2", 6); }, {Alarm(1) + kAlarmSensor}},
        {"alarm 1 call off", 7, [](TRig& rig) { rig.Control<QCheckBox>("AlarmCall1")->setChecked(false); },
         {Alarm(0) + kAlarmFlags}},
        {"alarm 1 trigger", 7, [](TRig& rig) { rig.Type("AlarmTrigger1", "8"); },
         {Alarm(0) + kAlarmTrigger + 2, Alarm(0) + kAlarmTrigger + 3}},
    };
    ExpectEditsChangeOnlyTheirBytes<TRig>(cases, FixtureImage());
}

TEST(TfrCfgTamrixK4FX, TheSensorControlsFollowTheSource)
{
    struct TCase {
        const char* Name;
        int Source;
        bool Offsets;
        bool CounterLimit;
        bool DeltaLogging;
        bool SDI12;
        bool Calculator;
    };
    const TCase cases[] = {
        {"disabled", 0, true, false, true, false, false},    {"analog in 1", 1, true, false, true, false, true},
        {"analog in 2", 2, true, false, true, false, true},  {"pulse in 1", 3, false, true, false, false, false},
        {"auto pulse 2", 6, false, true, false, false, false}, {"frequency 1", 7, false, false, false, false, false},
        {"frequency 2", 8, false, false, false, false, false}, {"SDI-12", 12, true, false, true, true, false},
        {"running total 2", 22, true, false, true, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
        rig.Choose("cboSensorSource", c.Source);
        EXPECT_EQ(rig.Control<QLineEdit>("edtOffset")->isEnabled(), c.Offsets);
        EXPECT_EQ(rig.Control<QLineEdit>("edtCalibOffset")->isEnabled(), c.Offsets);
        EXPECT_EQ(rig.Control<QLabel>("lblCalibOffset")->isEnabled(), c.Offsets);
        EXPECT_EQ(rig.Control<QLineEdit>("edtCounterLimit")->isEnabled(), c.CounterLimit);
        EXPECT_EQ(rig.Control<QLineEdit>("edtMultiplier")->isEnabled(), true);
        EXPECT_EQ(rig.Control<QGroupBox>("gbxDeltaLogging")->isHidden(), !c.DeltaLogging);
        EXPECT_EQ(rig.Control<QComboBox>("cboSDI12Device")->isHidden(), !c.SDI12);
        EXPECT_EQ(rig.Control<QComboBox>("cboSDI12Variable")->isHidden(), !c.SDI12);
        EXPECT_EQ(rig.Control<QPushButton>("btnScalingWizard")->isHidden(), !c.Calculator);
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(Get16(rig.Working(), Sensor(0) + kSource), c.Source);
        EXPECT_EQ(rig.Frame->Pages()->Node(100)->text(0),
                  c.Source == 0 ? QStringLiteral("1: Disabled") : QStringLiteral("1: Stage"));
    }
}

TEST(TfrCfgTamrixK4FX, TheGeneralPagesShowWhatTheirModesUse)
{
    struct TCase {
        const char* Name;
        const char* List;
        int Index;
        const char* Control;
        bool Shown;  // for a row of the Power page
        bool Enabled;
    };
    const TCase cases[] = {
        {"continuous: no scan rate", "cbxScanMode", 0, "spnScanRate", false, true},
        {"timed: scan rate", "cbxScanMode", 2, "spnScanRate", true, true},
        {"timed: no port speed", "cbxScanMode", 2, "cbxRS232Speed", false, true},
        {"telemetered: port speed", "cbxScanMode", 3, "cbxRS232Speed", true, true},
        {"output disabled: no polarity", "cbxDIOMode", 0, "cbxDIOPolarity", true, false},
        {"output disabled: no schedule", "cbxDIOMode", 0, "gbxDIOSchedule", true, false},
        {"schedule plus: schedule", "cbxDIOMode", 2, "gbxDIOSchedule", true, true},
        {"alarm: no schedule", "cbxDIOMode", 3, "gbxDIOSchedule", true, false},
        {"alarm: polarity", "cbxDIOMode", 3, "cbxDIOPolarity", true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        rig.Choose(c.List, c.Index);
        auto* control = rig.Control<QWidget>(c.Control);
        EXPECT_EQ(control->isHidden(), !c.Shown);
        EXPECT_EQ(control->isEnabled(), c.Enabled);
    }
}

TEST(TfrCfgTamrixK4FX, EveryListStoresTheCodeOfEachEntry)
{
    struct TCase {
        const char* Name;
        int Page;
        const char* List;
        int Offset;
        QList<int> Codes; // by entry
    };
    const TCase cases[] = {
        {"date format", 1, "cboDateFormat", kDateFormat, {0, 1, 3, 4, 6}},
        {"year start", 1, "cboYearTotalStartMonth", kYearTotalStartMonth, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"LCD mode", 1, "cboLCDMode", kLCDMode, {0, 1}},
        {"port speed", 2, "cbxRS232Speed", kRS232Speed, {0, 1, 2, 3, 4, 5, 6}},
        {"output mode", 4, "cbxDIOMode", kDIOMode, {0, 1, 2, 3, 4, 5}},
        // Devices 1 and 2 have addresses 0 and 3, which device 4 cannot take.
        {"SDI-12 address", 303, "cboSDI12Address", Device(3) + kSDI12Address, {-1, 1, 2, 4, 5, 6, 7, 8, 9}},
        {"process mode", 104, "cboSensorProcessMode", Sensor(4) + kProcessMode, {0, 1, 2, 3, 4}},
        {"display format", 101, "cboDisplayFormat", Sensor(1) + kDisplayFormat,
         {16, 17, 18, 19, 32, 33, 34, 35, 48, 49, 50, 51, 64, 65, 66, 67, 80, 81, 82, 83}},
        {"source", 103, "cboSensorSource", Sensor(3) + kSource,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}},
        {"alarm source sensor", 7, "AlarmSensor6", Alarm(5) + kAlarmSensor, {0, 1, 2, 3, 4, 5, 6}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(c.Page));
        auto* list = rig.Control<QComboBox>(c.List);
        QList<int> stored;
        for (int index = 0; index < list->count(); ++index) {
            rig.Choose(c.List, index);
            if (list->currentIndex() != index)
                continue;
            ASSERT_TRUE(rig.Frame->ValidateGeneral());
            stored.append(Get16(rig.Working(), c.Offset));
        }
        EXPECT_EQ(stored, c.Codes);
        // Each code shows its entry again.
        for (qsizetype i = 0; i < c.Codes.size(); ++i) {
            QByteArray image = FixtureImage();
            Put16(image, c.Offset, c.Codes[i]);
            // (A device without a name shows as disabled whatever its address.)
            PutText(image, Device(3) + kSDI12SensorName, "Probe D");
            TRig again(image);
            ASSERT_TRUE(again.Frame->Pages()->ShowPage(c.Page));
            EXPECT_EQ(again.Control<QComboBox>(c.List)->currentData().toInt(), c.Codes[i]) << i;
        }
    }
}

TEST(TfrCfgTamrixK4FX, ValuesTheUserDidNotTouchSurviveTheWriteBack)
{
    QByteArray image = FixtureImage();
    Put16(image, kYearTotalStartMonth, 0);           // no month
    Put16(image, Alarm(2) + kAlarmSensor, 9);        // no such sensor
    Put16(image, Alarm(2) + kAlarmEnable, 7);        // neither 0 nor 1
    Put16(image, Sensor(3) + kSDI12Device, 2);       // a device that is off
    Put16(image, Sensor(4) + kDisplayFormat, 0x7F);  // no such format
    Put16(image, Device(2) + kSDI12Address, 42);     // no such address
    TRig rig(image);
    rig.WalkPages(kPageIds);
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Working(), image);
    rig.Type("edtSiteName", "Weir Pond");
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(ImageDifferences(rig.Working(), image), (QList<int>{kSiteName + 7, kSiteName + 8}));
}

TEST(TfrCfgTamrixK4FX, TextsNeverReachIntoTheNextField)
{
    struct TCase {
        const char* Name;
        int Page;
        const char* Edit;
        int Offset;
        int Width;
    };
    const TCase cases[] = {
        {"site name", 1, "edtSiteName", kSiteName, 20},
        {"sensor name", 100, "edtSensorName", Sensor(0) + kSensorName, 16},
        {"units", 100, "edtUnits", Sensor(0) + kUnits, 6},
        {"device name", 300, "edtSDI12SensorName", Device(0) + kSDI12SensorName, 18},
        {"measure command", 300, "edtMeasureCommand", Device(0) + kMeasureCommand, 4},
        {"custom command", 300, "edtCustomCommand", Device(0) + kCustomCommand, 6},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(c.Page));
        rig.Type(c.Edit, QString(40, QLatin1Char('x')));
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(rig.Working().mid(c.Offset, c.Width), QByteArray(c.Width - 1, 'x') + QByteArray(1, '\0'));
        EXPECT_EQ(rig.Working().mid(c.Offset + c.Width), FixtureImage().mid(c.Offset + c.Width));
    }
    TRig rig;
    rig.Type("edtSecurityString", QString(20, QLatin1Char('s')));
    EXPECT_EQ(rig.Control<QLineEdit>("edtSecurityString")->text(), QString(11, QLatin1Char('s')));
}

// A logger whose four SDI-12 addresses (device k's word at 592 + 48k + 16)
// are all 0 has none set up: every device reads as disabled, held, and the
// image keeps the zeros through looking, leaving and Discard; the first
// change of a device stores -1 for it and for every device the user did not
// set up (what showed as disabled is then what the image holds), and one
// whose address the user picks takes that address, also a 0.
TEST(TfrCfgTamrixK4FX, AnImageWithoutSDI12SetUpReadsEveryDeviceOffAndKeepsItsZeros)
{
    QByteArray image = FixtureImage();
    for (int k = 0; k < 4; ++k)
        Put16(image, Device(k) + kSDI12Address, 0);
    TRig rig(image);
    auto* address = rig.Control<QComboBox>("cboSDI12Address");
    for (int page = 300; page < 304; ++page) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(page));
        EXPECT_EQ(address->currentText(), "Disabled");
        EXPECT_TRUE(IsHeld(address));
        EXPECT_EQ(rig.Frame->Pages()->Node(page)->text(0), QStringLiteral("%1: Disabled").arg(page - 299));
    }
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(102)); // an SDI-12 sensor: no device to pick
    auto* devices = rig.Control<QComboBox>("cboSDI12Device");
    // Only the device the sensor reads, held as the tree names it.
    ASSERT_EQ(devices->count(), 1);
    EXPECT_TRUE(IsHeld(devices));
    EXPECT_EQ(devices->currentText(), "2: Disabled");
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    EXPECT_EQ(rig.Working(), image);
    EXPECT_TRUE(rig.Frame->CanLeave());
    EXPECT_TRUE(rig.Prompter.Calls().empty());

    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(301));
    rig.Type("edtSDI12SensorName", "Well 7");
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(302));
    rig.Choose("cboSDI12Address", address->findData(qint64(0)));
    EXPECT_TRUE(rig.Prompter.Messages().isEmpty()) << rig.Prompter.Messages().join('\n').toStdString();
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    QList<int> expected;
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Get16(rig.Working(), Device(k) + kSDI12Address), k == 2 ? 0 : -1);
        if (k != 2)
            expected << Device(k) + kSDI12Address << Device(k) + kSDI12Address + 1;
    }
    // Beside the texts of the two devices changed (the name, and the
    // measure command the page stores with a change) only the addresses of
    // the devices not picked changed.
    QList<int> changed;
    for (const int at : ImageDifferences(rig.Working(), image))
        if ((at < Device(1) + 20 || at >= Device(1) + 48) && (at < Device(2) + 20 || at >= Device(2) + 48))
            changed << at;
    EXPECT_EQ(changed, expected);
    EXPECT_EQ(rig.Frame->Pages()->Node(302)->text(0).left(3), "3: ");
    EXPECT_NE(rig.Frame->Pages()->Node(302)->text(0), "3: Disabled");

    // Discard: the logger's zeros again, every device disabled.
    rig.Prompter.QueueResult(TModalResult::Yes);
    rig.Execute(kActionDiscardChanges);
    EXPECT_EQ(rig.Working(), image);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(302));
    EXPECT_EQ(address->currentText(), "Disabled");
    EXPECT_TRUE(IsHeld(address));
}

// A sensor given the SDI-12 source reads a device that is on: the first one
// set up when the device it names is off, the one it names when that is on;
// with no device set up the page check refuses the source (naming it) and
// stores nothing. A sensor the logger holds on a device that is off keeps it
// through another change of its page.
TEST(TfrCfgTamrixK4FX, ASensorGivenTheSDI12SourceReadsADeviceThatIsOn)
{
    struct TCase {
        const char* Name;
        std::vector<std::pair<int, int>> Puts; // offset, 16-bit value
        int Page;
        bool MakeSDI12;                        // else the sensor's units typed
        std::optional<int> Device;             // stored; nothing: refused
        const char* Shown;
    };
    const auto off = [](int d) { return std::pair{Device(d) + kSDI12Address, -1}; };
    const TCase cases[] = {
        {"device 1 off: device 2, the first on", {off(0), {Sensor(3) + kSDI12Device, 0}}, 103, true, 1, "Probe B"},
        {"the device named is on", {{Sensor(3) + kSDI12Device, 1}}, 103, true, 1, "Probe B"},
        {"device 3 named, off: device 1", {{Sensor(3) + kSDI12Device, 2}}, 103, true, 0, "Probe A"},
        {"no device set up", {off(0), off(1), off(2), off(3), {Sensor(3) + kSDI12Device, 0}}, 103, true, std::nullopt,
         nullptr},
        {"never set up (four zeros)",
         {{Device(0) + kSDI12Address, 0}, {Device(1) + kSDI12Address, 0}, {Device(2) + kSDI12Address, 0},
          {Device(3) + kSDI12Address, 0}},
         103, true, std::nullopt, nullptr},
        {"held on a device that is off", {off(1)}, 102, false, 1, "2: Disabled"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = FixtureImage();
        for (const auto& [at, value] : c.Puts)
            Put16(image, at, value);
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(c.Page));
        const int sensor = c.Page - 100;
        if (c.MakeSDI12) {
            auto* source = rig.Control<QComboBox>("cboSensorSource");
            rig.Choose("cboSensorSource", source->findData(qint64(12)));
        } else {
            rig.Type("edtUnits", "cm");
        }
        const bool stored = rig.Frame->ValidateGeneral();
        EXPECT_EQ(stored, c.Device.has_value());
        if (!c.Device) {
            EXPECT_EQ(rig.Working(), image);
            // Told at the pick (the page is checked then) and at each check.
            const QStringList told = rig.Prompter.Messages();
            EXPECT_FALSE(told.isEmpty());
            for (const QString& text : told)
                EXPECT_TRUE(text.startsWith("No SDI-12 device is set up")) << text.toStdString();
            // The way out: another source.
            rig.Choose("cboSensorSource", 0);
            EXPECT_TRUE(rig.Frame->ValidateGeneral());
            continue;
        }
        EXPECT_EQ(Get16(rig.Working(), Sensor(sensor) + kSource), 12);
        EXPECT_EQ(Get16(rig.Working(), Sensor(sensor) + kSDI12Device), *c.Device);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(c.Page));
        EXPECT_EQ(rig.Control<QComboBox>("cboSDI12Device")->currentText(), QString::fromLatin1(c.Shown));
        EXPECT_TRUE(rig.Prompter.Messages().isEmpty()) << rig.Prompter.Messages().join('\n').toStdString();
    }
}

// Its set-back twin: a sensor the logger holds on the SDI-12 source, with
// no device set up, switched off, a page change, and the SDI-12 source
// picked again: the page takes it back as loaded, refusing nothing.
TEST(TfrCfgTamrixK4FX, AHeldSDI12SourcePickedAgainAfterAPageChangeIsAsLoaded)
{
    QByteArray image = FixtureImage();
    for (int d = 0; d < 4; ++d)
        Put16(image, Device(d) + kSDI12Address, -1);
    Put16(image, Sensor(3) + kSource, 12);
    Put16(image, Sensor(3) + kSDI12Device, 2);
    TRig rig(image);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(103));
    rig.Choose("cboSensorSource", 0);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(103));
    auto* source = rig.Control<QComboBox>("cboSensorSource");
    rig.Choose("cboSensorSource", source->findData(qint64(12)));
    EXPECT_TRUE(rig.Frame->Pages()->ShowPage(1));
    EXPECT_TRUE(rig.Prompter.Messages().isEmpty()) << rig.Prompter.Messages().join('\n').toStdString();
    EXPECT_EQ(rig.Working().toHex(), image.toHex());
}

// The saved report prints the SDI-12 devices as the pages show them: with
// no device set up (four addresses 0) every page says "Disabled" and the
// report has no device in use; once the user sets device 3 up at address 0,
// that device is the one block.
TEST(TfrCfgTamrixK4FX, TheReportShowsTheSDI12DevicesAsThePagesDo)
{
    QByteArray image = FixtureImage();
    for (int k = 0; k < 4; ++k)
        Put16(image, Device(k) + kSDI12Address, 0);
    TRig rig(image);
    const auto report = [&rig](const char* name) {
        const QString path = rig.Base.filePath(QLatin1String(name));
        rig.Prompter.QueueText(path);
        rig.Execute(kActionSaveConfig);
        return QString::fromLatin1(ReadAll(path));
    };
    auto* address = rig.Control<QComboBox>("cboSDI12Address");
    QStringList shown;
    for (int page = 300; page < 304; ++page) {
        EXPECT_TRUE(rig.Frame->Pages()->ShowPage(page));
        shown << address->currentText();
    }
    EXPECT_EQ(shown, QStringList(4, QStringLiteral("Disabled")));
    const QString none = report("none.rtf");
    EXPECT_EQ(none.count(QLatin1String("SDI-12 Enable/Address:")), 0);
    EXPECT_TRUE(none.contains(QLatin1String("[No Device information to display]")));

    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(302));
    rig.Choose("cboSDI12Address", address->findData(qint64(0)));
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    const QString one = report("one.rtf");
    EXPECT_EQ(one.count(QLatin1String("SDI-12 Enable/Address:")), 1);
    EXPECT_FALSE(one.contains(QLatin1String("[No Device information to display]")));
    EXPECT_TRUE(rig.Prompter.Messages().isEmpty()) << rig.Prompter.Messages().join('\n').toStdString();
}

// Probe A holds address 0; "3" is Probe B's: the pick is refused, the list
// shows Probe A's address again, and leaving the page stores nothing (never
// "Disabled", which would switch a working probe off).
TEST(TfrCfgTamrixK4FX, AnSDI12AddressAnotherDeviceHasIsRefused)
{
    const QByteArray image = FixtureImage();
    TRig rig(image);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(300));
    auto* list = rig.Control<QComboBox>("cboSDI12Address");
    const QString held = list->currentText();
    rig.Choose("cboSDI12Address", 4); // "3", device 2's address
    ASSERT_EQ(rig.Prompter.Messages(), QStringList{"3 as the SDI-12 address is already assigned to Probe B"});
    EXPECT_EQ(list->currentText(), held);
    rig.Prompter.Clear();
    ClickPageNode(rig, 1);
    EXPECT_EQ(rig.Frame->Pages()->CurrentPageId(), 1);
    EXPECT_EQ(Get16(rig.Working(), Device(0) + kSDI12Address), 0);
    EXPECT_EQ(rig.Working(), image);
    EXPECT_TRUE(rig.Frame->CanLeave());
    EXPECT_TRUE(rig.Prompter.Calls().empty()) << rig.Prompter.Messages().join('|').toStdString();
    // A free address is taken, and the device's own one gives no message.
    ClickPageNode(rig, 300);
    rig.Choose("cboSDI12Address", 6);
    rig.Choose("cboSDI12Address", 6);
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(Get16(rig.Working(), Device(0) + kSDI12Address), 5);
    EXPECT_TRUE(rig.Prompter.Calls().empty());
}

// A logger may hold two devices at one address (here Probe A and device 4
// at 0): a pick is refused only where the user brings the address onto
// another device. Probe A's address moved off and picked back after a page
// change is the logger's again and taken, leaving the image as loaded; a
// disabled device given that 0 is refused, as is the 0 picked back once the
// user gave it to another device meanwhile. A refusal names a holder with no
// name by its number.
TEST(TfrCfgTamrixK4FX, AnAddressTheLoggerHoldsOnTwoDevicesIsRefusedOnlyAsTheUsersPick)
{
    QByteArray shared = FixtureImage();
    Put16(shared, Device(3) + kSDI12Address, 0);
    PutText(shared, Device(3) + kSDI12SensorName, "Probe D");
    PutText(shared, Device(3) + kMeasureCommand, "M");
    // Device 4 on at 7 with no name: a refusal names it by its number.
    QByteArray unnamed = FixtureImage();
    Put16(unnamed, Device(3) + kSDI12Address, 7);
    unnamed.replace(Device(3) + kSDI12SensorName, 18, QByteArray(18, '\0'));
    const auto pick = [](TRig& rig, qint64 code) {
        rig.Choose("cboSDI12Address", rig.Control<QComboBox>("cboSDI12Address")->findData(code));
    };
    const auto show = [](TRig& rig, int page) { ASSERT_TRUE(rig.Frame->Pages()->ShowPage(page)); };
    const struct {
        const char* Name;
        QByteArray Image;
        std::function<void(TRig&)> Steps;
        QString Refusal; // empty: taken
    } cases[] = {
        {"Probe A's address moved off and picked back after a page change", shared,
         [&](TRig& rig) {
             show(rig, 300);
             pick(rig, 5);
             show(rig, 1);
             show(rig, 300);
             pick(rig, 0);
         },
         {}},
        {"device 4's address moved off and picked back after a page change", shared,
         [&](TRig& rig) {
             show(rig, 303);
             pick(rig, 5);
             show(rig, 1);
             show(rig, 303);
             pick(rig, 0);
         },
         {}},
        {"a disabled device given the shared address", shared,
         [&](TRig& rig) {
             show(rig, 302);
             pick(rig, 0);
         },
         QStringLiteral("0 as the SDI-12 address is already assigned to Probe A")},
        {"Probe A moved off, device 3 given its address, Probe A picked back", FixtureImage(),
         [&](TRig& rig) {
             show(rig, 300);
             pick(rig, 5);
             show(rig, 302);
             pick(rig, 0);
             rig.Type("edtSDI12SensorName", QStringLiteral("Probe C"));
             show(rig, 1);
             show(rig, 300);
             pick(rig, 0);
         },
         QStringLiteral("0 as the SDI-12 address is already assigned to Probe C")},
        {"device 3 given the address of device 4, which has no name", unnamed,
         [&](TRig& rig) {
             show(rig, 302);
             pick(rig, 7);
         },
         QStringLiteral("7 as the SDI-12 address is already assigned to SDI-12 device 4, which has no name")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig(c.Image);
        c.Steps(rig);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(rig.Prompter.Messages(), c.Refusal.isEmpty() ? QStringList() : QStringList{c.Refusal})
            << rig.Prompter.Messages().join(QLatin1Char('|')).toStdString();
        const QByteArray before = rig.Working();
        rig.Prompter.Clear();
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        EXPECT_TRUE(rig.Prompter.Calls().empty()) << rig.Prompter.Messages().join('|').toStdString();
        if (c.Refusal.isEmpty()) {
            EXPECT_EQ(ImageDifferences(rig.Working(), c.Image), QList<int>());
            EXPECT_FALSE(rig.Frame->Session()->Changed());
        } else {
            EXPECT_EQ(ImageDifferences(rig.Working(), before), QList<int>()) << "the refused pick stores nothing";
        }
    }
}

// The file puts device 4 (Probe D, measure command M) at Probe A's 0.
TEST(TfrCfgTamrixK4FX, AClashAFileBringsIsLeftUntilTheUserPicksAnAddress)
{
    QByteArray file = FixtureImage();
    Put16(file, Device(3) + kSDI12Address, 0);
    PutText(file, Device(3) + kSDI12SensorName, "Probe D");
    PutText(file, Device(3) + kMeasureCommand, "M");
    ExpectAFileClashLeftUntilTheUserPicks<TRig>(kSDI12Devices, file, {3, "Probe E", {6}, "Probe Z", {6}});
}

// Device 3 is disabled and has no name: a refused pick puts its list back
// on "Disabled", what it holds, so the next page check stores nothing (not
// even the name and measure command a change of the device stores) and
// leaving asks nothing.
TEST(TfrCfgTamrixK4FX, ARefusedAddressOnADisabledDeviceChangesNothing)
{
    const QByteArray image = FixtureImage();
    TRig rig(image);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(302));
    rig.Choose("cboSDI12Address", 4); // "3", device 2's address
    ASSERT_EQ(rig.Prompter.Messages(), QStringList{"3 as the SDI-12 address is already assigned to Probe B"});
    EXPECT_EQ(rig.Control<QComboBox>("cboSDI12Address")->currentText(), "Disabled");
    rig.Prompter.Clear();
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    EXPECT_EQ(ImageDifferences(rig.Working(), image), QList<int>());
    EXPECT_TRUE(rig.Frame->CanLeave());
    EXPECT_TRUE(rig.Prompter.Calls().empty()) << rig.Prompter.Messages().join('|').toStdString();
}

TEST(TfrCfgTamrixK4FX, TheSensorsSampleRateMustFitItsLogRates)
{
    struct TCase {
        const char* Name;
        int Sample;
        int Normal;
        int Alarm;
        int Mode;
        const char* Message; // nullptr: stored
    };
    const TCase cases[] = {
        {"log faster than sampling", 120, 1, 2, 1, "Sample Rate cannot be greater than the normal and alarm log rates."},
        {"not a multiple", 120, 3, 2, 1, "Normal and Alarm log rates must be a multiple of Sample Rate."},
        {"event mode", 120, 3, 2, 2, nullptr},
        {"no sampling", 0, 3, 7, 0, nullptr},
        {"multiples", 30, 3, 2, 3, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(101));
        rig.Choose("cboSensorProcessMode", c.Mode);
        rig.Control<QSpinBox>("spnSampleRate")->setValue(c.Sample);
        rig.Control<QSpinBox>("spnNormalLogRate")->setValue(c.Normal);
        rig.Control<QSpinBox>("spnAlarmLogRate")->setValue(c.Alarm);
        EXPECT_EQ(rig.Frame->Pages()->ShowPage(1), c.Message == nullptr);
        if (c.Message) {
            ASSERT_EQ(rig.Prompter.Messages().size(), 1);
            EXPECT_TRUE(rig.Prompter.Messages().first().startsWith(QLatin1String(c.Message)));
            EXPECT_EQ(rig.Working(), FixtureImage());
        } else {
            EXPECT_EQ(Get16(rig.Working(), Sensor(1) + kSampleRate), c.Sample);
            EXPECT_EQ(Get16(rig.Working(), Sensor(1) + kAlarmLogRate), c.Alarm);
        }
    }
}

// Rates the logger holds that the check refuses: one changed and set back
// writes just what the logger holds, yet the page refuses the rates. Discard
// is offered, and the editor it puts back as opened is left without a word.
TEST(TfrCfgTamrixK4FX, RatesTheLoggerHoldsRefusedAfterASetBackLeaveDiscardOffered)
{
    QByteArray image = FixtureImage();
    Put16(image, Sensor(1) + kProcessMode, 1);
    Put16(image, Sensor(1) + kSampleRate, 120);
    Put16(image, Sensor(1) + kNormalLogRate, 1);
    Put16(image, Sensor(1) + kAlarmLogRate, 2);
    TRig rig(image);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(101));
    auto* sample = rig.Control<QSpinBox>("spnSampleRate");
    ASSERT_EQ(sample->value(), 120);
    sample->setValue(60);
    sample->setValue(120);
    EXPECT_TRUE(rig.Frame->Session()->ActionEnabled(kActionDiscardChanges)) << "set back, before any check";
    EXPECT_FALSE(rig.Frame->Pages()->ShowPage(1));
    EXPECT_EQ(rig.Prompter.Messages().size(), 1);
    EXPECT_EQ(ImageDifferences(rig.Working(), image), QList<int>());
    ASSERT_TRUE(rig.Frame->Session()->ActionEnabled(kActionDiscardChanges)) << "refused, Discard is the way back";
    rig.Prompter.Clear();
    rig.Execute(kActionDiscardChanges);
    EXPECT_EQ(sample->value(), 120);
    EXPECT_EQ(ImageDifferences(rig.Working(), image), QList<int>());
    EXPECT_TRUE(rig.Frame->CanLeave());
    EXPECT_TRUE(rig.Prompter.Calls().empty()) << rig.Prompter.Messages().join('|').toStdString();
}

// A reject limit stored, then the sample rate changed and everything set
// back to what the logger holds, rates the check refuses: the refusal stores
// nothing of the page, so the stored limit stays while its box shows the
// logger's. Nothing may carry the stored limit out (Send, Save to Disk), and
// each way out ends as loaded: rates the check takes store the page with the
// limit set back, Discard puts all back.
TEST(TfrCfgTamrixK4FX, ALimitSetBackBesideRefusedHeldRatesNeverLeavesAndEachWayOutEndsAsLoaded)
{
    QByteArray image = FixtureImage();
    Put16(image, Sensor(1) + kProcessMode, 1);
    Put16(image, Sensor(1) + kSampleRate, 120);
    Put16(image, Sensor(1) + kNormalLogRate, 1);
    Put16(image, Sensor(1) + kAlarmLogRate, 2);
    const QString refused = QStringLiteral("Sample Rate cannot be greater than the normal and alarm log rates.");
    for (const bool mend : {true, false}) {
        SCOPED_TRACE(mend ? "rates the check takes" : "Discard");
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(101));
        auto* sample = rig.Control<QSpinBox>("spnSampleRate");
        const QString low = rig.Control<QLineEdit>("edtRejectLow")->text();
        rig.Type("edtRejectLow", "1.5");
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        ASSERT_EQ(GetFloat(rig.Working(), Sensor(1) + kRejectLow), 1.5f);
        sample->setValue(0);
        sample->setValue(120);
        rig.Type("edtRejectLow", low);
        rig.Prompter.Clear();
        EXPECT_FALSE(rig.Frame->ValidateGeneral());
        ASSERT_EQ(rig.Prompter.Messages().size(), 1);
        EXPECT_TRUE(rig.Prompter.Messages().first().startsWith(refused)) << rig.Prompter.Messages().first().toStdString();
        EXPECT_EQ(GetFloat(rig.Working(), Sensor(1) + kRejectLow), 1.5f) << "a refused check stores nothing";
        EXPECT_TRUE(rig.Frame->Session()->ActionEnabled(kActionDiscardChanges));

        for (const int tag : {int(kActionSendConfig), int(kActionSaveConfig)}) {
            SCOPED_TRACE(tag);
            const QString path = rig.Base.filePath(QStringLiteral("kept.tamrixK4FXcfg"));
            rig.Prompter.Clear();
            rig.Prompter.QueueText(path);
            rig.Execute(tag);
            ASSERT_EQ(rig.Prompter.Messages().size(), 1);
            EXPECT_TRUE(rig.Prompter.Messages().first().startsWith(refused));
            EXPECT_FALSE(QFileInfo::exists(path));
            EXPECT_EQ(*rig.Profile.ModelImage(), image);
        }
        rig.Prompter.Clear();
        EXPECT_FALSE(rig.Frame->CanLeave()) << "the page keeps the editor on its message";

        rig.Prompter.Clear();
        if (mend) {
            sample->setValue(60);
            ASSERT_TRUE(rig.Frame->ValidateGeneral());
            EXPECT_EQ(ImageDifferences(rig.Working(), image), QList<int>{Sensor(1) + kSampleRate});
            EXPECT_EQ(Get16(rig.Working(), Sensor(1) + kSampleRate), 60);
        } else {
            rig.Execute(kActionDiscardChanges);
            EXPECT_EQ(rig.Working(), image);
            EXPECT_EQ(sample->value(), 120);
            EXPECT_EQ(rig.Control<QLineEdit>("edtRejectLow")->text(), low);
            rig.Prompter.Clear();
            EXPECT_TRUE(rig.Frame->CanLeave());
            EXPECT_TRUE(rig.Prompter.Calls().empty()) << rig.Prompter.Messages().join('|').toStdString();
        }
    }
}

TEST(TfrCfgTamrixK4FX, AChosenPulseSourceWritesNoCalibrationOffset)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
    rig.Choose("cboSensorSource", 4);
    EXPECT_EQ(rig.Control<QLineEdit>("edtCalibOffset")->text(), "0.0");
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(Get16(rig.Working(), Sensor(0) + kSource), 4);
    EXPECT_EQ(ImageDifferences(rig.Working(), FixtureImage()), QList<int>{Sensor(0) + kSource});
    // Sensor 2 is a pulse sensor already: showing it shows the calibration
    // offset it holds, greyed.
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(101));
    EXPECT_EQ(rig.Control<QLineEdit>("edtCalibOffset")->text(), "2.5");
    EXPECT_FALSE(rig.Control<QLineEdit>("edtCalibOffset")->isEnabled());
}

// A pulse sensor shows the calibration offset its record holds, greyed.
// Showing it, or an edit of another of its fields, changes only what the
// user changed; choosing a pulse source stores 0 as its calibration offset.
// The scale offset keeps its value, and other sources keep both.
TEST(TfrCfgTamrixK4FX, APulseSensorKeepsItsCalibrationOffsetUntilAPulseSourceIsChosen)
{
    struct TCase {
        const char* Name;
        int Source;
        bool Zeroed;
    };
    const TCase cases[] = {{"pulse in 1", 3, true},   {"pulse in 2", 4, true},  {"auto pulse 1", 5, true},
                           {"auto pulse 2", 6, true}, {"analog in 1", 1, false}, {"frequency 1", 7, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Sensor 2's record starts at 128: source at 128, offset at 164,
        // calibration offset at 168.
        QByteArray image = FixtureImage();
        Put16(image, 128, c.Source);
        PutFloat(image, 164, 1.5f);
        PutFloat(image, 168, 2.5f);
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(101));
        EXPECT_EQ(rig.Control<QLineEdit>("edtCalibOffset")->text(), "2.5");
        EXPECT_EQ(rig.Control<QLineEdit>("edtCalibOffset")->isEnabled(), !c.Zeroed && c.Source == 1);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        EXPECT_EQ(ImageDifferences(rig.Working(), image), QList<int>{});
        EXPECT_FALSE(rig.Frame->Session()->Modified());

        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(101));
        rig.Type("edtSensorName", "Gauge");
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        EXPECT_EQ(rig.Working().mid(136, 6), QByteArray("Gauge\0", 6));
        EXPECT_EQ(GetFloat(rig.Working(), 168), 2.5f);
        EXPECT_EQ(GetFloat(rig.Working(), 164), 1.5f);

        // The source chosen again: a pulse source stores 0.
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(101));
        rig.Choose("cboSensorSource", c.Source);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        EXPECT_EQ(GetFloat(rig.Working(), 168), c.Zeroed ? 0.0f : 2.5f);
        EXPECT_EQ(GetFloat(rig.Working(), 164), 1.5f);
    }
}

// A pulse source chosen for an analogue sensor stores 0 as its calibration
// offset; the source taken back, as the user steps through the list with
// the keys, puts the stored offset back, and nothing is a change.
TEST(TfrCfgTamrixK4FX, APulseSourceTakenBackPutsTheCalibrationOffsetBack)
{
    // Sensor 2's record starts at 128: source at 128, calibration offset at 168.
    QByteArray image = FixtureImage();
    Put16(image, 128, 2);
    PutFloat(image, 168, 2.5f);
    TRig rig(image);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(101));
    auto* source = rig.Control<QComboBox>("cboSensorSource");
    source->setFocus();
    QTest::keyClick(source, Qt::Key_Down);
    ASSERT_EQ(Get16(rig.Working(), 128), 3) << "a pulse input, stored at once";
    EXPECT_EQ(GetFloat(rig.Working(), 168), 0.0f);
    QTest::keyClick(source, Qt::Key_Up);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    EXPECT_EQ(ImageDifferences(rig.Working(), image), QList<int>{});
    EXPECT_FALSE(rig.Frame->Session()->Changed());
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(101));
    EXPECT_EQ(rig.Control<QLineEdit>("edtCalibOffset")->text(), "2.5");
}

// A stored multiplier of 0 counts as 1: shown as 1.0, held, and kept.
TEST(TfrCfgTamrixK4FX, AZeroMultiplierIsShownAsOneAndKept)
{
    QByteArray image = FixtureImage();
    PutFloat(image, Sensor(4) + kMultiplier, 0.0f);
    TRig rig(image);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(104));
    EXPECT_EQ(rig.Control<QLineEdit>("edtMultiplier")->text(), "1.0");
    EXPECT_TRUE(IsHeld(rig.Control<QLineEdit>("edtMultiplier")));
    EXPECT_EQ(GetFloat(rig.Working(), Sensor(4) + kMultiplier), 0.0f);
    EXPECT_FALSE(rig.Frame->Session()->Modified());
    EXPECT_TRUE(rig.Frame->CanLeave());
    EXPECT_TRUE(rig.Prompter.Calls().empty());
}

TEST(TfrCfgTamrixK4FX, ABadNumberStopsThePageSwitchWithItsMessage)
{
    struct TCase {
        const char* Name;
        int Page;
        const char* Edit;
        QString Message;
    };
    const TCase cases[] = {
        {"trigger", 7, "AlarmTrigger3", "Invalid trigger for alarm 3. Please enter a valid number." + kSingleRangeTold},
        {"reset", 7, "AlarmReset1", "Invalid reset for alarm 1. Please enter a valid number." + kSingleRangeTold},
        {"calibration offset", 100, "edtCalibOffset",
         "Invalid calibration offset. Please enter a valid number." + kSingleRangeTold},
        {"reject high", 100, "edtRejectHigh",
         "Invalid reject high threshold. Please enter a valid number." + kSingleRangeTold},
        {"hysteresis", 100, "edtLogHysteresis", "Invalid log hysteresis. Please enter a valid number." + kSingleRangeTold},
        {"UTC offset", 1, "edtUTCOffset", "Invalid offset. Must be between -12 and +14 hours."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(c.Page));
        rig.Type(c.Edit, "-");
        EXPECT_FALSE(rig.Frame->Pages()->ShowPage(2));
        EXPECT_EQ(rig.Frame->Pages()->CurrentPageId(), c.Page);
        EXPECT_EQ(rig.Prompter.Messages(), QStringList{c.Message});
        EXPECT_EQ(rig.Working(), FixtureImage());
    }
}

TEST(TfrCfgTamrixK4FX, TheSerialNumberGivesTheCommsAddress)
{
    struct TCase {
        const char* Name;
        const char* SerialNo;
        int Offset;
        std::optional<int> Address;
    };
    const TCase cases[] = {
        {"digits 5 to 8 and the offset", "12345678", 100, 5778},
        {"short serial number", "1234", 7, 7},
        {"not a number", "1234X678", 7, 7},
        {"three digits", "1234567", 7, 574},
        {"above the highest address", "12349999", 30000, std::nullopt},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig(FixtureImage(), c.SerialNo);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(3));
        rig.Control<QCheckBox>("chkAddressFromSerNum")->click();
        rig.Control<QSpinBox>("spnAddressOffset")->setValue(c.Offset);
        EXPECT_EQ(rig.Frame->ValidateGeneral(), c.Address.has_value());
        if (c.Address) {
            EXPECT_EQ(rig.Frame->Session()->TargetCommsAddress, *c.Address);
            EXPECT_EQ(rig.Control<QSpinBox>("spnCommsAddress")->value(), *c.Address);
            EXPECT_EQ(Get16(rig.Working(), kAddressFromSerNum), 1);
            EXPECT_EQ(Get16(rig.Working(), kAddressOffset), c.Offset);
        } else {
            EXPECT_EQ(rig.Frame->Session()->TargetCommsAddress, 7);
            EXPECT_EQ(rig.Prompter.Messages().size(), 1);
        }
    }
}

// A change typed on the General page, then an offset a loaded file holds
// that gives no comms address: Save names the offset and stores nothing of
// the page; once the offset is mended, Save stores both.
TEST(TfrCfgTamrixK4FX, ASaveRefusedByTheCommsAddressStoresNothingUntilMended)
{
    // Digits 5 to 8 of the serial number, 9999, and 30000 give 39999: no address.
    QByteArray image = FixtureImage();
    Put16(image, kAddressFromSerNum, 1);
    Put16(image, kAddressOffset, 30000);
    TRig rig(FixtureImage(), "12349999");
    const QString loaded = rig.Base.filePath(QStringLiteral("loaded.tamrixK4FXcfg"));
    ASSERT_TRUE(WriteAll(loaded, image));
    rig.Prompter.QueueText(loaded);
    rig.Execute(kActionLoadConfig);
    ASSERT_EQ(rig.Working(), image);

    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    rig.Type("edtSiteName", "Weir Pond");
    rig.Prompter.Clear();
    const QString config = rig.Base.filePath(QStringLiteral("site.tamrixK4FXcfg"));
    rig.Prompter.QueueText(config);
    rig.Execute(kActionSaveConfig);
    ASSERT_EQ(rig.Prompter.Messages().size(), 1);
    EXPECT_TRUE(rig.Prompter.Messages().first().startsWith("Invalid address offset."))
        << rig.Prompter.Messages().first().toStdString();
    EXPECT_FALSE(QFile::exists(config));
    EXPECT_EQ(rig.Working(), image);
    EXPECT_EQ(rig.Frame->Session()->TargetCommsAddress, 7);
    EXPECT_TRUE(rig.Frame->Session()->Modified());
    EXPECT_EQ(rig.Frame->Pages()->CurrentPageId(), 3) << "the refusal leads to the offset";

    TypeOffset(rig, "100");
    rig.Prompter.Clear();
    rig.Prompter.QueueText(config);
    rig.Execute(kActionSaveConfig);
    EXPECT_EQ(rig.Prompter.Messages(), QStringList());
    PutText(image, kSiteName, "Weir Pond");
    Put16(image, kAddressOffset, 100);
    const QByteArray saved = ReadAll(config);
    ASSERT_EQ(saved.size(), image.size());
    // The stamp of the Save is the one range of the file no step wrote.
    image.replace(kStamp, 4, saved.mid(kStamp, 4));
    EXPECT_EQ(ImageDifferences(saved, image), QList<int>());
    EXPECT_EQ(rig.Working(), image);
    EXPECT_EQ(rig.Frame->Session()->TargetCommsAddress, 10099);
}

TEST(TfrCfgTamrixK4FX, TheRegistryMakesTheEditorForItsContentId)
{
    TFrameRegistry registry;
    RegisterK4FXFrames(registry);
    ASSERT_TRUE(registry.Has(13));
    std::unique_ptr<TfrContentFrame> frame(registry.Make(13, nullptr));
    ASSERT_NE(dynamic_cast<TfrCfgTamrixK4FX*>(frame.get()), nullptr);
    EXPECT_EQ(frame->FrameName, "CONFIG_TAMRIXK4FX");
}

TEST(TfrCfgTamrixK4FX, SaveToDiskWritesTheReportForAReportName)
{
    struct TCase {
        const char* Name;
        const char* File;       // under the temporary folder
        QStringList Options;    // the answers to the PDF export options (title, creator)
        const char* StartsWith; // nullptr: no file
        bool Message;           // whether the user is told it was not written
    };
    const TCase cases[] = {
        {"RTF in any case", "site.Rtf", {}, "{\\rtf1", false},
        {"PDF without a dot", "sitepdf", {"Weir 3", "Office"}, "%PDF-", false},
        {"PDF options cancelled", "site.pdf", {}, nullptr, false},
        {"unwritable folder", "missing/site.rtf", {}, nullptr, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        const QString path = rig.Base.filePath(QString::fromLatin1(c.File));
        rig.Prompter.QueueText(path);
        for (const QString& answer : c.Options)
            rig.Prompter.QueueText(answer);
        rig.Execute(kActionSaveConfig);
        // A PDF asks its export options first, with the document's own title and creator.
        const bool pdf = path.endsWith(QLatin1String("pdf"));
        const auto asked = std::find_if(rig.Prompter.Calls().begin(), rig.Prompter.Calls().end(),
                                        [](const auto& call) { return call.Kind == QLatin1String("inputs"); });
        ASSERT_EQ(asked != rig.Prompter.Calls().end(), pdf);
        if (pdf) {
            EXPECT_EQ(asked->Caption, "PDF Export Options");
            EXPECT_EQ(asked->Captions, (QStringList{"Title:", "Creator:"}));
        }
        QFile file(path);
        EXPECT_EQ(file.open(QIODevice::ReadOnly), c.StartsWith != nullptr);
        if (c.StartsWith) {
            EXPECT_TRUE(file.readAll().startsWith(c.StartsWith));
        }
        if (!c.Message) {
            EXPECT_EQ(rig.Prompter.Messages(), QStringList());
        } else {
            ASSERT_EQ(rig.Prompter.Messages().size(), 1);
            EXPECT_TRUE(rig.Prompter.Messages().first().startsWith("Unable to write the configuration report"));
            EXPECT_FALSE(QFileInfo::exists(rig.Base.filePath("missing")));
        }
        // A report leaves the working copy and its stamp alone.
        EXPECT_EQ(rig.Working(), FixtureImage());
    }
}

TEST(TfrCfgTamrixK4FX, TheSavedReportWritesDatesAndNumbersInTheEditorsRegionalForm)
{
    // The editor runs in German whatever the process locale: the UTC offset
    // of 600 minutes and sensor 1's multiplier 1.5 read as a German user
    // sees them on the pages.
    const QLocale previous = RigLocale();
    RigLocale() = QLocale(QLocale::German, QLocale::Germany);
    struct TRestore {
        QLocale Previous;
        ~TRestore() { RigLocale() = Previous; }
    } restore{previous};
    TRig rig;
    const QString path = rig.Base.filePath(QStringLiteral("site.rtf"));
    rig.Prompter.QueueText(path);
    rig.Execute(kActionSaveConfig);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("UTC Offset:                             10,0 hours"));
    EXPECT_FALSE(text.contains("10.0 hours"));
    EXPECT_TRUE(text.contains("1,5"));
}

TEST(TfrCfgTamrixK4FX, ASavedFileLoadsBackAndAShortOneIsRefused)
{
    TRig rig;
    rig.Type("edtSiteName", "Weir Pond");
    const QString path = rig.Base.filePath("site.tamrixK4FXcfg");
    rig.Prompter.QueueText(path);
    rig.Execute(kActionSaveConfig);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    file.close();
    ASSERT_EQ(saved.size(), kImageSize);
    EXPECT_EQ(saved, rig.Working());
    EXPECT_EQ(saved.left(10), QByteArray("Weir Pond\0", 10));
    EXPECT_NE(saved.mid(kStamp, 4), FixtureImage().mid(kStamp, 4)); // stamped when saved

    struct TCase {
        const char* Name;
        QByteArray Content;
        bool Loads;
    };
    const TCase cases[] = {
        {"the saved file", saved, true},
        {"one byte short", saved.left(kImageSize - 1), false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString loadPath = rig.Base.filePath("load.tamrixK4FXcfg");
        QFile load(loadPath);
        ASSERT_TRUE(load.open(QIODevice::WriteOnly | QIODevice::Truncate));
        load.write(c.Content);
        load.close();
        TRig other;
        other.Prompter.QueueText(loadPath);
        QAction action;
        action.setData(int(kActionLoadConfig));
        other.Frame->ActionExecute(action);
        EXPECT_EQ(other.Working(), c.Loads ? saved : FixtureImage());
        EXPECT_EQ(other.Frame->Session()->Modified(), c.Loads);
        EXPECT_EQ(other.Control<QLineEdit>("edtSiteName")->text(), c.Loads ? "Weir Pond" : "Weir Pool");
        ASSERT_EQ(other.Prompter.Messages().size(), c.Loads ? 0 : 1);
        if (!c.Loads)
            EXPECT_TRUE(other.Prompter.Messages().front().contains(QDir::toNativeSeparators(loadPath)));
    }
}

TEST(TfrCfgTamrixK4FX, SaveAsDefaultWritesTheWorkingCopyOnlyWhenTheUserAgrees)
{
    for (const int answer : {TModalResult::No, TModalResult::Yes}) {
        SCOPED_TRACE(answer);
        TRig rig;
        rig.Prompter.QueueResult(answer);
        rig.Execute(kActionSaveAsDefault);
        const QString path = rig.Base.filePath("Defaults/default.tamrixK4FXcfg");
        EXPECT_TRUE(QFileInfo(rig.Base.filePath("Defaults")).isDir());
        QFile file(path);
        EXPECT_EQ(file.open(QIODevice::ReadOnly), answer == TModalResult::Yes);
        if (answer == TModalResult::Yes) {
            // Stamped in the file only: the working copy stays the logger's,
            // and leaving asks nothing.
            QByteArray written = file.readAll();
            EXPECT_NE(written.mid(kStamp, 4), FixtureImage().mid(kStamp, 4));
            written.replace(kStamp, 4, FixtureImage().mid(kStamp, 4));
            EXPECT_EQ(written, rig.Working());
        }
        EXPECT_EQ(rig.Working(), FixtureImage());
        rig.Prompter.Clear();
        EXPECT_TRUE(rig.Frame->CanLeave());
        EXPECT_TRUE(rig.Prompter.Calls().empty()) << rig.Prompter.Messages().join('|').toStdString();
    }
}

TEST(TfrCfgTamrixK4FX, AValueThatFailsItsCheckStopsSaveAndSend)
{
    for (const int tag : {int(kActionSaveConfig), int(kActionSendConfig)}) {
        SCOPED_TRACE(tag);
        TRig rig;
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(7));
        rig.Type("AlarmTrigger2", "-");
        const QString path = rig.Base.filePath("site.tamrixK4FXcfg");
        rig.Prompter.QueueText(path);
        QAction action;
        action.setData(tag);
        rig.Frame->ActionExecute(action);
        EXPECT_EQ(rig.Prompter.Messages(),
                  QStringList{"Invalid trigger for alarm 2. Please enter a valid number." + kSingleRangeTold});
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_EQ(*rig.Profile.ModelImage(), FixtureImage());
        EXPECT_EQ(rig.Working(), FixtureImage());
        EXPECT_TRUE(rig.Frame->Session()->Modified());
    }
}

// An unused date format code shows as the first entry, and a saved file
// keeps it while the user edits other fields; only a pick of an entry, the
// one on show included, stores that entry's code.
TEST(TfrCfgTamrixK4FX, TheUnusedDateFormatCodesShowAsTheFirstEntryAndStayUntilPicked)
{
    for (const int code : {2, 5, 7}) {
        for (const bool pick : {false, true}) {
            SCOPED_TRACE(testing::Message() << "code " << code << (pick ? ", first entry picked" : ", untouched"));
            QByteArray image = FixtureImage();
            Put16(image, kDateFormat, code);
            TRig rig(image);
            EXPECT_EQ(rig.Control<QComboBox>("cboDateFormat")->currentText(),
                      QStringLiteral("dd Mth yyyy (stored: %1)").arg(code));
            rig.Type("edtSiteName", "Weir Pond");
            if (pick)
                rig.Choose("cboDateFormat", 0);
            const QString path = rig.Base.filePath("site.tamrixK4FXcfg");
            rig.Prompter.QueueText(path);
            rig.Execute(kActionSaveConfig);
            const QByteArray saved = ReadAll(path);
            ASSERT_EQ(saved.size(), image.size());
            EXPECT_EQ(Get16(saved, 28), pick ? 0 : code);
            EXPECT_EQ(saved.mid(kSiteName, 10), QByteArray("Weir Pond\0", 10));
        }
    }
}

// The SDI-12 Devices and Sensors nodes show no page of their own: moving
// onto them with the arrow keys leaves the page on show, a click or Enter
// shows their first child, except right after the user collapsed them.
TEST(TfrCfgTamrixK4FX, TheGroupNodesOpenTheirFirstChild)
{
    TRig rig;
    auto* tree = rig.Control<QTreeWidget>("tvConfig");
    auto* pages = rig.Control<QStackedWidget>("pgcConfig");
    TPageTree& nav = *rig.Frame->Pages();
    const auto click = [&](int id, bool expander = false) {
        QTreeWidgetItem* node = nav.Node(id);
        tree->scrollToItem(node);
        const QRect rect = tree->visualItemRect(node);
        ASSERT_TRUE(rect.isValid()) << id;
        const QPoint at = expander ? QPoint(rect.left() - tree->indentation() / 2, rect.center().y()) : rect.center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    };

    ASSERT_TRUE(nav.ShowPage(4)); // Digital Output
    QWidget* dio = pages->currentWidget();
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(tree->currentItem(), nav.Node(5)) << "the arrow moved onto SDI-12 Devices";
    EXPECT_EQ(nav.CurrentPageId(), 4);
    EXPECT_EQ(pages->currentWidget(), dio);
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(nav.CurrentPageId(), 300);
    EXPECT_EQ(tree->currentItem(), nav.Node(300));

    click(6); // Sensors
    EXPECT_EQ(nav.CurrentPageId(), 100);
    EXPECT_EQ(tree->currentItem(), nav.Node(100));
    EXPECT_EQ(rig.Control<QLineEdit>("edtSensorName")->text(), "Stage");

    // Collapsing Sensors with its expander shows nothing new; the next click
    // on the node opens sensor 1 again.
    ASSERT_TRUE(nav.ShowPage(7));
    click(6, true);
    EXPECT_FALSE(nav.Node(6)->isExpanded());
    EXPECT_EQ(nav.CurrentPageId(), 7);
    click(6);
    EXPECT_EQ(nav.CurrentPageId(), 100);

    // The same from the keyboard: Left collapses the node, Enter then keeps
    // the page, and the next Enter opens the first child.
    ASSERT_TRUE(nav.ShowPage(7));
    tree->setCurrentItem(nav.Node(5));
    QTest::keyClick(tree, Qt::Key_Left);
    EXPECT_FALSE(nav.Node(5)->isExpanded());
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(nav.CurrentPageId(), 7);
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(nav.CurrentPageId(), 300);
    EXPECT_TRUE(rig.Prompter.Calls().empty());
}

// A level typed beyond what a single holds is refused by name when the page
// is left: the image keeps the stored level, and opening the Alarms page
// again tidies the stored level, never an infinity made of the typed one.
TEST(TfrCfgTamrixK4FX, ALevelNoSingleHoldsIsRefusedAndNeverShownAsAnInfinity)
{
    struct TCase {
        const char* Name;
        QLocale Locale;
        const char* Typed;
        const char* Shown; // the stored 0.5, tidied
    };
    // Typed digit by digit (the keys take no exponent): 1e39, -3.5e38, 3.5e38.
    const TCase cases[] = {{"C", QLocale::c(), "1000000000000000000000000000000000000000", "0.5"},
                           {"German", QLocale(QLocale::German, QLocale::Germany),
                            "-350000000000000000000000000000000000000", "0,5"},
                           {"US", QLocale(QLocale::English, QLocale::UnitedStates),
                            "350000000000000000000000000000000000000.5", "0.5"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TRigLocaleScope locale(c.Locale);
        QByteArray image = FixtureImage();
        PutFloat(image, 500, 0.5f);
        TRig rig(image);
        TPageTree& nav = *rig.Frame->Pages();
        ASSERT_TRUE(nav.ShowPage(7));
        rig.Type("AlarmTrigger1", c.Typed);
        (void)nav.ShowPage(1);
        (void)nav.ShowPage(7);
        EXPECT_EQ(rig.Prompter.Messages(),
                  QStringList{QStringLiteral("Invalid trigger for alarm 1. Please enter a valid number.") +
                              kSingleRangeTold});
        EXPECT_EQ(rig.Control<QLineEdit>("AlarmTrigger1")->text(), QString::fromLatin1(c.Shown));
        EXPECT_EQ(GetFloat(rig.Working(), 500), 0.5f);
    }
}

// Opening the Alarms page tidies the Trigger and Reset texts of the alarms
// with a source sensor to "#0.0###" in the regional form, with more digits
// where four decimals would show another level than the one stored (a stored
// 0.123456 never shows as 0.1235). The tidying is no
// edit: an untouched image stays byte for byte, a typed level keeps the
// value typed, and a later edit stores what the user types.
TEST(TfrCfgTamrixK4FX, OpeningTheAlarmsPageTidiesTheLevelsWithoutEditingThem)
{
    struct TCase {
        const char* Name;
        QLocale Locale;
        const char* Tidied;     // 1.23456 typed, page opened again
        const char* Whole;      // 2 typed
        const char* StoredText; // 0.123456 stored
    };
    const TCase cases[] = {{"C", QLocale::c(), "1.23456", "2.0", "0.123456"},
                           {"German", QLocale(QLocale::German, QLocale::Germany), "1,23456", "2,0", "0,123456"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TRigLocaleScope locale(c.Locale);
        // Alarm n's record starts at 496 + 16n: trigger at +4, reset at +8,
        // source sensor at +12. Alarm 1 has sensor 1, alarm 2 none.
        QByteArray image = FixtureImage();
        PutFloat(image, 500, 0.123456f);
        TRig rig(image);
        TPageTree& nav = *rig.Frame->Pages();
        ASSERT_TRUE(nav.ShowPage(7));
        EXPECT_EQ(rig.Control<QLineEdit>("AlarmTrigger1")->text(), QString::fromLatin1(c.StoredText));
        ASSERT_TRUE(nav.ShowPage(1));
        ASSERT_TRUE(nav.ShowPage(7));
        EXPECT_EQ(ImageDifferences(rig.Working(), image), QList<int>{});
        EXPECT_FALSE(rig.Frame->Session()->Modified());

        rig.Type("AlarmTrigger1", "1.23456");
        rig.Type("AlarmReset1", "2");
        rig.Type("AlarmTrigger2", "3.14159");
        ASSERT_TRUE(nav.ShowPage(1));
        ASSERT_TRUE(nav.ShowPage(7));
        EXPECT_EQ(rig.Control<QLineEdit>("AlarmTrigger1")->text(), QString::fromLatin1(c.Tidied));
        EXPECT_EQ(rig.Control<QLineEdit>("AlarmReset1")->text(), QString::fromLatin1(c.Whole));
        // A row without a source keeps its text as typed.
        EXPECT_EQ(rig.Control<QLineEdit>("AlarmTrigger2")->text(), c.Locale.toString(3.14159, 'f', 5));
        const QByteArray typed = rig.Working();
        EXPECT_EQ(GetFloat(typed, 500), 1.23456f);
        EXPECT_EQ(GetFloat(typed, 504), 2.0f);
        EXPECT_EQ(GetFloat(typed, 516), 3.14159f);
        // Leaving again writes nothing: the value typed stands, not the tidied text's.
        ASSERT_TRUE(nav.ShowPage(1));
        EXPECT_EQ(rig.Working(), typed);

        ASSERT_TRUE(nav.ShowPage(7));
        rig.Type("AlarmTrigger1", "7.125");
        ASSERT_TRUE(nav.ShowPage(1));
        EXPECT_EQ(GetFloat(rig.Working(), 500), 7.125f);
    }
}

TEST(TfrCfgTamrixK4FX, ADeviceWithoutANameShowsAsUndefinedAndKeepsItsAddress)
{
    // Device 3 (record at 592 + 2 * 48) holds no name (+30) and no measure
    // command (+26); its address word (+16) says 4: the logger reads it.
    constexpr int kDevice3 = 592 + 2 * 48;
    QByteArray image = FixtureImage();
    Put16(image, kDevice3 + 16, 4);
    TRig rig(image);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(302));
    auto* name = rig.Control<QLineEdit>("edtSDI12SensorName");
    EXPECT_EQ(name->text(), "[Undefined]");
    EXPECT_EQ(rig.Control<QComboBox>("cboSDI12Address")->currentText(), "4");
    EXPECT_EQ(rig.Control<QLineEdit>("edtMeasureCommand")->text(), "M");
    // Shown only: moving on writes nothing and leaving asks nothing.
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    EXPECT_EQ(rig.Working(), image);
    EXPECT_FALSE(rig.Frame->Session()->Modified());
    EXPECT_TRUE(rig.Frame->CanLeave());
    EXPECT_TRUE(rig.Prompter.Calls().empty());

    // A name the user types stores it with the measure command M; the
    // device keeps its address 4.
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(302));
    rig.Type("edtSDI12SensorName", "Probe C");
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    EXPECT_EQ(rig.Working().mid(kDevice3 + 30, 8), QByteArray("Probe C\0", 8));
    EXPECT_EQ(rig.Working().mid(kDevice3 + 26, 2), QByteArray("M\0", 2));
    EXPECT_EQ(Get16(rig.Working(), kDevice3 + 16), 4);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(302));
    EXPECT_EQ(name->text(), "Probe C");
    EXPECT_EQ(rig.Control<QComboBox>("cboSDI12Address")->currentText(), "4");

    // On device 4 (record at 592 + 3 * 48, no name either) an address picked
    // stores it with the measure command M; the name stays empty, as the
    // user typed none ("[Undefined]" is the page's label for it).
    constexpr int kDevice4 = 592 + 3 * 48;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(303));
    auto* address = rig.Control<QComboBox>("cboSDI12Address");
    rig.Choose("cboSDI12Address", address->findText("7"));
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    EXPECT_EQ(Get16(rig.Working(), kDevice4 + 16), 7);
    EXPECT_EQ(rig.Working().mid(kDevice4 + 30, 18), QByteArray(18, '\0'));
    EXPECT_EQ(rig.Working().mid(kDevice4 + 26, 2), QByteArray("M\0", 2));
    EXPECT_TRUE(rig.Prompter.Messages().isEmpty()) << rig.Prompter.Messages().join('|').toStdString();
}

TEST(TfrCfgTamrixK4FX, AnUnnamedDevicesPageChangedStoresNoNameTheUserDidNotType)
{
    ExpectAnUnnamedDeviceKeepsItsEmptyName<TRig>(kSDI12Devices);
}

TEST(TfrCfgTamrixK4FX, ADevicesNameTakenBackLeavesItsMeasureCommandAsLoaded)
{
    ExpectADevicesNameTakenBackLeavesItsMeasureCommandAsLoaded<TRig>(kSDI12Devices);
}

// A measure command shows "M" when empty. One the logger holds as "M",
// emptied and given its "M" back, and one the logger holds empty given the
// "M" it shows, leave the device's record as loaded: the page showed the
// same all along, each text written as typed. An emptied one left empty is
// the user's change, also once the page, shown again, fills its "M" for the
// empty command (or "[Undefined]" for a name the logger holds as that):
// only the label typed again takes the change back. "<leave>" leaves the
// page and comes back.
TEST(TfrCfgTamrixK4FX, AMeasureCommandGivenBackTheMItShowedIsAsLoaded)
{
    const struct {
        const char* Name;
        const char* Held;
        QStringList Typed;
        bool Changed;
        const char* Field = "edtMeasureCommand";
    } cases[] = {
        {"held M, emptied, M typed back", "M", {"", "M"}, false},
        {"held empty, M typed", "", {"M"}, false},
        {"held empty, emptied after a text, M typed", "", {"C", "", "M"}, false},
        {"held M, emptied", "M", {""}, true},
        {"held M, emptied, page left twice", "M", {"", "<leave>", "<leave>"}, true},
        {"held M, emptied, page left, M typed back", "M", {"", "<leave>", "M"}, false},
        {"name held as its label, emptied, page left twice", "[Undefined]", {"", "<leave>", "<leave>"}, true,
         "edtSDI12SensorName"},
        {"name held as its label, emptied, page left, label typed back", "[Undefined]", {"", "<leave>", "[Undefined]"},
         false, "edtSDI12SensorName"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const bool isName = QLatin1String(c.Field) == QLatin1String("edtSDI12SensorName");
        const int at = Device(0) + (isName ? kSDI12SensorName : kMeasureCommand);
        const int size = isName ? 18 : 4;
        const QString label = isName ? QStringLiteral("[Undefined]") : QStringLiteral("M");
        QByteArray image = FixtureImage();
        QByteArray held(size, '\0');
        held.replace(0, qsizetype(qstrlen(c.Held)), c.Held);
        image.replace(at, size, held);
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(300));
        auto* edit = rig.Control<QLineEdit>(c.Field);
        EXPECT_EQ(edit->text(), label);
        for (const QString& text : c.Typed) {
            if (text == QLatin1String("<leave>")) {
                ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
                ASSERT_TRUE(rig.Frame->Pages()->ShowPage(300));
                continue;
            }
            rig.Type(c.Field, text);
            ASSERT_TRUE(rig.Frame->ValidateGeneral()); // each text checked and written
        }
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(300));
        if (c.Changed) {
            EXPECT_EQ(rig.Working().at(at), '\0') << "the text stays emptied";
            EXPECT_TRUE(rig.Frame->Session()->Changed());
        } else {
            EXPECT_EQ(ImageDifferences(rig.Working(), image), QList<int>());
            EXPECT_FALSE(rig.Frame->Session()->Changed());
        }
        EXPECT_EQ(edit->text(), label);
    }
}

// A spin field whose stored value lies outside its range shows that value
// and keeps it: the user time-out (offset 30, 60 to 32767) of a new
// all-zero configuration.
TEST(TfrCfgTamrixK4FX, AStoredValueOutsideItsRangeIsHeldAndKept)
{
    QByteArray image = FixtureImage();
    Put16(image, 30, 0);
    TRig rig(image);
    auto* timeout = rig.Control<QSpinBox>("spnUserTimeout");
    EXPECT_EQ(timeout->text(), "(stored: 0)");
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Working(), image);
    // Set by the user, the value is stored.
    timeout->setValue(120);
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(Get16(rig.Working(), 30), 120);
}

TEST(TfrCfgTamrixK4FX, AnAlarmSensorSetBackToWhatTheLoggerHoldsStoresItAgain)
{
    // Alarm 2: the logger holds sensor 9, past the six sensors. The grid's
    // controls are bound: the list holds 9, and picked again after another
    // sensor was stored it stores 9 again, with nothing left to send.
    QByteArray image = FixtureImage();
    Put16(image, Alarm(1) + kAlarmSensor, 9);
    TRig rig(image);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(7));
    auto* sensor = rig.Control<QComboBox>("AlarmSensor2");
    const int held = sensor->currentIndex();
    EXPECT_TRUE(IsHeld(sensor));
    rig.Choose("AlarmSensor2", 3);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    EXPECT_EQ(Get16(rig.Working(), Alarm(1) + kAlarmSensor), 3);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(7));
    rig.Choose("AlarmSensor2", held);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    EXPECT_EQ(Get16(rig.Working(), Alarm(1) + kAlarmSensor), 9);
    EXPECT_FALSE(rig.Frame->Session()->Modified());
}

TEST(TfrCfgTamrixK4FX, TheAlarmGridKeepsItsOwnColumnsBesideTheBrellowFXLayout)
{
    ExpectAlarmGridKeepsItsColumnsBesideTheBrellowFXLayout<TfrCfgTamrixK4FX>(12, FixtureImage(), "");
}

// Choosing a source moves no field: the SDI-12 rows under Source, the Scaling
// Calculator and the delta-logging group keep their room.
TEST(TfrCfgTamrixK4FX, ChoosingASourceMovesNoField)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
    ExpectNoSourceMovesAField(rig.Frame.get());
}

// A logger with no SDI-12 device set up (four addresses 0, each shown
// "Disabled"): an edit of a device page taken back, over a page change,
// leaves every device record as the logger holds it. Device 1's address 5
// picked and then "Disabled" picked again; device 1's measurement interval
// changed and set back. Nothing counts as a change, and device 1 is still
// disabled, never set up at address 0.
TEST(TfrCfgTamrixK4FX, AnEditOfADeviceTakenBackLeavesADeviceNeverSetUpAsLoaded)
{
    QByteArray image = FixtureImage();
    for (int k = 0; k < 4; ++k)
        Put16(image, Device(k) + kSDI12Address, 0);
    const std::function<void(TRig&)> edits[] = {
        [](TRig& rig) {
            auto* address = rig.Control<QComboBox>("cboSDI12Address");
            rig.Choose("cboSDI12Address", address->findData(qint64(5)));
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(300));
            rig.Choose("cboSDI12Address", address->findText(QStringLiteral("Disabled")));
        },
        [](TRig& rig) {
            auto* interval = rig.Control<QTimeEdit>("dtpMeasureInterval");
            const QTime shown = interval->time();
            interval->setTime(shown.addSecs(60));
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
            ASSERT_NE(rig.Working(), rig.Profile.ModelImage()->left(rig.Working().size()));
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(300));
            interval->setTime(shown);
        },
    };
    for (const auto& edit : edits) {
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(300));
        edit(rig);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        EXPECT_EQ(ImageDifferences(rig.Working(), image), QList<int>());
        EXPECT_FALSE(rig.Frame->Session()->Changed());
        EXPECT_FALSE(rig.Frame->Session()->ActionEnabled(kActionDiscardChanges)) << "nothing to send or discard";
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(300));
        EXPECT_EQ(rig.Control<QComboBox>("cboSDI12Address")->currentText(), "Disabled");
        EXPECT_EQ(rig.Frame->Pages()->Node(300)->text(0), "1: Disabled");
        rig.Prompter.Clear();
        EXPECT_TRUE(rig.Frame->CanLeave());
        EXPECT_TRUE(rig.Prompter.Calls().empty());
    }
}

// A file of a logger with no SDI-12 device set up (four addresses 0) in the
// editor while the logger holds its devices set up (as a send cut and the
// logger read again leaves it): the file's devices still read as off. Each
// page shows "Disabled", a sensor given the SDI-12 source is refused, a
// change elsewhere keeps the file's zeros, and an address picked for one
// device stores the others off, as they showed.
TEST(TfrCfgTamrixK4FX, AFilesDevicesNeverSetUpStayOffWhenTheLoggerHoldsItsOwnSetUp)
{
    QByteArray file = FixtureImage();
    for (int k = 0; k < 4; ++k)
        Put16(file, Device(k) + kSDI12Address, 0);
    TRig rig(file);
    rig.Frame->Session()->LoggerHolds(FixtureImage());
    auto* address = rig.Control<QComboBox>("cboSDI12Address");
    for (int page = 300; page < 304; ++page) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(page));
        EXPECT_EQ(address->currentText(), "Disabled");
        EXPECT_EQ(rig.Frame->Pages()->Node(page)->text(0), QStringLiteral("%1: Disabled").arg(page - 299));
    }

    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(103));
    rig.Choose("cboSensorSource", rig.Control<QComboBox>("cboSensorSource")->findData(qint64(12)));
    EXPECT_FALSE(rig.Frame->ValidateGeneral());
    const QStringList told = rig.Prompter.Messages();
    ASSERT_FALSE(told.isEmpty());
    EXPECT_TRUE(told.last().startsWith("No SDI-12 device is set up")) << told.last().toStdString();
    rig.Choose("cboSensorSource", 0);
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    rig.Type("edtUnits", "cm");
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Get16(rig.Working(), Device(k) + kSDI12Address), 0) << "device " << k + 1;

    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(302));
    rig.Choose("cboSDI12Address", address->findData(qint64(0)));
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Get16(rig.Working(), Device(k) + kSDI12Address), k == 2 ? 0 : -1) << "device " << k + 1;
    EXPECT_EQ(rig.Frame->Pages()->Node(300)->text(0), "1: Disabled");
    EXPECT_NE(rig.Frame->Pages()->Node(302)->text(0), "3: Disabled");
}

TEST(TfrCfgTamrixK4FX, FourAddressesOf0TheLoggerHoldsReadAsNeverSetUpAfterASendAsOnARetrieve)
{
    ExpectAddressesAll0ReadAsNeverSetUp<TRig>(kSDI12Devices);
}

TEST(TfrCfgTamrixK4FX, ADeviceTheLoggerHoldsAt0StaysOnWhenEveryOtherDeviceIsGivenAnAddress)
{
    ExpectADeviceHeldAt0StaysOn<TRig>(kSDI12Devices, {{301, 6}, {302, 4}, {303, 5}});
}

TEST(TfrCfgTamrixK4FX, AFilesDeviceAt0StaysOnWhenALoggerNeverSetUpIsReadAgainAfterACutSend)
{
    ExpectAFilesDeviceAt0StaysOnOverANeverSetUpLogger<TRig>(kSDI12Devices);
}

// The same over a file whose other devices are all off: its -1s set it up
// as much as an address does (the editor notes, when the logger read again
// holds none set up, that the working copy's devices were set up elsewhere).
TEST(TfrCfgTamrixK4FX, AFilesDeviceAt0StaysOnWhenItsOtherDevicesAreOff)
{
    ExpectAFilesDeviceAt0StaysOnOverANeverSetUpLogger<TRig>(kSDI12Devices, OnlyDevice1At0(kSDI12Devices));
}

TEST(TfrCfgTamrixK4FX, AnAddressOf0PickedOverANeverSetUpLoggerIsAChangeDiscardTakesBack)
{
    ExpectAnAddressOf0PickedOverANeverSetUpLoggerIsAChange<TRig>(kSDI12Devices);
}

} // namespace tfr_cfg_tamrix_k4_fx_test
