// ctest-label: regional
// ctest-regional-skip: TheAnnouncementFollowsEveryClickOfThePermanentConnection
// ctest-regional-skip: ASerialAddressThatIsNoAddressNeverLocksTheUserIn
#include "TfrCfgTamrixK9FX.h"

#include "CalculatorDriving.h"
#include "FieldPlaces.h"
#include "FixedEditorRig.h"
#include "GridCellEditing.h"
#include "HeldValues.h"
#include "K9FXTestImage.h"
#include "SDI12DeviceAddressing.h"
#include "SerialAddressEscape.h"
#include "TK9FXAlarmGrid.h"
#include "TLookupTableGrid.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace tfr_cfg_tamrix_k9_fx_test {

using namespace K9FXTest;

namespace {

constexpr int kK9FXType = 13;
constexpr int kSamplerFlag = 8; // bit 3 of the log flags

// The model's test image with every sensor's multiplier 1, as the editor
// leaves it: a multiplier of 0 counts as 1 and is made 1 when shown.
QByteArray EditorImage()
{
    QByteArray image = FixtureImage();
    for (int k = 0; k < 20; ++k)
        PutFloat(image, kSensor1 + 200 * k + 40, 1.0f);
    return image;
}

// An image of zeros but every sensor's multiplier 1.
QByteArray BlankImage()
{
    QByteArray image(FixtureImage().size(), '\0');
    for (int k = 0; k < 20; ++k)
        PutFloat(image, kSensor1 + 200 * k + 40, 1.0f);
    return image;
}

// Every SDI-12 device's address code (-1: off).
void SetEveryDeviceAddress(QByteArray& image, int code)
{
    for (int d = 0; d < 10; ++d)
        Put16(image, kSDI12Device1 + kSDI12Stride * d + kSDI12Address, code);
}

struct TRig : TFixedRig<TfrCfgTamrixK9FX> {
    explicit TRig(const QByteArray& image = EditorImage(), const char* serialNo = "")
        : TFixedRig(kK9FXType, image, serialNo)
    {
    }
};

// A rig whose profile has the sampler (the fixture's, or the one given);
// the editor is opened again so it sees it.
struct TSamplerRig : TRig {
    explicit TSamplerRig(const QByteArray& sampler = FixtureSampler())
    {
        Frame->Clear();
        Profile.LogFlags = kSamplerFlag;
        Profile.SamplerBlock = std::make_unique<QByteArray>(sampler);
        Frame->Initialise();
    }
};

const int kPageIds[] = {1, 2, 3, 52, 50, 300, 301, 309, 100, 101, 119, 7, 8, 9, 10, 11, 12};

int K9Device(int k) { return kSDI12Device1 + kSDI12Stride * k; }

// Level at 0, Rain at 3, devices 3 to 10 off; sensor 5 (off) reads SDI-12
// with source 19. A refused address stays shown, so its page is not left.
const TSDI12DeviceModel kSDI12Devices = {
    .Image = EditorImage,
    .Blank = BlankImage,
    .FileExtension = "tamrixK9FXcfg",
    .Devices = 10,
    .Device = K9Device,
    .Address = kSDI12Address,
    .Name = kSDI12Name,
    .NameSize = 20,
    .MeasureCommand = 34,
    .MeasureCommandSize = 6,
    .FirstDeviceName = "Level",
    .SensorPage = 104,
    .SDI12Source = 19,
    .SensorDeviceWord = kSensor1 + 200 * 4 + 2,
    .ChecksByLeaving = true,
    .RefusedPickHoldsThePage = true,
};

} // namespace

TEST(TfrCfgTamrixK9FX, EveryPageShowsWithoutWarningsAndChangesNothing)
{
    TQtWarnings warnings;
    {
        TRig rig;
        rig.WalkPages(kPageIds);
        EXPECT_EQ(rig.Frame->FrameName, "CONFIG_TAMRIXK9FX");
        EXPECT_EQ(rig.Control<QLineEdit>("edtSiteName")->text(), "Gauge Hill");
        EXPECT_EQ(rig.Control<QSpinBox>("spnPrimaryPort")->value(), 5000);
        EXPECT_EQ(rig.Frame->Pages()->Node(100)->text(0), "1: Stage");
        EXPECT_EQ(rig.Frame->Pages()->Node(301)->text(0), "2: Rain");
        EXPECT_EQ(rig.Frame->Pages()->Node(13), nullptr);
        EXPECT_EQ(rig.Frame->LookupGrid(1)->Rows().size(), 3);
        EXPECT_EQ(rig.Frame->LookupGrid(2)->Rows().size(), 0);
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(rig.Working(), EditorImage());
        EXPECT_TRUE(rig.Frame->CanLeave());
    }
    EXPECT_TRUE(TQtWarnings::List().isEmpty()) << TQtWarnings::List().join('\n').toStdString();
}

TEST(TfrCfgTamrixK9FX, AnEditOfOneControlChangesOnlyItsField)
{
    const TEditCase<TRig> cases[] = {
        {"site name", 1, [](TRig& rig) { rig.Type("edtSiteName", "Gauge Hall"); }, {kSiteName + 7}},
        // Ports are unsigned 16-bit: 40000 is 0x9C40.
        {"port above 32767", 3,
         [](TRig& rig) { rig.Control<QSpinBox>("spnPrimaryPort")->setValue(40000); },
         {kPrimaryPort, kPrimaryPort + 1}},
        // 192.168.1.20 is kept as the bytes 20, 1, 168, 192.
        {"IP acceptance", 3, [](TRig& rig) { rig.Type("edtIPAccept2", "192.168.1.20"); },
         {kIPAccept1 + 4, kIPAccept1 + 5, kIPAccept1 + 6, kIPAccept1 + 7}},
        // A custom command takes at most 13 characters of its 14 bytes.
        {"SDI-12 custom command", 300, [](TRig& rig) { rig.Type("edtCustomCommand", "0XABCDEFGHIJKLMNOP"); },
         {2020, 2021, 2022, 2023, 2024, 2025, 2026, 2027, 2028, 2029, 2030, 2031, 2032}},
    };
    ExpectEditsChangeOnlyTheirBytes<TRig>(cases, EditorImage());

    TRig rig;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(3));
    rig.Control<QSpinBox>("spnPrimaryPort")->setValue(40000);
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(quint8(rig.Working()[kPrimaryPort]), 0x40);
    EXPECT_EQ(quint8(rig.Working()[kPrimaryPort + 1]), 0x9C);
    rig.Type("edtIPAccept2", "192.168.1.20");
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Working().mid(kIPAccept1 + 4, 4), QByteArray("\x14\x01\xA8\xC0", 4));
}

TEST(TfrCfgTamrixK9FX, ABadIPAcceptanceIsReportedAndNothingIsWritten)
{
    const struct {
        const char* Name;
        const char* Text;
    } cases[] = {{"three parts", "10.1.2"}, {"octet above 255", "300.1.2.3"}, {"five parts", "1.2.3.4.5"},
                 {"letters", "a.b.c.d"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(3));
        rig.Type("edtIPAccept3", QString::fromLatin1(c.Text));
        EXPECT_FALSE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(rig.Prompter.Messages(), QStringList{"Invalid IP Acceptance address 3. Please enter a valid address."});
        EXPECT_EQ(rig.Working(), EditorImage());
    }
}

TEST(TfrCfgTamrixK9FX, AnEndTimeBeforeItsStartIsRefusedAndTheStoredEndShownAgain)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(2));
    const QTime stored = rig.Control<QTimeEdit>("dtpPowerEnd")->time();
    rig.Control<QTimeEdit>("dtpPowerEnd")->setTime(QTime(5, 0));
    EXPECT_FALSE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Prompter.Messages(),
              QStringList{"Invalid power schedule end time. End time must be greater than start time."});
    EXPECT_EQ(rig.Control<QTimeEdit>("dtpPowerEnd")->time(), stored);
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Working(), EditorImage());
}

// An address another device has is refused: the list shows what the device
// stores again (an address, or "Disabled"), and the next pass stores
// nothing; a free address is taken.
TEST(TfrCfgTamrixK9FX, ATakenSDI12AddressIsRefusedAndTheStoredOneShownAgain)
{
    const struct {
        const char* Name;
        int Page;
        int Device;
        qint64 Pick;
        const char* Holder;
    } cases[] = {{"a disabled device", 302, 2, 3, "Rain"}, {"a device at address 0", 300, 0, 3, "Rain"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(c.Page));
        auto* address = rig.Control<QComboBox>("cboSDI12Address");
        const QString shown = address->currentText();
        const int at = kSDI12Device1 + c.Device * kSDI12Stride + kSDI12Address;
        const int stored = Get16(EditorImage(), at);
        address->setCurrentIndex(address->findData(c.Pick));
        EXPECT_FALSE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(rig.Prompter.Messages(),
                  QStringList{QStringLiteral("%1 as the SDI-12 address is already assigned to %2").arg(c.Pick).arg(
                      QLatin1String(c.Holder))});
        EXPECT_EQ(address->currentText(), shown);
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(Get16(rig.Working(), at), stored);
        EXPECT_EQ(rig.Working(), EditorImage());

        address->setCurrentIndex(address->findData(qint64(5)));
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(Get16(rig.Working(), at), 5);
    }
}

// A logger may hold two devices at one address (here devices 1 and 6 at 0,
// as a send cut between their records leaves them): the page check refuses
// only the user's pick. The shared address left as it shows, the page left
// untouched or with its name typed back, or the address moved off and
// picked back, passes and leaves the image as loaded; another device given
// that address is refused, as is an address the user brings onto a device
// the logger held alone there.
TEST(TfrCfgTamrixK9FX, AnAddressTheLoggerHoldsOnTwoDevicesIsRefusedOnlyAsTheUsersPick)
{
    QByteArray shared = EditorImage();
    Put16(shared, kSDI12Device1 + kSDI12Stride * 5 + kSDI12Address, 0);
    PutText(shared, kSDI12Device1 + kSDI12Stride * 5 + kSDI12Name, "Well");
    const auto pick = [](TRig& rig, qint64 code) {
        rig.Choose("cboSDI12Address", rig.Control<QComboBox>("cboSDI12Address")->findData(code));
    };
    const auto show = [](TRig& rig, int page) { ASSERT_TRUE(rig.Frame->Pages()->ShowPage(page)); };
    const struct {
        const char* Name;
        QByteArray Image;
        std::function<void(TRig&)> Steps;
        QString Refusal; // empty: the page is left
    } cases[] = {
        {"device 1's page shown and left", shared, [&](TRig& rig) { show(rig, 300); }, {}},
        {"device 1's name typed and typed back", shared,
         [&](TRig& rig) {
             show(rig, 300);
             rig.Type("edtSDI12SensorName", QStringLiteral("Weir"));
             rig.Type("edtSDI12SensorName", QStringLiteral("Level"));
         },
         {}},
        {"device 6's name typed and typed back after a page change", shared,
         [&](TRig& rig) {
             show(rig, 305);
             rig.Type("edtSDI12SensorName", QStringLiteral("Weir"));
             show(rig, 1);
             show(rig, 305);
             rig.Type("edtSDI12SensorName", QStringLiteral("Well"));
         },
         {}},
        {"device 1's address moved off and picked back after a page change", shared,
         [&](TRig& rig) {
             show(rig, 300);
             pick(rig, 5);
             show(rig, 1);
             show(rig, 300);
             pick(rig, 0);
         },
         {}},
        {"a disabled device given the shared address", shared,
         [&](TRig& rig) {
             show(rig, 302);
             pick(rig, 0);
         },
         QStringLiteral("0 as the SDI-12 address is already assigned to Level")},
        {"device 1 moved off, device 3 given its address, device 1 picked back", EditorImage(),
         [&](TRig& rig) {
             show(rig, 300);
             pick(rig, 5);
             show(rig, 302);
             pick(rig, 0);
             rig.Type("edtSDI12SensorName", QStringLiteral("Pond"));
             show(rig, 1);
             show(rig, 300);
             pick(rig, 0);
         },
         QStringLiteral("0 as the SDI-12 address is already assigned to Pond")},
        {"device 1 moved off, device 3 with no name given its address, device 1 picked back", EditorImage(),
         [&](TRig& rig) {
             show(rig, 300);
             pick(rig, 5);
             show(rig, 302);
             pick(rig, 0);
             show(rig, 1);
             show(rig, 300);
             pick(rig, 0);
         },
         QStringLiteral("0 as the SDI-12 address is already assigned to SDI-12 device 3, which has no name")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig(c.Image);
        c.Steps(rig);
        if (HasFatalFailure())
            return;
        const QByteArray before = rig.Working();
        EXPECT_EQ(rig.Frame->Pages()->ShowPage(1), c.Refusal.isEmpty());
        EXPECT_EQ(rig.Prompter.Messages(), c.Refusal.isEmpty() ? QStringList() : QStringList{c.Refusal});
        if (c.Refusal.isEmpty()) {
            EXPECT_EQ(ImageDifferences(rig.Working(), c.Image), QList<int>());
            EXPECT_FALSE(rig.Frame->Session()->Changed());
        } else {
            EXPECT_EQ(ImageDifferences(rig.Working(), before), QList<int>()) << "the refused pick stores nothing";
        }
    }
}

// The file puts device 6 (Well) at Level's 0.
TEST(TfrCfgTamrixK9FX, AClashAFileBringsIsLeftUntilTheUserPicksAnAddress)
{
    QByteArray file = EditorImage();
    Put16(file, K9Device(5) + kSDI12Address, 0);
    PutText(file, K9Device(5) + kSDI12Name, "Well");
    ExpectAFileClashLeftUntilTheUserPicks<TRig>(kSDI12Devices, file, {5, "Weir", {2, 3}, "Levee", {4}});
}

// A logger whose ten SDI-12 addresses (device d's word at 2000 + 60d + 16)
// are all 0 has none set up: every device reads as disabled, held, and the
// image keeps the zeros while nothing changes; the first change of a device
// stores -1 for it and for every device the user did not set up, so what
// showed as disabled is what the image holds, and one whose address the
// user picks takes that address.
TEST(TfrCfgTamrixK9FX, AllSDI12AddressesZeroMeansNoneIsSetUp)
{
    QByteArray image = EditorImage();
    for (int d = 0; d < 10; ++d)
        Put16(image, kSDI12Device1 + kSDI12Stride * d + kSDI12Address, 0);
    TRig rig(image);
    EXPECT_EQ(rig.Working(), image);
    EXPECT_EQ(rig.Frame->Pages()->Node(300)->text(0), "1: Disabled");
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(301));
    auto* address = rig.Control<QComboBox>("cboSDI12Address");
    EXPECT_EQ(address->currentText(), "Disabled");
    EXPECT_TRUE(IsHeld(address));
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
    // No device to read: a sensor's stored device is held, never offered.
    auto* devices = rig.Control<QComboBox>("cboSDI12Device");
    EXPECT_TRUE(devices->count() == 0 || (devices->count() == 1 && IsHeld(devices)))
        << devices->itemText(0).toStdString();
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    EXPECT_EQ(rig.Working(), image);
    EXPECT_TRUE(rig.Frame->CanLeave());
    EXPECT_TRUE(rig.Prompter.Calls().empty());

    // Device 2's name typed: it takes -1 with it; device 3's address 0 picked.
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(301));
    rig.Type("edtSDI12SensorName", "Well 7");
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(302));
    rig.Choose("cboSDI12Address", address->findData(qint64(0)));
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    QList<int> expected;
    for (int d = 0; d < 10; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(Get16(rig.Working(), kSDI12Device1 + kSDI12Stride * d + kSDI12Address), d == 2 ? 0 : -1);
        if (d != 2)
            expected << kSDI12Device1 + kSDI12Stride * d + kSDI12Address
                     << kSDI12Device1 + kSDI12Stride * d + kSDI12Address + 1;
    }
    QList<int> changed;
    for (const int at : ImageDifferences(rig.Working(), image))
        if (at < kSDI12Device1 + kSDI12Stride * 1 + 40 || at >= kSDI12Device1 + kSDI12Stride * 1 + 60)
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

// A sensor nobody shows keeps its record: its zero multiplier becomes 1
// only when its page is shown.
// A stored multiplier of 0 counts as 1: its sensor page shows 1.0, held,
// and only a multiplier the user types is stored.
TEST(TfrCfgTamrixK9FX, AZeroMultiplierShowsAsOneAndChangesOnlyWhenTyped)
{
    QByteArray image = EditorImage();
    PutFloat(image, kSensor1 + 40, 0.0f);
    TRig rig(image);
    rig.Type("edtSiteName", "Lake");
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    // Only the site name (bytes 0-19) changed.
    for (const int at : ImageDifferences(rig.Working(), image))
        EXPECT_LT(at, 20);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
    EXPECT_EQ(rig.Control<QLineEdit>("edtMultiplier")->text(), "1.0");
    EXPECT_TRUE(rig.Frame->Binder()->Held("edtMultiplier"));
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    EXPECT_EQ(GetFloat(rig.Working(), kSensor1 + 40), 0.0f);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
    rig.Type("edtMultiplier", "2.5");
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    EXPECT_EQ(GetFloat(rig.Working(), kSensor1 + 40), 2.5f);
}

// A source chosen brings the 1 for a stored 0 (stored at once with the
// source); the source set back with the keys takes it back, and the page
// change after writes nothing again: the logger's 0 stays, nothing is a
// change.
TEST(TfrCfgTamrixK9FX, ASourceTakenBackLeavesAZeroMultiplierAsStored)
{
    QByteArray image = EditorImage();
    Put16(image, kSensor1 + kSensorSource, 1);
    PutFloat(image, kSensor1 + 40, 0.0f);
    TRig rig(image);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
    auto* source = rig.Control<QComboBox>("cboSensorSource");
    source->setFocus();
    QTest::keyClick(source, Qt::Key_Down);
    ASSERT_EQ(Get16(rig.Working(), kSensor1 + kSensorSource), 2);
    EXPECT_EQ(GetFloat(rig.Working(), kSensor1 + 40), 1.0f);
    QTest::keyClick(source, Qt::Key_Up);
    EXPECT_EQ(GetFloat(rig.Working(), kSensor1 + 40), 0.0f);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    EXPECT_EQ(GetFloat(rig.Working(), kSensor1 + 40), 0.0f);
    EXPECT_EQ(rig.Working(), image);
    EXPECT_FALSE(rig.Frame->Session()->Changed());
}

// Discard sees a lookup-table cell typed but not yet stored: it asks, and
// Yes takes the cell back so no later check stores it.
TEST(TfrCfgTamrixK9FX, DiscardTakesBackATypedLookupTableCell)
{
    const QByteArray image = EditorImage();
    TRig rig(image);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(12));
    TLookupTableGrid& table = *rig.Frame->LookupGrid(1);
    const TLookupRows rows = table.Rows();
    ASSERT_FALSE(rows.empty());
    table.Grid()->item(0, 1)->setText("77");
    ASSERT_TRUE(rig.Frame->Session()->Modified());
    rig.Prompter.QueueResult(TModalResult::Yes);
    rig.Execute(kActionDiscardChanges);
    ASSERT_EQ(rig.Prompter.Calls().size(), 1u);
    EXPECT_EQ(table.Rows(), rows);
    EXPECT_FALSE(rig.Frame->Session()->Modified());
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Working(), image);
}

// A date-format code the list lacks shows its first entry, held, and is kept.
TEST(TfrCfgTamrixK9FX, AnUnlistedDateFormatShowsTheFirstEntryAndIsKept)
{
    QByteArray image = EditorImage();
    Put16(image, 40, 2);
    TRig rig(image);
    auto* format = rig.Control<QComboBox>("cboDateFormat");
    EXPECT_EQ(format->currentText(), format->itemText(0) + " (stored: 2)");
    EXPECT_TRUE(IsHeld(format));
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Working(), image);
}

TEST(TfrCfgTamrixK9FX, LookupTablesGoIntoTheImageWhenEditedAndOnlyThen)
{
    // A damaged count on table 2 must survive as long as nobody edits it.
    QByteArray image = EditorImage();
    Put16(image, kLookupTable2, 300);
    TRig rig(image);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(12));
    EXPECT_EQ(rig.Frame->LookupGrid(2)->Rows().size(), 249);
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Working(), image);

    TLookupTableGrid& table = *rig.Frame->LookupGrid(1);
    table.AddRow();
    EXPECT_TRUE(rig.Frame->Session()->Modified());
    table.Grid()->item(3, 0)->setText("4");
    table.Grid()->item(3, 1)->setText("50.5");
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(Get16(rig.Working(), kLookupTable1), 4);
    EXPECT_EQ(qFromLittleEndian<float>(rig.Working().constData() + kLookupTable1 + 8 + 8 * 3), 4.f);
    EXPECT_EQ(qFromLittleEndian<float>(rig.Working().constData() + kLookupTable1 + 12 + 8 * 3), 50.5f);
    EXPECT_EQ(rig.Working().mid(kLookupTable2), image.mid(kLookupTable2));

    // A blank cell stops the write-back with the row named; the table stays as it was.
    table.AddRow();
    rig.Prompter.Clear();
    const QByteArray before = rig.Working();
    EXPECT_FALSE(rig.Frame->ValidateGeneral());
    ASSERT_EQ(rig.Prompter.Messages().size(), 1);
    EXPECT_TRUE(rig.Prompter.Messages().first().startsWith("There is an error in row 5 of the Lookup Table (1)."));
    EXPECT_EQ(rig.Working(), before);
}

// A lookup cell shows the single the table stores, in digits its keys type
// (no exponent): a number typed that the single cannot hold shows, once the
// page is stored, the one stored; an editor newly opened on that image
// shows the same text, and the cell set to another number and typed back
// to it gives the table's bytes again, no change left.
TEST(TfrCfgTamrixK9FX, ALookupCellShowsTheStoredSingleInDigitsThatTypedBackGiveItsBytes)
{
    const struct {
        const char* Typed;
        float Stored;
        const char* Shown;
    } cases[] = {
        {"99999999", 1e8f, "100000000"},
        {"16777217", 16777216.0f, "16777216"},
        {"0.00000001", 1e-8f, "0.00000001"},
        {"340282350000000000000000000000000000000", 3.4028235e38f, "340282350000000000000000000000000000000"},
        {"-2.5", -2.5f, "-2.5"},
    };
    const int at = kLookupTable1 + 8 + 8 * 2 + 4; // row 3's output
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        QByteArray stored;
        {
            TRig rig(EditorImage());
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(12));
            QTableWidget& grid = *rig.Frame->LookupGrid(1)->Grid();
            ASSERT_EQ(grid.rowCount(), 3);
            auto* editor = OpenCellEditor<QLineEdit>(grid, 2, 1);
            ASSERT_NE(editor, nullptr);
            TypeAndEnter(editor, QLatin1String(c.Typed));
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
            EXPECT_EQ(GetFloat(rig.Working(), at), c.Stored);
            EXPECT_EQ(grid.item(2, 1)->text(), QLatin1String(c.Shown)) << "the stored cell shows what it holds";
            stored = rig.Working();
        }
        TRig rig(stored);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(12));
        QTableWidget& grid = *rig.Frame->LookupGrid(1)->Grid();
        EXPECT_EQ(grid.item(2, 1)->text(), QLatin1String(c.Shown));
        for (const QString& text : {QStringLiteral("0"), QString::fromLatin1(c.Shown)}) {
            auto* editor = OpenCellEditor<QLineEdit>(grid, 2, 1);
            ASSERT_NE(editor, nullptr);
            TypeAndEnter(editor, text);
            EXPECT_EQ(grid.item(2, 1)->text(), text);
        }
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        EXPECT_EQ(ImageDifferences(rig.Working(), stored), QList<int>());
        EXPECT_FALSE(rig.Frame->Session()->Changed());
    }
}

// Lookup table 1's cells whose stored float no number typed gives.
struct THeldLookupCell {
    const char* Name;
    int Row;
    int Column;
    quint32 Bits;
};
const THeldLookupCell kHeldLookupCells[] = {
    {"a NaN with a payload as output", 1, 1, 0x7FC00123u},
    {"infinity as input", 2, 0, 0x7F800000u},
    {"minus infinity as output", 0, 1, 0xFF800000u},
};

// A lookup cell whose stored float no number typed gives (a NaN with its
// payload, an infinity) shows held, with what is stored in its tip; typed
// back as it showed it leaves the table as the logger holds it and stays
// held, and another number typed takes the mark away. The cells beside it
// show their numbers unmarked.
TEST(TfrCfgTamrixK9FX, ALookupCellNoNumberGivesShowsHeldUntilTheUserTypesANumber)
{
    for (const THeldLookupCell& c : kHeldLookupCells) {
        SCOPED_TRACE(c.Name);
        QByteArray image = EditorImage();
        qToLittleEndian<quint32>(c.Bits, image.data() + kLookupTable1 + 8 + 8 * c.Row + 4 * c.Column);
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(12));
        QTableWidget& grid = *rig.Frame->LookupGrid(1)->Grid();
        ASSERT_EQ(grid.rowCount(), 3);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 2; ++column)
                EXPECT_EQ(IsHeldCell(grid.model()->index(row, column)), row == c.Row && column == c.Column)
                    << "cell " << row << "," << column << " shows " << grid.item(row, column)->text().toStdString();
        const QString shown = grid.item(c.Row, c.Column)->text();
        EXPECT_EQ(grid.item(c.Row, c.Column)->toolTip(), HeldText(shown));
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(rig.Working(), image);

        // Typed back as it showed.
        auto* editor = OpenCellEditor<QLineEdit>(grid, c.Row, c.Column);
        ASSERT_NE(editor, nullptr);
        TypeAndEnter(editor, shown);
        EXPECT_EQ(grid.item(c.Row, c.Column)->text(), shown);
        EXPECT_TRUE(IsHeldCell(grid.model()->index(c.Row, c.Column)));
        EXPECT_FALSE(rig.Frame->Session()->Modified());
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(rig.Working(), image);

        // A number typed: the cell shows it, unmarked.
        editor = OpenCellEditor<QLineEdit>(grid, c.Row, c.Column);
        ASSERT_NE(editor, nullptr);
        TypeAndEnter(editor, QStringLiteral("7"));
        EXPECT_EQ(grid.item(c.Row, c.Column)->text(), "7");
        EXPECT_FALSE(IsHeldCell(grid.model()->index(c.Row, c.Column)));
        EXPECT_TRUE(rig.Frame->Session()->Modified());
    }
}

// A held lookup cell (a NaN with its payload, an infinity) stays as the
// logger holds it, byte for byte, when the user changes another cell of its
// table: the table is written with the number typed, and nothing else of it
// changes. Held off until mended: the table is refused, the message naming
// the held cell's row, so no other cell of it can be changed while the
// logger's value stays.
TEST(TfrCfgTamrixK9FX, AHeldLookupCellKeepsItsBytesWhenAnotherCellIsTyped)
{
    for (const THeldLookupCell& c : kHeldLookupCells) {
        SCOPED_TRACE(c.Name);
        QByteArray image = EditorImage();
        const int held = kLookupTable1 + 8 + 8 * c.Row + 4 * c.Column;
        qToLittleEndian<quint32>(c.Bits, image.data() + held);
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(12));
        QTableWidget& grid = *rig.Frame->LookupGrid(1)->Grid();
        // The other column's cell of the next row: a number, and typing half
        // a unit onto it keeps its column rising.
        const int row = (c.Row + 1) % 3;
        const int column = 1 - c.Column;
        const int typed = kLookupTable1 + 8 + 8 * row + 4 * column;
        auto* editor = OpenCellEditor<QLineEdit>(grid, row, column);
        ASSERT_NE(editor, nullptr);
        const float number = qFromLittleEndian<float>(image.constData() + typed);
        ASSERT_TRUE(std::isfinite(number));
        TypeAndEnter(editor, grid.item(row, column)->text());
        rig.Prompter.Clear();
        editor = OpenCellEditor<QLineEdit>(grid, row, column);
        ASSERT_NE(editor, nullptr);
        TypeAndEnter(editor, QLocale::c().toString(double(number) + 0.5));
        EXPECT_TRUE(rig.Frame->ValidateGeneral()) << rig.Prompter.Messages().join('|').toStdString();
        EXPECT_EQ(qFromLittleEndian<quint32>(rig.Working().constData() + held), c.Bits);
        EXPECT_EQ(qFromLittleEndian<float>(rig.Working().constData() + typed), number + 0.5f);
        for (const int at : ImageDifferences(rig.Working(), image))
            EXPECT_TRUE(at >= typed && at < typed + 4) << "byte " << at << " changed";
        EXPECT_TRUE(IsHeldCell(grid.model()->index(c.Row, c.Column)));
    }
}

// Check on a table with held cells (rows (0, 0), (1.5, 10), (2.5, 30) with
// the bits given put into some cells): a held cell is judged by the value
// the logger stores. A NaN is not a number, so its row is at fault; an
// infinity is a value like any other, so plus infinity may only close a
// column and minus infinity only open one. What is checked stays as it is.
TEST(TfrCfgTamrixK9FX, TheLookupCheckJudgesAHeldCellByTheValueTheLoggerStores)
{
    constexpr quint32 kNaN = 0x7FC00123u;
    constexpr quint32 kInfinity = 0x7F800000u;
    constexpr quint32 kMinusInfinity = 0xFF800000u;
    struct TCell {
        int Row;
        int Column;
        quint32 Bits;
    };
    const struct {
        const char* Name;
        std::vector<TCell> Cells;
        int BadRow; // 0: the table is sound
    } cases[] = {
        {"a NaN as the middle output", {{1, 1, kNaN}}, 2},
        {"infinity as the middle input, a smaller one after it", {{1, 0, kInfinity}}, 3},
        {"minus infinity as the first input", {{0, 0, kMinusInfinity}}, 0},
        {"every output a NaN", {{0, 1, kNaN}, {1, 1, kNaN}, {2, 1, kNaN}}, 1},
        {"the output falls after a NaN", {{1, 1, kNaN}, {2, 1, 0xC0A00000u /* -5 */}}, 2},
        {"the input stands still across infinity", {{1, 0, kInfinity}, {2, 0, 0u /* 0 */}}, 3},
        {"a NaN in one column, the other standing still", {{0, 1, kNaN}, {2, 0, 0x3FC00000u /* 1.5 */}}, 1},
        {"infinity as the last output", {{2, 1, kInfinity}}, 0},
        {"minus infinity as the last input", {{2, 0, kMinusInfinity}}, 3},
        {"a NaN as the last input", {{2, 0, 0xFFC00000u}}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = EditorImage();
        for (const TCell& cell : c.Cells)
            qToLittleEndian<quint32>(cell.Bits, image.data() + kLookupTable1 + 8 + 8 * cell.Row + 4 * cell.Column);
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(12));
        rig.Prompter.Clear();
        auto* check = rig.Frame->findChild<QPushButton*>(QStringLiteral("btnLookupCheck"));
        ASSERT_NE(check, nullptr);
        check->click();
        ASSERT_EQ(rig.Prompter.Messages().size(), 1);
        if (c.BadRow == 0)
            EXPECT_EQ(rig.Prompter.Messages().first(), "The Lookup Table is formatted correctly.");
        else
            EXPECT_TRUE(rig.Prompter.Messages().first().startsWith(
                QStringLiteral("There is an error in row %1 of the Lookup Table (1).").arg(c.BadRow)))
                << rig.Prompter.Messages().first().toStdString();
        // Only the Check judges: the write-back takes the table as it is.
        EXPECT_TRUE(rig.Frame->ValidateGeneral()) << rig.Prompter.Messages().join('|').toStdString();
        EXPECT_EQ(rig.Working(), image);
    }
}

// A table with a held cell saved to disk and loaded back is the same
// table: the file carries the bits the logger stores (a NaN's payload and
// sign too), the cell comes back held, and the write-back puts those bits
// back. The grid is cleared before the load, so only the file can bring
// the rows back.
TEST(TfrCfgTamrixK9FX, AHeldLookupCellSavedToDiskComesBackHeldWithItsBits)
{
    // The fixture's table 1: (0, 0), (1.5, 10), (2.5, 30).
    const struct {
        const char* Name;
        int Row;
        int Column;
        quint32 Bits;
        const char* Shown;
        const char* InFile;
    } cells[] = {
        {"a quiet NaN as output", 1, 1, 0x7FC00000u, "nan", "nan"},
        {"a NaN with a payload as output", 1, 1, 0x7FC00123u, "nan", "nan(0x400123)"},
        {"a signalling NaN with its sign as input", 2, 0, 0xFF800001u, "nan", "-nan(0x1)"},
        {"infinity as input", 2, 0, 0x7F800000u, "inf", "inf"},
        {"minus infinity as input", 0, 0, 0xFF800000u, "-inf", "-inf"},
    };
    const char* const texts[3][2] = {{"0", "0"}, {"1.5", "10"}, {"2.5", "30"}};
    for (const auto& c : cells) {
        for (const char* file : {"curve.tbl", "curve.csv"}) {
            SCOPED_TRACE(std::string(c.Name) + " in " + file);
            const bool csv = QByteArray(file).endsWith(".csv");
            QByteArray image = EditorImage();
            qToLittleEndian<quint32>(c.Bits, image.data() + kLookupTable1 + 8 + 8 * c.Row + 4 * c.Column);
            QByteArray expected;
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 2; ++column) {
                    expected += row == c.Row && column == c.Column ? c.InFile : texts[row][column];
                    expected += csv && column == 0 ? "," : "\r\n";
                }

            TRig rig(image);
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(12));
            const QString path = rig.Base.filePath(QLatin1String(file));
            rig.Prompter.QueueText(path);
            rig.Frame->findChild<QPushButton*>(QStringLiteral("btnLookupTableSave"))->click();
            EXPECT_EQ(ReadAll(path), expected);
            EXPECT_EQ(rig.Prompter.Messages(), QStringList());

            TLookupTableGrid& table = *rig.Frame->LookupGrid(1);
            table.ClearRows();
            rig.Prompter.QueueText(path);
            rig.Frame->findChild<QPushButton*>(QStringLiteral("btnLookupTableLoad"))->click();
            const QTableWidget& grid = *table.Grid();
            ASSERT_EQ(grid.rowCount(), 3);
            EXPECT_EQ(grid.item(c.Row, c.Column)->text(), c.Shown);
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 2; ++column)
                    EXPECT_EQ(IsHeldCell(grid.model()->index(row, column)), row == c.Row && column == c.Column)
                        << "cell " << row << "," << column;
            rig.Prompter.Clear();
            EXPECT_TRUE(rig.Frame->ValidateGeneral()) << rig.Prompter.Messages().join('|').toStdString();
            EXPECT_EQ(ImageDifferences(rig.Working(), image), QList<int>());
        }
    }
}

// A file the user wrote himself is taken as one saved: "nan" and "inf" in
// any letter case load held and go in as those bits. A text that only
// looks like one (a NaN without fraction bits is none) is still no number:
// the write-back refuses the table naming its row, and the working copy
// keeps what the logger holds.
TEST(TfrCfgTamrixK9FX, ALookupFileTheUserWroteIsTakenAsOneSavedAndItsGarbageRefusedByRow)
{
    const struct {
        const char* Text; // row 2's output
        std::optional<quint32> Bits;
    } cases[] = {
        {"NaN", 0x7FC00000u},
        {" -INF", 0xFF800000u},
        {"+Infinity", 0x7F800000u},
        {"nan(0X7FFFFF)", 0x7FFFFFFFu},
        {"nan(0x0)", std::nullopt},
        {"nan(0x800000)", std::nullopt},
        {"inf(0x1)", std::nullopt},
        {"nanny", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const QByteArray image = EditorImage();
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(12));
        const QString path = rig.Base.filePath(QStringLiteral("typed.csv"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("0,0\r\n1.5," + QByteArray(c.Text) + "\r\n2.5,30\r\n");
        out.close();
        rig.Prompter.QueueText(path);
        rig.Frame->findChild<QPushButton*>(QStringLiteral("btnLookupTableLoad"))->click();
        EXPECT_EQ(IsHeldCell(rig.Frame->LookupGrid(1)->Grid()->model()->index(1, 1)), c.Bits.has_value());
        rig.Prompter.Clear();
        if (c.Bits) {
            QByteArray expected = image;
            qToLittleEndian<quint32>(*c.Bits, expected.data() + kLookupTable1 + 8 + 8 * 1 + 4);
            EXPECT_TRUE(rig.Frame->ValidateGeneral()) << rig.Prompter.Messages().join('|').toStdString();
            EXPECT_EQ(ImageDifferences(rig.Working(), expected), QList<int>());
        } else {
            EXPECT_FALSE(rig.Frame->ValidateGeneral());
            ASSERT_FALSE(rig.Prompter.Messages().isEmpty());
            EXPECT_TRUE(rig.Prompter.Messages().last().startsWith(
                QStringLiteral("There is an error in row 2 of the Lookup Table (1).")))
                << rig.Prompter.Messages().join('|').toStdString();
            EXPECT_EQ(rig.Working(), image);
        }
    }
}

// Sort moves a row with a held input by the value the logger stores (minus
// infinity first, a NaN last); its cells stay held and go back, written,
// as the bits they stand for in the row's new place.
TEST(TfrCfgTamrixK9FX, SortMovesARowWithAHeldInputByItsStoredValueAndKeepsItsBits)
{
    const struct {
        const char* Name;
        int Row;
        quint32 Bits;
        int Order[3]; // the stored rows in their sorted order
    } cases[] = {
        {"minus infinity as the last input", 2, 0xFF800000u, {2, 0, 1}},
        {"a NaN with a payload as the first input", 0, 0x7FC00123u, {1, 2, 0}},
        {"infinity as the first input", 0, 0x7F800000u, {1, 2, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = EditorImage();
        qToLittleEndian<quint32>(c.Bits, image.data() + kLookupTable1 + 8 + 8 * c.Row);
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(12));
        TLookupTableGrid& table = *rig.Frame->LookupGrid(1);
        table.Sort();
        const int moved = int(std::find(std::begin(c.Order), std::end(c.Order), c.Row) - std::begin(c.Order));
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 2; ++column)
                EXPECT_EQ(IsHeldCell(table.Grid()->model()->index(row, column)), row == moved && column == 0)
                    << "cell " << row << "," << column;
        ASSERT_TRUE(rig.Frame->ValidateGeneral()) << rig.Prompter.Messages().join('|').toStdString();
        QByteArray expected = image;
        for (int row = 0; row < 3; ++row)
            expected.replace(kLookupTable1 + 8 + 8 * row, 8, image.mid(kLookupTable1 + 8 + 8 * c.Order[row], 8));
        EXPECT_EQ(ImageDifferences(rig.Working(), expected), QList<int>());
    }
}

TEST(TfrCfgTamrixK9FX, LeavingSeesTheEditOnShowAndTheSampler)
{
    {
        TRig rig;
        rig.Type("edtSiteName", "Gauge Hall");
        rig.Prompter.QueueResult(TModalResult::Cancel);
        EXPECT_FALSE(rig.Frame->CanLeave());
        EXPECT_EQ(rig.Prompter.Calls().size(), 1u);
    }
    {
        TSamplerRig rig;
        ASSERT_NE(rig.Frame->Pages()->Node(13), nullptr);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(13));
        EXPECT_EQ(rig.Control<QSpinBox>("edtMaxBottles")->value(), 24);
        rig.Control<QSpinBox>("edtMaxBottles")->setValue(12);
        // A sampler change alone is a change: Send is offered and leaving asks.
        EXPECT_TRUE(rig.Frame->Session()->Modified());
        rig.Prompter.QueueResult(TModalResult::Cancel);
        EXPECT_FALSE(rig.Frame->CanLeave());
        EXPECT_EQ(Get16(rig.Frame->SamplerCopy(), 8), 12);
        EXPECT_EQ(rig.Working(), EditorImage());
        EXPECT_EQ(*rig.Profile.SamplerBlock, FixtureSampler());
    }
}

TEST(TfrCfgTamrixK9FX, TheSensorPageFollowsTheSource)
{
    const struct {
        const char* Name;
        int Source;
        bool Offsets;      // offset, calibration offset, warm-up
        bool Linearisation;
        bool CounterLimit;
        bool SDI12;
        bool Scaling;      // scaling calculator and input range
        bool Derived;
    } cases[] = {
        {"analogue 1", 1, true, true, false, false, true, false},
        {"analogue 4", 4, true, true, false, false, true, false},
        {"pulse 1", 5, false, false, true, false, false, false},
        {"auto pulse 4", 12, false, false, true, false, false, false},
        {"frequency 2", 14, false, true, false, false, false, false},
        {"SDI-12", 19, true, true, false, true, false, false},
        {"derived", 26, true, true, false, false, false, true},
        {"disabled", 0, true, true, false, false, false, false},
    };
    TRig rig;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(101));
    auto* source = rig.Control<QComboBox>("cboSensorSource");
    const auto shown = [&rig](const char* name) { return !rig.Control<QWidget>(name)->isHidden(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        source->setCurrentIndex(source->findData(qint64(c.Source)));
        EXPECT_EQ(rig.Control<QWidget>("edtOffset")->isEnabled(), c.Offsets);
        EXPECT_EQ(rig.Control<QWidget>("edtCalibOffset")->isEnabled(), c.Offsets);
        EXPECT_EQ(rig.Control<QWidget>("cboLinearisation")->isEnabled(), c.Linearisation);
        EXPECT_EQ(rig.Control<QWidget>("edtCounterLimit")->isEnabled(), c.CounterLimit);
        EXPECT_EQ(shown("cboSDI12Device"), c.SDI12);
        EXPECT_EQ(shown("btnScalingWizard"), c.Scaling);
        EXPECT_EQ(shown("cboAnalogueInputRange"), c.Scaling);
        EXPECT_EQ(shown("cboDerivationSourceSensor"), c.Derived);
    }
}

TEST(TfrCfgTamrixK9FX, DigitalModesAndConnectionModesShowWhatTheyUse)
{
    TRig rig;
    const struct {
        int Mode;
        bool Polarity;
        bool Schedule;
    } modes[] = {{0, false, false}, {1, true, true}, {2, true, true}, {3, true, false}, {4, true, true}, {5, true, false}};
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(52));
    auto* mode = rig.Control<QComboBox>("cbxDIO2Mode");
    for (const auto& m : modes) {
        SCOPED_TRACE(m.Mode);
        mode->setCurrentIndex(mode->findData(qint64(m.Mode)));
        EXPECT_EQ(rig.Control<QWidget>("cbxDIO2Polarity")->isEnabled(), m.Polarity);
        EXPECT_EQ(rig.Control<QWidget>("dtpDIO2Start")->isEnabled(), m.Schedule);
        EXPECT_EQ(rig.Control<QWidget>("spnDIO2AlarmInterval")->isEnabled(), m.Schedule);
    }

    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(3));
    const auto shown = [&rig](const char* name) { return !rig.Control<QWidget>(name)->isHidden(); };
    auto* connection = rig.Control<QComboBox>("cbxConnectionMode");
    auto* ipMode = rig.Control<QComboBox>("cbxIPMode");
    const struct {
        const char* Name;
        int Connection;
        int IPMode;
        bool ServerUpTime;
        bool ForceConnect;
        bool DualBase;
    } cases[] = {
        {"IP, TCP", 0, 0, true, false, true},
        {"IP, UDP", 0, 1, false, true, true},
        {"SMS", 1, 0, false, false, false},
        // Dual base mode comes back once IP is chosen again.
        {"IP again", 0, 0, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        connection->setCurrentIndex(connection->findData(qint64(c.Connection)));
        ipMode->setCurrentIndex(ipMode->findData(qint64(c.IPMode)));
        EXPECT_EQ(shown("cbxIPMode"), c.Connection == 0);
        EXPECT_EQ(shown("spnTCPServerUpTime"), c.ServerUpTime);
        EXPECT_EQ(shown("chkForceConnect"), c.ForceConnect);
        EXPECT_EQ(shown("chkDualBaseMode"), c.DualBase);
    }
}

TEST(TfrCfgTamrixK9FX, UTCOffsetsAreHoursStoredAsMinutes)
{
    constexpr int kUTCOffset = 38;
    const struct {
        const char* Text;
        bool Accepted;
        int Minutes;
    } cases[] = {
        {"-12", true, -720}, {"14", true, 840}, {"5.75", true, 345}, {"-3.5", true, -210}, {"9.5", true, 570},
        {"-12.5", false, 0}, {"15", false, 0}, {"abc", false, 0}, {"", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        TRig rig;
        rig.Type("edtUTCOffset", QString::fromLatin1(c.Text));
        EXPECT_EQ(rig.Frame->ValidateGeneral(), c.Accepted);
        if (c.Accepted) {
            EXPECT_EQ(Get16(rig.Working(), kUTCOffset), c.Minutes);
            EXPECT_TRUE(rig.Prompter.Messages().isEmpty());
        } else {
            EXPECT_EQ(rig.Prompter.Messages(), QStringList{"Invalid offset. Must be between -12 and +14 hours."});
            EXPECT_EQ(rig.Working(), EditorImage());
        }
    }
}

TEST(TfrCfgTamrixK9FX, TheSerialNumberGivesTheCommsAddressWhenAsked)
{
    const struct {
        const char* Name;
        const char* SerialNo;
        int Offset;
        bool Accepted;
        int Address;
    } cases[] = {
        {"digits plus offset", "K9FX0042", 10, true, 52},
        {"letters count as 0", "K9FXAB12", 10, true, 10},
        {"short serial", "K9", 5, true, 5},
        // Refused only on the page of the offset: elsewhere the address stands.
        {"beyond 32767", "K9FX9999", 32767, true, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The user asks for it: addressing the logger already holds keeps
        // the profile's address.
        TRig rig(EditorImage(), c.SerialNo);
        rig.Control<QCheckBox>("chkAddressFromSerNum")->click();
        rig.Control<QSpinBox>("spnAddressOffset")->setValue(c.Offset);
        EXPECT_EQ(rig.Frame->ValidateGeneral(), c.Accepted);
        if (c.Accepted) {
            EXPECT_EQ(rig.Frame->Session()->TargetCommsAddress, c.Address);
            EXPECT_EQ(rig.Control<QSpinBox>("spnCommsAddress")->value(), c.Address);
            EXPECT_TRUE(rig.Control<QSpinBox>("spnCommsAddress")->isReadOnly());
        } else {
            EXPECT_EQ(rig.Prompter.Messages().size(), 1);
            EXPECT_EQ(rig.Frame->Session()->TargetCommsAddress, 7); // the profile's
        }
    }
}

TEST(TfrCfgTamrixK9FX, ASerialAddressThatIsNoAddressNeverLocksTheUserIn)
{
    ExpectSerialAddressLeavesAWayOut<TRig>(
        [](const QByteArray& image, const char* serialNo) { return std::make_unique<TRig>(image, serialNo); },
        EditorImage(), {kAddressFromSerial, kAddressOffset, 3, 1, "site.tamrixK9FXcfg"});
}

TEST(TfrCfgTamrixK9FX, SDI12CommandsLeaveRoomForTheirEnd)
{
    // The custom command has 14 bytes, the measure command 6: 13 and 5 characters.
    constexpr int kMeasureCommand = 34;
    TRig rig;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(300));
    EXPECT_EQ(rig.Control<QLineEdit>("edtCustomCommand")->maxLength(), 13);
    EXPECT_EQ(rig.Control<QLineEdit>("edtMeasureCommand")->maxLength(), 5);
    rig.Type("edtMeasureCommand", "0M1234567");
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Working().mid(kSDI12Device1 + kMeasureCommand, 6), QByteArray("0M123\0", 6));
    EXPECT_EQ(rig.Working().mid(kSDI12Device1 + kSDI12Name, 5), QByteArray("Level"));
}

TEST(TfrCfgTamrixK9FX, TheCommsPagesFollowTheCommsModule)
{
    constexpr int kCommsModule = 192; // byte of the calibration block
    const struct {
        const char* Name;
        int Module;
        const char* SerialNo;
        bool Modem;
        bool FTP;
    } cases[] = {
        {"no module", 0, "K9FX0001", true, false},
        {"module 1", 1, "K9FX0001", false, false},
        {"module 5", 5, "K9FX0001", true, true},
        {"module 6", 6, "K9FX0001", true, true},
        {"module 7", 7, "K9FX0001", false, false},
        {"not identified yet", 7, "", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig(EditorImage(), c.SerialNo);
        rig.Frame->Clear();
        rig.Profile.CalibrationBlock[kCommsModule] = char(c.Module);
        rig.Frame->Initialise();
        // Again, as Discard does: "FTP" is never listed twice.
        rig.Frame->Clear();
        rig.Frame->Initialise();
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(3));
        auto* comms = rig.Control<QTabWidget>("pgcComms");
        const auto tabShown = [comms](const char* page) {
            return comms->isTabVisible(comms->indexOf(comms->findChild<QWidget*>(QLatin1String(page))));
        };
        EXPECT_EQ(tabShown("tbsCommsModem"), c.Modem);
        EXPECT_EQ(tabShown("tbsCommsSchedule"), c.Modem);
        EXPECT_EQ(tabShown("tbsCommsFTP"), c.FTP);
        auto* ipMode = rig.Control<QComboBox>("cbxIPMode");
        EXPECT_EQ(ipMode->count(), c.Module == 5 || c.Module == 6 ? 3 : 2);
    }
}

TEST(TfrCfgTamrixK9FX, AlarmGridCellsGoIntoTheirRecords)
{
    // Alarm n is 20 bytes at 6600 + 20(n-1): enable +0, duration +2, trigger
    // +4 and reset +8 (floats), source sensor +12, action bits +14 (bit 0
    // set means no call, bit 1 SMS, bit 2 log), comms interval +16, message +18.
    constexpr int kAlarm3 = 6600 + 40;
    QByteArray image = EditorImage();
    Put16(image, kAlarm3 + 14, 0x00F1); // no call, unnamed bits 4-7 set
    Put16(image, 6600 + 20 * 39 + 12, 77); // alarm 40 names a sensor that is not there
    using C = TK9FXAlarmGrid::TColumn;
    const struct {
        const char* Name;
        std::function<void(QTableWidget&)> Edit;
        QList<std::pair<int, int>> Words; // offset in the record, 16-bit value after the edit
    } cases[] = {
        {"enable", [](QTableWidget& g) { g.item(2, C::Enable)->setCheckState(Qt::Checked); }, {{0, 1}}},
        {"call", [](QTableWidget& g) { g.item(2, C::Call)->setCheckState(Qt::Checked); }, {{14, 0x00F0}}},
        {"SMS", [](QTableWidget& g) { g.item(2, C::SMS)->setCheckState(Qt::Checked); }, {{14, 0x00F3}}},
        {"log", [](QTableWidget& g) { g.item(2, C::Log)->setCheckState(Qt::Checked); }, {{14, 0x00F5}}},
        {"duration", [](QTableWidget& g) { g.item(2, C::Duration)->setText("90"); }, {{2, 90}}},
        {"comms interval", [](QTableWidget& g) { g.item(2, C::CommsInterval)->setText("15"); }, {{16, 15}}},
        {"message", [](QTableWidget& g) { g.item(2, C::MsgId)->setText("20"); }, {{18, 20}}},
        {"source sensor", [](QTableWidget& g) {
             auto* box = qobject_cast<QComboBox*>(g.cellWidget(2, C::SourceSensor));
             box->setCurrentIndex(3);
             emit box->activated(3);
         }, {{12, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(7));
        c.Edit(*rig.Frame->AlarmGrid()->Grid());
        EXPECT_TRUE(rig.Frame->Session()->Modified());
        QByteArray expected = image;
        for (const auto& [offset, value] : c.Words)
            Put16(expected, kAlarm3 + offset, value);
        EXPECT_EQ(ImageDifferences(rig.Working(), expected), QList<int>{});
        EXPECT_TRUE(rig.Prompter.Calls().empty());
    }

    TRig rig(image);
    QTableWidget& grid = *rig.Frame->AlarmGrid()->Grid();
    grid.item(2, C::Trigger)->setText("0.1");
    EXPECT_EQ(qFromLittleEndian<float>(rig.Working().constData() + kAlarm3 + 4), 0.1f);
    grid.item(2, C::Reset)->setText("x");
    EXPECT_EQ(rig.Prompter.Messages(), QStringList{"Invalid Reset. Please enter a valid number." + kSingleRangeTold});
    EXPECT_EQ(rig.Working().mid(kAlarm3 + 8, 4), image.mid(kAlarm3 + 8, 4));
    grid.item(2, C::Duration)->setText("1441");
    EXPECT_EQ(Get16(rig.Working(), kAlarm3 + 2), 0);
    // The sensor that is not there shows as its number and is kept.
    auto* source = qobject_cast<QComboBox*>(grid.cellWidget(39, C::SourceSensor));
    EXPECT_EQ(source->currentText(), "77");
    EXPECT_EQ(source->itemText(1), "1: Stage");
    EXPECT_EQ(Get16(rig.Working(), 6600 + 20 * 39 + 12), 77);
}

// A cell's number past what its field holds is refused naming the field
// and the range it takes; the record keeps its value.
TEST(TfrCfgTamrixK9FX, AnAlarmCellPastItsFieldIsRefusedWithTheRange)
{
    constexpr int kAlarm3 = 6600 + 40;
    using C = TK9FXAlarmGrid::TColumn;
    const struct {
        const char* Name;
        int Column;
        const char* Typed;
        QString Message;
    } cases[] = {
        {"trigger past a single", C::Trigger, "1000000000000000000000000000000000000000",
         "Invalid Trigger. Please enter a valid number." + kSingleRangeTold},
        {"reset that is no number", C::Reset, "x", "Invalid Reset. Please enter a valid number." + kSingleRangeTold},
        {"duration past a day", C::Duration, "1441",
         "Please enter a valid number. It takes a number from 0 to 1440."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(7));
        const QByteArray before = rig.Working();
        rig.Frame->AlarmGrid()->Grid()->item(2, c.Column)->setText(QLatin1String(c.Typed));
        EXPECT_EQ(rig.Prompter.Messages(), QStringList{c.Message});
        EXPECT_EQ(rig.Working().mid(kAlarm3, 20), before.mid(kAlarm3, 20));
    }
}

TEST(TfrCfgTamrixK9FX, AlarmCellsAreEditedInTheGridAsTheUserTypes)
{
    // Alarm 3 is 20 bytes at 6640: duration +2 and comms interval +16
    // (minutes, 0 to 1440) and message +18 (0 to 20) in spin boxes; trigger
    // +4 typed as a regional number, "." standing for ",".
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale previous = RigLocale();
    RigLocale() = german;
    struct TRestore {
        QLocale Previous;
        ~TRestore() { RigLocale() = Previous; }
    } restore{previous};
    using C = TK9FXAlarmGrid::TColumn;
    const struct {
        const char* Name;
        int Column;
        int Maximum; // of the spin box; 0 for a typed level
        QString Typed;
        QString Shown;
        int Offset;
    } cases[] = {
        {"duration", C::Duration, 1440, "90", "90", 6640 + 2},
        {"comms interval", C::CommsInterval, 1440, "15", "15", 6640 + 16},
        {"message", C::MsgId, 20, "20", "20", 6640 + 18},
        {"trigger with the keypad's point", C::Trigger, 0, "0.5", "0,5", 6640 + 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(7));
        QTableWidget& grid = *rig.Frame->AlarmGrid()->Grid();
        QWidget* editor = nullptr;
        if (c.Maximum > 0) {
            auto* spin = OpenCellEditor<QSpinBox>(grid, 2, c.Column);
            ASSERT_NE(spin, nullptr) << "a spin box edits the count";
            EXPECT_EQ(spin->minimum(), 0);
            EXPECT_EQ(spin->maximum(), c.Maximum);
            editor = spin;
        } else {
            editor = OpenCellEditor<QLineEdit>(grid, 2, c.Column);
            ASSERT_NE(editor, nullptr);
        }
        TypeAndEnter(editor, c.Typed);
        EXPECT_EQ(grid.item(2, c.Column)->text(), c.Shown);
        if (c.Maximum > 0)
            EXPECT_EQ(Get16(rig.Working(), c.Offset), c.Typed.toInt());
        else
            EXPECT_EQ(GetFloat(rig.Working(), c.Offset), 0.5f);
        EXPECT_TRUE(rig.Frame->Session()->Modified());
        EXPECT_TRUE(rig.Prompter.Calls().empty());
    }
}

TEST(TfrCfgTamrixK9FX, AnAlarmCellSetBackToWhatTheLoggerHoldsStoresItAgain)
{
    // Alarm 3 is 20 bytes at 6640: the logger holds enable word 2 (+0) and
    // source sensor 77 (+12), past the 20 sensors; the list offers "77".
    constexpr int kAlarm3 = 6600 + 40;
    QByteArray image = EditorImage();
    Put16(image, kAlarm3, 2);
    Put16(image, kAlarm3 + 12, 77);
    using C = TK9FXAlarmGrid::TColumn;
    TRig rig(image);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(7));
    const auto source = [&rig] {
        return qobject_cast<QComboBox*>(rig.Frame->AlarmGrid()->Grid()->cellWidget(2, C::SourceSensor));
    };
    const auto pick = [&source](const QString& text) {
        QComboBox* box = source();
        const int index = box->findText(text, Qt::MatchStartsWith);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
    };
    const auto changePage = [&rig] {
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(7));
    };

    pick(QStringLiteral("3: "));
    EXPECT_EQ(Get16(rig.Working(), kAlarm3 + 12), 3);
    changePage();
    EXPECT_TRUE(source()->currentText().startsWith(QStringLiteral("3: ")));
    pick(QStringLiteral("77"));
    EXPECT_EQ(Get16(rig.Working(), kAlarm3 + 12), 77);
    changePage();
    EXPECT_EQ(source()->currentText(), QStringLiteral("77"));

    QTableWidget& grid = *rig.Frame->AlarmGrid()->Grid();
    grid.item(2, C::Enable)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(Get16(rig.Working(), kAlarm3), 0);
    grid.item(2, C::Enable)->setCheckState(Qt::Checked);
    EXPECT_EQ(Get16(rig.Working(), kAlarm3), 2);

    // Every cell as the logger holds it: nothing to send or discard.
    EXPECT_EQ(ImageDifferences(rig.Working(), image), QList<int>{});
    EXPECT_FALSE(rig.Frame->Session()->Modified());
    changePage();
    EXPECT_EQ(source()->currentText(), QStringLiteral("77"));
    EXPECT_EQ(grid.item(2, C::Enable)->checkState(), Qt::Checked);
    EXPECT_TRUE(rig.Prompter.Calls().empty());
}

TEST(TfrCfgTamrixK9FX, TheAlarmPageShowsWhatTheWorkingCopyHoldsOnEveryShowing)
{
    // Alarm 3's source sensor (6640 + 12) changed beneath the grid, as a
    // rule of another page writes it: the page shown again shows it.
    constexpr int kAlarm3 = 6600 + 40;
    using C = TK9FXAlarmGrid::TColumn;
    TRig rig;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(7));
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    Put16(rig.Frame->Session()->WorkingCopy(), kAlarm3 + 12, 4);
    Put16(rig.Frame->Session()->WorkingCopy(), kAlarm3 + 2, 45);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(7));
    QTableWidget& grid = *rig.Frame->AlarmGrid()->Grid();
    EXPECT_TRUE(qobject_cast<QComboBox*>(grid.cellWidget(2, C::SourceSensor))->currentText().startsWith("4: "));
    EXPECT_EQ(grid.item(2, C::Duration)->text(), QStringLiteral("45"));
}

TEST(TfrCfgTamrixK9FX, TheScalingCalculatorOpensOnTheSensorsInputRange)
{
    // Sensor 1 is 200 bytes at 2600: units text +28, multiplier +40 and
    // offset +44 (singles), analogue input range code +84 (0 is 5 V, 1 is
    // 2.5 V, 2 is 1.25 V).
    const struct {
        const char* Name;
        int Code;
        QString MaxAdc;
        QString MaxRaw;
        float Multiplier; // 0..max to 0..100
        QString Shown;
    } cases[] = {
        {"5 V", 0, "5.00 V", "5.00", 20.0f, "20.0"},
        {"2.5 V", 1, "2.50 V", "2.50", 40.0f, "40.0"},
        {"1.25 V", 2, "1.25 V", "1.25", 80.0f, "80.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = EditorImage();
        Put16(image, 2600 + 84, c.Code);
        image.replace(2600 + 28, 3, QByteArray("m3\0", 3));
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
        auto* button = rig.Control<QPushButton>("btnScalingWizard");
        ASSERT_FALSE(button->isHidden());
        const TCalculatorSeen seen = RunCalculator(*button);
        EXPECT_EQ(seen.Opened, QStringList({"0.00 V", c.MaxAdc, "0.00", c.MaxRaw, "0.00", "100.00"}));
        EXPECT_EQ(seen.OutputTitle, " Scaled Output Range (m3) ");
        EXPECT_EQ(rig.Control<QLineEdit>("edtMultiplier")->text(), c.Shown);
        EXPECT_EQ(rig.Control<QLineEdit>("edtOffset")->text(), "0.0");
        EXPECT_EQ(GetFloat(rig.Working(), 2600 + 40), c.Multiplier);
        EXPECT_EQ(GetFloat(rig.Working(), 2600 + 44), 0.0f);
        EXPECT_EQ(Get16(rig.Working(), 2600 + 84), c.Code) << "the range code stays as stored";
        EXPECT_TRUE(rig.Prompter.Calls().empty());
    }

    // A code the list does not hold shows as "5.0 V" (held), but the
    // calculator takes the code the sensor holds: no full-scale input and
    // no unit.
    {
        SCOPED_TRACE("code 7");
        QByteArray image = EditorImage();
        Put16(image, 2600 + 84, 7);
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
        auto* range = rig.Control<QComboBox>("cboAnalogueInputRange");
        EXPECT_TRUE(range->currentText().startsWith(QLatin1String("5.0 V"))) << range->currentText().toStdString();
        EXPECT_TRUE(IsHeld(range));
        const TCalculatorSeen seen = RunCalculator(*rig.Control<QPushButton>("btnScalingWizard"), {{"edtMaxRaw", "2"}});
        EXPECT_EQ(seen.Opened, QStringList({"0.00 ", "0.00 ", "0.00", "0.00", "0.00", "100.00"}));
        EXPECT_EQ(GetFloat(rig.Working(), 2600 + 40), 50.0f);
        EXPECT_EQ(Get16(rig.Working(), 2600 + 84), 7) << "the range code stays as stored";
        EXPECT_TRUE(rig.Prompter.Calls().empty());
    }

    // Cancel takes nothing over.
    TRig rig;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
    const QByteArray before = rig.Working();
    (void)RunCalculator(*rig.Control<QPushButton>("btnScalingWizard"), {{"edtMaxEU", "50"}}, false);
    EXPECT_EQ(rig.Working(), before);
    EXPECT_EQ(rig.Control<QLineEdit>("edtMultiplier")->text(), "1.0");
}

TEST(TfrCfgTamrixK9FX, TheScalingCalculatorStartsFromWhatTheSensorHolds)
{
    // Sensor 1's multiplier (2600+40) and offset (+44); a stored multiplier
    // of 0 shows as 1.0, held, and stays 0 until the user changes it.
    const struct {
        const char* Name;
        float Multiplier;
        QString Typed; // into edtMultiplier before the calculator opens
        QStringList Given;
    } cases[] = {
        {"held 0", 0.0f, {}, {"0.00000", "-3.50000"}},
        {"typed", 0.0f, "2.5", {"2.50000", "-3.50000"}},
        {"stored 4", 4.0f, {}, {"4.00000", "-3.50000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = EditorImage();
        PutFloat(image, 2600 + 40, c.Multiplier);
        PutFloat(image, 2600 + 44, -3.5f);
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
        auto* multiplier = rig.Control<QLineEdit>("edtMultiplier");
        if (c.Multiplier == 0.0f) {
            EXPECT_EQ(multiplier->text(), "1.0");
            EXPECT_TRUE(IsHeld(multiplier));
        }
        if (!c.Typed.isEmpty()) {
            multiplier->setFocus();
            multiplier->selectAll();
            QTest::keyClick(multiplier, Qt::Key_Delete);
            QTest::keyClicks(multiplier, c.Typed);
        }
        const TCalculatorSeen seen = RunCalculator(*rig.Control<QPushButton>("btnScalingWizard"), {}, false);
        EXPECT_EQ(seen.Given, c.Given);
        if (c.Typed.isEmpty())
            EXPECT_EQ(GetFloat(rig.Working(), 2600 + 40), c.Multiplier) << "a cancelled calculator changes nothing";
        EXPECT_TRUE(rig.Prompter.Calls().empty());
    }
}

TEST(TfrCfgTamrixK9FX, ASampleRateThatDoesNotSuitIsWarnedOfAndKept)
{
    constexpr int kSampleRate = 68; // in the sensor record
    TRig rig;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
    rig.Control<QSpinBox>("spnNormalLogRate")->setValue(1);
    rig.Control<QSpinBox>("spnAlarmLogRate")->setValue(1);
    auto* sample = rig.Control<QSpinBox>("spnSampleRate");
    sample->setValue(7);
    emit sample->editingFinished();
    ASSERT_EQ(rig.Prompter.Calls().size(), 1u);
    EXPECT_EQ(rig.Prompter.Calls()[0].Type, TDialogType::Warning);
    EXPECT_EQ(rig.Prompter.Messages(), QStringList{"Normal and Alarm log rates must be a multiple of Sample Rate. May "
                                                   "produce unexpected logging results."});
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(Get16(rig.Working(), kSensor1 + kSampleRate), 7);
}

TEST(TfrCfgTamrixK9FX, TheAnnouncementFollowsEveryClickOfThePermanentConnection)
{
    constexpr int kConnectionMode = 262;
    constexpr int kIPMode = 264;
    constexpr int kForceConnect = 266;
    constexpr int kInhibitAnnouncement = 274;
    QByteArray image = EditorImage();
    Put16(image, kConnectionMode, 0); // IP
    Put16(image, kIPMode, 1);         // UDP
    ExpectAnnouncementFollowsThePermanentConnection<TRig>(image, kForceConnect, kInhibitAnnouncement,
                                                          QStringLiteral("tamrixK9FXcfg"), kStamp);
}

TEST(TfrCfgTamrixK9FX, AReportNameGetsTheReportAndNeverARawImage)
{
    const struct {
        const char* Name;
        bool Saved;
    } cases[] = {{"site.Pdf", false}, {"site.RTF", false}, {"site.rtf.bak", true}, {"site.tamrixK9FXcfg", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        const QString path = rig.Base.filePath(QLatin1String(c.Name));
        rig.Prompter.QueueText(path);
        rig.Execute(kActionSaveConfig);
        ASSERT_TRUE(QFile::exists(path));
        EXPECT_EQ(rig.Prompter.Messages(), QStringList());
        const QByteArray written = ReadAll(path);
        if (c.Saved)
            EXPECT_EQ(written.size(), kImageSize);
        else
            EXPECT_TRUE(written.startsWith("{\\rtf1") || written.startsWith("%PDF")) << written.left(16).toStdString();
    }
}

// With a sampler, a configuration file is followed by the sampler's own
// file; a report is no configuration and asks for nothing more.
TEST(TfrCfgTamrixK9FX, ASamplerFileIsAskedForAfterAConfigurationFileNotAfterAReport)
{
    const struct {
        const char* Name;
        bool SamplerAsked;
    } cases[] = {{"site.pdf", false}, {"site.RTF", false}, {"site.tamrixK9FXcfg", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSamplerRig rig;
        const QString path = rig.Base.filePath(QLatin1String(c.Name));
        const QString sampler = rig.Base.filePath(QStringLiteral("site.tamrixK9FXsmp"));
        rig.Prompter.QueueText(path);
        rig.Prompter.QueueText(sampler);
        rig.Execute(kActionSaveConfig);
        ASSERT_TRUE(QFile::exists(path));
        QStringList asked;
        for (const TScriptedPrompter::TCall& call : rig.Prompter.Calls())
            if (call.Kind == "save")
                asked << call.Filter;
        EXPECT_EQ(asked.size(), c.SamplerAsked ? 2 : 1) << asked.join('|').toStdString();
        EXPECT_EQ(QFile::exists(sampler), c.SamplerAsked);
        EXPECT_EQ(rig.Prompter.Messages(), QStringList());
    }
    // A report, then changes discarded, then a configuration file: the
    // sampler's file follows it (nothing of the report's Save stays).
    TSamplerRig rig;
    rig.Prompter.QueueText(rig.Base.filePath(QStringLiteral("site.rtf")));
    rig.Execute(kActionSaveConfig);
    rig.Prompter.QueueResult(TModalResult::Yes);
    rig.Execute(kActionDiscardChanges);
    const QString sampler = rig.Base.filePath(QStringLiteral("after.tamrixK9FXsmp"));
    rig.Prompter.QueueText(rig.Base.filePath(QStringLiteral("after.tamrixK9FXcfg")));
    rig.Prompter.QueueText(sampler);
    rig.Execute(kActionSaveConfig);
    EXPECT_TRUE(QFile::exists(sampler));
}

TEST(TfrCfgTamrixK9FX, AReportShowsTheIPAcceptanceItPrintsInItsBoxes)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(3));
    rig.Type("edtIPAccept2", "192.168.001.020");
    const QString path = rig.Base.filePath(QStringLiteral("site.rtf"));
    rig.Prompter.QueueText(path);
    rig.Execute(kActionSaveConfig);
    EXPECT_EQ(rig.Prompter.Messages(), QStringList());
    EXPECT_EQ(rig.Control<QLineEdit>("edtIPAccept2")->text(), "192.168.1.20");
    EXPECT_TRUE(ReadAll(path).contains("IP Address 2:                           192.168.1.20"));
}

TEST(TfrCfgTamrixK9FX, ReportScheduleTimesUseTheRegionalTimeSeparator)
{
    // The editor's regional settings are Finnish: time separator ".".
    const QLocale finnish(QLocale::Finnish, QLocale::Finland);
    struct TRigSettings {
        QLocale Previous = RigLocale();
        explicit TRigSettings(const QLocale& locale) { RigLocale() = locale; }
        ~TRigSettings() { RigLocale() = Previous; }
    } settings(finnish);
    const TDefaultLocale defaultLocale(finnish);
    TRig rig;
    const QString path = rig.Base.filePath(QStringLiteral("site.rtf"));
    rig.Prompter.QueueText(path);
    rig.Execute(kActionSaveConfig);
    const QString text = QString::fromUtf8(RunInstalledTool(QStringLiteral("unrtf"), {"--text", path}).Output);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Start Time: +00\\.00")).match(text).hasMatch())
        << text.toStdString();
    EXPECT_FALSE(QRegularExpression(QStringLiteral("Start Time: +00:00")).match(text).hasMatch());
}

TEST(TfrCfgTamrixK9FX, ABadSamplerValueIsNamedAndNothingIsWritten)
{
    const struct {
        const char* Control;
        QString Message;
    } cases[] = {
        {"edtSP3", "Invalid entry in Setpoint 3.\r\n\r\nInvalid value." + kSingleRangeTold},
        {"edtTriggerLevel", "Invalid value." + kSingleRangeTold},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Control);
        TSamplerRig rig;
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(13));
        rig.Control<QLineEdit>(c.Control)->setText(QString());
        EXPECT_FALSE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(rig.Prompter.Messages(), QStringList{c.Message});
        EXPECT_EQ(rig.Frame->SamplerCopy(), FixtureSampler());
    }
}

// A change on the page on show, then a later step of the page check that
// refuses (a table after a good one, a sampler value, an offset a loaded
// file holds that gives no comms address): Save names the field and stores
// nothing, neither the page's change nor the sampler block, the tables or
// the address; once the value is mended, Save stores both.
TEST(TfrCfgTamrixK9FX, ASaveRefusedByALaterStepStoresNothingUntilMended)
{
    // K9FX9999 and the offset 30000 give 39999: no address.
    QByteArray noAddress = EditorImage();
    Put16(noAddress, kAddressFromSerial, 1);
    Put16(noAddress, kAddressOffset, 30000);
    using TCase = TRefusedSaveCase<TSamplerRig>; // Loads: the file holding the offset 30000
    const auto mendOffset = [](TSamplerRig& rig) { TypeOffset(rig, "10"); };
    const auto offsetMended = [](QByteArray& image) { Put16(image, kAddressOffset, 10); };
    const TCase cases[] = {
        {"the site name, then the offset", true, 1, [](TSamplerRig& rig) { rig.Type("edtSiteName", "Gauge Hall"); },
         "Invalid address offset.", mendOffset,
         [&](QByteArray& image, QByteArray&) {
             PutText(image, kSiteName, "Gauge Hall");
             offsetMended(image);
         },
         10009},
        {"a sampler value, then the offset", true, 13,
         [](TSamplerRig& rig) { rig.Control<QSpinBox>("edtMaxBottles")->setValue(12); }, "Invalid address offset.",
         mendOffset,
         [&](QByteArray& image, QByteArray& sampler) {
             Put16(sampler, 8, 12);
             offsetMended(image);
         },
         10009},
        {"the first lookup table, then the offset", true, 12,
         [](TSamplerRig& rig) { rig.Frame->LookupGrid(1)->Grid()->item(2, 1)->setText("31.5"); },
         "Invalid address offset.", mendOffset,
         [&](QByteArray& image, QByteArray&) {
             PutFloat(image, kLookupTable1 + 12 + 8 * 2, 31.5f);
             offsetMended(image);
         },
         10009},
        {"the first lookup table, then a cell of the second", false, 12,
         [](TSamplerRig& rig) {
             rig.Frame->LookupGrid(1)->Grid()->item(2, 1)->setText("31.5");
             TLookupTableGrid& second = *rig.Frame->LookupGrid(2);
             second.AddRow();
             second.Grid()->item(0, 0)->setText("1");
         },
         "There is an error in row 1 of the Lookup Table (2).",
         [](TSamplerRig& rig) { rig.Frame->LookupGrid(2)->Grid()->item(0, 1)->setText("2"); },
         [](QByteArray& image, QByteArray&) {
             PutFloat(image, kLookupTable1 + 12 + 8 * 2, 31.5f);
             Put16(image, kLookupTable2, 1);
             PutFloat(image, kLookupTable2 + 8, 1.f);
             PutFloat(image, kLookupTable2 + 12, 2.f);
         },
         7},
        {"the maximum bottles, then a set-point", false, 13,
         [](TSamplerRig& rig) {
             rig.Control<QSpinBox>("edtMaxBottles")->setValue(12);
             rig.Control<QLineEdit>("edtSP3")->setText(QString());
         },
         "Invalid entry in Setpoint 3.", [](TSamplerRig& rig) { rig.Control<QLineEdit>("edtSP3")->setText("0"); },
         [](QByteArray&, QByteArray& sampler) { Put16(sampler, 8, 12); }, 7},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSamplerRig rig;
        rig.Profile.SerialNo = "K9FX9999";
        const QString config = rig.Base.filePath(QStringLiteral("site.tamrixK9FXcfg"));
        const QString sampler = rig.Base.filePath(QStringLiteral("site.tamrixK9FXsmp"));
        QByteArray image = EditorImage();
        if (c.Loads) {
            const QString loaded = rig.Base.filePath(QStringLiteral("loaded.tamrixK9FXcfg"));
            const QString loadedSampler = rig.Base.filePath(QStringLiteral("loaded.tamrixK9FXsmp"));
            ASSERT_TRUE(WriteAll(loaded, noAddress));
            ASSERT_TRUE(WriteAll(loadedSampler, FixtureSampler()));
            rig.Prompter.QueueText(loaded);
            rig.Prompter.QueueText(loadedSampler);
            rig.Execute(kActionLoadConfig);
            image = noAddress;
            ASSERT_EQ(rig.Working(), image);
        }
        ExpectARefusedSaveStoresNothingUntilMended(
            rig, c, image, config, kStamp, 7,
            {FixtureSampler(), [&] { return rig.Frame->SamplerCopy(); }, [&] { return *rig.Profile.SamplerBlock; },
             sampler});
    }
}

TEST(TfrCfgTamrixK9FX, ARefusedCoefficientIsNamedByItsNumber)
{
    const struct {
        const char* Control;
        QString Message;
    } cases[] = {
        {"edtCoefficient0", "Invalid linearisation coefficient0. Please enter a valid number." + kSingleRangeTold},
        {"edtCoefficient9", "Invalid linearisation coefficient9. Please enter a valid number." + kSingleRangeTold},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Control);
        TRig rig;
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
        auto* linearisation = rig.Control<QComboBox>("cboLinearisation");
        rig.Choose("cboLinearisation", linearisation->findData(qint64(1))); // polynomial
        const QByteArray chosen = rig.Working();
        rig.Prompter.Clear();
        rig.Type(c.Control, "-");
        rig.Prompter.QueueResult(TModalResult::Cancel);
        EXPECT_FALSE(rig.Frame->CanLeave());
        EXPECT_EQ(rig.Prompter.Messages(), QStringList{c.Message});
        EXPECT_EQ(rig.Working(), chosen);
    }
}

TEST(TfrCfgTamrixK9FX, TheModemSecretsChangeOnlyWhileUnsafeValuesAreAllowed)
{
    // APN at 44, then user name (84), password (124) and SIM PIN (304).
    {
        TRig rig;
        auto* apn = rig.Control<QLineEdit>("edtAPN");
        EXPECT_TRUE(apn->isReadOnly());
        EXPECT_FALSE(rig.Control<QWidget>("spnSIMPIN")->isEnabled());
        rig.Control<QCheckBox>("cbxSaveUnsafeValues")->click();
        EXPECT_FALSE(apn->isReadOnly());
        EXPECT_TRUE(rig.Control<QWidget>("spnSIMPIN")->isEnabled());
        rig.Type("edtAPN", "telstra");
        rig.Type("spnSIMPIN", "4321");
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(rig.Working().mid(44, 8), QByteArray("telstra\0", 8));
        EXPECT_EQ(Get16(rig.Working(), 304), 4321);
    }

    // What was typed while allowed stays when the box is cleared again.
    TRig rig;
    auto* box = rig.Control<QCheckBox>("cbxSaveUnsafeValues");
    box->click();
    rig.Type("edtUsername", "field");
    box->click();
    EXPECT_TRUE(rig.Control<QLineEdit>("edtUsername")->isReadOnly());
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Working().mid(84, 6), QByteArray("field\0", 6));
}

TEST(TfrCfgTamrixK9FX, ClearingTheUnsafeValuesBoxTellsWhatThePageCannotStore)
{
    const TUnsafeRefusalCase cases[] = {kApnOutsideTheCodePage};
    ExpectUnsafeRefusalsKeepTheBoxTicked<TRig>(cases, 44);
}

TEST(TfrCfgTamrixK9FX, APulseSourceStoresNoOffsetsLinearisationOrWarmUp)
{
    // Sensor 2 (record at 2800): offset at 44, calibration offset at 48,
    // warm-up time at 70, linearisation at 74.
    constexpr int kSensor2 = 2800;
    QByteArray image = EditorImage();
    Put16(image, kSensor2 + kSensorSource, 1);
    PutFloat(image, kSensor2 + 44, 2.5f);
    PutFloat(image, kSensor2 + 48, 1.5f);
    Put16(image, kSensor2 + 70, 30);
    Put16(image, kSensor2 + 74, 1);
    const struct {
        const char* Name;
        int Source;
        float Offset;
        float CalibOffset;
        int WarmUp;
        int Linearisation;
    } cases[] = {
        {"pulse 1", 5, 0.f, 0.f, 0, 0},
        {"auto pulse 4", 12, 0.f, 0.f, 0, 0},
        // A frequency input disables the offsets but keeps them.
        {"frequency 1", 13, 2.5f, 1.5f, 30, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(101));
        rig.Choose("cboSensorSource", rig.Control<QComboBox>("cboSensorSource")->findData(qint64(c.Source)));
        if (c.Offset == 0.f) {
            EXPECT_EQ(rig.Control<QLineEdit>("edtOffset")->text(), "0.0");
            EXPECT_EQ(rig.Control<QLineEdit>("edtCalibOffset")->text(), "0.0");
            EXPECT_EQ(rig.Control<QComboBox>("cboLinearisation")->currentText(), "None (Linear)");
            EXPECT_EQ(rig.Control<QSpinBox>("spnWarmUpTime")->value(), 0);
        }
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(Get16(rig.Working(), kSensor2 + kSensorSource), c.Source);
        EXPECT_EQ(GetFloat(rig.Working(), kSensor2 + 44), c.Offset);
        EXPECT_EQ(GetFloat(rig.Working(), kSensor2 + 48), c.CalibOffset);
        EXPECT_EQ(Get16(rig.Working(), kSensor2 + 70), c.WarmUp);
        EXPECT_EQ(Get16(rig.Working(), kSensor2 + 74), c.Linearisation);
    }

    // A pulse sensor that is only looked at keeps what its record holds.
    Put16(image, kSensor2 + kSensorSource, 5);
    TRig rig(image);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(101));
    EXPECT_EQ(rig.Control<QLineEdit>("edtOffset")->text(), "2.5");
    EXPECT_FALSE(rig.Control<QLineEdit>("edtOffset")->isEnabled());
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    EXPECT_EQ(rig.Working(), image);
    EXPECT_TRUE(rig.Frame->CanLeave());
    EXPECT_TRUE(rig.Prompter.Calls().empty());
}

TEST(TfrCfgTamrixK9FX, ASensorMadeDerivedTakesASourceSensorInUse)
{
    // Sensor 2 (record at 2800) made derived: its source sensor (from 0 at
    // 130) names sensor 1 in every case but the first; on a logger with no
    // sensor in use it derives from itself, the only sensor then in use.
    constexpr int kSensor2 = 2800;
    constexpr int kDerivedFrom = 130;
    const struct {
        const char* Name;
        std::vector<std::pair<int, int>> InUse; // sensor (0-based), source
        int Stored;                             // the source sensor the logger holds
        int Expected;
        const char* Shown;
    } cases[] = {
        {"no sensor in use", {}, 0, 1, "2: "},
        {"sensor 5 in use", {{4, 1}}, 0, 4, "5: "},
        {"sensor 1 in use", {{0, 1}, {4, 1}}, 0, 0, "1: "},
        {"sensor 20 off, sensor 3 in use", {{2, 5}}, 19, 2, "3: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = BlankImage();
        for (const auto& [sensor, source] : c.InUse)
            Put16(image, kSensor1 + 200 * sensor + kSensorSource, source);
        Put16(image, kSensor2 + kDerivedFrom, c.Stored);
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(101));
        rig.Choose("cboSensorSource", rig.Control<QComboBox>("cboSensorSource")->findData(qint64(26)));
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        EXPECT_EQ(Get16(rig.Working(), kSensor2 + kSensorSource), 26);
        EXPECT_EQ(Get16(rig.Working(), kSensor2 + kDerivedFrom), c.Expected);
        // Shown again, the list names what is stored, not held.
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(101));
        auto* from = rig.Control<QComboBox>("cboDerivationSourceSensor");
        EXPECT_EQ(from->currentText(), QString::fromLatin1(c.Shown));
        EXPECT_FALSE(IsHeld(from));
    }

    // A derived sensor the logger holds on a sensor that is off stays so
    // while its source is not changed: the list shows it held.
    QByteArray image = BlankImage();
    Put16(image, kSensor2 + kSensorSource, 26);
    Put16(image, kSensor2 + kDerivedFrom, 6);
    TRig rig(image);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(101));
    EXPECT_TRUE(IsHeld(rig.Control<QComboBox>("cboDerivationSourceSensor")));
    rig.Type("edtSensorName", QStringLiteral("Level"));
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    EXPECT_EQ(Get16(rig.Working(), kSensor2 + kDerivedFrom), 6);
}

// Sensor 1 made derived on a logger whose derivation source bytes are 0
// (sensor 1, itself, as on every blank logger), with sensor 3 in use: it
// derives from sensor 3, not from itself.
TEST(TfrCfgTamrixK9FX, ASensorMadeDerivedDerivesFromAnotherSensorNotItself)
{
    constexpr int kDerivedFrom = 130;
    QByteArray image = BlankImage();
    Put16(image, kSensor1 + 200 * 2 + kSensorSource, 1);
    TRig rig(image);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
    rig.Choose("cboSensorSource", rig.Control<QComboBox>("cboSensorSource")->findData(qint64(26)));
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    EXPECT_EQ(Get16(rig.Working(), kSensor1 + kSensorSource), 26);
    EXPECT_EQ(Get16(rig.Working(), kSensor1 + kDerivedFrom), 2);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
    EXPECT_EQ(rig.Control<QComboBox>("cboDerivationSourceSensor")->currentText().left(3), QStringLiteral("3: "));
}

TEST(TfrCfgTamrixK9FX, ASensorGivenTheSDI12SourceReadsADeviceThatIsOn)
{
    // Sensor 2 (record at 2800) given the SDI-12 source (19): its device
    // (from 0 at 2) is the first device set up when the one it names is
    // off, and stays when that is on; with no device set up (every address
    // 0, or -1) the page check refuses the source and stores nothing.
    constexpr int kSensor2 = 2800;
    constexpr int kDevice = 2;
    const struct {
        const char* Name;
        std::vector<std::pair<int, int>> Addresses; // device (0-based), address code; others as given below
        int Others;                                 // every other device's address code
        int Stored;                                 // the device the record names
        std::optional<int> Expected;                // nothing: refused
    } cases[] = {
        {"never set up (every address 0)", {}, 0, 0, std::nullopt},
        {"every device off", {}, -1, 0, std::nullopt},
        {"device 1 off: device 3, the first on", {{2, 4}}, -1, 0, 2},
        {"device 6 named, on", {{2, 4}, {5, 7}}, -1, 5, 5},
        {"device 10 named, off: device 2", {{1, 0}, {2, 4}}, -1, 9, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = BlankImage();
        SetEveryDeviceAddress(image, c.Others);
        for (const auto& [device, address] : c.Addresses) {
            Put16(image, kSDI12Device1 + kSDI12Stride * device + kSDI12Address, address);
            image[kSDI12Device1 + kSDI12Stride * device + kSDI12Name] = char('A' + device);
        }
        Put16(image, kSensor2 + kDevice, c.Stored);
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(101));
        rig.Choose("cboSensorSource", rig.Control<QComboBox>("cboSensorSource")->findData(qint64(19)));
        EXPECT_EQ(rig.Frame->Pages()->ShowPage(1), c.Expected.has_value());
        if (!c.Expected) {
            EXPECT_EQ(rig.Working(), image);
            const QStringList told = rig.Prompter.Messages();
            EXPECT_FALSE(told.isEmpty());
            for (const QString& text : told)
                EXPECT_TRUE(text.startsWith("No SDI-12 device is set up")) << text.toStdString();
            // The way out: another source.
            rig.Choose("cboSensorSource", rig.Control<QComboBox>("cboSensorSource")->findData(qint64(0)));
            EXPECT_TRUE(rig.Frame->Pages()->ShowPage(1));
            continue;
        }
        EXPECT_EQ(Get16(rig.Working(), kSensor2 + kSensorSource), 19);
        EXPECT_EQ(Get16(rig.Working(), kSensor2 + kDevice), *c.Expected);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(101));
        auto* devices = rig.Control<QComboBox>("cboSDI12Device");
        EXPECT_EQ(devices->currentText(), QString(QChar(u'A' + *c.Expected)));
        EXPECT_FALSE(IsHeld(devices));
        EXPECT_TRUE(rig.Prompter.Messages().isEmpty()) << rig.Prompter.Messages().join(u'\n').toStdString();
    }
}

// The source the logger holds (SDI-12 on a device that is off, with no
// device set up; derived from a sensor that is off) switched off, a page
// change, and picked again: the page takes it back as loaded, with nothing
// refused and nothing rewritten.
TEST(TfrCfgTamrixK9FX, AHeldSourcePickedAgainAfterAPageChangeIsAsLoaded)
{
    constexpr int kSensor2 = 2800;
    const struct {
        const char* Name;
        int Source;
        int At;    // the pointer within the record
        int Value; // what it names
    } cases[] = {
        {"SDI-12, every device off", 19, 2, 3},
        {"derived from sensor 7, off", 26, 130, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = BlankImage();
        SetEveryDeviceAddress(image, -1);
        Put16(image, kSensor1 + kSensorSource, 1);
        Put16(image, kSensor2 + kSensorSource, c.Source);
        Put16(image, kSensor2 + c.At, c.Value);
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(101));
        auto* source = rig.Control<QComboBox>("cboSensorSource");
        rig.Choose("cboSensorSource", source->findData(qint64(0)));
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(101));
        rig.Choose("cboSensorSource", source->findData(qint64(c.Source)));
        EXPECT_TRUE(rig.Frame->Pages()->ShowPage(1));
        EXPECT_TRUE(rig.Prompter.Messages().isEmpty()) << rig.Prompter.Messages().join(u'\n').toStdString();
        EXPECT_EQ(Get16(rig.Working(), kSensor2 + c.At), c.Value);
        EXPECT_EQ(rig.Working().toHex(), image.toHex());
    }
}
TEST(TfrCfgTamrixK9FX, MinMaxTimesIsClearedOnceNeitherMinimumNorMaximumIsLogged)
{
    // The auxiliary logging flags at 72: bit 0 minimum, bit 5 min/max times.
    TRig rig;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
    auto* logMin = rig.Control<QCheckBox>("cbxLogMin");
    auto* times = rig.Control<QCheckBox>("cbxLogMinMaxTimes");
    EXPECT_FALSE(times->isEnabled());
    logMin->click();
    ASSERT_TRUE(times->isEnabled());
    times->click();
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(Get16(rig.Working(), kSensor1 + 72), 0x21);

    logMin->click();
    EXPECT_FALSE(times->isEnabled());
    EXPECT_FALSE(times->isChecked());
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(Get16(rig.Working(), kSensor1 + 72), 0);

    // A bit the logger holds without either is shown, and kept when only looked at.
    QByteArray image = EditorImage();
    Put16(image, kSensor1 + 72, 0x20);
    TRig held(image);
    ASSERT_TRUE(held.Frame->Pages()->ShowPage(100));
    EXPECT_TRUE(held.Control<QCheckBox>("cbxLogMinMaxTimes")->isChecked());
    EXPECT_FALSE(held.Control<QCheckBox>("cbxLogMinMaxTimes")->isEnabled());
    ASSERT_TRUE(held.Frame->Pages()->ShowPage(1));
    EXPECT_EQ(held.Working(), image);
}

TEST(TfrCfgTamrixK9FX, TheCustomCommandTimesShowOnlyForACustomCommand)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(300));
    const auto shown = [&rig] {
        return !rig.Control<QWidget>("dtpCustomStartTime")->isHidden()
               && !rig.Control<QWidget>("dtpCustomInterval")->isHidden();
    };
    const auto hidden = [&rig] {
        return rig.Control<QWidget>("dtpCustomStartTime")->isHidden()
               && rig.Control<QWidget>("dtpCustomInterval")->isHidden();
    };
    EXPECT_TRUE(hidden());
    rig.Type("edtCustomCommand", "XA");
    EXPECT_TRUE(shown());
    rig.Type("edtCustomCommand", "");
    EXPECT_TRUE(hidden());

    // A device with a stored custom command shows them as soon as it is opened.
    QByteArray image = EditorImage();
    PutText(image, kSDI12Device1 + kSDI12Stride + kSDI12CustomCommand, "XB");
    TRig stored(image);
    ASSERT_TRUE(stored.Frame->Pages()->ShowPage(301));
    EXPECT_FALSE(stored.Control<QWidget>("dtpCustomStartTime")->isHidden());
    ASSERT_TRUE(stored.Frame->Pages()->ShowPage(300));
    EXPECT_TRUE(stored.Control<QWidget>("dtpCustomStartTime")->isHidden());
}

TEST(TfrCfgTamrixK9FX, TheSamplerSwitchesAreCheckBoxesWritingOneOrZero)
{
    TSamplerRig rig;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(13));
    const struct {
        const char* Name;
        int Offset;
    } switches[] = {{"cbxEnable", 0}, {"cbxSamplerOnTrigger", 2}};
    for (const auto& s : switches) {
        SCOPED_TRACE(s.Name);
        auto* box = rig.Control<QCheckBox>(s.Name);
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isChecked());
        box->click();
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(Get16(rig.Frame->SamplerCopy(), s.Offset), 1);
        box->click();
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(Get16(rig.Frame->SamplerCopy(), s.Offset), 0);
    }
}

TEST(TfrCfgTamrixK9FX, TheAnalogueOutputListNamesItsSensorsAndFollowsARename)
{
    // Sensor 2 is in use (source 1); sensor 20 is not, and is named as the
    // tree names it.
    QByteArray image = EditorImage();
    image[2600 + 200] = char(1);
    TRig rig(image);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(50));
    auto* source = rig.Control<QComboBox>("cboAOutSource");
    ASSERT_EQ(source->count(), 21);
    EXPECT_EQ(source->itemText(0), "Fixed (Disabled)");
    EXPECT_EQ(source->itemText(1), "1: Stage");
    EXPECT_EQ(source->itemText(20), "20: Disabled");
    EXPECT_EQ(source->maxVisibleItems(), 21);

    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(101));
    rig.Type("edtSensorName", "Flow");
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(50));
    EXPECT_EQ(source->itemText(2), "2: Flow");
    EXPECT_TRUE(rig.Prompter.Calls().empty());
}

TEST(TfrCfgTamrixK9FX, TheSensorNodeFollowsTheNameAsItIsTyped)
{
    // Sensor 1 (record at 2600, name at +8) is in use; sensor 2 is not.
    const struct {
        const char* Name;
        int Page;
        const char* Typed;
        const char* Caption;
    } cases[] = {
        {"a name", 100, "Weir", "1: Weir"},
        {"no name", 100, "", "1: <empty>"},
        {"a sensor not in use", 101, "Spare", "2: Disabled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(c.Page));
        auto* tree = rig.Frame->findChild<QTreeWidget*>();
        ASSERT_NE(tree, nullptr);
        ASSERT_NE(tree->currentItem(), nullptr);
        rig.Type("edtSensorName", QString::fromLatin1(c.Typed));
        EXPECT_EQ(tree->currentItem()->text(0), c.Caption);
        // Only the caption: the record takes the name when the page is left.
        EXPECT_EQ(rig.Working(), rig.Profile.ModelImage()->left(rig.Working().size()));
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(tree->currentItem()->text(0), c.Caption);
        EXPECT_EQ(rig.Working().mid(2600 + 200 * (c.Page - 100) + 8, qsizetype(qstrlen(c.Typed)) + 1),
                  QByteArray(c.Typed, qsizetype(qstrlen(c.Typed)) + 1));
    }
}

TEST(TfrCfgTamrixK9FX, TheSensorListsNameDevicesAndSensorsAndSelectTheStoredOne)
{
    // Sensor records from 2600, 200 bytes each: source at +0, SDI-12 device
    // at +2, name at +8, derivation source at +130.
    QByteArray image = EditorImage();
    Put16(image, 2800, 19); // sensor 2: SDI-12 on device 2 ("Rain")
    Put16(image, 2802, 1);
    PutText(image, 2808, "Gauge");
    Put16(image, 3000, 26); // sensor 3: derived from sensor 1 ("Stage")
    Put16(image, 3130, 0);
    PutText(image, 3008, "Flow");
    Put16(image, 3200, 19); // sensor 4: SDI-12 on device 5, which is disabled
    Put16(image, 3202, 4);
    TRig rig(image);
    const auto items = [&rig](const char* name) {
        QStringList texts;
        auto* list = rig.Control<QComboBox>(name);
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        return texts;
    };

    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(101));
    EXPECT_EQ(items("cboSDI12Device"), (QStringList{"Level", "Rain"}));
    EXPECT_EQ(rig.Control<QComboBox>("cboSDI12Device")->currentText(), "Rain");
    rig.Choose("cboSDI12Device", 0);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(102));
    EXPECT_EQ(Get16(rig.Working(), 2802), 0);

    // Only sensors in use are offered, numbered from 1; the record counts from 0.
    EXPECT_EQ(items("cboDerivationSourceSensor"), (QStringList{"1: Stage", "2: Gauge", "3: Flow", "4: "}));
    EXPECT_EQ(rig.Control<QComboBox>("cboDerivationSourceSensor")->currentText(), "1: Stage");
    rig.Choose("cboDerivationSourceSensor", 1);
    rig.Type("edtSensorName", "Flow 2");
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(Get16(rig.Working(), 3130), 1);
    EXPECT_EQ(items("cboDerivationSourceSensor"), (QStringList{"1: Stage", "2: Gauge", "3: Flow 2", "4: "}));

    // A device that is not listed is held under its own caption, and the
    // sensor keeps reading it until the user picks another.
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(103));
    EXPECT_EQ(rig.Control<QComboBox>("cboSDI12Device")->currentText(), "5: Disabled");
    EXPECT_TRUE(IsHeld(rig.Control<QComboBox>("cboSDI12Device")));
    EXPECT_EQ(Get16(rig.Working(), 3202), 4);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    EXPECT_EQ(Get16(rig.Working(), 3202), 4);
    EXPECT_TRUE(rig.Prompter.Messages().isEmpty());
}

TEST(TfrCfgTamrixK9FX, AnSDI12DeviceShowsItsDefaultsWithoutStoringThem)
{
    // Device records from 2000, 60 bytes each: address at +16, measure
    // command at +34, name at +40.
    const struct {
        const char* Name;
        const char* Stored;
        qint16 Address;
        const char* Measure;
        const char* ShownName;
        const char* ShownAddress;
        const char* ShownMeasure;
        const char* Caption;
    } cases[] = {
        {"named", "Probe", 4, "M1", "Probe", "4", "M1", "3: Probe"},
        {"no name", "", 4, "", "[Undefined]", "4", "M", "3: <empty>"},
        {"placeholder name", "<empty>", 2, "", "[Undefined]", "2", "M", "3: <empty>"},
        {"disabled", "Spare", -1, "M", "Spare", "Disabled", "M", "3: Disabled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = EditorImage();
        PutText(image, 2120 + 40, c.Stored);
        Put16(image, 2120 + 16, c.Address);
        PutText(image, 2120 + 34, c.Measure);
        TRig rig(image);
        EXPECT_EQ(rig.Frame->Pages()->Node(302)->text(0), c.Caption);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(302));
        EXPECT_EQ(rig.Control<QLineEdit>("edtSDI12SensorName")->text(), c.ShownName);
        EXPECT_EQ(rig.Control<QComboBox>("cboSDI12Address")->currentText(), c.ShownAddress);
        EXPECT_EQ(rig.Control<QLineEdit>("edtMeasureCommand")->text(), c.ShownMeasure);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        EXPECT_EQ(rig.Working(), image);
        EXPECT_TRUE(rig.Frame->CanLeave());
    }

    // A name typed in is stored and names the node.
    QByteArray image = EditorImage();
    TRig rig(image);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(302));
    rig.Type("edtSDI12SensorName", "Tide");
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(rig.Working().mid(2160, 5), QByteArray("Tide\0", 5));
    EXPECT_EQ(rig.Frame->Pages()->Node(302)->text(0), "3: Disabled");
    rig.Choose("cboSDI12Address", rig.Control<QComboBox>("cboSDI12Address")->findData(qint64(7)));
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(Get16(rig.Working(), 2136), 7);
    EXPECT_EQ(rig.Frame->Pages()->Node(302)->text(0), "3: Tide");
}

TEST(TfrCfgTamrixK9FX, BaseAddressesAndTheGDSPNumberShowTheirDefaultsAndAreCheckedWhenTyped)
{
    // Primary base text at 164, secondary at 206, the primary DNS switch at 310, GDSP number at 464.
    QByteArray image = EditorImage();
    PutText(image, 206, " 10.0.0.9 ");
    {
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(3));
        EXPECT_EQ(rig.Control<QLineEdit>("edtPrimaryHostName")->text(), "0.0.0.0");
        EXPECT_EQ(rig.Control<QLineEdit>("edtSecondaryHostName")->text(), "10.0.0.9");
        EXPECT_EQ(rig.Control<QLineEdit>("edtGDSPSMSNo")->text(), "310000202");
        EXPECT_EQ(rig.Control<QLabel>("lblPrimaryAddress")->text(), "IP Address:");
        EXPECT_EQ(rig.Control<QLabel>("lblUTCOffsetHours")->text(), "hours");
        EXPECT_EQ(rig.Control<QLabel>("lblTCPServerUpTime")->text(), "TCP Server Up Time (mins)");
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(9));
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        EXPECT_EQ(rig.Working(), image);
        EXPECT_TRUE(rig.Frame->CanLeave());
    }
    const struct {
        const char* Name;
        bool Dns;
        const char* Typed;
        QByteArray Stored;
        QStringList Messages;
        const char* Label;
    } cases[] = {
        {"blanks around", false, "  10.1.2.3 ", QByteArray("10.1.2.3\0", 9), {}, "IP Address:"},
        {"only blanks", false, "   ", QByteArray("\0", 1), {"Invalid primary IP address. Please re-enter."},
         "IP Address:"},
        {"a DNS name as typed", true, "base.example", QByteArray("base.example\0", 13), {}, "DNS Address:"},
        // Sent whole, it would be shown without its blanks.
        {"a DNS name with a blank", true, "base .example", QByteArray("\0", 1),
         {"Comms - Modem - DNS Address holds a blank, which a host name cannot hold. Please remove it."},
         "DNS Address:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(3));
        if (c.Dns)
            rig.Control<QCheckBox>("chkPrimaryUseDNS")->click();
        rig.Type("edtPrimaryHostName", QString::fromLatin1(c.Typed));
        (void)rig.Frame->ValidateGeneral();
        EXPECT_EQ(rig.Prompter.Messages(), c.Messages) << rig.Prompter.Messages().join(u'|').toStdString();
        EXPECT_EQ(rig.Working().mid(164, c.Stored.size()), c.Stored);
        EXPECT_EQ(rig.Control<QLabel>("lblPrimaryAddress")->text(), c.Label);
        EXPECT_EQ(rig.Working().mid(206, 10), image.mid(206, 10));
    }
}

TEST(TfrCfgTamrixK9FX, TheAlarmLogRateMayBeZeroOnlyForAnEventLoggedPulseSensor)
{
    // Sensor 2 at 2800: process mode at +6, normal log rate at +36, alarm log rate at +38.
    const struct {
        const char* Name;
        int Source;
        int Mode;
        int NormalRate;
        int Minimum;
    } cases[] = {
        {"event pulse without routine logs", 5, 2, 0, 0},
        {"event pulse with routine logs", 5, 2, 15, 1},
        {"averaged pulse", 9, 1, 0, 1},
        {"analogue in event mode", 1, 2, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = EditorImage();
        Put16(image, 2800, 1);
        Put16(image, 2836, 10);
        Put16(image, 2838, 10);
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(101));
        rig.Choose("cboSensorSource", rig.Control<QComboBox>("cboSensorSource")->findData(qint64(c.Source)));
        rig.Choose("cboSensorProcessMode", c.Mode);
        auto* normal = rig.Control<QSpinBox>("spnNormalLogRate");
        normal->selectAll();
        QTest::keyClicks(normal, QString::number(c.NormalRate));
        auto* alarm = rig.Control<QSpinBox>("spnAlarmLogRate");
        EXPECT_EQ(alarm->minimum(), c.Minimum);
        alarm->selectAll();
        QTest::keyClicks(alarm, QStringLiteral("0"));
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_EQ(Get16(rig.Working(), 2838), c.Minimum == 0 ? 0 : 10);
    }

    // A stored 0 outside that case is held and stays stored until changed;
    // the user's 1 is then stored.
    TRig rig;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
    auto* alarm = rig.Control<QSpinBox>("spnAlarmLogRate");
    EXPECT_EQ(alarm->text(), "(stored: 0)");
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    EXPECT_EQ(Get16(rig.Working(), 2638), 0);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
    alarm->stepBy(1);
    EXPECT_EQ(alarm->text(), "1");
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    EXPECT_EQ(Get16(rig.Working(), 2638), 1);
}

TEST(TfrCfgTamrixK9FX, StoredCodesOutsideTheirListsShowWhatTheyStandFor)
{
    // Sensor 1's analogue range at 2684 and display format at 2686; alarm 1's source sensor at 6612.
    const struct {
        const char* Name;
        qint16 Range;
        const char* RangeShown;
        qint16 Format;
        const char* Mask;
        qint16 AlarmSource;
        const char* AlarmShown;
    } cases[] = {
        {"listed", 2, "1.25 V", 0x33, "000.000", 1, "1: Stage"},
        {"no format, no sensor", 3, "5.0 V (stored: 3)", 0, "0 (stored: 0)", 0, "None"},
        {"seven decimals, sensor below zero", -1, "5.0 V (stored: -1)", 0x17, "00.000 (stored: 23)", -1, "None"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = EditorImage();
        Put16(image, 2684, c.Range);
        Put16(image, 2686, c.Format);
        Put16(image, 6612, c.AlarmSource);
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
        EXPECT_EQ(rig.Control<QComboBox>("cboAnalogueInputRange")->currentText(), c.RangeShown);
        EXPECT_EQ(rig.Control<QComboBox>("cboDisplayFormat")->currentText(), c.Mask);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(7));
        auto* source = qobject_cast<QComboBox*>(rig.Frame->AlarmGrid()->Grid()->cellWidget(0, 2));
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->currentText(), c.AlarmShown);
        EXPECT_GE(source->maxVisibleItems(), source->count());
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        EXPECT_EQ(rig.Working(), image);
    }
}

TEST(TfrCfgTamrixK9FX, AClickOnAGroupOpensItsFirstChildUnlessItCollapsed)
{
    const struct {
        const char* Name;
        int Group;
        bool Collapse;
        int Shown;
    } cases[] = {
        {"I/O", 4, false, 52},
        {"SDI-12 devices", 5, false, 300},
        {"sensors", 6, false, 100},
        {"sensors collapsing", 6, true, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        auto* tree = rig.Frame->findChild<QTreeWidget*>();
        ASSERT_NE(tree, nullptr);
        QTreeWidgetItem* node = rig.Frame->Pages()->Node(c.Group);
        tree->expandItem(node);
        tree->scrollToItem(node);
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

TEST(TfrCfgTamrixK9FX, UserMessagesFillTwoHalves)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(11));
    for (int n = 1; n <= 20; ++n) {
        SCOPED_TRACE(n);
        const QByteArray name = QStringLiteral("edtUserMsg%1").arg(n).toLatin1();
        EXPECT_EQ(rig.Control<QWidget>(name.constData())->parentWidget()->objectName(),
                  n <= 10 ? "pnlUserMsgLeft" : "pnlUserMsgRight");
    }
    rig.Type("edtUserMsg11", "Pump on");
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    // User message 11 at 800 + 40 x 10.
    EXPECT_EQ(rig.Working().mid(1200, 8), QByteArray("Pump on\0", 8));
}

TEST(TfrCfgTamrixK9FX, TheSamplerBlockTravelsWithAConfigurationFileUnderItsOwnFilter)
{
    TSamplerRig rig;
    const QString config = rig.Base.filePath(QStringLiteral("site.tamrixK9FXcfg"));
    const QString sampler = rig.Base.filePath(QStringLiteral("site.tamrixK9FXsmp"));
    rig.Prompter.QueueText(config);
    rig.Prompter.QueueText(sampler);
    rig.Execute(kActionSaveConfig);
    ASSERT_EQ(ReadAll(sampler), FixtureSampler());

    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(13));
    rig.Control<QSpinBox>("edtMaxBottles")->setValue(12);
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    rig.Prompter.Clear();
    rig.Prompter.QueueResult(TModalResult::Yes);
    rig.Prompter.QueueText(config);
    rig.Prompter.QueueText(sampler);
    rig.Execute(kActionLoadConfig);
    EXPECT_EQ(rig.Frame->SamplerCopy(), FixtureSampler());
    EXPECT_EQ(rig.Control<QSpinBox>("edtMaxBottles")->value(), 24);

    QStringList filters;
    for (const TScriptedPrompter::TCall& call : rig.Prompter.Calls())
        if (call.Kind == "open")
            filters << call.Filter;
    ASSERT_FALSE(filters.isEmpty());
    EXPECT_EQ(filters.last(), "K9FX Sampler (*.tamrixK9FXsmp)");
}

TEST(TfrCfgTamrixK9FX, ASamplerFileNotWhollyASamplerBlockIsRefusedNamingIt)
{
    // The sampler file holds the sampler block and nothing else: a file of
    // another size is cut short, damaged or another file (the configuration
    // itself chosen twice), and loading its first bytes would send them.
    const QByteArray block = FixtureSampler();
    const struct {
        const char* Label;
        QByteArray Content;
    } cases[] = {
        {"empty", QByteArray()},
        {"cut short by a byte", block.left(block.size() - 1)},
        {"a byte too long", block + QByteArray(1, '\x01')},
        {"the configuration file", EditorImage()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        TSamplerRig rig;
        const QString config = rig.Base.filePath(QStringLiteral("loaded.tamrixK9FXcfg"));
        const QString sampler = rig.Base.filePath(QStringLiteral("damaged.tamrixK9FXsmp"));
        ASSERT_TRUE(WriteAll(config, EditorImage()));
        ASSERT_TRUE(WriteAll(sampler, c.Content));
        rig.Prompter.Clear();
        rig.Prompter.QueueResult(TModalResult::Yes);
        rig.Prompter.QueueText(config);
        rig.Prompter.QueueText(sampler);
        rig.Execute(kActionLoadConfig);
        EXPECT_EQ(rig.Frame->SamplerCopy(), block);
        const QStringList messages = rig.Prompter.Messages();
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_TRUE(messages.last().contains(QDir::toNativeSeparators(sampler))) << messages.last().toStdString();
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(13));
        EXPECT_EQ(rig.Control<QSpinBox>("edtMaxBottles")->value(), 24);
    }
}

// Load asks whether the file may delete the changes; Yes takes the sampler
// changes away too, whether or not they were written yet: the sampler is the
// logger's again unless a sampler file is taken, and nothing is left to ask
// about on leaving.
TEST(TfrCfgTamrixK9FX, ASamplerChangeGoesWithTheLoadThatSaidItWould)
{
    QByteArray fromFile = FixtureSampler();
    Put16(fromFile, 8, 6);
    const struct {
        const char* Name;
        bool Written;
        const char* SamplerFile; // null: the sampler dialog is cancelled
        QByteArray Content;
        QByteArray Expected;
    } cases[] = {
        {"written, no sampler file", true, nullptr, {}, FixtureSampler()},
        {"only typed, no sampler file", false, nullptr, {}, FixtureSampler()},
        {"written, a sampler file of another size", true, "damaged.tamrixK9FXsmp", QByteArray(10, '\x01'),
         FixtureSampler()},
        {"written, a sampler file", true, "site.tamrixK9FXsmp", fromFile, fromFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSamplerRig rig;
        const QString config = rig.Base.filePath(QStringLiteral("site.tamrixK9FXcfg"));
        ASSERT_TRUE(WriteAll(config, EditorImage()));
        QString sampler;
        if (c.SamplerFile) {
            sampler = rig.Base.filePath(QLatin1String(c.SamplerFile));
            ASSERT_TRUE(WriteAll(sampler, c.Content));
        }
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(13));
        auto* enable = rig.Control<QCheckBox>("cbxEnable");
        ASSERT_FALSE(enable->isChecked());
        QTest::mouseClick(enable, Qt::LeftButton, {}, QPoint(2, enable->height() / 2));
        ASSERT_TRUE(enable->isChecked());
        rig.Control<QSpinBox>("edtMaxBottles")->setValue(12);
        if (c.Written) {
            ASSERT_TRUE(rig.Frame->ValidateGeneral());
            ASSERT_NE(rig.Frame->SamplerCopy(), FixtureSampler());
        }
        rig.Prompter.Clear();
        rig.Prompter.QueueText(config);
        rig.Prompter.QueueResult(TModalResult::Yes);
        rig.Prompter.QueueText(sampler);
        rig.Execute(kActionLoadConfig);
        const std::vector<TScriptedPrompter::TCall>& calls = rig.Prompter.Calls();
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const TScriptedPrompter::TCall& call) {
            return call.Kind == "message" && call.Type == TDialogType::Confirmation;
        })) << "the question";
        EXPECT_EQ(rig.Working(), EditorImage());
        EXPECT_EQ(rig.Frame->SamplerCopy(), c.Expected);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(13));
        EXPECT_FALSE(rig.Control<QCheckBox>("cbxEnable")->isChecked());
        EXPECT_EQ(rig.Control<QSpinBox>("edtMaxBottles")->value(), Get16(c.Expected, 8));
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        EXPECT_EQ(rig.Frame->SamplerCopy(), c.Expected) << "the page shows what the copy holds";
        if (c.Expected == FixtureSampler()) {
            rig.Prompter.Clear();
            EXPECT_TRUE(rig.Frame->CanLeave());
            EXPECT_TRUE(rig.Prompter.Calls().empty()) << rig.Prompter.Messages().join('|').toStdString();
        }
    }
}

TEST(TfrCfgTamrixK9FX, SamplerLevelsShowTheirSingleInFifteenDigitsWithoutCountingAsEdits)
{
    // Set point 1 at 32 and the trigger level at 16 of the sampler block.
    TSamplerRig rig;
    QByteArray block = FixtureSampler();
    PutFloat(block, 32, 0.1f);
    PutFloat(block, 16, 12.5f);
    rig.Frame->Clear();
    *rig.Profile.SamplerBlock = block;
    rig.Frame->Initialise();
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(13));
    const QLocale locale = RigLocale();
    EXPECT_EQ(rig.Control<QLineEdit>("edtSP1")->text(), locale.toString(0.100000001490116, 'g', 15));
    EXPECT_EQ(rig.Control<QLineEdit>("edtTriggerLevel")->text(), locale.toString(12.5));
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    EXPECT_EQ(rig.Frame->SamplerCopy(), block);
    EXPECT_TRUE(rig.Frame->CanLeave());

    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(13));
    rig.Type("edtSP1", locale.toString(2.5));
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(GetFloat(rig.Frame->SamplerCopy(), 32), 2.5f);
}

// A stored schedule time that is no time of day is reported once when the
// editor opens on it (as after a Retrieve), under the field's own name, also
// where the editor fills its pages twice (no SDI-12 device set up) and while
// the pages are walked; it is held.
TEST(TfrCfgTamrixK9FX, AnImpossibleScheduleTimeIsReportedOnceByItsFieldName)
{
    struct TCase {
        const char* Name;
        bool SDI12AllZero;
    };
    const TCase cases[] = {{"SDI-12 devices set up", false}, {"no SDI-12 device set up", true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = EditorImage();
        Put16(image, kPowerStart, 2599); // 25:99
        if (c.SDI12AllZero)
            for (int d = 0; d < 10; ++d)
                Put16(image, kSDI12Device1 + kSDI12Stride * d + kSDI12Address, 0);
        TRig rig(image);
        for (const int id : kPageIds)
            EXPECT_TRUE(rig.Frame->Pages()->ShowPage(id)) << id;
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(2));
        EXPECT_EQ(rig.Control<QTimeEdit>("dtpPowerStart")->text(), "(stored: 2599)");
        const QStringList messages = rig.Prompter.Messages();
        ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
        EXPECT_TRUE(messages.front().startsWith("Detected invalid value for Power - Power Start.\r\n"))
            << messages.front().toStdString();
        // Held: the logger's word stays until the user sets a time.
        EXPECT_EQ(Get16(rig.Working(), kPowerStart), 2599);
        EXPECT_TRUE(rig.Frame->CanLeave());
    }
}

// A file loaded or the changes discarded bring the stored times in afresh:
// an impossible one among them is reported again, once for each of them.
TEST(TfrCfgTamrixK9FX, AnImpossibleScheduleTimeIsReportedAgainForEachImageBroughtIn)
{
    QByteArray image = EditorImage();
    Put16(image, kPowerStart, 2599); // 25:99
    // A file with the impossible time, as the logger or a Save here keeps it.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bad.tamrixK9FXcfg"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(image), image.size());
    }

    const struct {
        const char* Name;
        int Action;
    } cases[] = {{"Load from Disk", kActionLoadConfig}, {"Discard", kActionDiscardChanges}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig(image);
        ASSERT_EQ(rig.Prompter.Messages().size(), 1);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        rig.Type("edtSiteName", "Typed over");
        if (c.Action == kActionLoadConfig)
            rig.Prompter.QueueText(path);
        else
            rig.Prompter.QueueResult(TModalResult::Yes);
        QAction action;
        action.setData(c.Action);
        rig.Frame->ActionExecute(action);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(2));
        EXPECT_TRUE(rig.Frame->Binder()->Held("dtpPowerStart"));
        QStringList told;
        for (const QString& m : rig.Prompter.Messages())
            if (m.startsWith("Detected invalid value for Power - Power Start.\r\n"))
                told << m;
        EXPECT_EQ(told.size(), 2) << rig.Prompter.Messages().join('|').toStdString();
    }
}

// Impossible schedule times are told in one box naming every field, and a
// report saved afterwards prints them as 00:00 without another box.
TEST(TfrCfgTamrixK9FX, ImpossibleScheduleTimesAreToldInOneBoxAndNotAgainByAReport)
{
    QByteArray image = EditorImage();
    Put16(image, kPowerStart, 2599); // 25:99
    Put16(image, 248, 2460);         // comms start, 24:60
    TRig rig(image);
    const QStringList messages = rig.Prompter.Messages();
    ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
    EXPECT_TRUE(messages.front().startsWith(
        "Detected invalid value for Power - Power Start, Comms - Schedule - Comms Start.\r\n"
        "The time the logger holds is kept until you set another."))
        << messages.front().toStdString();
    rig.Prompter.Clear();
    rig.Prompter.QueueText(rig.Base.filePath("report.rtf"));
    rig.Execute(kActionSaveConfig);
    EXPECT_TRUE(QFile::exists(rig.Base.filePath("report.rtf")));
    EXPECT_TRUE(rig.Prompter.Messages().isEmpty()) << rig.Prompter.Messages().join('|').toStdString();
    // Nobody set another time: the image keeps the logger's words.
    EXPECT_EQ(Get16(rig.Working(), kPowerStart), 2599);
    EXPECT_EQ(Get16(rig.Working(), 248), 2460);
}

// Choosing a source moves no field: the SDI-12, range, derivation and
// Scaling Calculator rows and the delta-logging rows keep their room.
TEST(TfrCfgTamrixK9FX, ChoosingASourceMovesNoField)
{
    TRig rig;
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(101));
    ExpectNoSourceMovesAField(rig.Frame.get());
}

// The alarm grid shows each stored level (alarm n at 6600 + 20(n-1):
// trigger +4, reset +8, 32-bit floats) as the level the logger holds: in the
// "#0.0###" form where that reads back as the stored single, else with the
// digits it takes, in the regional form. Looking at the grid writes nothing.
TEST(TfrCfgTamrixK9FX, TheAlarmGridShowsEachStoredLevelExactly)
{
    using C = TK9FXAlarmGrid::TColumn;
    const struct {
        const char* Name;
        QLocale Locale;
        const char* Trigger; // 0.123456 stored
        const char* Reset;   // 2.5 stored
    } cases[] = {{"C", QLocale::c(), "0.123456", "2.5"},
                 {"German", QLocale(QLocale::German, QLocale::Germany), "0,123456", "2,5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TRigLocaleScope locale(c.Locale);
        QByteArray image = EditorImage();
        qToLittleEndian<float>(0.123456f, image.data() + 6640 + 4);
        qToLittleEndian<float>(2.5f, image.data() + 6640 + 8);
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(7));
        QTableWidget& grid = *rig.Frame->AlarmGrid()->Grid();
        EXPECT_EQ(grid.item(2, C::Trigger)->text(), QString::fromLatin1(c.Trigger));
        EXPECT_EQ(grid.item(2, C::Reset)->text(), QString::fromLatin1(c.Reset));
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        EXPECT_EQ(ImageDifferences(rig.Working(), image), QList<int>{});
        EXPECT_TRUE(rig.Frame->CanLeave());
    }
}

// A Save the page check refused (a set-point left empty after a change of
// the site name and of the maximum bottles), then Discard or Load from
// Disk: every control shows what the logger or the file holds again, the
// sampler block is the stored one, and a Save afterwards stores exactly
// that, without a message.
TEST(TfrCfgTamrixK9FX, DiscardOrLoadAfterARefusedSaveBringsBackTheStoredPage)
{
    const struct {
        const char* Name;
        int Action;
    } cases[] = {{"Discard", kActionDiscardChanges}, {"Load from Disk", kActionLoadConfig}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSamplerRig rig;
        const QByteArray image = EditorImage();
        ASSERT_EQ(rig.Working(), image);
        const QString stored = rig.Base.filePath(QStringLiteral("stored.tamrixK9FXcfg"));
        const QString storedSampler = rig.Base.filePath(QStringLiteral("stored.tamrixK9FXsmp"));
        ASSERT_TRUE(WriteAll(stored, image));
        ASSERT_TRUE(WriteAll(storedSampler, FixtureSampler()));
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        rig.Type("edtSiteName", "Gauge Hall");
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(13));
        auto* bottles = rig.Control<QSpinBox>("edtMaxBottles");
        auto* sp3 = rig.Control<QLineEdit>("edtSP3");
        const int bottlesShown = bottles->value();
        const QString sp3Shown = sp3->text();
        bottles->setValue(bottlesShown == 12 ? 11 : 12);
        sp3->setText(QString());
        const QString config = rig.Base.filePath(QStringLiteral("site.tamrixK9FXcfg"));
        const QString sampler = rig.Base.filePath(QStringLiteral("site.tamrixK9FXsmp"));
        // Refused before any file is asked for.
        rig.Prompter.Clear();
        rig.Execute(kActionSaveConfig);
        ASSERT_EQ(rig.Prompter.Messages().size(), 1);
        ASSERT_TRUE(rig.Prompter.Messages().first().startsWith("Invalid entry in Setpoint 3."));
        ASSERT_FALSE(QFile::exists(config));

        rig.Prompter.Clear();
        if (c.Action == kActionLoadConfig) {
            rig.Prompter.QueueText(stored);
            rig.Prompter.QueueText(storedSampler);
        }
        // Discard, and Load over the entry the page could not store, ask
        // first; nothing else is told.
        rig.Prompter.QueueResult(TModalResult::Yes);
        rig.Execute(c.Action);
        EXPECT_EQ(rig.Prompter.Messages().size(), 1) << rig.Prompter.Messages().join('|').toStdString();
        EXPECT_EQ(rig.Working(), image);
        EXPECT_EQ(rig.Frame->SamplerCopy(), FixtureSampler());
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(13));
        EXPECT_EQ(bottles->value(), bottlesShown);
        EXPECT_EQ(sp3->text(), sp3Shown);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        EXPECT_EQ(rig.Control<QLineEdit>("edtSiteName")->text(), "Gauge Hill");

        rig.Prompter.Clear();
        rig.Prompter.QueueText(config);
        rig.Prompter.QueueText(sampler);
        rig.Execute(kActionSaveConfig);
        EXPECT_EQ(rig.Prompter.Messages(), QStringList());
        const QByteArray saved = ReadAll(config);
        ASSERT_EQ(saved.size(), image.size());
        QByteArray expected = image;
        expected.replace(kStamp, 4, saved.mid(kStamp, 4));
        EXPECT_EQ(ImageDifferences(saved, expected), QList<int>());
        EXPECT_EQ(ReadAll(sampler), FixtureSampler());
    }
}

// Discard declined while a value on the page cannot be stored (the UTC
// offset left as no number beside a new site name, or a set-point left
// empty beside a new maximum of bottles): nothing of the page reaches the
// working copy or the sampler block; the page keeps what the user typed,
// and Discard accepted afterwards brings back the stored values.
TEST(TfrCfgTamrixK9FX, DiscardDeclinedWhileAValueIsRefusedWritesNothing)
{
    const struct {
        const char* Name;
        int Page;
        std::function<void(TSamplerRig&)> Change;
    } cases[] = {
        {"general page", 1,
         [](TSamplerRig& rig) {
             rig.Type("edtSiteName", "Gauge Hall");
             rig.Type("edtUTCOffset", "x");
         }},
        {"sampler page", 13,
         [](TSamplerRig& rig) {
             auto* bottles = rig.Control<QSpinBox>("edtMaxBottles");
             bottles->setValue(bottles->value() == 12 ? 11 : 12);
             rig.Control<QLineEdit>("edtSP3")->setText(QString());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSamplerRig rig;
        const QByteArray image = EditorImage();
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(c.Page));
        c.Change(rig);
        rig.Prompter.Clear();
        rig.Prompter.QueueResult(TModalResult::Cancel);
        rig.Execute(kActionDiscardChanges);
        ASSERT_EQ(rig.Prompter.Calls().size(), 1u) << "the question";
        EXPECT_EQ(ImageDifferences(rig.Working(), image), QList<int>());
        EXPECT_EQ(rig.Frame->SamplerCopy(), FixtureSampler());
        EXPECT_EQ(rig.Frame->Session()->TargetCommsAddress, 7);
        EXPECT_TRUE(rig.Frame->Session()->Modified());

        rig.Prompter.QueueResult(TModalResult::Yes);
        rig.Execute(kActionDiscardChanges);
        EXPECT_EQ(rig.Working(), image);
        EXPECT_EQ(rig.Frame->SamplerCopy(), FixtureSampler());
        EXPECT_FALSE(rig.Frame->Session()->Modified());
    }
}

// A logger with no SDI-12 device set up (ten addresses 0, each shown
// "Disabled"): an edit of a device page taken back, over a page change,
// leaves every device record as the logger holds it. Device 1's address 5
// picked and then "Disabled" picked again; device 1's measurement interval
// changed and set back. Nothing counts as a change, and device 1 is still
// disabled, never set up at address 0.
TEST(TfrCfgTamrixK9FX, AnEditOfADeviceTakenBackLeavesADeviceNeverSetUpAsLoaded)
{
    QByteArray image = EditorImage();
    for (int d = 0; d < 10; ++d)
        Put16(image, kSDI12Device1 + kSDI12Stride * d + kSDI12Address, 0);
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
        rig.Prompter.Clear();
        EXPECT_TRUE(rig.Frame->CanLeave());
        EXPECT_TRUE(rig.Prompter.Calls().empty());
    }
}

// The same logger: device 1's "Disabled" picked over the "Disabled" its page
// shows for the stored 0 (the list offers both), and the page stored without
// leaving it. Nothing is a change, and the list is back on the held entry a
// newly opened editor shows, so nothing of the pick outlives it: a page
// stored again writes nothing, and Discard has nothing to discard.
TEST(TfrCfgTamrixK9FX, DisabledPickedOverTheDisabledShownLeavesTheListAsNewlyOpened)
{
    QByteArray image = EditorImage();
    for (int d = 0; d < 10; ++d)
        Put16(image, kSDI12Device1 + kSDI12Stride * d + kSDI12Address, 0);
    TRig rig(image);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(300));
    auto* address = rig.Control<QComboBox>("cboSDI12Address");
    ASSERT_TRUE(IsHeld(address));
    const int atLoad = address->currentIndex();
    const int disabled = address->findData(qint64(-1));
    ASSERT_GE(disabled, 0);
    ASSERT_NE(disabled, atLoad);
    rig.Choose("cboSDI12Address", disabled);
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(ImageDifferences(rig.Working(), image), QList<int>());
    EXPECT_EQ(address->currentIndex(), atLoad);
    EXPECT_TRUE(IsHeld(address));
    EXPECT_EQ(address->currentText(), "Disabled");
    EXPECT_FALSE(rig.Frame->Session()->ActionEnabled(kActionDiscardChanges)) << "nothing to send or discard";
    ASSERT_TRUE(rig.Frame->ValidateGeneral());
    EXPECT_EQ(ImageDifferences(rig.Working(), image), QList<int>());
}

// The sampler's levels and set points hold singles far from 1 (a trigger of
// 1.5e-7, a set point of 3e20, a turbidity reset of -2.5e-6): each shows
// written out, with no exponent the number keys could not type, in the C and
// German forms; typed back key by key as shown, each stores the same single
// and the sampler block is as loaded.
TEST(TfrCfgTamrixK9FX, ASamplerLevelFarFromOneShowsWithoutAnExponentAndTypesBackAsStored)
{
    const struct {
        const char* Name;
        int Offset;
        float Value;
    } fields[] = {{"edtTriggerLevel", 16, 1.5e-7f}, {"edtSP1", 32, 3.0e20f}, {"edtTurbidReset", 128, -2.5e-6f}};
    QByteArray sampler = FixtureSampler();
    for (const auto& f : fields)
        qToLittleEndian<float>(f.Value, sampler.data() + f.Offset);
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(locale.name().toStdString());
        const TDefaultLocale regional(locale);
        const TRigLocaleScope rigLocale(locale);
        TSamplerRig rig(sampler);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(13));
        for (const auto& f : fields) {
            SCOPED_TRACE(f.Name);
            auto* edit = rig.Control<QLineEdit>(f.Name);
            ASSERT_NE(edit, nullptr);
            const QString shown = edit->text();
            EXPECT_FALSE(shown.contains(u'e', Qt::CaseInsensitive)) << shown.toStdString();
            bool ok = false;
            EXPECT_EQ(float(locale.toDouble(shown, &ok)), f.Value) << shown.toStdString();
            EXPECT_TRUE(ok) << shown.toStdString();
            edit->setFocus();
            rig.Type(f.Name, shown);
            EXPECT_EQ(edit->text().toStdString(), shown.toStdString()) << "the number keys do not take what is shown";
            QTest::keyClick(edit, Qt::Key_Tab);
        }
        ASSERT_TRUE(rig.Frame->ValidateGeneral());
        EXPECT_TRUE(rig.Prompter.Messages().isEmpty()) << rig.Prompter.Messages().join('|').toStdString();
        for (const auto& f : fields)
            EXPECT_EQ(qFromLittleEndian<float>(rig.Frame->SamplerCopy().constData() + f.Offset), f.Value) << f.Name;
        EXPECT_EQ(rig.Frame->SamplerCopy(), sampler);
    }
}

} // namespace tfr_cfg_tamrix_k9_fx_test

namespace tfr_cfg_tamrix_k9_fx_test {

// A sampler value typed and stored by a page change, then typed back as the
// page showed it at load on a later showing: nothing is left to send or
// discard at once, as on the page it was typed on (C and German forms).
TEST(TfrCfgTamrixK9FX, ASamplerValueStoredAndTypedBackLaterOffersNeitherDiscardNorSend)
{
    const QByteArray sampler = FixtureSampler();
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(locale.name().toStdString());
        const TDefaultLocale regional(locale);
        const TRigLocaleScope rigLocale(locale);
        TSamplerRig rig(sampler);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(13));
        for (const char* name : {"edtTriggerLevel", "edtSP1", "edtTurbidReset"}) {
            SCOPED_TRACE(name);
            auto* edit = rig.Control<QLineEdit>(name);
            ASSERT_NE(edit, nullptr);
            const QString shown = edit->text();
            edit->setFocus();
            rig.Type(name, QStringLiteral("5"));
            QTest::keyClick(edit, Qt::Key_Tab);
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
            ASSERT_NE(rig.Frame->SamplerCopy(), sampler);
            ASSERT_TRUE(rig.Frame->Session()->ActionEnabled(kActionDiscardChanges));
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(13));
            edit->setFocus();
            rig.Type(name, shown);
            QTest::keyClick(edit, Qt::Key_Tab);
            EXPECT_FALSE(rig.Frame->Session()->Modified()) << "set back: nothing to send";
            EXPECT_FALSE(rig.Frame->Session()->ActionEnabled(kActionDiscardChanges)) << "set back: nothing to discard";
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
            EXPECT_EQ(rig.Frame->SamplerCopy(), sampler);
            EXPECT_FALSE(rig.Frame->Session()->ActionEnabled(kActionDiscardChanges));
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(13));
        }
    }
}

// A file of a logger with no SDI-12 device set up (every address 0) in the
// editor while the logger holds its devices set up (as a send cut and the
// logger read again leaves it): the file's devices still read as off. Each
// page shows "Disabled", a sensor given the SDI-12 source is refused, a
// change elsewhere keeps the file's zeros, and an address picked for one
// device stores the others off, as they showed.
TEST(TfrCfgTamrixK9FX, AFilesDevicesNeverSetUpStayOffWhenTheLoggerHoldsItsOwnSetUp)
{
    QByteArray file = EditorImage();
    for (int d = 0; d < 10; ++d)
        Put16(file, kSDI12Device1 + kSDI12Stride * d + kSDI12Address, 0);
    TRig rig(file);
    rig.Frame->Session()->LoggerHolds(EditorImage());
    auto* address = rig.Control<QComboBox>("cboSDI12Address");
    for (int page = 300; page < 310; ++page) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(page));
        EXPECT_EQ(address->currentText(), "Disabled");
        EXPECT_EQ(rig.Frame->Pages()->Node(page)->text(0), QStringLiteral("%1: Disabled").arg(page - 299));
    }

    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(101));
    rig.Choose("cboSensorSource", rig.Control<QComboBox>("cboSensorSource")->findData(qint64(19)));
    EXPECT_FALSE(rig.Frame->Pages()->ShowPage(1));
    const QStringList told = rig.Prompter.Messages();
    ASSERT_FALSE(told.isEmpty());
    EXPECT_TRUE(told.last().startsWith("No SDI-12 device is set up")) << told.last().toStdString();
    rig.Choose("cboSensorSource", rig.Control<QComboBox>("cboSensorSource")->findData(qint64(0)));
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    rig.Type("edtSiteName", "Gauge Hall");
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(3));
    for (int d = 0; d < 10; ++d)
        EXPECT_EQ(Get16(rig.Working(), kSDI12Device1 + kSDI12Stride * d + kSDI12Address), 0) << "device " << d + 1;

    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(302));
    rig.Choose("cboSDI12Address", address->findData(qint64(0)));
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
    for (int d = 0; d < 10; ++d)
        EXPECT_EQ(Get16(rig.Working(), kSDI12Device1 + kSDI12Stride * d + kSDI12Address), d == 2 ? 0 : -1)
            << "device " << d + 1;
    EXPECT_EQ(rig.Frame->Pages()->Node(300)->text(0), "1: Disabled");
    EXPECT_NE(rig.Frame->Pages()->Node(302)->text(0), "3: Disabled");
}

TEST(TfrCfgTamrixK9FX, AnUnnamedDevicesPageChangedStoresNoNameTheUserDidNotType)
{
    ExpectAnUnnamedDeviceKeepsItsEmptyName<TRig>(kSDI12Devices);
}

TEST(TfrCfgTamrixK9FX, ADevicesNameTakenBackLeavesItsMeasureCommandAsLoaded)
{
    ExpectADevicesNameTakenBackLeavesItsMeasureCommandAsLoaded<TRig>(kSDI12Devices);
}

TEST(TfrCfgTamrixK9FX, TenAddressesOf0TheLoggerHoldsReadAsNeverSetUpAfterASendAsOnARetrieve)
{
    ExpectAddressesAll0ReadAsNeverSetUp<TRig>(kSDI12Devices);
}

TEST(TfrCfgTamrixK9FX, ADeviceTheLoggerHoldsAt0StaysOnWhenEveryOtherDeviceIsGivenAnAddress)
{
    std::vector<std::pair<int, int>> picks;
    for (int d = 1; d < 10; ++d)
        picks.emplace_back(300 + d, d);
    ExpectADeviceHeldAt0StaysOn<TRig>(kSDI12Devices, picks);
}

TEST(TfrCfgTamrixK9FX, AFilesDeviceAt0StaysOnWhenALoggerNeverSetUpIsReadAgainAfterACutSend)
{
    ExpectAFilesDeviceAt0StaysOnOverANeverSetUpLogger<TRig>(kSDI12Devices);
}

// The same over a file whose other devices are all off: its -1s set it up
// as much as an address does (the editor notes, when the logger read again
// holds none set up, that the working copy's devices were set up elsewhere).
TEST(TfrCfgTamrixK9FX, AFilesDeviceAt0StaysOnWhenItsOtherDevicesAreOff)
{
    ExpectAFilesDeviceAt0StaysOnOverANeverSetUpLogger<TRig>(kSDI12Devices, OnlyDevice1At0(kSDI12Devices));
}

TEST(TfrCfgTamrixK9FX, AnAddressOf0PickedOverANeverSetUpLoggerIsAChangeDiscardTakesBack)
{
    ExpectAnAddressOf0PickedOverANeverSetUpLoggerIsAChange<TRig>(kSDI12Devices);
}

// Sensor 2 derives from sensor 1 and sensor 3 from sensor 2. Sensor 1
// switched off asks first, naming both: Yes switches them off with it (a
// derived sensor never reads one that is off); Cancel keeps sensor 1's
// stored source and stores nothing.
TEST(TfrCfgTamrixK9FX, ASensorSwitchedOffTakesTheSensorsDerivedFromItAlong)
{
    QByteArray image = EditorImage();
    const auto derive = [&](int k, int from) {
        Put16(image, kSensor1 + 200 * k + kSensorSource, 26);
        Put16(image, kSensor1 + 200 * k + 130, qint16(from));
    };
    derive(1, 0);
    derive(2, 1);
    ASSERT_NE(Get16(image, kSensor1 + kSensorSource), 0);
    const struct {
        const char* Name;
        int Answer;
        qint16 Sensor1, Sensor2, Sensor3;
    } cases[] = {
        {"yes", TModalResult::Yes, 0, 0, 0},
        {"cancel", TModalResult::Cancel, qint16(Get16(image, kSensor1 + kSensorSource)), 26, 26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(100));
        rig.Prompter.QueueResult(c.Answer);
        auto* source = rig.Control<QComboBox>("cboSensorSource");
        rig.Choose("cboSensorSource", source->findData(qint64(0)));
        ASSERT_FALSE(rig.Prompter.Messages().isEmpty());
        const QString question = rig.Prompter.Messages().first();
        EXPECT_TRUE(question.startsWith("Disable sensor 1?")) << question.toStdString();
        EXPECT_TRUE(question.contains("These sensors read it and will be switched off")) << question.toStdString();
        (void)rig.Frame->ValidateGeneral();
        EXPECT_EQ(Get16(rig.Working(), kSensor1 + kSensorSource), c.Sensor1);
        EXPECT_EQ(Get16(rig.Working(), kSensor1 + 200 + kSensorSource), c.Sensor2);
        EXPECT_EQ(Get16(rig.Working(), kSensor1 + 400 + kSensorSource), c.Sensor3);
    }
}

// Sensor 1 reads SDI-12 device 1 and sensor 2 derives from sensor 1: the
// device switched off (Yes) takes both along.
TEST(TfrCfgTamrixK9FX, ADeviceSwitchedOffTakesTheSensorsDerivedFromItsReaders)
{
    QByteArray image = EditorImage();
    Put16(image, kSensor1 + kSensorSource, 19);
    Put16(image, kSensor1 + 2, 0);
    Put16(image, kSensor1 + 200 + kSensorSource, 26);
    Put16(image, kSensor1 + 200 + 130, 0);
    TRig rig(image);
    ASSERT_TRUE(rig.Frame->Pages()->ShowPage(300));
    rig.Prompter.QueueResult(TModalResult::Yes);
    rig.Choose("cboSDI12Address", rig.Control<QComboBox>("cboSDI12Address")->findData(qint64(-1)));
    ASSERT_FALSE(rig.Prompter.Messages().isEmpty());
    EXPECT_TRUE(rig.Prompter.Messages().first().startsWith("Disable SDI-12 device 1?"));
    EXPECT_EQ(Get16(rig.Working(), kSensor1 + kSensorSource), 0);
    EXPECT_EQ(Get16(rig.Working(), kSensor1 + 200 + kSensorSource), 0);
}

// Sensor 2's source switched off, or changed: a sensor derived from a
// cycle's other member goes with it, one derived from itself reads nothing
// else, another source than "Disabled" takes nothing along, and a derived
// sensor the logger holds on sensor 2 switched off stays as it is held
// (sensor 2 given a source and switched off again asks nothing). Discard
// puts every case back.
TEST(TfrCfgTamrixK9FX, ASensorsSwitchOffAsksOnlyForTheSensorsItWouldLeaveOnIt)
{
    const auto derive = [](QByteArray& image, int k, int from) {
        Put16(image, kSensor1 + 200 * k + kSensorSource, 26);
        Put16(image, kSensor1 + 200 * k + 130, qint16(from));
    };
    const struct {
        const char* Name;
        std::function<void(QByteArray&)> Set;
        std::vector<qint64> Picks; // sensor 2's sources, in turn
        bool Asked;
        qint16 Sensor2, Sensor3;
    } cases[] = {
        {"a cycle", [&](QByteArray& i) { derive(i, 1, 2); derive(i, 2, 1); }, {0}, true, 0, 0},
        {"itself", [&](QByteArray& i) { derive(i, 1, 1); }, {0}, false, 0, 1},
        {"another source", [&](QByteArray& i) { Put16(i, kSensor1 + 200, 1); derive(i, 2, 1); }, {5}, false, 5, 26},
        {"held on a sensor off", [&](QByteArray& i) { Put16(i, kSensor1 + 200, 0); derive(i, 2, 1); }, {1, 0}, false,
         0, 26},
        {"a source the list lacks", [&](QByteArray& i) { Put16(i, kSensor1 + 200, 50); derive(i, 2, 1); }, {0}, true, 0,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = EditorImage();
        Put16(image, kSensor1 + 400, 1);
        c.Set(image);
        TRig rig(image);
        for (const qint64 pick : c.Picks) {
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(101));
            rig.Prompter.QueueResult(TModalResult::Yes);
            rig.Choose("cboSensorSource", rig.Control<QComboBox>("cboSensorSource")->findData(pick));
            ASSERT_TRUE(rig.Frame->Pages()->ShowPage(102));
        }
        EXPECT_EQ(!rig.Prompter.Messages().isEmpty(), c.Asked) << rig.Prompter.Messages().join('|').toStdString();
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        EXPECT_EQ(Get16(rig.Working(), kSensor1 + 200 + kSensorSource), c.Sensor2);
        EXPECT_EQ(Get16(rig.Working(), kSensor1 + 400 + kSensorSource), c.Sensor3);
        if (c.Sensor3 == 26)
            EXPECT_EQ(Get16(rig.Working(), kSensor1 + 400 + 130), 1);
        rig.Prompter.QueueResult(TModalResult::Yes);
        rig.Execute(kActionDiscardChanges);
        EXPECT_EQ(rig.Working(), image);
    }
}

} // namespace tfr_cfg_tamrix_k9_fx_test
namespace tfr_cfg_tamrix_k9_fx_test {
// A device's measure command the logger holds as "M", emptied, shows "M"
// again once its page is shown again, and stays the user's change when the
// page is left. The "M" typed back over it, on that visit or the one
// before, puts back what the logger holds. So does a name the logger holds
// as "[Undefined]", the label the page shows for an empty name.
TEST(TfrCfgTamrixK9FX, AnEmptiedMeasureCommandGivenItsMBackIsAsLoaded)
{
    const struct {
        const char* Name;
        QStringList Typed; // "<leave>": the page left and shown again
        bool Changed;
        const char* Field = "edtMeasureCommand";
    } cases[] = {
        {"emptied, page left twice", {"", "<leave>", "<leave>"}, true},
        {"emptied, M typed back", {"", "M"}, false},
        {"emptied, page left, M typed back", {"", "<leave>", "M"}, false},
        {"name emptied, page left twice", {"", "<leave>", "<leave>"}, true, "edtSDI12SensorName"},
        {"name emptied, page left, label typed back", {"", "<leave>", "[Undefined]"}, false, "edtSDI12SensorName"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const bool isName = QLatin1String(c.Field) == QLatin1String("edtSDI12SensorName");
        const int at = K9Device(0) + (isName ? kSDI12Devices.Name : kSDI12Devices.MeasureCommand);
        const int size = isName ? kSDI12Devices.NameSize : kSDI12Devices.MeasureCommandSize;
        const QString label = isName ? QStringLiteral("[Undefined]") : QStringLiteral("M");
        QByteArray held = label.toLatin1();
        held.append(QByteArray(size - held.size(), '\0'));
        QByteArray image = EditorImage();
        image.replace(at, size, held);
        TRig rig(image);
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(300));
        auto* edit = rig.Control<QLineEdit>(c.Field);
        EXPECT_EQ(edit->text(), label);
        for (const QString& text : c.Typed) {
            if (text == QLatin1String("<leave>")) {
                ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
                ASSERT_TRUE(rig.Frame->Pages()->ShowPage(300));
            } else {
                rig.Type(c.Field, text);
            }
        }
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(1));
        if (c.Changed) {
            EXPECT_EQ(rig.Working().at(at), '\0');
            EXPECT_TRUE(rig.Frame->Session()->Changed());
        } else {
            EXPECT_EQ(ImageDifferences(rig.Working(), image), QList<int>());
            EXPECT_FALSE(rig.Frame->Session()->Changed());
        }
        ASSERT_TRUE(rig.Frame->Pages()->ShowPage(300));
        EXPECT_EQ(edit->text(), label);
    }
}
} // namespace tfr_cfg_tamrix_k9_fx_test
