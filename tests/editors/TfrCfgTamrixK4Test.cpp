// ctest-label: regional
#include "TfrCfgTamrixK4.h"

#include "FieldPlaces.h"
#include "FixedEditorRig.h"
#include "FixedFrames.h"
#include "K4TestImage.h"
#include "TFrameRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

namespace tfr_cfg_tamrix_k4_test {

using namespace K4Test;

namespace {

struct TRig : TFixedRig<TfrCfgTamrixK4> {
    explicit TRig(const QByteArray& image = FixtureImage()) : TFixedRig(8, image) {}
};

const int kPageIds[] = {1, 2, 3, 4, 6, 100, 101, 102, 103, 33};

} // namespace

TEST(TfrCfgTamrixK4, EveryPageShowsWithoutWarningsAndChangesNothing)
{
    TQtWarnings warnings;
    {
        TRig rig;
        rig.WalkPages(kPageIds);
        EXPECT_EQ(rig.Frame->FrameName, "CONFIG_TAMRIXK4");
        EXPECT_EQ(rig.Working(), FixtureImage());

        EXPECT_EQ(rig.Control<QLineEdit>("edtSiteName")->text(), "Weir Pool");
        EXPECT_EQ(rig.Control<QLineEdit>("edtUTCOffset")->text(), "10.0");
        EXPECT_EQ(rig.Control<QSpinBox>("spnPINCode")->value(), 1234);
        EXPECT_EQ(rig.Control<QComboBox>("cbxRS232Speed")->currentText(), "9600");
        EXPECT_EQ(rig.Control<QTimeEdit>("dtpDIOEnd")->time(), QTime(18, 0));
        EXPECT_EQ(rig.Control<QSpinBox>("spnCommsAddress")->value(), 7);
        EXPECT_EQ(rig.Frame->Pages()->Node(100)->text(0), "1: Stage");
        EXPECT_EQ(rig.Frame->Pages()->Node(101)->text(0), "2: Disabled");
        // Timed scan: the rate shows and the port speed does not.
        EXPECT_FALSE(rig.Control<QSpinBox>("spnScanRate")->isHidden());
        EXPECT_TRUE(rig.Control<QComboBox>("cbxRS232Speed")->isHidden());
        EXPECT_EQ(rig.Control<QLineEdit>("edtSecurityString")->echoMode(), QLineEdit::Password);
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(rig.Working(), FixtureImage());
    }
    EXPECT_TRUE(TQtWarnings::List().isEmpty()) << TQtWarnings::List().join('\n').toStdString();
}

TEST(TfrCfgTamrixK4, AnEditOfOneControlChangesOnlyItsField)
{
    const int sensor2 = kSensor1 + kSensorStride;
    const TEditCase<TRig> cases[] = {
        {"site name", 1, [](TRig& rig) { rig.Type("edtSiteName", "Weir Pond"); }, {kSiteName + 7, kSiteName + 8}},
        {"PIN code", 1, [](TRig& rig) { rig.Control<QSpinBox>("spnPINCode")->setValue(1235); }, {kPINCode}},
        {"UTC offset", 1, [](TRig& rig) { rig.Type("edtUTCOffset", "-3.5"); }, {kUTCOffset, kUTCOffset + 1}},
        {"scan mode", 2, [](TRig& rig) { rig.Choose("cbxScanMode", 3); }, {kScanMode}},
        {"base address", 3, [](TRig& rig) { rig.Control<QSpinBox>("spnBaseAddress")->setValue(300); },
         {kBaseAddress, kBaseAddress + 1}},
        {"digital output off", 4, [](TRig& rig) { rig.Choose("cbxDIOMode", 0); }, {kDIOEnabled, kDIOMode}},
        {"sensor 2 log rate", 101, [](TRig& rig) { rig.Control<QSpinBox>("spnLogRate")->setValue(30); },
         {sensor2 + 82}},
    };
    ExpectEditsChangeOnlyTheirBytes<TRig>(cases, FixtureImage());
}

TEST(TfrCfgTamrixK4, CodesTheUserDidNotTouchSurviveTheWriteBack)
{
    QByteArray image = FixtureImage();
    // An unused date format code: shown as the first entry, held until one is picked.
    Put16(image, kDateFormat, 5);
    image[kSensor1 + 162] = char(42);      // SDI-12 address of a sensor that is no SDI-12 sensor
    image[kSensor1 + 15] = char(0xF0);     // the unused high bits of the logging flags
    TRig rig(image);
    rig.WalkPages(kPageIds);
    EXPECT_EQ(rig.Control<QComboBox>("cboDateFormat")->currentText(), "dd Mth yyyy (stored: 5)");
    rig.Type("edtSiteName", "Weir Pond");
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(ImageDifferences(rig.Working(), image), (QList<int>{kSiteName + 7, kSiteName + 8}));
}

TEST(TfrCfgTamrixK4, TheSiteNameKeepsItsTerminatorAndTheNextField)
{
    TRig rig;
    rig.Type("edtSiteName", QString(30, QLatin1Char('x')));
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Working().mid(kSiteName, kSiteNameBytes), QByteArray(19, 'x') + QByteArray(1, '\0'));
    EXPECT_EQ(rig.Working().mid(kSiteName + kSiteNameBytes), FixtureImage().mid(kSiteName + kSiteNameBytes));
}

TEST(TfrCfgTamrixK4, TheUtcOffsetMustLieBetweenMinusTwelveAndFourteenHours)
{
    struct TCase {
        const char* Name;
        const char* Text;
        bool Valid;
        int Minutes;
    };
    const TCase cases[] = {
        {"fourteen", "14", true, 840},       {"minus twelve", "-12", true, -720}, {"above", "14.5", false, 600},
        {"below", "-12.5", false, 600},      {"not a number", "abc", false, 600}, {"truncated", "5.99", true, 359},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        rig.Type("edtUTCOffset", QString::fromLatin1(c.Text));
        EXPECT_EQ(rig.Frame->ValidateGeneral(), c.Valid);
        EXPECT_EQ(Get16(rig.Working(), kUTCOffset), c.Minutes);
        EXPECT_EQ(rig.Prompter.Calls().size(), c.Valid ? 0u : 1u);
    }
}

TEST(TfrCfgTamrixK4, AScheduleEndBeforeItsStartIsRefusedInEveryMode)
{
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        TRig rig;
        rig.Choose("cbxDIOMode", mode);
        rig.Control<QTimeEdit>("dtpDIOEnd")->setTime(QTime(5, 0));
        EXPECT_FALSE(rig.Frame->ValidateGeneral());
        // The stored end shown again; the next pass stores nothing of it.
        EXPECT_EQ(rig.Control<QTimeEdit>("dtpDIOEnd")->time(), QTime(18, 0));
        EXPECT_EQ(Get16(rig.Working(), kDIOEnd), 1800);
        EXPECT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(Get16(rig.Working(), kDIOEnd), 1800);
        // Equal times are accepted.
        rig.Control<QTimeEdit>("dtpDIOEnd")->setTime(QTime(6, 0));
        EXPECT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(Get16(rig.Working(), kDIOEnd), 600);
    }
}

// A schedule the logger holds with its end before its start (12:60 is no
// time: held; 05:00 before 06:00) is the logger's: every page shows, an edit
// of another field is stored and saved, and leaving asks only about it.
// Only a change of the schedule itself is checked.
TEST(TfrCfgTamrixK4, AScheduleTheLoggerHoldsIsCheckedOnlyOnceTheUserChangesIt)
{
    const struct {
        const char* Name;
        qint16 End;
        bool Held;
    } cases[] = {{"an end that is no time", 1260, true}, {"an end before the start", 500, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = FixtureImage();
        Put16(image, kDIOEnd, c.End);
        TRig rig(image);
        rig.Prompter.Clear();
        rig.WalkPages(kPageIds);
        EXPECT_EQ(IsHeld(rig.Control<QTimeEdit>("dtpDIOEnd")), c.Held);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        rig.Type("edtSiteName", "Weir Pond");
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(ImageDifferences(rig.Working(), image), (QList<int>{kSiteName + 7, kSiteName + 8}));
        EXPECT_TRUE(rig.Prompter.Messages().isEmpty()) << rig.Prompter.Messages().join('|').toStdString();

        // The user's end before the start is refused.
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(4));
        rig.Control<QTimeEdit>("dtpDIOEnd")->setTime(QTime(5, 30));
        EXPECT_FALSE(rig.Frame->ValidateGeneral());
        // What the logger holds is shown again (held, or 05:00) and kept.
        EXPECT_EQ(IsHeld(rig.Control<QTimeEdit>("dtpDIOEnd")), c.Held);
        if (!c.Held)
            EXPECT_EQ(rig.Control<QTimeEdit>("dtpDIOEnd")->time(), QTime(5, 0));
        EXPECT_EQ(Get16(rig.Working(), kDIOEnd), c.End);
        EXPECT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(Get16(rig.Working(), kDIOEnd), c.End);
    }
}

TEST(TfrCfgTamrixK4, TheCommsAddressStaysWithinItsRange)
{
    TRig rig;
    auto* address = rig.Control<QSpinBox>("spnCommsAddress");
    address->setValue(40000);
    EXPECT_EQ(address->value(), 32767);
    EXPECT_TRUE(rig.Frame->Session()->Modified());
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Frame->Session()->TargetCommsAddress, 32767);
    EXPECT_EQ(rig.Working(), FixtureImage());
}

TEST(TfrCfgTamrixK4, TheRegistryMakesTheEditorForItsContentId)
{
    TFrameRegistry registry;
    RegisterFixedFrames(registry);
    ASSERT_TRUE(registry.Has(12));
    std::unique_ptr<TfrContentFrame> frame(registry.Make(12, nullptr));
    ASSERT_NE(dynamic_cast<TfrCfgTamrixK4*>(frame.get()), nullptr);
    EXPECT_EQ(frame->FrameName, "CONFIG_TAMRIXK4");
}

TEST(TfrCfgTamrixK4, AnEditOfOnlyTheAddressOrSecurityStringIsSeenOnLeaving)
{
    ExpectAddressAndSecurityEditsSeenOnLeave<TRig>();
}

// The digital output's enabled word at 722 follows the mode at 726 the user
// picks; an edit of another field leaves it as the logger holds it.
TEST(TfrCfgTamrixK4, TheDigitalOutputEnabledWordFollowsTheModeTheUserPicks)
{
    struct TCase {
        const char* Name;
        int Mode;
        int Enabled; // as stored
        int Written; // once the mode is picked again
    };
    const TCase cases[] = {
        {"schedule, read as off", 1, 0, 1},
        {"disabled, read as on", 0, 1, 0},
        {"on transmit, read as on", 4, 1, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = FixtureImage();
        Put16(image, 726, c.Mode);
        Put16(image, 722, c.Enabled);
        TRig rig(image);
        rig.Type("edtSiteName", "Weir Pond");
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(Get16(rig.Working(), 722), c.Enabled);
        EXPECT_EQ(Get16(rig.Working(), 726), c.Mode);

        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(4));
        rig.Choose("cbxDIOMode", rig.Control<QComboBox>("cbxDIOMode")->findData(qint64(c.Mode)));
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(Get16(rig.Working(), 722), c.Written);
        EXPECT_EQ(Get16(rig.Working(), 726), c.Mode);
    }
}

// The General fields are found by their names and read out by their
// captions, as in the other editors.
TEST(TfrCfgTamrixK4, TheGeneralFieldsHaveNamesAndAccessibleNames)
{
    TRig rig;
    const struct {
        const char* Name;
        const char* Caption;
    } fields[] = {
        {"edtSiteName", "Site Name"},   {"spnPINCode", "PIN Code"},
        {"edtUTCOffset", "UTC Offset"}, {"cboDateFormat", "Date Format"},
        {"edtSecurityString", "Security String"},
    };
    QWidget* general = rig.Frame->findChild<QWidget*>(QStringLiteral("tbsGeneral"));
    ASSERT_NE(general, nullptr);
    for (const auto& f : fields) {
        SCOPED_TRACE(f.Name);
        auto* field = general->findChild<QWidget*>(QLatin1String(f.Name));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->accessibleName(), QLatin1String(f.Caption));
    }
}

// Choosing a source moves no field: the SDI-12 rows and the Scaling
// Calculator sit below every other field.
TEST(TfrCfgTamrixK4, ChoosingASourceMovesNoField)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
    ExpectNoSourceMovesAField(rig.Frame.get());
}

} // namespace tfr_cfg_tamrix_k4_test
