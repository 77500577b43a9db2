#include "Sdi12Scan.h"
#include "TfrmSDI12ScanResults.h"

#include "DeviceRig.h"
#include "TSimSdi12Scan.h"
#include "TestSupport.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>

#include <gtest/gtest.h>

namespace sdi12_scan_test {

namespace {

// The K8 image is 15,636 bytes; slot n's address is at 4048 + 48n and its
// name at 4049 + 48n; the scan-result area is ten 40-byte records from
// 15192: flags (2 bytes, low first), address, parameter count, one unused
// byte, manufacturer (9 bytes), model (26 bytes).
constexpr int kImageSize = 15636;
constexpr int kResultArea = 15192;

QByteArray Record(quint16 flags, char address, int parameters, const QByteArray& maker, const QByteArray& model)
{
    QByteArray r(40, '\0');
    r[0] = char(flags & 0xFF);
    r[1] = char(flags >> 8);
    r[2] = address;
    r[3] = char(parameters);
    r.replace(5, maker.size(), maker);
    r.replace(14, model.size(), model);
    return r;
}

TEST(Sdi12Scan, CommandFromTheFlags)
{
    struct TCase {
        quint16 Flags;
        const char* Command;
    };
    const TCase cases[] = {{0x0080, "C"}, {0x0180, "CC"}, {0x0100, "M"}, {0x0000, "M"}, {0xFE7F, "M"}, {0x00FF, "C"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Flags);
        EXPECT_EQ(Sdi12CommandText(c.Flags), QLatin1String(c.Command));
    }
}

class Sdi12ScanTest : public ::testing::Test {
protected:
    TTempSettings Settings;
    TDeviceRig Rig{17, TSimTransport::TcpClient};
    TSimSdi12Scan Scan{Rig.Sim.Device};
    QByteArray Image = QByteArray(kImageSize, '\0');
    TfrmSDI12ScanResults Dialog{nullptr};

    void SetUp() override
    {
        ASSERT_TRUE(Rig.ConnectAs(17));
        // Slot 3 holds the device at address '3'.
        Image[4048 + 48 * 3] = '3';
        Image.replace(4049 + 48 * 3, 9, "Barometer");
        Scan.Results = Record(0x0000, '3', 2, "Quarkon", "BP-200") + Record(0x0180, 'a', 5, "Vexa", "Soil Probe 9")
                       + Record(0x0080, '\0', 1, "Ghost", "Nothing") + Record(0x0080, 'B', 1, "Vexa", "Rain");
        Scan.DevicesFound = 3;
        Dialog.Connection = &Rig.Comms;
        Dialog.ConfigImage = &Image;
        Dialog.Prompter = &Rig.Prompter;
        Dialog.Clock = &Rig.Clock;
    }
    [[nodiscard]] QStringList Row(QStandardItemModel* model, int row) const
    {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->item(row, c)->text();
        return cells;
    }
};

TEST_F(Sdi12ScanTest, FoundDevicesAreSplitByTheConfiguredAddresses)
{
    Dialog.FormShow();
    EXPECT_EQ(Scan.Starts, 1);
    EXPECT_EQ(Dialog.pgbProgress->value(), 100);
    EXPECT_EQ(Dialog.lblDevicesFound->text(), "3");
    EXPECT_EQ(Image.mid(kResultArea, 160), Scan.Results);
    ASSERT_EQ(Dialog.FoundNotNew()->rowCount(), 1);
    EXPECT_EQ(Row(Dialog.FoundNotNew(), 0), (QStringList{"3", "Quarkon", "BP-200", "2", "Barometer"}));
    ASSERT_EQ(Dialog.FoundNew()->rowCount(), 2);
    EXPECT_EQ(Row(Dialog.FoundNew(), 0), (QStringList{"", "a", "Vexa", "Soil Probe 9", "5", "CC", "97"}));
    EXPECT_EQ(Row(Dialog.FoundNew(), 1), (QStringList{"", "B", "Vexa", "Rain", "1", "C", "66"}));
    EXPECT_EQ(Dialog.FoundNew()->item(0, 0)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(Dialog.btnFinish->isEnabled());
    EXPECT_FALSE(Dialog.btnStop->isEnabled());
    EXPECT_FALSE(Dialog.CommsLost);
    EXPECT_FALSE(Rig.Comms.CommandActive());
    EXPECT_EQ(Scan.Stops, 0);
}

TEST_F(Sdi12ScanTest, StopIsSentOnceAndTheScanRunsOnToTheEnd)
{
    Scan.OnProgress = [&](int percent) {
        if (percent == 40)
            Dialog.btnStopClick();
    };
    Dialog.FormShow();
    EXPECT_EQ(Scan.Stops, 1);
    EXPECT_EQ(Scan.StopPercent, 40);
    EXPECT_EQ(Scan.Progress(), 100);
    EXPECT_EQ(Dialog.FoundNew()->rowCount(), 2);
    EXPECT_TRUE(Dialog.btnFinish->isEnabled());
}

TEST_F(Sdi12ScanTest, CancelStopsTheScanAndReadsNoResults)
{
    Scan.OnProgress = [&](int percent) {
        if (percent == 40)
            Dialog.btnCancelClick();
    };
    Dialog.FormShow();
    EXPECT_EQ(Scan.Stops, 1);
    EXPECT_EQ(Dialog.result(), QDialog::Rejected);
    EXPECT_EQ(Image.mid(kResultArea, 400), QByteArray(400, '\0'));
    EXPECT_EQ(Dialog.FoundNew()->rowCount(), 0);
    EXPECT_EQ(Dialog.FoundNotNew()->rowCount(), 0);
    EXPECT_FALSE(Dialog.CommsLost);
    EXPECT_FALSE(Rig.Comms.CommandActive());
}

// Cancel asks the logger to stop its scan; when the logger refuses that
// request the user is told the scan may still run on the logger, with the
// logger's refusal, and no results are read.
TEST_F(Sdi12ScanTest, AStopRequestTheLoggerRefusesIsTold)
{
    Scan.OnProgress = [&](int percent) {
        if (percent != 40)
            return;
        Dialog.btnCancelClick();
        // The request after this read: the stop.
        Rig.Sim.Logger.Faults.LoseCountFrom = Rig.Sim.Logger.Counters.Requests;
        Rig.Sim.Logger.Faults.NakRequest = 1;
    };
    Dialog.FormShow();
    EXPECT_EQ(Scan.Stops, 0) << "the logger did not act on the refused stop";
    EXPECT_EQ(Rig.Sim.Logger.Counters.Refused, 1);
    const QStringList boxes = Rig.Prompter.Messages();
    ASSERT_EQ(boxes.size(), 1) << qPrintable(boxes.join(QLatin1Char('|')));
    EXPECT_TRUE(boxes.front().startsWith(QStringLiteral("The datalogger did not take the request to stop the SDI-12 "
                                                        "scan, so the scan may still be running on the logger.")))
        << qPrintable(boxes.front());
    EXPECT_TRUE(boxes.front().contains(QStringLiteral("refused"))) << qPrintable(boxes.front());
    EXPECT_EQ(Image.mid(kResultArea, 400), QByteArray(400, '\0'));
    EXPECT_FALSE(Rig.Comms.CommandActive());
}

TEST_F(Sdi12ScanTest, ALostProgressReadWarnsOnceAndKeepsFinishDisabled)
{
    // Answered: the start write and the reads at 20 and 40 %; the read at 60 % is not.
    Rig.Sim.Logger.Faults.AnswerLimit = Rig.Sim.Logger.Counters.Requests + 3;
    Dialog.FormShow();
    EXPECT_TRUE(Dialog.CommsLost);
    EXPECT_FALSE(Dialog.btnFinish->isEnabled());
    EXPECT_EQ(Rig.Prompter.Messages(),
              QStringList{"Communication has been lost with the datalogger. Please Cancel this process and try "
                          "again once comms has been re-established."});
    EXPECT_EQ(Dialog.pgbProgress->value(), 40);
    EXPECT_FALSE(Rig.Comms.CommandActive());
}

TEST_F(Sdi12ScanTest, AScanThatNeverMovesIsGivenUpOnTheClock)
{
    Scan.StepPercent = 0;
    Dialog.FormShow();
    EXPECT_EQ(Scan.Stops, 1);
    EXPECT_FALSE(Dialog.btnFinish->isEnabled());
    EXPECT_EQ(Rig.Prompter.Messages(), QStringList{"The datalogger did not finish the SDI-12 scan in time."});
    EXPECT_GE(Rig.Clock.ElapsedMs(), kSdi12ScanStallMs);
    EXPECT_EQ(Image.mid(kResultArea, 400), QByteArray(400, '\0'));
    EXPECT_FALSE(Rig.Comms.CommandActive());
}

// A logger whose progress swings back and forth without getting further
// (10, 11, 10, 11 ...) is given up as one that stands still: only a new
// highest figure counts as the scan moving on.
TEST_F(Sdi12ScanTest, AScanWhoseProgressSwingsWithoutGettingFurtherIsGivenUp)
{
    Scan.StepPercent = 0;
    int reads = 0;
    Scan.OnProgress = [&](int) {
        ++reads;
        // Far beyond the stall limit the swing stops at 100, so that a
        // wait without end fails here instead of hanging the run.
        Rig.Sim.Device.SetRegister(TSimSdi12Scan::kProgressRegister, reads > 5000 ? 100 : reads % 2 ? 10 : 11);
    };
    Dialog.FormShow();
    EXPECT_LT(reads, 5000);
    EXPECT_EQ(Scan.Stops, 1);
    EXPECT_FALSE(Dialog.btnFinish->isEnabled());
    EXPECT_EQ(Rig.Prompter.Messages(), QStringList{"The datalogger did not finish the SDI-12 scan in time."});
    EXPECT_FALSE(Rig.Comms.CommandActive());
}

TEST_F(Sdi12ScanTest, NoScanWithoutAFreeConnection)
{
    {
        // The dialog comes up while another command waits on the device.
        const TLoggerCommunication::TCommand other(Rig.Comms);
        QTimer::singleShot(0, [this] { Dialog.FormShow(); });
        (void)WaitFor(Rig.Clock, 20, 10);
        EXPECT_TRUE(Rig.Comms.CommandActive()); // the other command keeps the device
    }
    EXPECT_EQ(Scan.Starts, 0);
    Rig.Comms.Disconnect();
    Dialog.FormShow();
    EXPECT_EQ(Scan.Starts, 0);
    EXPECT_TRUE(Dialog.btnFinish->isEnabled());
    EXPECT_TRUE(Rig.Prompter.Messages().isEmpty());
}

TEST_F(Sdi12ScanTest, NoDevicesFoundLeavesBothGridsEmpty)
{
    Scan.Results = QByteArray(400, '\0');
    Dialog.FormShow();
    EXPECT_EQ(Dialog.FoundNew()->rowCount(), 0);
    EXPECT_EQ(Dialog.FoundNotNew()->rowCount(), 0);
    EXPECT_TRUE(Dialog.btnFinish->isEnabled());
}

} // namespace

} // namespace sdi12_scan_test
