#pragma once

#include <QString>

class TLoggerCommunication;
class TPrompter;

// Locking the file system of a Brellow GT's cellular module with the module
// password before the device leaves the factory.
enum class TGTLockOutcome {
    Locked,        // the module took the password and its entry
    AlreadyLocked, // it refused a new one and accepts the password in force
    LockedUnconfirmed, // it did not answer the new one and accepts the password in force
    Refused,       // neither: the module refused a command of the lock (named in the message)
    NoAnswer,      // neither: the module did not answer
    NotConnected,  // no device
    Busy,          // another command held the device: nothing was sent
};

// Locks the module; a refused lock is told apart from a module that did not
// answer by entering the password. refused, when given, gets the command
// the module refused ("setting the file-system password") when it refused
// one and the password in force is not ours.
[[nodiscard]] TGTLockOutcome LockGTModule(TLoggerCommunication* comms, QString* refused = nullptr);
// The lock as the button does it: the outcome's message through the prompter.
TGTLockOutcome btnBrellowGTLockClick(TLoggerCommunication* comms, TPrompter& prompter);
