#include "TK8EditorSession.h"

#include "Burn.h"
#include "Clock.h"
#include "ConfigFileAccess.h"
#include "ConfigFileVariants.h"
#include "DeltaRecords.h"
#include "FormatText.h"
#include "K8ConfigFiles.h"
#include "K8EditorRules.h"
#include "K8Image.h"
#include "Prompter.h"
#include "Registry.h"
#include "TConfigFileStore.h"
#include "TEditorSession.h"
#include "TLoggerProfile.h"
#include "Texts.h"
#include "texts/Cfgstr.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kFolderValue = QStringLiteral("ConfigManualDirectory");
const QString kDefaultsFile = QStringLiteral("Defaults/default.tamrixk8cfg");
const QString kModelName = QStringLiteral("Tamrix K8");
constexpr int kCalibrationCommsAddress = 46;

// Marks the device busy for the life of an action.
class TBusyMark {
public:
    explicit TBusyMark(const TK8EditorDevice& device) : FDevice(device)
    {
        if (FDevice.SetBusy)
            FDevice.SetBusy(true);
    }
    ~TBusyMark()
    {
        if (FDevice.SetBusy)
            FDevice.SetBusy(false);
    }
    TBusyMark(const TBusyMark&) = delete;
    TBusyMark& operator=(const TBusyMark&) = delete;

private:
    const TK8EditorDevice& FDevice;
};

QByteArray ProfileImage(const TLoggerProfile& profile)
{
    const QByteArray* image = profile.K8Image.get();
    QByteArray copy = image ? image->left(kK8ImageSize) : QByteArray();
    copy.append(QByteArray(kK8ImageSize - copy.size(), '\0'));
    return copy;
}

} // namespace

TK8EditorSession::TK8EditorSession(TServices services, TK8EditorDevice device)
    : FServices(std::move(services)), FDevice(std::move(device))
{
}

void TK8EditorSession::Initialise()
{
    if (FWorking.isEmpty())
        FWorking = ProfileImage(FServices.Profile);
    SetModuleWordsFromLogFlags(FWorking, FServices.Profile.LogFlags);
    // The numbers of variables are no parameters: a retrieved image may hold
    // stale ones, which the SDI-12 page would otherwise take for real.
    RelinkSdi12Counts(FWorking);
    FLists = K8RegisterLists(FWorking);
}

void TK8EditorSession::Clear()
{
    BurnBytes(FWorking);
    FWorking.clear();
}

bool TK8EditorSession::Changed() const
{
    if (FWorking.isEmpty())
        return false;
    const QByteArray profile = ProfileImage(FServices.Profile);
    TK8ChangeList list;
    DiffConfigImages(list, FWorking, profile, false);
    return !list.empty() || K8ReadU32(FWorking, kK8ModuleWord1Offset) != K8ReadU32(profile, kK8ModuleWord1Offset) ||
           K8ReadU32(FWorking, kK8ModuleWord2Offset) != K8ReadU32(profile, kK8ModuleWord2Offset);
}

int TK8EditorSession::FilterIndex() const
{
    return FServices.Profile.Type == kPindrelLoggerType ? 1 : 0;
}

bool TK8EditorSession::IsConnected() const
{
    return FDevice.Connected && FDevice.Connected();
}

bool TK8EditorSession::ActionEnabled(int tag) const
{
    switch (tag) {
    case kActionSendConfig:
        return FModified && IsConnected();
    case kActionDiscardChanges:
        return FModified;
    case kActionLoadConfig:
    case kActionSaveConfig:
    case kActionSaveAsDefault:
        return true;
    case kActionRetrieveConfig:
    case kActionResetDevice:
        return IsConnected();
    default:
        return false;
    }
}

bool TK8EditorSession::ActionExecute(int tag)
{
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
        return ResetDevice();
    case kActionSaveAsDefault:
        return SaveAsDefault();
    default:
        return false;
    }
}

bool TK8EditorSession::Validate() const
{
    return !FWorking.isEmpty() && (!ValidateGeneral || ValidateGeneral());
}

void TK8EditorSession::Stamp()
{
    SetK8Stamp(FWorking, FServices.Clock.NowUtc().toSecsSinceEpoch());
}

void TK8EditorSession::Reload()
{
    if (OnReload)
        OnReload();
}

bool TK8EditorSession::Send()
{
    TLoggerProfile& profile = FServices.Profile;
    if (!profile.K8Image)
        profile.K8Image = std::make_unique<QByteArray>(kK8ImageSize, '\0');
    Stamp();
    const QByteArray before = *profile.K8Image;
    TK8ChangeList changes;
    DiffConfigImages(changes, FWorking, ProfileImage(profile), false);
    *profile.K8Image = FWorking;
    const int result = FDevice.SendChanges ? FDevice.SendChanges(changes) : 1;
    if (result != 0) {
        // The device may hold part of the changes; the profile keeps what it
        // knew, so the next Send lists every change again.
        *profile.K8Image = before;
        if (FDevice.Disconnect)
            FDevice.Disconnect();
        return false;
    }
    return true;
}

void TK8EditorSession::AdoptCommsAddress()
{
    TLoggerProfile& profile = FServices.Profile;
    const int address = K8CommsAddress(FWorking);
    if (address == profile.CommsAddr)
        return;
    profile.CommsAddr = address;
    if (profile.CalibrationBlock.size() >= kCalibrationCommsAddress + 2) {
        profile.CalibrationBlock[kCalibrationCommsAddress] = char(address & 0xFF);
        profile.CalibrationBlock[kCalibrationCommsAddress + 1] = char(address >> 8);
    }
    (void)profile.SaveIdentity();
}

bool TK8EditorSession::SendConfig()
{
    const TBusyMark busy(FDevice);
    if (!Validate())
        return false;
    (void)RebuildK8RegisterMap(FWorking, FLists);
    if (!Send())
        return false;
    FModified = false;
    AdoptCommsAddress();
    const TConfigFileStore::TSaveResult archive = FServices.Store.SaveConfigFiles(FServices.Profile, true, false);
    const TConfigFileStore::TSaveResult current = FServices.Store.SaveConfigFiles(FServices.Profile, false, false);
    FServices.Prompter.ShowInformation(Tr(Cfgstr::ConfigSent));
    return archive.Written && current.Written;
}

bool TK8EditorSession::DiscardChanges()
{
    if (!Changed())
        return false;
    if (FServices.Prompter.ShowMessageBox(Tr(Cfgstr::ConfirmDiscard), TDialogType::Warning,
                                          TButton::Yes | TButton::Cancel) != TModalResult::Yes)
        return false;
    Clear();
    Initialise();
    FModified = false;
    Reload();
    return true;
}

QString TK8EditorSession::StartFolder() const
{
    return ReadRegString(kFolderValue, QString());
}

void TK8EditorSession::RememberFolder(const QString& fileName) const
{
    WriteRegString(kFolderValue, QFileInfo(fileName).absolutePath());
}

bool TK8EditorSession::LoadConfig()
{
    TPrompter& prompter = FServices.Prompter;
    const QString fileName = prompter.OpenFileName(
        QString(), StartFolder(), GetConfigFileFilter(FServices.EncryptionEnabled, FilterIndex(), false));
    if (fileName.isEmpty())
        return false; // a cancelled dialog changes nothing
    RememberFolder(fileName);
    TConfigFileContent file = LoadConfigFile(prompter, fileName, FServices.EncryptionKey);
    if (file.Result == TConfigFileResult::FileError) {
        prompter.ShowError(Tr(Cfgstr::OpenTemplateError));
        return false;
    }
    if (file.Result != TConfigFileResult::Done)
        return false; // reported by the file services
    const qint64 stamp = QFileInfo(fileName).lastModified().toSecsSinceEpoch();
    BurnBytes(FWorking);
    FWorking = DecodeDeltaFile(file.Content, stamp);
    BurnBytes(file.Content);
    Initialise();
    FModified = true;
    Reload();
    return true;
}

bool TK8EditorSession::SaveConfig()
{
    if (!Validate())
        return false;
    TPrompter& prompter = FServices.Prompter;
    const QString fileName = prompter.SaveFileName(
        QString(), StartFolder(), GetConfigFileFilter(FServices.EncryptionEnabled, FilterIndex(), true));
    if (fileName.isEmpty())
        return false;
    RememberFolder(fileName);
    Stamp();
    TK8ChangeList list;
    DiffConfigImages(list, FWorking, QByteArray(kK8ImageSize, '\0'), true);
    QByteArray content = EncodeDeltaFile(list, FWorking);
    const TConfigFileResult result = SaveConfigFile(prompter, content, fileName, FServices.EncryptionKey);
    BurnBytes(content);
    if (result == TConfigFileResult::FileError)
        prompter.ShowError(Tr(Cfgstr::SaveError2));
    return result == TConfigFileResult::Done;
}

QString TK8EditorSession::DefaultsPath() const
{
    return QDir(FServices.BaseFolder).filePath(kDefaultsFile);
}

bool TK8EditorSession::ResetDevice()
{
    TPrompter& prompter = FServices.Prompter;
    const QString path = DefaultsPath();
    if (!QFileInfo::exists(path)) {
        prompter.ShowError(Tr(Cfgstr::DefaultError1));
        return false;
    }
    if (prompter.ShowMessageBox(Tr(Cfgstr::DefaultConfirm1_K8), TDialogType::Information, TButton::YesNo) !=
        TModalResult::Yes)
        return false;
    // Only a whole image is ever sent as the defaults.
    TK8ImageFile defaults = LoadRawImageFile(path);
    if (!defaults.Status.Ok()) {
        prompter.ShowError(Tr(Cfgstr::OpenDefaultError));
        return false;
    }
    // The logger keeps its address: the defaults' own would leave the
    // profile talking to an address the device no longer answers.
    K8WriteU16(defaults.Image, kK8CommsAddressOffset, K8CommsAddress(ProfileImage(FServices.Profile)));
    BurnBytes(FWorking);
    FWorking = defaults.Image;
    Initialise();
    FModified = true;
    Reload();
    const TBusyMark busy(FDevice);
    if (!Validate() || !Send())
        return false;
    FModified = false;
    return true;
}

bool TK8EditorSession::SaveAsDefault()
{
    TPrompter& prompter = FServices.Prompter;
    const QString path = DefaultsPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const TText& question = QFileInfo::exists(path) ? Cfgstr::DefaultConfirmOverWrite : Cfgstr::DefaultConfirmNew;
    if (prompter.ShowMessageBox(Tr(question), TDialogType::Information, TButton::YesNo) != TModalResult::Yes)
        return false;
    if (!Validate())
        return false;
    Stamp();
    const TK8FileStatus status = SaveRawImageFile(path, FWorking);
    if (status.Code == TK8FileCode::CannotWrite) {
        prompter.ShowError(FormatText(Tr(Cfgstr::SaveError1), {kModelName}));
        return false;
    }
    return status.Ok();
}

bool TK8EditorSession::CanLeave()
{
    if (!Changed())
        return true;
    return FServices.Prompter.ShowMessageBox(Tr(Cfgstr::SaveRequired), TDialogType::Confirmation,
                                             TButton::Yes | TButton::Cancel) == TModalResult::Yes;
}

QString TK8EditorSession::VersionText(const QString& dateTimeFormat) const
{
    const qint32 stamp = FWorking.isEmpty() ? 0 : K8Stamp(FWorking);
    if (stamp == 0)
        return QStringLiteral("Configuration Version: N/A");
    const QTimeZone zone = FServices.Zone.isValid() ? FServices.Zone : QTimeZone::systemTimeZone();
    return QStringLiteral("Configuration Version: ") +
           QDateTime::fromSecsSinceEpoch(stamp, QTimeZone::utc()).toTimeZone(zone).toString(dateTimeFormat);
}
