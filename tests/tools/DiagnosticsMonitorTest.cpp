// ctest-label: regional
#include "DiagnosticsMonitor.h"

#include "DeviceRig.h"
#include "MessageBlockFixture.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace diagnostics_monitor_test {

namespace {

QByteArray Entry(qint32 time, int level, int type, int number, const QByteArray& text)
{
    return MessageEntryBytes(time, level, type, number, text);
}

// The message buffer is register database 208 of a K8.
void LoadBuffer(TDeviceRig& rig, const QByteArray& entries)
{
    rig.Sim.Device.Databases[208] = MessageBlockBytes(entries);
}

// One entry as the monitor handed it over: the grid it was filed under and the message as a line
// of text.
struct TFiled {
    TDiagnosticsGrid Grid;
    QString Line;
};

class DiagnosticsMonitorTest : public ::testing::Test {
protected:
    // A constructor cannot use a fatal check, so a failed connection is recorded and the test
    // still runs.
    DiagnosticsMonitorTest() { EXPECT_TRUE(Rig.ConnectAs(17)); }
    // Returns the entries of one poll in the order the monitor reports them. The monitor's own
    // result, whether polling should go on, is passed out through goOn when the caller asks for
    // it.
    std::vector<TFiled> Poll(TDiagnosticsMonitor& m, bool* goOn = nullptr)
    {
        std::vector<TFiled> filed;
        const bool r = m.Poll([&](const TMessageEntry& e, TDiagnosticsGrid g) { filed.push_back({g, MessageLine(e)}); });
        if (goOn)
            *goOn = r;
        return filed;
    }
    // Matches on the address where a write begins, so a longer write that merely runs across the
    // register is not found.
    [[nodiscard]] std::vector<TSimWrite> RegisterWrites(quint16 reg) const
    {
        std::vector<TSimWrite> out;
        for (const TSimWrite& w : Rig.Sim.Device.Writes)
            if (w.Space == TSimWrite::TSpace::Registers && w.Address == reg)
                out.push_back(w);
        return out;
    }
    // The rig and the clock are declared ahead of Monitor because Monitor is built from both.
    TDeviceRig Rig{17, TSimTransport::TcpClient};
    // The capture stamp's clock, apart from the link's so it stands still.
    TManualClock StampClock{QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), QTimeZone::utc())};
    TDiagnosticsMonitor Monitor{&Rig.Comms, StampClock, QTimeZone::utc(), 0};
};

TEST_F(DiagnosticsMonitorTest, ReadsTheSelectionFromRegisters213And214)
{
    // The registers hold bit masks: 0x0013 has bits 0, 1 and 4 set, and 0x00D0 has bits 4, 6 and
    // 7.
    Rig.Sim.Device.SetRegister(213, 0x0013);
    Rig.Sim.Device.SetRegister(214, 0x00D0);
    const std::optional<TDiagnosticsSelection> s = Monitor.ReadSelection();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->TypeBits, 0x0013);
    EXPECT_EQ(s->LevelBits, 0x00D0);
}

TEST_F(DiagnosticsMonitorTest, FilesEntriesByType)
{
    // This is midnight UTC on 1 January 2026, in seconds since 1970.
    const int t = 1767225600;
    // Types 0 to 4 each have a grid of their own. Type 9 has none, so its entry must turn up under
    // General and not be lost.
    LoadBuffer(Rig, Entry(t, 4, 0, 0, "g") + Entry(t, 4, 1, 0, "s") + Entry(t, 4, 2, 0, "a") +
                        Entry(t, 4, 3, 0, "b") + Entry(t, 4, 4, 0, "i") + Entry(t, 4, 9, 0, "nine"));
    bool goOn = false;
    const std::vector<TFiled> filed = Poll(Monitor, &goOn);
    EXPECT_TRUE(goOn);
    ASSERT_EQ(filed.size(), 6u);
    const TDiagnosticsGrid expected[] = {TDiagnosticsGrid::General, TDiagnosticsGrid::Sdi12, TDiagnosticsGrid::DBA,
                                         TDiagnosticsGrid::DBB,     TDiagnosticsGrid::SSI,   TDiagnosticsGrid::General};
    for (size_t i = 0; i < filed.size(); ++i)
        EXPECT_EQ(filed[i].Grid, expected[i]) << i;
    EXPECT_EQ(filed[5].Line, "General nine");
}

TEST_F(DiagnosticsMonitorTest, ChangesAreWrittenAfterThePoll)
{
    struct TCase {
        const char* Name;
        TDiagnosticsChange Change;
        quint16 Register;
        quint16 Value;
    };
    // Each pairing of type or level with on or off has its own register, 209 to 212. The value
    // written is the plain number and not a bit mask, so type 4 is sent as 4 and not as 16.
    const TCase cases[] = {
        {"type on", {TDiagnosticsChange::TKind::Type, 1, true}, 209, 1},
        {"type off", {TDiagnosticsChange::TKind::Type, 4, false}, 210, 4},
        {"level on", {TDiagnosticsChange::TKind::Level, 6, true}, 211, 6},
        {"level off", {TDiagnosticsChange::TKind::Level, 0, false}, 212, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Rig.Sim.Device.Writes.clear();
        Monitor.SetPending(c.Change);
        // Setting a change just stores it. The write belongs to the next poll.
        EXPECT_TRUE(RegisterWrites(c.Register).empty());
        bool goOn = false;
        Poll(Monitor, &goOn);
        EXPECT_TRUE(goOn);
        EXPECT_FALSE(Monitor.HasPending());
        // A write without reply reaches the logger after the poll returns.
        (void)WaitUntil(Rig.Clock, 1000, 10, [&] { return !RegisterWrites(c.Register).empty(); });
        const std::vector<TSimWrite> w = RegisterWrites(c.Register);
        ASSERT_EQ(w.size(), 1u);
        // A register's bytes are stored low byte first, so level 6 is 06 00.
        const char word[] = {char(c.Value & 0xFF), char(c.Value >> 8)};
        EXPECT_EQ(w[0].Bytes, QByteArray(word, 2));
        // Nothing is written by a poll without a change.
        Rig.Sim.Device.Writes.clear();
        Poll(Monitor);
        EXPECT_TRUE(Rig.Sim.Device.Writes.empty());
    }
}

TEST_F(DiagnosticsMonitorTest, FailedReadDisconnectsAndStops)
{
    Rig.Sim.Logger.Faults.Silent = true;
    bool goOn = true;
    Poll(Monitor, &goOn);
    EXPECT_FALSE(goOn);
    EXPECT_FALSE(Rig.Comms.Connected());
    // The link is already closed here, and a poll without a link must also say stop.
    Poll(Monitor, &goOn);
    EXPECT_FALSE(goOn);
}

TEST_F(DiagnosticsMonitorTest, CaptureWritesOneFilePerGridWithOneHeader)
{
    QTemporaryDir folder;
    // Each dot of ".." and each slash becomes an underscore, so "../K8/0042" turns into
    // "___K8_0042" and the file stays in the folder.
    Monitor.StartCapture(folder.path(), QStringLiteral("../K8/0042"));
    const int t = 1767225600 + 3661; // 01:01:01
    // Levels are written one higher than they are stored, 4 as 5 and 6 as 7. The comma in the
    // first text forces quotes around the message.
    LoadBuffer(Rig, Entry(t, 4, 4, 0, "x,y") + Entry(t, 6, 4, 1, ""));
    // Both polls read the same buffer, so each entry is appended twice while the header is written
    // once.
    Poll(Monitor);
    Poll(Monitor);
    // The serial number is a file-name part: no separators, no "..".
    const QString ssi = folder.filePath("___K8_0042_SSI_20260304_050607.csv");
    EXPECT_EQ(Monitor.CapturePath(TDiagnosticsGrid::SSI), ssi);
    const QByteArray twice = "01:01:01,5,\"General x,y\"\n01:01:01,7,Receive  \n"; // table text "Receive ", a blank, no text
    EXPECT_EQ(ReadAll(ssi).toStdString(), ("TimeStamp,Debug Level,Message\n" + twice + twice).toStdString());
    // Both entries are of the SSI type, and grids without entries get no file.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1);

    // Off and on again: a new run makes a new stamp, so new files.
    Monitor.StopCapture();
    // From 05:06:07 this adds 3233 seconds, given in milliseconds, and arrives at exactly
    // 06:00:00.
    StampClock.Advance((3600 - 6 * 60 - 7) * 1000);
    Monitor.StartCapture(folder.path(), QStringLiteral("K8"));
    Poll(Monitor);
    EXPECT_TRUE(QFile::exists(folder.filePath("K8_SSI_20260304_060000.csv")));

    // A folder that went away stops capture with a message; polling goes on.
    Monitor.StopCapture();
    Monitor.StartCapture(folder.filePath("gone"), QStringLiteral("K8"));
    bool goOn = false;
    Poll(Monitor, &goOn);
    // Losing the capture must not end the monitoring, so the poll still reports that it can go on.
    EXPECT_TRUE(goOn);
    EXPECT_FALSE(Monitor.Capturing());
    EXPECT_TRUE(Monitor.CaptureError().startsWith("Cannot write the capture file"));
}

} // namespace

} // namespace diagnostics_monitor_test
