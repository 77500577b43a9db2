#pragma once

#include "TPmInterfaceVantelo.h"

#include <memory>

class QTcpServer;
class QTcpSocket;

// TCP server link: listens on a port and waits for the logger to call in.
// One logger at a time; a second caller is turned away while one is
// connected. When the logger hangs up the link keeps listening.
class TPmTcpServerInterfaceVantelo final : public TPmInterfaceVantelo {
    Q_OBJECT
public:
    // port 0 picks a free port (tests); ListeningPort() tells which.
    TPmTcpServerInterfaceVantelo(TClock& clock, int port);
    ~TPmTcpServerInterfaceVantelo() override;

    [[nodiscard]] bool Open(QString& error) override;
    void Close() override;
    // Open while listening, whether or not a logger has called in.
    [[nodiscard]] bool IsOpen() const override;
    [[nodiscard]] bool IsConnected() const override;
    void Drain() override;
    [[nodiscard]] int ListeningPort() const;

    // A logger called in.
    std::function<void(TPmTcpServerInterfaceVantelo& sender)> OnClientConnected;

protected:
    [[nodiscard]] bool Transmit(const TPmData& data) override;

private:
    void Accept();
    std::unique_ptr<QTcpServer> FServer;
    QTcpSocket* FClient = nullptr; // owned by FServer's child list until deleted
    int FPort;
};
