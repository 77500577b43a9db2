#pragma once

#include "TLinkDescription.h"
#include "TSimDevice.h"
#include "TSimLogger.h"

#include <memory>

class TClock;
class TPmInterfaceVantelo;
class TSimPty;
class TSimTcpDialer;
class TSimTcpServer;
class TSimUdpEndpoint;

// How the program reaches the simulated logger.
enum class TSimTransport { TcpClient, TcpServer, Udp, Serial };
[[nodiscard]] const char* TransportName(TSimTransport transport);

// One simulated logger with the transport a test asks for: Start() brings up
// the simulator's side and returns the description of the link that reaches
// it (build the link with MakeLink); CallIn() completes a TCP-server
// connection once the link listens.
class TSimRig {
public:
    TSimRig(TClock& clock, int loggerType = 13, quint16 address = 7);
    ~TSimRig();
    TSimRig(const TSimRig&) = delete;
    TSimRig& operator=(const TSimRig&) = delete;

    TSimDevice Device;
    TSimLogger Logger;

    [[nodiscard]] TLinkDescription Start(TSimTransport transport);
    // Opens the link and, for a TCP server, dials in and waits (on the
    // clock, at most 5 s) until the link has the call. False on failure.
    bool Connect(TPmInterfaceVantelo& link, QString* error = nullptr);

    [[nodiscard]] TSimTcpServer* TcpServer() const { return FTcpServer.get(); }
    [[nodiscard]] TSimTcpDialer* Dialer() const { return FDialer.get(); }
    [[nodiscard]] TSimUdpEndpoint* Udp() const { return FUdp.get(); }
    [[nodiscard]] TSimPty* Pty() const { return FPty.get(); }
    // Ends the connection from the logger's side.
    void DropConnection();

private:
    TClock& FClock;
    TSimTransport FTransport = TSimTransport::TcpClient;
    std::unique_ptr<TSimTcpServer> FTcpServer;
    std::unique_ptr<TSimTcpDialer> FDialer;
    std::unique_ptr<TSimUdpEndpoint> FUdp;
    std::unique_ptr<TSimPty> FPty;
};
