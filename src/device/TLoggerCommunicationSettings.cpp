// Device settings the shell changes in one request: the clock, the logs and
// the command mode of the K8 console.
#include "TLoggerCommunication.h"

#include "ATCommands.h"
#include "Clock.h"
#include "DeviceMap.h"
#include "Prompter.h"
#include "TLoggerProfile.h"
#include "TPmPelmoraProtocol.h"
#include "texts/Loggercommunicationstrings.h"

#include <optional>

namespace LCS = Loggercommunicationstrings;

TResultCode TLoggerCommunication::SyncClock(int minutes)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FProfile || !FProtocol)
        return TResultCode::BadArgument;
    ShowStatus(Tr(LCS::SynchronisingClock));
    const QTimeZone zone = Zone.isValid() ? Zone : QTimeZone::systemTimeZone();
    const QDateTime local = FClock.NowUtc().toTimeZone(zone);
    // The offset moves the clock reading, not the instant: a daylight change
    // inside the offset must not shift the fields a second time.
    const QDateTime time = QDateTime(local.date(), local.time(), Qt::UTC).addSecs(qint64(minutes) * 60);

    if (IsGT()) {
        // The separators are the module's, whatever the PC's regional ones.
        const QByteArray command =
            "at+cclk=\"" + time.toString(QStringLiteral("yy/MM/dd,hh:mm:ss")).toLatin1() + "+00\"\r";
        NameRequest(LCS::RequestSetClock);
        const TATResult result = FLink ? SendATCommandForResult(*FLink, command) : TATResult::None;
        ShowStatus(QString());
        if (result == TATResult::Ok)
            return TResultCode::Done;
        // The module's "ERROR" is its refusal; nothing at all, its silence.
        return result == TATResult::Error ? ModuleRefused() : ModuleNoReply();
    }

    NameRequest(LCS::RequestSetClock);
    const qint64 framesBefore = FProtocol->FramesSent();
    const TResultCode r = FProtocol->SetClock(DeviceAddress(), false, time);
    if (r != TResultCode::Done)
        return FailChange(r, framesBefore);
    ShowStatus(QString());
    return TResultCode::Done;
}

TResultCode TLoggerCommunication::ClearLogs()
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FProfile || !FProtocol)
        return TResultCode::BadArgument;
    const quint16 zero = 0;
    NameRequest(LCS::RequestClearLogs);
    const qint64 framesBefore = FProtocol->FramesSent();
    const TResultCode r = FProtocol->WriteRegisters(&zero, DeviceMap::kClearLogsRegister, false, DeviceAddress(), 1);
    if (r != TResultCode::Done)
        return FailChange(r, framesBefore);
    FPrompter.ShowInformation(Tr(LCS::LogsCleared));
    return TResultCode::Done;
}

TResultCode TLoggerCommunication::SetCommandMode(quint16 value, bool entering)
{
    // Leaving console mode puts the logger back to logging: an Abort held
    // for the command that left it there does not stop that, nor makes the
    // leave that went out end as cancelled (the scope outlives the gate).
    std::optional<TAbortSpared> spared;
    if (!entering)
        spared.emplace(*this);
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FProfile || !FProtocol)
        return TResultCode::BadArgument;
    const int reg = entering ? DeviceMap::kEnterCommandModeRegister : DeviceMap::kLeaveCommandModeRegister;
    const TResultCode r = FProtocol->WriteRegistersNoReply(&value, reg, false, DeviceAddress(), 1);
    // Nothing waits after it for an answer, and Disconnect or the window's
    // close follow it at once: it is on the line before this returns.
    if (r == TResultCode::Done && FLink)
        FLink->Drain();
    return Fail(r);
}
