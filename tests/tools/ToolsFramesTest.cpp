// ctest-label: regional
#include "TfrDiagnostics.h"
#include "TfrIntegerDatabase.h"

#include "DeviceRig.h"
#include "Globals.h"
#include "MessageBlockFixture.h"
#include "Registry.h"
#include "TestSupport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tools_frames_test {

namespace {

// Points a frame at the rig's simulated parts and fixes its zone to UTC. The tests call it before
// Initialise, which already uses the connection, and declare the rig before the frame so that it
// outlives the pointers handed over here. Both frame types have these members under the same
// names, hence the template.
template <class TFrame>
void Attach(TFrame& frame, TDeviceRig& rig)
{
    frame.LoggerComms = &rig.Comms;
    frame.LoggerProfile = &rig.Profile;
    frame.WindowPrompter = &rig.Prompter;
    frame.WindowClock = &rig.Clock;
    frame.WindowZone = QTimeZone::utc();
}

TEST(TfrIntegerDatabase, OpensWithItsSettingsOrTheirDefaults)
{
    TTempSettings settings;
    {
        // The inner block ends the frame's life before the stored settings are read back.
        TfrIntegerDatabase frame(nullptr);
        frame.Initialise();
        EXPECT_EQ(frame.FrameName, "INTEGERDATABASE");
        EXPECT_EQ(frame.edtStartLoc->text(), "100");
        EXPECT_EQ(frame.edtNumToFetch->text(), "200");
        EXPECT_EQ(frame.DisplayMode(), TRegisterDisplay::Decimal);
        frame.edtStartLoc->setText("57");
        frame.edtNumToFetch->setText("30");
        frame.SetDisplayMode(TRegisterDisplay::Hex);
        frame.Clear();
    }
    // The start location is stored rounded down to a multiple of ten, 57 as 50, while the count
    // stays as typed. The fallback of -1 lets a setting that was never stored show up as a
    // failure.
    EXPECT_EQ(ReadRegInt("IntDBViewerStart", -1), 50);
    EXPECT_EQ(ReadRegInt("IntDBViewerNum", -1), 30);
    EXPECT_EQ(ReadRegInt("IntDBViewerDisplay", -1), 3);
}

TEST(TfrIntegerDatabase, ReadsShowsAndWritesRegisters)
{
    const TDefaultLocale us(QLocale(QLocale::English, QLocale::UnitedStates)); // texts and typing with a decimal point
    TTempSettings settings;
    TDeviceRig rig(17, TSimTransport::TcpClient);
    ASSERT_TRUE(rig.ConnectAs(17));
    // Each register holds three times its own address, so a value in the wrong cell is
    // recognisable: location 120 must show 360.
    for (int r = 120; r < 140; ++r)
        rig.Sim.Device.SetRegister(quint16(r), quint16(r * 3));
    // All sixteen bits set must appear as -1, since the decimal display is signed.
    rig.Sim.Device.SetRegister(121, 0xFFFF);
    TfrIntegerDatabase frame(nullptr);
    Attach(frame, rig);
    frame.Initialise();
    // Rows hold ten locations and start at a multiple of ten, so 123 becomes 120. Fifteen
    // locations from there are 120 to 134: one full row and five cells of the second.
    frame.edtStartLoc->setText("123");
    frame.edtNumToFetch->setText("15");
    frame.btnRetrieveClick();
    EXPECT_EQ(frame.edtStartLoc->text(), "120");
    EXPECT_EQ(frame.sgdValues->verticalHeaderItem(0)->text(), "120");
    EXPECT_EQ(frame.sgdValues->verticalHeaderItem(1)->text(), "130");
    EXPECT_EQ(frame.sgdValues->verticalHeaderItem(2)->text(), "");
    ASSERT_TRUE(frame.sgdValues->item(0, 0));
    EXPECT_EQ(frame.sgdValues->item(0, 0)->text(), "360");
    EXPECT_EQ(frame.sgdValues->item(0, 1)->text(), "-1");
    EXPECT_TRUE(frame.sgdValues->item(1, 4));   // location 134, the 15th
    EXPECT_FALSE(frame.sgdValues->item(1, 5));  // location 135 was not asked for

    // 1.5 as a float at location 20, after the two-location question.
    frame.SetDisplayMode(TRegisterDisplay::FloatEven);
    frame.edtLocation->setText("20");
    frame.edtValue->setText(QLocale().toString(1.5)); // typed in the user's format
    // The answer has to be queued before the click, because the question is asked and answered
    // inside it.
    rig.Prompter.QueueResult(TModalResult::Yes);
    frame.btnWriteClick();
    // 1.5 is 0x3FC00000 as a single; the low word goes to location 20 and the high word to 21.
    EXPECT_EQ(rig.Sim.Device.Register(20), 0x0000);
    EXPECT_EQ(rig.Sim.Device.Register(21), 0x3FC0);
    // No: nothing written.
    frame.edtValue->setText(QLocale().toString(2.5));
    rig.Prompter.QueueResult(TModalResult::No);
    frame.btnWriteClick();
    // 2.5 would have put 0x4020 here. Register 20 could not tell the difference, as the low word
    // is zero for both values.
    EXPECT_EQ(rig.Sim.Device.Register(21), 0x3FC0);

    // A failed read leaves the grid empty rather than showing zeros.
    rig.Sim.Logger.Faults.Silent = true;
    frame.btnRetrieveClick();
    EXPECT_TRUE(frame.ReadFailed());
    EXPECT_FALSE(frame.sgdValues->item(0, 0));
}

TEST(TfrIntegerDatabase, HexValuesTypedWithOrWithoutTheirPrefixReachTheRegister)
{
    TTempSettings settings;
    TDeviceRig rig(17, TSimTransport::TcpClient);
    ASSERT_TRUE(rig.ConnectAs(17));
    TfrIntegerDatabase frame(nullptr);
    Attach(frame, rig);
    frame.Initialise();
    frame.SetDisplayMode(TRegisterDisplay::Hex);
    struct TCase {
        const char* Typed;
        quint16 Register; // what register 30 holds afterwards
    };
    // The prefix may be in either case or absent, and digits may be lower case. A prefix with no
    // digits after it writes zero.
    const TCase cases[] = {{"0x1A", 0x001A}, {"0X2b3C", 0x2B3C}, {"1A", 0x001A}, {"0", 0x0000}, {"0x", 0x0000},
                           {"7f", 0x007F}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        // Starts from a value no case expects, so that a written zero differs from no write at
        // all.
        rig.Sim.Device.SetRegister(30, 0x5555);
        frame.edtLocation->clear();
        // Real key strokes pass through the field's validator, which setText would bypass; a
        // prefix rejected while typing would be noticed here.
        QTest::keyClicks(frame.edtLocation, QStringLiteral("30"));
        frame.edtValue->clear();
        QTest::keyClicks(frame.edtValue, QString::fromLatin1(c.Typed));
        frame.btnWrite->click();
        EXPECT_EQ(rig.Sim.Device.Register(30), c.Register);
    }
}

// A value its registers cannot hold reaches the logger as nothing: no
// infinity for a float past a single, no low 16 bits of a larger integer.
// The refusal names the value field and its range, and no two-location
// question is asked first.
TEST(TfrIntegerDatabase, AValueTheRegistersCannotHoldIsRefusedAndNothingIsWritten)
{
    TTempSettings settings;
    TDeviceRig rig(17, TSimTransport::TcpClient);
    ASSERT_TRUE(rig.ConnectAs(17));
    TfrIntegerDatabase frame(nullptr);
    Attach(frame, rig);
    frame.Initialise();
    struct TCase {
        TRegisterDisplay Mode;
        QLocale Locale;
        const char* Typed;
        const char* Range; // as the refusal names it
    };
    const QLocale c = QLocale::c();
    const QLocale de(QLocale::German, QLocale::Germany);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // Each float is just past the largest single, about 3.4028e38, and its range is expected in
    // the notation of the case's locale: a comma in German, a small e in the C locale. The decimal
    // range covers both signed and unsigned 16-bit values. Cut to 16 bits, 70000 would become 4464
    // and hex 12345 would become 2345.
    const TCase cases[] = {
        {TRegisterDisplay::FloatEven, c, "1e39", "3.40282347e+38"},
        {TRegisterDisplay::FloatEven, c, "-1e39", "3.40282347e+38"},
        {TRegisterDisplay::FloatOdd, de, "3,5e38", "3,40282347E+38"},
        {TRegisterDisplay::FloatEven, us, "3.5e38", "3.40282347E+38"},
        {TRegisterDisplay::Decimal, c, "70000", "-32768 to 65535"},
        {TRegisterDisplay::Hex, c, "12345", "0 to FFFF"},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Typed);
        // Set before the value is entered and written, since both the typed text and the range in
        // the refusal follow the default locale.
        const TDefaultLocale locale(t.Locale);
        // A float covers two registers, so both are preset and both must keep their value.
        rig.Sim.Device.SetRegister(2000, 0x5555);
        rig.Sim.Device.SetRegister(2001, 0x5555);
        // Drops the prompts of the case before, as the counts below are for this case alone.
        rig.Prompter.Clear();
        frame.SetDisplayMode(t.Mode);
        frame.edtLocation->setText(QStringLiteral("2000"));
        // setText puts the text in whatever a validator would allow from the keyboard, so the
        // refusal has to come from the write itself.
        frame.edtValue->setText(QString::fromLatin1(t.Typed));
        frame.btnWrite->click();
        EXPECT_EQ(rig.Sim.Device.Register(2000), 0x5555);
        EXPECT_EQ(rig.Sim.Device.Register(2001), 0x5555);
        ASSERT_EQ(rig.Prompter.Messages().size(), 1) << rig.Prompter.Messages().join(" | ").toStdString();
        const QString told = rig.Prompter.Messages()[0];
        EXPECT_TRUE(told.startsWith(QStringLiteral("Unable to Write Value - "))) << told.toStdString();
        // The refusal carries the field's label without its last character.
        EXPECT_TRUE(told.contains(frame.lblValue->text().chopped(1))) << told.toStdString();
        EXPECT_TRUE(told.contains(QString::fromLatin1(t.Range))) << told.toStdString();
        // One call in total means that the float cases were refused before the two-location
        // question came up.
        ASSERT_EQ(rig.Prompter.Calls().size(), 1u);
        EXPECT_EQ(rig.Prompter.Calls()[0].Type, TDialogType::Error) << "told, not asked";
    }
}

TEST(TfrDiagnostics, SelectionBoxesFollowTheLoggerAndChangesWaitForThePoll)
{
    TDeviceRig rig(17, TSimTransport::TcpClient);
    ASSERT_TRUE(rig.ConnectAs(17));
    // Bit n of register 213 stands for a message type and bit n of 214 for a level code: 0x0003
    // sets bits 0 and 1, 0x00D0 sets bits 4, 6 and 7. The first debug box belongs to code 4, so a
    // box's code is its number plus 3.
    rig.Sim.Device.SetRegister(213, 0x0003);  // General and SDI-12
    rig.Sim.Device.SetRegister(214, 0x00D0);  // levels 4, 6 and 7
    TfrDiagnostics frame(nullptr);
    Attach(frame, rig);
    frame.Initialise();
    EXPECT_EQ(frame.FrameName, "DIAGNOSTICS");
    EXPECT_TRUE(frame.Polling());
    EXPECT_TRUE(frame.chkGeneral->isChecked());
    EXPECT_TRUE(frame.chkSDI12->isChecked());
    EXPECT_FALSE(frame.chkDBA->isChecked());
    EXPECT_TRUE(frame.chkDebug1->isChecked());  // level code 4
    EXPECT_FALSE(frame.chkDebug2->isChecked()); // level code 5
    EXPECT_TRUE(frame.chkDebug4->isChecked());  // level code 7
    EXPECT_TRUE(frame.pgcMessageType->isTabVisible(3));  // SDI-12
    EXPECT_FALSE(frame.pgcMessageType->isTabVisible(1)); // DBA

    // Forgets the writes recorded so far, so that exactly one can be expected after the click.
    rig.Sim.Device.Writes.clear();
    frame.chkDBA->click();
    // After a change the type boxes are locked until the poll has sent it, and nothing is written
    // at the click itself.
    EXPECT_FALSE(frame.chkGeneral->isEnabled());
    EXPECT_TRUE(frame.chkDebug5->isEnabled()); // the internal levels stay clickable
    // The timer's handler is called directly instead of waiting for it to fire. The wait then
    // gives the write time to reach the simulated device; its result is ignored because the count
    // checked next reports a timeout.
    frame.tmrFiveSecTimer();
    (void)WaitUntil(rig.Clock, 1000, 10, [&] { return !rig.Sim.Device.Writes.empty(); });
    ASSERT_EQ(rig.Sim.Device.Writes.size(), 1u);
    // The change goes out through location 209, although the selection was read from 213 and 214.
    // Once it is sent the boxes unlock and the DBA tab appears.
    EXPECT_EQ(rig.Sim.Device.Writes[0].Address, 209);
    EXPECT_TRUE(frame.chkGeneral->isEnabled());
    EXPECT_TRUE(frame.pgcMessageType->isTabVisible(1));
}

TEST(TfrDiagnostics, WithoutAConnectionNothingPolls)
{
    // Attach is left out on purpose: with no connection set, Initialise must neither start polling
    // nor enable the boxes.
    TfrDiagnostics frame(nullptr);
    frame.Initialise();
    EXPECT_FALSE(frame.Polling());
    EXPECT_FALSE(frame.chkGeneral->isEnabled());
}

// The monitor's grids show each entry's logger (UTC) time as PC time under
// the TimeOption, in the regional long time form: over every zone, around
// the night the clocks go back in Berlin, in German and US settings.
TEST(TfrDiagnostics, GridTimesArePcTimesInTheRegionalForm)
{
    // One entry for each time in the shared list, joined into a single block that the simulated
    // logger serves as database 208 to every pass below.
    QByteArray entries;
    for (const qint32 t : kRepeatedHourEntryTimes)
        entries += MessageEntryBytes(t, 4, 0, 1, "general");
    TDeviceRig rig(17, TSimTransport::TcpClient);
    ASSERT_TRUE(rig.ConnectAs(17));
    rig.Sim.Device.SetRegister(213, 0x0001); // General
    rig.Sim.Device.SetRegister(214, 0x0010); // level 4
    rig.Sim.Device.Databases[208] = MessageBlockBytes(entries);
    // Each pass builds a new frame on the same rig, so no rows or zone carry over from the pass
    // before. The zone has to be replaced after Attach, which sets UTC, and before Initialise. The
    // grid is examined after Clear, so its rows must outlast that call.
    ForEachZoneOptionAndForm([&](int option, bool german) {
        TfrDiagnostics frame(nullptr);
        Attach(frame, rig);
        frame.WindowZone = QTimeZone(); // the PC's own zone
        frame.Initialise();
        frame.Clear();
        ExpectRepeatedHourGridTimes(frame.GridModel(TDiagnosticsGrid::General), option, german);
    });
}

} // namespace

} // namespace tools_frames_test
