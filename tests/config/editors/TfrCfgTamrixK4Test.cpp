/*
 * Runs the TfrCfgTamrixK4 editor as a user would and checks which bytes of the logger image
 * change, and which input is refused. TRig opens the editor on a temporary profile holding the
 * fixture image or a test's altered copy. The tests set widgets, call ValidateGeneral to have the
 * controls checked and written back, and then read the session's working copy. The comms address
 * is the exception: it is held in the session as the target address and never reaches the image.
 */
#include "TfrCfgTamrixK4.h"

#include "Clock.h"
#include "FixedFrames.h"
#include "K4TestImage.h"
#include "Prompter.h"
#include "TEditorSession.h"
#include "TFrameRegistry.h"
#include "TLoggerProfile.h"
#include "TPageTree.h"
#include "TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace K4Test;

namespace {

// Reports positions rather than a yes or no, so a failed comparison names the bytes that were
// wrongly touched or missed. The order is ascending, as the expected lists must be.
QList<int> Differences(const QByteArray& a, const QByteArray& b)
{
    QList<int> offsets;
    for (int i = 0; i < qMin(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            offsets.append(i);
    return offsets;
}

// Shared between the trap and the test that reads it; being static, it keeps its entries until
// they are cleared.
QStringList& Warnings()
{
    static QStringList warnings;
    return warnings;
}

// Replaces the current handler without calling it, so trapped messages appear only in the test's
// own failure text.
void TrapWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // The offscreen platform's own notice about window sizes is no fault of ours.
    if (type != QtDebugMsg && type != QtInfoMsg && !text.contains(QLatin1String("propagateSizeHints")))
        Warnings().append(text);
}

// The order of the members matters: Profile is built from the path of Base, and Frame, which
// points to Profile, Prompter and Clock, comes last and so is destroyed before them.
struct TRig {
    TTempSettings Settings;
    QTemporaryDir Base;
    TLoggerProfile Profile{Base.path()};
    TScriptedPrompter Prompter;
    TManualClock Clock{QDateTime(QDate(2026, 5, 4), QTime(10, 30), Qt::UTC)};
    std::unique_ptr<TfrCfgTamrixK4> Frame;

    // Everything the editor reads is in place before Initialise: the logger type, the image, the
    // profile's folder and the services. Later changes to the caller's image do not reach the
    // editor, as the bytes have been assigned to the profile.
    explicit TRig(const QByteArray& image = FixtureImage())
    {
        Profile.Name = "Weir";
        Profile.CommsAddr = 7;
        Profile.SetLoggerType(8);
        *Profile.ModelImage() = image;
        QDir(Base.path()).mkpath("Weir");
        TFixedEditorServices services;
        services.Prompter = &Prompter;
        services.Clock = &Clock;
        services.Zone = QTimeZone::utc();
        services.BaseFolder = Base.path();
        Frame = std::make_unique<TfrCfgTamrixK4>(nullptr, services);
        Frame->LoggerProfile = &Profile;
        Frame->Initialise();
        Frame->show();
    }

    template <typename T>
    T* Control(const char* name) const
    {
        T* control = Frame->findChild<T*>(QLatin1String(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    // Clears the old text first, so the result is exactly the text given, and uses key events so
    // that the edit counts as the user's.
    void Type(const char* name, const QString& text)
    {
        auto* edit = Control<QLineEdit>(name);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    void Choose(const char* name, int index)
    {
        auto* list = Control<QComboBox>(name);
        list->setCurrentIndex(index);
        // Handlers of activated would not run from setCurrentIndex alone, which emits only the
        // index change signals.
        emit list->activated(index);
    }

    // Edits still waiting in the controls may not be here yet, so the tests call ValidateGeneral
    // before reading it.
    [[nodiscard]] const QByteArray& Working() const { return Frame->Session()->WorkingCopy(); }
};

// Ids 100 to 103 are the four sensor pages, starting with sensor 1 at 100.
const int kPageIds[] = {1, 2, 3, 4, 6, 100, 101, 102, 103, 33};

} // namespace

TEST(TfrCfgTamrixK4, EveryPageShowsWithoutWarningsAndChangesNothing)
{
    Warnings().clear();
    // The earlier handler is kept and put back after the inner block, so the trap also covers the
    // destruction of the rig.
    const QtMessageHandler previous = qInstallMessageHandler(&TrapWarning);
    {
        TRig rig;
        for (const int id : kPageIds) {
            SCOPED_TRACE(id);
            EXPECT_TRUE(rig.Frame->Pages()->ShowPage(id));
            EXPECT_EQ(rig.Frame->Pages()->CurrentPageId(), id);
        }
        EXPECT_TRUE(rig.Prompter.Calls().empty());
        EXPECT_EQ(rig.Frame->FrameName, "CONFIG_TAMRIXK4");
        EXPECT_EQ(rig.Working(), FixtureImage());
        EXPECT_FALSE(rig.Frame->Session()->Modified());

        EXPECT_EQ(rig.Control<QLineEdit>("edtSiteName")->text(), "Weir Pool");
        EXPECT_EQ(rig.Control<QLineEdit>("edtUTCOffset")->text(), "10.0");
        EXPECT_EQ(rig.Control<QSpinBox>("spnPINCode")->value(), 1234);
        EXPECT_EQ(rig.Control<QComboBox>("cbxRS232Speed")->currentText(), "9600");
        EXPECT_EQ(rig.Control<QTimeEdit>("dtpDIOEnd")->time(), QTime(18, 0));
        // This 7 comes from the profile's CommsAddr, not from the image.
        EXPECT_EQ(rig.Control<QSpinBox>("spnCommsAddress")->value(), 7);
        EXPECT_EQ(rig.Frame->Pages()->Node(100)->text(0), "1: Stage");
        EXPECT_EQ(rig.Frame->Pages()->Node(101)->text(0), "2: Disabled");
        // Timed scan: the rate shows and the port speed does not.
        EXPECT_FALSE(rig.Control<QSpinBox>("spnScanRate")->isHidden());
        // isHidden tells whether the control itself was hidden; isVisible would also be false for
        // a control whose page is not the one showing.
        EXPECT_TRUE(rig.Control<QComboBox>("cbxRS232Speed")->isHidden());
        EXPECT_EQ(rig.Control<QLineEdit>("edtSecurityString")->echoMode(), QLineEdit::Password);
        // With nothing edited, the write-back has to reproduce the fixture byte for byte.
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(rig.Working(), FixtureImage());
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(Warnings().isEmpty()) << Warnings().join('\n').toStdString();
}

TEST(TfrCfgTamrixK4, AnEditOfOneControlChangesOnlyItsField)
{
    struct TCase {
        const char* Name;
        int Page;
        std::function<void(TRig&)> Edit;
        QList<int> Changed;
    };
    const int sensor2 = kSensor1 + kSensorStride;
    // Fields are little-endian and only bytes that really differ are listed. The PIN goes from
    // 1234 (0x04D2) to 1235 (0x04D3), so one byte changes; the UTC offset goes from 600 minutes
    // (0x0258) to -210 (0xFF2E), so both do. "Weir Pool" and "Weir Pond" differ at indexes 7 and
    // 8. Switching the digital output off writes two fields from one choice.
    const TCase cases[] = {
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
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        // The page is shown before the edit, as it would be for a user, and the edit must then
        // mark the session modified without asking anything.
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(c.Page));
        c.Edit(rig);
        EXPECT_TRUE(rig.Frame->Session()->Modified());
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(Differences(rig.Working(), FixtureImage()), c.Changed);
        EXPECT_TRUE(rig.Prompter.Calls().empty());
    }
}

TEST(TfrCfgTamrixK4, CodesTheUserDidNotTouchSurviveTheWriteBack)
{
    // The odd values go in before the rig is built, so the editor meets them as if they had been
    // read from a logger.
    QByteArray image = FixtureImage();
    Put16(image, kDateFormat, 5);          // a code no list entry shows
    image[kSensor1 + 162] = char(42);      // SDI-12 address of a sensor that is no SDI-12 sensor
    image[kSensor1 + 15] = char(0xF0);     // the unused high bits of the logging flags
    TRig rig(image);
    for (const int id : kPageIds)
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(id));
    rig.Type("edtSiteName", "Weir Pond");
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    // The base of the comparison is the altered image: had the editor replaced a code it cannot
    // show with a default, that offset would appear here as well.
    EXPECT_EQ(Differences(rig.Working(), image), (QList<int>{kSiteName + 7, kSiteName + 8}));
}

TEST(TfrCfgTamrixK4, TheSiteNameKeepsItsTerminatorAndTheNextField)
{
    TRig rig;
    rig.Type("edtSiteName", QString(30, QLatin1Char('x')));
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    // The name fills at most 19 of its 20 bytes, leaving room for the zero; the next check makes
    // sure the rest of the typed text did not run into the following field.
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
    // Hours are stored as whole minutes and both limits are allowed: 14 gives 840 and -12 gives
    // -720. A fraction of a minute is dropped, 5.99 * 60 = 359.4 becoming 359. Refused text leaves
    // the fixture's 600 in the image and asks once.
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
    // Mode 0 is the digital output switched off; the times are checked even then.
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        TRig rig;
        rig.Choose("cbxDIOMode", mode);
        rig.Control<QTimeEdit>("dtpDIOEnd")->setTime(QTime(5, 0));
        EXPECT_FALSE(rig.Frame->ValidateGeneral());
        // The refusal moves the end up to the start, 06:00, in the control only; the image still
        // holds the old end.
        EXPECT_EQ(rig.Control<QTimeEdit>("dtpDIOEnd")->time(), QTime(6, 0));
        EXPECT_EQ(Get16(rig.Working(), kDIOEnd), 1800);
        // Equal times are accepted.
        EXPECT_TRUE(rig.Frame->ValidateGeneral());
        // Times are stored as hours * 100 + minutes, so 06:00 is 600 and 18:00 is 1800. The second
        // call accepts the corrected end and writes it.
        EXPECT_EQ(Get16(rig.Working(), kDIOEnd), 600);
    }
}

TEST(TfrCfgTamrixK4, TheCommsAddressStaysWithinItsRange)
{
    TRig rig;
    auto* address = rig.Control<QSpinBox>("spnCommsAddress");
    address->setValue(40000);
    // The spin box itself limits 40000 to its maximum, so validation meets a valid number and has
    // nothing to refuse.
    EXPECT_EQ(address->value(), 32767);
    EXPECT_TRUE(rig.Frame->Session()->Modified());
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Frame->Session()->TargetCommsAddress, 32767);
    // The new address goes to the session's target and leaves the image as it was.
    EXPECT_EQ(rig.Working(), FixtureImage());
}

TEST(TfrCfgTamrixK4, TheRegistryMakesTheEditorForItsContentId)
{
    TFrameRegistry registry;
    RegisterFixedFrames(registry);
    ASSERT_TRUE(registry.Has(12));
    // Only the type and name are checked, on a frame with no profile assigned and Initialise not
    // called. Content id 12 is separate from the logger type 8 used by the rig.
    std::unique_ptr<TfrContentFrame> frame(registry.Make(12, nullptr));
    ASSERT_NE(dynamic_cast<TfrCfgTamrixK4*>(frame.get()), nullptr);
    EXPECT_EQ(frame->FrameName, "CONFIG_TAMRIXK4");
}
