// Our XMODEM sender against lrzsz's rx over a socat pty pair, and against
// the simulator's receiver under injected faults.
#include "Clock.h"
#include "TPmSerialInterfaceVantelo.h"
#include "TSimPty.h"
#include "TSimXModemReceiver.h"
#include "TXModemSender.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace x_modem_sender_test {

namespace {

QByteArray RandomBytes(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray b(size, '\0');
    for (char& c : b)
        c = char(random.bounded(256));
    return b;
}

// What a receiver keeps: the data and the 0x1A padding of its last block.
QByteArray Padded(const QByteArray& data)
{
    const qsizetype size = (data.size() + 127) / 128 * 128;
    return data + QByteArray(size - data.size(), '\x1A');
}

// A socat pty pair: our side opens A, the receiver's process uses B.
class TPtyPair {
public:
    explicit TPtyPair(const QString& folder)
        : A(folder + QStringLiteral("/a")), B(folder + QStringLiteral("/b"))
    {
        FSocat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + A,
                                               QStringLiteral("pty,raw,echo=0,link=") + B});
        QElapsedTimer waited;
        waited.start();
        while ((!QFile::exists(A) || !QFile::exists(B)) && waited.elapsed() < 5000)
            QThread::msleep(20);
        // Held open (never read) so that the receiver's exit does not hang
        // the line up before socat has passed on its last answer.
        FHold = ::open(QFile::encodeName(B).constData(), O_RDWR | O_NOCTTY);
    }
    ~TPtyPair()
    {
        if (FHold >= 0)
            ::close(FHold);
        FSocat.terminate();
        if (!FSocat.waitForFinished(3000))
            FSocat.kill();
        FSocat.waitForFinished(3000);
    }
    TPtyPair(const TPtyPair&) = delete;
    TPtyPair& operator=(const TPtyPair&) = delete;
    [[nodiscard]] bool Ready() const { return FHold >= 0; }

    const QString A;
    const QString B;

private:
    QProcess FSocat;
    int FHold = -1;
};

TEST(XModemSender, DeliversAFileByteExactToLrzszRx)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty()) << "scripts/setup.sh installs socat";
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("rx")).isEmpty()) << "scripts/setup.sh installs lrzsz";
    struct TCase {
        const char* Name;
        bool OneK;
        bool Crc;
        int Size;
    };
    const TCase cases[] = {
        {"1K blocks, CRC", true, true, 5 * 1024 + 300},
        {"1K blocks, CRC, whole blocks", true, true, 3 * 1024},
        {"128-byte blocks, CRC", false, true, 40 * 128 + 1},
        {"128-byte blocks, checksum", false, false, 2000},
        {"1K blocks, checksum, over 255 blocks of 128", true, false, 300 * 128 + 17},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        TPtyPair pair(dir.path());
        ASSERT_TRUE(pair.Ready());
        const QString out = dir.filePath(QStringLiteral("received.bin"));
        QProcess rx;
        rx.setWorkingDirectory(dir.path());
        const QString options = QStringLiteral("-X -b -q -y%1").arg(c.Crc ? QStringLiteral(" -c") : QString());
        // rx writes only below its working folder, so it gets the bare file
        // name. It talks through one read-write descriptor: with two, its
        // exit can lose the answer to the end of transmission on the line.
        rx.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec rx %1 received.bin 0<>'%2' 1>&0")
                                                                  .arg(options, pair.B)});
        ASSERT_TRUE(rx.waitForStarted(5000));

        TPmSerialInterfaceVantelo link(SystemClock(), 1, 115200, pair.A);
        QString error;
        ASSERT_TRUE(link.Open(error)) << error.toStdString();
        TXModemSender sender(link);
        sender.OneK = c.OneK;
        sender.StartTimeoutMs = 20'000;
        sender.ReplyTimeoutMs = 2000;
        sender.MaxTries = 3;
        const QByteArray data = RandomBytes(c.Size, quint32(c.Size));
        // rx flushes its line output as it exits, so its answer to the end of
        // transmission is lost whenever socat has not read it yet: a race in
        // rx, not in the transfer. Every block must have been acknowledged.
        const TXModemResult result = sender.Send(data);
        EXPECT_TRUE(result == TXModemResult::Done || result == TXModemResult::EotNotAcknowledged)
            << XModemResultText(result).toStdString();
        // The transfer's own waits may already have seen rx end.
        EXPECT_TRUE(rx.state() == QProcess::NotRunning || rx.waitForFinished(10'000));
        EXPECT_EQ(rx.exitCode(), 0) << rx.readAllStandardError().toStdString();
        link.Close();
        const QByteArray got = ReadAll(out);
        EXPECT_EQ(got.size(), Padded(data).size());
        EXPECT_TRUE(got == Padded(data)) << "the file differs";
    }
}

// The simulator's receiver on a pty, on the injected clock.
class XModemFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        FPty = std::make_unique<TSimPty>(Receiver);
        ASSERT_TRUE(FPty->IsOpen());
        FLink = std::make_unique<TPmSerialInterfaceVantelo>(Clock, 1, 115200, FPty->SlavePath());
        QString error;
        ASSERT_TRUE(FLink->Open(error)) << error.toStdString();
    }
    // Runs a transfer; the receiver asks for it once the sender listens.
    TXModemResult Run(TXModemSender& sender, const QByteArray& data, bool begin = true)
    {
        if (begin)
            QTimer::singleShot(0, [this] { Receiver.Begin(*FPty); });
        return sender.Send(data);
    }
    TManualClock Clock;
    TSimXModemReceiver Receiver;
    std::unique_ptr<TSimPty> FPty;
    std::unique_ptr<TPmSerialInterfaceVantelo> FLink;
};

TEST_F(XModemFaults, RecoversFromDropsNoiseAndNaks)
{
    const QByteArray data = RandomBytes(6000, 7);
    Receiver.SilentArrivals = {2, 5, 6};
    Receiver.NoiseBeforeAck = true;
    TXModemSender sender(*FLink);
    sender.ReplyTimeoutMs = 1000;
    EXPECT_EQ(Run(sender, data), TXModemResult::Done);
    EXPECT_EQ(Receiver.Data, Padded(data));
    EXPECT_TRUE(Receiver.Ended);
    EXPECT_EQ(sender.Resends(), 3);
}

TEST_F(XModemFaults, EveryEndingIsBoundedAndNamed)
{
    struct TCase {
        const char* Name;
        std::function<void(TSimXModemReceiver&)> Fault;
        bool Begin;
        int AbortAtBlock; // 0: never
        TXModemResult Result;
        bool ReceiverSawCancel;
    };
    const TCase cases[] = {
        {"no receiver", [](auto&) {}, false, 0, TXModemResult::NoReceiver, false},
        {"every block refused", [](auto& r) { r.NakAlways = true; }, true, 0, TXModemResult::TooManyErrors, true},
        {"receiver cancels after two blocks", [](auto& r) { r.CancelAfter = 2; }, true, 0,
         TXModemResult::ReceiverCancelled, false},
        {"EOT never acknowledged", [](auto& r) { r.IgnoreEot = true; }, true, 0, TXModemResult::EotNotAcknowledged,
         false},
        {"aborted at block 3", [](auto&) {}, true, 3, TXModemResult::Cancelled, true},
        {"checksum receiver", [](auto& r) { r.Crc = false; }, true, 0, TXModemResult::Done, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        c.Fault(Receiver);
        TXModemSender sender(*FLink);
        sender.StartTimeoutMs = 5000;
        sender.ReplyTimeoutMs = 500;
        sender.MaxTries = 4;
        bool abort = false;
        sender.Aborted = [&] { return abort; };
        sender.Progress = [&](int block, int) { abort = c.AbortAtBlock > 0 && block >= c.AbortAtBlock; };
        FLink->OnRx = [](TPmInterfaceVantelo&) {};
        const qint64 start = Clock.ElapsedMs();

        EXPECT_EQ(Run(sender, RandomBytes(5000, 3), c.Begin), c.Result);
        EXPECT_TRUE(bool(FLink->OnRx)) << "the link's own handler is back";
        // Bounded: even the slowest ending stays within its tries and time-outs.
        EXPECT_LE(Clock.ElapsedMs() - start, 5000 + 6 * 4 * 500 + 1000);
        WaitFor(Clock, 50, 10);
        EXPECT_EQ(Receiver.SenderCancelled, c.ReceiverSawCancel);
        Receiver = TSimXModemReceiver();
    }
}

} // namespace

} // namespace x_modem_sender_test
