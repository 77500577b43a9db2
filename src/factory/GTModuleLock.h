#pragma once

class TLoggerCommunication;
class TPrompter;

// Locking the file system of a Brellow GT's cellular module with the module
// password before the device leaves the factory.
enum class TGTLockOutcome {
    Locked,        // the module took the password and its entry
    AlreadyLocked, // it refused a new one and accepts the password in force
    NoAnswer,      // neither: the module did not answer or is locked otherwise
    NotConnected,  // no device
};

// Locks the module; a refused lock is told apart from a module that did not
// answer by entering the password.
[[nodiscard]] TGTLockOutcome LockGTModule(TLoggerCommunication* comms);
// The lock as the button does it: the outcome's message through the prompter.
TGTLockOutcome btnBrellowGTLockClick(TLoggerCommunication* comms, TPrompter& prompter);
