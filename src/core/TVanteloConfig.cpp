/*
 * Moves the program's settings between the settings store, a config object and the globals the
 * rest of the program reads. Load reads each value from one opened key, finds folders for the
 * empty folder settings and keeps a snapshot of the values. Save compares the object, that
 * snapshot and the store as it is now, so that it writes this object's changes without undoing
 * another process's. Both depend on Values giving the same names in the same order at each call.
 * The functions at the end follow the base folder while the program runs, by comparing the stored
 * folder with the one last noted.
 */
#include "TVanteloConfig.h"

#include "SettingRange.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "FolderPath.h"
#include "Globals.h"
#include "Prompter.h"
#include "Registry.h"
#include "TSettingsTurn.h"
#include "texts/Mainstrings.h"

namespace {

// The one codec of the process, made at first use, so it is there however early it is asked for.
// Until another is set, both directions give the text back unchanged. It is handed out by
// reference so that the setter can replace it in place.
TStoredKeyCodec& DefaultCodecSlot()
{
    static TStoredKeyCodec codec{[](const QString& plain) { return plain; },
                                 [](const QString& stored) { return stored; }};
    return codec;
}

// The folder exists afterwards, or false.
bool MakeFolder(const QString& folder)
{
    // mkpath makes missing parent folders as well, so a path several levels deep needs one call.
    return QFileInfo(folder).isDir() || QDir().mkpath(folder);
}

} // namespace

// Gives a copy: a config made earlier keeps the codec it was made with when the default is
// replaced later.
TStoredKeyCodec DefaultStoredKeyCodec()
{
    return DefaultCodecSlot();
}

void SetDefaultStoredKeyCodec(TStoredKeyCodec codec)
{
    DefaultCodecSlot() = std::move(codec);
}

// Qt gives an empty text for a place it cannot determine. The two functions that build default
// folders test for that before they put a name after it.
TDefaultFolderRoots StandardFolderRoots()
{
    return {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)};
}

TVanteloConfig::TVanteloConfig(TStoredKeyCodec codec, TDefaultFolderRoots roots)
    : FCodec(std::move(codec)), FRoots(std::move(roots))
{
}

// Fills the fields only: it writes nothing and leaves the snapshot FLoaded alone. Save and
// ReloadEncryption rely on this when they read the store into a second object. A setting read here
// must also stand in Values, or Save will not write it.
void TVanteloConfig::ReadFields(QSettings& k)
{
    // Names are put after the base folder: it always ends with a
    // separator, also when it was stored without one.
    BaseFolder = WithSeparator(ReadKeyString(k, QStringLiteral("BaseFolder"), QString()));
    AutoLoadProfile = ReadKeyBool(k, QStringLiteral("AutoLoadProfile"), false);
    AutoConnect = ReadKeyBool(k, QStringLiteral("AutoConnect"), false);
    AutoUnload = ReadKeyBool(k, QStringLiteral("AutoUnload"), false);
    AutoExport = ReadKeyBool(k, QStringLiteral("AutoExport"), true);
    ShowWebsite = ReadKeyBool(k, QStringLiteral("ShowWebsite"), true);
    WriteCSV = ReadKeyBool(k, QStringLiteral("WriteCSV"), true);
    LoggerSOD = ReadKeyBool(k, QStringLiteral("LoggerSOD"), false);
    ExportFolder = ReadKeyString(k, QStringLiteral("ExportFolder"), QString());
    InstallerLoc = ReadKeyInt(k, QStringLiteral("InstallerLoc"), 0);
    InstallerLocPath = ReadKeyString(k, QStringLiteral("InstallerLocPath"), QString());
    ImageFolder = ReadKeyString(k, QStringLiteral("ImageFolder"), QString());
    CSVFolder = ReadKeyString(k, QStringLiteral("CSVFolder"), QString());
    ExportType = ReadKeyInt(k, QStringLiteral("ExportType"), 0);
    TimeOption = ReadKeyInt(k, QStringLiteral("TimeOption"), 1);
    ExportFileName = ReadKeyInt(k, QStringLiteral("ExportFileName"), 0);
    ExportZRXPUseSiteName = ReadKeyBool(k, QStringLiteral("ExportZRXPUseSiteName"), false);
    ExportZRXPAppendSuffix = ReadKeyBool(k, QStringLiteral("ExportZRXPAppendSuffix"), false);
    // Each stands as one field of a ZRXP sample line, as the export
    // reads them: another text is the default (and logged).
    ExportZRXPNaNVal = CheckedFieldText(QStringLiteral("ExportZRXPNaNVal"),
                                        ReadKeyString(k, QStringLiteral("ExportZRXPNaNVal"), QStringLiteral("-777")),
                                        QStringLiteral("-777"));
    ExportZRXPInclQuality = ReadKeyBool(k, QStringLiteral("ExportZRXPInclQuality"), false);
    ExportZRXPQuality = CheckedFieldText(QStringLiteral("ExportZRXPQuality"),
                                         ReadKeyString(k, QStringLiteral("ExportZRXPQuality"), QStringLiteral("200")),
                                         QStringLiteral("200"));
    QCConnectionType = ReadKeyInt(k, QStringLiteral("QCConnectionType"), 0);
    QCIPAddress = ReadKeyString(k, QStringLiteral("QCIPAddress"), QString());
    QCTCPPort = ReadKeyInt(k, QStringLiteral("QCTCPPort"), 0);
    QCTCPServerPort = ReadKeyInt(k, QStringLiteral("QCTCPServerPort"), 0);
    QCTCPServerAddress = ReadKeyInt(k, QStringLiteral("QCTCPServerAddress"), 0);
    QCCOMPort = ReadKeyInt(k, QStringLiteral("QCCOMPort"), 0);
    QCBaudRate = ReadKeyInt(k, QStringLiteral("QCBaudRate"), 0);
    // The quick connection's dialog allows 1 to 100 retries of 1 to 120 s.
    QCRetries = CheckedSetting(QStringLiteral("QCRetries"), ReadKeyInt(k, QStringLiteral("QCRetries"), 3), 1, 100, 3);
    QCRetryTime =
        CheckedSetting(QStringLiteral("QCRetryTime"), ReadKeyInt(k, QStringLiteral("QCRetryTime"), 3), 1, 120, 3);
    QCSlowConnection = ReadKeyBool(k, QStringLiteral("QCSlowConnection"), false);
    Locale = ReadKeyInt(k, QStringLiteral("Locale"), 1033);
    EncryptionEnabled = ReadKeyBool(k, QStringLiteral("EncryptionEnabled"), true);
    // The store holds the encoded form, the field the decoded one. Comparisons in Save are thus
    // made on decoded keys, and a codec that encodes one key differently each time causes no false
    // change.
    EncryptionKey = FCodec.Decode(ReadKeyString(k, QStringLiteral("EncryptionKey"), QString()));
    WiFiIPAddress = ReadKeyString(k, QStringLiteral("WiFiIPAddress"), QStringLiteral("10.0.0.1"));
    ProgramFolder = ReadKeyString(k, QStringLiteral("ProgramFolder"), QString());
}

// Returns false only when no base folder could be had; none of the folder settings is written
// then. Defaults found here go to the store at once, not with the next Save.
bool TVanteloConfig::Load(TPrompter& prompter)
{
    // One opened key for every value: opening the store per value made the
    // start noticeably slow.
    ReadFields(*OpenAppKey());

    // ReadFields has put the text through WithSeparator already, so this test needs an empty text
    // to come back from it empty.
    if (BaseFolder.isEmpty()) {
        if (!DefaultBaseFolder(prompter)) {
            // The snapshot is taken on this way out too, so that a later Save still tells changed
            // settings from those left as read.
            FLoaded = Values();
            return false;
        }
        WriteRegString(QStringLiteral("BaseFolder"), BaseFolder);
    }
    // Without a documents folder the default is empty again, and the next Load comes back to this
    // point.
    if (ExportFolder.isEmpty()) {
        ExportFolder = DefaultDocumentsFolder(QStringLiteral("Data/"));
        WriteRegString(QStringLiteral("ExportFolder"), ExportFolder);
    }
    if (ImageFolder.isEmpty()) {
        ImageFolder = DefaultDocumentsFolder(QStringLiteral("Images/"));
        WriteRegString(QStringLiteral("ImageFolder"), ImageFolder);
    }
    // The same default as the export folder: with documents in /home/u/Documents both become
    // /home/u/Documents/Vantelo3/Data/.
    if (CSVFolder.isEmpty()) {
        CSVFolder = DefaultDocumentsFolder(QStringLiteral("Data/"));
        WriteRegString(QStringLiteral("CSVFolder"), CSVFolder);
    }
    // The device package always follows the base folder.
    // Written only when it moved: every settings write waits for the disk.
    ProgramFolder = WithSeparator(BaseFolder) + QStringLiteral("Programs/");
    // The field was overwritten just above, so the store is asked for the old value. With the base
    // folder /srv/v/ the setting becomes /srv/v/Programs/, whatever was stored before.
    if (ReadRegString(QStringLiteral("ProgramFolder"), QString()) != ProgramFolder)
        WriteRegString(QStringLiteral("ProgramFolder"), ProgramFolder);
    // Taken last, after the defaults are filled in: they are in the store already and must not
    // count as changes in the next Save.
    FLoaded = Values();
    return true;
}

// Tries the shared data place without asking, then lets the user choose, twice at most. On true
// BaseFolder is an existing folder ending with a separator; on false it is empty.
bool TVanteloConfig::DefaultBaseFolder(TPrompter& prompter)
{
    // Without a root the rest of the path would not lie under the shared data place, so no
    // candidate is built and the user is asked.
    const QString candidate = FRoots.SharedData.isEmpty()
                                  ? QString()
                                  : WithSeparator(FRoots.SharedData) + QStringLiteral("Torvesk Solutions/Vantelo3/");
    if (!candidate.isEmpty() && MakeFolder(candidate)) {
        BaseFolder = candidate;
        return true;
    }
    // Only where the folder dialog opens; it is not taken as the base folder unless the user
    // chooses it.
    const QString start = FRoots.Documents.isEmpty() ? QDir::homePath() : FRoots.Documents;
    prompter.ShowMessageBox(Tr(Mainstrings::FolderError), TDialogType::Information, TButton::Ok, 1000);
    QString chosen = prompter.ExistingDirectory(QString(), start);
    // No choice and a folder that cannot be made are treated alike: a warning, then one more
    // question.
    if (chosen.isEmpty() || !MakeFolder(chosen)) {
        prompter.ShowMessageBox(Tr(Mainstrings::FolderError2), TDialogType::Warning, TButton::Ok);
        chosen = prompter.ExistingDirectory(QString(), start);
        if (chosen.isEmpty() || !MakeFolder(chosen)) {
            prompter.ShowMessageBox(Tr(Mainstrings::FolderError3), TDialogType::Warning, TButton::Ok);
            BaseFolder.clear();
            return false;
        }
    }
    BaseFolder = WithSeparator(chosen);
    return true;
}

// Builds the product's folder under the documents and lastFolder within it. lastFolder must bring
// its own separator at the end, as the result is stored as it stands.
QString TVanteloConfig::DefaultDocumentsFolder(const QString& lastFolder) const
{
    // An empty result leaves the setting empty, so it is tried again at the next Load.
    if (FRoots.Documents.isEmpty())
        return QString();
    const QString product = WithSeparator(FRoots.Documents) + QStringLiteral("Vantelo3/");
    // A folder that cannot be made keeps the path built so far; it is stored
    // and not tried again until the setting is emptied.
    if (!MakeFolder(product))
        return product;
    const QString folder = product + lastFolder;
    MakeFolder(folder);
    return folder;
}

// The position in this list is what ties a setting's three values together: Save and
// ReloadEncryption use one index for the object, the store and the snapshot. Entries must
// therefore never depend on a condition. The type of each value also decides how Save writes it,
// and EncryptionKey stands here decoded.
TVanteloConfig::TStoredValues TVanteloConfig::Values() const
{
    // In the order they are written.
    return {
        {QStringLiteral("BaseFolder"), BaseFolder},
        {QStringLiteral("AutoLoadProfile"), AutoLoadProfile},
        {QStringLiteral("AutoConnect"), AutoConnect},
        {QStringLiteral("AutoUnload"), AutoUnload},
        {QStringLiteral("AutoExport"), AutoExport},
        {QStringLiteral("ShowWebsite"), ShowWebsite},
        {QStringLiteral("WriteCSV"), WriteCSV},
        {QStringLiteral("LoggerSOD"), LoggerSOD},
        {QStringLiteral("ExportFolder"), ExportFolder},
        {QStringLiteral("ImageFolder"), ImageFolder},
        {QStringLiteral("CSVFolder"), CSVFolder},
        {QStringLiteral("ProgramFolder"), ProgramFolder},
        {QStringLiteral("ExportType"), ExportType},
        {QStringLiteral("TimeOption"), TimeOption},
        {QStringLiteral("InstallerLoc"), InstallerLoc},
        {QStringLiteral("InstallerLocPath"), InstallerLocPath},
        {QStringLiteral("ExportFileName"), ExportFileName},
        {QStringLiteral("ExportZRXPUseSiteName"), ExportZRXPUseSiteName},
        {QStringLiteral("ExportZRXPAppendSuffix"), ExportZRXPAppendSuffix},
        {QStringLiteral("ExportZRXPNaNVal"), ExportZRXPNaNVal},
        {QStringLiteral("ExportZRXPInclQuality"), ExportZRXPInclQuality},
        {QStringLiteral("ExportZRXPQuality"), ExportZRXPQuality},
        {QStringLiteral("QCConnectionType"), QCConnectionType},
        {QStringLiteral("QCIPAddress"), QCIPAddress},
        {QStringLiteral("QCTCPPort"), QCTCPPort},
        {QStringLiteral("QCTCPServerPort"), QCTCPServerPort},
        {QStringLiteral("QCTCPServerAddress"), QCTCPServerAddress},
        {QStringLiteral("QCCOMPort"), QCCOMPort},
        {QStringLiteral("QCBaudRate"), QCBaudRate},
        {QStringLiteral("QCRetries"), QCRetries},
        {QStringLiteral("QCRetryTime"), QCRetryTime},
        {QStringLiteral("QCSlowConnection"), QCSlowConnection},
        {QStringLiteral("Locale"), Locale},
        {QStringLiteral("EncryptionEnabled"), EncryptionEnabled},
        {QStringLiteral("EncryptionKey"), EncryptionKey},
        {QStringLiteral("WiFiIPAddress"), WiFiIPAddress},
    };
}

// Returns false when the turn cannot be had or the store reports an error. changedElsewhere may be
// null; names are added to it without clearing it, one for each setting where the value written
// here replaces a different one that another writer stored since the snapshot.
bool TVanteloConfig::Save(QStringList* changedElsewhere) const
{
    // What the store holds is read, and this object's changes written, in
    // one turn of the store's writers: another process's key written in
    // between would be lost otherwise. Without the turn nothing is written.
    const TSettingsTurn turn;
    if (!turn.Held())
        return false;
    // Opened only once the turn is held, so that the values compared are those no other turn
    // holder can still change. As the key is declared after the turn, it is also closed before the
    // turn is given back.
    auto key = OpenAppKey();
    QSettings& k = *key;
    // What the store holds now, to tell which of this object's changes
    // went over another writer's.
    TVanteloConfig now(FCodec, FRoots);
    // Read with the same codec and the same checks as this object, so that both sides are compared
    // in the same form.
    now.ReadFields(k);
    const TStoredValues stored = now.Values();
    const TStoredValues mine = Values();
    const auto changed = [&](const QString& name) {
        // An object that was never loaded writes all its settings. The answer true also keeps the
        // test in the loop below from reaching into a snapshot that is not there.
        if (!FLoaded)
            return true;
        for (std::size_t i = 0; i < mine.size(); ++i)
            if (mine[i].first == name)
                return (*FLoaded)[i].second != mine[i].second;
        return true;
    };
    // The switch and the key are one setting: both are written when either
    // changed, so a save of other settings never stores a switch the user
    // did not set.
    const bool encryption = changed(QStringLiteral("EncryptionEnabled")) || changed(QStringLiteral("EncryptionKey"));
    for (std::size_t i = 0; i < mine.size(); ++i) {
        const auto& [name, value] = mine[i];
        const bool isEncryption = name == QLatin1String("EncryptionEnabled") || name == QLatin1String("EncryptionKey");
        // With neither of the two changed, both stay as the store has them, even if another writer
        // changed them meanwhile.
        if (isEncryption && !encryption)
            continue;
        // A setting this object left as loaded is written back only while
        // the store still holds what was loaded (which puts it in the form
        // the program writes): one another writer changed meanwhile stays.
        if (!isEncryption && !changed(name) && stored[i].second != (*FLoaded)[i].second)
            continue;
        // All three must differ. Loaded 3, stored 5 and written 7 is named; loaded 3, stored 5 and
        // written 5 is not, as nothing is lost. The half of the encryption pair left as loaded can
        // be named too, because it is written along with the other half.
        if (changedElsewhere && FLoaded && (*FLoaded)[i].second != stored[i].second && stored[i].second != value)
            *changedElsewhere << name;
        // Must come before the tests of the type: the key is a text like others and would go into
        // the store without being encoded.
        if (name == QLatin1String("EncryptionKey"))
            WriteKeyString(k, name, FCodec.Encode(EncryptionKey));
        else if (value.typeId() == QMetaType::Bool)
            WriteKeyBool(k, name, value.toBool());
        else if (value.typeId() == QMetaType::Int)
            WriteKeyInt(k, name, value.toInt());
        else
            WriteKeyString(k, name, value.toString());
    }
    // Brings the pending writes to the store now, while the turn is held, so that the status read
    // next covers them.
    k.sync();
    const bool saved = k.status() == QSettings::NoError;
    // After a failure the old snapshot stays, and the same changes are tried again by the next
    // Save. A setting left to another writer keeps its old loaded value in mine, so it still
    // differs from the store and is left alone next time as well.
    if (saved)
        FLoaded = mine;
    return saved;
}

// Takes the encryption switch and key from the store and drops unsaved changes to these two. Other
// fields and their snapshot values stay, so their unsaved changes still count in the next Save.
void TVanteloConfig::ReloadEncryption()
{
    auto key = OpenAppKey();
    TVanteloConfig now(FCodec, FRoots);
    now.ReadFields(*key);
    EncryptionEnabled = now.EncryptionEnabled;
    EncryptionKey = now.EncryptionKey;
    // Without a snapshot there is nothing to bring in line; Save then writes every setting anyway.
    if (!FLoaded)
        return;
    // The snapshot must follow the two fields, or the next Save would take the reloaded values for
    // changes made here.
    const TStoredValues stored = now.Values();
    for (std::size_t i = 0; i < stored.size(); ++i)
        if (stored[i].first == QLatin1String("EncryptionEnabled") || stored[i].first == QLatin1String("EncryptionKey"))
            (*FLoaded)[i].second = stored[i].second;
}

// Copies one way, at the moment of the call: a config changed afterwards needs another call. The
// logs and temp folders are derived from the base folder just as FollowStoredBaseFolder does it,
// and the two places must stay alike.
void FillGlobals(const TVanteloConfig& config, TGlobalSettings& globals)
{
    globals.BaseFolder = WithSeparator(config.BaseFolder);
    globals.LogsFolder = SubFolder(config.BaseFolder, QStringLiteral("Logs"));
    globals.TempFolder = SubFolder(config.BaseFolder, QStringLiteral("Temp"));
    // Notes the folder as seen in the store, so that the first FollowStoredBaseFolder has
    // something to compare with.
    NoteStoredBaseFolder(globals, config.BaseFolder);
    globals.AutoLoadProfile = config.AutoLoadProfile;
    globals.AutoConnect = config.AutoConnect;
    globals.AutoUnload = config.AutoUnload;
    globals.AutoExport = config.AutoExport;
    globals.ShowWebsite = config.ShowWebsite;
    globals.WriteCSV = config.WriteCSV;
    globals.LoggerSOD = config.LoggerSOD;
    globals.TimeOption = config.TimeOption;
    globals.QCConnectionType = config.QCConnectionType;
    globals.QCIPAddress = config.QCIPAddress;
    globals.QCTCPPort = config.QCTCPPort;
    globals.QCTCPServerPort = config.QCTCPServerPort;
    globals.QCCOMPort = config.QCCOMPort;
    globals.QCBaudRate = config.QCBaudRate;
    globals.QCRetries = config.QCRetries;
    globals.QCRetryTime = config.QCRetryTime;
    globals.QCSlowConnection = config.QCSlowConnection;
    globals.ExportZRXPUseSiteName = config.ExportZRXPUseSiteName;
    globals.ExportZRXPAppendSuffix = config.ExportZRXPAppendSuffix;
    globals.ExportZRXPNaNVal = config.ExportZRXPNaNVal;
    globals.ExportZRXPInclQuality = config.ExportZRXPInclQuality;
    globals.ExportZRXPQuality = config.ExportZRXPQuality;
    globals.Locale = config.Locale;
    globals.EncryptionEnabled = config.EncryptionEnabled;
    globals.EncryptionKey = config.EncryptionKey;
    globals.WiFiIPAddress = config.WiFiIPAddress;
}

// Records what the store was last seen to hold, which may differ from the folder in use. The flag
// tells an empty stored folder from one never noted.
void NoteStoredBaseFolder(TGlobalSettings& globals, const QString& folder)
{
    globals.StoredBaseFolder = WithSeparator(folder);
    globals.StoredBaseFolderKnown = true;
}

void NoteDataFolderFound(const QString& folder)
{
    // Written only when it changed: every settings write waits for the disk.
    const QString found = WithSeparator(folder);
    // Both sides get their separator before they are compared, so /srv/v and /srv/v/ count as the
    // same folder and cause no write.
    if (!found.isEmpty() && WithSeparator(ReadRegString(QStringLiteral("BaseFolderFound"), QString())) != found)
        WriteRegString(QStringLiteral("BaseFolderFound"), found);
}

// One folder is remembered, the last noted: after /a/ and then /b/, the answer for /a/ is false.
bool DataFolderFoundBefore(const QString& folder)
{
    const QString found = WithSeparator(ReadRegString(QStringLiteral("BaseFolderFound"), QString()));
    return !found.isEmpty() && found == WithSeparator(folder);
}

// Moves the running process to a base folder that was stored since the last look. Returns the
// folder used before when it moves, and an empty text when it stays.
QString FollowStoredBaseFolder(TGlobalSettings& globals)
{
    const QString stored = WithSeparator(ReadRegString(QStringLiteral("BaseFolder"), QString()));
    // The first look has nothing to compare with, so it only notes the stored folder.
    if (!globals.StoredBaseFolderKnown) {
        NoteStoredBaseFolder(globals, stored);
        return QString();
    }
    if (stored == globals.StoredBaseFolder)
        return QString();
    // A process working in a folder other than the stored one is not moved. With /x/ in use, /a/
    // noted and /b/ now stored, the note becomes /b/ and /x/ stays in use.
    if (stored.isEmpty() || WithSeparator(globals.BaseFolder) != globals.StoredBaseFolder) {
        NoteStoredBaseFolder(globals, stored);
        return QString();
    }
    // Only a folder that is there is followed: a share that is down leaves
    // this process where it was until a later read finds it.
    if (!QFileInfo(stored).isDir())
        return QString();
    // Noted only after the folder was found: until then the old note stays, the stored folder
    // still differs from it, and each later call tries again.
    NoteStoredBaseFolder(globals, stored);
    const QString was = globals.BaseFolder;
    globals.BaseFolder = stored;
    globals.LogsFolder = SubFolder(stored, QStringLiteral("Logs"));
    globals.TempFolder = SubFolder(stored, QStringLiteral("Temp"));
    return was;
}
