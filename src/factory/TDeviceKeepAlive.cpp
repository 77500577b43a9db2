#include "TDeviceKeepAlive.h"

#include "TLoggerCommunication.h"

TDeviceKeepAlive::TDeviceKeepAlive(bool& viewBusy, std::function<TLoggerCommunication*()> comms, QObject* parent)
    : QObject(parent), FViewBusy(viewBusy), FComms(std::move(comms))
{
    FTimer.setInterval(kIntervalMs);
    connect(&FTimer, &QTimer::timeout, this, [this] { Tick(); });
    FTimer.start();
}

void TDeviceKeepAlive::Restart()
{
    FTimer.stop();
    FTimer.start();
}

void TDeviceKeepAlive::Stop()
{
    FTimer.stop();
}

bool TDeviceKeepAlive::Tick()
{
    if (FViewBusy)
        return false; // the view's own operation keeps the link busy enough
    const TBusyMark busy(FViewBusy);
    TLoggerCommunication* comms = FComms ? FComms() : nullptr;
    if (!comms || !comms->Connected())
        return false;
    // A tick that meets another command skips quietly.
    const TLoggerCommunication::TCommand poll(comms, TLoggerCommunication::TWork::Poll);
    if (!poll)
        return false;
    QDateTime time;
    (void)comms->ReadClock(time); // a failure reaches the window through the notify callback
    return true;
}
