// Questions to a Brellow GT's cellular module: its identification and the
// password lock of its file system.
#include "TLoggerCommunication.h"

#include "ATCommands.h"
#include "GTCalibrationFile.h"
#include "TLoggerProfile.h"
#include "ModulePassword.h"
#include "Texts.h"
#include "texts/Loggercommunicationstrings.h"

#include <utility>

namespace LCS = Loggercommunicationstrings;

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
    // Whatever ends this call, the new password was not taken by it: a
    // refused or busy call never reports a press before it.
    FModulePasswordTaken = false;
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    const QString password = ModuleFileSystemPassword();
    if (!FLink || !IsUsableModulePassword(password))
        return TResultCode::BadArgument;
    // The module's "ERROR" to either command is its refusal, and the command
    // ends as one, naming the command; nothing at all, its silence. A module
    // that took the new password but not its entry is not locked as the
    // calibration check expects: say so.
    const std::pair<const TText*, QByteArray> steps[] = {
        {&LCS::RequestSetModulePassword, SetPasswordCommand(password)},
        {&LCS::RequestEnterModulePassword, EnterPasswordCommand(password)},
    };
    for (const auto& [name, command] : steps) {
        NameRequest(*name);
        const TATResult result = SendATCommandForResult(*FLink, command, 100);
        if (result == TATResult::Error)
            return ModuleRefused();
        if (result != TATResult::Ok)
            return TResultCode::NoReply;
        if (name == &LCS::RequestSetModulePassword)
            FModulePasswordTaken = true;
    }
    return TResultCode::Done;
}

bool TLoggerCommunication::CheckModuleFileSystemLock()
{
    const TCommand gate(*this);
    if (!gate)
        return false;
    const QString password = ModuleFileSystemPassword();
    return FLink && IsUsableModulePassword(password) && SendATCommandWaitResult(*FLink, EnterPasswordCommand(password));
}

TResultCode TLoggerCommunication::StoreGTCalibrationFile(const QByteArray& file)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FLink || !FProfile || !IsGT())
        return TResultCode::BadArgument;
    NameRequest(LCS::RequestStoreCalibration);
    const TATResult stored = FProfile->Type == 16 ? WriteScriptDataForResult(*FLink, kGTCalibrationScript, file)
                                                  : WriteModuleFileDataForResult(*FLink, kGTCalibrationFile, file, false);
    if (stored == TATResult::Ok)
        return TResultCode::Done;
    // The module answered: it is there, and it kept what it held.
    if (stored == TATResult::Error)
        return ModuleRefused();
    // A module that took the bytes may have lost only its OK: the caller
    // asks it what it holds. The window follows this as it follows a
    // logger that stopped answering.
    if (OnNotify)
        OnNotify(*this);
    return TResultCode::NoReply;
}
