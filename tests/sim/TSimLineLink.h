#pragma once

#include "TPmInterfaceVantelo.h"
#include "TSimChannel.h"

#include <QTimer>

#include <deque>
#include <utility>

class TSimPeer;

// A serial line of a given speed between the program and a simulated peer,
// timed on the link's clock: every byte takes 10 bit times (8N1) on its
// wire, each direction has its own wire, and a block arrives once its last
// byte has crossed. With a manual clock it measures what a protocol makes of
// a slow line without waiting for it.
class TSimLineLink final : public TPmInterfaceVantelo, public TSimChannel {
    Q_OBJECT
public:
    TSimLineLink(TClock& clock, TSimPeer& peer, int bitsPerSecond);
    ~TSimLineLink() override;

    bool Open(QString& error) override;
    void Close() override;
    [[nodiscard]] bool IsOpen() const override { return FOpen; }
    [[nodiscard]] int LineSpeed() const override { return FBitsPerSecond; }

    // The peer's side.
    void Send(const QByteArray& bytes) override;
    void Drop() override;

    // Time the bytes need on the wire, in milliseconds.
    [[nodiscard]] double WireMs(qsizetype bytes) const;
    // When the next block in flight lands (clock milliseconds); -1 when none is.
    [[nodiscard]] double NextArrivalMs() const;

protected:
    bool Transmit(const TPmData& data) override;

private:
    void Deliver();
    TSimPeer& FPeer;
    int FBitsPerSecond;
    bool FOpen = false;
    double FToPeerFreeAtMs = 0;
    double FToHostFreeAtMs = 0;
    std::deque<std::pair<double, QByteArray>> FToPeer;
    std::deque<std::pair<double, QByteArray>> FToHost;
    QTimer FTimer;
};
