#pragma once

#include <QHostAddress>
#include <QObject>

#include <map>
#include <memory>
#include <utility>

class QUdpSocket;
class TSimPeer;

// The simulator on a loopback UDP port: each sender (address, port) is a
// channel of its own and gets its answers back as datagrams.
class TSimUdpEndpoint final : public QObject {
    Q_OBJECT
public:
    TSimUdpEndpoint(TSimPeer& peer, int port = 0, QObject* parent = nullptr);
    ~TSimUdpEndpoint() override;
    Q_DISABLE_COPY_MOVE(TSimUdpEndpoint)

    [[nodiscard]] bool IsBound() const;
    [[nodiscard]] int Port() const;

private:
    class TPeerChannel;
    std::unique_ptr<QUdpSocket> FSocket;
    TSimPeer& FPeer;
    std::map<std::pair<quint32, quint16>, std::unique_ptr<TPeerChannel>> FChannels;
};
