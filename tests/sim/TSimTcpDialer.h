#pragma once

#include <QObject>
#include <QPointer>

class TSimPeer;
class TSimSocketChannel;

// The simulator calling in to a TCP-server link, as a logger on a cellular
// network does.
class TSimTcpDialer final : public QObject {
    Q_OBJECT
public:
    TSimTcpDialer(TSimPeer& peer, QObject* parent = nullptr);
    ~TSimTcpDialer() override;
    Q_DISABLE_COPY_MOVE(TSimTcpDialer)

    // Starts the call; the connection completes while events are processed.
    void Dial(const QString& host, int port);
    [[nodiscard]] bool IsConnected() const;
    void HangUp();

private:
    TSimPeer& FPeer;
    QPointer<TSimSocketChannel> FChannel;
};
