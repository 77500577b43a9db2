#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include "Clock.h"

namespace clock_test {

TEST(ClockTest, ManualClockRunsLongWaitWithoutSleeping)
{
    TManualClock clock;
    const auto r = WaitUntil(clock, 15000, 100, [] { return false; });
    EXPECT_EQ(r, TWaitResult::TimedOut);
    EXPECT_GE(clock.ElapsedMs(), 15000);
    EXPECT_LE(clock.PumpCount(), 151);
}

TEST(ClockTest, WaitStopsOnConditionAbortOrEvent)
{
    struct Row {
        const char* Name;
        bool DoneAtOnce;
        bool AbortAtOnce;
        TWaitResult Expected;
    };
    const Row rows[] = {
        {"condition already met", true, false, TWaitResult::Done},
        {"abort flag set", false, true, TWaitResult::Aborted},
        {"neither", false, false, TWaitResult::TimedOut},
    };
    // A negative time-out is none: the wait still ends.
    {
        TManualClock clock;
        EXPECT_EQ(WaitUntil(clock, -1, 10, [] { return false; }), TWaitResult::TimedOut);
        EXPECT_LE(clock.ElapsedMs(), 10);
        EXPECT_EQ(WaitUntil(clock, -1, 10, [] { return true; }), TWaitResult::Done);
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        TManualClock clock;
        EXPECT_EQ(WaitUntil(
                      clock, 1000, 10, [&] { return row.DoneAtOnce; }, [&] { return row.AbortAtOnce; }),
                  row.Expected);
    }
}

TEST(ClockTest, PumpDeliversQueuedEvents)
{
    TManualClock clock;
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    EXPECT_EQ(WaitUntil(clock, 1000, 10, [&] { return fired; }), TWaitResult::Done);
}

// The program's clock: an event already waiting is handled by one pump, and
// a pump with nothing pending sleeps only until the next event arrives, not
// for its whole step (a step of a minute here).
TEST(ClockTest, SystemClockPumpHandlesWaitingAndArrivingEvents)
{
    bool queued = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { queued = true; }, Qt::QueuedConnection);
    SystemClock().Pump(60000);
    EXPECT_TRUE(queued);

    bool arrived = false;
    QTimer::singleShot(5, [&] { arrived = true; });
    int pumps = 0;
    EXPECT_EQ(WaitUntil(SystemClock(), 600000, 60000,
                        [&] {
                            ++pumps;
                            return arrived;
                        }),
              TWaitResult::Done);
    EXPECT_LT(pumps, 100);
}

} // namespace clock_test
