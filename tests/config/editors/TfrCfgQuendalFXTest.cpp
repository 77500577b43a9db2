/*
 * Drives the TfrCfgQuendalFX editor through its own widgets and compares the resulting image bytes
 * with a hand-built fixture. Apart from the registry check, the tests build a TRig, which puts an
 * image into a profile in a temporary folder and opens the editor on it. Input goes in through
 * Type, Choose or a widget found with Control; ValidateGeneral then runs, and the session's
 * working copy is compared after it. Questions to the user go to a scripted prompter, so its
 * number of calls shows whether a value was refused.
 */
#include "TfrCfgQuendalFX.h"

#include "Clock.h"
#include "FixedFrames.h"
#include "QuendalFXTestImage.h"
#include "Prompter.h"
#include "TEditorSession.h"
#include "TFrameRegistry.h"
#include "TLoggerProfile.h"
#include "TPageTree.h"
#include "TestSupport.h"

#include <QAction>
#include <QCheckBox>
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

using namespace QuendalFXTest;

namespace {

// The offsets come out in ascending order and the tests compare whole lists, so expected offsets
// must be written in ascending order too. Only the length both images share is compared.
QList<int> Differences(const QByteArray& a, const QByteArray& b)
{
    QList<int> offsets;
    for (int i = 0; i < qMin(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            offsets.append(i);
    return offsets;
}

// A Qt message handler is a plain function with no object to keep state in, so the list it fills
// is a static. It outlives a test, which therefore clears it before trapping.
QStringList& Warnings()
{
    static QStringList warnings;
    return warnings;
}

// Keeps warnings and anything more severe, and passes nothing on to the handler it replaced.
void TrapWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // The offscreen platform's own notice about window sizes is no fault of ours.
    if (type != QtDebugMsg && type != QtInfoMsg && !text.contains(QLatin1String("propagateSizeHints")))
        Warnings().append(text);
}

struct TRig {
    TTempSettings Settings;
    QTemporaryDir Base;
    TLoggerProfile Profile{Base.path()};
    TScriptedPrompter Prompter;
    TManualClock Clock{QDateTime(QDate(2026, 5, 4), QTime(10, 30), Qt::UTC)};
    // Declared last so that it is destroyed first: the frame holds pointers to the profile,
    // prompter and clock above, which must outlive it.
    std::unique_ptr<TfrCfgQuendalFX> Frame;

    // The default image is the fixture; a test that needs odd bytes alters its own copy and passes
    // it in, since the editor is already open when this returns.
    explicit TRig(const QByteArray& image = FixtureImage())
    {
        Profile.Name = "Bore";
        Profile.CommsAddr = 7;
        Profile.SerialNo = "QF123456";
        Profile.SetLoggerType(15);
        *Profile.ModelImage() = image;
        QDir(Base.path()).mkpath("Bore");
        TFixedEditorServices services;
        services.Prompter = &Prompter;
        services.Clock = &Clock;
        // A fixed clock and UTC keep the results independent of the time and zone of the machine.
        services.Zone = QTimeZone::utc();
        services.BaseFolder = Base.path();
        Frame = std::make_unique<TfrCfgQuendalFX>(nullptr, services);
        // Initialise takes no arguments, so the profile, with its image already in place, has to
        // be assigned before it.
        Frame->LoggerProfile = &Profile;
        Frame->Initialise();
        Frame->show();
    }

    template <typename T>
    T* Control(const char* name) const
    {
        // Both the object name and the widget type must match; a miss is reported under the name
        // asked for.
        T* control = Frame->findChild<T*>(QLatin1String(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    // Real key presses make the line edit emit textEdited, which setText would not.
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
        // setCurrentIndex alone does not emit activated, which Qt keeps for a choice made by the
        // user, so it is sent by hand.
        emit list->activated(index);
    }

    [[nodiscard]] const QByteArray& Working() const { return Frame->Session()->WorkingCopy(); }
};

// Ids 100 to 109 are the ten sensor pages, sensor n at 99 + n: page 102 is sensor 3.
const int kPageIds[] = {1, 3, 15, 6, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 7};

} // namespace

TEST(TfrCfgQuendalFX, EveryPageShowsWithoutWarningsAndChangesNothing)
{
    Warnings().clear();
    const QtMessageHandler previous = qInstallMessageHandler(&TrapWarning);
    {
        // The rig lives in an inner block so that it is torn down while the trap is still
        // installed, and warnings from closing the editor count too.
        TRig rig;
        for (const int id : kPageIds) {
            SCOPED_TRACE(id);
            EXPECT_TRUE(rig.Frame->Pages()->ShowPage(id));
            EXPECT_EQ(rig.Frame->Pages()->CurrentPageId(), id);
        }
        EXPECT_TRUE(rig.Prompter.Calls().empty());
        EXPECT_EQ(rig.Frame->FrameName, "CONFIG_QUENDALFX");
        EXPECT_EQ(rig.Working(), FixtureImage());
        EXPECT_FALSE(rig.Frame->Session()->Modified());

        EXPECT_EQ(rig.Control<QLineEdit>("edtSiteName")->text(), "Bore 7");
        EXPECT_EQ(rig.Control<QLineEdit>("edtUTCOffset")->text(), "9.5");
        EXPECT_EQ(rig.Control<QComboBox>("cboUserSDI12Address")->currentText(), "3");
        EXPECT_EQ(rig.Control<QTimeEdit>("dtpMeasureInterval")->time(), QTime(0, 15));
        EXPECT_EQ(rig.Frame->Pages()->Node(100)->text(0), "1: Level");
        EXPECT_EQ(rig.Frame->Pages()->Node(109)->text(0), "10: Disabled");
        EXPECT_EQ(rig.Control<QLineEdit>("edtSecurityString")->echoMode(), QLineEdit::Password);
        // The first comparison shows that visiting pages changes nothing; this one shows that
        // writing untouched controls back gives the same bytes.
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(rig.Working(), FixtureImage());
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(Warnings().isEmpty()) << Warnings().join('\n').toStdString();
}

TEST(TfrCfgQuendalFX, AnEditOfOneControlChangesOnlyItsField)
{
    struct TCase {
        const char* Name;
        int Page;
        std::function<void(TRig&)> Edit;
        QList<int> Changed;
    };
    // Records are counted from zero strides: sensor 3 starts two strides after sensor 1, and alarm
    // 2 one stride after alarm 1.
    const int sensor3 = kSensor1 + kSensorStride * 2;
    const int alarm2 = kAlarm1 + kAlarmStride;
    const TCase cases[] = {
        {"site name", 1, [](TRig& rig) { rig.Type("edtSiteName", "Bore 8"); }, {kSiteName + 5}},
        {"UTC offset", 1, [](TRig& rig) { rig.Type("edtUTCOffset", "10"); }, {kUTCOffset}},
        {"SDI-12 address", 1, [](TRig& rig) { rig.Choose("cboUserSDI12Address", 5); }, {kSDI12Address}},
        {"Modbus address", 3, [](TRig& rig) { rig.Control<QSpinBox>("spnModbusAddress")->setValue(2); },
         {kModbusAddress}},
        {"sensor 3 log rate", 102, [](TRig& rig) { rig.Control<QSpinBox>("spnNormalLogRate")->setValue(30); },
         {sensor3 + 18}},
        {"alarm 2 duration", 7,
         [](TRig& rig) {
             // The alarm number comes first, because it selects the record DurMins edits; the
             // change must then appear in alarm 2 and leave alarm 1 alone.
             rig.Control<QSpinBox>("spnAlarmNumber")->setValue(2);
             rig.Control<QSpinBox>("DurMins")->setValue(5);
         },
         {alarm2 + 2}},
        {"alarm 1 enable", 7, [](TRig& rig) { rig.Control<QCheckBox>("Enable")->click(); }, {kAlarm1}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh editor for each case, so that the edits do not add up in the list of
        // differences.
        TRig rig;
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(c.Page));
        c.Edit(rig);
        EXPECT_TRUE(rig.Frame->Session()->Modified());
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(Differences(rig.Working(), FixtureImage()), c.Changed);
        EXPECT_TRUE(rig.Prompter.Calls().empty());
    }
}

TEST(TfrCfgQuendalFX, CodesTheUserDidNotTouchSurviveTheWriteBack)
{
    QByteArray image = FixtureImage();
    Put16(image, kSDI12Address, 'x'); // no digit
    Put16(image, 22, 2);              // a date format code no entry shows
    PutFloat(image, kSensor1 + kSensorStride + 20, 0.0f); // sensor 2 multiplier 0
    image[kProgramOnly + 10] = 'p';
    TRig rig(image);
    // Showing every page gives each one the chance to load, and perhaps normalise, the odd values
    // set above.
    for (const int id : kPageIds)
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(id));
    EXPECT_FALSE(rig.Frame->Session()->Modified());
    rig.Type("edtSiteName", "Bore 8");
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    // Compared with the altered image, not the fixture, so the odd codes themselves must come
    // back. "Bore 7" to "Bore 8" changes only the character at index 5.
    EXPECT_EQ(Differences(rig.Working(), image), QList<int>{kSiteName + 5});
}

TEST(TfrCfgQuendalFX, TheSiteNameIsBoundedToItsField)
{
    TRig rig;
    rig.Type("edtSiteName", QString(30, QLatin1Char('s')));
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    // Of the 30 characters typed, 19 are kept and the twentieth byte stays a terminating zero.
    EXPECT_EQ(rig.Working().mid(kSiteName, 20), QByteArray(19, 's') + QByteArray(1, '\0'));
    EXPECT_EQ(rig.Working().mid(20), FixtureImage().mid(20));
}

TEST(TfrCfgQuendalFX, TheSerialNumberGivesTheCommsAddressWithinItsRange)
{
    struct TCase {
        const char* Name;
        int Offset;
        bool Valid;
        int Address;
    };
    // Serial QF123456: characters 5 to 8 read 3456.
    const TCase cases[] = {
        {"no offset", 0, true, 3456},
        {"with offset", 100, true, 3556},
        {"beyond the highest address", 30000, false, 7},
    };
    // The offset is added to the serial digits: 3456 + 100 = 3556. A refused address asks the user
    // once and leaves the profile's address 7 as the target.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        rig.Control<QCheckBox>("chkAddressFromSerNum")->click();
        rig.Control<QSpinBox>("spnAddressOffset")->setValue(c.Offset);
        EXPECT_EQ(rig.Frame->ValidateGeneral(), c.Valid);
        EXPECT_EQ(rig.Frame->Session()->TargetCommsAddress, c.Address);
        EXPECT_EQ(rig.Prompter.Calls().size(), c.Valid ? 0u : 1u);
    }
}

TEST(TfrCfgQuendalFX, TheRegistryMakesTheEditorForItsContentId)
{
    TFrameRegistry registry;
    RegisterFixedFrames(registry);
    ASSERT_TRUE(registry.Has(18));
    // Make returns a bare pointer that the caller owns. The content id 18 is a different number
    // from the logger type 15 the rig sets.
    std::unique_ptr<TfrContentFrame> frame(registry.Make(18, nullptr));
    ASSERT_NE(dynamic_cast<TfrCfgQuendalFX*>(frame.get()), nullptr);
    EXPECT_EQ(frame->FrameName, "CONFIG_QUENDALFX");
}
