// ctest-label: regional
#include "DeviceRig.h"
#include "GTCalibrationFile.h"
#include "LimitedChild.h"

#include "TSimModels.h"
#include "TSimPty.h"
#include "TSimTcpDialer.h"

#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace connection_test {

namespace {

TEST(Connect, TcpServerWaitsForTheLoggerToCallIn)
{
    TDeviceRig rig(13, TSimTransport::TcpServer);
    ASSERT_TRUE(rig.Connect(true));
    EXPECT_TRUE(rig.Comms.Connected());
    ASSERT_FALSE(rig.Texts.isEmpty());
    EXPECT_EQ(rig.Texts.front(), QStringLiteral("Initialising Interface"));
    EXPECT_TRUE(rig.Texts.contains(QStringLiteral("Waiting for Logger to connect .")));
    EXPECT_EQ(rig.Comms.ReadDeviceDetails(), TResultCode::Done);
    EXPECT_EQ(rig.Profile.Type, 13);
}

TEST(Connect, TcpServerWaitEndsOnAbortWithTheLinkClosed)
{
    TDeviceRig rig(13, TSimTransport::TcpServer);
    // The logger never calls; the user aborts once the dots have run round.
    rig.Comms.OnStatus = [&](TLoggerCommunication&, const QString& text, bool, bool, bool) {
        rig.Texts << text;
        if (text.endsWith(QStringLiteral("..........")))
            rig.AbortFlag = true;
    };
    EXPECT_FALSE(rig.Connect(true));
    EXPECT_FALSE(rig.Comms.Connected());
    EXPECT_FALSE(rig.Comms.Link()->IsOpen());
    // One more dot every fifth poll, the row starting again every fifty.
    const QString waiting = QStringLiteral("Waiting for Logger to connect ");
    QStringList dots;
    for (const QString& t : rig.Texts) {
        if (t.startsWith(waiting))
            dots << t.mid(waiting.size());
    }
    ASSERT_GE(dots.size(), 10);
    EXPECT_EQ(dots[0], QStringLiteral("."));
    EXPECT_EQ(dots[1], QStringLiteral(".."));
    EXPECT_EQ(dots[9], QStringLiteral(".........."));
}

// A logger that never calls in ends the wait at its limit (an unattended
// run has nobody to press Abort), with the reason, the link closed.
TEST(Connect, TcpServerWaitEndsAtItsLimitWithTheReason)
{
    TDeviceRig rig(13, TSimTransport::TcpServer);
    rig.Comms.OnStatus = [&](TLoggerCommunication&, const QString& text, bool, bool, bool) { rig.Texts << text; };
    rig.Comms.CallInLimitMs = 2 * 60 * 1000;
    rig.Comms.InitialiseInterface(rig.Profile);
    const qint64 start = rig.Clock.ElapsedMs();
    QString reason;
    EXPECT_FALSE(rig.Comms.Connect(true, reason));
    EXPECT_EQ(reason, QStringLiteral("No logger called in within 2 minutes."));
    EXPECT_FALSE(rig.Comms.Connected());
    EXPECT_FALSE(rig.Comms.Link()->IsOpen());
    EXPECT_GE(rig.Clock.ElapsedMs() - start, 2 * 60 * 1000);
    EXPECT_LT(rig.Clock.ElapsedMs() - start, 3 * 60 * 1000) << "on the manual clock: the limit, not the hour";
    EXPECT_TRUE(rig.Texts.contains(QStringLiteral("Waiting for Logger to connect .")));
    EXPECT_TRUE(rig.Prompter.Calls().empty());
}

TEST(Connect, FailuresAndTheTerminalOffer)
{
    struct TCase {
        const char* Name;
        TSimTransport Transport;
        int Answer; // to the terminal question; 0 = none asked
        bool Connected;
        const char* Reason;
    };
    const TCase cases[] = {
        {"silent logger over TCP client", TSimTransport::TcpClient, 0, false, ""},
        {"silent logger over TCP server, terminal chosen", TSimTransport::TcpServer, TModalResult::Yes, true,
         "TERMINAL"},
        {"silent logger over TCP server, terminal refused", TSimTransport::TcpServer, TModalResult::No, false, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(13, c.Transport);
        rig.Sim.Logger.Faults.Silent = true;
        if (c.Answer)
            rig.Prompter.QueueResult(c.Answer);
        rig.Comms.InitialiseInterface(rig.Profile);
        QString reason;
        EXPECT_EQ(rig.Comms.Connect(true, reason), c.Connected);
        EXPECT_EQ(rig.Comms.Connected(), c.Connected);
        EXPECT_EQ(reason, QString::fromLatin1(c.Reason));
        EXPECT_EQ(rig.Prompter.Calls().size(), c.Answer ? 1u : 0u);
    }
}

TEST(Connect, ALinkThatCannotOpenGivesItsReason)
{
    TDeviceRig rig(13, TSimTransport::Serial);
    rig.Profile.Connection.COMPort = 199; // no such port
    rig.Comms.InitialiseInterface(rig.Profile);
    QString reason;
    EXPECT_FALSE(rig.Comms.Connect(true, reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_FALSE(rig.Comms.Connected());
}

TEST(Connect, ADroppedLinkClearsConnectedAndNotifies)
{
    TDeviceRig rig(11, TSimTransport::TcpClient);
    ASSERT_TRUE(rig.Connect(true));
    rig.Sim.DropConnection();
    EXPECT_EQ(WaitUntil(rig.Clock, 2000, 10, [&] { return !rig.Comms.Connected(); }), TWaitResult::Done);
    EXPECT_EQ(rig.Notifies, 1);
}

TEST(Disconnect, ClosesWithoutNotifyingAndRestartsBrellowGTModules)
{
    struct TCase {
        int Type;
        TSimTransport Transport;
        const char* Command; // the module's last command; null = no module
    };
    const TCase cases[] = {
        {16, TSimTransport::Serial, "at#execscr"},
        {19, TSimTransport::Serial, "at#reboot"},
        {13, TSimTransport::TcpClient, nullptr},
        {13, TSimTransport::TcpServer, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Type << " " << TransportName(c.Transport));
        TDeviceRig rig(c.Type, c.Transport);
        ASSERT_TRUE(rig.Connect(true));
        ASSERT_EQ(rig.Comms.ReadDeviceDetails(), TResultCode::Done);
        EXPECT_FALSE(rig.Comms.Disconnect());
        EXPECT_FALSE(rig.Comms.Connected());
        WaitFor(rig.Clock, 100, 10);
        if (c.Command) {
            ASSERT_FALSE(rig.Modem.Commands.empty());
            EXPECT_EQ(rig.Modem.Commands.back(), QByteArray(c.Command));
        }
        EXPECT_EQ(rig.Notifies, 0);
        // The object stays and connects again.
        QString reason;
        EXPECT_TRUE(rig.Comms.Connect(true, reason)) << reason.toStdString();
    }
}

TEST(WriteConnectionLog, AppendsOneLinePerCallUnderTheSerialNumber)
{
    TDeviceRig rig(13, TSimTransport::TcpClient);
    rig.Comms.InitialiseInterface(rig.Profile);
    rig.Comms.CommandLineParameter = QStringLiteral("/unload");
    rig.Profile.SerialNo = QStringLiteral("K9-100");
    rig.Comms.WriteConnectionLog(QStringLiteral("Unload successful"));
    rig.Comms.WriteConnectionLog(QStringLiteral("Temperature 20\u00B0C"));
    QFile log(rig.Profile.BaseFolder() + QStringLiteral("K9-100.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].isEmpty());
    const QString stamp = rig.Clock.NowUtc().toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
    EXPECT_TRUE(lines[0].startsWith(stamp.toLatin1())) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(", /unload: Unload successful")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(": Temperature 20\xB0" "C"));

    // A serial number that is no plain name writes nowhere.
    rig.Profile.SerialNo = QStringLiteral("../escape");
    rig.Comms.WriteConnectionLog(QStringLiteral("x"));
    EXPECT_FALSE(QFile::exists(rig.Profile.BaseFolder() + QStringLiteral("../escape.log")));
}

// An unattended run's export messages go to the connection log. A log the
// file-size limit (or a full disk) will not take a line in: the line is
// not lost, it goes to the error output, where a scheduled job finds the
// run's reason, and the log keeps no half line. So does a line whose serial
// number names no file. Run in a child process whose file-size limit is
// 4 KiB (SIGXFSZ ignored, so a write past it fails as on a full disk).
TEST(WriteConnectionLog, ALineTheLogCannotTakeGoesToTheErrorOutput)
{
    constexpr rlim_t kLimit = 4096;
    const struct {
        const char* Name;
        const char* Serial;
        int LogBytes; // the log's size before the line; -1: no log
    } cases[] = {
        {"the log already past the limit", "K9-100", 5000},
        {"the line crosses the limit", "K9-100", 4030},
        {"no plain name to file it under", "../escape", -1},
    };
    const QString text = QStringLiteral("Sample Export Failed: the disk is full");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(13, TSimTransport::TcpClient);
        rig.Comms.InitialiseInterface(rig.Profile);
        rig.Comms.CommandLineParameter = QStringLiteral("Weir 3");
        rig.Profile.SerialNo = QLatin1String(c.Serial);
        const QString path = rig.Profile.BaseFolder() + rig.Profile.SerialNo + QStringLiteral(".log");
        if (c.LogBytes >= 0) {
            QFile log(path);
            ASSERT_TRUE(log.open(QIODevice::WriteOnly));
            ASSERT_EQ(log.write(QByteArray(c.LogBytes, 'x')), c.LogBytes);
        }
        const TLimitedChild run = RunUnderFileSizeLimit(kLimit, [&] {
            rig.Comms.WriteConnectionLog(text);
            return 0;
        });
        ASSERT_TRUE(run.Started);
        ASSERT_TRUE(run.Exited) << "the child ended by signal " << run.Signal;
        ASSERT_EQ(run.ExitCode, 0);
        const QByteArray& told = run.ErrorOutput;
        EXPECT_TRUE(told.contains(("Weir 3: " + text).toLatin1())) << told.toStdString();
        if (c.LogBytes >= 0)
            EXPECT_EQ(QFileInfo(path).size(), c.LogBytes) << "no half line is left in the log";
    }
}

// Two loggers on one serial line: each hears every frame and answers only
// its own address.
class TSharedLine final : public TSimPeer {
public:
    TSharedLine(TSimLogger& first, TSimLogger& second)
        : FFirst(first)
        , FSecond(second)
    {
    }
    void Received(TSimChannel& channel, const QByteArray& bytes) override
    {
        FFirst.Received(channel, bytes);
        FSecond.Received(channel, bytes);
    }
    void Closed(TSimChannel& channel) override
    {
        FFirst.Closed(channel);
        FSecond.Closed(channel);
    }

private:
    TSimLogger& FFirst;
    TSimLogger& FSecond;
};

// The profile notes that a send may have moved its logger from address 7
// to 55; another logger shares the line. A logger answering at the old
// address is this one only when its serial number says so: another one
// there neither settles the note nor keeps the profile from finding its own
// logger at the noted address; another logger at the noted address never
// takes the profile there.
TEST(Connect, ANotedAddressOnALineSharedWithAnotherLogger)
{
    constexpr int kMoved = 55;
    const struct {
        const char* Name;
        int Own;   // where the profile's logger answers; -1: nowhere
        int Other; // where the other logger answers
        int Address; // the profile's address afterwards
        bool Noted;  // the note stays
    } cases[] = {
        {"the logger moved, another one answers at the old address", kMoved, TDeviceRig::kAddress, kMoved, false},
        {"the logger stayed, another one answers at the noted address", TDeviceRig::kAddress, kMoved,
         TDeviceRig::kAddress, false},
        {"the logger silent, another one answers at the old address", -1, TDeviceRig::kAddress,
         TDeviceRig::kAddress, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(13, TSimTransport::Serial);
        TSimDevice otherDevice(rig.Clock, 13, quint16(c.Other), "SIM0099");
        TSimLogger other(otherDevice);
        TSharedLine line(rig.Sim.Logger, other);
        rig.Sim.Pty()->SetPeer(line);
        rig.Profile.SerialNo = QStringLiteral("SIM0001");
        rig.Profile.CommsAddrUnconfirmed = kMoved;
        ASSERT_TRUE(rig.Profile.SaveProfile());
        ASSERT_TRUE(rig.Profile.SaveIdentity());
        rig.Sim.Device.Address = quint16(c.Own < 0 ? 200 : c.Own);
        rig.Sim.Logger.Faults.Silent = c.Own < 0;
        QString reason;
        (void)rig.Connect(true, &reason);
        EXPECT_EQ(rig.Profile.CommsAddr, c.Address) << reason.toStdString();
        EXPECT_EQ(rig.Profile.CommsAddrUnconfirmed.has_value(), c.Noted);
        TLoggerProfile stored(rig.Profile.BaseFolder());
        stored.Name = rig.Profile.Name;
        ASSERT_TRUE(stored.LoadProfile());
        EXPECT_EQ(stored.CommsAddr, c.Address);
        EXPECT_EQ(stored.CommsAddrUnconfirmed.has_value(), c.Noted) << "the file as the profile";
        if (c.Own >= 0) {
            ASSERT_EQ(rig.Comms.ReadSerialNumber(), TResultCode::Done);
            EXPECT_EQ(rig.Profile.SerialNo, QStringLiteral("SIM0001")) << "the connection reaches this logger";
        }
        rig.Comms.Disconnect();
        rig.Sim.Pty()->SetPeer(rig.Sim.Logger);
    }
}

} // namespace

namespace {

class DeviceOverTransport : public ::testing::TestWithParam<TSimTransport> {};

// The same identification and configuration read over every kind of link.
TEST_P(DeviceOverTransport, IdentifiesAndReadsTheConfiguration)
{
    TDeviceRig rig(14, GetParam());
    const TSimModelConfig expected = LoadSimModel(rig.Sim.Device, 4);
    ASSERT_TRUE(rig.Connect(true));
    ASSERT_EQ(rig.Comms.ReadDeviceDetails(), TResultCode::Done);
    ASSERT_EQ(rig.Comms.ReadDeviceInfo(), TResultCode::Done);
    EXPECT_EQ(rig.Profile.SerialNo, QStringLiteral("SIM0001"));
    ASSERT_EQ(rig.Comms.GetConfig(), TResultCode::Done);
    EXPECT_EQ(*rig.Profile.ModelImage(), expected.Image);
    EXPECT_EQ(rig.Notifies, 0);
}

INSTANTIATE_TEST_SUITE_P(Transports, DeviceOverTransport,
                         ::testing::Values(TSimTransport::TcpClient, TSimTransport::TcpServer, TSimTransport::Udp,
                                           TSimTransport::Serial),
                         [](const ::testing::TestParamInfo<TSimTransport>& info) {
                             return std::string(TransportName(info.param));
                         });

// The number a Brellow GT's module holds counts only from a whole answer:
// a silent module, or an empty, cut or foreign file, leaves the profile's
// number as it was and says there was no answer, on a fast line and a slow
// one (woken first, answers in pieces).
TEST(BrellowGT, TheModulesNumberIsReadOnlyFromAWholeAnswer)
{
    struct TCase {
        const char* Name;
        bool SlowLine;
        bool Silent;
        QByteArray File; // the script "calib"
        TResultCode Result;
        const char* SerialNo;
    };
    const QByteArray file = ScrambleGTCalibration("BGT-0043");
    const TCase cases[] = {
        {"whole", false, false, file, TResultCode::Done, "BGT-0043"},
        {"whole, slow line", true, false, file, TResultCode::Done, "BGT-0043"},
        {"silent", false, true, file, TResultCode::NoReply, "KEEP"},
        {"silent, slow line", true, true, file, TResultCode::NoReply, "KEEP"},
        {"empty file", false, false, "", TResultCode::NoReply, "KEEP"},
        {"cut file", false, false, file.left(7), TResultCode::NoReply, "KEEP"},
        {"not a calibration file", false, false, "OK", TResultCode::NoReply, "KEEP"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(16, TSimTransport::Serial);
        if (c.SlowLine) {
            rig.Profile.Connection.BaudRate = 9600;
            rig.Modem.SetSlowLine(rig.Clock, 6, 40);
        }
        ASSERT_TRUE(rig.ConnectAs(16));
        rig.Modem.Scripts.insert(kGTCalibrationScript, c.File);
        if (c.Silent)
            rig.Modem.Mode = TSimModem::TMode::Silent;
        rig.Profile.SerialNo = QStringLiteral("KEEP");
        EXPECT_EQ(rig.Comms.ReadSerialNumber(), c.Result);
        EXPECT_EQ(rig.Profile.SerialNo, QString::fromLatin1(c.SerialNo));
    }
}

// A module that answers ERROR changes nothing and notifies nobody.
TEST(BrellowGT, ModuleErrorsLeaveTheProfile)
{
    for (const int type : {16, 19}) {
        SCOPED_TRACE(type);
        TDeviceRig rig(type, TSimTransport::Serial);
        ASSERT_TRUE(rig.Connect(true));
        ASSERT_EQ(rig.Comms.ReadDeviceDetails(), TResultCode::Done);
        rig.Modem.Mode = TSimModem::TMode::Error;
        rig.Profile.SerialNo = QStringLiteral("KEEP");
        rig.Profile.SignalQuality = QStringLiteral("-70");
        rig.Profile.ModelImage()->fill('\x33');
        const QByteArray image = *rig.Profile.ModelImage();
        QDateTime clock(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);

        EXPECT_EQ(rig.Comms.ReadSerialNumber(), TResultCode::NoReply);
        EXPECT_EQ(rig.Comms.ReadClock(clock), TResultCode::NoReply);
        EXPECT_EQ(rig.Comms.GetConfig(), TResultCode::NoReply);
        EXPECT_EQ(rig.Comms.ReadSignalQuality(), TResultCode::NoReply);
        EXPECT_EQ(rig.Profile.SerialNo, QStringLiteral("KEEP"));
        EXPECT_EQ(rig.Profile.SignalQuality, QStringLiteral("-70"));
        EXPECT_EQ(*rig.Profile.ModelImage(), image);
        EXPECT_EQ(clock, QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC));
        EXPECT_EQ(rig.Notifies, 0);
    }
}

} // namespace

} // namespace connection_test
