// How deep the thread is in event handling that waits, and the reference
// that reads null once the object it refers to is gone.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <memory>

#include "Clock.h"
#include "WeakRef.h"

namespace event_level_test {

namespace {

struct TShared : std::enable_shared_from_this<TShared> {
    int Value = 7;
};

struct TPlain {
    int Value = 8;
};

// Code reached through an event handled inside a wait runs one level deeper
// than the code that waits; code run by the waiter itself stays at its level.
TEST(EventLevel, AnEventHandledInsideAWaitRunsOneLevelDeeper)
{
    TManualClock clock;
    const int here = EventLevel();
    struct TCase {
        const char* Name;
        std::function<void(const std::function<void()>&)> Wait;
    };
    const TCase waits[] = {
        {"a clock's pump", [&](const std::function<void()>&) { clock.Pump(10); }},
        {"a wait on the clock", [&](const std::function<void()>&) { (void)WaitFor(clock, 30, 10); }},
        {"ProcessPendingEvents", [](const std::function<void()>&) { ProcessPendingEvents(); }},
        {"a modal dialog's event loop",
         [](const std::function<void()>& quit) {
             QEventLoop loop;
             QTimer::singleShot(0, &loop, [&] {
                 quit();
                 loop.quit();
             });
             loop.exec();
         }},
    };
    for (const TCase& c : waits) {
        SCOPED_TRACE(c.Name);
        int inside = -1;
        QTimer::singleShot(0, [&] {
            if (inside < 0)
                inside = EventLevel();
        });
        c.Wait([&] {
            if (inside < 0)
                inside = EventLevel();
        });
        EXPECT_EQ(inside, here + 1);
        EXPECT_EQ(EventLevel(), here) << "the level comes back when the wait ends";
    }
}

TEST(WeakRef, ReadsNullOnceTheObjectIsGone)
{
    auto owned = std::make_shared<TShared>();
    TWeakRef<TShared> fromShare(owned);
    TWeakRef<TShared> fromPointer(owned.get()); // a plain pointer of an object held by a share
    TShared* raw = fromPointer;
    EXPECT_EQ(raw, owned.get());
    EXPECT_EQ(fromShare->Value, 7);
    EXPECT_TRUE(fromPointer.lock());

    owned.reset();
    EXPECT_FALSE(fromShare);
    EXPECT_FALSE(fromPointer);
    EXPECT_EQ(fromPointer.get(), nullptr);
    EXPECT_FALSE(fromPointer.lock());
}

TEST(WeakRef, AnObjectWithoutSharesIsReferredToAsAPlainPointer)
{
    TPlain plain;
    TWeakRef<TPlain> ref(&plain);
    EXPECT_EQ(ref.get(), &plain);
    EXPECT_EQ(ref->Value, 8);
    EXPECT_FALSE(ref.lock());
    ref = nullptr;
    EXPECT_FALSE(ref);

    // An object of a shared class that no share holds (one on a stack).
    TShared onStack;
    TWeakRef<TShared> stackRef(&onStack);
    EXPECT_EQ(stackRef.get(), &onStack);
}

} // namespace

} // namespace event_level_test
