// ctest-label: regional
#include "TfrCfgQuendalFX.h"

#include "CalculatorDriving.h"
#include "AlarmGridLayouts.h"
#include "FieldPlaces.h"
#include "FixedEditorRig.h"
#include "SerialAddressEscape.h"
#include "FixedFrames.h"
#include "QuendalFXTestImage.h"
#include "TFrameRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <functional>

namespace tfr_cfg_quendal_fx_test {

using namespace QuendalFXTest;

namespace {

struct TRig : TFixedRig<TfrCfgQuendalFX> {
    explicit TRig(const QByteArray& image = FixtureImage()) : TFixedRig(15, image, "QF123456") {}
};

const int kPageIds[] = {1, 3, 15, 6, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 7};

} // namespace

TEST(TfrCfgQuendalFX, EveryPageShowsWithoutWarningsAndChangesNothing)
{
    TQtWarnings warnings;
    {
        TRig rig;
        rig.WalkPages(kPageIds);
        EXPECT_EQ(rig.Frame->FrameName, "CONFIG_QUENDALFX");
        EXPECT_EQ(rig.Working(), FixtureImage());

        EXPECT_EQ(rig.Control<QLineEdit>("edtSiteName")->text(), "Bore 7");
        EXPECT_EQ(rig.Control<QLineEdit>("edtUTCOffset")->text(), "9.5");
        EXPECT_EQ(rig.Control<QComboBox>("cboUserSDI12Address")->currentText(), "3");
        EXPECT_EQ(rig.Control<QTimeEdit>("dtpMeasureInterval")->time(), QTime(0, 15));
        EXPECT_EQ(rig.Frame->Pages()->Node(100)->text(0), "1: Level");
        EXPECT_EQ(rig.Frame->Pages()->Node(109)->text(0), "10: Disabled");
        EXPECT_EQ(rig.Control<QLineEdit>("edtSecurityString")->echoMode(), QLineEdit::Password);
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(rig.Working(), FixtureImage());
    }
    EXPECT_TRUE(TQtWarnings::List().isEmpty()) << TQtWarnings::List().join('\n').toStdString();
}

TEST(TfrCfgQuendalFX, AnEditOfOneControlChangesOnlyItsField)
{
    const int sensor3 = kSensor1 + kSensorStride * 2;
    const int alarm2 = kAlarm1 + kAlarmStride;
    const TEditCase<TRig> cases[] = {
        {"site name", 1, [](TRig& rig) { rig.Type("edtSiteName", "Bore 8"); }, {kSiteName + 5}},
        {"UTC offset", 1, [](TRig& rig) { rig.Type("edtUTCOffset", "10"); }, {kUTCOffset}},
        {"SDI-12 address", 1, [](TRig& rig) { rig.Choose("cboUserSDI12Address", 5); }, {kSDI12Address}},
        {"Modbus address", 3, [](TRig& rig) { rig.Control<QSpinBox>("spnModbusAddress")->setValue(2); },
         {kModbusAddress}},
        {"sensor 3 log rate", 102, [](TRig& rig) { rig.Control<QSpinBox>("spnNormalLogRate")->setValue(30); },
         {sensor3 + 18}},
        {"alarm 2 duration", 7,
         [](TRig& rig) { rig.Control<QSpinBox>("AlarmDuration2")->setValue(5); }, {alarm2 + 2}},
        {"alarm 1 enable", 7, [](TRig& rig) { rig.Control<QCheckBox>("AlarmEnable1")->click(); }, {kAlarm1}},
    };
    ExpectEditsChangeOnlyTheirBytes<TRig>(cases, FixtureImage());
}

TEST(TfrCfgQuendalFX, CodesTheUserDidNotTouchSurviveTheWriteBack)
{
    QByteArray image = FixtureImage();
    Put16(image, kSDI12Address, 'x'); // no digit
    Put16(image, 22, 2);              // a date format code no entry shows
    PutFloat(image, kSensor1 + kSensorStride + 20, 0.0f); // sensor 2 multiplier 0
    image[kProgramOnly + 10] = 'p';
    TRig rig(image);
    rig.WalkPages(kPageIds);
    EXPECT_FALSE(rig.Frame->Session()->Modified());
    rig.Type("edtSiteName", "Bore 8");
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    // Sensor 2's zero multiplier showed as the 1.0 it counts as, held: only
    // the site name changed.
    EXPECT_EQ(ImageDifferences(rig.Working(), image), (QList<int>{kSiteName + 5}));
}

TEST(TfrCfgQuendalFX, WritingASensorBackClearsTheFlagBitsNoControlShows)
{
    // Bits 2, 5 and 6 of the flags byte at 39 are written as 0 with the
    // sensor; a sensor left alone keeps what it held.
    QByteArray image = FixtureImage();
    const int flags1 = kSensor1 + 39;
    const int flags2 = kSensor1 + kSensorStride + 39;
    image[flags1] = char(0x64 | 0x01);
    image[flags2] = char(0x64);
    TRig rig(image);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
    rig.Type("edtSensorName", "Flow");
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    EXPECT_EQ(quint8(rig.Working()[flags1]), 0x01);
    EXPECT_EQ(quint8(rig.Working()[flags2]), 0x64);
}

// Changes of sensor 1 set back before the next page change: once every
// field of the record is as loaded, its flag bits no control shows are the
// logger's again and nothing counts as changed; while one field still
// differs, they stay written as 0. Sensor 2 is never touched.
TEST(TfrCfgQuendalFX, ASensorSetBackFieldByFieldKeepsTheFlagBitsNoControlShows)
{
    const int flags1 = kSensor1 + 39;
    const int flags2 = kSensor1 + kSensorStride + 39;
    struct Case {
        const char* What;
        std::function<void(TRig&)> Change;
        std::function<void(TRig&)> Back;
        quint8 Flags1;
        bool Modified;
    };
    const Case cases[] = {
        {"name typed back", [](TRig& rig) { rig.Type("edtSensorName", "Flow"); },
         [](TRig& rig) { rig.Type("edtSensorName", "Level"); }, 0x65, false},
        {"log minimum clicked back", [](TRig& rig) { rig.Control<QCheckBox>("cbxLogMin")->click(); },
         [](TRig& rig) { rig.Control<QCheckBox>("cbxLogMin")->click(); }, 0x65, false},
        {"name typed back, the log rate still changed",
         [](TRig& rig) {
             rig.Type("edtSensorName", "Flow");
             rig.Control<QSpinBox>("spnNormalLogRate")->setValue(30);
         },
         [](TRig& rig) { rig.Type("edtSensorName", "Level"); }, 0x01, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        QByteArray image = FixtureImage();
        image[flags1] = char(0x64 | 0x01);
        image[flags2] = char(0x64);
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
        c.Change(rig);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        EXPECT_EQ(quint8(rig.Working()[flags1]) & 0x64, 0); // written as 0 with the change
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
        c.Back(rig);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        EXPECT_EQ(quint8(rig.Working()[flags1]), c.Flags1);
        EXPECT_EQ(quint8(rig.Working()[flags2]), 0x64);
        EXPECT_EQ(rig.Frame->Session()->Modified(), c.Modified);
        if (!c.Modified)
            EXPECT_EQ(rig.Working(), image);
    }
}

TEST(TfrCfgQuendalFX, TheSiteNameIsBoundedToItsField)
{
    TRig rig;
    rig.Type("edtSiteName", QString(30, QLatin1Char('s')));
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Working().mid(kSiteName, 20), QByteArray(19, 's') + QByteArray(1, '\0'));
    EXPECT_EQ(rig.Working().mid(20), FixtureImage().mid(20));
}

// The box is a 16-bit flag at 46, the offset an int16 at 48.
TEST(TfrCfgQuendalFX, ASaveRefusedByTheCommsAddressStoresNothingOfThePage)
{
    TRig rig;
    ExpectARefusedAddressStoresNothingOfThePage(rig, FixtureImage(),
                                                {46, 48, kSiteName, kStamp, "QF129999", "site.quendalfxcfg"});
}

TEST(TfrCfgQuendalFX, TheSerialNumberGivesTheCommsAddressWithinItsRange)
{
    // Serial QF123456: characters 5 to 8 read 3456.
    const TSerialAddressCase cases[] = {
        {"no offset", 0, true, 3456},
        {"with offset", 100, true, 3556},
        {"beyond the highest address", 30000, false, 7},
    };
    ExpectSerialCommsAddresses<TRig>(cases);
}

TEST(TfrCfgQuendalFX, TheRegistryMakesTheEditorForItsContentId)
{
    TFrameRegistry registry;
    RegisterFixedFrames(registry);
    ASSERT_TRUE(registry.Has(18));
    std::unique_ptr<TfrContentFrame> frame(registry.Make(18, nullptr));
    ASSERT_NE(dynamic_cast<TfrCfgQuendalFX*>(frame.get()), nullptr);
    EXPECT_EQ(frame->FrameName, "CONFIG_QUENDALFX");
}

TEST(TfrCfgQuendalFX, AnEditOfOnlyTheAddressOrSecurityStringIsSeenOnLeaving)
{
    ExpectAddressAndSecurityEditsSeenOnLeave<TRig>();
}

// The alarm grid shows all six alarms; its Sensor column is a list of
// "None" and the ten sensors by number and stored name (one not in use as
// the tree names it), and a pick stores the sensor's number in the alarm's
// record.
TEST(TfrCfgQuendalFX, TheAlarmSensorIsPickedFromTheSensorNames)
{
    QByteArray image = FixtureImage();
    PutText(image, kSensor1 + kSensorStride * 2, "Flow"); // sensor 3
    image[kSensor1 + kSensorStride * 2 + 16] = char(6);   // in use
    Put16(image, kAlarm1 + kAlarmStride * 3 + 12, 12);    // alarm 4: no such sensor
    TRig rig(image);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(7));
    auto* alarm1 = rig.Control<QComboBox>("AlarmSensor1");
    ASSERT_EQ(alarm1->count(), 11);
    EXPECT_EQ(alarm1->currentText(), "1: Level");
    EXPECT_EQ(alarm1->itemText(0), "None");
    EXPECT_EQ(alarm1->itemText(3), "3: Flow");
    EXPECT_EQ(alarm1->itemText(10), "10: Disabled");
    EXPECT_EQ(rig.Control<QComboBox>("AlarmSensor2")->currentText(), "None");
    EXPECT_EQ(rig.Control<QComboBox>("AlarmSensor4")->currentText(), "(stored: 12)");

    rig.Choose("AlarmSensor2", 3);
    rig.Type("AlarmTrigger2", "2.5");
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    // Alarm 2 at 472: sensor at 484, trigger at 476; alarm 4 keeps its code.
    EXPECT_EQ(Get16(rig.Working(), 484), 3);
    EXPECT_EQ(ImageDifferences(rig.Working(), image), (QList<int>{478, 479, 484}));

    // A renamed sensor is renamed in the lists too.
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(102));
    rig.Type("edtSensorName", "Rain");
    emit rig.Control<QLineEdit>("edtSensorName")->editingFinished();
    EXPECT_EQ(rig.Control<QComboBox>("AlarmSensor2")->currentText(), "3: Rain");

    // A trigger that is no number names its alarm.
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(7));
    rig.Type("AlarmReset5", "x");
    rig.Prompter.Clear();
    EXPECT_FALSE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Prompter.Messages(),
              QStringList{"Invalid reset for alarm 5. Please enter a valid number." + kSingleRangeTold});
}

TEST(TfrCfgQuendalFX, TheScalingCalculatorWorksOnTheFiveVoltInput)
{
    // Sensor 1 is 40 bytes at 56: source +16 (1 is the analogue input),
    // multiplier +20 and offset +24 (singles). The converter reads 0 to 5 V.
    QByteArray image = FixtureImage();
    image[56 + 16] = 1;
    TRig rig(image);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
    auto* button = rig.Control<QPushButton>("btnScalingWizard");
    ASSERT_FALSE(button->isHidden());
    // A 1 to 5 V signal for 0 to 100: 25 per volt, less 25.
    const TCalculatorSeen seen = RunCalculator(*button, {{"edtMinRaw", "1"}});
    EXPECT_EQ(seen.Opened, QStringList({"0.00V", "5.00V", "0.00", "5.00", "0.00", "100.00"}));
    EXPECT_EQ(seen.OutputTitle, " Scaled Output Range (Eng. Units) ");
    EXPECT_EQ(seen.Offset, "-25.00000");
    EXPECT_EQ(rig.Control<QLineEdit>("edtMultiplier")->text(), "25.0");
    EXPECT_EQ(rig.Control<QLineEdit>("edtOffset")->text(), "-25.0");
    EXPECT_EQ(GetFloat(rig.Working(), 56 + 20), 25.0f);
    EXPECT_EQ(GetFloat(rig.Working(), 56 + 24), -25.0f);
    EXPECT_TRUE(rig.Prompter.Calls().empty());
}

TEST(TfrCfgQuendalFX, TheAlarmGridKeepsItsOwnColumnsBesideTheBrellowFXLayout)
{
    ExpectAlarmGridKeepsItsColumnsBesideTheBrellowFXLayout<TfrCfgQuendalFX>(15, FixtureImage(), "QF123456");
}

// Choosing a source moves no field: the Scaling Calculator (analogue) and
// Input Debounce (pulse) rows keep their room.
TEST(TfrCfgQuendalFX, ChoosingASourceMovesNoField)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
    ExpectNoSourceMovesAField(rig.Frame.get());
}

} // namespace tfr_cfg_quendal_fx_test
