// Model conversions: a Tamrix K9 X becomes a K9 FX, a K4 a K4 FX.
#include "TLoggerCommunication.h"

#include "Clock.h"
#include "FormatText.h"
#include "Prompter.h"
#include "RequestFailureText.h"
#include "StatusText.h"
#include "TLoggerProfile.h"
#include "TPmSerialInterfaceVantelo.h"
#include "UpgradeFiles.h"
#include "texts/Loggercommunicationstrings.h"

#include <functional>
#include <optional>
#include <vector>

namespace LCS = Loggercommunicationstrings;

namespace {
constexpr int kFXSpeed = 115200;
constexpr int kTypeK4FX = 12;
constexpr int kTypeK9FX = 13;
} // namespace

TResultCode TLoggerCommunication::ConvertToK9FX(const QString& softwareList, const QString& firmwareFile,
                                                const QString& openATList, const QString& conversionFile)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    return Convert(kTypeK9FX, conversionFile, softwareList, firmwareFile, openATList);
}

TResultCode TLoggerCommunication::ConvertToK4FX(const QString& softwareList, const QString& firmwareFile,
                                                const QString& conversionFile)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    return Convert(kTypeK4FX, conversionFile, softwareList, firmwareFile, QString());
}

std::optional<QString> TLoggerCommunication::ConversionFilesRefusal(bool toK9FX, const QString& softwareList,
                                                                    const QString& firmwareFile,
                                                                    const QString& openATList,
                                                                    const QString& conversionFile) const
{
    // The Programs folder's conversion file, unless the caller gives its own copy.
    const QString conversion =
        conversionFile.isEmpty() ? BaseFolder + QStringLiteral("Programs/") + ConversionFileName(toK9FX) : conversionFile;
    if (std::optional<QString> refusal = UnreadableFileRefusal(conversion))
        return refusal;
    return UpgradeFilesRefusal(toK9FX ? kTypeK9FX : kTypeK4FX, firmwareFile, softwareList,
                               toK9FX ? openATList : QString());
}

TResultCode TLoggerCommunication::Convert(int newType, const QString& conversionFile, const QString& softwareList,
                                          const QString& firmwareFile, const QString& openATList)
{
    if (!FProfile || !FLink)
        return TResultCode::BadArgument;
    // The conversion file makes the logger another model at once: every
    // file of the sequence is read before it goes, or nothing goes.
    const QString conversion = conversionFile.isEmpty()
        ? BaseFolder + QStringLiteral("Programs/") + ConversionFileName(newType == kTypeK9FX)
        : conversionFile;
    if (const std::optional<QString> refusal =
            ConversionFilesRefusal(newType == kTypeK9FX, softwareList, firmwareFile, openATList, conversion)) {
        FPrompter.ShowError(*refusal);
        RefuseCommand(true);
        return TResultCode::BadArgument;
    }
    // Every step ends the conversion when it fails; the operations called
    // have already told the user and the notify callback of their failure.
    TResultCode r = UpgradeDevice(conversion, QString(), QString(), true);
    if (r != TResultCode::Done)
        return r;
    if (newType == kTypeK9FX)
        FPrompter.ShowInformation(Tr(LCS::FXUpgradeRePower));
    // A link closed on purpose meanwhile is not opened again behind the
    // user's back.
    if (FClosedOnPurpose)
        return TResultCode::Cancelled;

    // From here the profile is the new model at the new speed, and says so
    // in its file, so that a restart does not bring the old model back.
    Disconnect();
    FProfile->Connection.BaudRate = kFXSpeed;
    FProfile->SetLoggerType(newType);
    if (auto* serial = dynamic_cast<TPmSerialInterfaceVantelo*>(FLink.get()))
        serial->SetBaudRate(kFXSpeed);
    if (!FProfile->SaveProfile())
        FPrompter.ShowError(FProfile->LastError());
    QString reason;
    // Whether the logger answers as its new model is read from the link
    // below; the reason adds nothing to the step's own message.
    (void)Connect(true, reason);

    const QTimeZone zone = Zone.isValid() ? Zone : QTimeZone::systemTimeZone();
    // The offset that takes the PC's local clock to UTC, read at the clock
    // step itself: the loads before it take minutes, and a daylight change
    // in between would set the logger off UTC by the change.
    const auto syncToUtc = [&] { return SyncClock(-zone.offsetFromUtc(FClock.NowUtc()) / 60); };
    std::vector<std::function<TResultCode()>> steps;
    // A module that takes no OpenAT lets the conversion go on (Done); a
    // transfer that failed ends it, told to the notify callback here since
    // the module operation reports only through its result.
    if (newType == kTypeK9FX && !openATList.isEmpty())
        steps.push_back([&] { return Fail(UpgradeOpenAT(openATList)); });
    if (newType == kTypeK4FX)
        steps.push_back(syncToUtc);
    // The activation word has no reply, and a logger whose pending programs
    // fail its own check keeps what it ran without a word: what it runs is
    // read back after the wait, and one that kept it ends the conversion
    // there, told, before anything more is sent to a logger in a state
    // nobody planned.
    const auto activate = [&] {
        TFxActivation activation;
        const TResultCode result = ActivateFXReadBack(true, activation);
        if (result == TResultCode::Cancelled || result == TResultCode::Busy)
            return result;
        if (result != TResultCode::Done) {
            // The activation step tells its own failure; a read of what the
            // logger holds, on either side of it, is told here.
            if (activation.Stage != TFxActivation::TStage::Activate && !FClosedOnPurpose && !FCommandEnd.Told)
                TellFailure(FormatText(Tr(LCS::ConversionActivationUnread),
                                       {RequestFailureText(FProtocol.get(), FConnected, Tr(LCS::ActivationStep))}));
            return result;
        }
        if (activation.Taken)
            return TResultCode::Done;
        // The logger's refusal ends the conversion as a failed step does,
        // told to the notify callback too.
        FPrompter.ShowError(Tr(LCS::ConversionActivationKept));
        RefuseCommand(true);
        if (OnNotify)
            OnNotify(*this);
        return TResultCode::BadArgument;
    };
    steps.push_back([&] { return UpgradeDevice(firmwareFile, QString(), QString(), true); });
    steps.push_back(activate);
    steps.push_back([&] { return UpgradeDevice(QString(), softwareList, QString(), true); });
    steps.push_back(activate);
    if (newType == kTypeK9FX)
        steps.push_back(syncToUtc);
    for (const auto& next : steps) {
        r = next();
        if (r != TResultCode::Done) {
            // The logger is the new model already and holds what went
            // before: an Abort from here on leaves it part-converted, and is
            // noted so (a step that stopped before its own first request
            // does not note it itself).
            if (r == TResultCode::Cancelled && !FClosedOnPurpose)
                NoteChangeUnawaited();
            return r;
        }
    }

    FProfile->SOD = 0;
    FProfile->EOD = 0;
    if (!FProfile->SaveUnloadPointers())
        FPrompter.ShowError(FProfile->LastError());
    return TResultCode::Done;
}
