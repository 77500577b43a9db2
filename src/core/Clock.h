#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>

#include <functional>

// How deep the user-interface thread is in event handling that waits: the
// pumps of the clocks' waits (and of ProcessPendingEvents) that are running,
// plus the event loops running (a modal dialog's among them). Code that runs
// at a deeper level than some other code was reached through an event
// handled while that code waited; code at the same level is that code's own.
// The device gate tells a second command from an operation's own nested
// calls by it.
[[nodiscard]] int EventLevel();

// Processes pending events as QCoreApplication::processEvents does, counted
// in EventLevel. Code that lets events through while it works uses this
// (or a clock's Pump), never processEvents itself.
void ProcessPendingEvents(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

// Time for waits and timers. Device operations run on the user-interface
// thread and wait by pumping events in steps; they take their time from an
// injected clock so that tests can run a 15 s wait without sleeping.
class TClock {
public:
    virtual ~TClock() = default;
    // Monotonic milliseconds since an arbitrary origin.
    [[nodiscard]] virtual qint64 ElapsedMs() const = 0;
    // Wall-clock time in UTC.
    [[nodiscard]] virtual QDateTime NowUtc() const = 0;
    // Processes pending events for one wait step of stepMs on this clock,
    // counted in EventLevel.
    void Pump(int stepMs);

protected:
    // The clock's own step.
    virtual void PumpStep(int stepMs) = 0;
};

// The real clock: Pump processes events and sleeps until events arrive or
// stepMs have passed.
class TSystemClock final : public TClock {
public:
    TSystemClock();
    [[nodiscard]] qint64 ElapsedMs() const override;
    [[nodiscard]] QDateTime NowUtc() const override;

protected:
    void PumpStep(int stepMs) override;

private:
    QElapsedTimer FTimer;
};

// The process-wide real clock, for callers that are given none.
TClock& SystemClock();

// Tests: time moves only by Advance and by Pump. Pump still processes real
// events (waiting at most FRealStepMs for them, so loopback sockets work) and
// then advances this clock by the whole step.
class TManualClock final : public TClock {
public:
    explicit TManualClock(const QDateTime& startUtc = QDateTime(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC),
                          int realStepMs = 1)
        : FNowUtc(startUtc), FRealStepMs(realStepMs)
    {
    }
    [[nodiscard]] qint64 ElapsedMs() const override { return FElapsedMs; }
    [[nodiscard]] QDateTime NowUtc() const override { return FNowUtc.addMSecs(FElapsedMs); }
    void Advance(qint64 ms) { FElapsedMs += ms; }
    [[nodiscard]] qint64 PumpCount() const { return FPumps; }

protected:
    void PumpStep(int stepMs) override;

private:
    QDateTime FNowUtc;
    int FRealStepMs;
    qint64 FElapsedMs = 0;
    qint64 FPumps = 0;
};

enum class TWaitResult { Done, TimedOut, Aborted };

// Pumps events in steps of stepMs until done() is true, timeoutMs have passed
// on the clock, or aborted() is true (checked at every step). done is checked
// before the first step, so a condition already met returns at once.
// Every wait ends: a negative timeout (a figure gone wrong on its way here)
// is no time at all, so the wait ends after the first check.
[[nodiscard]] TWaitResult WaitUntil(TClock& clock, int timeoutMs, int stepMs, const std::function<bool()>& done,
                                    const std::function<bool()>& aborted = {});

// Pumps for ms on the clock, stopping early when aborted() becomes true.
// Returns false when aborted.
bool WaitFor(TClock& clock, int ms, int stepMs, const std::function<bool()>& aborted = {});
