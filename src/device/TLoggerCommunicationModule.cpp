// Questions to a Brellow GT's cellular module: its identification and the
// password lock of its file system.
#include "TLoggerCommunication.h"

#include "ATCommands.h"
#include "ModulePassword.h"

namespace {

QByteArray SetPasswordCommand(const QString& password)
{
    return "at#filepwd=2,\"\",\"" + password.toLatin1() + "\"\r";
}

QByteArray EnterPasswordCommand(const QString& password)
{
    return "at#filepwd=1,\"" + password.toLatin1() + "\"\r";
}

} // namespace

bool TLoggerCommunication::ReadModemInfo(QString& answer)
{
    const TCommand gate(*this);
    if (!gate) {
        answer = QStringLiteral("ERROR");
        return true;
    }
    if (!FLink) {
        answer = QStringLiteral("ERROR");
        return true;
    }
    answer = SendATCommand(*FLink, "ati4\r", true);
    return answer == QLatin1String("ERROR");
}

TResultCode TLoggerCommunication::LockModuleFileSystem()
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    const QString password = ModuleFileSystemPassword();
    if (!FLink || !IsUsableModulePassword(password))
        return TResultCode::BadArgument;
    if (!SendATCommandWaitResult(*FLink, SetPasswordCommand(password)))
        return TResultCode::NoReply;
    // A module that took the new password but not its entry is not locked
    // as the calibration check expects: say so.
    return SendATCommandWaitResult(*FLink, EnterPasswordCommand(password)) ? TResultCode::Done : TResultCode::NoReply;
}

bool TLoggerCommunication::CheckModuleFileSystemLock()
{
    const TCommand gate(*this);
    if (!gate)
        return false;
    const QString password = ModuleFileSystemPassword();
    return FLink && IsUsableModulePassword(password) && SendATCommandWaitResult(*FLink, EnterPasswordCommand(password));
}
