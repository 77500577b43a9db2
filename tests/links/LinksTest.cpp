/*
 * Checks the serial, TCP and UDP links against simulated loggers and plain sockets on the same
 * machine, from building a link to losing its connection. A link is built directly or by MakeLink,
 * opened, and then hands incoming bytes to OnRx, where a test's handler or TPmPelmoraProtocol
 * takes them. The parameterised tests run one body over several transports, so their expectations
 * must hold for each of these. WaitUntil does the waiting on a manual clock; a condition that is
 * never true lets a fixed time pass to show that nothing more happens. The last tests cover two
 * pingers, which work without a link.
 */
#include "Clock.h"
#include "LinkFactory.h"
#include "SerialPortList.h"
#include "TPinger.h"
#include "TPmSerialInterfaceVantelo.h"
#include "TPmTcpClientInterfaceVantelo.h"
#include "TPmTcpServerInterfaceVantelo.h"
#include "TPmUdpInterfaceVantelo.h"
#include "TPmPelmoraProtocol.h"
#include "TSimRig.h"
#include "TSimLogger.h"
#include "TSimPty.h"
#include "TSimTcpDialer.h"
#include "TestSupport.h"

#include <QNetworkDatagram>
#include <QTcpServer>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace links_test {

namespace {

TEST(SerialLink, SpeedsWithoutACodeOfTheirOwnTakeThe9600Code)
{
    struct Case {
        int Asked;
        int Stored;
        TBaudCode Code;
    };
    // One link takes the speeds in turn, so the order helps: 14400 comes right after 115200, and
    // reading 9600 then proves a real fallback and not a speed left from the case before. Zero and
    // negative speeds fall back in the same way.
    const Case cases[] = {
        {300, 300, TBaudCode::B300},       {1200, 1200, TBaudCode::B1200},     {2400, 2400, TBaudCode::B2400},
        {4800, 4800, TBaudCode::B4800},    {9600, 9600, TBaudCode::B9600},     {19200, 19200, TBaudCode::B19200},
        {38400, 38400, TBaudCode::B38400}, {57600, 57600, TBaudCode::B57600}, {115200, 115200, TBaudCode::B115200},
        {14400, 9600, TBaudCode::B9600},   {230400, 9600, TBaudCode::B9600},  {0, 9600, TBaudCode::B9600},
        {-1, 9600, TBaudCode::B9600},
    };
    TManualClock clock;
    TPmSerialInterfaceVantelo link(clock, 2, 19200, QStringLiteral("/dev/null-port"));
    EXPECT_EQ(link.GetComPort(), 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Asked);
        link.SetBaudRate(c.Asked);
        EXPECT_EQ(link.GetBaudRate(), c.Stored);
        EXPECT_EQ(link.GetBaudCode(), c.Code);
        EXPECT_EQ(link.LineSpeed(), c.Stored);
    }
}

// The link finds its port through the program's one numbering of serial
// ports: a number mapped in the settings opens that path, a number no port
// has is a missing port.
TEST(SerialLink, PortNumbersMapToDevicePaths)
{
    TTempSettings settings;
    TManualClock clock;
    SetComPortOverride(4, QStringLiteral("/dev/vantelo-mapped"));
    struct TCase {
        int Number;
        QString Path;
    };
    // Both ports fail to open with the same message, the first because nothing exists at its
    // mapped path and the second because it has no path at all. The DevicePath check is what tells
    // the two apart.
    const TCase cases[] = {
        {4, QStringLiteral("/dev/vantelo-mapped")},
        {250, QString()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Number);
        TPmSerialInterfaceVantelo link(clock, c.Number, 9600);
        EXPECT_EQ(link.DevicePath(), c.Path);
        QString error;
        EXPECT_FALSE(link.Open(error));
        EXPECT_EQ(error, QStringLiteral("COM port does not exist."));
    }
}

TEST(SerialLink, MissingPortGivesItsReason)
{
    TManualClock clock;
    // The path is passed in here, so the port number 9 plays no part in finding the device.
    TPmSerialInterfaceVantelo link(clock, 9, 9600, QStringLiteral("/dev/vantelo-no-such-port"));
    QString error;
    EXPECT_FALSE(link.Open(error));
    EXPECT_EQ(error, QStringLiteral("COM port does not exist."));
    EXPECT_FALSE(link.IsOpen());
    // Writing to a link that failed to open returns false, so a caller that missed the failed Open
    // still learns that nothing was sent.
    EXPECT_FALSE(link.Write("x"));
}

// A port another link holds open gives its own reason.
TEST(SerialLink, APortHeldByAnotherLinkIsInUse)
{
    TManualClock clock;
    TSimDevice device(clock, 13, 7);
    TSimLogger logger(device);
    TSimPty pty(logger);
    ASSERT_TRUE(pty.IsOpen());
    // Both links get the same number, speed and path, so the only difference is that the holder
    // opens first. It stays open until the end of the test, which is what makes the second Open
    // fail.
    TPmSerialInterfaceVantelo holder(clock, 9, 115200, pty.SlavePath());
    TPmSerialInterfaceVantelo second(clock, 9, 115200, pty.SlavePath());
    QString error;
    ASSERT_TRUE(holder.Open(error)) << error.toStdString();
    EXPECT_FALSE(second.Open(error));
    EXPECT_EQ(error, QStringLiteral("COM port is already in use."));
    EXPECT_FALSE(second.IsOpen());
    EXPECT_EQ(holder.GetBaudRate(), 115200);
    EXPECT_EQ(holder.GetComPort(), 9);
}

TEST(LinkFactory, BuildsTheKindOfEachConnectionType)
{
    struct Case {
        TLinkType Type;
        const char* Kind;
    };
    // WiFi is served by the TCP client link and has no class of its own. The value 7 stands for a
    // connection type that none of the other rows uses; it must give no known link, just as None
    // does.
    const Case cases[] = {
        {TLinkType::Serial, "serial"}, {TLinkType::TcpClient, "tcp client"}, {TLinkType::WiFi, "tcp client"},
        {TLinkType::Udp, "udp"},       {TLinkType::TcpServer, "tcp server"}, {TLinkType::None, "none"},
        {static_cast<TLinkType>(7), "none"},
    };
    TManualClock clock;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        TLinkDescription d;
        d.Type = c.Type;
        d.ComPath = QStringLiteral("/dev/null-port");
        // 57600 differs from the 9600 fallback, so finding it in the serial link below shows that
        // the description's speed was passed on.
        d.BaudRate = 57600;
        const auto link = MakeLink(d, clock);
        // A dynamic_cast of a null pointer gives null, so "none" covers both an empty result and a
        // link of some other class.
        std::string kind = "none";
        if (dynamic_cast<TPmSerialInterfaceVantelo*>(link.get()))
            kind = "serial";
        else if (dynamic_cast<TPmTcpClientInterfaceVantelo*>(link.get()))
            kind = "tcp client";
        else if (dynamic_cast<TPmUdpInterfaceVantelo*>(link.get()))
            kind = "udp";
        else if (dynamic_cast<TPmTcpServerInterfaceVantelo*>(link.get()))
            kind = "tcp server";
        EXPECT_EQ(kind, c.Kind);
        if (auto* serial = dynamic_cast<TPmSerialInterfaceVantelo*>(link.get())) {
            EXPECT_EQ(serial->GetBaudRate(), 57600);
        }
    }
}

TEST(Links, SocketsHaveNoModemLines)
{
    TManualClock clock;
    TPmTcpClientInterfaceVantelo tcp(clock, QStringLiteral("127.0.0.1"), 1);
    TPmUdpInterfaceVantelo udp(clock, QStringLiteral("127.0.0.1"), 1);
    // The casts give the list a single element type; with two different pointer types it could not
    // be deduced.
    for (TPmInterfaceVantelo* link : {static_cast<TPmInterfaceVantelo*>(&tcp), static_cast<TPmInterfaceVantelo*>(&udp)}) {
        // Setting DTR on a socket must be harmless and leave it reading false. A line speed of 0
        // marks a link without a serial line, which a serial link cannot be mistaken for, since it
        // turns a speed of 0 into 9600.
        link->SetDTR(true);
        EXPECT_FALSE(link->GetDTR());
        EXPECT_EQ(link->LineSpeed(), 0);
    }
}

TEST(Links, BadAddressesAreRefusedWithAReason)
{
    struct Case {
        const char* Name;
        TLinkDescription Description;
    };
    // Each description has one fault. The UDP link wants a numeric address, so a host name is
    // refused even with a good port; 70000 is above the highest port, 65535; and -1 is below the
    // range, while 0 stays valid for a server and lets the system choose.
    TLinkDescription badUdpHost;
    badUdpHost.Type = TLinkType::Udp;
    badUdpHost.Host = QStringLiteral("logger.example");
    badUdpHost.Port = 7781;
    TLinkDescription badTcpPort;
    badTcpPort.Type = TLinkType::TcpClient;
    badTcpPort.Host = QStringLiteral("127.0.0.1");
    badTcpPort.Port = 70000;
    TLinkDescription badServerPort;
    badServerPort.Type = TLinkType::TcpServer;
    badServerPort.Port = -1;
    const Case cases[] = {{"udp host name", badUdpHost}, {"tcp port", badTcpPort}, {"server port", badServerPort}};
    TManualClock clock;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // MakeLink still builds a link from a bad description. The refusal comes from Open, which
        // must also fill in the error text.
        const auto link = MakeLink(c.Description, clock);
        QString error;
        EXPECT_FALSE(link->Open(error));
        EXPECT_FALSE(error.isEmpty());
    }
}

// What the user typed is told as typed: a host name holding "%2" is not a
// place for the port number.
TEST(Links, AFailureNamesTheHostAsTyped)
{
    TManualClock clock;
    // With chained QString::arg calls the host would go in first, and the port would then replace
    // the lowest marker left, the %1 inside the host, giving "no%2such7781.invalid". The ending
    // .invalid is reserved and never resolves, so Open has to fail.
    const QString typed = QStringLiteral("no%2such%1.invalid");
    TPmTcpClientInterfaceVantelo tcp(clock, typed, 7781);
    QString error;
    ASSERT_FALSE(tcp.Open(error));
    EXPECT_TRUE(error.contains(typed)) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("7781"))) << error.toStdString();
}

// A link reaching the simulated logger, with the protocol on top.
class LinkOverTransport : public ::testing::TestWithParam<TSimTransport> {
protected:
    void SetUp() override
    {
        // The rig starts its end first and returns the description from which the matching link is
        // built. The protocol is added only once the link is connected; if that fails, the
        // assertion in SetUp keeps the test body from running.
        FLink = MakeLink(FRig.Start(GetParam()), FClock);
        QString error;
        ASSERT_TRUE(FRig.Connect(*FLink, &error)) << error.toStdString();
        FProtocol = std::make_unique<TPmPelmoraProtocol>(*FLink);
    }
    // The members are destroyed in reverse order: the protocol goes before the link it refers to,
    // and the link before the rig and the clock. The rig's 3 is the same number that the register
    // reads and the raw frame below carry.
    TManualClock FClock;
    TSimRig FRig{FClock, 12, 3};
    std::unique_ptr<TPmInterfaceVantelo> FLink;
    std::unique_ptr<TPmPelmoraProtocol> FProtocol;
};

TEST_P(LinkOverTransport, ABorrowerTakesOnRxAndGivesItBack)
{
    int transmits = 0;
    int receives = 0;
    // The conditional picks the counter itself, so one handler counts both directions. One request
    // makes exactly one transmit, but its reply may arrive in several reads, hence "at least one"
    // for receives.
    FLink->OnTraffic = [&](TPmInterfaceVantelo&, bool transmit) { ++(transmit ? transmits : receives); };
    quint16 w[2] = {};
    ASSERT_EQ(FProtocol->ReadRegisters(w, 61, false, 3, 2), TResultCode::Done);
    EXPECT_EQ(transmits, 1);
    EXPECT_GE(receives, 1);

    // The terminal borrows the receive event and sees raw bytes.
    const auto saved = FLink->OnRx;
    QByteArray raw;
    FLink->OnRx = [&](TPmInterfaceVantelo& l) { raw += l.Read(); };
    // The frame is built by hand because the protocol is not listening now. Its body, 01 00, asks
    // for one register, which is why the reply is compared with RegisterImage(61, 1). The number
    // 200 must come back in the reply and ties it to this request.
    const QByteArray request = EncodeFrame(TPmFrame{3, 0xFFFE, 200, 2, 0xC0, 61, 0, QByteArray::fromHex("0100")});
    ASSERT_TRUE(FLink->Write(request));
    // The transport may deliver the reply in pieces, so the test waits for 19 bytes and not just
    // for the first ones; the decoder is fed only once and needs the whole frame by then.
    ASSERT_EQ(WaitUntil(FClock, 5000, 10, [&] { return raw.size() >= 19; }), TWaitResult::Done);
    TFrameDecoder decoder;
    const auto frames = decoder.Feed(raw);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].Sequence, 200);
    EXPECT_EQ(frames[0].Body, FRig.Device.RegisterImage(61, 1));

    // While nobody listens, received bytes reach nobody.
    FLink->OnRx = nullptr;
    // The logger answers this request too, but the reply meets an empty handler, which must not
    // crash.
    ASSERT_TRUE(FLink->Write(request));
    (void)WaitUntil(FClock, 200, 10, [] { return false; });

    // With the saved handler back, the protocol must work as before. The reply nobody took must
    // not spoil the next read.
    FLink->OnRx = saved;
    EXPECT_EQ(FProtocol->ReadRegisters(w, 61, false, 3, 2), TResultCode::Done);
}

// The last argument names each test after its transport, so a failure shows which link broke.
// GoogleTest needs these names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Transports, LinkOverTransport,
                         ::testing::Values(TSimTransport::TcpClient, TSimTransport::TcpServer, TSimTransport::Udp,
                                           TSimTransport::Serial),
                         [](const auto& info) { return std::string(TransportName(info.param)); });

// The empty class gives the hang-up test a suite of its own, so it can run over fewer transports.
// UDP is left out because it has no connection whose end could be noticed.
class DroppedLink : public LinkOverTransport {};

TEST_P(DroppedLink, LoggerHangingUpRaisesDroppedAndRequestsFailAtOnce)
{
    int drops = 0;
    FLink->OnDropped = [&](TPmInterfaceVantelo&) { ++drops; };
    quint16 w[1] = {};
    // This read shows that the link worked before the drop, so the NoReply further down can be
    // blamed on the lost connection.
    ASSERT_EQ(FProtocol->ReadRegisters(w, 78, false, 3, 1), TResultCode::Done);
    FRig.DropConnection();
    ASSERT_EQ(WaitUntil(FClock, 5000, 10, [&] { return drops > 0; }), TWaitResult::Done);
    // The wait accepts one or more drops; this line insists that a single hang-up is reported
    // once.
    EXPECT_EQ(drops, 1);
    EXPECT_FALSE(FLink->IsConnected());
    // A request on a dropped link must not sit out the reply timeout. It ends as NoReply, like an
    // unanswered one, so the elapsed time is what proves the early return.
    const qint64 start = FClock.ElapsedMs();
    EXPECT_EQ(FProtocol->ReadRegisters(w, 78, false, 3, 1), TResultCode::NoReply);
    EXPECT_LT(FClock.ElapsedMs() - start, FProtocol->ReplyTimeoutMs());
}

INSTANTIATE_TEST_SUITE_P(Transports, DroppedLink,
                         ::testing::Values(TSimTransport::TcpClient, TSimTransport::TcpServer, TSimTransport::Serial),
                         [](const auto& info) { return std::string(TransportName(info.param)); });

TEST(TcpServerLink, TakesOneLoggerAtATimeAndListensOnAfterAHangUp)
{
    TManualClock clock;
    TSimDevice device(clock, 10, 4);
    TSimLogger logger(device);
    // Port 0 lets the system pick a free port, which ListeningPort reports once the link is open.
    // For this link IsOpen means that it listens and IsConnected that a logger is on the line, so
    // the first can be true without the second.
    TPmTcpServerInterfaceVantelo link(clock, 0);
    QString error;
    ASSERT_TRUE(link.Open(error)) << error.toStdString();
    EXPECT_TRUE(link.IsOpen());
    EXPECT_FALSE(link.IsConnected());
    int calls = 0;
    int drops = 0;
    link.OnClientConnected = [&](TPmTcpServerInterfaceVantelo&) { ++calls; };
    link.OnDropped = [&](TPmInterfaceVantelo&) { ++drops; };

    TSimTcpDialer first(logger);
    first.Dial(QStringLiteral("127.0.0.1"), link.ListeningPort());
    ASSERT_EQ(WaitUntil(clock, 5000, 10, [&] { return link.IsConnected(); }), TWaitResult::Done);
    TSimTcpDialer second(logger);
    // The second logger dials while the first is still connected and must be turned away. The
    // extra 300 ms before the checks would bring out a late OnClientConnected call, which would
    // raise calls to 2.
    second.Dial(QStringLiteral("127.0.0.1"), link.ListeningPort());
    (void)WaitUntil(clock, 5000, 10, [&] { return !second.IsConnected() && calls > 0; });
    (void)WaitUntil(clock, 300, 10, [] { return false; });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(second.IsConnected());

    TPmPelmoraProtocol protocol(link);
    int type = 0;
    // The device was created with 10 and 4: the 4 is passed in the request and the 10 comes back
    // as the type. The answer also proves that the first connection survived the refused one.
    EXPECT_EQ(protocol.ReadDeviceType(type, 4, false), TResultCode::Done);
    EXPECT_EQ(type, 10);

    first.HangUp();
    ASSERT_EQ(WaitUntil(clock, 5000, 10, [&] { return drops == 1; }), TWaitResult::Done);
    EXPECT_FALSE(link.IsConnected());
    // A hang-up ends the connection but not the listening, so the next logger can dial in without
    // the link being opened again.
    EXPECT_TRUE(link.IsOpen());

    TSimTcpDialer third(logger);
    third.Dial(QStringLiteral("127.0.0.1"), link.ListeningPort());
    ASSERT_EQ(WaitUntil(clock, 5000, 10, [&] { return link.IsConnected(); }), TWaitResult::Done);
    // The same protocol object, built during the first connection, must carry on over the new one.
    EXPECT_EQ(protocol.ReadDeviceType(type, 4, false), TResultCode::Done);
    EXPECT_EQ(calls, 2);
}

TEST(UdpLink, IgnoresDatagramsFromAnyoneButItsLogger)
{
    TManualClock clock;
    QUdpSocket logger;
    ASSERT_TRUE(logger.bind(QHostAddress::LocalHost, 0));
    // The stranger shares the logger's address and differs only in its port, so the link has to
    // compare both to tell them apart.
    QUdpSocket stranger;
    ASSERT_TRUE(stranger.bind(QHostAddress::LocalHost, 0));
    TPmUdpInterfaceVantelo link(clock, QStringLiteral("127.0.0.1"), logger.localPort());
    QString error;
    ASSERT_TRUE(link.Open(error)) << error.toStdString();
    QByteArray got;
    link.OnRx = [&](TPmInterfaceVantelo& l) { got += l.Read(); };

    // The stranger sends first, so its bytes would stand at the front of got if they were let
    // through. The 200 ms after the first arrival catch bytes that come late.
    stranger.writeDatagram("spoof", QHostAddress::LocalHost, static_cast<quint16>(link.LocalPort()));
    logger.writeDatagram("real", QHostAddress::LocalHost, static_cast<quint16>(link.LocalPort()));
    ASSERT_EQ(WaitUntil(clock, 5000, 10, [&] { return !got.isEmpty(); }), TWaitResult::Done);
    (void)WaitUntil(clock, 200, 10, [] { return false; });
    EXPECT_EQ(got, QByteArray("real"));

    ASSERT_TRUE(link.Write("to logger"));
    ASSERT_EQ(WaitUntil(clock, 5000, 10, [&] { return logger.hasPendingDatagrams(); }), TWaitResult::Done);
    EXPECT_EQ(logger.receiveDatagram().data(), QByteArray("to logger"));
}

TEST(Links, DottedAddressesWithLeadingZerosAreDecimal)
{
    // "127.0.0.010" is 127.0.0.10; read as octal it would be 127.0.0.8,
    // where nothing listens.
    const QHostAddress logger(QStringLiteral("127.0.0.10"));
    const QString typed = QStringLiteral("127.0.0.010");
    TManualClock clock;
    QString error;

    QTcpServer server;
    ASSERT_TRUE(server.listen(logger, 0)) << server.errorString().toStdString();
    TPmTcpClientInterfaceVantelo tcp(clock, typed, server.serverPort());
    ASSERT_TRUE(tcp.Open(error)) << error.toStdString();
    EXPECT_EQ(WaitUntil(clock, 5000, 10, [&] { return server.hasPendingConnections(); }), TWaitResult::Done);

    QUdpSocket datagrams;
    ASSERT_TRUE(datagrams.bind(logger, 0));
    TPmUdpInterfaceVantelo udp(clock, typed, datagrams.localPort());
    ASSERT_TRUE(udp.Open(error)) << error.toStdString();
    // UDP reports no error for a datagram sent to the wrong address, so a successful Open and
    // Write prove nothing here. Only the datagram's arrival does.
    ASSERT_TRUE(udp.Write("to logger"));
    ASSERT_EQ(WaitUntil(clock, 5000, 10, [&] { return datagrams.hasPendingDatagrams(); }), TWaitResult::Done);
    EXPECT_EQ(datagrams.receiveDatagram().data(), QByteArray("to logger"));
}

TEST(Pinger, LoopbackAnswersWhenTheSystemAllowsEchoSockets)
{
    TIcmpPinger pinger;
    if (!pinger.Available())
        GTEST_SKIP() << "unprivileged ICMP echo sockets are not allowed here (net.ipv4.ping_group_range)";
    // The address is a number with its first part in the highest byte: 0x7F000001 is 127.0.0.1.
    // Systems that do not allow the socket skip the test above, so this line runs only where an
    // answer can be expected.
    EXPECT_TRUE(pinger.Ping(0x7F000001u, 1000));
}

} // namespace

// Where ICMP sockets are not allowed the dialog probes the logger's port: a
// listening port answers, a closed one does not, and the user is told what
// is probed.
TEST(TcpConnectPinger, AListeningPortAnswers)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const quint32 loopback = 0x7F000001u;
    TTcpConnectPinger open(server.serverPort());
    EXPECT_TRUE(open.Ping(loopback, 2000));
    EXPECT_EQ(open.Target(loopback), QStringLiteral("127.0.0.1 port %1").arg(server.serverPort()));

    // The port is noted before closing, because serverPort returns 0 once the server no longer
    // listens. The second pinger then probes the very port that answered a moment ago.
    const quint16 port = server.serverPort();
    server.close();
    TTcpConnectPinger closed(port);
    EXPECT_FALSE(closed.Ping(loopback, 2000));
}

} // namespace links_test
