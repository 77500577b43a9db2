#include "ProgramActions.h"

#include "CatalogueRules.h"
#include "CommandFiles.h"
#include "DeviceReplies.h"
#include "ProgramStatus.h"
#include "ProgrammingStrings.h"
#include "Prompter.h"
#include "FormatText.h"
#include "TCommandOutcome.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "Texts.h"
#include "UpdatePaths.h"
#include "UpgradeFiles.h"
#include "texts/Langs.h"
#include "texts/Loggercommunicationstrings.h"
#include "texts/Mainstrings.h"
#include "texts/Programstrings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

bool IsK8(int type) { return type == 17 || type == 18; }
bool IsGT(int type) { return type == 16 || type == 19; }
// Models that run sent programs only once 0xA55A was written to register 0.
bool ActivationModel(int type) { return (type >= 12 && type <= 15) || IsK8(type); }

QString Filled(const TText& text, const QString& arg)
{
    return Tr(text).replace(QLatin1String("%s"), arg);
}

// The software list as the device object takes it; nothing when a path
// holds the list's separator.
std::optional<QString> SoftwareList(const QStringList& files, TPrompter& prompter)
{
    for (const QString& f : files) {
        if (f.contains(QLatin1Char(','))) {
            prompter.ShowMessageBox(Filled(Programmingstrings::CommaInPath, f), TDialogType::Error, TButton::Ok);
            return std::nullopt;
        }
    }
    return files.join(QLatin1Char(','));
}

} // namespace

std::optional<bool> ProgramActionEnabled(int tag, const TProgramActionState& s)
{
    if (tag < 221 || tag > 227)
        return std::nullopt;
    if (s.OperationRunning)
        return false;
    const int t = s.LoggerType;
    switch (tag) {
    case 221: return s.Connected && s.ProgramsFolderSet;
    case 222: return s.ProgramsFolderSet;
    case 223: return s.Connected;
    case 224: return s.Connected && !IsGT(t);
    case 225: return s.Connected && s.AnyBankIdle && !IsK8(t);
    case 226: return s.Connected && s.AnyBankRunning && !IsK8(t);
    default: return s.Connected && (t < 12 || t > 19);
    }
}

TDeviceVersions DeviceVersionsOf(const TLoggerProfile& profile)
{
    TDeviceVersions d;
    d.LoggerType = profile.Type;
    const QByteArray& cal = profile.CalibrationBlock;
    d.FirmwareText = FieldText(cal, 38, 8);
    d.PcbRevision = FieldText(cal, 16, 4);
    if (cal.size() >= 212)
        d.SoftwareVersion = qFromLittleEndian<quint16>(cal.constData() + 210);
    return d;
}

std::optional<TDeviceVersions> GTDeviceVersions(TLoggerCommunication& comms, const TLoggerProfile& profile,
                                                TPrompter& prompter)
{
    const int type = profile.Type;
    // Read as the upgrade itself reads it: a module that holds no program
    // yet runs none, and takes the first one.
    QString running;
    const TResultCode r = comms.ReadGTRunning(running);
    if (r != TResultCode::Done) {
        if (r != TResultCode::Cancelled && r != TResultCode::Busy) {
            const TCommandEnd end =
                CommandEndWithNoted(r, comms, Tr(Loggercommunicationstrings::RequestReadModulePrograms));
            if (!end.Told && end.Outcome != TCommandOutcome::ClosedByProgram)
                prompter.ShowMessageBox(FormatText(Tr(Programmingstrings::GTRunningUnread), {OutcomeReason(end, r)}),
                                        TDialogType::Error, TButton::Ok);
        }
        return std::nullopt;
    }
    TDeviceVersions d = DeviceVersionsOf(profile);
    d.FirmwareText.clear();
    d.SoftwareVersion = 0;
    const QString extension = type == 16 ? QStringLiteral(".pyc") : QStringLiteral(".bin");
    static const QRegularExpression generation(QStringLiteral("^BrellowGT_([0-9]{1,5})(\\.pyc|\\.bin)$"));
    if (const QRegularExpressionMatch m = generation.match(running); m.hasMatch() && m.captured(2) == extension && m.captured(1).toInt() <= 0x7FFF) {
        d.SoftwareVersion = static_cast<quint16>(m.captured(1).toInt());
        d.RunningGeneration = running;
    }
    return d;
}

namespace {
// A K8-family device restarts after its activation, so its link goes, on
// purpose (no lost connection); a link that could not be closed is read
// again instead.
void CloseRestartingLink(TLoggerCommunication& comms, const std::function<void()>& closeLink)
{
    if (closeLink) {
        closeLink();
        return;
    }
    comms.CloseLink();
    if (comms.Connected())
        (void)comms.RefreshDeviceInfo();
}

// A K8 whose upgrade or activation failed is in a state nobody knows (it may
// be restarting, or its line gone): the failure is told first, naming its
// cause, and the link is then closed through the same closer, so that the
// close is no lost connection and nothing says the logger is restarting.
void CloseAfterK8Failure(TLoggerCommunication& comms, const std::function<void()>& closeLink, TPrompter& prompter,
                         const TText& text, TResultCode result, bool told = false)
{
    if (!told)
        prompter.ShowMessageBox(Filled(text, OutcomeReason(comms.CommandEnd(), result)), TDialogType::Error,
                                TButton::Ok);
    if (closeLink)
        closeLink();
    else
        comms.CloseLink();
}

// A K8's version block as the logger gives it now; nothing when it could not
// be read.
std::optional<TK8VersionBlock> ReadK8Versions(TLoggerCommunication& comms, TResultCode& result)
{
    QByteArray buffer(128, '\0'); // room for every model's block
    result = comms.ReadVersionBlock(reinterpret_cast<quint8*>(buffer.data()));
    if (result != TResultCode::Done)
        return std::nullopt;
    return DecodeK8VersionBlock(buffer);
}

// Activates the firmware a K8 holds pending and tells what the logger did.
// The activation word has no reply, and a logger that refuses it (its
// pending firmware fails its own check) says nothing either: what it runs
// and holds pending is read before the word and again after the wait, and
// only the pending firmware running now, in a version block the activation
// changed, is an activation. A logger that took it has restarted: its link
// is closed as the window's Disconnect closes it. One that kept what it had is told so and keeps its link; one
// that does not answer afterwards is told that nobody knows, and its link
// is closed. Every failure is told once, naming its cause.
TResultCode ActivateK8(TLoggerCommunication& comms, TPrompter& prompter, const std::function<void()>& closeLink)
{
    const auto failed = [&](TResultCode r, const TText& text) {
        if (r == TResultCode::Cancelled || r == TResultCode::Busy)
            return r;
        CloseAfterK8Failure(comms, closeLink, prompter, text, r, comms.CommandEnd().Told);
        return r;
    };
    TResultCode r = TResultCode::Done;
    const std::optional<TK8VersionBlock> before = ReadK8Versions(comms, r);
    if (!before)
        return failed(r, Programmingstrings::K8ActivationFailedClosed);
    r = comms.WaitForFXActivation(false);
    if (r != TResultCode::Done)
        return failed(r, Programmingstrings::K8ActivationFailedClosed);
    const std::optional<TK8VersionBlock> after = ReadK8Versions(comms, r);
    if (!after && r == TResultCode::Cancelled && comms.CommandEnd().Outcome != TCommandOutcome::ClosedByProgram) {
        // The word went out before the wait: an Abort that ended the read
        // after it leaves a logger that may be restarting. Said so, and its
        // link closed as after a failure.
        prompter.ShowMessageBox(
            FormatText(Tr(Programmingstrings::SentAnswerNotAwaited), {Tr(Programmingstrings::ActivateCommand)}),
            TDialogType::Warning, TButton::Ok);
        CloseAfterK8Failure(comms, closeLink, prompter, Programmingstrings::K8ActivationUnconfirmed, r, true);
        return r;
    }
    if (!after)
        return failed(r, Programmingstrings::K8ActivationUnconfirmed);
    // The pending version running now is not enough: a logger given the
    // firmware it runs again, that refused it, runs that version too. Only a
    // version block the activation changed (nothing or another firmware
    // pending, a new running-since time) shows that the logger took it.
    const bool blockChanged = after->PendingFirmwareVersion != before->PendingFirmwareVersion
        || after->PendingFirmwareDownloaded != before->PendingFirmwareDownloaded
        || after->ActiveFirmwareLiveSince != before->ActiveFirmwareLiveSince;
    if (before->PendingFirmwareVersion != 0 && after->ActiveFirmwareVersion == before->PendingFirmwareVersion
        && blockChanged) {
        CloseRestartingLink(comms, closeLink);
        return TResultCode::Done;
    }
    const QString running = ThreePartVersionText(after->ActiveFirmwareVersion);
    const QString text = after->PendingFirmwareVersion != 0
        ? FormatText(Tr(Programmingstrings::K8ActivationKept),
                     {running, ThreePartVersionText(after->PendingFirmwareVersion)})
        : FormatText(Tr(Programmingstrings::K8ActivationKeptNothingPending), {running});
    prompter.ShowMessageBox(text, TDialogType::Error, TButton::Ok);
    comms.RefuseCommand(true);
    return TResultCode::BadArgument;
}

// Activates the programs an FX model holds pending and tells what the
// logger did. The activation word has no reply, and a logger that refuses
// it (its pending programs fail its own check) stays silent too: what it
// runs and holds pending is read before the word and again after the wait,
// and only the pending versions running now, gone live since the word, are
// an activation. One that kept what it ran is told so in a box naming the
// versions (BadArgument); one that does not tell afterwards is told that
// nobody knows. A failure of the activation itself is returned untold when
// the caller tells it (tellSilence false), as WaitForFXActivation does;
// told says whether a box told the outcome.
TResultCode ActivateFX(TLoggerCommunication& comms, int type, TPrompter& prompter, bool tellSilence, bool& told)
{
    told = false;
    const auto tell = [&](const TText& text, TResultCode r) {
        if (r != TResultCode::Cancelled && r != TResultCode::Busy && !comms.CommandEnd().Told) {
            // A line that went is told with the way on: Connect again.
            const QString box = comms.CommandEnd().Outcome == TCommandOutcome::Cut
                ? FormatText(Tr(Mainstrings::CommandLinkLost), {Tr(Loggercommunicationstrings::ActivationStep)})
                : Filled(text, OutcomeReason(comms.CommandEnd(), r));
            prompter.ShowMessageBox(box, TDialogType::Error, TButton::Ok);
            told = true;
        }
        return r;
    };
    using TStage = TLoggerCommunication::TFxActivation::TStage;
    TLoggerCommunication::TFxActivation activation;
    const TResultCode r = comms.ActivateFXReadBack(tellSilence, activation);
    if (r != TResultCode::Done) {
        if (activation.Stage == TStage::ReadBefore)
            return tellSilence ? tell(Programmingstrings::FxActivationFailed, r) : r;
        // The word went out before the wait: an Abort that ended the
        // read after it is no "nothing happened".
        const bool wordOut = activation.Stage == TStage::ReadAfter
            || (activation.Stage == TStage::Activate && comms.CommandEnd().ChangeUnawaited);
        if (wordOut && r == TResultCode::Cancelled && comms.CommandEnd().Outcome != TCommandOutcome::ClosedByProgram) {
            prompter.ShowMessageBox(FormatText(Tr(Programmingstrings::SentAnswerNotAwaited),
                                               {Tr(Programmingstrings::ActivateCommand)}),
                                    TDialogType::Warning, TButton::Ok);
            told = true;
            return r;
        }
        if (activation.Stage == TStage::ReadAfter)
            return tell(Programmingstrings::FxActivationUnconfirmed, r);
        return r;
    }
    if (activation.Taken)
        return TResultCode::Done;
    const TFxVersionBlock after = DecodeFxVersionBlock(activation.After, type == 13 || type == 14 ? 3 : 1);
    prompter.ShowMessageBox(FormatText(Tr(Programmingstrings::FxActivationKept),
                                       {VersionText(after.ActiveFirmwareVersion),
                                        VersionText(after.ActiveSoftwareVersion),
                                        VersionText(after.PendingFirmwareVersion),
                                        VersionText(after.PendingBankVersion[0])}),
                            TDialogType::Error, TButton::Ok);
    told = true;
    comms.RefuseCommand(true);
    return TResultCode::BadArgument;
}

// The refusal of the first file that cannot be sent as a program file, if
// any, naming it.
std::optional<QString> UnusableFile(const TProgramFiles& files)
{
    QStringList all = files.SoftwareFiles;
    if (!files.FirmwareFile.isEmpty())
        all.prepend(files.FirmwareFile);
    // A file counts as readable only when it opens: the permission bits
    // say nothing of who reads them, and a file that does not open here
    // would stop the upgrade after the logger was stopped. An empty one (a
    // package cut short) the logger would refuse half-way.
    for (const QString& path : all) {
        QFile file(path);
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
            return Filled(Programmingstrings::ProgramFileUnreadable, QDir::toNativeSeparators(path));
        if (file.size() == 0)
            return Filled(Programmingstrings::ProgramFileEmpty, QDir::toNativeSeparators(path));
    }
    return std::nullopt;
}
} // namespace

bool AbortedAfterPartWent(const TLoggerCommunication& comms, TResultCode result)
{
    const TCommandEnd& end = comms.CommandEnd();
    return result == TResultCode::Cancelled && end.ChangeUnawaited && end.Outcome != TCommandOutcome::ClosedByProgram;
}

namespace {
// An upgrade or conversion the user aborted once part of it went out: said
// in one box naming it, in place of a plain failure; true when it was.
bool TellPartSentAborted(const TLoggerCommunication& comms, TResultCode result, const QString& command,
                         TPrompter& prompter)
{
    if (!AbortedAfterPartWent(comms, result))
        return false;
    prompter.ShowMessageBox(FormatText(Tr(Programmingstrings::PartSentAborted), {command}), TDialogType::Warning,
                            TButton::Ok);
    return true;
}

// A Brellow GT store whose line went once the file went out to the module:
// the module may hold it, and only the module can tell, at the next
// connection's status read. Told so, not as a plain failure.
bool TellGTStoreCut(TLoggerCommunication& comms, TPrompter& prompter)
{
    const TCommandEnd& end = comms.CommandEnd();
    if (comms.GTStoreSent().isEmpty() || end.Told || end.Outcome != TCommandOutcome::Cut)
        return false;
    prompter.ShowMessageBox(FormatText(Tr(Programmingstrings::GTStoreCut), {comms.GTStoreSent()}),
                            TDialogType::Error, TButton::Ok);
    return true;
}
} // namespace

TResultCode RunAutoUpgrade(TLoggerCommunication& comms, int loggerType, const TProgramFiles& files,
                           TPrompter& prompter, const std::function<void()>& closeLink, const TCommandFiles* copy)
{
    const std::optional<QString> software = SoftwareList(files.SoftwareFiles, prompter);
    if (!software)
        return TResultCode::BadArgument;
    // A package whose catalogue names a file it does not hold is refused
    // before the logger is stopped or sent anything.
    if (const std::optional<QString> refusal = UnusableFile(files)) {
        prompter.ShowMessageBox(copy ? copy->Shown(*refusal) : *refusal, TDialogType::Error, TButton::Ok);
        return TResultCode::BadArgument;
    }
    const bool k8 = IsK8(loggerType);
    // A close the user made (Disconnect) ends the command as cancelled: it
    // is told as nothing, and the link is not closed a second time.
    // A failure the device told in a box of its own (the read of the
    // logger's details that follows the files) is not told again.
    const auto failed = [&](TResultCode r, const TText& k8Text) {
        if (r == TResultCode::Cancelled || r == TResultCode::Busy) {
            (void)TellPartSentAborted(comms, r, Tr(Programmingstrings::AutoUpgradeCommand), prompter);
            return r;
        }
        const bool told = comms.CommandEnd().Told;
        if (k8)
            CloseAfterK8Failure(comms, closeLink, prompter, k8Text, r, told);
        else if (!told && !TellGTStoreCut(comms, prompter))
            prompter.ShowMessageBox(Filled(Programmingstrings::UpgradeFailedCause, OutcomeReason(comms.CommandEnd(), r)),
                                    TDialogType::Error, TButton::Ok);
        return r;
    };
    // The package's versions: a file whose last reply was lost went in only
    // when the logger holds that version anew.
    TUpgradeVersions versions;
    if (!files.FirmwareVersion.isEmpty())
        versions.Firmware = LoggerFirmwareNumber(loggerType, files.FirmwareVersion);
    if (!files.SoftwareVersion.isEmpty())
        versions.Software = LoggerSoftwareNumber(files.SoftwareVersion);
    const TResultCode sent = comms.UpgradeDevice(files.FirmwareFile, *software, QString(), true, versions);
    if (sent != TResultCode::Done)
        return failed(sent, Programmingstrings::K8UpgradeFailedClosed);
    if (!ActivationModel(loggerType))
        return sent;
    if (k8)
        return ActivateK8(comms, prompter, closeLink);
    // The failure is told once, below, naming its cause; a logger that
    // kept what it ran has been told so.
    bool told = false;
    const TResultCode activated = ActivateFX(comms, loggerType, prompter, false, told);
    if (activated != TResultCode::Done && !told)
        return failed(activated, Programmingstrings::K8ActivationFailedClosed);
    return activated;
}

int ManualBankCount(int loggerType)
{
    if (IsK8(loggerType))
        return 0;
    return qMax(1, ModelBankCount(loggerType));
}

bool ManualOKEnabled(const TManualUpgradeRequest& r, bool operationRunning)
{
    if (operationRunning)
        return false;
    if (IsK8(r.LoggerType))
        return !r.FirmwareFile.isEmpty();
    if (!r.Software && !r.Firmware && !r.OpenAT)
        return false;
    if (r.Software) {
        const int banks = ManualBankCount(r.LoggerType);
        for (int n = 0; n < banks; ++n)
            if (n >= r.BankFiles.size() || r.BankFiles.at(n).isEmpty())
                return false;
    }
    return (!r.Firmware || !r.FirmwareFile.isEmpty()) && (!r.OpenAT || !r.OpenATFile.isEmpty());
}

QString ManualOKMissing(const TManualUpgradeRequest& r)
{
    if (IsK8(r.LoggerType))
        return r.FirmwareFile.isEmpty() ? Tr(Programmingstrings::ManualK8FirmwareMissing) : QString();
    // The page of a Brellow GT hides the firmware and OpenAT boxes: the
    // text names only what it shows.
    if (!r.Software && !r.Firmware && !r.OpenAT)
        return Tr(IsGT(r.LoggerType) ? Programmingstrings::ManualGTNothingTicked : Programmingstrings::ManualNothingTicked);
    if (r.Software) {
        QStringList missing;
        for (int n = 0; n < ManualBankCount(r.LoggerType); ++n)
            if (n >= r.BankFiles.size() || r.BankFiles.at(n).isEmpty())
                missing << QStringLiteral("Bank %1").arg(n + 1);
        // "Every bank" only where the model has more than one.
        if (missing.size() == 1)
            return FormatText(Tr(ManualBankCount(r.LoggerType) > 1 ? Programmingstrings::ManualBankMissing
                                                                  : Programmingstrings::ManualOnlyBankMissing),
                              {missing.front()});
        if (!missing.isEmpty()) {
            const QString last = missing.takeLast();
            return FormatText(Tr(Programmingstrings::ManualBanksMissing),
                              {missing.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last});
        }
    }
    if (r.Firmware && r.FirmwareFile.isEmpty())
        return Tr(Programmingstrings::ManualFirmwareMissing);
    if (r.OpenAT && r.OpenATFile.isEmpty())
        return Tr(Programmingstrings::ManualOpenATMissing);
    return {};
}

namespace {
struct TManualFiles {
    QString Firmware;
    QStringList Software;
    QString OpenAT;
};
TManualFiles ManualFiles(const TManualUpgradeRequest& r)
{
    TManualFiles f;
    const bool k8 = IsK8(r.LoggerType);
    if (k8 || r.Firmware)
        f.Firmware = r.FirmwareFile;
    if (!k8 && r.Software)
        f.Software = r.BankFiles.mid(0, ManualBankCount(r.LoggerType));
    if (!k8 && r.OpenAT && !IsGT(r.LoggerType))
        f.OpenAT = r.OpenATFile;
    return f;
}
} // namespace

QString ManualConfirmationText(const TManualUpgradeRequest& r)
{
    const TManualFiles f = ManualFiles(r);
    QString text = Tr(Programstrings::Warning1);
    if (IsK8(r.LoggerType) || r.Firmware)
        text += Tr(Programstrings::Warning2) + f.Firmware + QLatin1Char('\n');
    if (!IsK8(r.LoggerType) && r.Software) {
        text += Tr(Programstrings::Warning3);
        for (const QString& bank : f.Software)
            text += bank + QLatin1Char('\n');
    }
    if (!IsK8(r.LoggerType) && r.OpenAT && !IsGT(r.LoggerType))
        text += Tr(Programstrings::Warning4) + f.OpenAT + QLatin1Char('\n');
    return text + Tr(Programstrings::Warning5);
}

TResultCode RunManualUpgrade(TLoggerCommunication& comms, const TManualUpgradeRequest& request, TPrompter& prompter)
{
    if (!comms.Connected()) {
        prompter.ShowMessageBox(Tr(Programstrings::ProgramOKNoDevice), TDialogType::Confirmation, TButton::Ok);
        return TResultCode::BadArgument;
    }
    const TManualFiles f = ManualFiles(request);
    if (!SoftwareList(f.Software, prompter))
        return TResultCode::BadArgument;
    // Every chosen file is read once, here, into the command's own copy, and
    // what is sent is that copy: a file replaced while the user reads the
    // question (another window installing a package) does not reach the
    // logger in part.
    // All of them in one hold of the Programs folder: an install by another
    // window or program between two copies would mix two packages.
    TCommandFiles copy(request.ProgramsFolder);
    std::vector<std::pair<QString, QString>> chosen{{f.Firmware, QStringLiteral("firmware")}};
    for (qsizetype i = 0; i < f.Software.size(); ++i)
        chosen.emplace_back(f.Software.at(i), QStringLiteral("bank%1").arg(i + 1));
    // The module's pair of files (or one file for both), each its own.
    const qsizetype comma = f.OpenAT.indexOf(QLatin1Char(','));
    const QStringList parts = f.OpenAT.isEmpty() ? QStringList()
                              : comma >= 0      ? QStringList{f.OpenAT.left(comma), f.OpenAT.mid(comma + 1)}
                                                : QStringList{f.OpenAT};
    for (qsizetype i = 0; i < parts.size(); ++i)
        chosen.emplace_back(parts.at(i), QStringLiteral("openat%1").arg(i + 1));
    const std::optional<QStringList> copies = copy.TakeFiles(chosen, request.AfterEachFileTaken);
    const bool all = copies.has_value();
    TManualFiles sent;
    if (all) {
        sent.Firmware = copies->at(0);
        sent.Software = copies->mid(1, f.Software.size());
        sent.OpenAT = copies->mid(1 + f.Software.size()).join(QLatin1Char(','));
    }
    if (!all) {
        prompter.ShowMessageBox(Filled(Programmingstrings::ProgramFilesNotTaken, copy.Problem()), TDialogType::Error,
                                TButton::Ok);
        return TResultCode::BadArgument;
    }
    const std::optional<QString> software = SoftwareList(sent.Software, prompter);
    if (!software)
        return TResultCode::BadArgument;
    // Every chosen file is checked (and a module file's name) before any
    // question: a refusal names the file as the user chose it, and the
    // device and its connection stay as they were.
    if (const std::optional<QString> refusal =
            UpgradeFilesRefusal(request.LoggerType, sent.Firmware, *software, sent.OpenAT)) {
        prompter.ShowMessageBox(copy.Shown(*refusal), TDialogType::Error, TButton::Ok);
        return TResultCode::BadArgument;
    }
    if (request.LoggerType == 13 && request.Software && !request.CellularModem.isEmpty()) {
        const TText& warning = request.CellularModem == QLatin1String("CellMaxon") ? Programstrings::Warning6
                                                                                   : Programstrings::Warning7;
        if (prompter.ShowMessageBox(Tr(warning), TDialogType::Warning, TButton::Ok | TButton::Cancel)
            != TModalResult::Ok)
            return TResultCode::Cancelled;
    }
    if (prompter.ShowMessageBox(ManualConfirmationText(request), TDialogType::Warning, TButton::Ok | TButton::Cancel)
        != TModalResult::Ok)
        return TResultCode::Cancelled;
    const TResultCode r = comms.UpgradeDevice(sent.Firmware, *software, sent.OpenAT, true);
    if (r != TResultCode::Done) {
        // A K8 whose upgrade failed is in a state nobody knows: the cause is
        // told and the link closed, as after a failed Auto Upgrade. A close
        // the user made (Disconnect, Abort) is told as nothing.
        // A failure the device told in a box of its own is not told again.
        const bool told = comms.CommandEnd().Told;
        const bool toldCut = IsGT(request.LoggerType) && TellGTStoreCut(comms, prompter);
        const bool toldPart =
            !told && !toldCut && TellPartSentAborted(comms, r, Tr(Programmingstrings::ManualUpgradeCommand), prompter);
        if (!told && !toldCut && !toldPart && !IsK8(request.LoggerType))
            prompter.ShowMessageBox(WithOutcomeCause(Tr(Programstrings::ProgramFailure), comms.CommandEnd(), r), TDialogType::Error,
                                    TButton::Ok);
        else if (!told && IsK8(request.LoggerType) && r != TResultCode::Cancelled && r != TResultCode::Busy)
            prompter.ShowMessageBox(Filled(Programmingstrings::K8UpgradeFailedClosed, OutcomeReason(comms.CommandEnd(), r)),
                                    TDialogType::Error, TButton::Ok);
        // Closed on purpose: the failure has been told, the link is not lost.
        // A refusal before anything of the device changed (a file it cannot
        // take, a module that already runs the generation) leaves the device
        // as it was, its link too: a GT module is not restarted for it.
        if (comms.UpgradeTouchedDevice() || comms.CommandEnd().Outcome != TCommandOutcome::Refused)
            comms.CloseLink();
    }
    return r;
}

TActivationRefusal CheckActivationRules(const TProgramStatus& s)
{
    if (!s.Fx)
        return TActivationRefusal::Invalid;
    const TFxVersionBlock& b = *s.Fx;
    if (b.IsPendingError(b.PendingFirmwareChecksum) || b.IsPendingError(b.PendingBankChecksum[0]))
        return TActivationRefusal::Invalid;
    const int m = b.PendingSoftwareMinFirmware;
    const int p = b.PendingFirmwareVersion;
    const int a = b.ActiveFirmwareVersion;
    const int sw = b.PendingBankVersion[0];
    if (p > 0 && a > p)
        return TActivationRefusal::FirmwareDown;
    if (m > p && p > 0 && sw > 0)
        return TActivationRefusal::MinFirmwarePending;
    if (m > a && p == 0 && sw > 0)
        return TActivationRefusal::MinFirmwareActive;
    if ((s.LoggerType == 13 || s.LoggerType == 14) && sw > 0) {
        for (size_t n = 1; n < 3; ++n)
            if (b.IsPendingError(b.PendingBankChecksum[n]) || b.PendingBankVersion[n] != b.PendingBankVersion[0])
                return TActivationRefusal::SoftwareBanks;
    }
    return TActivationRefusal::None;
}

const TText* ActivationRefusalText(TActivationRefusal refusal)
{
    switch (refusal) {
    case TActivationRefusal::Invalid: return &Programstrings::ActivateInvalid;
    case TActivationRefusal::FirmwareDown: return &Programstrings::ActivateFWDown;
    case TActivationRefusal::MinFirmwarePending: return &Programstrings::ActivateMinFW1;
    case TActivationRefusal::MinFirmwareActive: return &Programstrings::ActivateMinFW2;
    case TActivationRefusal::SoftwareBanks: return &Programstrings::ActivateSWBanks;
    case TActivationRefusal::None: break;
    }
    return nullptr;
}

QString GTFileName(int loggerType, int number)
{
    return QStringLiteral("BrellowGT_%1%2")
        .arg(number, 3, 10, QLatin1Char('0'))
        .arg(loggerType == 16 ? QLatin1String(".pyc") : QLatin1String(".bin"));
}

std::optional<TResultCode> RunActivation(TLoggerCommunication& comms, const TProgramStatus& status,
                                         TPrompter& prompter, const std::function<void()>& closeLink)
{
    const int t = status.LoggerType;
    if (IsK8(t)) {
        // Nothing pending: the logger would restart for nothing and drop the link.
        if (!status.K8 || status.K8->PendingFirmwareVersion == 0) {
            prompter.ShowMessageBox(Tr(Programmingstrings::NothingPendingK8), TDialogType::Information, TButton::Ok);
            return std::nullopt;
        }
        // A failure is told once, by the box that names its cause.
        return ActivateK8(comms, prompter, closeLink);
    }
    if (IsGT(t)) {
        // What a switch left behind is not switched back to.
        if (!status.GT || status.GT->PendingLeftBySwitch)
            return std::nullopt;
        const QString pending = GTFileName(t, status.GT->PendingNumber);
        // A module that runs no generation (nothing listed as running) has
        // none to remove: asking it to remove "BrellowGT_000" would be
        // refused, and a switch it took told as failed.
        const bool runsNone = status.GT->ActiveNumber == 0 && status.GT->ActiveSize == 0;
        const QString active = runsNone ? QString() : GTFileName(t, status.GT->ActiveNumber);
        const TResultCode r = t == 16 ? comms.SwitchGTScript(pending, active) : comms.SwitchGTProgram(pending, active);
        // The module's refusal or silence is told, naming the step. Where
        // the module was told to switch and a later step failed, what it
        // runs was read back: a switch it took is told as taken, with the
        // old generation it still holds.
        if (r != TResultCode::Done && r != TResultCode::Cancelled && r != TResultCode::Busy) {
            const TCommandEnd end = CommandEndWithNoted(r, comms, Tr(Loggercommunicationstrings::ModuleSwitchStep));
            if (!end.Told && end.Outcome != TCommandOutcome::ClosedByProgram) {
                if (const auto& back = comms.GTSwitchReadBack()) {
                    const QString cause = OutcomeReason(end, r);
                    const bool taken = back->Running == pending;
                    const QString text = taken && runsNone
                        ? FormatText(Tr(Programmingstrings::GTSwitchTakenNoOld), {pending, cause})
                        : taken
                        ? FormatText(Tr(back->OldKept ? Programmingstrings::GTSwitchTakenOldKept
                                                      : Programmingstrings::GTSwitchTakenOldGone),
                                     {pending, active, cause})
                        : FormatText(Tr(Programmingstrings::GTSwitchNotTaken),
                                     {back->Running.isEmpty() ? Tr(Programmingstrings::GTNoGeneration) : back->Running,
                                      pending, cause});
                    prompter.ShowMessageBox(text, taken ? TDialogType::Warning : TDialogType::Error, TButton::Ok);
                } else if (comms.GTSwitchReached() != TLoggerCommunication::TGTSwitchReached::Nothing) {
                    // The module was told to switch and could not be asked
                    // afterwards (the line went, or it kept quiet): what it
                    // may run is told, never a plain failure.
                    const QString cause = OutcomeReason(end, r);
                    const QString text =
                        comms.GTSwitchReached() == TLoggerCommunication::TGTSwitchReached::SwitchTaken
                        ? FormatText(Tr(Programmingstrings::GTSwitchTakenRemovalUnknown), {pending, active, cause})
                        : runsNone ? FormatText(Tr(Programmingstrings::GTSwitchUnknownNoOld), {pending, cause})
                                   : FormatText(Tr(Programmingstrings::GTSwitchUnknown), {pending, active, cause});
                    prompter.ShowMessageBox(text, TDialogType::Warning, TButton::Ok);
                } else if (const QString text = OutcomeMessage(end); !text.isEmpty()) {
                    prompter.ShowMessageBox(text, TDialogType::Error, TButton::Ok);
                }
            }
        }
        return r;
    }
    const TActivationRefusal refusal = CheckActivationRules(status);
    if (const TText* text = ActivationRefusalText(refusal)) {
        prompter.ShowMessageBox(Tr(*text), TDialogType::Error, TButton::Ok);
        return std::nullopt;
    }
    bool told = false;
    return ActivateFX(comms, t, prompter, true, told);
}

TClearChoice AskClearDevice(int loggerType, TPrompter& prompter)
{
    const bool k8 = IsK8(loggerType);
    const QString text = Tr(k8 ? Programstrings::ClearDeviceConfirmK8 : Programstrings::ClearDeviceConfirm);
    const QString everything = k8 ? QStringLiteral("Clear logged data AND device configuration")
                                  : QStringLiteral("Clear software, logged data AND config");
    const QString logsOnly = k8 ? QStringLiteral("Clear logged data ONLY (retain config)")
                                : QStringLiteral("Clear logged data ONLY (retain config and software)");
    // The two kinds of clear are two answer buttons beside No.
    const int answer = prompter.AskDestructive(text, TDialogType::Information,
                                               TButton::Yes | TButton::YesToAll | TButton::No,
                                               {{TButton::Yes, everything}, {TButton::YesToAll, logsOnly}});
    if (answer == TModalResult::Yes)
        return TClearChoice::Everything;
    if (answer == TModalResult::YesToAll)
        return TClearChoice::LogsOnly;
    return TClearChoice::Cancelled;
}

namespace {

// A program command that failed is told in one box: the command by its
// name with the cause its outcome names, and the request that failed.
// Nothing when the command told it in a box of its own, when the user
// cancelled, or when the program closed the link (the close tells itself).
void TellProgramCommandFailure(TLoggerCommunication& comms, TResultCode result, const TText& command,
                               TPrompter& prompter)
{
    if (result == TResultCode::Done || result == TResultCode::Busy)
        return;
    const TCommandEnd end = CommandEndWithNoted(result, comms, Tr(command));
    if (end.Told || end.Outcome == TCommandOutcome::ClosedByProgram)
        return;
    QString text = OutcomeMessage(end);
    if (text.isEmpty())
        return;
    if (!end.Request.isEmpty())
        text += QStringLiteral("\r\n") + FormatText(Tr(Mainstrings::FailedRequest), {end.Request});
    prompter.ShowMessageBox(text, TDialogType::Error, TButton::Ok);
}

// An Abort that ended the wait for the answer to a change that had gone
// out is no "nothing happened": the logger may have acted on it. Said in
// one box naming the command; true when it was.
bool TellSentUnawaited(TLoggerCommunication& comms, TResultCode result, const TText& command, TPrompter& prompter)
{
    if (result != TResultCode::Cancelled || !comms.CommandEnd().ChangeUnawaited)
        return false;
    prompter.ShowMessageBox(FormatText(Tr(Programmingstrings::SentAnswerNotAwaited), {Tr(command)}),
                            TDialogType::Warning, TButton::Ok);
    return true;
}

} // namespace

TAfterProgramCommand RunProgramCommand(int tag, TLoggerCommunication& comms, TPrompter& prompter)
{
    const int type = comms.Profile() ? comms.Profile()->Type : 0;
    // What the device did is read back; a command that failed is told, and
    // leaves the device's state unknown.
    const auto after = [&](TResultCode r, const TText& failedText) {
        if (TellSentUnawaited(comms, r, failedText, prompter))
            return TAfterProgramCommand::NotKnown;
        TellProgramCommandFailure(comms, r, failedText, prompter);
        return r == TResultCode::Done ? TAfterProgramCommand::ReadBack : TAfterProgramCommand::Rebuild;
    };
    switch (tag) {
    case 224:
        switch (AskClearDevice(type, prompter)) {
        case TClearChoice::Everything: return after(comms.ClearDevice(), Langs::Main_actClearDevice);
        case TClearChoice::LogsOnly: {
            // The programs are untouched: the screen stays as it was, unless
            // the clear failed and the device's state is not known.
            const TResultCode r = comms.ClearLogs();
            if (TellSentUnawaited(comms, r, Langs::Main_actClearLogs, prompter))
                return TAfterProgramCommand::Unchanged;
            TellProgramCommandFailure(comms, r, Langs::Main_actClearLogs, prompter);
            return r == TResultCode::Done ? TAfterProgramCommand::Unchanged : TAfterProgramCommand::Rebuild;
        }
        case TClearChoice::Cancelled: return TAfterProgramCommand::Unchanged;
        }
        return TAfterProgramCommand::Unchanged;
    case 225: return after(comms.StartProgram(), Langs::Main_actStartPrograms);
    case 226: return after(comms.StopProgram(), Langs::Main_actStopPrograms);
    case 227:
        if (prompter.AskDestructive(Tr(Programstrings::DeleteSoftwareConfirm), TDialogType::Information,
                                    TButton::YesNo) != TModalResult::Yes)
            return TAfterProgramCommand::Unchanged;
        return after(comms.DeleteSoftwareBanks(), Langs::Main_actDeleteProgram);
    default: return TAfterProgramCommand::Unchanged;
    }
}

QString ProgramsStateText(const TProgramStatus& status)
{
    if (!status.BankWord)
        return Tr(Programmingstrings::ProgramsStateUnknown);
    return Tr(status.AnyBankRunning ? Programmingstrings::ProgramsRunning : Programmingstrings::ProgramsStopped);
}

TResultCode RunConversion(int tag, TLoggerCommunication& comms, const QString& programsFolder, TPrompter& prompter)
{
    const bool k9 = tag == 301;
    const QString modelText = k9 ? QStringLiteral("Tamrix K9FX") : QStringLiteral("Tamrix K4FX");
    if (!comms.Profile())
        return TResultCode::BadArgument;
    // The package's catalogue names every other file: without it there is
    // no package (one box says so), and one that cannot be read is refused
    // in one box naming it, before anything else is asked.
    const QString catalogue = QDir(programsFolder).filePath(QString::fromLatin1(kCatalogueFileName));
    if (!QFileInfo::exists(catalogue)) {
        prompter.ShowMessageBox(Filled(Programmingstrings::ConversionFilesMissing, modelText), TDialogType::Error,
                                TButton::Ok);
        return TResultCode::BadArgument;
    }
    if (const std::optional<QString> refusal = UnreadableFileRefusal(catalogue)) {
        prompter.ShowMessageBox(*refusal, TDialogType::Error, TButton::Ok);
        return TResultCode::BadArgument;
    }
    // From here the conversion works from its own copy of the package, taken
    // whole: a package another window installs meanwhile is not mixed in.
    const QString model = k9 ? QStringLiteral("TamrixK9FX") : QStringLiteral("TamrixK4FX");
    const QString commsType = k9 ? QStringLiteral("CellSierra") : QStringLiteral("NoModem");
    TCommandFiles copy(programsFolder);
    if (!copy.TakePackage(model, QStringLiteral("Standard"), commsType, k9, {ConversionFileName(k9)})) {
        prompter.ShowMessageBox(Filled(Programmingstrings::ProgramFilesNotTaken, copy.Problem()), TDialogType::Error,
                                TButton::Ok);
        return TResultCode::BadArgument;
    }
    const QString package = copy.PackageFolder();
    QString openAT;
    if (k9)
        openAT = GetOpenATFiles(package, prompter);
    const TDeviceVersions device = DeviceVersionsOf(*comms.Profile());
    const TProgramFiles files =
        SelectProgramFiles(package, model, QStringLiteral("Standard"), commsType, device, true, prompter);
    const bool complete = !files.CatalogueError && !files.FirmwareFile.isEmpty() && !files.SoftwareFiles.isEmpty()
        && (!k9 || !openAT.isEmpty());
    if (!complete) {
        prompter.ShowMessageBox(Filled(Programmingstrings::ConversionFilesMissing, modelText), TDialogType::Error,
                                TButton::Ok);
        return TResultCode::BadArgument;
    }
    const std::optional<QString> software = SoftwareList(files.SoftwareFiles, prompter);
    if (!software)
        return TResultCode::BadArgument;
    // A file the package names but does not hold would stop the conversion
    // after the logger became the new model: refused here, told once.
    const QString conversion = JoinPath(package, ConversionFileName(k9));
    if (const std::optional<QString> refusal =
            comms.ConversionFilesRefusal(k9, *software, files.FirmwareFile, openAT, conversion)) {
        prompter.ShowMessageBox(copy.Shown(*refusal), TDialogType::Error, TButton::Ok);
        return TResultCode::BadArgument;
    }
    const TResultCode r = k9 ? comms.ConvertToK9FX(*software, files.FirmwareFile, openAT, conversion)
                             : comms.ConvertToK4FX(*software, files.FirmwareFile, conversion);
    if (TellPartSentAborted(comms, r, Filled(Programmingstrings::ConversionCommand, modelText), prompter))
        return r;
    prompter.ShowMessageBox(
        WithOutcomeCause(Filled(r == TResultCode::Done ? Programstrings::UpgradeProcessSuccess
                                                       : Programstrings::UpgradeProcessFail,
                                modelText),
                         comms.CommandEnd(), r),
        TDialogType::Information, TButton::Ok);
    return r;
}
