/*
 * Accepts one peer at a time on a listening TCP port and passes its bytes to the base class. Open
 * starts listening; from then on Accept runs on the server's signal, keeps one socket in FClient
 * and wires its data to Received and its loss to Dropped. Transmit and Drain act on that socket,
 * and Close drops it before it stops listening.
 */
#include "TPmTcpServerInterfaceVantelo.h"

#include <QTcpServer>
#include <QTcpSocket>

TPmTcpServerInterfaceVantelo::TPmTcpServerInterfaceVantelo(TClock& clock, int port)
    : TPmInterfaceVantelo(clock)
    , FServer(std::make_unique<QTcpServer>())
    , FPort(port)
{
    connect(FServer.get(), &QTcpServer::newConnection, this, &TPmTcpServerInterfaceVantelo::Accept);
}

TPmTcpServerInterfaceVantelo::~TPmTcpServerInterfaceVantelo()
{
    FServer->disconnect(this);
    if (FClient) {
        // Comes before abort, which emits disconnected and would otherwise call Dropped on an
        // object being destroyed.
        FClient->disconnect(this);
        FClient->abort();
    }
}

bool TPmTcpServerInterfaceVantelo::Open(QString& error)
{
    if (FServer->isListening())
        return true;
    if (!ValidPort(FPort, true, error))
        return false;
    if (!FServer->listen(QHostAddress::Any, static_cast<quint16>(FPort))) {
        error = FServer->errorString();
        return false;
    }
    return true;
}

void TPmTcpServerInterfaceVantelo::Close()
{
    if (FClient) {
        FClient->disconnect(this);
        FClient->abort();
        // Deferred deletion lets Close be called from inside one of this socket's own signals.
        FClient->deleteLater();
        FClient = nullptr;
    }
    FServer->close();
}

void TPmTcpServerInterfaceVantelo::Drain()
{
    if (IsConnected())
        (void)FClient->flush();
}

bool TPmTcpServerInterfaceVantelo::IsOpen() const
{
    return FServer->isListening();
}

bool TPmTcpServerInterfaceVantelo::IsConnected() const
{
    return FClient && FClient->state() == QAbstractSocket::ConnectedState;
}

int TPmTcpServerInterfaceVantelo::ListeningPort() const
{
    return FServer->isListening() ? FServer->serverPort() : FPort;
}

bool TPmTcpServerInterfaceVantelo::Transmit(const TPmData& data)
{
    if (!IsConnected())
        return false;
    // True means that all the bytes were queued in the socket, not that the peer has received
    // them.
    return FClient->write(data) == data.size();
}

void TPmTcpServerInterfaceVantelo::Accept()
{
    while (QTcpSocket* next = FServer->nextPendingConnection()) {
        if (IsConnected()) {
            next->abort();
            next->deleteLater();
            continue;
        }
        if (FClient)
            FClient->deleteLater();
        FClient = next;
        FClient->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(FClient, &QTcpSocket::readyRead, this, [this] { Received(FClient->readAll()); });
        connect(FClient, &QTcpSocket::disconnected, this, [this] { Dropped(); });
        if (const auto handler = OnClientConnected)
            handler(*this);
    }
}
