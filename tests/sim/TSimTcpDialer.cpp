/*
 * Tracks one outgoing call: Dial drops the previous channel before it makes a new one, and the
 * QPointer turns null once a finished channel has deleted itself.
 */
#include "TSimTcpDialer.h"

#include "TSimSocketChannel.h"

#include <QTcpSocket>

TSimTcpDialer::TSimTcpDialer(TSimPeer& peer, QObject* parent)
    : QObject(parent)
    , FPeer(peer)
{
}

TSimTcpDialer::~TSimTcpDialer()
{
    delete FChannel.data();
}

void TSimTcpDialer::Dial(const QString& host, int port)
{
    HangUp();
    auto* socket = new QTcpSocket;
    // The channel is made before connectToHost so that its handlers are in place when the
    // connection completes.
    FChannel = new TSimSocketChannel(socket, FPeer, this);
    socket->connectToHost(host, static_cast<quint16>(port));
}

bool TSimTcpDialer::IsConnected() const
{
    return FChannel && FChannel->IsConnected();
}

void TSimTcpDialer::HangUp()
{
    if (FChannel)
        FChannel->Drop();
}
