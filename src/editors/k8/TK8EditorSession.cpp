#include "TK8EditorSession.h"

#include "Burn.h"
#include "DeltaRecords.h"
#include "FormatText.h"
#include "ImageCodec.h"
#include "K8ConfigFiles.h"
#include "K8Dictionary.h"
#include "K8EditorLayout.h"
#include "K8EditorRules.h"
#include "K8Image.h"
#include "Prompter.h"
#include "TLoggerProfile.h"
#include "Texts.h"
#include "texts/Cfgstr.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString kDefaultsFile = QStringLiteral("Defaults/default.tamrixk8cfg");
constexpr int kCalibrationCommsAddress = 46;
// The device's result for a send refused because another command holds it.
constexpr int kK8DeviceBusy = 4;

// The profile's image as the editor compares it: missing bytes read as zero.
QByteArray Padded(const QByteArray* image)
{
    QByteArray copy = image ? image->left(kK8ImageSize) : QByteArray();
    copy.append(QByteArray(kK8ImageSize - copy.size(), '\0'));
    return copy;
}

// The logger's image as the editor reads it when it opens on it: the
// module words the log flags say are fitted, the SDI-12 devices' numbers of
// variables from the measurements they own.
QByteArray AsOpenedOn(const QByteArray& image, qint16 logFlags)
{
    QByteArray copy = Padded(&image);
    SetModuleWordsFromLogFlags(copy, logFlags);
    RelinkSdi12Counts(copy);
    return copy;
}

// Whether the working copy differs from the logger's image. The module
// words the editor sets from the log flags when it opens are set in the
// logger's image alike: they say which modules are fitted, and opening the
// editor is no change the user made.
bool ParametersDiffer(const QByteArray& image, const QByteArray& working, qint16 logFlags)
{
    if (working.isEmpty())
        return false;
    QByteArray profile = Padded(&image);
    SetModuleWordsFromLogFlags(profile, logFlags);
    TK8ChangeList list;
    DiffConfigImages(list, working, profile, false);
    return !list.empty() || K8ReadU32(working, kK8ModuleWord1Offset) != K8ReadU32(profile, kK8ModuleWord1Offset) ||
           K8ReadU32(working, kK8ModuleWord2Offset) != K8ReadU32(profile, kK8ModuleWord2Offset);
}

// What the logger holds of the parameters it took: each as its record
// carried it and the rest of its field zeros (a text goes to its end, not
// the old letters the image keeps after it). The profile takes that, and
// so does the working copy where it still holds what went out (an edit
// made while the send waited stays the user's).
void TakeWhatTheLoggerHolds(QByteArray& profile, QByteArray& working, const TK8ChangeList& sent)
{
    const QByteArray went = profile;
    for (const std::int32_t index : sent) {
        const std::optional<TK8Field> f = K8FieldAt(index);
        if (!f || f->Offset + f->Size > profile.size())
            continue;
        TK8ChangeList one{index};
        QByteArray block(kK8TransferBlockSize, '\0');
        const int length = BuildDeltaRecords(block, one, went, int(block.size()));
        if (length <= 0)
            continue;
        (void)ApplyDeltaRecords(block, profile, length);
        if (working.size() >= f->Offset + f->Size && working.mid(f->Offset, f->Size) == went.mid(f->Offset, f->Size))
            working.replace(f->Offset, f->Size, profile.mid(f->Offset, f->Size));
    }
}

TEditorDevice EngineDevice(const TK8EditorDevice& device)
{
    TEditorDevice engine;
    engine.Connected = device.Connected;
    engine.Disconnect = device.Disconnect;
    engine.SetBusy = device.SetBusy;
    engine.Reconnect = device.Reconnect;
    engine.BlocksTaken = device.BlocksTaken;
    engine.CommandEnd = device.CommandEnd;
    return engine;
}

} // namespace

const TEditorModel kTamrixK8EditorModel{27,    "CONFIG_TAMRIXK8", kK8ImageSize, kK8StampOffset, ".tamrixk8cfg", 0,
                                        "Defaults/default.tamrixk8cfg", 0, "Tamrix K8", true, true, true,
                                        &Cfgstr::OpenTemplateError, &Cfgstr::SaveError2, &Cfgstr::DefaultConfirm1_K8};
const TEditorModel kPindrelEditorModel{27,    "CONFIG_TAMRIXK8", kK8ImageSize, kK8StampOffset, ".tamrixpdcfg", 1,
                                       "Defaults/default.tamrixk8cfg", 0, "Tamrix K8", true, true, true,
                                       &Cfgstr::OpenTemplateError, &Cfgstr::SaveError2, &Cfgstr::DefaultConfirm1_K8};

void TK8EditorSession::SettleModified()
{
    if (FEngine.WorkingCopy().isEmpty() || !K8RegisterMapHolds(FEngine.WorkingCopy(), FLists))
        return;
    FEngine.SettleModified();
}

void TK8EditorSession::SettleModifiedTo(const QByteArray& composed)
{
    // A record added in the tree that the image does not hold yet is a change too.
    if (composed.size() != FEngine.WorkingCopy().size() || !K8RegisterMapHolds(composed, FLists) ||
        (ShowsUnheldRecords && ShowsUnheldRecords()))
        return;
    FEngine.SettleModifiedTo(FEngine.ChangedWith(composed, FEngine.TargetCommsAddress, FEngine.SecurityString));
}

void TK8EditorSession::KeepRegisterMap(const TK8RegisterWords& words)
{
    QByteArray& working = FEngine.WorkingCopy();
    if (working.size() < kK8ImageSize)
        return;
    // Types alone may read alike where a word moved (a U_INT16 and a zero
    // word): every device is to read its own words, high bytes too.
    QByteArray rebuilt = working;
    (void)RebuildK8RegisterMap(rebuilt, FLists, words);
    if (K8RegisterWords(rebuilt) != K8RegisterWords(working))
        working.replace(kK8RegisterMapOffset, 2 * kK8RegisterMapEntries,
                        rebuilt.mid(kK8RegisterMapOffset, 2 * kK8RegisterMapEntries));
}

TK8EditorSession::TK8EditorSession(TServices services, TK8EditorDevice device)
    : FProfile(services.Profile), FPrompter(services.Prompter), FBaseFolder(services.BaseFolder),
      FDevice(std::move(device)),
      FEngine(services.Profile.Type == kPindrelLoggerType ? kPindrelEditorModel : kTamrixK8EditorModel, services,
              EngineDevice(FDevice))
{
    FEngine.ValidateGeneral = [this] {
        if (FEngine.WorkingCopy().isEmpty() || (ValidateGeneral && !ValidateGeneral()))
            return false;
        // The lists are edited beside the image: whatever leaves the editor
        // (a send, a file, the defaults) carries the map they make. A map
        // that holds them already stays as it is, words no device reads too.
        if (!K8RegisterMapHolds(FEngine.WorkingCopy(), FLists))
            (void)RebuildK8RegisterMap(FEngine.WorkingCopy(), FLists);
        return true;
    };
    FEngine.StorePending = [this](bool quiet) { return !StorePending || StorePending(quiet); };
    FEngine.ShowsUnheldRecords = [this] { return ShowsUnheldRecords && ShowsUnheldRecords(); };
    FEngine.CheckSendable = [this] { return !CheckSendable || CheckSendable(); };
    FEngine.ConfirmSave = [this] { return !ConfirmSave || ConfirmSave(); };
    FEngine.OnReload = [this] {
        Prepare();
        if (OnReload)
            OnReload();
    };
    FEngine.LoggerHolds = [this](const QByteArray& held) {
        if (LoggerHolds)
            LoggerHolds(held);
    };
    FEngine.Differs = [this](const QByteArray& image, const QByteArray& working) {
        return ParametersDiffer(image, working, FProfile.LogFlags);
    };
    FEngine.DecodeFile = [](const QByteArray& content, const QString& fileName) -> std::optional<QByteArray> {
        // Records that do not parse whole (an empty file, one cut short, a
        // damaged length byte, a raw image, another model's file) would load
        // as a blank or partial configuration that Send then carries.
        if (!DeltaFileParsesWhole(content))
            return std::nullopt;
        return DecodeDeltaFile(content, QFileInfo(fileName).lastModified().toSecsSinceEpoch());
    };
    FEngine.EncodeFile = [](const QByteArray& working) {
        TK8ChangeList list;
        DiffConfigImages(list, working, QByteArray(kK8ImageSize, '\0'), true);
        return EncodeDeltaFile(list, working);
    };
    FEngine.ReadDefaults = [this](const QString& path) -> std::optional<QByteArray> {
        // Only a whole image is ever sent as the defaults.
        TK8ImageFile defaults = LoadRawImageFile(path);
        if (!defaults.Status.Ok())
            return std::nullopt;
        // The logger keeps its address: the defaults' own would leave the
        // profile talking to an address the device no longer answers.
        // Defaults that take the address from the serial number give this
        // logger's (the profile follows it once the logger took them); one
        // that is no address leaves the logger's.
        int address = K8CommsAddress(Padded(FProfile.K8Image.get()));
        if (const TFieldValue box = ReadField(defaults.Image, kK8EditorLayout, QStringLiteral("chkAddressFromSerNum"));
            std::holds_alternative<qint64>(box) && std::get<qint64>(box) != 0) {
            const TFieldValue offset = ReadField(defaults.Image, kK8EditorLayout, QStringLiteral("spnAddressOffset"));
            if (const std::optional<int> serial = CommsAddressFromSerial(
                    FProfile.SerialNo, std::holds_alternative<qint64>(offset) ? int(std::get<qint64>(offset)) : 0))
                address = *serial;
        }
        K8WriteU16(defaults.Image, kK8CommsAddressOffset, quint16(address));
        return defaults.Image;
    };
    // Nor does the address of a loaded file's logger go to this one.
    FEngine.KeepFromProfile = [this](QByteArray& loaded) {
        if (loaded.size() >= kK8CommsAddressOffset + 2)
            K8WriteU16(loaded, kK8CommsAddressOffset, K8CommsAddress(Padded(FProfile.K8Image.get())));
    };
    FEngine.SendStep = [this](const QByteArray& previous) { return SendChanges(previous); };
    // The parameters of a send whose commit went out unconfirmed may be
    // the logger's now, whatever the pages show: still to be sent.
    FEngine.SentUnconfirmed = [this] { return !FUnconfirmed.empty(); };
    FEngine.NotSentNote = [this] {
        if (!FAddressMayHaveMoved)
            return QString();
        return FormatText(Tr(Cfgstr::CommsAddressMayHaveMoved),
                          {QString::number(*FAddressMayHaveMoved), QString::number(FProfile.CommsAddr)});
    };
    FEngine.ProposesLastFile = true;
}

void TK8EditorSession::Initialise()
{
    FEngine.Initialise();
    Prepare();
}

void TK8EditorSession::Prepare()
{
    QByteArray& working = FEngine.WorkingCopy();
    SetModuleWordsFromLogFlags(working, FProfile.LogFlags);
    // The numbers of variables are no parameters: a retrieved image may hold
    // stale ones, which the SDI-12 page would otherwise take for real.
    RelinkSdi12Counts(working);
    FLists = K8RegisterLists(working);
}

int TK8EditorSession::FilterIndex() const
{
    return FProfile.Type == kPindrelLoggerType ? 1 : 0;
}

bool TK8EditorSession::ActionExecute(int tag)
{
    switch (tag) {
    case kActionSendConfig:
        return SendConfig();
    case kActionResetDevice:
        return ResetDevice();
    default:
        return FEngine.ActionExecute(tag);
    }
}

void TK8EditorSession::EnsureProfileImage()
{
    if (!FProfile.K8Image)
        FProfile.K8Image = std::make_unique<QByteArray>(kK8ImageSize, '\0');
}

bool TK8EditorSession::SendConfig()
{
    if (FEngine.Running())
        return false;
    EnsureProfileImage();
    FSent = false;
    FAddressKept.reset();
    const bool done = FEngine.SendConfig();
    if (FSent) {
        QString text = Tr(Cfgstr::ConfigSent);
        if (FAddressKept)
            text += QStringLiteral("\r\n\r\n") +
                    FormatText(Tr(Cfgstr::CommsAddressKept),
                               {QString::number(FAddressKept->first), QString::number(FAddressKept->second)});
        FPrompter.ShowInformation(text);
    }
    return done;
}

bool TK8EditorSession::ResetDevice()
{
    if (FEngine.Running())
        return false;
    EnsureProfileImage();
    return FEngine.ResetDevice();
}

int TK8EditorSession::SendChanges(const QByteArray& previous)
{
    TK8ChangeList changes = WithUnconfirmed(FEngine.WorkingCopy(), Padded(&previous));
    const TK8ChangeList sent = changes;
    FAddressMayHaveMoved.reset();
    const int result = FDevice.SendChanges ? FDevice.SendChanges(changes) : 1;
    // Refused because another command holds the device: nothing went out.
    if (result == kK8DeviceBusy)
        return result;
    if (result != 0) {
        // Once the commit went out the logger may have applied an address
        // it carried, and then answers there, whatever the reply said.
        const std::optional<TK8Field> field = K8FieldOf(kK8CommsAddressId);
        const bool committed = FDevice.BlocksTaken && FDevice.BlocksTaken() > 0;
        const int address = K8CommsAddress(Padded(FProfile.K8Image.get()));
        if (committed && field && std::find(sent.begin(), sent.end(), field->Index) != sent.end() &&
            address >= 1 && address <= kK8MaxCommsAddress && FProfile.CommsAddr >= 0 && address != FProfile.CommsAddr)
            FAddressMayHaveMoved = address;
        // Once the commit went out the device may have applied the changes,
        // or none: every parameter of this send goes again with the next
        // one, whatever the working copy then holds. Before it, the logger
        // holds what it held (each send first empties what an earlier one
        // left uncommitted): the next send carries only what then differs.
        if (committed)
            FUnconfirmed.insert(sent.begin(), sent.end());
        // The editor takes back what the logger holds as it knows it: the
        // image of before, as the profile keeps it. A record the tree wrote
        // whole (added, copied, deleted) was the page's own image until
        // now; the logger holds none of it, so it stays a change from what
        // the logger holds, and a set-back or Discard measures against that.
        if (LoggerHolds)
            LoggerHolds(AsOpenedOn(previous, FProfile.LogFlags));
        return result;
    }
    FUnconfirmed.clear();
    if (FProfile.K8Image)
        TakeWhatTheLoggerHolds(*FProfile.K8Image, FEngine.WorkingCopy(), sent);
    FSent = true;
    AdoptCommsAddress(sent);
    return result;
}

bool TK8EditorSession::Unconfirmed() const
{
    return FEngine.Unconfirmed() || FProfile.ConfigUnconfirmed;
}

void TK8EditorSession::ConfigurationRead()
{
    EnsureProfileImage();
    FUnconfirmed.clear();
    FAddressMayHaveMoved.reset();
    const QByteArray held = AsOpenedOn(*FProfile.K8Image, FProfile.LogFlags);
    // A parameter whose record from the working copy leaves the logger's
    // as it is (a text it took, the working copy keeping the letters a
    // longer one left after its end) is the logger's byte for byte: no
    // change, as after a send it took.
    QByteArray& working = FEngine.WorkingCopy();
    TK8ChangeList unlike;
    DiffConfigImages(unlike, working, held, false);
    for (const std::int32_t index : unlike) {
        const std::optional<TK8Field> f = K8FieldAt(index);
        if (!f || f->Offset + f->Size > qMin(working.size(), held.size()))
            continue;
        QByteArray block(kK8TransferBlockSize, '\0');
        TK8ChangeList one{index};
        const int length = BuildDeltaRecords(block, one, working, int(block.size()));
        if (length <= 0)
            continue;
        QByteArray applied = held;
        (void)ApplyDeltaRecords(block, applied, length);
        if (applied.mid(f->Offset, f->Size) == held.mid(f->Offset, f->Size))
            working.replace(f->Offset, f->Size, held.mid(f->Offset, f->Size));
    }
    FEngine.ConfigurationRead(held);
}

TK8ChangeList TK8EditorSession::WithUnconfirmed(const QByteArray& working, const QByteArray& profile) const
{
    TK8ChangeList changes;
    DiffConfigImages(changes, working, profile, false);
    if (FUnconfirmed.empty())
        return changes;
    // Ascending by index with the comms address first, as the diff lists
    // them, so that the address still travels last.
    std::set<std::int32_t> all(FUnconfirmed);
    all.insert(changes.begin(), changes.end());
    TK8ChangeList merged(all.begin(), all.end());
    const std::optional<TK8Field> address = K8FieldOf(kK8CommsAddressId);
    if (address && all.count(address->Index)) {
        merged.erase(std::find(merged.begin(), merged.end(), address->Index));
        merged.insert(merged.begin(), address->Index);
    }
    return merged;
}

void TK8EditorSession::AdoptCommsAddress(const TK8ChangeList& sent)
{
    // The logger moves only when the address was among the records it
    // took; an address the send did not carry (a configuration that holds
    // another than the one the logger answers at) leaves it where it
    // answers, and so the profile. A configuration without an address (0)
    // leaves it there too.
    const std::optional<TK8Field> field = K8FieldOf(kK8CommsAddressId);
    if (!field || std::find(sent.begin(), sent.end(), field->Index) == sent.end())
        return;
    // The address as it went out (the profile's image holds what was sent;
    // the page may have taken another since).
    const int address = K8CommsAddress(Padded(FProfile.K8Image.get()));
    if (address < 1 || address > kK8MaxCommsAddress)
        return;
    // A logger whose address is set apart from its configuration takes the
    // record and answers where it did: the profile stays where it answers.
    const std::optional<int> confirmed = FDevice.ConfirmedAddress ? FDevice.ConfirmedAddress() : std::nullopt;
    if (confirmed && *confirmed != address) {
        if (*confirmed >= 0)
            FAddressKept = std::make_pair(*confirmed, address);
        return;
    }
    if (address == FProfile.CommsAddr)
        return;
    FProfile.CommsAddr = address;
    if (FProfile.CalibrationBlock.size() >= kCalibrationCommsAddress + 2) {
        FProfile.CalibrationBlock[kCalibrationCommsAddress] = char(address & 0xFF);
        FProfile.CalibrationBlock[kCalibrationCommsAddress + 1] = char(address >> 8);
    }
    (void)FProfile.SaveIdentity();
}

QString TK8EditorSession::DefaultsPath() const
{
    return QDir(FBaseFolder).filePath(kDefaultsFile);
}
