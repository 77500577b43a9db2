/*
 * Keeps a logger profile's configuration image on disk and decides when it must be read from the
 * device again. The kModels table drives both directions: it gives the file name, the number of
 * bytes written and required, and where the identifier sits. Saving writes either an archive copy
 * alone or the current copy with its side files, and goes on after a failed file. Loading gathers
 * the required files before it touches the profile. AfterProfileOpened ties the two together: it
 * loads from disk, compares identifiers with a connected device, and fetches and saves the
 * configuration when they differ.
 */
#include "TConfigFileStore.h"

#include "Burn.h"
#include "CipherContainer.h"
#include "TConfigStoreDevice.h"

#include "Clock.h"
#include "FormatText.h"
#include "Prompter.h"
#include "TLoggerProfile.h"
#include "texts/Cfgstr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Length is both the exact size of a saved copy before encryption and the least a file must hold
// to be loaded.
struct TStoreModel {
    int Type;
    const char* FileName;
    int Length;
    int IdOffset;       // byte offset of the 32-bit identifier, -1 when none is kept
    bool AlwaysReread;  // connecting always reads the configuration again
};

// Types 17 and 18 share a file name and layout, and so do 16 and 19. An identifier must lie wholly
// inside the image: for type 11 it takes bytes 1276 to 1279 of 1280.
constexpr TStoreModel kModels[] = {
    {5, "Config.TamrixK6cfg", 1280, -1, true},
    {8, "Config.tamrixk4cfg", 768, -1, true},
    {10, "Config.tamrixK9Xcfg", 10000, 616, false},
    {11, "Config.Brellowcfg", 1280, 1276, true},
    {12, "Config.tamrixK4FXcfg", 812, 808, false},
    {13, "Config.tamrixK9FXcfg", 11400, 596, false},
    {14, "Config.BrellowFXcfg", 1616, 1612, false},
    {15, "Config.QuendalFXcfg", 812, -1, false},
    {16, "Config.BrellowGTcfg", 260, 256, true},
    {17, "Config.TamrixK8cfg", 15636, 0, false},
    {18, "Config.TamrixK8cfg", 15636, 0, false},
    {19, "Config.BrellowGTcfg", 260, 256, true},
};

constexpr int kLookupTableLength = 2560;
constexpr int kSamplerBlockLength = 140;
constexpr int kSerialTextOffset = 22; // zero-terminated serial number in the calibration block
constexpr int kSamplerLogFlag = 8;

const TStoreModel* FindModel(int type)
{
    // A type without a row gives null, which the callers take to mean that no configuration copy
    // exists for it.
    for (const TStoreModel& m : kModels)
        if (m.Type == type)
            return &m;
    return nullptr;
}

const QString kInfoFile = QStringLiteral("Info.tamrixInfo");
const QString kRatingTableFile = QStringLiteral("RatingTable.dat");
const QString kSamplerFile = QStringLiteral("SamplerConfig.dat");
const QString kArchiveFolder = QStringLiteral("Archive");

// Reads up to size bytes of path into the start of target; the rest of
// target keeps its bytes. -1 when the file cannot be opened.
qint64 ReadInto(const QString& path, QByteArray& target, int size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Bounded by the target's own size as well, since read writes straight into its memory. The
    // return value may be less than size, so a caller that needs the whole block has to compare
    // it.
    return file.read(target.data(), qMin<qsizetype>(size, target.size()));
}

QString Printf(const TText& text, const QString& argument)
{
    return FormatText(Tr(text), {argument});
}

} // namespace

TConfigFileStore::TConfigFileStore(TSettings settings, TPrompter& prompter, const TClock& clock)
    : FSettings(std::move(settings)), FPrompter(prompter), FClock(clock)
{
}

QString TConfigFileStore::ConfigFileName(int loggerType)
{
    const TStoreModel* model = FindModel(loggerType);
    return model ? QString::fromLatin1(model->FileName) : QString();
}

int TConfigFileStore::ConfigImageLength(int loggerType)
{
    const TStoreModel* model = FindModel(loggerType);
    return model ? model->Length : 0;
}

quint32 TConfigFileStore::StoredIdentifier(const TLoggerProfile& profile)
{
    const TStoreModel* model = FindModel(profile.Type);
    const QByteArray* image = profile.ModelImage();
    // A null or short image gives 0, the same value as a model without an identifier, so 0 alone
    // does not tell these cases apart.
    if (!model || model->IdOffset < 0 || !image || image->size() < model->IdOffset + 4)
        return 0;
    const auto* p = reinterpret_cast<const uchar*>(image->constData()) + model->IdOffset;
    // Lowest byte first, whatever the host's byte order: the bytes 78 56 34 12 give 0x12345678.
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

bool TConfigFileStore::WithSamplerBlock(const TLoggerProfile& profile)
{
    return profile.Type == 13 && (profile.LogFlags & kSamplerLogFlag) != 0;
}

bool TConfigFileStore::WriteFile(const QString& path, const QByteArray& bytes, TSaveResult& result)
{
    // A failure is recorded and shown but does not stop the save, so SaveConfigFiles still tries
    // the files that follow.
    if (WriteFileAtomically(path, bytes))
        return true;
    result.FailedFiles.append(path);
    FPrompter.ShowError(Printf(Cfgstr::ConfigStoreWriteFailed, QDir::toNativeSeparators(path)));
    return false;
}

QString TConfigFileStore::ArchiveName(const QString& archiveFolder, const QString& fileName) const
{
    // Two sends in the same second must not share a name, or the second
    // archive copy would replace the first.
    const QString stamp = FClock.NowUtc().toLocalTime().toString(QStringLiteral("yyyy MM dd-HH mm ss"));
    const QDir dir(archiveFolder);
    QString candidate = dir.filePath(stamp + QLatin1Char('_') + fileName);
    // The first copy has no number; further ones in the same second get "-2", "-3" and so on
    // between the stamp and the file name.
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = dir.filePath(stamp + QStringLiteral("-%1_").arg(n) + fileName);
    return candidate;
}

TConfigFileStore::TSaveResult TConfigFileStore::SaveConfigFiles(const TLoggerProfile& profile, bool archive,
                                                                 bool withSampler)
{
    TSaveResult result;
    const QString folder = profile.ProfileFolder();
    const TStoreModel* model = FindModel(profile.Type);
    if (folder.isEmpty())
        return result;

    // A type without a row skips the configuration copy only; with archive off, its side files are
    // still written below.
    if (model) {
        QString fileName = QString::fromLatin1(model->FileName);
        if (FSettings.EncryptionEnabled)
            fileName += QLatin1Char('E');
        QString target;
        if (archive) {
            const QString archiveFolder = QDir(folder).filePath(kArchiveFolder);
            QDir().mkpath(archiveFolder);
            target = ArchiveName(archiveFolder, fileName);
        } else {
            target = QDir(folder).filePath(fileName);
        }
        result.ConfigPath = target;
        const QByteArray* image = profile.ModelImage();
        // A missing or short image writes no copy: LoadConfigFiles would refuse a file below this
        // length, and an earlier complete file stays in place.
        if (!image || image->size() < model->Length) {
            result.FailedFiles.append(target);
        } else {
            QByteArray bytes = image->left(model->Length);
            if (FSettings.EncryptionEnabled) {
                // Bypasses WriteFile because a failure here shows its own two messages instead of
                // the general one.
                if (WriteFileAtomically(target, EncryptContainer(bytes, FSettings.EncryptionKey))) {
                    result.Written = true;
                } else {
                    result.FailedFiles.append(target);
                    FPrompter.ShowError(Tr(Cfgstr::FileEncryptionFailed));
                    FPrompter.ShowError(Printf(Cfgstr::UnableToEncrypt, QFileInfo(target).fileName()));
                }
            } else {
                result.Written = WriteFile(target, bytes, result);
            }
            BurnBytes(bytes);
        }
    }
    if (archive)
        return result;

    // The side files go where the profile is stored now.
    const QDir dir(profile.ProfileFolder());
    // Written as it is when shorter than 256 bytes, but a load that asks for the calibration block
    // refuses a file that falls short of its full size.
    WriteFile(dir.filePath(kInfoFile), profile.CalibrationBlock.left(256), result);
    if (profile.Type == 10 && profile.LookupTable)
        WriteFile(dir.filePath(kRatingTableFile), profile.LookupTable->left(kLookupTableLength), result);
    if (withSampler && profile.SamplerBlock)
        WriteFile(dir.filePath(kSamplerFile), profile.SamplerBlock->left(kSamplerBlockLength), result);
    return result;
}

bool TConfigFileStore::LoadConfigFiles(TLoggerProfile* profile, bool withInfo)
{
    if (!profile)
        return false;
    const TStoreModel* model = FindModel(profile->Type);
    const QString folder = profile->ProfileFolder();
    if (!model || folder.isEmpty())
        return false;
    const QDir dir(folder);
    const QString plainPath = dir.filePath(QString::fromLatin1(model->FileName));
    const QString encryptedPath = plainPath + QLatin1Char('E');

    // The file of the kind in force is read first. When it is missing,
    // cannot be read or decrypted, or is short, the file of the other kind
    // is read instead: the profile's configuration is never shown blank
    // because a file of the other kind was written beside the one that
    // holds it (an encrypted copy under a key that was never set, a plain
    // one from a run without encryption).
    const auto readPlain = [&](QByteArray& bytes) {
        // A longer file is accepted; only its first Length bytes are copied into the image later.
        return ReadWholeFile(plainPath, bytes) && bytes.size() >= model->Length;
    };
    const auto readEncrypted = [&](QByteArray& bytes) {
        QByteArray container;
        if (!QFileInfo::exists(encryptedPath) || !ReadWholeFile(encryptedPath, container))
            return false;
        TContainerContent content = DecryptContainer(container, FSettings.EncryptionKey);
        // The length is checked after decryption because the container's own size says nothing
        // here about the image inside. A short image counts as a failed read, which lets the other
        // file have its turn.
        if (content.Result != TContainerResult::Done || content.Plain.size() < model->Length) {
            BurnBytes(content.Plain);
            return false;
        }
        bytes = std::move(content.Plain);
        return true;
    };
    QByteArray bytes;
    // The second reader runs only when the first fails. With encryption on and type 5, an
    // encrypted copy holding 1279 bytes is refused and the plain file is tried.
    const bool read = FSettings.EncryptionEnabled ? readEncrypted(bytes) || readPlain(bytes)
                                                  : readPlain(bytes) || readEncrypted(bytes);
    if (!read) {
        BurnBytes(bytes);
        return false;
    }
    QByteArray info;
    if (withInfo) {
        info = QByteArray(TLoggerProfile::kCalibrationBlockSize, '\0');
        // Unlike the lookup and sampler files below, this one is required when asked for: if it is
        // missing or short, the whole load fails.
        if (ReadInto(dir.filePath(kInfoFile), info, TLoggerProfile::kCalibrationBlockSize)
            != TLoggerProfile::kCalibrationBlockSize) {
            BurnBytes(bytes);
            return false;
        }
    }
    // Everything needed is read: only now does the profile change, so a
    // failed load leaves it as it was.
    if (!profile->ModelImage())
        profile->SetLoggerType(profile->Type);
    // Asked for again, since SetLoggerType may just have created the image. If there is still
    // none, the load has nowhere to put the bytes.
    QByteArray* image = profile->ModelImage();
    if (!image) {
        BurnBytes(bytes);
        return false;
    }
    // Only ever grown: an image longer than Length keeps its bytes beyond the copied part.
    if (image->size() < model->Length)
        image->resize(model->Length);
    std::copy_n(bytes.constData(), model->Length, image->data());
    BurnBytes(bytes);
    if (withInfo)
        profile->CalibrationBlock = info;
    if (profile->Type == 10) {
        if (!profile->LookupTable)
            profile->LookupTable = std::make_unique<QByteArray>();
        *profile->LookupTable = QByteArray(kLookupTableLength, '\0');
        // The result is ignored on purpose of the zero fill above: a missing or short file leaves
        // zeros in the rest of the table, and the load still succeeds. The sampler block below
        // works the same way.
        ReadInto(dir.filePath(kRatingTableFile), *profile->LookupTable, kLookupTableLength);
    }
    if (WithSamplerBlock(*profile)) {
        if (!profile->SamplerBlock)
            profile->SamplerBlock = std::make_unique<QByteArray>();
        *profile->SamplerBlock = QByteArray(kSamplerBlockLength, '\0');
        ReadInto(dir.filePath(kSamplerFile), *profile->SamplerBlock, kSamplerBlockLength);
    }
    return true;
}

void TConfigFileStore::AfterProfileOpened(TLoggerProfile* profile, TConfigStoreDevice* device, bool& configLoaded)
{
    if (!profile)
        return;
    // Asked anew before each exchange, because the connection may end between two of them; the
    // remaining steps then go on as if no device were there.
    const auto connected = [device] { return device != nullptr && device->Connected(); };
    if (connected()) {
        // A failed exchange ends the whole call, before the stored copy is loaded, and
        // configLoaded keeps its value.
        if (device->ReadSerialNumber() != 0)
            return;
        if (connected() && device->ReadDeviceInfo() != 0)
            return;
    }
    if (!configLoaded) {
        const QByteArray& block = profile->CalibrationBlock;
        // The size test comes first because at() needs a valid index: offset 22 exists only from
        // 23 bytes on. With a serial number present, the calibration block in memory is kept and
        // not replaced from disk.
        const bool serialUnknown = block.size() <= kSerialTextOffset || block.at(kSerialTextOffset) == '\0';
        configLoaded = LoadConfigFiles(profile, serialUnknown);
    }
    // Taken after the load, which may fill the image, and before GetConfig, which replaces it.
    const quint32 stored = StoredIdentifier(*profile);
    quint32 fromDevice = 0;
    if (connected() && device->ReadConfigIdentifier(fromDevice) != 0)
        return;
    const TStoreModel* model = FindModel(profile->Type);
    const bool alwaysReread = model && model->AlwaysReread;
    // Skipping the read needs all four conditions. A type 10 profile with equal identifiers stops
    // here, while type 5 goes on even when both are 0. Without a device, fromDevice stays 0, and
    // the next test ends the matter either way.
    if (configLoaded && stored == fromDevice && !alwaysReread && !profile->ConfigUnconfirmed)
        return;
    if (connected() && device->GetConfig() == 0) {
        // Set before saving and kept if the save fails: the profile in memory now holds the
        // device's configuration, whatever happens on disk.
        configLoaded = true;
        SaveConfigFiles(*profile, false, WithSamplerBlock(*profile));
        // The stored copy is the logger's again.
        if (profile->ConfigUnconfirmed) {
            profile->ConfigUnconfirmed = false;
            (void)profile->SaveIdentity();
        }
    }
}
