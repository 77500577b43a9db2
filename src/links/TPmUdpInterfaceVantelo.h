#pragma once

#include "TPmInterfaceVantelo.h"

#include <QHostAddress>

#include <memory>

class QUdpSocket;

// UDP link: one datagram per block, to and from one logger. Datagrams from
// any other address are ignored.
class TPmUdpInterfaceVantelo final : public TPmInterfaceVantelo {
    Q_OBJECT
public:
    // localPort 0 binds any free port.
    TPmUdpInterfaceVantelo(TClock& clock, const QString& host, int port, int localPort = 0);
    ~TPmUdpInterfaceVantelo() override;

    [[nodiscard]] bool Open(QString& error) override;
    void Close() override;
    [[nodiscard]] bool IsOpen() const override;
    [[nodiscard]] int LocalPort() const;

protected:
    [[nodiscard]] bool Transmit(const TPmData& data) override;

private:
    void ReadDatagrams();
    std::unique_ptr<QUdpSocket> FSocket;
    QString FHost;
    QHostAddress FPeer;
    int FPort;
    int FLocalPort;
};
