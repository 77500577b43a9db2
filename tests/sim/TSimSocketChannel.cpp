/*
 * Joins one TCP socket to a TSimPeer: what the socket receives goes to Received, and Send writes
 * the answers back. The remote end closing, Drop and destruction each lead to Closed, and
 * FFinished makes sure the peer hears it once.
 */
#include "TSimSocketChannel.h"

#include <QTcpSocket>

TSimSocketChannel::TSimSocketChannel(QTcpSocket* socket, TSimPeer& peer, QObject* parent)
    : QObject(parent)
    , FSocket(socket)
    , FPeer(peer)
{
    FSocket->setParent(this);
    FSocket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(FSocket, &QTcpSocket::readyRead, this, [this] {
        if (!FFinished)
            FPeer.Received(*this, FSocket->readAll());
    });
    connect(FSocket, &QTcpSocket::disconnected, this, &TSimSocketChannel::Finish);
    // Bytes that came in before the connect above may raise no further readyRead. The call is
    // queued so that the peer first sees the channel after its constructor is done.
    if (FSocket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, [this] { FPeer.Received(*this, FSocket->readAll()); }, Qt::QueuedConnection);
}

TSimSocketChannel::~TSimSocketChannel()
{
    if (!FFinished)
        FPeer.Closed(*this);
}

void TSimSocketChannel::Send(const QByteArray& bytes)
{
    if (!FFinished)
        FSocket->write(bytes);
}

void TSimSocketChannel::Drop()
{
    if (FFinished)
        return;
    FSocket->disconnectFromHost();
    FSocket->abort();
    // The calls above may already have run Finish through the disconnected signal, and the flag
    // then makes this a no-op. A socket that never connected gives no such signal and is finished
    // here.
    Finish();
}

bool TSimSocketChannel::IsConnected() const
{
    return !FFinished && FSocket->state() == QAbstractSocket::ConnectedState;
}

void TSimSocketChannel::Finish()
{
    if (FFinished)
        return;
    FFinished = true;
    FPeer.Closed(*this);
    deleteLater();
}
