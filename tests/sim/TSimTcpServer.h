#pragma once

#include <QHostAddress>
#include <QObject>

#include <memory>

class QTcpServer;
class TSimPeer;

// The simulator listening on a loopback TCP port for a TCP-client link.
class TSimTcpServer final : public QObject {
    Q_OBJECT
public:
    // port 0 = any free port; see Port().
    TSimTcpServer(TSimPeer& peer, int port = 0, QObject* parent = nullptr);
    // On another loopback address, for a port the program fixes (a logger's
    // own Wi-Fi access point): IsListening() tells whether it was free.
    TSimTcpServer(TSimPeer& peer, const QHostAddress& address, int port, QObject* parent = nullptr);
    ~TSimTcpServer() override;
    Q_DISABLE_COPY_MOVE(TSimTcpServer)

    [[nodiscard]] bool IsListening() const;
    [[nodiscard]] int Port() const;
    [[nodiscard]] int Connections() const { return FConnections; }
    // Ends every open connection, as a logger that hangs up.
    void DropAll();

private:
    std::unique_ptr<QTcpServer> FServer;
    TSimPeer& FPeer;
    int FConnections = 0;
};
