#pragma once

#include "TSimChannel.h"

#include <QObject>

class QTcpSocket;

// A TCP connection of the simulator; hands what arrives to its peer. Owns
// the socket and deletes itself once the connection ends.
class TSimSocketChannel final : public QObject, public TSimChannel {
    Q_OBJECT
public:
    TSimSocketChannel(QTcpSocket* socket, TSimPeer& peer, QObject* parent);
    ~TSimSocketChannel() override;
    Q_DISABLE_COPY_MOVE(TSimSocketChannel)

    void Send(const QByteArray& bytes) override;
    void Drop() override;
    [[nodiscard]] bool IsConnected() const;

private:
    void Finish();
    QTcpSocket* FSocket;
    TSimPeer& FPeer;
    bool FFinished = false;
};
