// Locking a Brellow GT module's file system, against the module emulator
// behind the simulated logger's serial line.
#include "GTModuleLock.h"

#include "DeviceRig.h"
#include "TSimModem.h"

#include <gtest/gtest.h>

namespace gt_module_lock_test {

namespace {

TEST(GTModuleLock, SetOnceThenAlreadySet)
{
    TDeviceRig rig(16, TSimTransport::Serial);
    ASSERT_TRUE(rig.ConnectAs(16));
    rig.Modem.KeepsFileSystemPassword = true;

    EXPECT_EQ(btnBrellowGTLockClick(&rig.Comms, rig.Prompter), TGTLockOutcome::Locked);
    EXPECT_FALSE(rig.Modem.FileSystemPassword.isEmpty()) << "the module holds a password now";
    EXPECT_EQ(btnBrellowGTLockClick(&rig.Comms, rig.Prompter), TGTLockOutcome::AlreadyLocked);
    ASSERT_EQ(rig.Prompter.Calls().size(), 2u);
    EXPECT_EQ(rig.Prompter.Calls()[0].Text, QStringLiteral("FileSystem password set successfully"));
    EXPECT_EQ(rig.Prompter.Calls()[0].Type, TDialogType::Information);
    EXPECT_EQ(rig.Prompter.Calls()[1].Text, QStringLiteral("FileSystem password was already set"));
    EXPECT_EQ(rig.Prompter.Calls()[1].Type, TDialogType::Warning);
}

TEST(GTModuleLock, NoAnswerOrNoDeviceIsAFailure)
{
    struct TCase {
        const char* Name;
        TSimModem::TMode Mode;
        QByteArray OtherPassword; // locked with a password that is not ours
        bool Device;
        TGTLockOutcome Outcome;
    };
    const TCase cases[] = {
        {"a silent module", TSimModem::TMode::Silent, {}, true, TGTLockOutcome::NoAnswer},
        {"locked with another password", TSimModem::TMode::Normal, "Other12345", true, TGTLockOutcome::NoAnswer},
        {"no device", TSimModem::TMode::Normal, {}, false, TGTLockOutcome::NotConnected},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(16, TSimTransport::Serial);
        ASSERT_TRUE(rig.ConnectAs(16));
        rig.Modem.KeepsFileSystemPassword = true;
        rig.Modem.FileSystemPassword = c.OtherPassword;
        rig.Modem.Mode = c.Mode;
        EXPECT_EQ(btnBrellowGTLockClick(c.Device ? &rig.Comms : nullptr, rig.Prompter), c.Outcome);
        ASSERT_EQ(rig.Prompter.Calls().size(), 1u);
        EXPECT_EQ(rig.Prompter.Calls()[0].Type, TDialogType::Error);
        EXPECT_FALSE(rig.Prompter.Calls()[0].Text.contains(QStringLiteral("already set")));
        EXPECT_EQ(rig.Modem.FileSystemPassword, c.OtherPassword);
    }
}

} // namespace

} // namespace gt_module_lock_test
