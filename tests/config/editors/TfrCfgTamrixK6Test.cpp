/*
 * Drives the Tamrix K6 configuration editor through its widgets, found by object name, and checks
 * byte for byte what reaches the session's working copy of the image. All tests but the registry
 * one build a TRig, which wires a frame to a temporary folder, a scripted prompter and a fixed
 * clock. Edits are made on the controls, ValidateGeneral() then takes them into the working copy
 * or refuses them with a prompt, and the result is compared with the fixture image. The frame must
 * have its profile before Initialise() runs.
 */
#include "TfrCfgTamrixK6.h"

#include "Clock.h"
#include "FixedFrames.h"
#include "K6TestImage.h"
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

using namespace K6Test;

namespace {

// Gives the differing offsets in ascending order, so tests can compare them with a literal list.
// Only the common length is compared; a difference in size does not show here.
QList<int> Differences(const QByteArray& a, const QByteArray& b)
{
    QList<int> offsets;
    for (int i = 0; i < qMin(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            offsets.append(i);
    return offsets;
}

// Qt's message handler is a plain function without a context pointer, so the texts are collected
// in a static list. It outlives a single test, which is why the user of the trap clears it first.
QStringList& Warnings()
{
    static QStringList warnings;
    return warnings;
}

void TrapWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // The offscreen platform's own notice about window sizes is no fault of ours.
    if (type != QtDebugMsg && type != QtInfoMsg && !text.contains(QLatin1String("propagateSizeHints")))
        Warnings().append(text);
}

// Member order matters. Base comes before Profile, whose initialiser uses its path, and Frame
// comes last so that it is destroyed first, while the profile, prompter and clock it was given
// pointers to still exist.
struct TRig {
    TTempSettings Settings;
    QTemporaryDir Base;
    TLoggerProfile Profile{Base.path()};
    TScriptedPrompter Prompter;
    TManualClock Clock{QDateTime(QDate(2026, 5, 4), QTime(10, 30), Qt::UTC)};
    std::unique_ptr<TfrCfgTamrixK6> Frame;

    explicit TRig(const QByteArray& image = FixtureImage())
    {
        Profile.Name = "Hill";
        Profile.CommsAddr = 7;
        Profile.SetLoggerType(5);
        *Profile.ModelImage() = image;
        // The folder carries the profile's name and lies under the same base path that the
        // services get below.
        QDir(Base.path()).mkpath("Hill");
        TFixedEditorServices services;
        services.Prompter = &Prompter;
        services.Clock = &Clock;
        services.Zone = QTimeZone::utc();
        services.BaseFolder = Base.path();
        Frame = std::make_unique<TfrCfgTamrixK6>(nullptr, services);
        Frame->LoggerProfile = &Profile;
        Frame->Initialise();
        Frame->show();
    }

    // Searches the whole widget tree below the frame. A wrong name or another widget type gives
    // null, which is reported together with the name asked for.
    template <typename T>
    T* Control(const char* name) const
    {
        T* control = Frame->findChild<T*>(QLatin1String(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    // Sends real key events, so the line edit's own rules apply as they do for a user: a validator
    // or read-only state can reject the text, and textEdited is emitted, which setText() would not
    // do.
    void Type(const char* name, const QString& text)
    {
        auto* edit = Control<QLineEdit>(name);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    // Qt emits activated() only for a choice made by the user, not for setCurrentIndex(), so the
    // signal is sent by hand to reach handlers that listen for it.
    void Choose(const char* name, int index)
    {
        auto* list = Control<QComboBox>(name);
        list->setCurrentIndex(index);
        emit list->activated(index);
    }

    [[nodiscard]] const QByteArray& Working() const { return Frame->Session()->WorkingCopy(); }
};

// Ids 100 to 105 are the pages of sensors 1 to 6, so page 105 edits the sixth sensor.
const int kPageIds[] = {1, 2, 3, 4, 6, 100, 101, 102, 103, 104, 105, 30, 31, 32, 33, 8, 9};

} // namespace

TEST(TfrCfgTamrixK6, EveryPageShowsWithoutWarningsAndChangesNothing)
{
    Warnings().clear();
    // Installed before the rig is built, and removed only after the inner block has destroyed it,
    // so warnings from construction and destruction count too.
    const QtMessageHandler previous = qInstallMessageHandler(&TrapWarning);
    {
        TRig rig;
        for (const int id : kPageIds) {
            SCOPED_TRACE(id);
            EXPECT_TRUE(rig.Frame->Pages()->ShowPage(id));
            EXPECT_EQ(rig.Frame->Pages()->CurrentPageId(), id);
        }
        EXPECT_TRUE(rig.Prompter.Calls().empty());
        EXPECT_EQ(rig.Frame->FrameName, "CONFIG_TAMRIXK6");
        EXPECT_EQ(rig.Working(), FixtureImage());
        EXPECT_FALSE(rig.Frame->Session()->Modified());

        EXPECT_EQ(rig.Control<QLineEdit>("edtSiteName")->text(), "Hill Top");
        EXPECT_EQ(rig.Control<QLineEdit>("edtUTCOffset")->text(), "10.0");
        EXPECT_EQ(rig.Control<QLineEdit>("edtIPAccept2")->text(), "192.168.0.2");
        EXPECT_EQ(rig.Control<QTimeEdit>("dtpDIO2End")->time(), QTime(17, 0));
        // The fixture's camera resolution code is 2, and the list shows no selection for it. The
        // write-back must therefore not take the missing selection for a value.
        EXPECT_EQ(rig.Control<QComboBox>("cbxCameraResolution")->currentIndex(), -1);
        EXPECT_EQ(rig.Frame->Pages()->Node(100)->text(0), "1: Rain");
        EXPECT_EQ(rig.Frame->Pages()->Node(105)->text(0), "6: Disabled");
        EXPECT_EQ(rig.Control<QLineEdit>("edtSecurityString")->echoMode(), QLineEdit::Password);
        EXPECT_EQ(rig.Control<QLineEdit>("edtPassword")->echoMode(), QLineEdit::Password);
        // Validating without an edit must be neutral: the comparison after it would show any field
        // that is reformatted on its way through a control.
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(rig.Working(), FixtureImage());
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(Warnings().isEmpty()) << Warnings().join('\n').toStdString();
}

TEST(TfrCfgTamrixK6, AnEditOfOneControlChangesOnlyItsField)
{
    struct TCase {
        const char* Name;
        int Page;
        std::function<void(TRig&)> Edit;
        QList<int> Changed;
    };
    // Records are counted from 0, so sensor 6 lies five strides after the first and DIO 2 one
    // stride after DIO 1.
    const int sensor6 = kSensor1 + kSensorStride * 5;
    const int dio2 = kDIO1 + kDIOStride;
    // Changed lists single bytes, not fields. "Hill Tap" differs from "Hill Top" only in its
    // seventh character, hence kSiteName + 6. For the IP address, bytes 0 and 1 are absent because
    // they already hold the right values.
    const TCase cases[] = {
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
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        // The sensor case needs its page first: spnLogRate carries no sensor number in its name,
        // and the edit is expected in sensor 6's record.
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(c.Page));
        c.Edit(rig);
        EXPECT_TRUE(rig.Frame->Session()->Modified());
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(Differences(rig.Working(), FixtureImage()), c.Changed);
        EXPECT_TRUE(rig.Prompter.Calls().empty());
    }
}

TEST(TfrCfgTamrixK6, CodesTheUserDidNotTouchSurviveTheWriteBack)
{
    QByteArray image = FixtureImage();
    // The altered image is also the baseline of the comparison, so a rewrite of this code or of
    // the camera resolution would appear as an extra offset beside the site name's.
    Put16(image, kDateFormat, 5);
    TRig rig(image);
    for (const int id : kPageIds)
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(id));
    rig.Type("edtSiteName", "Hill Tap");
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(Differences(rig.Working(), image), QList<int>{kSiteName + 6});
    EXPECT_EQ(Get16(rig.Working(), kCameraResolution), 2);
}

TEST(TfrCfgTamrixK6, RefusedEntriesNameTheirFieldAndWriteNothing)
{
    struct TCase {
        const char* Name;
        std::function<void(TRig&)> Edit;
        const char* Message;
    };
    // Several entries sit near a limit or are almost right: 14.01 is just above +14 hours, and
    // 10.0.0 lacks only its last part.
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
        // A valid edit goes in beside the bad one. The working copy must still equal the fixture
        // afterwards, which proves that a refusal holds back the good fields as well.
        rig.Type("edtSiteName", "Hill Tap");
        c.Edit(rig);
        EXPECT_FALSE(rig.Frame->ValidateGeneral());
        // Must stop the test on failure, since front() on an empty list is undefined.
        ASSERT_EQ(rig.Prompter.Calls().size(), 1u);
        EXPECT_TRUE(rig.Prompter.Calls().front().Text.contains(QLatin1String(c.Message)))
            << rig.Prompter.Calls().front().Text.toStdString();
        EXPECT_EQ(rig.Working(), FixtureImage());
    }
}

TEST(TfrCfgTamrixK6, UnsafeValuesChangeOnlyWhileAllowed)
{
    TRig rig;
    auto* apn = rig.Control<QLineEdit>("edtAPN");
    EXPECT_TRUE(apn->isReadOnly());
    EXPECT_FALSE(rig.Control<QSpinBox>("spnSIMPIN")->isEnabled());
    rig.Control<QCheckBox>("cbxSaveUnsafeValues")->click();
    EXPECT_FALSE(apn->isReadOnly());
    rig.Type("edtAPN", "telstra");
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    // The explicit size of 8 keeps the terminating NUL in the expected bytes; without it
    // QByteArray would stop at seven.
    EXPECT_EQ(rig.Working().mid(kAPN, 8), QByteArray("telstra\0", 8));
}

TEST(TfrCfgTamrixK6, TheRegistryMakesTheEditorForItsContentId)
{
    TFrameRegistry registry;
    RegisterFixedFrames(registry);
    ASSERT_TRUE(registry.Has(15));
    // Made without a parent, so the unique_ptr is the sole owner.
    std::unique_ptr<TfrContentFrame> frame(registry.Make(15, nullptr));
    ASSERT_NE(dynamic_cast<TfrCfgTamrixK6*>(frame.get()), nullptr);
    EXPECT_EQ(frame->FrameName, "CONFIG_TAMRIXK6");
}
