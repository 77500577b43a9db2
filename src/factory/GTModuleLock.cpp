#include "GTModuleLock.h"

#include "FormatText.h"
#include "Prompter.h"
#include "TLoggerCommunication.h"
#include "Texts.h"

namespace Gtlockstr {
inline constexpr TText Locked{"Gtlockstr", "Locked", "FileSystem password set successfully"};
inline constexpr TText AlreadyLocked{"Gtlockstr", "AlreadyLocked", "FileSystem password was already set"};
inline constexpr TText LockedUnconfirmed{
    "Gtlockstr", "LockedUnconfirmed",
    "The module did not answer the new file-system password, but it accepts the password: the file system is "
    "locked (it may have been locked before)."};
inline constexpr TText NoAnswer{"Gtlockstr", "NoAnswer",
                                "The module did not confirm the file-system password: the file system is not "
                                "known to be locked."};
inline constexpr TText Refused{"Gtlockstr", "Refused",
                               "The module refused %s: the file system is not known to be locked."};
inline constexpr TText NotConnected{"Gtlockstr", "NotConnected",
                                    "No device is connected: the file system cannot be locked."};
inline constexpr TText Busy{"Gtlockstr", "Busy",
                            "Another command is using the device: the file system was not locked. Try again when it "
                            "has ended."};
} // namespace Gtlockstr

TGTLockOutcome LockGTModule(TLoggerCommunication* comms, QString* refused)
{
    if (!comms || !comms->Connected())
        return TGTLockOutcome::NotConnected;
    const TResultCode locked = comms->LockModuleFileSystem();
    if (locked == TResultCode::Done)
        return TGTLockOutcome::Locked;
    // Another command held the device: the lock sent nothing, and neither
    // does a check, which would tell of the module as another command left
    // it.
    if (locked == TResultCode::Busy)
        return TGTLockOutcome::Busy;
    // What the lock ended on, before the check below starts a command of
    // its own: a module locked already refuses a new password, which the
    // check then tells; any other refusal is told as the module's. A module
    // that took the new password and failed only its entry was locked by
    // this press, once the check enters the password; one that left the new
    // password unanswered may have been locked before.
    const TCommandEnd end = comms->CommandEnd();
    const bool setNow = comms->ModulePasswordTaken();
    if (comms->CheckModuleFileSystemLock())
        return setNow                                  ? TGTLockOutcome::Locked
            : end.Outcome == TCommandOutcome::Refused ? TGTLockOutcome::AlreadyLocked
                                                       : TGTLockOutcome::LockedUnconfirmed;
    if (end.Outcome != TCommandOutcome::Refused)
        return TGTLockOutcome::NoAnswer;
    if (refused)
        *refused = end.Request;
    return TGTLockOutcome::Refused;
}

TGTLockOutcome btnBrellowGTLockClick(TLoggerCommunication* comms, TPrompter& prompter)
{
    QString refused;
    const TGTLockOutcome outcome = LockGTModule(comms, &refused);
    switch (outcome) {
    case TGTLockOutcome::Locked:
        prompter.ShowInformation(Tr(Gtlockstr::Locked));
        break;
    case TGTLockOutcome::AlreadyLocked:
        prompter.ShowMessageBox(Tr(Gtlockstr::AlreadyLocked), TDialogType::Warning, TButton::Ok);
        break;
    case TGTLockOutcome::LockedUnconfirmed:
        prompter.ShowMessageBox(Tr(Gtlockstr::LockedUnconfirmed), TDialogType::Warning, TButton::Ok);
        break;
    case TGTLockOutcome::Refused:
        prompter.ShowError(FormatText(Tr(Gtlockstr::Refused), {refused}));
        break;
    case TGTLockOutcome::NoAnswer:
        prompter.ShowError(Tr(Gtlockstr::NoAnswer));
        break;
    case TGTLockOutcome::NotConnected:
        prompter.ShowError(Tr(Gtlockstr::NotConnected));
        break;
    case TGTLockOutcome::Busy:
        prompter.ShowMessageBox(Tr(Gtlockstr::Busy), TDialogType::Warning, TButton::Ok);
        break;
    }
    return outcome;
}
