#include <QTimer>

#include <gtest/gtest.h>

#include "Clock.h"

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
