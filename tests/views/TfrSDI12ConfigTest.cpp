// ctest-label: regional
#include "TfrSDI12Config.h"

#include "DeviceRig.h"

#include <QTableWidget>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

namespace tfr_sdi12_config_test {

namespace {

// A connected K9 FX whose configuration uses SDI-12 slots 3 and 7 and whose
// registers 9000-9499 hold the diagnostics records.
class TfrSDI12ConfigTest : public ::testing::Test {
protected:
    TfrSDI12ConfigTest() : FRig(13, TSimTransport::TcpClient) {}

    void Open(TfrSDI12Config& view, bool slow = false)
    {
        // 500 registers of two bytes make 1000 bytes, 100 per slot. Slot 3 starts at byte 300, so
        // its text lies at 316; slot 7 starts at 700, its text at 752.
        QByteArray records(1000, '\0');
        std::memcpy(records.data() + 300 + 16, "v1.2", 4); // slot 3: text at +16
        std::memcpy(records.data() + 700 + 52, "stored", 6); // slot 7: text at +52
        FRig.Sim.Device.LoadRegisterImage(9000, records);
        ASSERT_TRUE(FRig.ConnectAs(13));
        FRig.Profile.Connection.SlowConnection = slow;
        auto* image = reinterpret_cast<uchar*>(FRig.Profile.ModelImage()->data());
        // Each slot has 60 bytes from 2000 on, with a little-endian 16-bit value at +16. Slot 3
        // gets 1 at byte 2196 and slot 7 gets 2 at 2436; the -1 in the others keeps them out of
        // the grid.
        for (int slot = 0; slot < 10; ++slot)
            qToLittleEndian<int16_t>(slot == 3 ? 1 : slot == 7 ? 2 : -1, image + 2000 + 60 * slot + 16);
        view.LoggerProfile = &FRig.Profile;
        view.LoggerComms = &FRig.Comms;
        view.Clock = &FRig.Clock;
        view.TimeOption = 0;
        view.Zone = QTimeZone(QByteArrayLiteral("UTC"));
        view.Initialise();
    }
    static QTableWidget* Grid(const TfrSDI12Config& view)
    {
        return view.findChild<QTableWidget*>(QStringLiteral("grdSDI12Devices"));
    }
    static QString Cell(const TfrSDI12Config& view, int r, int c)
    {
        // QTableWidget returns null for a cell that was never filled; it reads as empty text here.
        const QTableWidgetItem* item = Grid(view)->item(r, c);
        return item ? item->text() : QString();
    }

    TDeviceRig FRig;
};

TEST_F(TfrSDI12ConfigTest, ShowsConfiguredSlotsBelowABlankRow)
{
    TfrSDI12Config view(nullptr);
    Open(view);
    // The blank row plus the two configured slots.
    ASSERT_EQ(Grid(view)->rowCount(), 3);
    EXPECT_EQ(Cell(view, 0, 0), "");
    // Slots are counted from 0 in the image but shown from 1, so slot 3 reads "4" and slot 7 reads
    // "8".
    EXPECT_EQ(Cell(view, 1, 0), "4");
    EXPECT_EQ(Cell(view, 1, 1), "1");
    EXPECT_EQ(Cell(view, 1, 3), "v1.2");
    EXPECT_EQ(Cell(view, 1, 4), "N/A");
    EXPECT_EQ(Cell(view, 2, 0), "8");
    EXPECT_EQ(Cell(view, 2, 7), "stored");
    EXPECT_TRUE(view.Refreshing());
    // Between ticks the refresh must not hold the device command.
    EXPECT_FALSE(FRig.Comms.CommandActive());
}

TEST_F(TfrSDI12ConfigTest, FailedReadAtATickDisconnectsAndStops)
{
    TfrSDI12Config view(nullptr);
    Open(view);
    ASSERT_TRUE(view.Refreshing());
    // Set only after Open, so the first read succeeds and the failure falls on the tick.
    FRig.Sim.Logger.Faults.Silent = true;
    view.tmrFiveSecTimer();
    EXPECT_FALSE(FRig.Comms.Connected());
    EXPECT_FALSE(view.Refreshing());
    EXPECT_EQ(Grid(view)->rowCount(), 1);
    EXPECT_FALSE(FRig.Comms.CommandActive()); // the window's device commands come back
    EXPECT_FALSE(view.Busy);
}

// A read the logger refuses is its answer: the link stays, the refresh
// stops, and the status line names the refusal.
TEST_F(TfrSDI12ConfigTest, RefusedReadAtATickKeepsTheLinkAndStops)
{
    TfrSDI12Config view(nullptr);
    Open(view);
    ASSERT_TRUE(view.Refreshing());
    QStringList shown;
    view.OnStatus = [&shown](QObject*, const QString& text, bool, bool, bool) { shown << text; };
    // Counting starts from the requests already made, so request 1 is the first one of the coming
    // tick and not one that Open sent.
    FRig.Sim.Logger.Faults.LoseCountFrom = FRig.Sim.Logger.Counters.Requests;
    FRig.Sim.Logger.Faults.NakRequest = 1;
    view.tmrFiveSecTimer();
    // Exactly one refusal: the view doesn't ask again after a NAK.
    EXPECT_EQ(FRig.Sim.Logger.Counters.Refused, 1);
    EXPECT_TRUE(FRig.Comms.Connected());
    EXPECT_FALSE(view.Refreshing());
    EXPECT_EQ(Grid(view)->rowCount(), 1);
    EXPECT_FALSE(FRig.Comms.CommandActive());
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.last().contains(QLatin1String("refused the request (NAK 4)"))) << qPrintable(shown.last());
}

TEST_F(TfrSDI12ConfigTest, SlowConnectionReadsOnceAndDoesNotRefresh)
{
    TfrSDI12Config view(nullptr);
    Open(view, true);
    // Three rows show that the one read took place, although no refresh follows it.
    EXPECT_EQ(Grid(view)->rowCount(), 3);
    EXPECT_FALSE(view.Refreshing());
}

TEST_F(TfrSDI12ConfigTest, OtherModelShowsTheBlankRowOnly)
{
    TfrSDI12Config view(nullptr);
    Open(view);
    // The type changes after the grid has been filled, so the update must also remove the two
    // device rows. It still returns true: having no slots to show is not a failure.
    FRig.Profile.SetLoggerType(10);
    EXPECT_TRUE(view.UpdateDeviceGrid(false));
    EXPECT_EQ(Grid(view)->rowCount(), 1);
}

} // namespace

} // namespace tfr_sdi12_config_test
