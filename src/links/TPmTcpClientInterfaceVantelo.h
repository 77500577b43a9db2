#pragma once

#include "TPmInterfaceVantelo.h"

#include <memory>

class QTcpSocket;

// TCP client link to a logger (directly, through a gateway, or over the
// logger's own Wi-Fi access point).
class TPmTcpClientInterfaceVantelo final : public TPmInterfaceVantelo {
    Q_OBJECT
public:
    static constexpr int kConnectTimeoutMs = 5000;

    TPmTcpClientInterfaceVantelo(TClock& clock, const QString& host, int port);
    ~TPmTcpClientInterfaceVantelo() override;

    // Waits on the clock for the connection, at most kConnectTimeoutMs.
    [[nodiscard]] bool Open(QString& error) override;
    void Close() override;
    [[nodiscard]] bool IsOpen() const override;
    void Drain() override;
    [[nodiscard]] QString Host() const { return FHost; }
    [[nodiscard]] int Port() const { return FPort; }

protected:
    [[nodiscard]] bool Transmit(const TPmData& data) override;

private:
    // Why the connection failed, as a sentence naming the host and port.
    [[nodiscard]] QString FailureText(int socketError, const QString& detail) const;

    std::unique_ptr<QTcpSocket> FSocket;
    QString FHost;
    int FPort;
    bool FClosing = false;
};
