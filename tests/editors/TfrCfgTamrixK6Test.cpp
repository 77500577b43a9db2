// ctest-label: regional
#include "TfrCfgTamrixK6.h"

#include "FieldPlaces.h"
#include "FixedEditorRig.h"
#include "FixedFrames.h"
#include "K6TestImage.h"
#include "TFrameRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

namespace tfr_cfg_tamrix_k6_test {

using namespace K6Test;

namespace {

// Without an argument the rig starts from the shared fixture image. A test that needs other stored
// values passes its own changed copy, and then compares against that copy.
struct TRig : TFixedRig<TfrCfgTamrixK6> {
    explicit TRig(const QByteArray& image = FixtureImage()) : TFixedRig(5, image) {}
};

// Pages 100 to 105 belong to sensors 1 to 6, so a sensor's page is 99 plus its number: page 105
// shows "6: Disabled".
const int kPageIds[] = {1, 2, 3, 4, 6, 100, 101, 102, 103, 104, 105, 30, 31, 32, 33, 8, 9};

} // namespace

TEST(TfrCfgTamrixK6, EveryPageShowsWithoutWarningsAndChangesNothing)
{
    // Declared outside the rig's block, so warnings raised while the rig is destroyed are in the
    // list too when it is checked at the end.
    TQtWarnings warnings;
    {
        TRig rig;
        rig.WalkPages(kPageIds);
        EXPECT_EQ(rig.Frame->FrameName, "CONFIG_TAMRIXK6");
        // Compared before any validation: showing a page must not write to the working image by
        // itself.
        EXPECT_EQ(rig.Working(), FixtureImage());

        EXPECT_EQ(rig.Control<QLineEdit>("edtSiteName")->text(), "Hill Top");
        EXPECT_EQ(rig.Control<QLineEdit>("edtUTCOffset")->text(), "10.0");
        EXPECT_EQ(rig.Control<QLineEdit>("edtIPAccept2")->text(), "192.168.0.2");
        EXPECT_EQ(rig.Control<QTimeEdit>("dtpDIO2End")->time(), QTime(17, 0));
        // The fixture holds code 2 here, and the box shows that code itself, with no caption in
        // front of it.
        EXPECT_EQ(rig.Control<QComboBox>("cbxCameraResolution")->currentText(), "(stored: 2)");
        EXPECT_EQ(rig.Frame->Pages()->Node(100)->text(0), "1: Rain");
        EXPECT_EQ(rig.Frame->Pages()->Node(105)->text(0), "6: Disabled");
        EXPECT_EQ(rig.Control<QLineEdit>("edtSecurityString")->echoMode(), QLineEdit::Password);
        EXPECT_EQ(rig.Control<QLineEdit>("edtPassword")->echoMode(), QLineEdit::Password);
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        // Validation writes the controls back, so this second comparison proves that each value
        // shown converts back to the same bytes.
        EXPECT_EQ(rig.Working(), FixtureImage());
    }
    EXPECT_TRUE(TQtWarnings::List().isEmpty()) << TQtWarnings::List().join('\n').toStdString();
}

TEST(TfrCfgTamrixK6, AnEditOfOneControlChangesOnlyItsField)
{
    // Sensor records lie a fixed stride apart, so the sixth starts five strides after the first.
    // The second DIO record likewise starts one stride after DIO 1.
    const int sensor6 = kSensor1 + kSensorStride * 5;
    const int dio2 = kDIO1 + kDIOStride;
    const TEditCase<TRig> cases[] = {
        {"site name", 1, [](TRig& rig) { rig.Type("edtSiteName", "Hill Tap"); }, {kSiteName + 6}},
        {"camera resolution", 8, [](TRig& rig) { rig.Choose("cbxCameraResolution", 4); }, {kCameraResolution}},
        {"DIO 2 interval", 4, [](TRig& rig) { rig.Control<QSpinBox>("spnDIO2Interval")->setValue(5); }, {dio2 + 8}},
        {"DIO 1 enable", 4, [](TRig& rig) { rig.Control<QCheckBox>("chkDIO1Enable")->click(); }, {kDIO1}},
        {"force connect", 3, [](TRig& rig) { rig.Control<QCheckBox>("chkForceConnect")->click(); }, {76}},
        {"battery log rate", 30, [](TRig& rig) { rig.Control<QSpinBox>("spnBattLogRate")->setValue(60); },
         {kBattery + 6}},
        {"IP acceptance 1", 3, [](TRig& rig) { rig.Type("edtIPAccept1", "10.0.0.1"); },
         {kIPAccept1 + 2, kIPAccept1 + 3}},
        {"sensor 6 log rate", 105, [](TRig& rig) { rig.Control<QSpinBox>("spnLogRate")->setValue(30); },
         {sensor6 + 82}},
    };
    ExpectEditsChangeOnlyTheirBytes<TRig>(cases, FixtureImage());
}

TEST(TfrCfgTamrixK6, CodesTheUserDidNotTouchSurviveTheWriteBack)
{
    QByteArray image = FixtureImage();
    Put16(image, kDateFormat, 5); // an unused date format code: shown as the first entry, kept until one is picked
    TRig rig(image);
    rig.WalkPages(kPageIds);
    EXPECT_EQ(rig.Control<QComboBox>("cbxDateFormat")->currentText(), "dd Mth yyyy (stored: 5)");
    // An unrelated edit gives the write-back something to store. If the date format box wrote its
    // first entry instead of the held 5, its bytes would appear in the difference below.
    rig.Type("edtSiteName", "Hill Tap");
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    // The reference is the changed image, not the fixture, because code 5 counts as what the
    // logger holds.
    EXPECT_EQ(ImageDifferences(rig.Working(), image), QList<int>{kSiteName + 6});
    EXPECT_EQ(Get16(rig.Working(), kCameraResolution), 2);
}

TEST(TfrCfgTamrixK6, RefusedEntriesNameTheirFieldAndWriteNothing)
{
    struct TCase {
        const char* Name;
        std::function<void(TRig&)> Edit;
        const char* Message;
    };
    // The entries sit close to what is accepted where that matters: 300 is past the 255 an octet
    // can hold, and 14.01 is just over the upper limit of 14 hours. The primary IP gets a single
    // blank rather than no text.
    const TCase cases[] = {
        {"IP acceptance with three parts", [](TRig& rig) { rig.Type("edtIPAccept3", "10.0.0"); },
         "Invalid IP Acceptance address 3. Please enter a valid address."},
        {"IP acceptance octet too large", [](TRig& rig) { rig.Type("edtIPAccept1", "10.0.0.300"); },
         "Invalid IP Acceptance address 1. Please enter a valid address."},
        {"empty primary IP", [](TRig& rig) { rig.Type("edtPrimaryIP", " "); },
         "Invalid primary IP address. Please re-enter."},
        {"comms end before start",
         [](TRig& rig) { rig.Control<QTimeEdit>("dtpCommsEnd")->setTime(QTime(5, 0)); },
         "Invalid comms schedule end time. End time must be greater than start time."},
        {"DIO 2 end before start",
         [](TRig& rig) { rig.Control<QTimeEdit>("dtpDIO2End")->setTime(QTime(7, 0)); },
         "Invalid DIO schedule end time. End time must be greater than start time."},
        {"battery offset", [](TRig& rig) { rig.Type("edtBattOffset", "x"); },
         "Invalid battery offset. Please enter a valid number."},
        {"UTC offset", [](TRig& rig) { rig.Type("edtUTCOffset", "14.01"); },
         "Invalid offset. Must be between -12 and +14 hours."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        // A valid edit goes in beside the refused one. As the whole image must still equal the
        // fixture, one refused field has to hold back the good site name as well.
        rig.Type("edtSiteName", "Hill Tap");
        c.Edit(rig);
        EXPECT_FALSE(rig.Frame->ValidateGeneral());
        // Exactly one prompt may appear. This has to be an ASSERT, since front() on an empty list
        // is undefined.
        ASSERT_EQ(rig.Prompter.Calls().size(), 1u);
        EXPECT_TRUE(rig.Prompter.Calls().front().Text.contains(QLatin1String(c.Message)))
            << rig.Prompter.Calls().front().Text.toStdString();
        EXPECT_EQ(rig.Working(), FixtureImage());
    }
}

TEST(TfrCfgTamrixK6, UnsafeValuesChangeOnlyWhileAllowed)
{
    ExpectUnsafeValuesGated<TRig>(kAPN);
}

TEST(TfrCfgTamrixK6, ClearingTheUnsafeValuesBoxTellsWhatThePageCannotStore)
{
    // The acceptance address case pairs a text that cannot be stored, 10.0. with two octets
    // missing, with a complete address that can.
    const TUnsafeRefusalCase cases[] = {
        kApnOutsideTheCodePage,
        {"an IP acceptance address half typed", "edtIPAccept1", QStringLiteral("10.0."), QStringLiteral("10.0.0.1"),
         "IP Acceptance address 1", "telemetry.apn"},
    };
    ExpectUnsafeRefusalsKeepTheBoxTicked<TRig>(cases, kAPN);
}

TEST(TfrCfgTamrixK6, TheRegistryMakesTheEditorForItsContentId)
{
    TFrameRegistry registry;
    RegisterFixedFrames(registry);
    ASSERT_TRUE(registry.Has(15));
    // Made without a parent, so the unique_ptr is the sole owner and deletes the frame when the
    // test ends.
    std::unique_ptr<TfrContentFrame> frame(registry.Make(15, nullptr));
    // The cast gives null for any other frame type, and the ASSERT then stops the test before the
    // frame is used.
    ASSERT_NE(dynamic_cast<TfrCfgTamrixK6*>(frame.get()), nullptr);
    EXPECT_EQ(frame->FrameName, "CONFIG_TAMRIXK6");
}

TEST(TfrCfgTamrixK6, AnEditOfOnlyTheAddressOrSecurityStringIsSeenOnLeaving)
{
    ExpectAddressAndSecurityEditsSeenOnLeave<TRig>();
}

// Choosing a source moves no field: the SDI-12 rows keep their room above
// Multiplier.
TEST(TfrCfgTamrixK6, ChoosingASourceMovesNoField)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
    ExpectNoSourceMovesAField(rig.Frame.get());
}

// The site name is 20 bytes at 1082. Whatever is typed into it (of any
// length, with blanks, at the full length and past it), the bytes outside
// the field stay as the logger holds them; typed back to the name the
// logger holds, after a longer one was stored, the field's bytes are the
// logger's again, those after its end too.
TEST(TfrCfgTamrixK6, ATypedSiteNameChangesNoByteOutsideItsField)
{
    constexpr int kSite = 1082;
    constexpr int kSiteSize = 20;
    const QByteArray image = FixtureImage();
    // Returns the offsets that differ outside bytes 1082 to 1101, over the length both images
    // share, so a failure names the bytes that were hit.
    const auto outside = [&](const QByteArray& working) {
        QList<int> changed;
        for (int i = 0; i < working.size() && i < image.size(); ++i)
            if ((i < kSite || i >= kSite + kSiteSize) && working[i] != image[i])
                changed << i;
        return changed;
    };
    // The lengths surround the 20 bytes of the field: empty, 1, 19, exactly 20 with and without a
    // trailing blank, and 25. One name has a letter outside ASCII, which takes two bytes in UTF-8.
    const char* const typed[] = {
        "", "a", "Pegel S\u00FCd", "a a a a a a a a a a ", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRSTUVWXY",
        "Hill Top River Road", " Hill Top ",
    };
    for (const char* text : typed) {
        SCOPED_TRACE(text);
        TRig rig;
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        // The pointer is used again after the page change below, so the control must outlive
        // leaving its page.
        auto* site = rig.Control<QLineEdit>("edtSiteName");
        TypeLetters(*site, QString::fromUtf8(text));
        (void)rig.Frame->ValidateGeneral();
        // The validation result is ignored above because this must hold whether the name is
        // accepted or refused.
        EXPECT_EQ(outside(rig.Working()), QList<int>());
        // Leaving page 1 must succeed after every one of these names, before the stored name is
        // typed again.
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(2));
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        TypeLetters(*site, QStringLiteral("Hill Top"));
        (void)rig.Frame->ValidateGeneral();
        EXPECT_EQ(outside(rig.Working()), QList<int>());
        // "Hill Top" fills only 8 of the 20 bytes, so the comparison also covers the 12 after it.
        // Hex text makes unprintable bytes readable in a failure.
        EXPECT_EQ(rig.Working().mid(kSite, kSiteSize).toHex(' '), image.mid(kSite, kSiteSize).toHex(' '));
    }
}

} // namespace tfr_cfg_tamrix_k6_test
