/*
 * Builds the simulator's end of one transport around a shared Logger and describes the link that
 * reaches it. Start comes before Connect, which relies on the transport and dialer it stored. Only
 * the TCP-server transport needs more than opening the link, because there the simulator has to
 * call in.
 */
#include "TSimRig.h"

#include "Clock.h"
#include "TPmTcpServerInterfaceVantelo.h"
#include "TSimPty.h"
#include "TSimTcpDialer.h"
#include "TSimTcpServer.h"
#include "TSimUdpEndpoint.h"

const char* TransportName(TSimTransport transport)
{
    switch (transport) {
    case TSimTransport::TcpClient:
        return "TcpClient";
    case TSimTransport::TcpServer:
        return "TcpServer";
    case TSimTransport::Udp:
        return "Udp";
    case TSimTransport::Serial:
        return "Serial";
    }
    return "?";
}

TSimRig::TSimRig(TClock& clock, int loggerType, quint16 address)
    : Device(clock, loggerType, address)
    , Logger(Device)
    , FClock(clock)
{
}

// Defined here, where the endpoint types are complete, as unique_ptr needs to delete them.
// Endpoints are declared after Logger and so go first, which matters because TSimPty calls its
// peer's Closed while being destroyed.
TSimRig::~TSimRig() = default;

TLinkDescription TSimRig::Start(TSimTransport transport)
{
    FTransport = transport;
    TLinkDescription d;
    d.Host = QStringLiteral("127.0.0.1");
    switch (transport) {
    case TSimTransport::TcpClient:
        FTcpServer = std::make_unique<TSimTcpServer>(Logger);
        d.Type = TLinkType::TcpClient;
        d.Port = FTcpServer->Port();
        break;
    case TSimTransport::TcpServer:
        FDialer = std::make_unique<TSimTcpDialer>(Logger);
        d.Type = TLinkType::TcpServer;
        d.Port = 0; // the link picks a free port; Connect() dials it
        break;
    case TSimTransport::Udp:
        FUdp = std::make_unique<TSimUdpEndpoint>(Logger);
        d.Type = TLinkType::Udp;
        d.Port = FUdp->Port();
        break;
    case TSimTransport::Serial:
        FPty = std::make_unique<TSimPty>(Logger);
        d.Type = TLinkType::Serial;
        d.ComPort = 1;
        d.ComPath = FPty->SlavePath();
        d.BaudRate = 115200;
        break;
    }
    return d;
}

bool TSimRig::Connect(TPmInterfaceVantelo& link, QString* error)
{
    QString e;
    if (!link.Open(e)) {
        if (error)
            *error = e;
        return false;
    }
    if (FTransport != TSimTransport::TcpServer)
        return true;
    auto* server = dynamic_cast<TPmTcpServerInterfaceVantelo*>(&link);
    if (!server || !FDialer)
        return false;
    FDialer->Dial(QStringLiteral("127.0.0.1"), server->ListeningPort());
    // Both ends must report the connection, as either may notice it before the other.
    const bool ok = WaitUntil(FClock, 5000, 10, [&] { return link.IsConnected() && FDialer->IsConnected(); })
        == TWaitResult::Done;
    if (!ok && error)
        *error = QStringLiteral("the simulator could not call in");
    return ok;
}

// UDP has no connection to end, so nothing happens there. A dropped pty can be reopened, but as a
// new pair, so the ComPath from Start may no longer hold.
void TSimRig::DropConnection()
{
    if (FTcpServer)
        FTcpServer->DropAll();
    if (FDialer)
        FDialer->HangUp();
    if (FPty)
        FPty->Drop();
}
