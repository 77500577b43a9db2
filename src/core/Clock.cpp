#include "Clock.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

// The pumps running on the user-interface thread.
int gPumpDepth = 0;

class TPumpDepth {
public:
    TPumpDepth() { ++gPumpDepth; }
    ~TPumpDepth() { --gPumpDepth; }
    TPumpDepth(const TPumpDepth&) = delete;
    TPumpDepth& operator=(const TPumpDepth&) = delete;
};

} // namespace

int EventLevel()
{
    const QThread* thread = QThread::currentThread();
    return gPumpDepth + (thread ? thread->loopLevel() : 0);
}

void ProcessPendingEvents(QEventLoop::ProcessEventsFlags flags)
{
    const TPumpDepth depth;
    QCoreApplication::processEvents(flags);
}

void TClock::Pump(int stepMs)
{
    const TPumpDepth depth;
    PumpStep(stepMs);
}

TSystemClock::TSystemClock()
{
    FTimer.start();
}

qint64 TSystemClock::ElapsedMs() const
{
    return FTimer.elapsed();
}

QDateTime TSystemClock::NowUtc() const
{
    return QDateTime::currentDateTimeUtc();
}

void TSystemClock::PumpStep(int stepMs)
{
    if (!QCoreApplication::instance()) {
        QThread::msleep(static_cast<unsigned long>(std::max(stepMs, 0)));
        return;
    }
    // What is pending already is handled without arming a timer: a reply
    // that is in by now ends the step at once, at the cost of one pass.
    QAbstractEventDispatcher* const dispatcher = QAbstractEventDispatcher::instance();
    if (stepMs <= 0 || !dispatcher) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    if (dispatcher->processEvents(QEventLoop::AllEvents))
        return;
    // Otherwise sleeps until the next event arrives; the timer bounds the
    // sleep to one step. Returning as soon as a reply has been handled keeps
    // request round trips at socket speed, while the caller's loop still
    // measures its time-out on this clock.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(stepMs);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

TClock& SystemClock()
{
    static TSystemClock clock;
    return clock;
}

void TManualClock::PumpStep(int stepMs)
{
    ++FPumps;
    QCoreApplication::processEvents(QEventLoop::AllEvents, FRealStepMs);
    if (FRealStepMs > 0)
        QThread::usleep(static_cast<unsigned long>(FRealStepMs) * 100);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    FElapsedMs += std::max(stepMs, 1);
}

TWaitResult WaitUntil(TClock& clock, int timeoutMs, int stepMs, const std::function<bool()>& done,
                      const std::function<bool()>& aborted)
{
    const qint64 start = clock.ElapsedMs();
    for (;;) {
        if (done && done())
            return TWaitResult::Done;
        if (aborted && aborted())
            return TWaitResult::Aborted;
        if (clock.ElapsedMs() - start >= std::max(timeoutMs, 0))
            return TWaitResult::TimedOut;
        clock.Pump(stepMs);
    }
}

bool WaitFor(TClock& clock, int ms, int stepMs, const std::function<bool()>& aborted)
{
    return WaitUntil(clock, ms, stepMs, {}, aborted) != TWaitResult::Aborted;
}
