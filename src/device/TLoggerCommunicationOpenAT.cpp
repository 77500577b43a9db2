// The cellular module's OpenAT firmware, loaded over XMODEM through the
// logger's pass-through.
#include "TLoggerCommunication.h"

#include "ATCommands.h"
#include "Clock.h"
#include "Prompter.h"
#include "StatusText.h"
#include "TLoggerProfile.h"
#include "TPmPelmoraProtocol.h"
#include "TPmSerialInterfaceVantelo.h"
#include "TXModemSender.h"
#include "texts/Loggercommunicationstrings.h"

#include <QFile>

namespace LCS = Loggercommunicationstrings;

namespace {

constexpr int kPassThroughRegister = 2;
constexpr quint16 kPassThroughWord = 0xAA55;
constexpr int kModuleSpeed = 115200;
constexpr double kModuleFirmwareThreshold = 7.53;
constexpr double kOpenATThreshold = 1.40;
constexpr int kXModemPacket = 128;
constexpr int kModuleRestartCycles = 50;
constexpr int kModuleRestartCycleMs = 300;
const char* const kQ2698 = "_Q2698";

// The version in a file name: the four characters before a four-character
// extension ("..._1_40.dwl" gives 1.40); 0 when they are no number.
double FileOpenATVersion(const QString& path)
{
    QString digits = path.mid(path.size() - 8, 4);
    digits.replace(QLatin1Char('_'), QLatin1Char('.'));
    bool ok = false;
    const double v = digits.toDouble(&ok);
    return ok ? v : 0.0;
}

} // namespace

TResultCode TLoggerCommunication::UpgradeOpenAT(const QString& openATList)
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    FOpenATNotLoaded = false;
    if (!FProfile || !FProtocol || !FLink || openATList.isEmpty())
        return TResultCode::BadArgument;
    // The module is reached by passing the logger's serial line through.
    auto* serial = dynamic_cast<TPmSerialInterfaceVantelo*>(FLink.get());
    if (!serial) {
        FPrompter.ShowError(Tr(LCS::OpenATSerialOnly));
        FOpenATNotLoaded = true;
        return TResultCode::Done;
    }
    const qsizetype comma = openATList.indexOf(QLatin1Char(','));
    const QString q24File = comma >= 0 ? openATList.left(comma) : openATList;
    const QString q26File = comma >= 0 ? openATList.mid(comma + 1) : openATList;

    int reported = 0;
    TResultCode r = FProtocol->ReadDeviceType(reported, DeviceAddress(), false);
    if (r != TResultCode::Done) {
        r = Fail(r);
        if (!FClosedOnPurpose)
            FPrompter.ShowError(Tr(LCS::NoResponse));
        return r;
    }
    ShowStatus(Tr(LCS::PrepareOpenAT));
    const quint16 word = kPassThroughWord;
    r = FProtocol->WriteRegistersNoReply(&word, kPassThroughRegister, false, DeviceAddress(), 1);
    if (r != TResultCode::Done)
        return Fail(r);

    // From here the line reaches the module: the packet protocol hears
    // nothing until the end phase gives its receive handler back.
    const auto savedRx = FLink->OnRx;
    FLink->OnRx = nullptr;
    // A line closed on purpose is never opened again here.
    const auto reopenAt = [&](int speed) {
        if (FClosedOnPurpose || serial->GetBaudRate() == speed)
            return;
        serial->Close();
        serial->SetBaudRate(speed);
        QString error;
        // A port that does not open again is found by the next exchange,
        // which fails as a link that is gone.
        (void)serial->Open(error);
    };
    (void)WaitFor(FClock, 500, 10);
    reopenAt(kModuleSpeed);

    // A line closed on purpose meanwhile has no module to ask.
    QString module = FClosedOnPurpose ? QString() : IdentifyModem(*FLink);
    double moduleVersion = 0;
    if (module.contains(QLatin1String(kQ2698))) {
        bool ok = false;
        moduleVersion = module.left(4).toDouble(&ok);
        if (!ok)
            moduleVersion = 0;
        module = QStringLiteral("Q2698");
    }
    const double fileVersion = FileOpenATVersion(q26File);
    const bool brellowFXQ2698 = FProfile->Type == 14 && module == QLatin1String("Q2698");

    // A module that takes no OpenAT (a Maxon, a silent or an unknown one, or
    // one whose own firmware must come first) ends the step with nothing
    // loaded and result Done: the logger itself is fine, so a conversion or
    // an upgrade that called this goes on. The user has been told why.
    bool downloadMode = false;
    bool sending = false;
    r = TResultCode::Done;
    if (FClosedOnPurpose) {
        r = TResultCode::Cancelled; // told nothing: the end phase below returns
    } else if (brellowFXQ2698 && moduleVersion < kModuleFirmwareThreshold && fileVersion >= kOpenATThreshold) {
        FPrompter.ShowError(Tr(LCS::ModemFWUgradeRequired));
    } else if (module == QLatin1String("NoResponse")) {
        FPrompter.ShowError(Tr(LCS::NoModemResponse));
    } else if (module != QLatin1String("Q26") && module != QLatin1String("Q24+") && module != QLatin1String("Q2406")
               && module != QLatin1String("Q2698")) {
        // A Maxon module takes no OpenAT; any other is not known.
        FPrompter.ShowError(Tr(module == QLatin1String("Maxon") ? LCS::OpenATMaxon : LCS::UnknownModem));
    } else if (brellowFXQ2698 && fileVersion == 0 && moduleVersion < kModuleFirmwareThreshold
               && FPrompter.ShowMessageBox(Tr(LCS::ModemFWUgradeUnknown), TDialogType::Confirmation,
                                           TButton::Yes | TButton::No)
                   != TModalResult::Yes) {
        downloadMode = true; // declined: nothing sent, the module is restarted all the same
    } else {
        downloadMode = true;
        sending = true;
        EnterModemDownloadMode(*FLink);
        const bool q26 = module == QLatin1String("Q26") || module == QLatin1String("Q2698");
        QFile file(q26 ? q26File : q24File);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        if (bytes.isEmpty()) {
            r = TResultCode::BadArgument;
        } else {
            const int packets = int(bytes.size() / kXModemPacket) + 1;
            TXModemSender sender(*FLink);
            sender.OneK = false;
            sender.Aborted = [this] { return Aborted(); };
            int lastPacket = 0;
            sender.Progress = [&](int packet, int) {
                lastPacket = packet;
                ShowStatus(FormatText(LCS::SendingOpenAT, packet, packets));
            };
            const TXModemResult sent = sender.Send(bytes);
            const int blocks = int((bytes.size() + kXModemPacket - 1) / kXModemPacket);
            // A Q2698 leaves the end of transmission unanswered after the
            // last block: that transfer went through.
            const bool q2698Exception = sent == TXModemResult::EotNotAcknowledged && module == QLatin1String("Q2698")
                && lastPacket == blocks;
            if (sent == TXModemResult::Done || q2698Exception) {
                r = TResultCode::Done;
            } else if (sent == TXModemResult::Cancelled || FClosedOnPurpose) {
                // Abort, or the line closed on purpose under the transfer.
                r = TResultCode::Cancelled;
            } else {
                FPrompter.ShowError(Tr(LCS::OpenAtFailed) + QStringLiteral("\n\nError code: ")
                                    + XModemResultText(sent));
                r = TResultCode::NoReply;
            }
        }
    }

    FOpenATNotLoaded = !sending && r == TResultCode::Done;
    if (downloadMode && !FClosedOnPurpose) {
        RestartModem(*FLink);
        if (WaitWithDots(Tr(LCS::WaitingModem), kModuleRestartCycles, kModuleRestartCycleMs)) {
            // What the module says to the start is not its version: the
            // version read that follows tells whether it runs.
            (void)StartOpenATApplication(*FLink);
            if (!FClosedOnPurpose)
                FPrompter.ShowInformation(ReadModemVersion(*FLink));
        }
    }
    // The link was closed on purpose (Disconnect, another view): the end
    // phase has no line to use and asks nothing of the user.
    if (FClosedOnPurpose) {
        FLink->OnRx = savedRx;
        ShowStatus(QString());
        return TResultCode::Cancelled;
    }

    // End phase, on every path: the profile's speed, the logger out of
    // pass-through, the protocol's receive handler.
    reopenAt(FProfile->Connection.BaudRate > 0 ? FProfile->Connection.BaudRate : kModuleSpeed);
    ShowStatus(QString());
    const int type = FProfile->Type;
    if (type == 13 || type == 14) {
        FLink->SetDTR(!FLink->GetDTR());
        (void)WaitFor(FClock, 4500, 10);
        FLink->SetDTR(!FLink->GetDTR());
    } else if (type == 11) {
        FPrompter.ShowInformation(Tr(LCS::RePower));
    } else {
        FPrompter.ShowInformation(Tr(LCS::KeyPress));
    }
    (void)WaitFor(FClock, 1000, 10);
    FLink->OnRx = savedRx;
    return r;
}
