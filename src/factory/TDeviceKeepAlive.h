#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class TLoggerCommunication;

// Marks a view busy for its lifetime and restores the mark it found, so an
// early return or an exception never leaves the view marked.
class TBusyMark {
public:
    explicit TBusyMark(bool& flag) : FFlag(flag), FWas(flag) { FFlag = true; }
    ~TBusyMark() { FFlag = FWas; }
    TBusyMark(const TBusyMark&) = delete;
    TBusyMark& operator=(const TBusyMark&) = delete;

private:
    bool& FFlag;
    bool FWas;
};

// The 20-second keep-alive of the factory views: reads the device clock so
// that an idle link stays up. A tick does nothing while the view is busy,
// while no device is connected or while a device operation runs; during the
// read it marks the view busy. Database steps call Restart so that the read
// comes only after 20 s without one. Lives on the user-interface thread.
class TDeviceKeepAlive final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TDeviceKeepAlive)

public:
    static constexpr int kIntervalMs = 20000;

    // viewBusy is the view's busy flag (it outlives this object); comms
    // gives the view's device-operations object, or null.
    TDeviceKeepAlive(bool& viewBusy, std::function<TLoggerCommunication*()> comms, QObject* parent = nullptr);

    // Starts the countdown again from its full interval.
    void Restart();
    void Stop();
    [[nodiscard]] bool IsActive() const { return FTimer.isActive(); }
    // One keep-alive; returns true when the clock was read.
    bool Tick();

private:
    bool& FViewBusy;
    std::function<TLoggerCommunication*()> FComms;
    QTimer FTimer;
};
