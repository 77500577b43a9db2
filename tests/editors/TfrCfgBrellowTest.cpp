// ctest-label: regional
#include "TfrCfgBrellow.h"

#include "BrellowFrames.h"
#include "BrellowRules.h"
#include "Clock.h"
#include "BrellowTestImage.h"
#include "FieldPlaces.h"
#include "FixedEditorRig.h"
#include "ImageBytes.h"
#include "Prompter.h"
#include "Registry.h"
#include "TEditorSession.h"
#include "TFrameRegistry.h"
#include "TLoggerProfile.h"
#include "TPageTree.h"
#include "TestSupport.h"

#include <QAbstractSpinBox>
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

namespace tfr_cfg_brellow_test {

using namespace BrellowTest;

namespace {

// The list of byte offsets where two images differ.
QList<int> Differences(const QByteArray& a, const QByteArray& b)
{
    QList<int> offsets;
    for (int i = 0; i < qMin(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            offsets.append(i);
    return offsets;
}

QList<int> Range(int from, int count)
{
    QList<int> offsets;
    for (int i = 0; i < count; ++i)
        offsets.append(from + i);
    return offsets;
}

// Collects the Qt warnings given while it lives.
class TWarningTrap {
public:
    TWarningTrap() { FPrevious = qInstallMessageHandler(&Handler); Warnings().clear(); }
    ~TWarningTrap() { qInstallMessageHandler(FPrevious); }
    static QStringList& Warnings()
    {
        static QStringList warnings;
        return warnings;
    }

private:
    static void Handler(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        // The offscreen platform's own notice about window sizes is no fault of ours.
        if (type != QtDebugMsg && type != QtInfoMsg && !text.contains(QLatin1String("propagateSizeHints")))
            Warnings().append(text);
    }
    QtMessageHandler FPrevious = nullptr;
};

// A Brellow profile in a temporary base folder and the editor on it.
struct TRig {
    TTempSettings Settings;
    QTemporaryDir Base;
    TLoggerProfile Profile{Base.path()};
    TScriptedPrompter Prompter;
    TManualClock Clock{QDateTime(QDate(2026, 5, 4), QTime(10, 30), Qt::UTC)};
    std::unique_ptr<TfrCfgBrellow> Frame;

    explicit TRig(const QByteArray& image = FixtureImage())
    {
        Profile.Name = "River";
        Profile.SerialNo = "AB121234";
        Profile.CommsAddr = 7;
        Profile.SetLoggerType(11);
        *Profile.ModelImage() = image;
        QDir(Base.path()).mkpath("River");
        TBrellowEditorServices services;
        services.Prompter = &Prompter;
        services.Clock = &Clock;
        services.Zone = QTimeZone::utc();
        services.BaseFolder = Base.path();
        services.Locale = QLocale::c();
        Frame = std::make_unique<TfrCfgBrellow>(nullptr, services);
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

    // Types text into a line edit as the user does.
    void Type(const char* name, const QString& text)
    {
        auto* edit = Control<QLineEdit>(name);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    [[nodiscard]] TEditorSession& Session() const { return *Frame->Session(); }
    [[nodiscard]] const QByteArray& Working() const { return Frame->Session()->WorkingCopy(); }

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
};

const int kPageIds[] = {1, 2, 3, 6, 100, 101, 102, 103, 33, 9, 10};

} // namespace

TEST(TfrCfgBrellow, EveryPageShowsWithoutWarningsAndEveryFieldHasItsControl)
{
    TWarningTrap trap;
    TRig rig;
    for (const int id : kPageIds) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(rig.Frame->Pages()->ShowPage(id));
        // The Sensors node (6) shows sensor 1's pages.
        EXPECT_EQ(rig.Frame->Pages()->CurrentPageId(), id == 6 ? 100 : id);
    }
    EXPECT_TRUE(rig.Prompter.Calls().empty());
    EXPECT_TRUE(TWarningTrap::Warnings().isEmpty()) << TWarningTrap::Warnings().join('\n').toStdString();
    EXPECT_EQ(rig.Frame->FrameName, "CONFIG_BRELLOW");
    // Walking the pages changes nothing.
    EXPECT_EQ(rig.Working(), FixtureImage());
    EXPECT_FALSE(rig.Session().Modified());

    // What the controls show of the fixture.
    EXPECT_EQ(rig.Control<QLineEdit>("edtSiteName")->text(), "River Gauge");
    EXPECT_EQ(rig.Control<QLineEdit>("edtUTCOffset")->text(), "10.0");
    EXPECT_EQ(rig.Control<QSpinBox>("spnPrimaryPort")->value(), 40000);
    EXPECT_EQ(rig.Control<QComboBox>("cbxRS232Speed")->currentText(), "9600");
    EXPECT_EQ(rig.Control<QLineEdit>("edtIPAccept2")->text(), "192.168.0.2");
    EXPECT_EQ(rig.Control<QTimeEdit>("dtpPowerEnd")->time(), QTime(18, 0));
    EXPECT_EQ(rig.Control<QSpinBox>("spnCommsAddress")->value(), 7);
    EXPECT_EQ(rig.Frame->Pages()->Node(100)->text(0), "1: Level");
    EXPECT_EQ(rig.Frame->Pages()->Node(101)->text(0), "2: Disabled");
}

TEST(TfrCfgBrellow, SensorPagesShowTheirOwnRecord)
{
    QByteArray image = FixtureImage();
    Put16(image, kSensor1 + kSensorStride * 2 + 82, 60); // sensor 3 logs hourly
    TRig rig(image);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(102));
    EXPECT_EQ(rig.Control<QSpinBox>("spnLogRate")->value(), 60);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
    EXPECT_EQ(rig.Control<QSpinBox>("spnLogRate")->value(), 15);
    EXPECT_EQ(rig.Control<QLineEdit>("edtSensorName")->text(), "Level");
}

TEST(TfrCfgBrellow, AUtcOffsetOfMinusThreeAndAHalfHoursIsStoredAsMinutes)
{
    TRig rig;
    rig.Type("edtUTCOffset", "-3.5");
    EXPECT_TRUE(rig.Session().Modified());
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(Get16(rig.Working(), kUTCOffset), -210);
    EXPECT_EQ(Differences(rig.Working(), FixtureImage()), Range(kUTCOffset, 2));
}

TEST(TfrCfgBrellow, TheUtcOffsetMustLieBetweenMinusTwelveAndFourteenHours)
{
    struct TCase {
        const char* Name;
        const char* Text;
        bool Valid;
        int Minutes;
    };
    const TCase cases[] = {
        {"fourteen", "14", true, 840},        {"minus twelve", "-12", true, -720},
        {"just above", "14.1", false, 600},   {"not a number", "abc", false, 600},
        {"cut toward zero", "-0.99", true, -59},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        rig.Type("edtUTCOffset", c.Text);
        EXPECT_EQ(rig.Frame->ValidateGeneral(), c.Valid);
        EXPECT_EQ(Get16(rig.Working(), kUTCOffset), c.Minutes);
        EXPECT_EQ(rig.Prompter.Messages(),
                  c.Valid ? QStringList() : QStringList{"Invalid offset. Must be between -12 and +14 hours."});
        if (!c.Valid) {
            EXPECT_EQ(rig.Working(), FixtureImage()); // a refusal writes nothing
        }
    }
}

TEST(TfrCfgBrellow, AnUneditedRoundTripKeepsTheImageButForTheShownDefaults)
{
    struct TCase {
        const char* Name;
        std::function<void(QByteArray&)> Change;
        QList<int> Normalised; // offsets the write-back may change
    };
    const TCase cases[] = {
        {"valid image", [](QByteArray&) {}, {}},
        {"no GDSP number", [](QByteArray& image) { Blank(image, kGDSP, 9); }, Range(kGDSP, 9)},
        {"blanks in the primary IP", [](QByteArray& image) { PutText(image, kPrimaryIP, "10.1.2.3 "); },
         {kPrimaryIP + 8}},
        {"no secondary IP", [](QByteArray& image) { Blank(image, kSecondaryIP, 8); },
         Range(kSecondaryIP, 7)},
        {"placeholder site name", [](QByteArray& image) { Blank(image, kSiteName, 11);
             PutText(image, kSiteName, "<empty>"); },
         Range(kSiteName, 7)},
        {"unknown bytes between fields", [](QByteArray& image) { image[20] = 'z'; image[930] = 'q'; }, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = FixtureImage();
        c.Change(image);
        TRig rig(image);
        for (const int id : kPageIds)
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(id));
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        const QList<int> changed = Differences(rig.Working(), image);
        for (const int offset : changed)
            EXPECT_TRUE(c.Normalised.contains(offset)) << "offset " << offset;
        EXPECT_TRUE(rig.Prompter.Calls().empty());
    }
}

// The defaults shown for an empty GDSP number and base address stand for
// what the image holds: untouched they stay empty, and opening and leaving
// asks nothing; typed, they are stored.
TEST(TfrCfgBrellow, TheShownDefaultsOfEmptyFieldsAreStoredOnlyWhenTyped)
{
    QByteArray image = FixtureImage();
    Blank(image, kGDSP, 9);
    Blank(image, kSecondaryIP, 8);
    TRig rig(image);
    EXPECT_EQ(rig.Control<QLineEdit>("edtGDSPSMSNo")->text(), "310000202");
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Working(), image);
    EXPECT_TRUE(rig.Frame->CanLeave());
    EXPECT_TRUE(rig.Prompter.Calls().empty());
    rig.Type("edtGDSPSMSNo", "310000203");
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Working().mid(kGDSP, 10), QByteArray("310000203\0", 10));
}

// Only a file of exactly the image's length loads: a short one, or a longer
// one (the K6's image is alike, another model's longer), is refused.
TEST(TfrCfgBrellow, LoadTakesAnExactFileAndRefusesAShortOrLongOne)
{
    struct TCase {
        const char* Name;
        int Size;
        bool Loaded;
    };
    const TCase cases[] = {{"exact", kImageSize, true}, {"short", kImageSize - 1, false}, {"long", kImageSize + 40, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        QByteArray file = FixtureImage();
        Put16(file, kUTCOffset, 330);
        file = file.leftJustified(c.Size, '\x55', true);
        const QString path = rig.Base.filePath("in.brellowcfg");
        ASSERT_TRUE(WriteAll(path, file));
        rig.Prompter.QueueText(path);
        rig.Execute(kActionLoadConfig);
        EXPECT_EQ(rig.Working(), c.Loaded ? file.left(kImageSize) : FixtureImage());
        EXPECT_EQ(rig.Control<QLineEdit>("edtUTCOffset")->text(), c.Loaded ? "5.5" : "10.0");
        EXPECT_EQ(rig.Session().Modified(), c.Loaded);
        EXPECT_EQ(rig.Prompter.Messages().isEmpty(), c.Loaded);
        // The comms address comes from the profile, never from the file.
        EXPECT_EQ(rig.Control<QSpinBox>("spnCommsAddress")->value(), 7);
    }
}

// A logger's configuration saved to a file is still unsent: leaving after
// the Save asks, as the stamp the Save renewed differs from the profile's.
// An offline configuration (no logger holds it) keeps its edits in the
// file: leaving right after the Save asks nothing, an edit after it is
// asked about again.
TEST(TfrCfgBrellow, SaveWritesTheEditsAndOnlyAnOfflineConfigurationLeavesWithoutAsking)
{
    for (const bool offline : {false, true}) {
        SCOPED_TRACE(offline ? "offline configuration" : "a logger's profile");
        TRig rig;
        rig.Profile.Offline = offline;
        rig.Type("edtSiteName", "Weir");
        const QString path = rig.Base.filePath("out.brellowcfg");
        rig.Prompter.QueueText(path);
        ASSERT_TRUE(rig.Execute(kActionSaveConfig));
        const QByteArray saved = ReadAll(path);
        ASSERT_EQ(saved.size(), kImageSize);
        EXPECT_EQ(saved.left(5), QByteArray("Weir\0", 5));
        EXPECT_EQ(saved, rig.Working());
        rig.Prompter.Clear();
        if (offline) {
            EXPECT_TRUE(rig.Frame->CanLeave());
            EXPECT_TRUE(rig.Prompter.Calls().empty());
            rig.Type("edtSiteName", "Weir 2");
        }
        rig.Prompter.QueueResult(TModalResult::Cancel);
        EXPECT_FALSE(rig.Frame->CanLeave());
        ASSERT_FALSE(rig.Prompter.Calls().empty());
        EXPECT_EQ(rig.Prompter.Calls().back().Type, TDialogType::Confirmation);
        rig.Prompter.QueueResult(TModalResult::Yes);
        EXPECT_TRUE(rig.Frame->CanLeave());
    }
}

TEST(TfrCfgBrellow, ActionsFollowTheSessionAndResetDoesNotApply)
{
    TRig rig;
    struct TCase {
        const char* Name;
        int Tag;
        bool Enabled;
    };
    // No device is connected and nothing was edited yet.
    const TCase cases[] = {
        {"send", kActionSendConfig, false},       {"discard", kActionDiscardChanges, false},
        {"load", kActionLoadConfig, true},        {"save", kActionSaveConfig, true},
        {"retrieve", kActionRetrieveConfig, false}, {"reset device", kActionResetDevice, false},
        {"save as default", kActionSaveAsDefault, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QAction action;
        action.setData(c.Tag);
        action.setEnabled(!c.Enabled);
        rig.Frame->ActionUpdate(action);
        EXPECT_EQ(action.isEnabled(), c.Enabled);
    }
    rig.Type("edtSiteName", "Weir");
    QAction discard;
    discard.setData(int(kActionDiscardChanges));
    rig.Frame->ActionUpdate(discard);
    EXPECT_TRUE(discard.isEnabled());
    rig.Prompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    rig.Frame->ActionExecute(discard);
    EXPECT_EQ(rig.Working(), FixtureImage());
    EXPECT_EQ(rig.Control<QLineEdit>("edtSiteName")->text(), "River Gauge");
}

TEST(TfrCfgBrellow, DiscardDropsWhatASensorPageHeld)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(102));
    rig.Control<QSpinBox>("spnLogRate")->setValue(99);
    rig.Type("edtSensorName", "Rain");
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    ASSERT_NE(rig.Working(), FixtureImage());
    rig.Prompter.QueueResult(TModalResult::Yes);
    ASSERT_TRUE(rig.Execute(kActionDiscardChanges));
    EXPECT_EQ(rig.Working(), FixtureImage());
    EXPECT_EQ(rig.Control<QSpinBox>("spnLogRate")->value(), 15);
    // Leaving the page writes nothing back.
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Working(), FixtureImage());
    EXPECT_EQ(rig.Frame->Pages()->Node(102)->text(0), "3: Disabled");
}

TEST(TfrCfgBrellow, AnEndTimeBeforeItsStartIsRefusedAndShowsTheStoredEndAgain)
{
    struct TCase {
        const char* Name;
        const char* Start;
        const char* End;
        QTime EndTime;
        bool Valid;
        const char* Message;
    };
    const TCase cases[] = {
        {"equal power times", "dtpPowerStart", "dtpPowerEnd", QTime(6, 0), true, ""},
        {"power end first", "dtpPowerStart", "dtpPowerEnd", QTime(5, 59), false,
         "Invalid power schedule end time. End time must be greater than start time."},
        {"comms end first", "dtpCommsStart", "dtpCommsEnd", QTime(7, 0), false,
         "Invalid comms schedule end time. End time must be greater than start time."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        auto* end = rig.Control<QTimeEdit>(c.End);
        end->setTime(c.EndTime);
        EXPECT_EQ(rig.Frame->ValidateGeneral(), c.Valid);
        if (c.Valid) {
            EXPECT_TRUE(rig.Prompter.Messages().isEmpty());
        } else {
            EXPECT_EQ(rig.Prompter.Messages(), QStringList{c.Message});
            EXPECT_EQ(end->time(), QTime(c.End == QLatin1String("dtpPowerEnd") ? 18 : 17,
                                         c.End == QLatin1String("dtpPowerEnd") ? 0 : 30));
            EXPECT_EQ(rig.Working(), FixtureImage());
            EXPECT_EQ(Get16(rig.Working(), kPowerEnd), 1800);
            EXPECT_EQ(Get16(rig.Working(), kCommsEnd), 1730);
        }
    }
}

TEST(TfrCfgBrellow, AddressFieldsAreCheckedInTheirOrder)
{
    struct TCase {
        const char* Name;
        const char* Field;
        const char* Text;
        const char* Message;
    };
    const TCase cases[] = {
        {"empty primary", "edtPrimaryIP", "  ", "Invalid primary IP address. Please re-enter."},
        {"empty secondary", "edtSecondaryIP", "", "Invalid secondary IP address. Please re-enter."},
        {"three parts", "edtIPAccept3", "10.0.1", "Invalid IP Acceptance address 3. Please enter a valid address."},
        {"octet above 255", "edtIPAccept5", "10.0.1.300",
         "Invalid IP Acceptance address 5. Please enter a valid address."},
        {"empty acceptance", "edtIPAccept1", "", "Invalid IP Acceptance address 1. Please enter a valid address."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(3));
        rig.Type(c.Field, c.Text);
        EXPECT_FALSE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(rig.Prompter.Messages(), QStringList{c.Message});
        EXPECT_EQ(rig.Working(), FixtureImage());
    }
    TRig rig;
    rig.Type("edtPrimaryIP", "0.0.0.0");
    rig.Type("edtIPAccept4", " 172.16.0.9 ");
    EXPECT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Working().mid(182 + 12, 4), QByteArray("\x09\x00\x10\xAC", 4)); // stored d, c, b, a
}

TEST(TfrCfgBrellow, TheIpModeChoosesWhatTheSharedWordHolds)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(3));
    auto* mode = rig.Control<QComboBox>("cbxIPMode");
    auto* inhibit = rig.Control<QCheckBox>("chkInhibitUDPAnnouncement");
    mode->setCurrentIndex(mode->findText("UDP"));
    emit mode->activated(mode->currentIndex());
    // The word takes the box's meaning at once: set, as it was (30 minutes
    // under TCP), and the box shows what it now holds.
    EXPECT_EQ(Get16(rig.Working(), kWord92), 1);
    EXPECT_EQ(inhibit->checkState(), Qt::Checked);
    EXPECT_FALSE(rig.Control<QSpinBox>("spnTCPServerUpTime")->isVisible());
    inhibit->click();
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(Get16(rig.Working(), kWord92), 0);
    EXPECT_EQ(Get16(rig.Working(), kIPMode), 1);

    mode->setCurrentIndex(mode->findText("TCP"));
    emit mode->activated(mode->currentIndex());
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(Get16(rig.Working(), kWord92), 30);
    EXPECT_EQ(Get16(rig.Working(), kIPMode), 0);
}

// The word at 92 has two controls, one per IP mode; the one of the mode
// not chosen is hidden and writes nothing. Whatever the other (or the
// switch of the mode) wrote there, it shows the word as a fill shows it,
// and TCP chosen again brings back the up time shown before UDP.
TEST(TfrCfgBrellow, TheHiddenMeaningOfTheSharedWordFollowsWhatTheOtherWrote)
{
    const struct {
        const char* Name;
        int Mode; // 0 TCP, 1 UDP
        int Word;
        std::function<void(TRig&)> Edit;
        int Written;
        int Mode2Written; // the word once the other mode is chosen
        int BackWritten;  // the word once the first mode is chosen again; -1: not judged
    } cases[] = {
        {"an up time set over an old one", 0, 30,
         [](TRig& rig) { rig.Control<QSpinBox>("spnTCPServerUpTime")->setValue(1); }, 1, 1, 1},
        {"an up time cleared", 0, 30, [](TRig& rig) { rig.Control<QSpinBox>("spnTCPServerUpTime")->setValue(0); }, 0,
         0, 0},
        {"UDP chosen over an up time", 0, 30,
         [](TRig& rig) {
             auto* mode = rig.Control<QComboBox>("cbxIPMode");
             mode->setCurrentIndex(1);
             emit mode->activated(1);
         },
         1, 30, 1},
        {"the announcement let go", 1, 1,
         [](TRig& rig) { rig.Control<QCheckBox>("chkInhibitUDPAnnouncement")->click(); }, 0, 1, -1},
        {"the announcement inhibited", 1, 0,
         [](TRig& rig) { rig.Control<QCheckBox>("chkInhibitUDPAnnouncement")->click(); }, 1, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = FixtureImage();
        Put16(image, kIPMode, c.Mode);
        Put16(image, kWord92, c.Word);
        TRig rig(image);
        auto* upTime = rig.Control<QSpinBox>("spnTCPServerUpTime");
        auto* inhibit = rig.Control<QCheckBox>("chkInhibitUDPAnnouncement");
        auto* mode = rig.Control<QComboBox>("cbxIPMode");
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(3));
        c.Edit(rig);
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        ASSERT_EQ(Get16(rig.Working(), kWord92), c.Written);
        // A page change shows the word in both controls.
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(3));
        // A box shows 0 and 1; any other word it holds partly checked.
        const auto boxFor = [](int word) {
            return word == 0 ? Qt::Unchecked : word == 1 ? Qt::Checked : Qt::PartiallyChecked;
        };
        EXPECT_EQ(upTime->value(), c.Written);
        EXPECT_EQ(inhibit->checkState(), boxFor(c.Written));
        // The mode switched over takes the word in its meaning, and back.
        const int now = Get16(rig.Working(), kIPMode);
        for (const auto& [to, word] : {std::pair{1 - now, c.Mode2Written}, std::pair{now, c.BackWritten}}) {
            SCOPED_TRACE(to == 0 ? "TCP chosen" : "UDP chosen");
            mode->setCurrentIndex(to);
            emit mode->activated(to);
            ASSERT_TRUE(rig.Frame->ValidateGeneral());
            EXPECT_EQ(Get16(rig.Working(), kIPMode), to);
            const int stored = Get16(rig.Working(), kWord92);
            if (word >= 0)
                EXPECT_EQ(stored, word);
            EXPECT_EQ(upTime->value(), stored);
            EXPECT_EQ(inhibit->checkState(), boxFor(stored));
        }
    }
}

// A word the control of its mode cannot show (an up time out of range, a
// flag other than 0 or 1) is what the logger holds: the other mode chosen
// and the first chosen again gives it back, as any set-back gives back what
// the logger holds.
TEST(TfrCfgBrellow, AWordItsControlCannotShowComesBackWhenItsModeIsChosenAgain)
{
    const struct {
        int Mode; // 0 TCP, 1 UDP
        int Word;
    } cases[] = {{0, 2000}, {0, -1}, {1, 5}, {1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.Mode << ", word " << c.Word);
        QByteArray image = FixtureImage();
        Put16(image, kIPMode, c.Mode);
        Put16(image, kWord92, c.Word);
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(3));
        auto* mode = rig.Control<QComboBox>("cbxIPMode");
        for (const int to : {1 - c.Mode, c.Mode}) {
            SCOPED_TRACE(to == 0 ? "TCP chosen" : "UDP chosen");
            mode->setCurrentIndex(to);
            emit mode->activated(to);
            ASSERT_TRUE(rig.Frame->ValidateGeneral());
        }
        EXPECT_EQ(Get16(rig.Working(), kWord92), c.Word);
        EXPECT_EQ(rig.Working(), image);
    }
}

// The up time kept while UDP is chosen stands for what the logger holds:
// once the logger takes UDP it holds no up time, and TCP chosen again keeps
// the word as an editor newly opened on it would; a send the logger did not
// take keeps the up time for TCP chosen again.
TEST(TfrCfgBrellow, TheUpTimeKeptUnderUdpFollowsWhatTheLoggerTook)
{
    const struct {
        const char* Name;
        bool Taken;
        int BackWritten;
    } cases[] = {{"taken", true, 1}, {"not taken", false, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = FixtureImage();
        Put16(image, kIPMode, 0);
        Put16(image, kWord92, 30);
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(3));
        auto* mode = rig.Control<QComboBox>("cbxIPMode");
        mode->setCurrentIndex(1);
        emit mode->activated(1);
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        ASSERT_EQ(Get16(rig.Working(), kWord92), 1);
        const QByteArray sent = rig.Working();
        ASSERT_TRUE(rig.Session().LoggerHolds);
        rig.Session().LoggerHolds(c.Taken ? sent : image);
        mode->setCurrentIndex(0);
        emit mode->activated(0);
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(Get16(rig.Working(), kWord92), c.BackWritten);
        EXPECT_EQ(rig.Control<QSpinBox>("spnTCPServerUpTime")->value(), c.BackWritten);
        // UDP chosen again over what TCP shows gives the flag the logger
        // took, which is no change from it.
        mode->setCurrentIndex(1);
        emit mode->activated(1);
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(rig.Working(), sent);
    }
}

TEST(TfrCfgBrellow, UnsafeValuesChangeOnlyWhileAllowed)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(3));
    auto* apn = rig.Control<QLineEdit>("edtAPN");
    EXPECT_TRUE(apn->isReadOnly());
    EXPECT_FALSE(rig.Control<QSpinBox>("spnSIMPIN")->isEnabled());
    rig.Type("edtAPN", "other");
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Working().mid(kAPN, 9), QByteArray("internet\0", 9));

    rig.Control<QCheckBox>("cbxSaveUnsafeValues")->click();
    EXPECT_FALSE(apn->isReadOnly());
    rig.Type("edtAPN", "other");
    rig.Control<QCheckBox>("cbxSaveUnsafeValues")->click(); // what was typed while allowed stays
    EXPECT_TRUE(apn->isReadOnly());
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Working().mid(kAPN, 6), QByteArray("other\0", 6));
}

TEST(TfrCfgBrellow, ClearingTheUnsafeValuesBoxTellsWhatThePageCannotStore)
{
    const TUnsafeRefusalCase cases[] = {kApnOutsideTheCodePage};
    ExpectUnsafeRefusalsKeepTheBoxTicked<TRig>(cases, kAPN);
}

TEST(TfrCfgBrellow, LeavingAFieldStoresItOrNamesItsBadValueAtOnce)
{
    // Return in a field finishes it as leaving it does; no page change follows.
    struct TCase {
        const char* Name;
        int Page;
        const char* Field;
        const char* Text;
        QString Message; // empty: stored
        int Offset = 0;
        QByteArray Stored;
    };
    const TCase cases[] = {
        {"site name", 1, "edtSiteName", "Gorge", {}, kSiteName, QByteArray("Gorge\0", 6)},
        {"power duration", 2, "spnPowerDuration", "30", {}, 934, QByteArray("\x1e\0", 2)},
        {"UTC offset beyond 14 hours", 1, "edtUTCOffset", "15", "Invalid offset. Must be between -12 and +14 hours.", 0, {}},
        {"sensor reject", 100, "edtReject", "-",
         "Invalid reject threshold. Please enter a valid number." + kDecimalRangeTold, 0, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(c.Page));
        auto* field = rig.Control<QWidget>(c.Field);
        auto* edit = qobject_cast<QLineEdit*>(field);
        const QString before = edit ? edit->text() : QString();
        if (edit) {
            rig.Type(c.Field, c.Text);
        } else {
            qobject_cast<QAbstractSpinBox*>(field)->selectAll();
            QTest::keyClicks(field, c.Text);
        }
        QTest::keyClick(field, Qt::Key_Return);
        if (c.Message.isEmpty()) {
            EXPECT_TRUE(rig.Prompter.Calls().empty());
            EXPECT_EQ(rig.Working().mid(c.Offset, c.Stored.size()), c.Stored);
            EXPECT_TRUE(rig.Session().Modified());
        } else {
            EXPECT_EQ(rig.Prompter.Messages(), QStringList{c.Message}) << "once, when the field is left";
            EXPECT_EQ(edit->text(), before) << "the stored value is shown again";
            EXPECT_EQ(rig.Working(), FixtureImage());
        }
    }
}

TEST(TfrCfgBrellow, TheSerialNumberGivesTheCommsAddressWithinItsRange)
{
    struct TCase {
        const char* Name;
        const char* Serial;
        int Offset;
        std::optional<int> Address;
    };
    const TCase cases[] = {
        {"digits", "AB121234", 10, 1244},
        {"no digits", "ABCDXYZW", 10, 10},
        {"short serial", "AB1", 5, 5},
        {"above the highest address", "AB129999", 30000, std::nullopt},
        {"the highest address", "AB122767", 30000, 32767},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(SerialCommsAddress(c.Serial, c.Offset), c.Address);
    }

    TRig rig;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(3));
    rig.Control<QCheckBox>("chkSerialNumAsAddress")->click();
    rig.Control<QSpinBox>("spnAddressOffset")->setValue(10);
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Session().TargetCommsAddress, 1244);
    EXPECT_EQ(rig.Control<QSpinBox>("spnCommsAddress")->value(), 1244);

    rig.Profile.SerialNo = "AB129999";
    rig.Control<QSpinBox>("spnAddressOffset")->setValue(30000);
    EXPECT_FALSE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Session().TargetCommsAddress, 1244);
    ASSERT_EQ(rig.Prompter.Messages().size(), 1);
}

TEST(TfrCfgBrellow, ASourceChangeFixesAZeroMultiplierAndRenamesTheNode)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(101));
    // A stored 0 reads "0.0", which the source change turns into "1.0".
    EXPECT_EQ(rig.Control<QLineEdit>("edtMultiplier")->text(), "0.0");
    rig.Type("edtSensorName", "Flow");
    auto* source = rig.Control<QComboBox>("cboSensorSource");
    source->setCurrentIndex(source->findText("2. Pulse In"));
    emit source->activated(source->currentIndex());
    EXPECT_EQ(rig.Control<QLineEdit>("edtMultiplier")->text(), "1.0");
    EXPECT_EQ(rig.Frame->Pages()->Node(101)->text(0), "2: Flow");
    EXPECT_FALSE(rig.Control<QWidget>("btnScalingWizard")->isVisible());
    const int record = kSensor1 + kSensorStride;
    EXPECT_EQ(Get16(rig.Working(), record), 2);

    source->setCurrentIndex(source->findText("1. Analog In"));
    emit source->activated(source->currentIndex());
    EXPECT_TRUE(rig.Control<QWidget>("btnScalingWizard")->isVisible());
}

TEST(TfrCfgBrellow, AnInvalidAlarmTriggerIsNamedAndNothingIsWritten)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
    rig.Type("edtTrigger2", "high");
    rig.Control<QSpinBox>("spnDuration2")->setValue(5);
    EXPECT_FALSE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Prompter.Messages(),
              QStringList{"Invalid trigger for alarm 2. Please enter a valid number." + kDecimalRangeTold});
    EXPECT_EQ(rig.Working(), FixtureImage());
    // The refused trigger shows its stored value again, so the next check
    // passes and stores the duration typed with it.
    EXPECT_NE(rig.Control<QLineEdit>("edtTrigger2")->text(), "high");
    EXPECT_TRUE(rig.Frame->Pages()->ShowPage(1));
    EXPECT_EQ(rig.Prompter.Messages().size(), 1);
}

TEST(TfrCfgBrellow, TheRegistryMakesTheEditorForItsContentId)
{
    TFrameRegistry registry;
    RegisterBrellowFrames(registry);
    ASSERT_TRUE(registry.Has(14));
    std::unique_ptr<TfrContentFrame> frame(registry.Make(14, nullptr));
    ASSERT_NE(dynamic_cast<TfrCfgBrellow*>(frame.get()), nullptr);
    EXPECT_EQ(frame->FrameName, "CONFIG_BRELLOW");
}

// Choosing a source moves no field: the Scaling Calculator row (analogue)
// keeps its room above "Enable for SMS".
TEST(TfrCfgBrellow, ChoosingASourceMovesNoField)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(101));
    ExpectNoSourceMovesAField(rig.Frame.get());
}

} // namespace tfr_cfg_brellow_test
