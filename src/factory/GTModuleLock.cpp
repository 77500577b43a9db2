#include "GTModuleLock.h"

#include "Prompter.h"
#include "TLoggerCommunication.h"
#include "Texts.h"

namespace Gtlockstr {
inline constexpr TText Locked{"Gtlockstr", "Locked", "FileSystem password set successfully"};
inline constexpr TText AlreadyLocked{"Gtlockstr", "AlreadyLocked", "FileSystem password was already set"};
inline constexpr TText NoAnswer{"Gtlockstr", "NoAnswer",
                                "The module did not confirm the file-system password: the file system is not "
                                "known to be locked."};
inline constexpr TText NotConnected{"Gtlockstr", "NotConnected",
                                    "No device is connected: the file system cannot be locked."};
} // namespace Gtlockstr

TGTLockOutcome LockGTModule(TLoggerCommunication* comms)
{
    if (!comms || !comms->Connected())
        return TGTLockOutcome::NotConnected;
    if (comms->LockModuleFileSystem() == TResultCode::Done)
        return TGTLockOutcome::Locked;
    return comms->CheckModuleFileSystemLock() ? TGTLockOutcome::AlreadyLocked : TGTLockOutcome::NoAnswer;
}

TGTLockOutcome btnBrellowGTLockClick(TLoggerCommunication* comms, TPrompter& prompter)
{
    const TGTLockOutcome outcome = LockGTModule(comms);
    switch (outcome) {
    case TGTLockOutcome::Locked:
        prompter.ShowInformation(Tr(Gtlockstr::Locked));
        break;
    case TGTLockOutcome::AlreadyLocked:
        prompter.ShowMessageBox(Tr(Gtlockstr::AlreadyLocked), TDialogType::Warning, TButton::Ok);
        break;
    case TGTLockOutcome::NoAnswer:
        prompter.ShowError(Tr(Gtlockstr::NoAnswer));
        break;
    case TGTLockOutcome::NotConnected:
        prompter.ShowError(Tr(Gtlockstr::NotConnected));
        break;
    }
    return outcome;
}
