/*
 * Exchanges datagrams with one IPv4 peer. Open works out FPeer from the host text and binds the
 * local port; Transmit then sends to that peer, and ReadDatagrams hands the payloads that come
 * from it to Received. The bound state of the socket is what counts as open, since UDP has no
 * connection.
 */
#include "TPmUdpInterfaceVantelo.h"

#include "IPv4Address.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

TPmUdpInterfaceVantelo::TPmUdpInterfaceVantelo(TClock& clock, const QString& host, int port, int localPort)
    : TPmInterfaceVantelo(clock)
    , FSocket(std::make_unique<QUdpSocket>())
    , FHost(host)
    , FPort(port)
    , FLocalPort(localPort)
{
    connect(FSocket.get(), &QUdpSocket::readyRead, this, &TPmUdpInterfaceVantelo::ReadDatagrams);
}

TPmUdpInterfaceVantelo::~TPmUdpInterfaceVantelo()
{
    FSocket->disconnect(this);
    FSocket->close();
}

bool TPmUdpInterfaceVantelo::Open(QString& error)
{
    if (IsOpen())
        return true;
    const std::optional<quint32> address = ParseIPv4(FHost); // leading zeros decimal, not octal
    FPeer = address ? QHostAddress(*address) : QHostAddress(FHost);
    // QHostAddress parses literal addresses and looks up no names, so a host name ends here as
    // null. IPv6 is refused because the socket is bound for IPv4.
    if (FPeer.isNull() || FPeer.protocol() != QAbstractSocket::IPv4Protocol) {
        error = QStringLiteral("Invalid IP address %1.").arg(FHost);
        return false;
    }
    if (!ValidPort(FPort, false, error))
        return false;
    if (!FSocket->bind(QHostAddress::AnyIPv4, static_cast<quint16>(FLocalPort))) {
        error = FSocket->errorString();
        return false;
    }
    return true;
}

void TPmUdpInterfaceVantelo::Close()
{
    FSocket->close();
}

bool TPmUdpInterfaceVantelo::IsOpen() const
{
    return FSocket->state() == QAbstractSocket::BoundState;
}

int TPmUdpInterfaceVantelo::LocalPort() const
{
    return FSocket->localPort();
}

bool TPmUdpInterfaceVantelo::Transmit(const TPmData& data)
{
    if (!IsOpen())
        return false;
    // A datagram goes out whole or not at all, so a different count, such as -1, is a failure.
    return FSocket->writeDatagram(data, FPeer, static_cast<quint16>(FPort)) == data.size();
}

void TPmUdpInterfaceVantelo::ReadDatagrams()
{
    // One readyRead may stand for several datagrams, so the queue is emptied on each call.
    while (FSocket->hasPendingDatagrams()) {
        const QNetworkDatagram d = FSocket->receiveDatagram();
        // Only the logger we talk to; a loopback peer may answer from 127.0.0.1
        // when we sent to another loopback form, so compare as IPv4.
        if (d.senderPort() != FPort || !d.senderAddress().isEqual(FPeer, QHostAddress::ConvertV4MappedToIPv4))
            continue;
        Received(d.data());
    }
}
