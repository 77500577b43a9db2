#include "TEditorSession.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopedValueRollback>

#include "Burn.h"
#include "Clock.h"
#include "SaveFileCommit.h"
#include "ConfigFileAccess.h"
#include "ConfigHelpers.h"
#include "ConfigFileVariants.h"
#include "FormatText.h"
#include "ImageCodec.h"
#include "ModelPlans.h"
#include "Prompter.h"
#include "Registry.h"
#include "TConfigFileStore.h"
#include "TLoggerProfile.h"
#include "Texts.h"
#include "texts/Cfgstr.h"
#include "texts/Loggercommunicationstrings.h"

namespace {

const QString kFolderValue = QStringLiteral("ConfigManualDirectory");
constexpr quint32 kAllSections = 0xFFFFFF;
// The device's result for a configuration it refused before sending any of it.
constexpr int kNothingSendable = 3;
// The device's result for a call the user cancelled (the Abort button).
constexpr int kCancelled = 2;
// The device's result for a call refused because another command holds it:
// nothing went out.
constexpr int kDeviceBusy = 4;

// Marks the device busy for the life of an action.
class TBusyMark {
public:
    explicit TBusyMark(const TEditorDevice& device, bool mark) : FDevice(device), FMark(mark && device.SetBusy)
    {
        if (FMark)
            FDevice.SetBusy(true);
    }
    ~TBusyMark()
    {
        if (FMark)
            FDevice.SetBusy(false);
    }
    TBusyMark(const TBusyMark&) = delete;
    TBusyMark& operator=(const TBusyMark&) = delete;

private:
    const TEditorDevice& FDevice;
    bool FMark;
};

} // namespace

TEditorSession::TEditorSession(const TEditorModel& model, TServices services, TEditorDevice device)
    : FModel(model), FServices(std::move(services)), FDevice(std::move(device))
{
}

void TEditorSession::Initialise()
{
    // The address goes with the image (opened, discarded, loaded, reset):
    // one set for the image before is no longer the user's. A profile
    // without an address has none to move to.
    TargetCommsAddress = OpenedCommsAddress();
    SecurityString = SecurityStringOf(FServices.Profile.CalibrationBlock);
    if (FWorking.isEmpty()) {
        const QByteArray* image = FServices.Profile.ModelImage();
        FWorking = image ? image->left(FModel.ImageSize) : QByteArray();
        FWorking.append(QByteArray(FModel.ImageSize - FWorking.size(), '\0'));
    }
    if (FModel.ClearsFlagsOnInitialise)
        FModified = false;
    FSettledLive = false;
}

quint16 TEditorSession::OpenedCommsAddress() const
{
    return FServices.Profile.CommsAddr >= 0 ? quint16(FServices.Profile.CommsAddr) : quint16(0);
}

void TEditorSession::Clear()
{
    BurnBytes(FWorking);
    FWorking.clear();
    BurnBytes(FFileSave);
    FFileSave.clear();
}

bool TEditorSession::Changed() const
{
    return ChangedWith(FWorking, TargetCommsAddress, SecurityString);
}

bool TEditorSession::ChangedWith(const QByteArray& working, quint16 address, const QString& security) const
{
    // The address and the security string are written apart from the image:
    // an edit of only one of them is a change too.
    const TLoggerProfile& profile = FServices.Profile;
    // The logger may hold, where a cut send left it unknown, other bytes
    // than the profile: the editor has those to send whatever it shows.
    if (Unconfirmed())
        return true;
    if (FDevice.UpdateCommsAddress && profile.CommsAddr >= 0 && profile.CommsAddr != address)
        return true;
    if (FDevice.UpdateSecurityString && security != SecurityStringOf(profile.CalibrationBlock))
        return true;
    if (SideBlocksChanged && SideBlocksChanged())
        return true;
    const auto differs = [this, &working](const QByteArray& image) {
        return Differs ? Differs(image, working) : image != working;
    };
    if (!FFileSave.isEmpty() && !differs(FFileSave))
        return false;
    const QByteArray* image = FServices.Profile.ModelImage();
    return !image || differs(*image);
}

bool TEditorSession::IsConnected() const
{
    return FDevice.Connected && FDevice.Connected();
}

bool TEditorSession::ActionEnabled(int tag) const
{
    const bool defaults = *FModel.DefaultsFile != '\0';
    // While Send or Reset Device waits on the device, nothing else starts:
    // another command, or an action that replaces what is being sent.
    if (FRunning && tag != kActionSaveConfig)
        return false;
    switch (tag) {
    case kActionSendConfig:
        return FModified && IsConnected();
    case kActionDiscardChanges:
        return FModified || (ShowsUnheldRecords && ShowsUnheldRecords());
    case kActionLoadConfig:
    case kActionSaveConfig:
        return true;
    case kActionRetrieveConfig:
        return IsConnected();
    case kActionResetDevice:
        return defaults && IsConnected();
    case kActionSaveAsDefault:
        return defaults;
    default:
        return false;
    }
}

bool TEditorSession::ActionExecute(int tag)
{
    if (FRunning && tag != kActionSaveConfig)
        return false;
    switch (tag) {
    case kActionSendConfig:
        return SendConfig();
    case kActionDiscardChanges:
        return DiscardChanges();
    case kActionLoadConfig:
        return LoadConfig();
    case kActionSaveConfig:
        return SaveConfig();
    case kActionResetDevice:
        return *FModel.DefaultsFile != '\0' && ResetDevice();
    case kActionSaveAsDefault:
        return *FModel.DefaultsFile != '\0' && SaveAsDefault();
    default:
        return false;
    }
}

bool TEditorSession::Validate() const
{
    return !ValidateGeneral || ValidateGeneral();
}

void TEditorSession::Stamp()
{
    StampInto(FWorking);
}

void TEditorSession::StampInto(QByteArray& image) const
{
    if (FModel.StampOffset < 0)
        return;
    if (FModel.StampInUtc) {
        (void)WriteUnsigned(image, quint32(FModel.StampOffset), 4, quint32(FServices.Clock.NowUtc().toSecsSinceEpoch()));
        return;
    }
    const QDateTime local = FServices.Clock.NowUtc().toTimeZone(FServices.Zone);
    (void)WriteUnsigned(image, quint32(FModel.StampOffset), 4,
                        StampFromWallClock(QDateTime(local.date(), local.time(), Qt::UTC)));
}

bool TEditorSession::Send(quint32 mask, bool changedOnly, bool* deviceFailed)
{
    TLoggerProfile& profile = FServices.Profile;
    FPartlySent = false;
    FCancelled = false;
    FHeld = TSendHeld();
    FAddressUnconfirmed.reset();
    // What the logger took before a failure stays there: the address and the
    // security string, and the blocks of the send it acknowledged.
    bool took = false;
    // The security string is kept in the profile's calibration block, which
    // its files hold too.
    bool securityTook = false;
    const auto fail = [this, deviceFailed, &took, &securityTook](int result) {
        // Another command holds the device and nothing went out yet: the
        // link is sound, and this send is simply not made.
        if (result == kDeviceBusy && !took) {
            FServices.Prompter.ShowMessageBox(Tr(Loggercommunicationstrings::DeviceBusy), TDialogType::Error,
                                              TButton::Ok);
            return false;
        }
        if (deviceFailed)
            *deviceFailed = true;
        StoreWhatTheLoggerTook(securityTook);
        FCancelled = result == kCancelled;
        FFailResult = result;
        FFailEnd = FDevice.CommandEnd ? FDevice.CommandEnd() : TCommandEnd();
        FPartlySent = took || (FDevice.BlocksTaken && FDevice.BlocksTaken() > 0);
        if (FDevice.Disconnect)
            FDevice.Disconnect();
        return false;
    };
    // A profile without an address (negative) has nothing to change. The
    // address and the security string go first; when the logger did not
    // take one of them, nothing else is sent and the send has failed. Both
    // are taken as they stand now: a page check run while the logger is
    // being waited on may set new ones, which are the next send's, and the
    // profile follows only the address this send carried and the logger
    // confirmed.
    const quint16 address = TargetCommsAddress;
    const QString security = SecurityString;
    if (profile.CommsAddr >= 0 && profile.CommsAddr != address && FDevice.UpdateCommsAddress) {
        if (const int result = FDevice.UpdateCommsAddress(address); result != 0) {
            // Taken or not, nobody knows: the device found no answer at the
            // new address either (it asks there after a lost reply).
            if (FDevice.BlocksTaken && FDevice.BlocksTaken() > 0)
                FAddressUnconfirmed = address;
            return fail(result);
        }
        profile.CommsAddr = address;
        took = true;
    }
    // The profile's calibration block holds what the logger has: an unchanged
    // string is not written again.
    if (FDevice.UpdateSecurityString && security != SecurityStringOf(profile.CalibrationBlock)) {
        if (const int result = FDevice.UpdateSecurityString(security); result != 0)
            return fail(result);
        took = true;
        securityTook = true;
    }
    // The time stamp is this send's: a send the logger did not take leaves
    // the working copy's as it was, or an editor with nothing left to send
    // would still differ from the profile (and leaving would ask).
    const qsizetype stampAt = FModel.StampOffset;
    const bool stamps = stampAt >= 0 && stampAt + 4 <= FWorking.size();
    const QByteArray stampBefore = stamps ? FWorking.mid(stampAt, 4) : QByteArray();
    const auto unstamp = [this, stamps, stampAt, &stampBefore](const QByteArray& held) {
        if (stamps && (stampAt + 4 > held.size() || held.mid(stampAt, 4) != FWorking.mid(stampAt, 4)))
            FWorking.replace(stampAt, 4, stampBefore);
    };
    Stamp();

    // The device sends the profile's image; it keeps the new one only when
    // the device took it, so a failed send still counts as a change.
    QByteArray* image = profile.ModelImage();
    if (!image)
        return false;
    const QByteArray previous = *image;
    if (changedOnly && SendMaskFor) {
        // A block a cut send left unknown goes again, also where the working
        // copy holds the profile's bytes (an edit set back, Discard): the
        // logger may hold the ones that went.
        QByteArray judged = previous;
        for (const auto& [first, length] : FUnconfirmed)
            for (qsizetype at = first; at < first + length && at < judged.size(); ++at)
                judged[at] = char(~judged[at]);
        mask = SendMaskFor(judged, FWorking);
    }
    *image = FWorking;
    const int result = SendStep ? SendStep(previous) : FDevice.SendConfig ? FDevice.SendConfig(mask) : 1;
    if (result == kNothingSendable) {
        // Refused before anything of it went out (a value the device cannot
        // take): the link is as it was, and a resend would be refused again.
        *image = previous;
        unstamp(*image);
        FPartlySent = took;
        StoreWhatTheLoggerTook(securityTook);
        FServices.Prompter.ShowMessageBox(took ? NotSentText() : Tr(Cfgstr::ConfigNotSendable), TDialogType::Error,
                                          TButton::Ok);
        return false;
    }
    if (result != 0) {
        // The profile keeps what the logger held before, but for the blocks
        // of this send it holds now (acknowledged, or read back after their
        // answer was lost): what set-backs, Discard and the changes still
        // to send are measured against. A block whose fate nobody knows
        // stays as it was, so that its edits are sent again.
        const QByteArray sent = *image;
        *image = previous;
        if (FDevice.SendHeld && result != kDeviceBusy) {
            FHeld = FDevice.SendHeld();
            for (const auto& [first, length] : FHeld.ImageRanges)
                if (first >= 0 && length > 0 && first + length <= qMin(sent.size(), image->size()))
                    image->replace(first, length, sent.mid(first, length));
            for (const auto& range : FHeld.UnknownRanges)
                if (range.first >= 0 && range.second > 0)
                    FUnconfirmed.push_back(range);
            // A side block keeps the profile's copy where its fate is
            // unknown too: it goes again with the next send.
            for (const int block : FHeld.UnknownSideBlocks)
                if (!SideBlockUnconfirmed(block))
                    FSideUnconfirmed.push_back(block);
        }
        // Such a block is a change from here on, also where the editor had
        // none left when Send was pressed (a refused value gone back): Send
        // and Discard stay offered and leaving asks.
        if (Unconfirmed())
            FModified = true;
        // A stamp the logger took with a block stays.
        unstamp(*image);
        // A block that went and could not be asked after leaves the stored
        // copy unsure of the logger's: the next connection reads it again.
        if (FHeld.Unknown > 0 || (SentUnconfirmed && SentUnconfirmed()))
            NoteConfigUnconfirmed(true);
        // What the logger holds is what the controls measure against from
        // here, as after a send it took: where it took blocks of this one,
        // and also where it took nothing but the editor has nothing left to
        // send (a file loaded, then edited to what the logger holds), which
        // leaves the editor as one newly opened on the logger.
        if (LoggerHolds && (*image != previous || !Changed()))
            LoggerHolds(*image);
        return fail(result);
    }
    // Bytes the model's send never writes stay as the logger holds them
    // (a file loaded brings its own there): the profile and the working
    // copy keep the logger's, so that what the editor says it sent is what
    // the logger holds, byte for byte. The time stamp is the program's own
    // (where the logger never gets it, the profile keeps the new one).
    if (const TImagePlan* plan = PlanForLoggerType(profile.Type)) {
        const qsizetype stamp = FModel.StampOffset;
        for (const auto& [first, length] : ImageBytesNeverWritten(*plan)) {
            for (qsizetype at = qsizetype(first); at < qsizetype(first + length); ++at) {
                if (at >= previous.size() || at >= image->size() || at >= FWorking.size())
                    break;
                if (stamp >= 0 && at >= stamp && at < stamp + 4)
                    continue;
                (*image)[at] = previous[at];
                FWorking[at] = previous[at];
            }
        }
    }
    // A model whose address travels inside its image has no write of its
    // own for it: the profile went to the address the logger took with the
    // image (SendStep), and the editor goes where the profile does, as after
    // an editor newly opened on it.
    if (!FDevice.UpdateCommsAddress && profile.CommsAddr >= 0)
        TargetCommsAddress = quint16(profile.CommsAddr);
    // Every block a cut send left unknown went again with this one.
    FUnconfirmed.clear();
    FSideUnconfirmed.clear();
    NoteConfigUnconfirmed(false);
    // What went out is what the logger holds: the editor's rules read it as
    // loaded from now on, also when an edit made meanwhile is in the working
    // copy.
    if (LoggerHolds)
        LoggerHolds(*image);
    return true;
}

bool TEditorSession::SideBlockUnconfirmed(int block) const
{
    return std::find(FSideUnconfirmed.begin(), FSideUnconfirmed.end(), block) != FSideUnconfirmed.end();
}

void TEditorSession::ConfigurationRead(const QByteArray& held)
{
    FUnconfirmed.clear();
    FSideUnconfirmed.clear();
    NoteConfigUnconfirmed(false);
    // The current copy is the logger's again, as a connection that reads
    // the configuration stores it.
    if (SendWritesCurrentCopy)
        (void)FServices.Store.SaveConfigFiles(FServices.Profile, false,
                                              TConfigFileStore::WithSamplerBlock(FServices.Profile));
    if (LoggerHolds)
        LoggerHolds(held);
    FModified = Changed() || (ShowsUnheldRecords && ShowsUnheldRecords());
    FSettledLive = false;
}

void TEditorSession::NoteConfigUnconfirmed(bool unconfirmed)
{
    TLoggerProfile& profile = FServices.Profile;
    if (profile.ConfigUnconfirmed == unconfirmed)
        return;
    profile.ConfigUnconfirmed = unconfirmed;
    (void)profile.SaveIdentity();
}

void TEditorSession::StoreWhatTheLoggerTook(bool securityTook)
{
    // The profile's current copy follows what the logger holds, as after a
    // send it took whole: the blocks it holds of this send, the security
    // string it took (the calibration block), the side blocks. Opened again,
    // also without the logger, the profile shows that; the edits the logger
    // did not take stay in this editor only. The archive keeps the
    // configurations sent whole.
    if (!SendWritesCurrentCopy || (!securityTook && FHeld.Blocks == 0))
        return;
    (void)FServices.Store.SaveConfigFiles(FServices.Profile, false,
                                          TConfigFileStore::WithSamplerBlock(FServices.Profile));
}

bool TEditorSession::StoreWhatTheLoggerTookWhole()
{
    // A sampler profile's block goes to its file with the rest, so that
    // the next opening shows what the logger has.
    const bool withSampler = TConfigFileStore::WithSamplerBlock(FServices.Profile);
    const TConfigFileStore::TSaveResult archive = FServices.Store.SaveConfigFiles(FServices.Profile, true, withSampler);
    const bool current =
        !SendWritesCurrentCopy || FServices.Store.SaveConfigFiles(FServices.Profile, false, withSampler).Written;
    return archive.Written && current;
}

bool TEditorSession::SendConfig()
{
    // A send the device did not take keeps the editor and its changes; the
    // user may reconnect and send the same changes again.
    if (FRunning)
        return false;
    const QScopedValueRollback running(FRunning, true);
    for (;;) {
        bool deviceFailed = false;
        {
            const TBusyMark busy(FDevice, FModel.MarksBusy);
            if (!Validate() || (CheckSendable && !CheckSendable()))
                return false;
            // What is sent is the working copy as it stands now; an edit
            // made while the device is busy with it stays a change.
            const quint64 changesSent = FChanges;
            if (Send(FModel.SendMask, true, &deviceFailed)) {
                const bool stored = StoreWhatTheLoggerTookWhole();
                // A send clears only what it sent: an edit typed (or a cell
                // stored) while it waited still counts as a change.
                FModified = FChanges != changesSent;
                return stored;
            }
        }
        if (!deviceFailed || !OfferResend())
            return false;
    }
}

bool TEditorSession::OfferResend() const
{
    TPrompter& prompter = FServices.Prompter;
    const QString notSent = NotSentText();
    // A logger that refused the send is there and answered: connecting
    // again changes nothing it would say, so a resend is not offered (a
    // user who agreed each time would be asked for ever).
    if (!FDevice.Reconnect || FFailEnd.Outcome == TCommandOutcome::Refused) {
        prompter.ShowMessageBox(notSent, TDialogType::Error, TButton::Ok);
        return false;
    }
    if (prompter.ShowMessageBox(notSent + QStringLiteral("\r\n\r\n") + Tr(Cfgstr::ReconnectAndSend),
                                TDialogType::Confirmation, TButton::Yes | TButton::No) != TModalResult::Yes)
        return false;
    return FDevice.Reconnect() && IsConnected();
}

QString TEditorSession::NotSentText() const
{
    QString text = FCancelled ? Tr(FPartlySent ? Cfgstr::ConfigSendCancelledPartly : Cfgstr::ConfigSendCancelled)
                              : Tr(FPartlySent ? Cfgstr::ConfigPartlySent : Cfgstr::ConfigNotSent);
    // Blocks the logger holds are named with what became of them: the
    // profile took them, the rest is still to be sent.
    if (FHeld.Blocks > 0)
        text = FormatText(Tr(FCancelled ? Cfgstr::ConfigSendCancelledPartlyHeld : Cfgstr::ConfigPartlySentHeld),
                          {QString::number(FHeld.Blocks), QString::number(qMax(FHeld.Planned, FHeld.Blocks))});
    // A block that went and could not be asked after: the logger may hold
    // it, which the count of blocks it holds does not say.
    if (FHeld.Blocks > 0 && FHeld.Unknown > 0)
        text += u' ' + Tr(Cfgstr::ConfigPartlySentUnknown);
    // What the logger or the link did to the send.
    if (!FCancelled && FDevice.CommandEnd)
        text = WithOutcomeCause(text, FFailEnd, TResultCode(FFailResult));
    QString note = NotSentNote ? NotSentNote() : QString();
    if (note.isEmpty() && FAddressUnconfirmed)
        note = FormatText(Tr(Cfgstr::CommsAddressMayHaveMoved),
                          {QString::number(*FAddressUnconfirmed), QString::number(FServices.Profile.CommsAddr)});
    if (!note.isEmpty())
        text += QStringLiteral("\r\n\r\n") + note;
    return text;
}

bool TEditorSession::DiscardChanges()
{
    if (FRunning)
        return false;
    // Whether the user changed anything, as the action was offered: storing
    // the pages below settles the flag when every change was set back (a
    // record deleted and copied into its slot again), which still leaves
    // the tree and pages as the user left them.
    const bool modified = FModified;
    // What is typed but could not be stored differs from the image too.
    const bool unstored = StorePending && !StorePending(true);
    const bool unheld = ShowsUnheldRecords && ShowsUnheldRecords();
    // A change set back leaves nothing to lose and nothing to ask, but
    // Discard still puts the editor back as newly opened: what the pages
    // kept beside the image (an unsafe value allowed, an address worked
    // out, a node added out of record order) goes too, and Discard is no
    // longer offered.
    if (!unstored && !unheld && !Changed()) {
        if (!modified && !FModified)
            return false;
    } else if (FServices.Prompter.ShowMessageBox(Tr(Cfgstr::ConfirmDiscard), DiscardQuestionType,
                                                 TButton::Yes | TButton::Cancel) != TModalResult::Yes) {
        return false;
    }
    Clear();
    Initialise();
    // Blocks a cut send left unknown are still to be sent: the editor shows
    // the profile's bytes there, and the logger may hold others.
    FModified = Unconfirmed();
    if (DiscardSideBlocks)
        DiscardSideBlocks();
    if (OnReload)
        OnReload();
    return true;
}

QString TEditorSession::StartFolder() const
{
    // The folder of the last file any editor's Load or Save chose; before
    // the first (or once it is gone), the open profile's folder, never the
    // folder the program happened to be started in.
    const QString chosen = ReadRegString(kFolderValue, QString());
    if (!chosen.isEmpty() && QFileInfo(chosen).isDir())
        return chosen;
    return ProfileStartFolder();
}

QString TEditorSession::ProfileStartFolder() const
{
    const QString profile = FServices.Profile.ProfileFolder();
    if (!profile.isEmpty() && QFileInfo(profile).isDir())
        return profile;
    return FServices.BaseFolder;
}

void TEditorSession::RememberFolder(const QString& fileName) const
{
    WriteRegString(kFolderValue, QFileInfo(fileName).absolutePath());
}

bool TEditorSession::LoadConfig()
{
    if (FRunning)
        return false;
    TPrompter& prompter = FServices.Prompter;
    const QString fileName = prompter.OpenFileName(
        QString(), StartFolder(), GetConfigFileFilter(FServices.EncryptionEnabled, FModel.FilterIndex, false));
    if (fileName.isEmpty())
        return false;
    RememberFolder(fileName);
    // Proposed by the next Save, also when it cannot be read: it is the
    // file the user meant.
    FLastFile = fileName;
    // A file named as another model's is that model's configuration, even
    // where its size is this model's (the Brellow's and the K6's, the
    // K4 FX's and the Quendal FX's): it is refused before any key is asked.
    if (OtherModelsFile(fileName)) {
        ShowNotLoaded(fileName);
        return false;
    }
    TConfigFileContent file = LoadConfigFile(prompter, fileName, FServices.EncryptionKey);
    std::optional<QByteArray> loaded;
    if (file.Result == TConfigFileResult::Done) {
        // The file is taken whole or not at all: a fixed image is exactly
        // the image's bytes, neither cut short nor another model's longer one.
        if (DecodeFile)
            loaded = DecodeFile(file.Content, fileName);
        else if (file.Content.size() == FModel.ImageSize)
            loaded = file.Content;
    }
    BurnBytes(file.Content);
    if (file.Result == TConfigFileResult::FileError) {
        prompter.ShowMessageBox(Tr(FModel.LoadErrorText ? *FModel.LoadErrorText : Cfgstr::UnableToOpenFile),
                                TDialogType::Error, TButton::Ok);
        return false;
    }
    if (file.Result == TConfigFileResult::Done && !loaded) {
        ShowNotLoaded(fileName);
        return false;
    }
    if (file.Result != TConfigFileResult::Done)
        return false; // reported by the file services
    if (KeepFromProfile)
        KeepFromProfile(*loaded);
    if (RefusedTakingIn(*loaded)) {
        BurnBytes(*loaded);
        return false;
    }
    // The file replaces what the user typed and has not sent: asked as
    // leaving the screen asks (a typed value that cannot be stored counts).
    const bool unstored = StorePending && !StorePending(true);
    if ((unstored || Changed())
        && prompter.ShowMessageBox(Tr(Cfgstr::LoadReplacesChanges), TDialogType::Confirmation,
                                   TButton::Yes | TButton::Cancel) != TModalResult::Yes) {
        BurnBytes(*loaded);
        return false;
    }
    BurnBytes(FWorking);
    FWorking = *loaded;
    BurnBytes(*loaded);
    Initialise();
    FModified = true;
    // A Load deletes the changes not sent, as its question says: the blocks
    // kept beside the image (the K9 FX sampler, the K9 X lookup table) go
    // back to the logger's too, as in an editor newly opened on the file. A
    // sampler file chosen after it replaces the sampler.
    if (DiscardSideBlocks)
        DiscardSideBlocks();
    if (OnReload)
        OnReload();
    return true;
}

bool TEditorSession::RefusedTakingIn(const QByteArray& image) const
{
    const QString refused = RefusedFromOutside ? RefusedFromOutside(image) : QString();
    if (refused.isEmpty())
        return false;
    FServices.Prompter.ShowMessageBox(refused, TDialogType::Error, TButton::Ok);
    return true;
}

bool TEditorSession::OtherModelsFile(const QString& fileName) const
{
    // The K8 and the Pindrel share their editor and their files' form.
    const auto family = [](int index) { return index == 1 ? 0 : index; };
    const int named = ConfigFileModelIndex(fileName);
    return named >= 0 && family(named) != family(FModel.FilterIndex);
}

void TEditorSession::ShowNotLoaded(const QString& fileName) const
{
    FServices.Prompter.ShowMessageBox(FormatText(Tr(Cfgstr::FileNotLoaded), {QDir::toNativeSeparators(fileName)}),
                                      TDialogType::Error, TButton::Ok);
}

bool TEditorSession::SaveConfig()
{
    if (!Validate() || (ConfirmSave && !ConfirmSave()))
        return false;
    TPrompter& prompter = FServices.Prompter;
    const QString proposed = ProposesLastFile && !FLastFile.isEmpty() ? FLastFile : StartFolder();
    const QString fileName = prompter.SaveFileName(
        QString(), proposed, GetConfigFileFilter(FServices.EncryptionEnabled, FModel.FilterIndex, true));
    if (fileName.isEmpty())
        return false;
    // A report neither stamps the configuration nor moves the folder.
    const QString kind = fileName.right(3).toUpper();
    // The status line tells of this Save only: after a failure it no longer
    // names a file an earlier one wrote.
    const auto status = [this, &fileName](bool written, const TText& text) {
        if (ShowStatus)
            ShowStatus(written ? FormatText(Tr(text), {QDir::toNativeSeparators(fileName)}) : QString());
    };
    if (SaveReport && (kind == QLatin1String("RTF") || kind == QLatin1String("PDF"))) {
        const TReportSave saved = SaveReport(fileName);
        // A report the user cancelled wrote nothing and leaves the status
        // line as it was, as a cancelled file dialog does.
        if (saved == TReportSave::Cancelled)
            return false;
        status(saved == TReportSave::Written, Cfgstr::ReportSavedTo);
        return saved == TReportSave::Written;
    }
    RememberFolder(fileName);
    FLastFile = fileName;
    // A file that was not written leaves the working copy's stamp as it was.
    const QByteArray stamp = FModel.StampOffset >= 0 ? FWorking.mid(FModel.StampOffset, 4) : QByteArray();
    Stamp();
    QByteArray content = EncodeFile ? EncodeFile(FWorking) : FWorking;
    const TConfigFileResult result = SaveConfigFile(prompter, content, fileName, FServices.EncryptionKey);
    BurnBytes(content);
    if (result != TConfigFileResult::Done && !stamp.isEmpty())
        FWorking.replace(FModel.StampOffset, stamp.size(), stamp);
    // For an offline configuration (no logger holds it) the file is where
    // the edits are kept: leaving (and connecting) after it asks nothing
    // until the image changes again. A logger's configuration saved to a
    // file is still unsent, and leaving asks as before.
    if (result == TConfigFileResult::Done && FServices.Profile.Offline && !IsConnected()) {
        BurnBytes(FFileSave);
        FFileSave = FWorking;
    }
    if (result == TConfigFileResult::FileError && FModel.SaveErrorText)
        prompter.ShowMessageBox(Tr(*FModel.SaveErrorText), TDialogType::Error, TButton::Ok);
    else if (result == TConfigFileResult::FileError)
        ShowSaveError(FModel.ModelName);
    status(result == TConfigFileResult::Done, Cfgstr::ConfigSavedTo);
    if (result == TConfigFileResult::Done && ConfigFileSaved)
        ConfigFileSaved();
    return result == TConfigFileResult::Done;
}

void TEditorSession::ShowSaveError(const char* modelName) const
{
    FServices.Prompter.ShowMessageBox(FormatText(Tr(Cfgstr::SaveError1), {QString::fromUtf8(modelName)}),
                                      TDialogType::Error, TButton::Ok);
}

QString TEditorSession::DefaultsPath() const
{
    return QDir(FServices.BaseFolder).filePath(QString::fromUtf8(FModel.DefaultsFile));
}

bool TEditorSession::ResetDevice()
{
    if (FRunning)
        return false;
    const QScopedValueRollback running(FRunning, true);
    TPrompter& prompter = FServices.Prompter;
    const TBusyMark busy(FDevice, FModel.MarksBusy);
    QFile file(DefaultsPath());
    if (!file.exists()) {
        prompter.ShowMessageBox(Tr(Cfgstr::DefaultError1), TDialogType::Error, TButton::Ok);
        return false;
    }
    // A value typed into a block kept beside the image is stored before the
    // pages are filled from the defaults, or the refill would drop it.
    if (StoreSideBlocks && !StoreSideBlocks())
        return false;
    if (prompter.ShowMessageBox(Tr(FModel.ResetQuestion ? *FModel.ResetQuestion : Cfgstr::DefaultConfirm1),
                                TDialogType::Information, TButton::YesNo) !=
        TModalResult::Yes)
        return false;
    std::optional<QByteArray> bytes;
    if (ReadDefaults) {
        bytes = ReadDefaults(file.fileName());
    } else if (file.open(QIODevice::ReadOnly)) {
        bytes = file.readAll();
        // The defaults are sent as the device's whole image: a file of
        // another size is cut short or another model's, and none of it is
        // taken.
        if (bytes->size() != FModel.ImageSize) {
            ShowNotLoaded(file.fileName());
            return false;
        }
    }
    if (!bytes || bytes->size() < FModel.ImageSize) {
        prompter.ShowMessageBox(Tr(Cfgstr::OpenDefaultError), TDialogType::Error, TButton::Ok);
        return false;
    }
    if (RefusedTakingIn(*bytes))
        return false;
    FWorking = *bytes;
    Initialise();
    FModified = true;
    if (OnReload)
        OnReload();
    // The pages were filled from the defaults; until the logger takes them
    // its own image is what the rules measure against.
    const auto heldStill = [this] {
        if (LoggerHolds && FServices.Profile.ModelImage())
            LoggerHolds(*FServices.Profile.ModelImage());
    };
    // The defaults go the way Send's image goes: a text the device cannot
    // take is named before anything goes out.
    if (!Validate() || (CheckSendable && !CheckSendable())) {
        heldStill();
        return false;
    }
    // As with Send: an edit made while the device takes the defaults stays
    // a change.
    const quint64 changesSent = FChanges;
    bool deviceFailed = false;
    if (!Send(kAllSections, false, &deviceFailed)) {
        heldStill();
        if (deviceFailed)
            prompter.ShowMessageBox(NotSentText(), TDialogType::Error, TButton::Ok);
        return false;
    }
    // The profile's files follow the defaults the logger now holds, as after
    // a Send, or the profile opened again would show what it held before. The
    // logger holds them whether or not a file could be written (a failed one
    // was told): the reset is done.
    (void)StoreWhatTheLoggerTookWhole();
    // The defaults are the image only: a block kept beside it (the K9 FX
    // sampler) goes with no reset, so an edit of it the logger does not
    // hold stays a change, for Send to carry or Discard to take back.
    FModified = FChanges != changesSent || (SideBlocksChanged && SideBlocksChanged());
    return true;
}

bool TEditorSession::SaveAsDefault()
{
    if (FRunning)
        return false;
    TPrompter& prompter = FServices.Prompter;
    const QString path = DefaultsPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const TText& question = QFileInfo::exists(path) ? Cfgstr::DefaultConfirmOverWrite : Cfgstr::DefaultConfirmNew;
    FDefaultsConfirmed =
        prompter.ShowMessageBox(Tr(question), TDialogType::Information, TButton::YesNo) == TModalResult::Yes;
    if (!FDefaultsConfirmed)
        return false;
    if (!Validate() || (ConfirmSave && !ConfirmSave()))
        return false;
    // The defaults file carries the time it was made; the working copy does
    // not: what went into the defaults file is no change of the logger's
    // configuration, so leaving asks nothing and Discard finds nothing.
    QByteArray content = FWorking;
    StampInto(content);
    // The defaults file is always plain; a failed write, or one the disk
    // cuts short (full, or a file size limit), keeps the old one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        BurnBytes(content);
        prompter.ShowMessageBox(Tr(Cfgstr::SaveError2), TDialogType::Error, TButton::Ok);
        return false;
    }
    const bool written = file.write(content) == content.size();
    BurnBytes(content);
    if (!written || !CommitSaveFile(file)) {
        file.cancelWriting();
        ShowSaveError(FModel.DefaultsModelName ? FModel.DefaultsModelName : FModel.ModelName);
        return false;
    }
    return true;
}

bool TEditorSession::CanLeave()
{
    // A value the image cannot take keeps the editor open on its message.
    if (StorePending && !StorePending(false))
        return false;
    if (!Changed())
        return true;
    return FServices.Prompter.ShowMessageBox(Tr(Cfgstr::SaveRequired), TDialogType::Confirmation,
                                             TButton::Yes | TButton::Cancel) == TModalResult::Yes;
}

QString TEditorSession::VersionText(const QString& dateTimeFormat) const
{
    if (FModel.StampOffset < 0 || FWorking.isEmpty())
        return QStringLiteral("Configuration Version: N/A");
    const auto stamp = ReadUnsigned(FWorking, quint32(FModel.StampOffset), 4);
    if (!stamp)
        return QStringLiteral("Configuration Version: N/A");
    // A configuration that was never sent, saved or reset (a blank offline
    // one) has no version; 0 is no moment it was made at.
    if (*stamp == 0)
        return QStringLiteral("Configuration Version: None");
    if (FModel.StampInUtc) {
        const QTimeZone zone = FServices.Zone.isValid() ? FServices.Zone : QTimeZone::systemTimeZone();
        return QStringLiteral("Configuration Version: ") +
               QDateTime::fromSecsSinceEpoch(qint64(*stamp), QTimeZone::utc()).toTimeZone(zone).toString(dateTimeFormat);
    }
    return QStringLiteral("Configuration Version: ") + WallClockFromStamp(quint32(*stamp)).toString(dateTimeFormat);
}

QString TEditorSession::VersionText(const QLocale& locale) const
{
    return VersionText(VersionDateTimeFormat(locale));
}

QString VersionDateTimeFormat(const QLocale& locale)
{
    QString date = locale.dateFormat(QLocale::ShortFormat);
    if (!date.contains(QLatin1String("yyyy")))
        date.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    QString time = locale.timeFormat(QLocale::ShortFormat);
    if (!time.contains(u's')) {
        // The seconds follow the minutes with the separator before them.
        const qsizetype minutes = time.indexOf(QLatin1String("mm"));
        if (minutes > 0)
            time.insert(minutes + 2, time.mid(minutes - 1, 1) + QStringLiteral("ss"));
    }
    return date + u' ' + time;
}
