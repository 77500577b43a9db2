#pragma once

#include "TPmData.h"

#include <QObject>
#include <QString>

#include <functional>

class TClock;

// The abstract link: opens, closes, writes bytes and reports what arrives.
// Everything runs on the user-interface thread; events fire there.
// The events are single handlers: a holder may replace one and later put the
// old one back (the protocol hooks OnRx; the terminal borrows it).
class TPmInterfaceVantelo : public QObject {
    Q_OBJECT
public:
    explicit TPmInterfaceVantelo(TClock& clock);
    ~TPmInterfaceVantelo() override;
    Q_DISABLE_COPY_MOVE(TPmInterfaceVantelo)

    // Opens the port or socket; on failure fills error and returns false.
    [[nodiscard]] virtual bool Open(QString& error) = 0;
    virtual void Close() = 0;
    [[nodiscard]] virtual bool IsOpen() const = 0;
    // True when bytes can flow to the device. A TCP server link is open while
    // it listens but connected only once a logger has called in.
    [[nodiscard]] virtual bool IsConnected() const { return IsOpen(); }

    // Sends all bytes of the block; fires OnTraffic(transmit = true).
    [[nodiscard]] virtual bool Write(const TPmData& data);
    // Hands what the link still holds of the blocks written to the line
    // now, not at the event loop's next turn: a request that waits for no
    // answer reaches the logger even when the link is closed right after it.
    // A serial port and a datagram socket hold nothing back.
    virtual void Drain() {}
    // The last block that arrived; fires OnTraffic(transmit = false).
    [[nodiscard]] TPmData Read();

    // Modem lines: only a serial link has them; sockets give false.
    [[nodiscard]] virtual bool GetDTR() const { return false; }
    virtual void SetDTR(bool /*on*/) {}
    // Speed of the line in bit/s; 0 for links without one (sockets).
    [[nodiscard]] virtual int LineSpeed() const { return 0; }

    [[nodiscard]] TClock& Clock() const { return FClock; }
    [[nodiscard]] qint64 BytesSent() const { return FBytesSent; }
    [[nodiscard]] qint64 BytesReceived() const { return FBytesReceived; }

    // A block arrived; the handler fetches it with Read().
    std::function<void(TPmInterfaceVantelo& sender)> OnRx;
    // One pulse per block sent (transmit) or read (receive).
    std::function<void(TPmInterfaceVantelo& sender, bool transmit)> OnTraffic;
    // The peer closed the connection or the port went away.
    std::function<void(TPmInterfaceVantelo& sender)> OnDropped;

protected:
    // Kinds call these: Transmit does the actual send, Received hands a
    // block in, Dropped reports the loss of the connection.
    [[nodiscard]] virtual bool Transmit(const TPmData& data) = 0;
    void Received(const TPmData& data);
    void Dropped();
    // Checks a port number before a kind opens it; a listening server may
    // take 0 (any free port), a peer never.
    [[nodiscard]] static bool ValidPort(int port, bool anyAllowed, QString& error);

private:
    TClock& FClock;
    TPmData FLastBlock;
    qint64 FBytesSent = 0;
    qint64 FBytesReceived = 0;
};
