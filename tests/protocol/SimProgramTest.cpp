// vantelo-sim run as a program: its fault options, its dump file and the
// Brellow GT module on TCP, reached over real sockets.
#include "Clock.h"
#include "LinkFactory.h"
#include "PmFrame.h"
#include "PmWire.h"
#include "TPmInterfaceVantelo.h"
#include "TFrameDecoder.h"
#include "TPmPelmoraProtocol.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <vector>

namespace sim_program_test {

namespace {

// One vantelo-sim process serving TCP on a free port.
class TSimProgram {
public:
    explicit TSimProgram(const QStringList& arguments)
    {
        FProcess.setProgram(QStringLiteral(VANTELO_SIM_PATH));
        FProcess.setArguments(QStringList{QStringLiteral("--tcp"), QStringLiteral("0")} + arguments);
        FProcess.start();
        QElapsedTimer waited;
        waited.start();
        static const QRegularExpression tcpLine(QStringLiteral("TCP 127\\.0\\.0\\.1:(\\d+)"));
        while (Port == 0 && waited.elapsed() < 10'000 && FProcess.state() != QProcess::NotRunning) {
            FProcess.waitForReadyRead(100);
            FOutput += FProcess.readAllStandardOutput();
            const QRegularExpressionMatch m = tcpLine.match(QString::fromLatin1(FOutput));
            if (m.hasMatch())
                Port = m.captured(1).toInt();
        }
    }
    ~TSimProgram()
    {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished(5000);
        }
    }
    TSimProgram(const TSimProgram&) = delete;
    TSimProgram& operator=(const TSimProgram&) = delete;

    // Whether socket got a connection to the program's port.
    bool Connect(QTcpSocket& socket) const
    {
        if (Port == 0)
            return false;
        socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(Port));
        return socket.waitForConnected(5000);
    }
    void Signal(int signal) { ::kill(pid_t(FProcess.processId()), signal); }
    // Waits for the program to end; its exit code, or -1 when it did not.
    int Finish()
    {
        if (!FProcess.waitForFinished(10'000))
            return -1;
        return FProcess.exitStatus() == QProcess::NormalExit ? FProcess.exitCode() : -1;
    }

    int Port = 0;

private:
    QProcess FProcess;
    QByteArray FOutput;
};

// The program's own link and protocol to a simulator on a TCP port.
struct TClient {
    explicit TClient(int port)
    {
        TLinkDescription d;
        d.Type = TLinkType::TcpClient;
        d.Host = QStringLiteral("127.0.0.1");
        d.Port = port;
        Link = MakeLink(d, SystemClock());
        QString error;
        Opened = Link && Link->Open(error);
        if (Opened) {
            Protocol = std::make_unique<TPmPelmoraProtocol>(*Link);
            Protocol->SetRetries(1);
            Protocol->SetReplyTimeoutMs(400);
        }
    }
    TResultCode ReadClockWords()
    {
        quint16 words[7] = {};
        return Protocol->ReadRegisters(words, 61, false, 3, 7);
    }
    std::unique_ptr<TPmInterfaceVantelo> Link;
    std::unique_ptr<TPmPelmoraProtocol> Protocol;
    bool Opened = false;
};

TEST(SimProgram, FaultOptionsShapeTheReplies)
{
    struct TCase {
        const char* Name;
        QStringList Options;
        // Results of three reads in a row.
        TResultCode Results[3];
        bool RetryNeeded; // when all three were answered
    };
    constexpr TResultCode kDone = TResultCode::Done;
    constexpr TResultCode kNo = TResultCode::NoReply;
    const TCase cases[] = {
        {"no fault", {}, {kDone, kDone, kDone}, false},
        {"answer limit 2", {QStringLiteral("--answer-limit"), QStringLiteral("2")}, {kDone, kDone, kNo}, false},
        {"drop after 1", {QStringLiteral("--drop-after"), QStringLiteral("1")}, {kDone, kNo, kNo}, false},
        {"garble 1", {QStringLiteral("--garble"), QStringLiteral("1")}, {kDone, kDone, kDone}, true},
        // A false marker in the noise hides no reply: none needs its retry.
        {"noise 3", {QStringLiteral("--noise"), QStringLiteral("3")}, {kDone, kDone, kDone}, false},
        {"silent", {QStringLiteral("--silent")}, {kNo, kNo, kNo}, false},
        {"duplicate", {QStringLiteral("--duplicate")}, {kDone, kDone, kDone}, false},
        {"split 3", {QStringLiteral("--split"), QStringLiteral("3")}, {kDone, kDone, kDone}, false},
        {"delay 50 ms", {QStringLiteral("--delay"), QStringLiteral("50")}, {kDone, kDone, kDone}, false},
        {"nak clock read", {QStringLiteral("--nak-function"), QStringLiteral("2")}, {kNo, kNo, kNo}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSimProgram sim(QStringList{QStringLiteral("--model"), QStringLiteral("13"), QStringLiteral("--address"),
                                    QStringLiteral("3")}
                        + c.Options);
        ASSERT_NE(sim.Port, 0);
        TClient client(sim.Port);
        ASSERT_TRUE(client.Opened);
        bool allDone = true;
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(client.ReadClockWords(), c.Results[i]);
            allDone = allDone && c.Results[i] == kDone;
        }
        // Unanswered requests are retried anyway; among answered ones only a garbled reply needs a retry.
        if (allDone)
            EXPECT_EQ(client.Protocol->RetriesSent() > 0, c.RetryNeeded);
    }
}

TEST(SimProgram, BadOptionValuesAreRefused)
{
    const QStringList cases[] = {
        {QStringLiteral("--delay"), QStringLiteral("soon")},
        {QStringLiteral("--answer-limit"), QStringLiteral("-3")},
        {QStringLiteral("--split"), QStringLiteral("0")},
        {QStringLiteral("--model"), QStringLiteral("K9")},
    };
    for (const QStringList& options : cases) {
        SCOPED_TRACE(options.join(QLatin1Char(' ')).toStdString());
        QProcess p;
        p.start(QStringLiteral(VANTELO_SIM_PATH), QStringList{QStringLiteral("--tcp"), QStringLiteral("0")} + options);
        ASSERT_TRUE(p.waitForFinished(10'000));
        EXPECT_EQ(p.exitCode(), 2);
        EXPECT_TRUE(p.readAllStandardError().contains(options[0].mid(2).toLatin1()));
    }
}

// The dump holds what a send changed: on SIGUSR1 while running and again on exit.
TEST(SimProgram, DumpShowsTheWritesOnRequestAndOnExit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sim.txt"));
    TSimProgram sim({QStringLiteral("--model"), QStringLiteral("5"), QStringLiteral("--address"), QStringLiteral("3"),
                     QStringLiteral("--dump"), path});
    ASSERT_NE(sim.Port, 0);
    TClient client(sim.Port);
    ASSERT_TRUE(client.Opened);
    const quint16 words[] = {0x1234, 0xBEEF};
    ASSERT_EQ(client.Protocol->WriteRegisters(words, 4000, false, 3, 2), TResultCode::Done);

    sim.Signal(SIGUSR1);
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(path) && waited.elapsed() < 5000)
        QThread::msleep(20);
    const QByteArray first = ReadAll(path);
    EXPECT_TRUE(first.contains("\n1 registers 4000 2 ack 3412efbe\n")) << first.right(300).toStdString();
    EXPECT_TRUE(first.contains("\n04000: 1234 beef 0000")) << "register 4000 in the register section";

    const quint8 bytes[] = {0xAB, 0xCD, 0xEF};
    ASSERT_EQ(client.Protocol->WriteMemory(bytes, 0x7010, false, 3, 3), TResultCode::Done);
    sim.Signal(SIGTERM);
    EXPECT_EQ(sim.Finish(), 0);
    const QByteArray last = ReadAll(path);
    EXPECT_TRUE(last.contains("\n2 memory 0x7010 3 ack abcdef\n")) << last.right(300).toStdString();
    EXPECT_TRUE(last.contains("\n7010: ab cd ef 00")) << "the bytes in the memory section";
}

// A Brellow GT on TCP: module commands and packet frames on one connection.
TEST(SimProgram, BrellowGTAnswersItsModuleOverTcp)
{
    for (const int type : {16, 19}) {
        SCOPED_TRACE(type);
        TSimProgram sim({QStringLiteral("--model"), QString::number(type), QStringLiteral("--serial-no"),
                         QStringLiteral("GT77")});
        ASSERT_NE(sim.Port, 0);
        QTcpSocket socket;
        ASSERT_TRUE(sim.Connect(socket));
        const auto ask = [&](const QByteArray& command) {
            socket.write(command + "\r");
            QByteArray answer;
            QElapsedTimer waited;
            waited.start();
            while (!answer.contains("OK\r\n") && !answer.contains("ERROR\r\n") && waited.elapsed() < 5000) {
                socket.waitForReadyRead(100);
                answer += socket.readAll();
            }
            return answer;
        };
        EXPECT_TRUE(ask("at+csq").contains("+CSQ: "));
        const QByteArray config = ask(type == 16 ? "at#rscript=\"config\"" : "at#m2mread=\"/config\"");
        EXPECT_TRUE(config.contains("CfgStart")) << config.toStdString();
        // "GT77" with each byte xor (0x5A + index), in hexadecimal.
        EXPECT_TRUE(ask(type == 16 ? "at#rscript=\"calib\"" : "at#m2mread=\"/calib\"").contains("1D0F6B6A"));
    }
}

// The GT's line carries the module's text and the logger's frames: line
// noise holding a false frame marker, then a read of the clock, is answered
// at once, not when some later traffic disproves the marker.
TEST(SimProgram, AFalseMarkerOnTheGTLineHidesNoFrame)
{
    for (const int type : {16, 19}) {
        SCOPED_TRACE(type);
        TSimProgram sim({QStringLiteral("--model"), QString::number(type), QStringLiteral("--address"),
                         QStringLiteral("3")});
        ASSERT_NE(sim.Port, 0);
        QTcpSocket socket;
        ASSERT_TRUE(sim.Connect(socket));
        TPmFrame read;
        read.Dest = 3;
        read.Src = PmWire::kHostAddress;
        read.Sequence = 1;
        read.Function = PmWire::kFuncRegisters;
        read.Class = PmWire::kClassRead;
        read.DestIntDB = 61;
        read.Body = QByteArray::fromHex("0700");
        socket.write(QByteArray::fromHex("AA55FFFF") + EncodeFrame(read));
        TFrameDecoder decoder;
        std::vector<TPmFrame> replies;
        QElapsedTimer waited;
        waited.start();
        // A bound for a broken simulator only: nothing more is sent, so a
        // hidden frame is never answered.
        while (replies.empty() && waited.elapsed() < 5000) {
            socket.waitForReadyRead(100);
            replies = decoder.Feed(socket.readAll());
        }
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].Sequence, 1);
        EXPECT_EQ(replies[0].Src, 3);
        EXPECT_EQ(replies[0].Class, PmWire::kClassAck);
    }
}

} // namespace

} // namespace sim_program_test
