/*
 * Calls a keep-alive's Tick by hand against a simulated logger and judges it by its return value,
 * the simulator's request counter and a busy flag that the test owns and the keep-alive changes in
 * place. One test walks through the states that allow or forbid a read; the other looks at the
 * flag in the middle of a read. Both use zero-delay timers that fire while device code waits, so a
 * timer must be queued before the call that waits.
 */
#include "DeviceRig.h"
#include "TDeviceKeepAlive.h"

#include <QTimer>

#include <optional>

#include <gtest/gtest.h>

namespace t_device_keep_alive_test {

namespace {
TEST(DeviceKeepAlive, ReadsTheClockOnlyWhenConnectedAndNothingElseRuns)
{
    struct TCase {
        const char* Name;
        bool Connect;
        bool CommsBusy;
        bool ViewBusy;
        bool HaveComms;
        bool Reads;
    };
    const TCase cases[] = {
        {"idle connection", true, false, false, true, true},
        {"device operation running", true, true, false, true, false},
        {"view busy", true, false, true, true, false},
        {"not connected", false, false, false, true, false},
        {"no device object", true, false, false, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(13, TSimTransport::TcpClient);
        if (c.Connect) {
            ASSERT_TRUE(rig.ConnectAs(13));
        }
        bool viewBusy = c.ViewBusy;
        TDeviceKeepAlive keepAlive(viewBusy, [&rig, &c]() { return c.HaveComms ? &rig.Comms : nullptr; });
        EXPECT_TRUE(keepAlive.IsActive());
        // Another device operation waits on the device: the tick comes from
        // an event handled inside its wait.
        std::optional<TLoggerCommunication::TCommand> other;
        if (c.CommsBusy)
            other.emplace(rig.Comms);
        const int before = rig.Sim.Logger.Counters.Requests;
        // Starts as the opposite of the expected result, so a queued tick that does not run fails
        // the comparison below instead of passing by chance.
        bool read = !c.Reads;
        if (c.CommsBusy) {
            QTimer::singleShot(0, [&] { read = keepAlive.Tick(); });
            (void)WaitFor(rig.Clock, 20, 10);
        } else {
            read = keepAlive.Tick();
        }
        EXPECT_EQ(read, c.Reads);
        other.reset();
        // A tick that returns false but still talks to the device is caught here, since the
        // counter must then stay where it was.
        EXPECT_EQ(rig.Sim.Logger.Counters.Requests - before, c.Reads ? 1 : 0);
        EXPECT_EQ(viewBusy, c.ViewBusy) << "the busy mark is restored";
    }
}

TEST(DeviceKeepAlive, TheViewIsBusyWhileTheClockIsRead)
{
    TDeviceRig rig(13, TSimTransport::TcpClient);
    ASSERT_TRUE(rig.ConnectAs(13));
    bool viewBusy = false;
    bool busyDuringRead = false;
    TDeviceKeepAlive keepAlive(viewBusy, [&rig]() { return &rig.Comms; });
    // Runs while the read waits for the reply.
    QTimer::singleShot(0, [&] { busyDuringRead = viewBusy; });
    EXPECT_TRUE(keepAlive.Tick());
    EXPECT_TRUE(busyDuringRead);
    EXPECT_FALSE(viewBusy);
}
} // namespace

} // namespace t_device_keep_alive_test
