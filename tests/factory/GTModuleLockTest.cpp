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

// A lock that did not take is told as what the module did: silent, or
// refusing a command of the lock (named), never one as the other.
TEST(GTModuleLock, NoAnswerRefusalOrNoDeviceIsAFailureToldAsItWas)
{
    struct TCase {
        const char* Name;
        TSimModem::TMode Mode;
        QByteArray OtherPassword; // locked with a password that is not ours
        bool Keeps;               // the module keeps its password (else it answers each command)
        QByteArray ErrorTo;       // a command the module answers "ERROR"
        bool Device;
        TGTLockOutcome Outcome;
        const char* Told;
    };
    const TCase cases[] = {
        {"a silent module", TSimModem::TMode::Silent, {}, true, {}, true, TGTLockOutcome::NoAnswer,
         "The module did not confirm the file-system password: the file system is not known to be locked."},
        {"locked with another password", TSimModem::TMode::Normal, "Other12345", true, {}, true,
         TGTLockOutcome::Refused,
         "The module refused setting the file-system password: the file system is not known to be locked."},
        {"the entry refused", TSimModem::TMode::Normal, {}, false, "at#filepwd=1", true, TGTLockOutcome::Refused,
         "The module refused entering the file-system password: the file system is not known to be locked."},
        {"no device", TSimModem::TMode::Normal, {}, true, {}, false, TGTLockOutcome::NotConnected,
         "No device is connected: the file system cannot be locked."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(16, TSimTransport::Serial);
        ASSERT_TRUE(rig.ConnectAs(16));
        rig.Modem.KeepsFileSystemPassword = c.Keeps;
        rig.Modem.FileSystemPassword = c.OtherPassword;
        rig.Modem.Mode = c.Mode;
        if (!c.ErrorTo.isEmpty())
            rig.Modem.ErrorToPrefixes << c.ErrorTo;
        EXPECT_EQ(btnBrellowGTLockClick(c.Device ? &rig.Comms : nullptr, rig.Prompter), c.Outcome);
        ASSERT_EQ(rig.Prompter.Calls().size(), 1u);
        EXPECT_EQ(rig.Prompter.Calls()[0].Type, TDialogType::Error);
        EXPECT_EQ(rig.Prompter.Calls()[0].Text, QString::fromLatin1(c.Told));
        EXPECT_EQ(rig.Modem.FileSystemPassword, c.OtherPassword);
    }
}

} // namespace

} // namespace gt_module_lock_test
