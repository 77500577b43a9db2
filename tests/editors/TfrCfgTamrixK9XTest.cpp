// ctest-label: regional
#include "TfrCfgTamrixK9X.h"

#include "FieldPlaces.h"
#include "HeldValues.h"
#include "FixedEditorRig.h"
#include "GridCellEditing.h"
#include "ImageBytes.h"
#include "SerialAddressEscape.h"
#include "TLookupTableGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

namespace tfr_cfg_tamrix_k9_x_test {

namespace {

// Places in the K9X image (10,000 bytes) and its lookup block (2,560 bytes),
// as their description gives them.
constexpr int kK9XType = 10;
constexpr int kImageSize = 10000;
constexpr int kSiteName = 0;
constexpr int kAPN = 156;
constexpr int kPrimaryPort = 262;
constexpr int kIPMode = 310;
constexpr int kSharedWord = 312; // TCP server up time or the UDP announcement flag
constexpr int kIPAccept1 = 516;
constexpr int kPowerStart = 580;
constexpr int kPowerEnd = 582;
constexpr int kLastChanged = 616;
constexpr int kSensor1 = 2000; // 400 bytes each
constexpr int kSensorName = 2;
constexpr int kLookupBlockSize = 2560;
constexpr int kLookupCount = 2558;

qint32 Get32(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

QByteArray FixtureImage()
{
    QByteArray image(kImageSize, '\0');
    PutText(image, kSiteName, "Creek Mouth");
    PutText(image, kAPN, "telstra.internet");
    Put16(image, kPrimaryPort, 5000);
    Put16(image, kSharedWord, 30);
    Put16(image, kPowerStart, 700);
    Put16(image, kPowerEnd, 1900);
    Put16(image, kSensor1, 1);
    PutText(image, kSensor1 + kSensorName, "Flow");
    return image;
}

QByteArray FixtureLookup()
{
    QByteArray block(kLookupBlockSize, '\0');
    Put32(block, 0, 0);
    Put32(block, 4, 0);
    Put32(block, 8, 100);
    Put32(block, 12, 2500);
    Put16(block, kLookupCount, 2);
    return block;
}

struct TRig : TFixedRig<TfrCfgTamrixK9X> {
    explicit TRig(const QByteArray& image = FixtureImage()) : TFixedRig(kK9XType, image)
    {
        Frame->Clear();
        *Profile.LookupTable = FixtureLookup();
        Frame->Initialise();
    }
};

const int kPageIds[] = {1, 2, 3, 52, 50, 100, 101, 119, 8, 10, 9, 11, 17};

} // namespace

TEST(TfrCfgTamrixK9X, EveryPageShowsWithoutWarningsAndChangesNothing)
{
    TQtWarnings warnings;
    {
        TRig rig;
        rig.WalkPages(kPageIds);
        EXPECT_EQ(rig.Frame->FrameName, "CONFIG_TAMRIXK9X");
        EXPECT_EQ(rig.Control<QLineEdit>("edtSiteName")->text(), "Creek Mouth");
        EXPECT_EQ(rig.Frame->Pages()->Node(100)->text(0), "1: Flow");
        EXPECT_EQ(rig.Frame->LookupGrid()->Rows(), (TLookupRows{{"0", "0"}, {"100", "2500"}}));
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(rig.Working(), FixtureImage());
        EXPECT_EQ(rig.Frame->LookupCopy(), FixtureLookup());
        EXPECT_TRUE(rig.Frame->CanLeave());
    }
    EXPECT_TRUE(TQtWarnings::List().isEmpty()) << TQtWarnings::List().join('\n').toStdString();
}

// Discard sees a lookup-table cell typed but not yet stored: it asks, and
// Yes takes the cell back so no later check stores it.
TEST(TfrCfgTamrixK9X, DiscardTakesBackATypedLookupTableCell)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(17));
    TLookupTableGrid& table = *rig.Frame->LookupGrid();
    const TLookupRows rows = table.Rows();
    table.Grid()->item(1, 1)->setText("77");
    ASSERT_TRUE(rig.Frame->Session()->Modified());
    rig.Prompter.QueueResult(TModalResult::Yes);
    rig.Execute(kActionDiscardChanges);
    ASSERT_EQ(rig.Prompter.Calls().size(), 1u);
    EXPECT_EQ(table.Rows(), rows);
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Frame->LookupCopy(), FixtureLookup());
    EXPECT_EQ(rig.Working(), FixtureImage());
}

// A lookup cell shows its whole number in digits, as its keys type it (no
// exponent): set to another number and typed back as it showed, the block
// is as the logger holds it, no change left.
TEST(TfrCfgTamrixK9X, ALookupCellShowsItsNumberInDigitsThatTypedBackGiveItsBytes)
{
    const struct {
        qint32 Stored;
        const char* Shown;
    } cases[] = {
        {100000000, "100000000"},
        {-2000000000, "-2000000000"},
        {2147483647, "2147483647"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Shown);
        QByteArray lookup = FixtureLookup();
        Put32(lookup, 12, c.Stored);
        TRig rig;
        rig.Frame->Clear();
        *rig.Profile.LookupTable = lookup;
        rig.Frame->Initialise();
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(17));
        QTableWidget& grid = *rig.Frame->LookupGrid()->Grid();
        EXPECT_EQ(grid.item(1, 1)->text(), QLatin1String(c.Shown));
        for (const QString& text : {QStringLiteral("7"), QString::fromLatin1(c.Shown)}) {
            auto* editor = OpenCellEditor<QLineEdit>(grid, 1, 1);
            ASSERT_NE(editor, nullptr);
            TypeAndEnter(editor, text);
            EXPECT_EQ(grid.item(1, 1)->text(), text);
        }
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        EXPECT_EQ(rig.Frame->LookupCopy(), lookup);
        EXPECT_FALSE(rig.Frame->Session()->Changed());
    }
}

// A date-format code the list lacks (offset 506) shows its first entry, held, and is kept.
// The lookup table's Load and Save open in the profile's folder ("Site"
// under the data folder) until a table file has been chosen.
TEST(TfrCfgTamrixK9X, LookupTableFileDialogsStartInTheProfilesFolder)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(17));
    const QDir profileFolder(QDir(rig.Base.path()).filePath("Site"));
    for (const char* button : {"btnLookupTableLoad", "btnLookupTableSave"}) {
        SCOPED_TRACE(button);
        rig.Prompter.Clear();
        rig.Prompter.QueueText(QString()); // cancelled
        QPushButton* press = rig.Frame->LookupGrid()->findChild<QPushButton*>(QLatin1String(button));
        ASSERT_NE(press, nullptr);
        press->click();
        ASSERT_EQ(rig.Prompter.Calls().size(), 1u);
        EXPECT_EQ(QDir(rig.Prompter.Calls()[0].Directory), profileFolder);
    }
}

TEST(TfrCfgTamrixK9X, AnUnlistedDateFormatShowsTheFirstEntryAndIsKept)
{
    QByteArray image = FixtureImage();
    Put16(image, 506, 5);
    TRig rig(image);
    auto* format = rig.Control<QComboBox>("cboDateFormat");
    EXPECT_EQ(format->currentText(), format->itemText(0) + " (stored: 5)");
    EXPECT_TRUE(IsHeld(format));
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Working(), image);
}

TEST(TfrCfgTamrixK9X, AnEditOfOneControlChangesOnlyItsField)
{
    const TEditCase<TRig> cases[] = {
        {"site name", 1, [](TRig& rig) { rig.Type("edtSiteName", "Creek Mouths"); }, {kSiteName + 11}},
        {"port above 32767", 3, [](TRig& rig) { rig.Control<QSpinBox>("spnPrimaryPort")->setValue(40000); },
         {kPrimaryPort, kPrimaryPort + 1}},
        {"IP acceptance", 3, [](TRig& rig) { rig.Type("edtIPAccept1", "10.1.2.3"); },
         {kIPAccept1, kIPAccept1 + 1, kIPAccept1 + 2, kIPAccept1 + 3}},
        {"TCP server up time", 3, [](TRig& rig) { rig.Control<QSpinBox>("spnTCPServerUpTime")->setValue(45); },
         {kSharedWord}},
        // With UDP the shared word takes the announcement flag instead.
        {"UDP announcement", 3,
         [](TRig& rig) {
             rig.Choose("cboIPMode", 1);
             rig.Control<QCheckBox>("chkInhibitUDPAnnouncement")->setChecked(false);
         },
         {kIPMode, kSharedWord}},
    };
    ExpectEditsChangeOnlyTheirBytes<TRig>(cases, FixtureImage());

    TRig rig;
    rig.Type("edtIPAccept1", "10.1.2.3");
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Working().mid(kIPAccept1, 4), QByteArray("\x03\x02\x01\x0A", 4));
    EXPECT_EQ(Get16(rig.Working(), kSharedWord), 30);
}

// The word at 312 has two controls, one per IP mode; the one of the mode
// not chosen is hidden and writes nothing. Whatever the other writes there,
// it shows the word as a fill shows it, so that the mode switched over
// finds its control showing what the word holds, and keeps it.
TEST(TfrCfgTamrixK9X, TheHiddenMeaningOfTheSharedWordFollowsWhatTheOtherWrote)
{
    const struct {
        const char* Name;
        int Mode; // 0 TCP, 1 UDP
        int Word;
        std::function<void(TRig&)> Edit;
        int Written;
    } cases[] = {
        {"an up time set over none", 0, 0, [](TRig& rig) { rig.Control<QSpinBox>("spnTCPServerUpTime")->setValue(1); },
         1},
        {"an up time cleared", 0, 30, [](TRig& rig) { rig.Control<QSpinBox>("spnTCPServerUpTime")->setValue(0); }, 0},
        {"the announcement inhibited", 1, 0,
         [](TRig& rig) { rig.Control<QCheckBox>("chkInhibitUDPAnnouncement")->click(); }, 1},
        {"the announcement let go over an old up time", 1, 30,
         [](TRig& rig) { rig.Control<QCheckBox>("chkInhibitUDPAnnouncement")->setChecked(false); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = FixtureImage();
        Put16(image, kIPMode, c.Mode);
        Put16(image, kSharedWord, c.Word);
        TRig rig(image);
        auto* upTime = rig.Control<QSpinBox>("spnTCPServerUpTime");
        auto* inhibit = rig.Control<QCheckBox>("chkInhibitUDPAnnouncement");
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(3));
        c.Edit(rig);
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        ASSERT_EQ(Get16(rig.Working(), kSharedWord), c.Written);
        // A page change shows the word in both controls.
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(3));
        EXPECT_EQ(upTime->value(), c.Written);
        EXPECT_EQ(inhibit->isChecked(), c.Written != 0);
        // The other mode takes the word as it stands.
        rig.Choose("cboIPMode", 1 - c.Mode);
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(Get16(rig.Working(), kIPMode), 1 - c.Mode);
        EXPECT_EQ(Get16(rig.Working(), kSharedWord), c.Written);
        EXPECT_EQ(upTime->value(), c.Written);
        EXPECT_EQ(inhibit->isChecked(), c.Written != 0);
    }
}

TEST(TfrCfgTamrixK9X, UnsafeModemValuesChangeOnlyWhenAllowed)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(3));
    auto* apn = rig.Control<QLineEdit>("edtAPN");
    EXPECT_TRUE(apn->isReadOnly());
    EXPECT_FALSE(rig.Control<QLineEdit>("spnSIMPIN")->isEnabled());
    EXPECT_EQ(rig.Control<QLineEdit>("spnSIMPIN")->echoMode(), QLineEdit::Password);
    rig.Type("edtAPN", "other.apn");
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Working(), FixtureImage());

    rig.Control<QCheckBox>("cbxSaveUnsafeValues")->setChecked(true);
    EXPECT_FALSE(apn->isReadOnly());
    rig.Type("edtAPN", "other.apn");
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Working().mid(kAPN, 10), QByteArray("other.apn\0", 10));
}

TEST(TfrCfgTamrixK9X, ClearingTheUnsafeValuesBoxTellsWhatThePageCannotStore)
{
    const TUnsafeRefusalCase cases[] = {
        kApnOutsideTheCodePage,
        {"an IP acceptance address half typed", "edtIPAccept2", QStringLiteral("10.1.2"), QStringLiteral("10.1.2.3"),
         "IP Acceptance address 2", "telemetry.apn"},
    };
    ExpectUnsafeRefusalsKeepTheBoxTicked<TRig>(cases, kAPN);
}

TEST(TfrCfgTamrixK9X, ABadIPAcceptanceOrEndTimeIsRefusedWithItsMessage)
{
    const struct {
        const char* Name;
        std::function<void(TRig&)> Edit;
        QString Message;
    } cases[] = {
        {"three parts", [](TRig& rig) { rig.Type("edtIPAccept2", "10.1.2"); },
         "Invalid IP Acceptance address 2. Please enter a valid address."},
        {"octet above 255", [](TRig& rig) { rig.Type("edtIPAccept2", "300.1.2.3"); },
         "Invalid IP Acceptance address 2. Please enter a valid address."},
        {"power end before start", [](TRig& rig) { rig.Control<QTimeEdit>("dtpPowerEnd")->setTime(QTime(6, 0)); },
         "Invalid power schedule end time. End time must be greater than start time."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        c.Edit(rig);
        EXPECT_FALSE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(rig.Prompter.Messages(), QStringList{c.Message});
        EXPECT_EQ(rig.Working(), FixtureImage());
    }
    // The refused end shows the stored one again; the next pass stores
    // nothing of it.
    TRig rig;
    rig.Control<QTimeEdit>("dtpPowerEnd")->setTime(QTime(6, 0));
    EXPECT_FALSE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Control<QTimeEdit>("dtpPowerEnd")->time(), QTime(19, 0));
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(Get16(rig.Working(), kPowerEnd), 1900);
}

TEST(TfrCfgTamrixK9X, TheLookupBlockCountsAsAChangeAndGoesWithTheLoadThatSaidItWould)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(17));
    TLookupTableGrid& table = *rig.Frame->LookupGrid();
    table.AddRow();
    table.Grid()->item(2, 0)->setText("200");
    table.Grid()->item(2, 1)->setText("6000");
    EXPECT_TRUE(rig.Frame->Session()->Modified());
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Working(), FixtureImage());
    EXPECT_EQ(Get16(rig.Frame->LookupCopy(), kLookupCount), 3);
    EXPECT_EQ(Get32(rig.Frame->LookupCopy(), 16), 200);
    EXPECT_EQ(Get32(rig.Frame->LookupCopy(), 20), 6000);

    // A fraction is no K9X value: the row is named and the block stays.
    table.Grid()->item(2, 1)->setText("6000.5");
    const QByteArray before = rig.Frame->LookupCopy();
    EXPECT_FALSE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Prompter.Messages().size(), 1);
    EXPECT_EQ(rig.Frame->LookupCopy(), before);
    table.Grid()->item(2, 1)->setText("6000");
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    rig.Prompter.Clear();

    // A configuration file holds no lookup table. Loading one asks whether
    // it may delete the changes, the table's among them: Cancel keeps the
    // table, Yes brings back the logger's, which the grid then shows.
    QByteArray file = FixtureImage();
    PutText(file, kSiteName, "Loaded Site");
    const QString path = rig.Base.filePath("loaded.tamrixK9Xcfg");
    ASSERT_TRUE(WriteAll(path, file));
    const QByteArray lookup = rig.Frame->LookupCopy();
    rig.Prompter.QueueText(path);
    rig.Prompter.QueueResult(TModalResult::Cancel);
    rig.Execute(kActionLoadConfig);
    ASSERT_EQ(rig.Prompter.Messages().size(), 1);
    EXPECT_EQ(rig.Working(), FixtureImage());
    EXPECT_EQ(rig.Frame->LookupCopy(), lookup);

    rig.Prompter.Clear();
    rig.Prompter.QueueText(path);
    rig.Prompter.QueueResult(TModalResult::Yes);
    rig.Execute(kActionLoadConfig);
    ASSERT_EQ(rig.Prompter.Messages().size(), 1);
    EXPECT_EQ(rig.Working().left(11), QByteArray("Loaded Site"));
    EXPECT_EQ(rig.Frame->LookupCopy(), FixtureLookup());
    EXPECT_EQ(rig.Frame->LookupGrid()->Rows(), (TLookupRows{{"0", "0"}, {"100", "2500"}}));
}

TEST(TfrCfgTamrixK9X, LeavingAndDiscardSeeALookupOnlyChange)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(17));
    rig.Frame->LookupGrid()->Grid()->item(1, 1)->setText("2600");
    // Not yet written back: leaving writes it first and then asks.
    rig.Prompter.QueueResult(TModalResult::Cancel);
    EXPECT_FALSE(rig.Frame->CanLeave());
    EXPECT_EQ(Get32(rig.Frame->LookupCopy(), 12), 2600);
    EXPECT_EQ(rig.Working(), FixtureImage());

    rig.Prompter.Clear();
    rig.Prompter.QueueResult(TModalResult::Yes);
    rig.Execute(kActionDiscardChanges);
    EXPECT_EQ(rig.Prompter.Calls().size(), 1u);
    EXPECT_EQ(rig.Frame->LookupCopy(), FixtureLookup());
    EXPECT_EQ(rig.Frame->LookupGrid()->Rows(), (TLookupRows{{"0", "0"}, {"100", "2500"}}));
    EXPECT_FALSE(rig.Frame->Session()->Modified());
    EXPECT_TRUE(rig.Frame->CanLeave());
}

TEST(TfrCfgTamrixK9X, SaveAndLoadRoundTripEachFileVariant)
{
    const struct {
        const char* Name;
        const char* File;
        bool AsksKey;
    } cases[] = {{"normal", "site.tamrixK9Xcfg", false},
                 {"shared", "site.tamrixK9XcfgS", true},
                 {"encrypted", "site.tamrixK9XcfgE", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        rig.Type("edtSiteName", "Saved Site");
        const QString path = rig.Base.filePath(QLatin1String(c.File));
        rig.Prompter.QueueText(path);
        if (c.AsksKey)
            rig.Prompter.QueueText("shared key");
        rig.Execute(kActionSaveConfig);
        ASSERT_TRUE(QFile::exists(path));
        const QByteArray saved = rig.Working();
        EXPECT_EQ(saved.left(11), QByteArray("Saved Site\0", 11));

        TRig other;
        other.Prompter.QueueText(path);
        if (c.AsksKey)
            other.Prompter.QueueText("shared key");
        QAction load;
        load.setData(int(kActionLoadConfig));
        other.Frame->ActionExecute(load);
        EXPECT_EQ(other.Working(), saved) << other.Prompter.Messages().join('|').toStdString();
        EXPECT_NE(Get32(saved, kLastChanged), 0);
    }
}

// A change on the page on show, then a later step of the page check that
// refuses (a lookup cell, an offset a loaded file holds that gives no comms
// address): Save names the field and stores nothing, neither the page's
// change nor the lookup block or the address; once the value is mended,
// Save stores both.
TEST(TfrCfgTamrixK9X, ASaveRefusedByALaterStepStoresNothingUntilMended)
{
    constexpr int kFromSerial = 304;
    constexpr int kOffset = 306;
    // TK9-9999 and the offset 30000 give 39999: no address.
    QByteArray noAddress = FixtureImage();
    Put16(noAddress, kFromSerial, 1);
    Put16(noAddress, kOffset, 30000);
    using TCase = TRefusedSaveCase<TRig>; // Loads: the file holding the offset 30000
    const auto mendOffset = [](TRig& rig) { TypeOffset(rig, "10"); };
    const TCase cases[] = {
        {"the site name, then the offset", true, 1, [](TRig& rig) { rig.Type("edtSiteName", "Saved Site"); },
         "Invalid address offset.", mendOffset,
         [](QByteArray& image, QByteArray&) {
             image.replace(kSiteName, 11, QByteArray("Saved Site\0", 11)); // over "Creek Mouth"
             Put16(image, kOffset, 10);
         },
         10009},
        {"a lookup cell, then the offset", true, 17,
         [](TRig& rig) { rig.Frame->LookupGrid()->Grid()->item(1, 1)->setText("2600"); }, "Invalid address offset.",
         mendOffset,
         [](QByteArray& image, QByteArray& lookup) {
             Put32(lookup, 12, 2600);
             Put16(image, kOffset, 10);
         },
         10009},
        {"a lookup cell, then a fraction in a new row", false, 17,
         [](TRig& rig) {
             TLookupTableGrid& table = *rig.Frame->LookupGrid();
             table.Grid()->item(1, 1)->setText("2600");
             table.AddRow();
             table.Grid()->item(2, 0)->setText("200");
             table.Grid()->item(2, 1)->setText("6000.5");
         },
         "There is an error in row 3", [](TRig& rig) { rig.Frame->LookupGrid()->Grid()->item(2, 1)->setText("6000"); },
         [](QByteArray&, QByteArray& lookup) {
             Put32(lookup, 12, 2600);
             Put32(lookup, 16, 200);
             Put32(lookup, 20, 6000);
             Put16(lookup, kLookupCount, 3);
         },
         7},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        rig.Profile.SerialNo = "TK9-9999";
        const QString config = rig.Base.filePath(QStringLiteral("site.tamrixK9Xcfg"));
        QByteArray image = FixtureImage();
        if (c.Loads) {
            const QString loaded = rig.Base.filePath(QStringLiteral("loaded.tamrixK9Xcfg"));
            ASSERT_TRUE(WriteAll(loaded, noAddress));
            rig.Prompter.QueueText(loaded);
            rig.Execute(kActionLoadConfig);
            image = noAddress;
            ASSERT_EQ(rig.Working(), image);
        }
        ExpectARefusedSaveStoresNothingUntilMended(
            rig, c, image, config, kLastChanged, 7,
            {FixtureLookup(), [&] { return rig.Frame->LookupCopy(); }, [&] { return *rig.Profile.LookupTable; }, {}});
    }
}

// The box is a 16-bit flag at 304, the offset an int16 at 306; both on the
// Comms page.
TEST(TfrCfgTamrixK9X, ASerialAddressThatIsNoAddressNeverLocksTheUserIn)
{
    ExpectSerialAddressLeavesAWayOut<TRig>(
        [](const QByteArray& image, const char* serialNo) {
            auto rig = std::make_unique<TRig>(image);
            rig->Profile.SerialNo = QString::fromLatin1(serialNo);
            return rig;
        },
        FixtureImage(), {304, 306, 3, 1, "site.tamrixK9Xcfg"});
}

TEST(TfrCfgTamrixK9X, BaseAddressesShowWithoutBlanksAndAreCheckedWhenTyped)
{
    // Comms.PrimaryIP at 246, Comms.SecondaryIP at 266, 16 bytes each.
    QByteArray image = FixtureImage();
    PutText(image, 266, " 10.1.2.3 ");
    {
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(3));
        EXPECT_EQ(rig.Control<QLineEdit>("edtPrimaryIP")->text(), "0.0.0.0");
        EXPECT_EQ(rig.Control<QLineEdit>("edtSecondaryIP")->text(), "10.1.2.3");
        EXPECT_EQ(rig.Control<QLabel>("lblUTCOffsetHours")->text(), "hours");
        EXPECT_EQ(rig.Control<QLabel>("lblTCPServerUpTime")->text(), "TCP Server Up Time (mins)");
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        EXPECT_EQ(rig.Working(), image);
        EXPECT_TRUE(rig.Frame->CanLeave());
    }
    const struct {
        const char* Name;
        const char* Typed;
        bool Passes;
        QByteArray Stored;
        QStringList Messages;
    } cases[] = {
        {"blanks around", " 10.0.0.1 ", true, QByteArray("10.0.0.1\0", 9), {}},
        {"one character is left out", "1", true, QByteArray("\0", 1), {}},
        {"only blanks", "   ", false, QByteArray("\0", 1), {"Invalid primary IP address. Please re-enter."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(3));
        rig.Type("edtPrimaryIP", QString::fromLatin1(c.Typed));
        EXPECT_EQ(rig.Frame->ValidateGeneral(), c.Passes);
        EXPECT_EQ(rig.Prompter.Messages(), c.Messages);
        EXPECT_EQ(rig.Working().mid(246, c.Stored.size()), c.Stored);
        EXPECT_EQ(rig.Working().mid(266, 11), image.mid(266, 11));
    }
}

// A base address of fewer than two characters is neither checked nor
// written: the field shows again what the image holds, as it showed it,
// so the page never shows a text the logger does not hold.
TEST(TfrCfgTamrixK9X, AShortBaseAddressLeftOutShowsTheStoredAddressAgain)
{
    // Comms.PrimaryIP at 246 (empty here), Comms.SecondaryIP at 266.
    QByteArray image = FixtureImage();
    PutText(image, 266, "10.1.2.3");
    const struct {
        const char* Name;
        const char* Control;
        const char* Typed;
        const char* Shown;
    } cases[] = {
        {"an address emptied", "edtSecondaryIP", "", "10.1.2.3"},
        {"an address cut to one character", "edtSecondaryIP", "1", "10.1.2.3"},
        {"a blank over an address", "edtSecondaryIP", " ", "10.1.2.3"},
        {"one character over none", "edtPrimaryIP", "1", "0.0.0.0"},
        {"none emptied", "edtPrimaryIP", "", "0.0.0.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(3));
        rig.Type(c.Control, QString::fromLatin1(c.Typed));
        EXPECT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(rig.Prompter.Messages(), QStringList());
        EXPECT_EQ(rig.Control<QLineEdit>(c.Control)->text(), c.Shown);
        EXPECT_EQ(rig.Working(), image);
        // What it shows writes nothing: a page change keeps the image and
        // leaving asks nothing.
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        EXPECT_EQ(rig.Working(), image);
        EXPECT_TRUE(rig.Frame->CanLeave());
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(3));
        EXPECT_EQ(rig.Control<QLineEdit>(c.Control)->text(), c.Shown);
    }
}

// A stored address longer than its edit (16 letters without an end) shows
// cut to the edit and marked held; a typing left out shows it so again and
// the field keeps its bytes.
TEST(TfrCfgTamrixK9X, ALongStoredBaseAddressLeftOutStaysShownHeld)
{
    for (const auto& [control, offset] : {std::pair{"edtPrimaryIP", 246}, std::pair{"edtSecondaryIP", 266}}) {
        for (const char* typed : {"", "1"}) {
            SCOPED_TRACE(std::string(control) + " typed \"" + typed + "\"");
            QByteArray image = FixtureImage();
            image.replace(offset, 16, QByteArray(16, '\xFF'));
            TRig rig(image);
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(3));
            auto* edit = rig.Control<QLineEdit>(control);
            const QString shown = edit->text();
            EXPECT_EQ(shown, QString(15, QChar(0xFF)));
            EXPECT_TRUE(IsHeld(edit));
            rig.Type(control, QString::fromLatin1(typed));
            EXPECT_TRUE(rig.Frame->ValidateGeneral());
            EXPECT_EQ(edit->text(), shown);
            EXPECT_TRUE(IsHeld(edit));
            EXPECT_EQ(rig.Working(), image);
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(3));
            EXPECT_EQ(edit->text(), shown);
            EXPECT_TRUE(IsHeld(edit));
            EXPECT_EQ(rig.Working(), image);
            EXPECT_TRUE(rig.Frame->CanLeave());
        }
    }
}

TEST(TfrCfgTamrixK9X, AClickOnAGroupOpensItsFirstChildUnlessItCollapsed)
{
    const struct {
        const char* Name;
        int Group;
        bool Collapse;
        int Shown;
    } cases[] = {{"I/O", 4, false, 52}, {"sensors", 6, false, 100}, {"I/O collapsing", 4, true, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        auto* tree = rig.Frame->findChild<QTreeWidget*>();
        ASSERT_NE(tree, nullptr);
        QTreeWidgetItem* node = rig.Frame->Pages()->Node(c.Group);
        tree->expandItem(node);
        if (c.Collapse) {
            // Left collapses the group on show; Enter then keeps its page.
            tree->setCurrentItem(node);
            QTest::keyClick(tree, Qt::Key_Left);
            ASSERT_FALSE(node->isExpanded());
            QTest::keyClick(tree, Qt::Key_Return);
        } else {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
        }
        EXPECT_EQ(rig.Frame->Pages()->CurrentPageId(), c.Shown);
    }
}

// Choosing a source moves no field, down or across: the SDI-12 rows keep
// their room and their labels' width.
TEST(TfrCfgTamrixK9X, ChoosingASourceMovesNoField)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
    ExpectNoSourceMovesAField(rig.Frame.get());
}

} // namespace tfr_cfg_tamrix_k9_x_test
