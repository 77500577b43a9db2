/*
 * Runs the logger's read commands against a simulated device and checks what a failed read leaves
 * behind. Both tests are table-driven: an entry pairs a name for the failure trace with a lambda
 * that issues one read and, where it checks output arguments, does so itself. The loops build a
 * new rig per case, connect it while the simulator still answers, seed the profile, and only then
 * arm the failure. After the read they compare its result, the notify count and the profile with
 * what was seeded.
 */
#include "DeviceRig.h"

#include "TCommandOutcome.h"
#include "TSimModels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace failure_rule_test {

namespace {

// Every read follows one rule: a request that fails notifies once unless it
// was cancelled, returns the request's result, and leaves the profile as it was.
TEST(FailureRule, ReadsNotifyOnFailureButNotOnCancelAndKeepTheProfile)
{
    struct TOperation {
        const char* Name;
        std::function<TResultCode(TDeviceRig&)> Run;
    };
    const TOperation operations[] = {
        {"ReadSerialNumber", [](TDeviceRig& r) { return r.Comms.ReadSerialNumber(); }},
        {"ReadDeviceInfo", [](TDeviceRig& r) { return r.Comms.ReadDeviceInfo(); }},
        {"ReadConfigIdentifier",
         [](TDeviceRig& r) {
             // The marker 99 shows that a failed read leaves the caller's variable alone; the
             // clock, register and SDI-12 entries use preset values the same way.
             quint32 id = 99;
             const TResultCode res = r.Comms.ReadConfigIdentifier(id);
             EXPECT_EQ(id, 99u);
             return res;
         }},
        {"GetConfig", [](TDeviceRig& r) { return r.Comms.GetConfig(); }},
        {"ReadCurrentValues", [](TDeviceRig& r) { return r.Comms.ReadCurrentValues(); }},
        {"ReadClock",
         [](TDeviceRig& r) {
             QDateTime t(QDate(2001, 2, 3), QTime(4, 5), Qt::UTC);
             const TResultCode res = r.Comms.ReadClock(t);
             EXPECT_EQ(t, QDateTime(QDate(2001, 2, 3), QTime(4, 5), Qt::UTC));
             return res;
         }},
        {"ReadRegisters",
         [](TDeviceRig& r) {
             quint16 w[2] = {5, 6};
             const TResultCode res = r.Comms.ReadRegisters(w, 100, 2);
             EXPECT_EQ(w[0], 5);
             EXPECT_EQ(w[1], 6);
             return res;
         }},
        {"ReadSdi12Devices",
         [](TDeviceRig& r) {
             QByteArray b(1000, 'x');
             const TResultCode res = r.Comms.ReadSdi12Devices(b);
             EXPECT_EQ(b, QByteArray(1000, 'x'));
             return res;
         }},
        {"ReadVersionBlock",
         [](TDeviceRig& r) {
             // The block's bytes are cleared before the read and stay clear.
             quint8 b[64];
             // A nonzero fill is needed here: had the array started as zeros, the check below
             // would pass even if the call never touched it.
             std::memset(b, 0x55, sizeof b);
             const TResultCode res = r.Comms.ReadVersionBlock(b);
             EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(b), sizeof b), QByteArray(64, '\0'));
             return res;
         }},
        {"UnloadData",
         [](TDeviceRig& r) {
             int count = -1;
             QDateTime first;
             QDateTime last;
             return r.Comms.UnloadData(count, first, last, false);
         }},
    };
    // Abort selects how the read is made to fail; Result and Notifies are what must come of it.
    struct TMode {
        const char* Name;
        bool Abort;
        TResultCode Result;
        int Notifies;
    };
    const TMode modes[] = {
        {"no reply", false, TResultCode::NoReply, 1},
        {"cancelled", true, TResultCode::Cancelled, 0},
    };
    for (const TMode& m : modes) {
        for (const TOperation& op : operations) {
            SCOPED_TRACE(std::string(m.Name) + " " + op.Name);
            // A new rig for each pair, 20 in all from 2 modes and 10 operations, keeps notify
            // counts and abort flags from carrying over.
            TDeviceRig rig(13, TSimTransport::TcpClient);
            (void)LoadSimModel(rig.Sim.Device, 1, true);
            LoadSimRecords(rig.Sim.Device, 10, 2);
            // A failed connect ends the whole test, not just this case, since ASSERT_TRUE returns
            // from the function.
            ASSERT_TRUE(rig.Connect(false));
            rig.Profile.SetLoggerType(13);
            rig.Profile.ChannelCount = 4;
            rig.Profile.SerialNo = QStringLiteral("KEEP");
            rig.Profile.ModelImage()->fill('\x42');
            rig.Profile.LiveValues[0].Value1 = 8.5f;
            // The copy keeps its own value even if the profile's image is written later, because
            // QByteArray detaches on write.
            const QByteArray image = *rig.Profile.ModelImage();
            // Exactly one cause is armed per mode. With Abort false the logger goes silent and the
            // flag stays down; with Abort true the logger is not silenced, so silence cannot
            // account for the cancelled result.
            rig.Sim.Logger.Faults.Silent = !m.Abort;
            rig.AbortFlag = m.Abort;

            EXPECT_EQ(op.Run(rig), m.Result);
            EXPECT_EQ(rig.Notifies, m.Notifies);
            EXPECT_EQ(rig.Profile.SerialNo, QStringLiteral("KEEP"));
            EXPECT_EQ(*rig.Profile.ModelImage(), image);
            EXPECT_EQ(rig.Profile.LiveValues[0].Value1, 8.5f);
            EXPECT_EQ(rig.Profile.SOD, 0);
        }
    }
}

// A read whose link the program closes while it waits (Disconnect, the
// window closing) ends cancelled: no notify, no box that tells a failure of
// the logger, the profile as it was.
TEST(FailureRule, AReadWhoseLinkTheProgramClosesIsCancelledAndToldNothing)
{
    const struct {
        const char* Name;
        const char* Shown; // the status text the read shows as it starts
        std::function<TResultCode(TDeviceRig&)> Run;
    } operations[] = {
        {"ReadDeviceInfo", "Getting version information", [](TDeviceRig& r) { return r.Comms.ReadDeviceInfo(); }},
        {"GetConfig", "Getting Device Configuration", [](TDeviceRig& r) { return r.Comms.GetConfig(); }},
    };
    for (const auto& op : operations) {
        SCOPED_TRACE(op.Name);
        TDeviceRig rig(13, TSimTransport::TcpClient);
        (void)LoadSimModel(rig.Sim.Device, 1, true);
        ASSERT_TRUE(rig.Connect(false));
        rig.Profile.SetLoggerType(13);
        rig.Profile.SerialNo = QStringLiteral("KEEP");
        const QByteArray image = *rig.Profile.ModelImage();
        // Drops whatever connecting may have prompted, so the emptiness check below covers the
        // read alone.
        rig.Prompter.Clear();
        rig.Sim.Logger.Faults.Silent = true;
        // Set after connecting, so that the text shown by the read itself triggers the close.
        rig.CloseOnText = QString::fromLatin1(op.Shown);

        EXPECT_EQ(op.Run(rig), TResultCode::Cancelled);
        EXPECT_TRUE(rig.CloseOnText.isEmpty()) << "the link was closed under the read";
        EXPECT_FALSE(rig.Comms.Connected());
        EXPECT_EQ(rig.Notifies, 0);
        EXPECT_TRUE(rig.Prompter.Messages().isEmpty()) << rig.Prompter.Messages().join('|').toStdString();
        // Tells this ending apart from other cancellations, as the result code alone is also
        // Cancelled when the abort flag is raised.
        EXPECT_EQ(rig.Comms.CommandEnd().Outcome, TCommandOutcome::ClosedByProgram)
            << OutcomeName(rig.Comms.CommandEnd().Outcome);
        EXPECT_EQ(rig.Profile.SerialNo, QStringLiteral("KEEP"));
        EXPECT_EQ(*rig.Profile.ModelImage(), image);
    }
}

} // namespace

} // namespace failure_rule_test
