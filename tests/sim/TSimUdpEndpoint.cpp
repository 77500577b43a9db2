/*
 * Gives datagram senders the channel interface a connection would have. The first datagram from an
 * address and port creates an entry in FChannels, later ones reuse it, and the answers leave
 * through the one bound socket. Entries stay until the endpoint is destroyed, when the peer is
 * told that each has closed.
 */
#include "TSimUdpEndpoint.h"

#include "TSimChannel.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

class TSimUdpEndpoint::TPeerChannel final : public TSimChannel {
public:
    TPeerChannel(QUdpSocket& socket, const QHostAddress& address, quint16 port)
        : FSocket(socket), FAddress(address), FPort(port)
    {
    }
    void Send(const QByteArray& bytes) override
    {
        if (!FDropped)
            FSocket.writeDatagram(bytes, FAddress, FPort);
    }
    // UDP has no connection to end: the logger just stops answering this peer.
    void Drop() override { FDropped = true; }

private:
    QUdpSocket& FSocket;
    QHostAddress FAddress;
    quint16 FPort;
    bool FDropped = false;
};

TSimUdpEndpoint::TSimUdpEndpoint(TSimPeer& peer, int port, QObject* parent)
    : QObject(parent)
    , FSocket(std::make_unique<QUdpSocket>())
    , FPeer(peer)
{
    FSocket->bind(QHostAddress::LocalHost, static_cast<quint16>(port));
    connect(FSocket.get(), &QUdpSocket::readyRead, this, [this] {
        while (FSocket->hasPendingDatagrams()) {
            const QNetworkDatagram d = FSocket->receiveDatagram();
            bool ok = false;
            const quint32 v4 = d.senderAddress().toIPv4Address(&ok);
            // A sender with no IPv4 form gets 0 as the address part of its key, so such senders
            // are told apart by port alone.
            const auto key = std::make_pair(ok ? v4 : 0u, static_cast<quint16>(d.senderPort()));
            auto& channel = FChannels[key];
            if (!channel)
                channel = std::make_unique<TPeerChannel>(*FSocket, d.senderAddress(), key.second);
            // A dropped channel still hands its datagrams to the peer; it is Send that goes quiet.
            FPeer.Received(*channel, d.data());
        }
    });
}

TSimUdpEndpoint::~TSimUdpEndpoint()
{
    for (auto& [key, channel] : FChannels)
        FPeer.Closed(*channel);
}

bool TSimUdpEndpoint::IsBound() const
{
    return FSocket->state() == QAbstractSocket::BoundState;
}

int TSimUdpEndpoint::Port() const
{
    return FSocket->localPort();
}
