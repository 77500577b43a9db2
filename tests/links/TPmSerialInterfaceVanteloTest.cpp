// The serial link holds its port while open and lets go of it on every way
// out, a killed process included; it leaves no lock file behind in the
// system's lock folders; it writes blocks larger than the port takes at once
// whole and in order; and a close of its own is no lost line.
#include "Clock.h"
#include "TPmSerialInterfaceVantelo.h"
#include "TSimChannel.h"
#include "TSimPty.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace serial_link_test {

namespace {

const QString kInUse = QStringLiteral("COM port is already in use.");

// The far end of the pty: keeps what the program sends.
class TRecordingPeer final : public TSimPeer {
public:
    void Received(TSimChannel& /*channel*/, const QByteArray& bytes) override { Bytes += bytes; }
    QByteArray Bytes;
};

// A second process that opens the port with its own link and holds it until
// it is killed. Killed and reaped when the test ends, however it ends.
class THolderProcess {
public:
    explicit THolderProcess(const QString& path)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        FPid = ::fork();
        if (FPid == 0) {
            ::close(ready[0]);
            TManualClock clock;
            TPmSerialInterfaceVantelo link(clock, 9, 9600, path);
            QString error;
            const char opened = link.Open(error) ? '1' : '0';
            (void)!::write(ready[1], &opened, 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        if (FPid > 0) {
            pollfd p{ready[0], POLLIN, 0};
            char opened = 0;
            FOpened = ::poll(&p, 1, 30000) == 1 && ::read(ready[0], &opened, 1) == 1 && opened == '1';
        }
        ::close(ready[0]);
    }
    ~THolderProcess() { Kill(); }
    THolderProcess(const THolderProcess&) = delete;
    THolderProcess& operator=(const THolderProcess&) = delete;

    [[nodiscard]] bool Opened() const { return FOpened; }
    // Ends the process at once: nothing of it runs to let the port go.
    void Kill()
    {
        if (FPid <= 0)
            return;
        ::kill(FPid, SIGKILL);
        int status = 0;
        (void)::waitpid(FPid, &status, 0);
        FPid = -1;
    }

private:
    pid_t FPid = -1;
    bool FOpened = false;
};

// Lock files of the UUCP kind ("LCK..pts_4", "LCK..ttyUSB0") for the port at
// path in the folders such files are written to, as one line ("" for none).
QString LockFilesFor(const QString& path)
{
    QString relative = path;
    if (relative.startsWith(QStringLiteral("/dev/")))
        relative = relative.mid(5);
    const QStringList names = {QStringLiteral("LCK..") + QString(relative).replace(QLatin1Char('/'), QLatin1Char('_')),
                               QStringLiteral("LCK..") + QFileInfo(path).fileName()};
    QStringList found;
    for (const char* folder : {"/var/lock", "/run/lock", "/var/spool/locks", "/var/spool/uucp", "/tmp", "/var/tmp"}) {
        const QDir dir(QString::fromLatin1(folder));
        for (const QString& name : dir.entryList({QStringLiteral("LCK..*")}, QDir::Files | QDir::System | QDir::Hidden))
            if (names.contains(name))
                found << QFileInfo(dir.filePath(name)).canonicalFilePath(); // /var/lock is often /run/lock
    }
    found.removeDuplicates();
    return found.join(QStringLiteral(", "));
}

// Whoever held the port lets go of it (closing it, or dying), and the next
// link then opens it. While the first holds it the second is refused with
// the in-use text and stays closed.
TEST(SerialPortHold, ASecondOpenIsRefusedUntilTheHolderLetsGo)
{
    enum class TLetGo { Close, Destroy, KillProcess };
    struct TCase {
        const char* Name;
        TLetGo How;
    };
    const TCase cases[] = {
        {"the holding link is closed", TLetGo::Close},
        {"the holding link is destroyed", TLetGo::Destroy},
        {"the holding process is killed", TLetGo::KillProcess},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TManualClock clock;
        TRecordingPeer peer;
        TSimPty pty(peer);
        ASSERT_TRUE(pty.IsOpen());
        std::unique_ptr<TPmSerialInterfaceVantelo> holder;
        std::unique_ptr<THolderProcess> process;
        QString error;
        if (c.How == TLetGo::KillProcess) {
            process = std::make_unique<THolderProcess>(pty.SlavePath());
            ASSERT_TRUE(process->Opened());
        } else {
            holder = std::make_unique<TPmSerialInterfaceVantelo>(clock, 9, 9600, pty.SlavePath());
            ASSERT_TRUE(holder->Open(error)) << error.toStdString();
        }

        TPmSerialInterfaceVantelo second(clock, 9, 9600, pty.SlavePath());
        error.clear();
        EXPECT_FALSE(second.Open(error));
        EXPECT_EQ(error, kInUse);
        EXPECT_FALSE(second.IsOpen());
        EXPECT_FALSE(second.Write("x"));

        switch (c.How) {
        case TLetGo::Close:
            holder->Close();
            EXPECT_FALSE(holder->IsOpen());
            break;
        case TLetGo::Destroy:
            holder.reset();
            break;
        case TLetGo::KillProcess:
            process->Kill();
            break;
        }
        error.clear();
        ASSERT_TRUE(second.Open(error)) << error.toStdString();
        ASSERT_TRUE(second.Write("after"));
        ASSERT_EQ(WaitUntil(clock, 60000, 10, [&] { return peer.Bytes.endsWith("after"); }), TWaitResult::Done);
        if (holder) {
            // The first link now meets the port held by the second.
            EXPECT_FALSE(holder->Open(error));
            EXPECT_EQ(error, kInUse);
        }
    }
}

// Opening a port writes no lock file of the UUCP kind into the system's lock
// folders, so nothing is left there when a process dies holding the port,
// and no later process of ours can be taken for its owner.
TEST(SerialPortHold, OpeningAndClosingLeavesNoLockFile)
{
    TManualClock clock;
    TRecordingPeer peer;
    TSimPty pty(peer);
    ASSERT_TRUE(pty.IsOpen());
    ASSERT_TRUE(LockFilesFor(pty.SlavePath()).isEmpty()) << "a lock file was there before the test";
    TPmSerialInterfaceVantelo link(clock, 9, 9600, pty.SlavePath());
    QString error;
    ASSERT_TRUE(link.Open(error)) << error.toStdString();
    EXPECT_EQ(LockFilesFor(pty.SlavePath()).toStdString(), "") << "while open";
    link.Close();
    EXPECT_EQ(LockFilesFor(pty.SlavePath()).toStdString(), "") << "after the close";
}

// A block far larger than the port's buffer is taken whole: what the port
// cannot take at once goes out as it drains, in order, and a block written
// meanwhile queues behind it.
TEST(SerialPortWrite, BlocksLargerThanThePortTakesArriveWholeAndInOrder)
{
    TManualClock clock;
    TRecordingPeer peer;
    TSimPty pty(peer);
    ASSERT_TRUE(pty.IsOpen());
    TPmSerialInterfaceVantelo link(clock, 9, 115200, pty.SlavePath());
    QString error;
    ASSERT_TRUE(link.Open(error)) << error.toStdString();
    QByteArray big(256 * 1024, '\0');
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    ASSERT_TRUE(link.Write(big));
    ASSERT_TRUE(link.Write("tail"));
    EXPECT_EQ(link.BytesSent(), big.size() + 4);
    ASSERT_EQ(WaitUntil(clock, 600000, 10, [&] { return peer.Bytes.size() >= big.size() + 4; }), TWaitResult::Done);
    EXPECT_TRUE(peer.Bytes == big + "tail") << "the bytes arrived out of order or changed";
}

// The link tells a lost line from a close of its own: the far end going
// away is one drop; a close the program made, then the far end going, none.
TEST(SerialPortDrop, OnlyALineLostUnderTheLinkIsADrop)
{
    struct TCase {
        const char* Name;
        bool CloseFirst;
        int Drops;
    };
    const TCase cases[] = {
        {"the far end goes away", false, 1},
        {"the program closes, then the far end goes away", true, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TManualClock clock;
        TRecordingPeer peer;
        TSimPty pty(peer);
        ASSERT_TRUE(pty.IsOpen());
        TPmSerialInterfaceVantelo link(clock, 9, 9600, pty.SlavePath());
        int drops = 0;
        link.OnDropped = [&](TPmInterfaceVantelo&) { ++drops; };
        QString error;
        ASSERT_TRUE(link.Open(error)) << error.toStdString();
        ASSERT_TRUE(link.Write("hello"));
        ASSERT_EQ(WaitUntil(clock, 60000, 10, [&] { return peer.Bytes == "hello"; }), TWaitResult::Done);
        if (c.CloseFirst)
            link.Close();
        pty.Drop();
        (void)WaitUntil(clock, 2000, 10, [&] { return drops > 0; });
        (void)WaitUntil(clock, 200, 10, [] { return false; });
        EXPECT_EQ(drops, c.Drops);
        EXPECT_FALSE(link.IsOpen());
        EXPECT_FALSE(link.Write("more"));
    }
}

} // namespace

} // namespace serial_link_test
