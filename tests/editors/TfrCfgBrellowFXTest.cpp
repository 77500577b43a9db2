// ctest-label: regional
// ctest-regional-skip: TheAnnouncementFollowsEveryClickOfThePermanentConnection
#include "TfrCfgBrellowFX.h"

#include "BrellowFXTestImage.h"
#include "BrellowFrames.h"
#include "FieldPlaces.h"
#include "FixedEditorRig.h"
#include "SerialAddressEscape.h"
#include "GridCellEditing.h"
#include "TestSupport.h"
#include "TFrameRegistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QTimer>
#include <QDialog>
#include <QRegularExpression>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QTreeWidgetItem>

#include "TfrmScaleWizard.h"

#include <gtest/gtest.h>

namespace tfr_cfg_brellow_fx_test {

using namespace BrellowFXTest;

namespace {

// Each test builds its own rig, so edits never leak from one test to the next. A rig made without
// arguments works on the unchanged fixture, which is why tests can compare Working() straight with
// FixtureImage().
struct TRig : TFixedRig<TfrCfgBrellowFX> {
    // Explicit, so that an image is not turned into a rig by accident. A test that passes its own
    // image must compare with that image afterwards, not with FixtureImage(). The default serial
    // matters to the address test, which expects 1234 from its last four characters.
    explicit TRig(const QByteArray& image = FixtureImage(), const char* serial = "BF001234")
        : TFixedRig(14, image, serial)
    {
    }
    // Alarms count from 1 as on the page, grid rows from 0: Cell(3, c) reads row 2. Tests that
    // work through the table view pass the row itself, so row 1 there is alarm 2 here. The item
    // belongs to the grid's model, so do not keep the pointer past the rig.
    QStandardItem* Cell(int alarm, int column) const { return Frame->AlarmGrid()->item(alarm - 1, column); }
};

// Ids as the page tree takes them. 100 to 105 are the pages of sensors 1 to 6, so sensor n is page
// 99 + n; 7 holds the alarm grid. Id 6 is the Sensors node, which has no page of its own and lands
// on 100.
const int kPageIds[] = {1, 2, 3, 6, 100, 101, 102, 103, 104, 105, 33, 7, 9, 10, 16};

} // namespace

// Guards against a page that rewrites a value merely by showing it. The bytes are compared twice:
// after the walk through the pages, and again after a full write-back of untouched controls.
TEST(TfrCfgBrellowFX, EveryPageShowsWithoutWarningsAndChangesNothing)
{
    // Declared outside the inner block so that it outlives the rig. Warnings raised while the
    // frame is built, walked and destroyed have then been collected by the time the list is read
    // at the end.
    TQtWarnings warnings;
    {
        TRig rig;
        rig.WalkPages(kPageIds);
        EXPECT_EQ(rig.Frame->FrameName, "CONFIG_BRELLOWFX");
        // Leaving a page can write its controls back, so this comparison covers the leaving of
        // pages during the walk as well as the showing of them.
        EXPECT_EQ(rig.Working(), FixtureImage());

        struct TShown {
            const char* Name;
            QString Text;
        };
        // Texts as the page formats them, not as they are stored. The UTC offset, for instance, is
        // kept in minutes: 570 / 60 gives the 9.5 shown.
        const TShown edits[] = {
            {"edtSiteName", "Weir 3"},
            {"edtUTCOffset", "9.5"},
            {"edtPrimaryHostName", "10.1.2.3"},
            {"edtSecondaryHostName", "base2.example"},
            {"edtIPAccept1", "192.168.1.20"},
            {"edtIPAccept2", "0.0.0.0"},
            {"edtGDSPSMSNo", "310000202"},
            {"edtSMS1", "0412345678"},
            // Names, paths and secrets are shown as stored, blanks included.
            {"edtFTPPrimaryUserName", "ftp user"},
            {"edtFTPPrimaryPath", "/data in"},
        };
        for (const TShown& e : edits) {
            SCOPED_TRACE(e.Name);
            EXPECT_EQ(rig.Control<QLineEdit>(e.Name)->text(), e.Text);
        }
        EXPECT_EQ(rig.Control<QSpinBox>("spnPrimaryPort")->value(), 50000);
        EXPECT_EQ(rig.Control<QComboBox>("cboYearTotalStartMonth")->currentText(), "1 July");
        EXPECT_EQ(rig.Control<QComboBox>("cboDateFormat")->currentText(), "dd/mm/yyyy");
        EXPECT_EQ(rig.Control<QTimeEdit>("dtpPowerEnd")->time(), QTime(17, 0));
        // The caption follows the DNS setting of each base. The fixture has it off for the primary
        // and on for the secondary, so both captions are covered by one image.
        EXPECT_EQ(rig.Control<QLabel>("lblPrimaryAddress")->text(), "IP Address:");
        EXPECT_EQ(rig.Control<QLabel>("lblSecondaryAddress")->text(), "DNS Address:");
        // A sensor's node reads number, colon, name, and the word Disabled takes the place of the
        // name for a sensor that is switched off. Node 100 + k belongs to sensor k + 1.
        EXPECT_EQ(rig.Frame->Pages()->Node(100)->text(0), "1: Level");
        EXPECT_EQ(rig.Frame->Pages()->Node(101)->text(0), "2: Disabled");
        EXPECT_EQ(rig.Frame->Pages()->Node(103)->text(0), "4: Rain");
        // These values are loaded into their edits as stored, so the masked echo mode is what
        // keeps them from being read off the screen.
        for (const char* secret : {"edtSecurityString", "edtPassword", "edtFTPPrimaryPassword",
                                   "edtFTPSecondaryPassword"}) {
            SCOPED_TRACE(secret);
            EXPECT_EQ(rig.Control<QLineEdit>(secret)->echoMode(), QLineEdit::Password);
        }
        // ValidateGeneral checks the controls and writes them to the working copy. With nothing
        // edited, the equal bytes on the next line prove that reading, showing and writing back
        // lose nothing. ASSERT is used because a refused pass would make that comparison
        // meaningless.
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(rig.Working(), FixtureImage());
    }
    // Read after the inner block has closed, when the rig is already gone. Joining the list into
    // the failure text shows which warnings came up.
    EXPECT_TRUE(TQtWarnings::List().isEmpty()) << TQtWarnings::List().join('\n').toStdString();
}

// Reads the grid without opening the alarm page first, so the cells have to be filled by loading
// the image alone.
TEST(TfrCfgBrellowFX, TheAlarmGridShowsEachRecord)
{
    TRig rig;
    struct TCell {
        int Alarm;
        int Column;
        QString Text;
    };
    // Alarm 1 is a filled record and alarm 2 a mostly blank one. A level keeps at least one
    // decimal, so zero reads "0.0", while the duration is a plain whole number.
    const TCell texts[] = {
        {1, TfrCfgBrellowFX::kColAlarm, "1"},      {1, TfrCfgBrellowFX::kColSensor, "1: Level"},
        {1, TfrCfgBrellowFX::kColTrigger, "2.5"},  {1, TfrCfgBrellowFX::kColReset, "1.5"},
        {1, TfrCfgBrellowFX::kColDuration, "5"},   {2, TfrCfgBrellowFX::kColSensor, "None"},
        {2, TfrCfgBrellowFX::kColTrigger, "0.0"},
    };
    for (const TCell& c : texts) {
        SCOPED_TRACE(c.Column);
        EXPECT_EQ(rig.Cell(c.Alarm, c.Column)->text(), c.Text);
    }
    struct TTick {
        int Alarm;
        int Column;
        bool Checked;
    };
    // "Call" is ticked while bit 0 of the action flags is clear.
    const TTick ticks[] = {
        {1, TfrCfgBrellowFX::kColEnable, true}, {1, TfrCfgBrellowFX::kColCall, true},
        {1, TfrCfgBrellowFX::kColSMS, true},    {2, TfrCfgBrellowFX::kColCall, true},
        {3, TfrCfgBrellowFX::kColCall, false},  {3, TfrCfgBrellowFX::kColSMS, false},
    };
    for (const TTick& t : ticks) {
        SCOPED_TRACE(testing::Message() << "alarm " << t.Alarm << " column " << t.Column);
        // Comparing the state with Qt::Checked first turns it into a bool, so a partly checked
        // cell would count as not ticked.
        EXPECT_EQ(rig.Cell(t.Alarm, t.Column)->checkState() == Qt::Checked, t.Checked);
    }
}

// Each case names the page, the edit and the exact byte offsets expected to differ afterwards. A
// neighbouring field touched by mistake shows up as an extra offset.
TEST(TfrCfgBrellowFX, AnEditOfOneControlChangesOnlyItsField)
{
    // Sensor records follow one another at a fixed stride. With sensor 1 at 364 and 80 bytes a
    // record, sensor 2 starts at 444 and sensor 5 at 364 + 4 * 80 = 684.
    const int sensor2 = kSensor1 + kSensorStride;
    const int sensor5 = kSensor1 + 4 * kSensorStride;
    const TEditCase<TRig> cases[] = {
        {"site name", 1, [](TRig& rig) { rig.Type("edtSiteName", "Weir 4"); }, {kSiteName + 5}},
        // 5.75 hours are 345 minutes (0x0159); 570 was 0x023A.
        {"UTC offset", 1, [](TRig& rig) { rig.Type("edtUTCOffset", "5.75"); }, {kUTCOffset, kUTCOffset + 1}},
        {"power end", 2, [](TRig& rig) { rig.Control<QTimeEdit>("dtpPowerEnd")->setTime(QTime(18, 0)); },
         {kPowerEnd, kPowerEnd + 1}},
        {"IP acceptance 2", 3, [](TRig& rig) { rig.Type("edtIPAccept2", "10.0.0.9"); },
         {kIPAccept1 + 4, kIPAccept1 + 7}},
        {"dual base mode", 3, [](TRig& rig) { rig.Control<QCheckBox>("chkDualBaseMode")->click(); }, {280}},
        {"passive FTP", 3, [](TRig& rig) { rig.Control<QCheckBox>("cbxFTPPrimaryPassiveMode")->click(); },
         {kFTPPrimary + 182}},
        {"UTC offset applied by FTP", 3,
         [](TRig& rig) { rig.Control<QCheckBox>("cbxFTPSecondaryUTCOffset")->click(); }, {1372 + 182}},
        {"sensor 2 name", 101, [](TRig& rig) { rig.Type("edtSensorName", "Flow"); },
         {sensor2 + 8, sensor2 + 9, sensor2 + 10, sensor2 + 11}},
        {"sensor 5 log maximum", 104, [](TRig& rig) { rig.Control<QCheckBox>("cbxLogMax")->click(); },
         {sensor5 + 68}},
        {"sensor misc temperature rate", 33, [](TRig& rig) { rig.Control<QSpinBox>("spnTempLogRate")->setValue(5); },
         {848}},
        {"user value 20", 10, [](TRig& rig) { rig.Control<QSpinBox>("spnUserCfg20")->setValue(3); },
         {kUserCfg1 + 38}},
        {"GPS log rate", 16, [](TRig& rig) { rig.Control<QSpinBox>("spnGPSLogRate")->setValue(10); }, {1586}},
    };
    ExpectEditsChangeOnlyTheirBytes<TRig>(cases, FixtureImage());
}

// Plants codes that the page's lists and boxes cannot express, edits two unrelated controls and
// expects the planted codes back unchanged. It fails if a control replaces an unknown code by its
// nearest entry when written back.
TEST(TfrCfgBrellowFX, CodesTheUserDidNotTouchSurviveTheWriteBack)
{
    QByteArray image = FixtureImage();
    // An unused date format code: shown as the first entry, held until one is picked.
    Put16(image, 40, 2);
    Put16(image, 22, 9);                           // no such power mode
    Put16(image, kSensor1 + kSensorStride, 17);    // sensor 2: no such source
    Put16(image, kSensor1 + 4, 0x99);              // sensor 1: no such display format
    Put16(image, kAlarm1 + kAlarmStride + 12, 9);  // alarm 2 watches no sensor record
    Put16(image, kFTPPrimary + 182, 0xFFC8);       // the FTP flag bits no box owns
    TRig rig(image);
    // The walk comes before the edits so that the pages holding the odd codes have been shown and
    // left, which is when a control could overwrite what it failed to represent.
    rig.WalkPages(kPageIds);
    // A sensor number past the six records is shown as the bare number, without the colon and name
    // that a real sensor gets.
    EXPECT_EQ(rig.Cell(2, TfrCfgBrellowFX::kColSensor)->text(), "9");
    // The held code is spelled out beside the entry, so the user can tell it from a genuine choice
    // of that entry.
    EXPECT_EQ(rig.Control<QComboBox>("cboDateFormat")->currentText(), "dd Mth yyyy (stored: 2)");
    rig.Type("edtSiteName", "Weir 4");
    rig.Control<QCheckBox>("cbxFTPPrimaryPassiveMode")->click();
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    // Two single bytes are expected. The FTP word goes from 0xFFC8 to 0xFFE8, so its high byte
    // 0xFF stays the same and only the low one is listed.
    EXPECT_EQ(ImageDifferences(rig.Working(), image), (QList<int>{kSiteName + 5, kFTPPrimary + 182}));
    // Ticking passive mode adds bit 0x20: 0xFFC8 | 0x20 = 0xFFE8. Get16 gives a signed value, so
    // the expectation passes through qint16 and becomes -24; a plain 0xFFE8 would be 65512 and
    // never match.
    EXPECT_EQ(Get16(rig.Working(), kFTPPrimary + 182), int(qint16(0xFFE8)));
}

// Alarm cells do not wait for a page change or for ValidateGeneral: the record is checked directly
// after the item changes, with neither called in between.
TEST(TfrCfgBrellowFX, AnAlarmCellEditWritesItsRecordAtOnce)
{
    struct TCase {
        const char* Name;
        int Alarm;
        // Edits the model item directly, without opening a cell editor. Ticks go through the check
        // state, numbers through the text, and the sensor cell through Qt::UserRole, where it
        // keeps its code apart from the text shown.
        std::function<void(QStandardItem&)> Edit;
        int Offset; // of the word that changes
        int Word;
    };
    const int alarm3 = kAlarm1 + 2 * kAlarmStride;
    // The action words follow from the fixture. Alarm 3 holds 0x81: clearing bit 0 leaves 0x80,
    // setting bit 1 for SMS gives 0x83. Alarm 1 holds 2, SMS on and calling allowed, so unticking
    // Call gives 2 | 1 = 3.
    const TCase cases[] = {
        // Bit 0 set means "do not call"; the reserved bit 7 of alarm 3 stays.
        {"tick Call", 3, [](QStandardItem& i) { i.setCheckState(Qt::Checked); }, alarm3 + 14, 0x80},
        {"untick Call", 1, [](QStandardItem& i) { i.setCheckState(Qt::Unchecked); }, kAlarm1 + 14, 3},
        {"tick SMS", 3, [](QStandardItem& i) { i.setCheckState(Qt::Checked); }, alarm3 + 14, 0x83},
        {"enable", 2, [](QStandardItem& i) { i.setCheckState(Qt::Checked); }, kAlarm1 + kAlarmStride, 1},
        {"sensor 4", 2, [](QStandardItem& i) { i.setData(4, Qt::UserRole); }, kAlarm1 + kAlarmStride + 12, 4},
        {"duration", 1, [](QStandardItem& i) { i.setText("30"); }, kAlarm1 + 2, 30},
        {"comms interval", 1, [](QStandardItem& i) { i.setText("60"); }, kAlarm1 + 16, 60},
    };
    // Runs parallel to cases: entry n is the column that case n edits. The loop is bounded by
    // cases alone, so a case added or moved there needs the same change here, at the same
    // position.
    const int columns[] = {TfrCfgBrellowFX::kColCall, TfrCfgBrellowFX::kColCall, TfrCfgBrellowFX::kColSMS,
                           TfrCfgBrellowFX::kColEnable, TfrCfgBrellowFX::kColSensor,
                           TfrCfgBrellowFX::kColDuration, TfrCfgBrellowFX::kColCommsInterval};
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        const TCase& c = cases[n];
        SCOPED_TRACE(c.Name);
        TRig rig;
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(7));
        c.Edit(*rig.Cell(c.Alarm, columns[n]));
        EXPECT_TRUE(rig.Frame->Session()->Modified());
        EXPECT_EQ(Get16(rig.Working(), c.Offset), c.Word);
        // The changed bytes are checked against the word's two offsets rather than against a fixed
        // list, because many edits alter just one of them: 0x81 to 0x80 leaves the high byte as it
        // was.
        const QList<int> changed = ImageDifferences(rig.Working(), FixtureImage());
        for (const int at : changed)
            EXPECT_TRUE(at == c.Offset || at == c.Offset + 1) << at;
        EXPECT_TRUE(rig.Prompter.Calls().empty());
    }
}

// A value that the cell could not normally produce must still be restorable after the user has
// changed it. The test takes both the sensor and the enable word away from the stored value and
// back again.
TEST(TfrCfgBrellowFX, AnAlarmCellSetBackToWhatTheLoggerHoldsStoresItAgain)
{
    // Alarm 2 (852 + 20): the logger holds enable word 2 (+0) and sensor 9
    // (+12), past the six sensors; the cell's list offers "9" again.
    const int alarm2 = kAlarm1 + kAlarmStride;
    QByteArray image = FixtureImage();
    Put16(image, alarm2, 2);
    Put16(image, alarm2 + 12, 9);
    TRig rig(image);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(7));
    auto* view = rig.Control<QTableView>("sgdAlarmConfigTableView");
    // Picks a sensor through the real cell editor, as a user would. Row 1 is alarm 2. An ASSERT
    // inside the lambda leaves only the lambda, not the test, so the checks after each call still
    // run.
    const auto pick = [&](const QString& text) {
        auto* box = OpenCellEditor<QComboBox>(*view, 1, TfrCfgBrellowFX::kColSensor);
        ASSERT_NE(box, nullptr);
        // Matching by prefix lets a pick name a sensor by number whatever it is called: "4: "
        // finds sensor 4, and "9" finds the extra entry for the stored code, which has no colon.
        const int index = box->findText(text, Qt::MatchStartsWith);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        // Leaving the cell puts the pick into it.
        view->setCurrentIndex(view->model()->index(1, TfrCfgBrellowFX::kColAlarm));
        // Lets the events queued by closing the editor run before the result is read or the next
        // pick opens an editor in the same cell.
        QCoreApplication::processEvents();
    };
    // Page 7 fills its grid from the working copy when it is shown, so going away and back proves
    // that the text comes from the record and not from a leftover in the cell.
    const auto changePage = [&rig] {
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(7));
    };

    pick(QStringLiteral("4: "));
    EXPECT_EQ(Get16(rig.Working(), alarm2 + 12), 4);
    pick(QStringLiteral("9"));
    EXPECT_EQ(Get16(rig.Working(), alarm2 + 12), 9);
    EXPECT_EQ(rig.Cell(2, TfrCfgBrellowFX::kColSensor)->text(), QStringLiteral("9"));
    // Unticking stores a plain 0, whatever non-zero word was there before.
    rig.Cell(2, TfrCfgBrellowFX::kColEnable)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(Get16(rig.Working(), alarm2), 0);
    // Ticking again brings back the 2 the logger held, not the 1 that a tick writes for an alarm
    // whose stored enable word was 0. Writing 1 would leave the record changed although the user
    // had undone the edit.
    rig.Cell(2, TfrCfgBrellowFX::kColEnable)->setCheckState(Qt::Checked);
    EXPECT_EQ(Get16(rig.Working(), alarm2), 2);

    EXPECT_EQ(ImageDifferences(rig.Working(), image), QList<int>{});
    // Four edits were made, yet they cancel out. Modified() therefore has to follow the content of
    // the working copy and not merely remember that something was edited.
    EXPECT_FALSE(rig.Frame->Session()->Modified());
    changePage();
    EXPECT_EQ(rig.Cell(2, TfrCfgBrellowFX::kColSensor)->text(), QStringLiteral("9"));
    EXPECT_TRUE(rig.Prompter.Calls().empty());
}

TEST(TfrCfgBrellowFX, TheAlarmPageShowsWhatTheWorkingCopyHoldsOnEveryShowing)
{
    // Alarm 2's duration (852 + 20 + 2) changed beneath the grid: the page
    // shown again shows it.
    TRig rig;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(7));
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    // Writes to the session's copy behind the grid's back, while another page is on show. No cell
    // has changed, so only a reload on the next showing can bring the 45 into the grid.
    Put16(rig.Frame->Session()->WorkingCopy(), kAlarm1 + kAlarmStride + 2, 45);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(7));
    EXPECT_EQ(rig.Cell(2, TfrCfgBrellowFX::kColDuration)->text(), QStringLiteral("45"));
}

// Covers both outcomes of a typed level: a number is stored and marks the session as modified;
// anything else raises one message, leaves the record alone and puts the old text back.
TEST(TfrCfgBrellowFX, AlarmLevelsTakeNumbersAndRefuseTheRest)
{
    struct TCase {
        const char* Name;
        int Column;
        QString Text;
        bool Taken;
        float Stored; // alarm 1's trigger or reset afterwards
    };
    // The last column is what the record holds afterwards, so a refused case repeats the fixture's
    // own level: 2.5 for the trigger, 1.5 for the reset. An empty cell counts as no number and is
    // not taken as 0.
    const TCase cases[] = {
        {"trigger", TfrCfgBrellowFX::kColTrigger, "3.75", true, 3.75f},
        {"negative reset", TfrCfgBrellowFX::kColReset, "-1", true, -1.0f},
        {"trigger text", TfrCfgBrellowFX::kColTrigger, "high", false, 2.5f},
        {"empty reset", TfrCfgBrellowFX::kColReset, "", false, 1.5f},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        rig.Cell(1, c.Column)->setText(c.Text);
        // Within an alarm record the trigger is the single at +4 and the reset the single at +8.
        const int offset = kAlarm1 + (c.Column == TfrCfgBrellowFX::kColTrigger ? 4 : 8);
        // Exact comparison of floats works here because 3.75, -1, 2.5 and 1.5 have exact binary
        // forms. A level such as 0.1 would need the same rounding to a single on both sides.
        EXPECT_EQ(GetFloat(rig.Working(), offset), c.Stored);
        EXPECT_EQ(rig.Frame->Session()->Modified(), c.Taken);
        EXPECT_EQ(rig.Prompter.Calls().size(), c.Taken ? 0u : 1u);
        // A refused cell has to show the stored level again; otherwise the grid would display a
        // text that the record does not hold.
        if (!c.Taken) {
            EXPECT_EQ(rig.Cell(1, c.Column)->text(), c.Column == TfrCfgBrellowFX::kColTrigger ? "2.5" : "1.5");
        }
    }
}

TEST(TfrCfgBrellowFX, AlarmLevelsFollowTheRegionalDecimalPoint)
{
    // Alarm 1's trigger is the single at +4 of its record, 2.5 in the fixture.
    const TRigLocaleScope locale(QLocale(QLocale::German, QLocale::Germany));
    // Built after the locale scope, so the frame loads and formats its cells under the German
    // settings from the start.
    TRig rig;
    EXPECT_EQ(rig.Cell(1, TfrCfgBrellowFX::kColTrigger)->text(), QStringLiteral("2,5"));
    rig.Cell(1, TfrCfgBrellowFX::kColTrigger)->setText(QStringLiteral("3,75"));
    EXPECT_EQ(GetFloat(rig.Working(), kAlarm1 + 4), 3.75f);
    EXPECT_TRUE(rig.Prompter.Calls().empty());
}

TEST(TfrCfgBrellowFX, AlarmCellsAreEditedInTheGridAsTheUserTypes)
{
    // Alarm k is 20 bytes at 852 + 20(k-1): duration +2 and comms interval
    // +16 (minutes, 0 to 1440, edited in spin boxes), trigger +4 and reset +8
    // (singles, typed as regional numbers: "." stands for ",").
    const QLocale german(QLocale::German, QLocale::Germany);
    // Declared ahead of the loop, so each rig is created inside the scope and both the cell texts
    // and the typed numbers use the comma.
    const TRigLocaleScope locale(german);
    // Stored is a double so that one table can serve both kinds of field; the check casts it to
    // int for a word and to float for a single.
    struct TCase {
        const char* Name;
        int Alarm;
        int Column;
        bool Spin;
        QString Typed;
        QString Shown;
        int Offset;
        double Stored;
    };
    // Offsets are given as plain numbers: 852, 872 and 892 are the starts of alarms 1, 2 and 3.
    // 1440 is the upper limit itself, so it has to be accepted. In the trigger case the point
    // typed comes back as a comma.
    const TCase cases[] = {
        {"duration", 1, TfrCfgBrellowFX::kColDuration, true, "30", "30", 852 + 2, 30},
        {"comms interval", 2, TfrCfgBrellowFX::kColCommsInterval, true, "1440", "1440", 872 + 16, 1440},
        {"trigger with the keypad's point", 1, TfrCfgBrellowFX::kColTrigger, false, "3.75", "3,75", 852 + 4, 3.75},
        {"negative reset", 3, TfrCfgBrellowFX::kColReset, false, "-0,5", "-0,5", 892 + 8, -0.5},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        // The view has to be on show before a cell editor is opened in it, as it would be for a
        // user.
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(7));
        auto* view = rig.Control<QTableView>("sgdAlarmConfigTableView");
        // Holds either kind of editor, so that the typing step below is shared by the spin boxes
        // and the line edits.
        QWidget* editor = nullptr;
        if (c.Spin) {
            auto* spin = OpenCellEditor<QSpinBox>(*view, c.Alarm - 1, c.Column);
            ASSERT_NE(spin, nullptr) << "a spin box edits the count";
            EXPECT_EQ(spin->minimum(), 0);
            EXPECT_EQ(spin->maximum(), 1440);
            editor = spin;
        } else {
            editor = OpenCellEditor<QLineEdit>(*view, c.Alarm - 1, c.Column);
            ASSERT_NE(editor, nullptr);
        }
        TypeAndEnter(editor, c.Typed);
        EXPECT_EQ(rig.Cell(c.Alarm, c.Column)->text(), c.Shown);
        if (c.Spin)
            EXPECT_EQ(Get16(rig.Working(), c.Offset), int(c.Stored));
        else
            EXPECT_EQ(GetFloat(rig.Working(), c.Offset), float(c.Stored));
        const QList<int> changed = ImageDifferences(rig.Working(), FixtureImage());
        // The field's own width sets the permitted bytes: two for a word, four for a single. A
        // spill into the next field of the record fails here.
        for (const int at : changed)
            EXPECT_TRUE(at >= c.Offset && at < c.Offset + (c.Spin ? 2 : 4)) << at;
        EXPECT_TRUE(rig.Frame->Session()->Modified());
        EXPECT_TRUE(rig.Prompter.Calls().empty());
    }
}

// An alarm level past what a single holds, typed in its cell, is refused
// naming the alarm and the range a single takes; the record keeps its level.
TEST(TfrCfgBrellowFX, AnAlarmLevelPastASingleIsRefusedWithTheRange)
{
    const TRigLocaleScope locale(QLocale(QLocale::German, QLocale::Germany));
    // Both level columns run through the same steps, since each has its own word in the message
    // and its own place in the record.
    for (const int column : {int(TfrCfgBrellowFX::kColTrigger), int(TfrCfgBrellowFX::kColReset)}) {
        SCOPED_TRACE(column);
        TRig rig;
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(7));
        auto* view = rig.Control<QTableView>("sgdAlarmConfigTableView");
        // Row 1 of the view is alarm 2, and the message is expected to name alarm 2: the number
        // told to the user counts from 1.
        auto* editor = OpenCellEditor<QLineEdit>(*view, 1, column);
        ASSERT_NE(editor, nullptr);
        // The number is well formed and would fit a double, but lies beyond the roughly 3.4e38
        // that a single can hold. It must be refused for its size, not for its spelling.
        TypeAndEnter(editor, "-1000000000000000000000000000000000000000");
        const QString what = column == TfrCfgBrellowFX::kColTrigger ? "trigger" : "reset";
        // Comparing the whole list also proves that the refusal is told once and not repeated when
        // the editor closes.
        EXPECT_EQ(rig.Prompter.Messages(),
                  QStringList{"Invalid " + what + " for alarm 2. Please enter a valid number." + kSingleRangeTold});
        EXPECT_EQ(rig.Working(), FixtureImage());
    }
}

TEST(TfrCfgBrellowFX, ABrokenRuleStopsTheWriteBackAndSaysWhy)
{
    // Each case gives the page, the edit and the full message. The offsets lie just outside -12 to
    // +14. Power end 7:59 is one minute before the fixture's start of 8:00, while an equal time is
    // accepted in another test. An address of blanks counts as empty, and the acceptance messages
    // carry the number of the faulty address.
    const TRefusalCase<TRig> cases[] = {
        {"UTC offset above 14 hours", 1, [](TRig& r) { r.Type("edtUTCOffset", "14.5"); },
         "Invalid offset. Must be between -12 and +14 hours."},
        {"UTC offset below -12 hours", 1, [](TRig& r) { r.Type("edtUTCOffset", "-12.25"); },
         "Invalid offset. Must be between -12 and +14 hours."},
        {"empty UTC offset", 1, [](TRig& r) { r.Type("edtUTCOffset", ""); },
         "Invalid offset. Must be between -12 and +14 hours."},
        {"power end before start", 2,
         [](TRig& r) { r.Control<QTimeEdit>("dtpPowerEnd")->setTime(QTime(7, 59)); },
         "Invalid power schedule end time. End time must be greater than start time."},
        {"GPS end before start", 16, [](TRig& r) { r.Control<QTimeEdit>("dtpGPSEnd")->setTime(QTime(5, 0)); },
         "Invalid GPS schedule end time. End time must be greater than start time."},
        {"empty primary address", 3, [](TRig& r) { r.Type("edtPrimaryHostName", "  "); },
         "Invalid primary IP address. Please re-enter."},
        {"IP acceptance of three parts", 3, [](TRig& r) { r.Type("edtIPAccept3", "10.1.2"); },
         "Invalid IP Acceptance address 3. Please enter a valid address."},
        {"IP acceptance part above 255", 3, [](TRig& r) { r.Type("edtIPAccept1", "300.1.1.1"); },
         "Invalid IP Acceptance address 1. Please enter a valid address."},
        {"IP acceptance left empty", 3, [](TRig& r) { r.Type("edtIPAccept2", ""); },
         "Invalid IP Acceptance address 2. Please enter a valid address."},
        {"multiplier text", 100, [](TRig& r) { r.Type("edtMultiplier", "x"); },
         "Invalid multiplier. Please enter a valid number." + kSingleRangeTold},
        {"counter limit empty", 103, [](TRig& r) { r.Type("edtCounterLimit", ""); },
         "Invalid counter limit. Please enter a valid number." + kSingleRangeTold},
        {"hysteresis text", 100, [](TRig& r) { r.Type("edtLogHysteresis", "-"); },
         "Invalid log hysteresis. Please enter a valid number." + kSingleRangeTold},
    };
    ExpectRefusals<TRig>(cases, FixtureImage());
}

// A number past what its field holds is refused naming the field and the
// range it takes, in the user's form (the German one here).
TEST(TfrCfgBrellowFX, ANumberPastItsFieldIsRefusedWithTheRangeInTheUsersForm)
{
    const TRigLocaleScope locale(QLocale(QLocale::German, QLocale::Germany));
    // Written out, as the number fields' keys take it, in every region.
    const QString& single = kSingleRangeTold;
    // The first two texts are valid numbers beyond the limit of a single, the second with a German
    // decimal comma; the third is no number at all. All three expect the same wording with the
    // same range, so the user learns the limits whichever way the entry failed.
    const TRefusalCase<TRig> cases[] = {
        {"multiplier past a single", 100,
         [](TRig& r) { r.Type("edtMultiplier", "1000000000000000000000000000000000000000"); },
         "Invalid multiplier. Please enter a valid number." + single},
        {"hysteresis past a single", 100,
         [](TRig& r) { r.Type("edtLogHysteresis", "-350000000000000000000000000000000000000,5"); },
         "Invalid log hysteresis. Please enter a valid number." + single},
        {"counter limit that is no number", 103, [](TRig& r) { r.Type("edtCounterLimit", "x"); },
         "Invalid counter limit. Please enter a valid number." + single},
    };
    ExpectRefusals<TRig>(cases, FixtureImage());
}

TEST(TfrCfgBrellowFX, EqualScheduleTimesPassAndTheEndIsWritten)
{
    TRig rig;
    // Sets the end to the fixture's start of 8:00. The rule refuses only an end earlier than the
    // start, and the time is stored as hour * 100 + minute, so 8:00 becomes 800.
    rig.Control<QTimeEdit>("dtpPowerEnd")->setTime(QTime(8, 0));
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(Get16(rig.Working(), kPowerEnd), 800);
    // A refused end shows what is stored again and the refusal stores
    // nothing; the start typed stays, and the next pass stores what the
    // page shows (never the end set to the start).
    rig.Control<QTimeEdit>("dtpCommsStart")->setTime(QTime(12, 0));
    // With the start already moved to 12:00, an end of 11:00 breaks the rule.
    rig.Control<QTimeEdit>("dtpCommsEnd")->setTime(QTime(11, 0));
    // Taken after the first successful pass, so it already contains the 800 written above;
    // comparing with the fixture would fail for that reason alone.
    const QByteArray before = rig.Working();
    EXPECT_FALSE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Working(), before);
    EXPECT_EQ(rig.Control<QTimeEdit>("dtpCommsStart")->time(), QTime(12, 0));
    // The end returns to the stored 23:59. That is why the second pass succeeds without further
    // input: 12:00 to 23:59 is in order, giving 1200 and 2359.
    EXPECT_EQ(rig.Control<QTimeEdit>("dtpCommsEnd")->time(), QTime(23, 59));
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(Get16(rig.Working(), kCommsStart), 1200);
    EXPECT_EQ(Get16(rig.Working(), kCommsEnd), 2359);
}

// A base address is shown without blanks. Without DNS (the fixture's
// primary) the blanks are taken out before it is written; a host name (DNS
// ticked, the fixture's secondary) typed with a blank is refused, named,
// and nothing is written: the logger would hold the blanks the page no
// longer shows. A letter the logger cannot hold is refused for the letter.
TEST(TfrCfgBrellowFX, BaseAddressesLoseTheirBlanksAndAHostNameWithABlankIsRefused)
{
    struct TCase {
        const char* Host;
        const char* Typed;
        int Offset;
        const char* Written; // null: refused
        const char* Refusal; // a part of the message, for a refusal
    };
    // The last text breaks two rules at once, holding both a blank and letters outside the
    // logger's character set. Its expected message contains the letter, which fixes the order: the
    // character check must speak before the blank check.
    const TCase cases[] = {
        {"edtPrimaryHostName", " 10.9.8.7 ", kPrimaryHost, "10.9.8.7", nullptr},
        {"edtSecondaryHostName", "base2.example.net", kSecondaryHost, "base2.example.net", nullptr},
        {"edtSecondaryHostName", "my base", kSecondaryHost, nullptr,
         "Comms - Modem - Secondary Base - DNS Address holds a blank, which a host name cannot hold. Please remove it."},
        {"edtSecondaryHostName", "\u0141\u00F3d\u017A base", kSecondaryHost, nullptr, "\u0141"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        TRig rig;
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(3));
        // Captured after the page is shown and before typing, so the comparison below isolates
        // what the refused pass did.
        const QByteArray before = rig.Working();
        TypeLetters(*rig.Control<QLineEdit>(c.Host), QString::fromUtf8(c.Typed));
        // A null Written marks a refusal. That branch expects one message, an unchanged working
        // copy and the typed text still in its box, so the user can correct it instead of typing
        // it again.
        if (!c.Written) {
            EXPECT_FALSE(rig.Frame->ValidateGeneral());
            EXPECT_EQ(rig.Working(), before);
            ASSERT_EQ(rig.Prompter.Messages().size(), 1);
            EXPECT_TRUE(rig.Prompter.Messages().first().contains(QString::fromUtf8(c.Refusal)))
                << rig.Prompter.Messages().first().toStdString();
            EXPECT_EQ(rig.Control<QLineEdit>(c.Host)->text(), QString::fromUtf8(c.Typed));
            continue;
        }
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        const QByteArray written(c.Written);
        // Reads one byte more than the text, so the terminating zero is checked too. Without it,
        // the tail of a longer address stored earlier could follow the new one.
        EXPECT_EQ(rig.Working().mid(c.Offset, written.size() + 1), written + '\0');
        EXPECT_EQ(rig.Control<QLineEdit>(c.Host)->text(), QLatin1String(c.Written));
    }
}

TEST(TfrCfgBrellowFX, TheModemPageShowsTheControlsOfItsModes)
{
    // IPMode_ is the expected visibility of the IP mode box; the underscore keeps it apart from
    // IPMode, the code put into the image.
    struct TCase {
        const char* Name;
        int ConnectionMode;
        int IPMode;
        bool IPMode_;
        bool TCPServer;
        bool Inhibit;
        bool Permanent;
    };
    // Connection mode 1 is SMS and hides all the IP controls, so its IP mode of 0 has no effect.
    // Under IP, the server controls belong to TCP alone, the permanent connection to UDP and FTP,
    // and the announcement box to all three.
    const TCase cases[] = {
        {"SMS", 1, 0, false, false, false, false},
        {"IP over TCP", 0, 0, true, true, true, false},
        {"IP over UDP", 0, 1, true, false, true, true},
        {"IP over FTP", 0, 2, true, false, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = FixtureImage();
        // The modes are set in the image before the frame exists, so this checks what loading
        // shows, not what a later click on the boxes would change.
        Put16(image, kConnectionMode, c.ConnectionMode);
        Put16(image, kIPMode, c.IPMode);
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(3));
        // isHidden() tells whether the control itself was hidden. isVisible() would also be false
        // when a parent is not on screen, and so could not tell the two apart.
        const auto shown = [&](const char* name) { return !rig.Control<QWidget>(name)->isHidden(); };
        EXPECT_EQ(shown("cbxIPMode"), c.IPMode_);
        EXPECT_EQ(shown("lblIPMode"), c.IPMode_);
        EXPECT_EQ(shown("chkTCPServerModeOnly"), c.TCPServer);
        EXPECT_EQ(shown("spnTCPServerUpTime"), c.TCPServer);
        EXPECT_EQ(shown("chkInhibitAnnouncement"), c.Inhibit);
        EXPECT_EQ(shown("chkForceConnect"), c.Permanent);
        EXPECT_TRUE(rig.Control<QWidget>("chkLogCommsDiags")->isHidden());
    }
}

TEST(TfrCfgBrellowFX, TheAnnouncementFollowsEveryClickOfThePermanentConnection)
{
    QByteArray image = FixtureImage();
    // UDP is one of the modes that offer both boxes, the permanent connection and the inhibited
    // announcement; under TCP the permanent connection is hidden.
    Put16(image, kIPMode, 1); // UDP
    ExpectAnnouncementFollowsThePermanentConnection<TRig>(image, kForceConnect, kInhibitAnnouncement,
                                                          QStringLiteral("brellowfxcfg"), kStamp);
}

TEST(TfrCfgBrellowFX, UnsafeValuesChangeOnlyWhileAllowed)
{
    ExpectUnsafeValuesGated<TRig>(64);
}

TEST(TfrCfgBrellowFX, ClearingTheUnsafeValuesBoxTellsWhatThePageCannotStore)
{
    const TUnsafeRefusalCase cases[] = {kApnOutsideTheCodePage};
    ExpectUnsafeRefusalsKeepTheBoxTicked<TRig>(cases, 64);
}

TEST(TfrCfgBrellowFX, TheSampleRateWarnsWhenALogRateIsShorter)
{
    struct TCase {
        const char* Name;
        int Sample; // seconds
        int Normal; // minutes
        int Alarm;  // minutes
        bool Warns;
    };
    // The sample rate is in seconds and the log rates in minutes, so they are compared after
    // conversion: 90 s exceeds 1 minute and 120 s exceeds an alarm rate of 1 minute, and both
    // warn. 45 s does not divide 60 evenly but is not longer, so it passes.
    const TCase cases[] = {
        {"a divisor of both rates", 30, 1, 1, false},
        {"no divisor of the rates", 45, 1, 1, false},
        {"above the normal rate", 90, 1, 5, true},
        {"above the alarm rate", 120, 5, 1, true},
        {"no sampling", 0, 0, 1, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
        // The log rates go in before the sample rate because the check runs when the sample edit
        // is finished and reads them at that moment.
        rig.Control<QSpinBox>("spnNormalLogRate")->setValue(c.Normal);
        rig.Control<QSpinBox>("spnAlarmLogRate")->setValue(c.Alarm);
        auto* sample = rig.Control<QSpinBox>("spnSampleRate");
        sample->setValue(c.Sample);
        // setValue() changes the value without emitting editingFinished, the signal a user causes
        // by leaving the box. It is emitted by hand so that the check runs.
        emit sample->editingFinished();
        EXPECT_EQ(rig.Prompter.Messages().size(), c.Warns ? 1 : 0);
        // Warned or not, the rates reach the record with the next write-back.
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        // Sample rate at +6 and normal log rate at +36 of the sensor record. A warning is advice
        // only: the rates are stored as entered in the warning cases too.
        EXPECT_EQ(Get16(rig.Working(), kSensor1 + 6), c.Sample);
        EXPECT_EQ(Get16(rig.Working(), kSensor1 + 36), c.Normal);
    }
}

TEST(TfrCfgBrellowFX, TheSourceDecidesWhichSensorControlsApply)
{
    struct TCase {
        const char* Name;
        int Source;
        bool Offset;
        bool CounterLimit;
        bool Delta;
        bool Scaling;
    };
    // Delta logging and the two offsets drop out for pulse and frequency sources, and only the
    // pulse sources have a counter limit. The scaling controls belong to the analogue source
    // alone.
    const TCase cases[] = {
        {"disabled", 0, true, false, true, false},      {"analogue", 1, true, false, true, true},
        {"pulse", 2, false, true, false, false},        {"auto pulse", 3, false, true, false, false},
        {"frequency", 4, false, false, false, false},   {"running total", 15, true, false, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(102));
        // Choose takes a position in the list, and here the source code is passed as that
        // position. The stored word checked below fails if the two ever stop matching.
        rig.Choose("cboSensorSource", c.Source);
        EXPECT_EQ(rig.Control<QLineEdit>("edtOffset")->isEnabled(), c.Offset);
        EXPECT_EQ(rig.Control<QLineEdit>("edtCalibOffset")->isEnabled(), c.Offset);
        EXPECT_EQ(rig.Control<QLineEdit>("edtCounterLimit")->isEnabled(), c.CounterLimit);
        EXPECT_EQ(!rig.Control<QWidget>("gbxDeltaLogging")->isHidden(), c.Delta);
        EXPECT_EQ(!rig.Control<QPushButton>("btnScalingWizard")->isHidden(), c.Scaling);
        EXPECT_EQ(!rig.Control<QComboBox>("cboAnalogueInputRange")->isHidden(), c.Scaling);
        // The source is in sensor 3's record, at 364 + 2 * 80 = 524, while the page is still open;
        // no page change or write-back comes in between.
        EXPECT_EQ(Get16(rig.Working(), kSensor1 + 2 * kSensorStride), c.Source);
        // The node follows the choice at once. Sensor 3 has no name in the fixture, so any source
        // other than 0 gives "<empty>" in place of a name.
        EXPECT_EQ(rig.Frame->Pages()->Node(102)->text(0), c.Source == 0 ? "3: Disabled" : "3: <empty>");
    }
}

TEST(TfrCfgBrellowFX, MovingBetweenSensorsKeepsTheTabAndWritesTheSensorLeft)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(101));
    auto* tabs = rig.Control<QTabWidget>("pgcSensor");
    tabs->setCurrentIndex(1);
    // Typed on sensor 2's page and not yet written; the move to page 104 below has to store it in
    // sensor 2's record before the controls are refilled.
    rig.Control<QSpinBox>("spnNormalLogRate")->setValue(10);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(104));
    EXPECT_EQ(tabs->currentWidget()->objectName(), "tbsSensorLogging");
    // Sensor 2 starts at 444, so its normal log rate is the word at 480. The 10 found here proves
    // that leaving wrote to the sensor left and not to the one opened.
    EXPECT_EQ(Get16(rig.Working(), kSensor1 + kSensorStride + 36), 10);
    // The sensors share one set of controls, so the same box now has to show sensor 5's own 0 and
    // not the 10 just typed.
    EXPECT_EQ(rig.Control<QSpinBox>("spnNormalLogRate")->value(), 0);
}

// The box is a 16-bit flag at 292, the offset an int16 at 294.
TEST(TfrCfgBrellowFX, ASaveRefusedByTheCommsAddressStoresNothingOfThePage)
{
    TRig rig;
    ExpectARefusedAddressStoresNothingOfThePage(rig, FixtureImage(),
                                                {292, 294, kSiteName, kStamp, "BF009999", "site.brellowFXcfg"});
}

TEST(TfrCfgBrellowFX, TheSerialNumberGivesTheCommsAddressWithinItsRange)
{
    // Serial BF001234: characters 5 to 8 read 1234.
    const TSerialAddressCase cases[] = {
        {"no offset", 0, true, 1234},
        {"with offset", 100, true, 1334},
        {"beyond the highest address", 32000, false, 7},
    };
    ExpectSerialCommsAddresses<TRig>(cases);
}

TEST(TfrCfgBrellowFX, TheRegistryMakesTheEditorForItsContentId)
{
    TFrameRegistry registry;
    RegisterBrellowFrames(registry);
    ASSERT_TRUE(registry.Has(17));
    // Made with a null parent, so no Qt parent will delete the frame; the unique_ptr owns it.
    std::unique_ptr<TfrContentFrame> frame(registry.Make(17, nullptr));
    // The registry hands out the base type. The cast proves that id 17 gives this editor and not
    // some other content frame.
    ASSERT_NE(dynamic_cast<TfrCfgBrellowFX*>(frame.get()), nullptr);
    EXPECT_EQ(frame->FrameName, "CONFIG_BRELLOWFX");
}

// The extension of the chosen name decides what Save writes: a report for these two, with no
// configuration file beside it.
TEST(TfrCfgBrellowFX, SaveWritesTheReportForAnRtfOrPdfName)
{
    struct TCase {
        const char* Name;
        const char* File;
        bool Pdf;
    };
    // The upper-case RTF extension is deliberate: the choice must not depend on the case of the
    // letters.
    const TCase cases[] = {{"RTF", "weir.RTF", false}, {"PDF", "weir.pdf", true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        const QString path = rig.Base.filePath(QLatin1String(c.File));
        // Queued before the action runs, because the prompt for the file name is answered from
        // this queue during ActionExecute.
        rig.Prompter.QueueText(path);
        QAction save;
        save.setData(kActionSaveConfig);
        rig.Frame->ActionExecute(save);

        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // A report stamps nothing and is no configuration file.
        EXPECT_EQ(rig.Working(), FixtureImage());
        EXPECT_FALSE(QFileInfo::exists(rig.Base.filePath("weir.brellowFXcfg")));
        EXPECT_TRUE(rig.Prompter.Messages().isEmpty()) << rig.Prompter.Messages().join('|').toStdString();
        if (!c.Pdf) {
            EXPECT_TRUE(bytes.startsWith("{\\rtf1"));
            EXPECT_TRUE(bytes.contains("Configuration for Brellow FX"));
            // Passwords must not end up in a report that may be passed on. RTF is plain text, so
            // its bytes can be searched directly; the PDF has to go through text extraction first.
            EXPECT_FALSE(bytes.contains("s3cret"));
            continue;
        }
        EXPECT_TRUE(bytes.startsWith("%PDF"));
        // The PDF checks depend on the pdfinfo and pdftotext command-line tools being installed on
        // the test machine.
        const QString info = QString::fromUtf8(RunInstalledTool("pdfinfo", {path}).Output);
        EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Brellow FX Configuration\n"))) << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression("Creator:\\s+Dravelin\n"))) << info.toStdString();
        EXPECT_TRUE(info.contains("(A4)")) << info.toStdString();
        // The final "-" sends the text to standard output, and the encoding is set to UTF-8 to
        // match the decoding here.
        const QString text = QString::fromUtf8(RunInstalledTool("pdftotext", {"-enc", "UTF-8", path, "-"}).Output);
        // The regional decimal separator of the editor's settings.
        EXPECT_TRUE(text.contains(RigLocale().toString(9.5, 'f', 1) + " hours")) << text.toStdString();
        // 1700000000 seconds: 2023-11-14 22:13:20 as written (10:13:20 PM on a
        // twelve-hour clock), no zone applied or named.
        const QRegularExpressionMatch stamp = QRegularExpression("[^\n]*(22|10):13:20[^\n]*").match(text);
        // The pattern takes in the whole line around the time, so the search for a zone name below
        // covers that line and ignores the rest of the report.
        ASSERT_TRUE(stamp.hasMatch()) << text.left(400).toStdString();
        EXPECT_FALSE(stamp.captured(0).contains(QRegularExpression("UTC|GMT"))) << stamp.captured(0).toStdString();
        EXPECT_FALSE(text.contains("s3cret"));
    }
}

TEST(TfrCfgBrellowFX, TheScalingCalculatorOpensOnTheSensorsInputRangeAndUnits)
{
    // Input range codes at sensor +76: 0 is 5 V, 1 2.5 V, 2 1.25 V; the
    // units text at +28 names the scaled output.
    const struct {
        const char* Name;
        int Code;
        QString MaxAdc;
    } cases[] = {
        {"5 V", 0, "5.00 V"},
        {"2.5 V", 1, "2.50 V"},
        {"1.25 V", 2, "1.25 V"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = FixtureImage();
        Put16(image, kSensor1 + 76, c.Code);
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
        QString maxAdc;
        QString output;
        // Queued before the click because the click opens a modal dialog and does not return until
        // it closes. The timer fires inside the dialog's own event loop, reads it and shuts it;
        // queued after the click, it would never get its turn.
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            // Returns from the lambda only. The texts then stay empty and the comparisons after
            // the click fail as well.
            ASSERT_NE(dialog, nullptr);
            maxAdc = dialog->findChild<QLabel*>("lblMaxADC")->text();
            output = dialog->findChild<QGroupBox*>("gbxOutputRange")->title();
            // Closes the calculator without taking a result, so that click() returns. The texts
            // were copied out first because the dialog may be gone by then.
            static_cast<QDialog*>(dialog)->reject();
        });
        rig.Control<QPushButton>("btnScalingWizard")->click();
        EXPECT_EQ(maxAdc, c.MaxAdc);
        EXPECT_TRUE(output.contains("(m)")) << output.toStdString();
    }
}

// The edit shows the single's own digits where four decimals would not give
// it back.
TEST(TfrCfgBrellowFX, TheCalculatorsResultIsStoredAndShownAsTheSingleItBecomes)
{
    // Sensor 1's multiplier and offset are singles at +40 and +44.
    TRig rig;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
    // Set up ahead of the click, as the modal calculator blocks it. The results are put straight
    // into the dialog, so the test covers what the page does with them and not the calculation.
    QTimer::singleShot(0, [] {
        auto* wizard = qobject_cast<TfrmScaleWizard*>(QApplication::activeModalWidget());
        ASSERT_NE(wizard, nullptr);
        wizard->Multiplier = 1.0 / 3;
        wizard->Offset = -0.1;
        wizard->accept();
    });
    rig.Control<QPushButton>("btnScalingWizard")->click();
    // The calculator works in doubles and the record in singles, so the expected value is rounded
    // the same way before the exact comparison.
    EXPECT_EQ(GetFloat(rig.Working(), kSensor1 + 40), float(1.0 / 3));
    EXPECT_EQ(GetFloat(rig.Working(), kSensor1 + 44), -0.1f);
    // Four decimals would give 0.3333, which reads back as a different single; 0.33333334 reads
    // back as the stored one. The offset needs no such digits, since "-0.1" already gives its
    // single back.
    EXPECT_EQ(rig.Control<QLineEdit>("edtMultiplier")->text(), QStringLiteral("0.33333334"));
    EXPECT_EQ(rig.Control<QLineEdit>("edtOffset")->text(), QStringLiteral("-0.1"));
}

TEST(TfrCfgBrellowFX, AnEditOfOnlyTheAddressOrSecurityStringIsSeenOnLeaving)
{
    ExpectAddressAndSecurityEditsSeenOnLeave<TRig>();
}

TEST(TfrCfgBrellowFX, AnAlarmLogRateOfZeroIsTakenOnlyForAnEventLoggedPulseSensor)
{
    struct TCase {
        const char* Name;
        int Source;
        int Mode; // 2: Event
        int Normal;
        int Stored; // the alarm log rate after typing 0
    };
    // Zero is taken only when three conditions meet: a pulse source (2 or 3), event mode (2) and a
    // normal log rate of 0. Each of the last three cases breaks exactly one of them and keeps the
    // 5 set beforehand.
    const TCase cases[] = {
        {"pulse, event, no routine logging", 2, 2, 0, 0},
        {"auto pulse, event, no routine logging", 3, 2, 0, 0},
        {"pulse, period average", 2, 1, 0, 5},
        {"pulse, event, routine logging", 2, 2, 10, 5},
        {"analogue, event", 1, 2, 0, 5},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
        // Source, mode and normal rate come first because together they decide whether the alarm
        // rate may be 0.
        rig.Choose("cboSensorSource", c.Source);
        rig.Choose("cboSensorProcessMode", c.Mode);
        rig.Control<QSpinBox>("spnNormalLogRate")->setValue(c.Normal);
        auto* alarm = rig.Control<QSpinBox>("spnAlarmLogRate");
        alarm->setValue(5);
        // Selected so that the typed 0 replaces the 5; without it the digit would be added to the
        // text already there.
        alarm->selectAll();
        // Typed and not set, since setValue(0) would simply be clamped to the box's minimum and
        // skip the path a user's keys take.
        QTest::keyClicks(alarm, "0");
        emit alarm->editingFinished();
        // Whatever the control took, the write-back takes it too.
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(alarm->value(), c.Stored);
        EXPECT_EQ(Get16(rig.Working(), kSensor1 + 38), c.Stored);
    }
}

TEST(TfrCfgBrellowFX, SaveAsDefaultEndsOnTheGeneralPageOnlyAfterYes)
{
    // Starts from a sensor page so that a move to the general page can be seen: No has to leave
    // the user on 101 with no default file written, Yes ends on page 1 with the file in place.
    for (const int answer : {int(TModalResult::No), int(TModalResult::Yes)}) {
        SCOPED_TRACE(answer);
        TRig rig;
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(101));
        rig.Prompter.QueueResult(answer);
        rig.Execute(kActionSaveAsDefault);
        EXPECT_EQ(rig.Frame->Pages()->CurrentPageId(), answer == TModalResult::Yes ? 1 : 101);
        EXPECT_EQ(QFile::exists(rig.Base.filePath("Defaults/default.brellowFXcfg")), answer == TModalResult::Yes);
    }
}

TEST(TfrCfgBrellowFX, DiscardAsksAsAConfirmation)
{
    ExpectDiscardAsksAsAConfirmation<TRig>(FixtureImage());
}

// A pulse sensor counts from zero: choosing a pulse source sets its offset
// and calibration offset to 0, shown and stored; other sources keep them.
// A sensor that is only looked at keeps what its record holds.
TEST(TfrCfgBrellowFX, ChoosingAPulseSourceZeroesTheOffsets)
{
    struct TCase {
        const char* Name;
        int Source;
        bool Zeroed;
    };
    // The image starts with source 5, which is none of these codes, so each choice is a real
    // change of source.
    const TCase cases[] = {
        {"pulse", 2, true}, {"auto pulse", 3, true}, {"analogue", 1, false}, {"frequency", 4, false}};
    QByteArray image = FixtureImage();
    // Sensor 2 at 444: offset at 488, calibration offset at 492.
    Put16(image, 444, 5);
    // Offset and calibration offset lie at +44 and +48 of the record: 444 + 44 = 488 and 444 + 48
    // = 492. Both are non-zero, so that a reset to 0 can be told from a value left alone.
    PutFloat(image, 488, 1.5f);
    PutFloat(image, 492, -0.25f);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(101));
        // Looks up the list position by the code stored with the entry, so the test does not
        // depend on the order of the list.
        rig.Choose("cboSensorSource", rig.Control<QComboBox>("cboSensorSource")->findData(qint64(c.Source)));
        EXPECT_EQ(rig.Control<QLineEdit>("edtOffset")->text(), c.Zeroed ? "0.0" : "1.5");
        EXPECT_EQ(rig.Control<QLineEdit>("edtCalibOffset")->text(), c.Zeroed ? "0.0" : "-0.25");
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        EXPECT_EQ(GetFloat(rig.Working(), 488), c.Zeroed ? 0.0f : 1.5f);
        EXPECT_EQ(GetFloat(rig.Working(), 492), c.Zeroed ? 0.0f : -0.25f);
    }
    // The second pass puts the source into the image and chooses nothing. Even a pulse sensor with
    // non-zero offsets has to come back byte for byte: the reset belongs to the user's choice, not
    // to loading.
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string("looked at, ") + c.Name);
        Put16(image, 444, c.Source);
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(101));
        EXPECT_EQ(rig.Control<QLineEdit>("edtOffset")->text(), "1.5");
        EXPECT_EQ(rig.Control<QLineEdit>("edtCalibOffset")->text(), "-0.25");
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        EXPECT_EQ(rig.Working(), image);
        EXPECT_TRUE(rig.Frame->CanLeave());
        EXPECT_TRUE(rig.Prompter.Calls().empty());
    }
}

// From one sensor to the next the sensor tab on show stays (Logging stays
// Logging); from any other page a sensor opens on its General tab. The
// Sensors node opens sensor 1.
TEST(TfrCfgBrellowFX, SensorPagesKeepTheirTabOnlyFromSensorToSensor)
{
    TRig rig;
    auto* tabs = rig.Control<QTabWidget>("pgcSensor");
    TPageTree& nav = *rig.Frame->Pages();
    ASSERT_TRUE(nav.ShowPage(101));
    tabs->setCurrentIndex(1); // the user picks Logging
    ASSERT_TRUE(nav.ShowPage(104));
    EXPECT_EQ(tabs->currentIndex(), 1);
    // Passing through the alarm page breaks the run of sensor pages, so sensor 3 opens on tab 0
    // although Logging was the last tab on show.
    ASSERT_TRUE(nav.ShowPage(7));
    ASSERT_TRUE(nav.ShowPage(102));
    EXPECT_EQ(tabs->currentIndex(), 0);
    tabs->setCurrentIndex(1);
    ASSERT_TRUE(nav.ShowPage(1));
    ASSERT_TRUE(nav.ShowPage(6));
    // Asking for the Sensors node ends on page 100. As it was reached from page 1, the tab goes
    // back to General, and the name shown is that of sensor 1.
    EXPECT_EQ(nav.CurrentPageId(), 100);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(rig.Control<QLineEdit>("edtSensorName")->text(), "Level");
}

// Choosing a source moves no field: the Scaling Calculator and Range rows
// (analogue) and the delta-logging group (not pulse or frequency) keep their room.
TEST(TfrCfgBrellowFX, ChoosingASourceMovesNoField)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(102));
    ExpectNoSourceMovesAField(rig.Frame.get());
}

// The alarm log rate (sensor record +38, i16; sensor 1 at 364, records of
// 80 bytes) is at least 1 for every sensor but an event-logged pulse sensor
// without routine logging. A stored value below that (0 in a new all-zero
// configuration, -1) is held: looking at the page writes nothing and
// leaving asks nothing; the 1 the user sets is stored and saved.
TEST(TfrCfgBrellowFX, AnAlarmLogRateBelowItsMinimumIsHeldAndTheUsersOneIsStored)
{
    const struct {
        const char* Name;
        qint16 Stored;
    } cases[] = {{"0", 0}, {"-1", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = FixtureImage();
        // Puts the low value into each of the six records, at 402, 482 and so on in steps of 80,
        // so that a write to the wrong sensor would show.
        for (int k = 0; k < 6; ++k)
            Put16(image, kSensor1 + kSensorStride * k + 38, c.Stored);
        TRig rig(image);
        rig.WalkPages(kPageIds);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(101));
        auto* rate = rig.Control<QSpinBox>("spnAlarmLogRate");
        // The text names the value in the record. For a stored -1 the box cannot hold that number
        // itself, so the text is the one place where the user sees it.
        EXPECT_EQ(rate->text(), QStringLiteral("(stored: %1)").arg(c.Stored));
        // While a value is held, the minimum is 0 and that lowest position carries the "(stored:
        // ...)" text. One step up is then the first real rate, 1.
        EXPECT_EQ(rate->minimum() + 1, 1) << "the held value sits just below the minimum of 1";
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        EXPECT_EQ(rig.Working(), image);
        EXPECT_TRUE(rig.Frame->CanLeave());
        EXPECT_TRUE(rig.Prompter.Calls().empty());

        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(101));
        // Steps off the held position. From here the value is the user's own, and the minimum
        // rises to 1 so that the box cannot go back to a rate the sensor may not have.
        rate->stepBy(1);
        EXPECT_EQ(rate->text(), QStringLiteral("1"));
        EXPECT_EQ(rate->minimum(), 1);
        const QString path = rig.Base.filePath(QStringLiteral("rates.brellowfxcfg"));
        rig.Prompter.QueueText(path);
        rig.Execute(kActionSaveConfig);
        const QByteArray saved = ReadAll(path);
        // Checked with ASSERT because the offsets read next would be meaningless in a file of
        // another length.
        ASSERT_EQ(saved.size(), image.size());
        EXPECT_EQ(Get16(saved, kSensor1 + kSensorStride + 38), 1);
        EXPECT_EQ(Get16(saved, kSensor1 + 38), c.Stored) << "another sensor keeps its own";
    }

    // An event-logged pulse sensor without routine logging shows its 0.
    QByteArray image = FixtureImage();
    // These four words make sensor 2 the one kind that may have an alarm log rate of 0. Its 0 is
    // then a normal value, shown as "0" and not as a held one, with the minimum at 0.
    Put16(image, kSensor1 + kSensorStride, 2);       // Pulse In
    Put16(image, kSensor1 + kSensorStride + 2, 2);   // Event
    Put16(image, kSensor1 + kSensorStride + 36, 0);  // no routine logging
    Put16(image, kSensor1 + kSensorStride + 38, 0);
    TRig rig(image);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(101));
    EXPECT_EQ(rig.Control<QSpinBox>("spnAlarmLogRate")->text(), QStringLiteral("0"));
    EXPECT_EQ(rig.Control<QSpinBox>("spnAlarmLogRate")->minimum(), 0);
}

// The alarm grid shows each stored level (alarm record n at 852 + 20(n-1):
// trigger +4, reset +8, 32-bit floats) as the level the logger holds: in the
// "#0.0###" form where that reads back as the stored single, else with the
// digits it takes, in the regional form. Looking at the grid writes nothing.
TEST(TfrCfgBrellowFX, TheAlarmGridShowsEachStoredLevelExactly)
{
    const struct {
        const char* Name;
        QLocale Locale;
        const char* Trigger; // 0.123456 stored
        const char* Reset;   // 2.5 stored
    } cases[] = {{"C", QLocale::c(), "0.123456", "2.5"},
                 {"German", QLocale(QLocale::German, QLocale::Germany), "0,123456", "2,5"}};
    // The locale is set for the C case too, so the result does not depend on the settings of the
    // machine running the test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TRigLocaleScope locale(c.Locale);
        QByteArray image = FixtureImage();
        // 872 is alarm 2. 0.123456 needs more than the four decimals of the usual form: "0.1235"
        // would read back as another single, so six digits are expected.
        PutFloat(image, 872 + 4, 0.123456f);
        PutFloat(image, 872 + 8, 2.5f);
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(7));
        EXPECT_EQ(rig.Cell(2, TfrCfgBrellowFX::kColTrigger)->text(), QString::fromLatin1(c.Trigger));
        EXPECT_EQ(rig.Cell(2, TfrCfgBrellowFX::kColReset)->text(), QString::fromLatin1(c.Reset));
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        EXPECT_EQ(ImageDifferences(rig.Working(), image), QList<int>{});
        EXPECT_TRUE(rig.Frame->CanLeave());
    }
}

// A schedule time the logger holds as no time of day (power schedule start,
// hhmm at 24, holding 2400) is held, "(stored: 2400)". The time the user then
// sets is stored, typed or stepped, midnight too (the value the held edit
// sits on); a page only looked at keeps the 2400.
TEST(TfrCfgBrellowFX, AHeldTimeTakesTheTimeTheUserSetsMidnightToo)
{
    // Set acts on the focused edit and may do nothing. The first case shows that focus and a page
    // change alone do not count as setting a time; the last shows that stepping back to midnight
    // does, although the edit ends where it began.
    const struct {
        const char* Name;
        std::function<void(QTimeEdit*)> Set;
        int Stored;
    } cases[] = {
        {"looked at", [](QTimeEdit*) {}, 2400},
        {"typed 00:00", [](QTimeEdit* e) { QTest::keyClicks(e, "0000"); }, 0},
        {"typed 08:30", [](QTimeEdit* e) { QTest::keyClicks(e, "0830"); }, 830},
        {"stepped up and down again",
         [](QTimeEdit* e) {
             QTest::keyClick(e, Qt::Key_Up);
             QTest::keyClick(e, Qt::Key_Down);
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = FixtureImage();
        Put16(image, 24, 2400);
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(2));
        auto* start = rig.Control<QTimeEdit>("dtpPowerStart");
        EXPECT_EQ(start->text(), QStringLiteral("(stored: 2400)"));
        // Focus and the hour section come first so that typed digits start at the hours and run on
        // into the minutes: "0830" gives 08, then 30, stored as 830.
        start->setFocus();
        start->setCurrentSection(QDateTimeEdit::HourSection);
        c.Set(start);
        // Going to another page is what writes the time back, and the page only looked at must
        // write 2400 again or nothing at all.
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        EXPECT_EQ(Get16(rig.Working(), 24), c.Stored);
        // Built from the image with just the word at 24 replaced, so the comparison covers the new
        // time and the rest of the record in one step.
        QByteArray expected = image;
        Put16(expected, 24, qint16(c.Stored));
        EXPECT_EQ(ImageDifferences(rig.Working(), expected), QList<int>{});
    }
}

} // namespace tfr_cfg_brellow_fx_test
