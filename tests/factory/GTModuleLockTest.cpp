// Locking a Brellow GT module's file system, against the module emulator
// behind the simulated logger's serial line.
#include "GTModuleLock.h"

#include "DeviceRig.h"
#include "TSimModem.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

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

// What a press of Lock File System says is what it did. The module took the
// new password and refused (or missed) only its entry, which the check after
// it then got through: this press set the password, and says so. The module
// left the new password unanswered and accepts the one in force: whether
// this press set it is not known, and the message does not say that it was
// set already.
TEST(GTModuleLock, ThePressThatSetThePasswordSaysSo)
{
    struct TRow {
        const char* Name;
        bool LockedBefore;   // a press before this one locked the module
        int ErrorToCommand;  // this press's n-th command is answered "ERROR" (-1: none)
        bool SetUnanswered;  // the module keeps quiet to the new password
        TGTLockOutcome Outcome;
        TDialogType Type;
        const char* Told;
    };
    const TRow rows[] = {
        {"the entry refused once", false, 2, false, TGTLockOutcome::Locked, TDialogType::Information,
         "FileSystem password set successfully"},
        {"set before, the new password refused", true, -1, false, TGTLockOutcome::AlreadyLocked, TDialogType::Warning,
         "FileSystem password was already set"},
        {"set before, the new password unanswered", true, -1, true, TGTLockOutcome::LockedUnconfirmed,
         TDialogType::Warning,
         "The module did not answer the new file-system password, but it accepts the password: the file system is "
         "locked (it may have been locked before)."},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TDeviceRig rig(16, TSimTransport::Serial);
        ASSERT_TRUE(rig.ConnectAs(16));
        rig.Modem.KeepsFileSystemPassword = true;
        if (row.LockedBefore) {
            ASSERT_EQ(LockGTModule(&rig.Comms), TGTLockOutcome::Locked);
            ASSERT_FALSE(rig.Modem.FileSystemPassword.isEmpty());
        }
        const QByteArray password = rig.Modem.FileSystemPassword;
        rig.Modem.ErrorCountFrom = int(rig.Modem.Commands.size());
        rig.Modem.ErrorToCommand = row.ErrorToCommand;
        if (row.SetUnanswered)
            rig.Modem.SilentTo.insert(("at#filepwd=2,\"\",\"" + password + "\"").toLower());
        EXPECT_EQ(btnBrellowGTLockClick(&rig.Comms, rig.Prompter), row.Outcome);
        EXPECT_FALSE(rig.Modem.FileSystemPassword.isEmpty());
        ASSERT_EQ(rig.Prompter.Calls().size(), 1u);
        EXPECT_EQ(rig.Prompter.Calls()[0].Type, row.Type);
        EXPECT_EQ(rig.Prompter.Calls()[0].Text, QString::fromLatin1(row.Told));
    }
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

// A press that comes while another command holds the device (from an event
// handled while that command waits) is refused at the gate: it sends the
// module nothing, neither the lock nor the check after it, and says that
// the device is busy; never that the password was set, nor that the module
// did not answer. A press before it that set the password changes nothing.
TEST(GTModuleLock, APressWhileAnotherCommandRunsSendsNothingAndSaysSo)
{
    for (const bool lockedBefore : {false, true}) {
        SCOPED_TRACE(lockedBefore ? "a press before it set the password" : "the first press");
        TDeviceRig rig(16, TSimTransport::Serial);
        ASSERT_TRUE(rig.ConnectAs(16));
        rig.Modem.KeepsFileSystemPassword = true;
        if (lockedBefore)
            ASSERT_EQ(LockGTModule(&rig.Comms), TGTLockOutcome::Locked);
        const QByteArray password = rig.Modem.FileSystemPassword;
        bool came = false;
        size_t sentBefore = 0;
        size_t sentAfter = 0;
        TGTLockOutcome outcome = TGTLockOutcome::Locked;
        QTimer::singleShot(0, [&] {
            came = true;
            sentBefore = rig.Modem.Commands.size();
            outcome = btnBrellowGTLockClick(&rig.Comms, rig.Prompter);
            sentAfter = rig.Modem.Commands.size();
        });
        {
            const TLoggerCommunication::TCommand other(rig.Comms);
            ASSERT_TRUE(other);
            QEventLoop dialog;
            QTimer::singleShot(50, &dialog, &QEventLoop::quit);
            dialog.exec();
        }
        ASSERT_TRUE(came);
        EXPECT_EQ(outcome, TGTLockOutcome::Busy);
        EXPECT_EQ(sentAfter, sentBefore);
        EXPECT_EQ(rig.Modem.FileSystemPassword, password);
        ASSERT_EQ(rig.Prompter.Calls().size(), 1u);
        EXPECT_EQ(rig.Prompter.Calls()[0].Type, TDialogType::Warning);
        EXPECT_EQ(rig.Prompter.Calls()[0].Text,
                  QStringLiteral("Another command is using the device: the file system was not locked. Try again "
                                 "when it has ended."));
    }
}

} // namespace

} // namespace gt_module_lock_test
