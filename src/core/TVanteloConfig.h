#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QSettings;
class TPrompter;
struct TGlobalSettings;

// Turns the configuration-file key into the text kept in the settings store
// and back. Both directions must be given.
struct TStoredKeyCodec {
    std::function<QString(const QString& plain)> Encode;
    std::function<QString(const QString& stored)> Decode;
};

// The codec new settings objects use unless given one. The program installs
// the stored-key codec here at start, before the settings load; left alone
// (as in tests of the settings object) it is the identity.
[[nodiscard]] TStoredKeyCodec DefaultStoredKeyCodec();
void SetDefaultStoredKeyCodec(TStoredKeyCodec codec);

// Where the default data folders are made: the base data folder below
// SharedData ("<SharedData>/Torvesk Solutions/Vantelo3/"), the export, image
// and CSV folders below Documents ("<Documents>/Vantelo3/Data/"). Both come
// from QStandardPaths unless a test sets others.
struct TDefaultFolderRoots {
    QString SharedData;
    QString Documents;
};
[[nodiscard]] TDefaultFolderRoots StandardFolderRoots();

// The in-memory image of every user setting under the application key. A
// short-lived object: create, Load, read or change the fields, Save. Folder
// settings end with "/" (an empty folder stays empty). Nothing is cached:
// each Load reads the store again.
class TVanteloConfig {
public:
    explicit TVanteloConfig(TStoredKeyCodec codec = DefaultStoredKeyCodec(),
                            TDefaultFolderRoots roots = StandardFolderRoots());

    // Reads every setting with its default and gives empty data folders their
    // defaults, writing those back. When the default base folder cannot be
    // made, asks the user for one through prompter; false (with BaseFolder
    // empty and nothing written) when the user gives none.
    [[nodiscard]] bool Load(TPrompter& prompter);
    // Writes the settings changed since Load (every one when not loaded):
    // the settings are one store that every window and process writes, and
    // a setting this object did not change keeps what another stored
    // meanwhile (one nobody changed is written back as loaded, in the form
    // the program writes). false when the store reports a write failure. changedElsewhere
    // (when given) receives the keys this object changed that another writer
    // had also changed since Load: this object's value was written over theirs.
    [[nodiscard]] bool Save(QStringList* changedElsewhere = nullptr) const;
    // Reads the encryption switch and key again, as stored, into the fields
    // and into what Save compares with; every other setting keeps its field
    // and its loaded value. For a change the encryption manager stored
    // itself while this object was loaded: the other settings' fields may
    // show what was loaded, and a Save then still keeps what another writer
    // stored meanwhile.
    void ReloadEncryption();

    QString BaseFolder;
    bool AutoLoadProfile = false;
    bool AutoConnect = false;
    bool AutoUnload = false;
    bool AutoExport = false;
    bool ShowWebsite = false;
    bool WriteCSV = false;
    bool LoggerSOD = false;
    QString ExportFolder;
    int InstallerLoc = 0; // 0 update server, 1 no check, 2 InstallerLocPath
    QString InstallerLocPath;
    QString ImageFolder;
    QString CSVFolder;
    QString ProgramFolder; // always BaseFolder + "Programs/" after Load
    int ExportType = 0;
    int TimeOption = 0; // 0 UTC, 1 local standard time, 2 local standard or daylight time
    int ExportFileName = 0; // 0 serial number, 1 logger name, 2 profile name
    bool ExportZRXPUseSiteName = false;
    bool ExportZRXPAppendSuffix = false;
    QString ExportZRXPNaNVal;
    bool ExportZRXPInclQuality = false;
    QString ExportZRXPQuality;
    int QCConnectionType = 0;
    QString QCIPAddress;
    int QCTCPPort = 0;
    int QCTCPServerPort = 0;
    int QCTCPServerAddress = 0;
    int QCCOMPort = 0;
    int QCBaudRate = 0;
    int QCRetries = 0;
    int QCRetryTime = 0; // seconds
    bool QCSlowConnection = false;
    int Locale = 0;
    bool EncryptionEnabled = false;
    QString EncryptionKey; // plain text here; encoded in the store
    QString WiFiIPAddress;

private:
    using TStoredValues = std::vector<std::pair<QString, QVariant>>;
    // Reads every setting from k into the fields, as stored (no defaults
    // made or written).
    void ReadFields(QSettings& k);
    // Every setting by its key, in the form compared (the key plain).
    [[nodiscard]] TStoredValues Values() const;
    bool DefaultBaseFolder(TPrompter& prompter);
    [[nodiscard]] QString DefaultDocumentsFolder(const QString& lastFolder) const;

    TStoredKeyCodec FCodec;
    TDefaultFolderRoots FRoots;
    // As Load left them; a Save makes what it wrote the values to compare with.
    mutable std::optional<TStoredValues> FLoaded;
};

// Start of the program: copies every mirrored setting into the global record
// and derives LogsFolder and TempFolder from BaseFolder.
void FillGlobals(const TVanteloConfig& config, TGlobalSettings& globals);

// The data folder is shared: another process (a window's Preferences, or a
// station sharing these settings) may move it whole while this one runs.
// Reads the setting again; when it names another folder than this process
// last saw there, and globals were still on that one, globals take the new
// folder (its logs and temporary folders with it) and the folder they named
// before is returned. Empty when nothing moved. A folder set in globals by
// other means than the setting is left alone.
QString FollowStoredBaseFolder(TGlobalSettings& globals);
// This process stored folder as the data folder (its own move).
void NoteStoredBaseFolder(TGlobalSettings& globals, const QString& folder);
// The data folder as this station last found it there, kept in the
// settings: a process that starts later knows the folder was there once, and
// so that its absence means it was moved or is out of reach, not that this
// is a first start on a fresh machine (where the folder is made).
void NoteDataFolderFound(const QString& folder);
[[nodiscard]] bool DataFolderFoundBefore(const QString& folder);
