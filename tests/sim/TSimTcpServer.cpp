/*
 * Listens on a TCP port and wraps each accepted socket in a TSimSocketChannel, all of them sharing
 * one peer. The channels are children of the server and delete themselves when their connection
 * ends, so no list is kept: DropAll and the destructor look them up when needed.
 */
#include "TSimTcpServer.h"

#include "TSimSocketChannel.h"

#include <QTcpServer>
#include <QTcpSocket>

TSimTcpServer::TSimTcpServer(TSimPeer& peer, int port, QObject* parent)
    : TSimTcpServer(peer, QHostAddress(QHostAddress::LocalHost), port, parent)
{
}

TSimTcpServer::TSimTcpServer(TSimPeer& peer, const QHostAddress& address, int port, QObject* parent)
    : QObject(parent)
    , FServer(std::make_unique<QTcpServer>())
    , FPeer(peer)
{
    connect(FServer.get(), &QTcpServer::newConnection, this, [this] {
        // One newConnection signal may stand for several waiting sockets, so the queue is emptied.
        while (QTcpSocket* s = FServer->nextPendingConnection()) {
            ++FConnections;
            new TSimSocketChannel(s, FPeer, this);
        }
    });
    FServer->listen(address, static_cast<quint16>(port));
}

TSimTcpServer::~TSimTcpServer()
{
    // Channels are children; they tell the peer they closed as they go.
    const auto channels = findChildren<TSimSocketChannel*>(Qt::FindDirectChildrenOnly);
    for (TSimSocketChannel* c : channels)
        delete c;
}

bool TSimTcpServer::IsListening() const
{
    return FServer->isListening();
}

int TSimTcpServer::Port() const
{
    return FServer->serverPort();
}

void TSimTcpServer::DropAll()
{
    const auto channels = findChildren<TSimSocketChannel*>(Qt::FindDirectChildrenOnly);
    // Drop leaves the deletion to deleteLater, so a channel is still whole when its call returns.
    for (TSimSocketChannel* c : channels)
        c->Drop();
}
