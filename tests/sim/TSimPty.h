#pragma once

#include "TSimChannel.h"

#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;
class TSimPeer;

// A pseudo-terminal pair: the program opens SlavePath() as its serial port;
// the simulator reads and writes the master side. The slave side stays open
// here too, so the program may close and reopen the port.
class TSimPty final : public QObject, public TSimChannel {
    Q_OBJECT
public:
    explicit TSimPty(TSimPeer& peer, QObject* parent = nullptr);
    ~TSimPty() override;
    Q_DISABLE_COPY_MOVE(TSimPty)

    [[nodiscard]] bool IsOpen() const { return FMaster >= 0; }
    [[nodiscard]] QString SlavePath() const { return FSlavePath; }
    // Puts another peer behind the line (a logger behind its cellular module).
    void SetPeer(TSimPeer& peer);

    void Send(const QByteArray& bytes) override;
    // Closes the master: the program's port sees the line go away.
    void Drop() override;
    // A line dropped comes back, as a cable plugged in again: a new pair,
    // whose SlavePath() the program opens from now on. True when the line
    // is there.
    bool Reopen();
    [[nodiscard]] qint64 BytesFromProgram() const { return FBytesIn; }
    // A device that listens at one line speed only (bit/s; 0 = any): bytes
    // the program sends while its port is set to another speed are lost, as
    // on a real line.
    int OnlySpeed = 0;
    // The speed the program's side of the line is set to now (bit/s).
    [[nodiscard]] int LineSpeed() const;

private:
    // Bytes waiting to be read on the program's side (-1: cannot tell).
    [[nodiscard]] int SlaveQueued() const;
    // Waits until the bytes just written can be read on the program's side.
    void AwaitDelivery(int before, qint64 written);
    // The program's side holds at most about this much before the kernel
    // holds back the rest; the waits of a write end there.
    static constexpr qint64 kDeliveredHighWater = 2048;
    static constexpr int kDeliveryBoundMs = 5000;
    // Opens a pair and watches its master.
    void Open();
    void ReadMaster();
    void FlushPending();
    TSimPeer* FPeer;
    int FMaster = -1;
    int FSlave = -1;
    QString FSlavePath;
    std::unique_ptr<QSocketNotifier> FReadNotifier;
    std::unique_ptr<QSocketNotifier> FWriteNotifier;
    QByteArray FPending;
    qint64 FBytesIn = 0;
};
