#include "TProfileCatalogue.h"

#include "ProfileNames.h"
#include "FormatText.h"
#include "LocalDataClear.h"
#include "NameKey.h"
#include "SerialNumberTexts.h"
#include "TIniFile.h"
#include "TLoggerProfile.h"
#include "TProfileWriteLock.h"
#include "SaveFileCommit.h"
#include "TSerialNumber.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {

const QString kProfiles = QStringLiteral("Profiles");
const QString kName = QStringLiteral("Name");
const QString kSerialNo = QStringLiteral("SerialNo");
const QString kConnection = QStringLiteral("Connection");

QString ProfileFile(const QString& base, const QString& key)
{
    return QDir(QDir(base).filePath(key)).filePath(key + QStringLiteral(".ini"));
}

// The serial number a profile folder's own file names (empty when none).
QString StoredSerial(const QString& base, const QString& key)
{
    if (!ProfileFolderExists(base, key))
        return QString();
    return TIniFile(ProfileFile(base, key)).ReadString(QStringLiteral("Logger"), kSerialNo, QString());
}

// Where the folder of a listed profile went when a run moved it to its
// serial number and was stopped before the list was changed: an unlisted
// folder whose profile file names that folder as its serial number and is
// still the key's file, or names the key as its profile. Empty when there is
// no such folder, or more than one.
QString MovedFolderOf(const QString& base, const QString& key, const QStringList& listed)
{
    QString found;
    for (const QString& folder : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (!IsValidProfileName(folder) || listed.contains(folder, Qt::CaseInsensitive))
            continue;
        const QDir dir(QDir(base).filePath(folder));
        const QString keyFile = dir.filePath(key + QStringLiteral(".ini"));
        const QString ownFile = dir.filePath(folder + QStringLiteral(".ini"));
        const QString file = QFileInfo::exists(keyFile) ? keyFile : ownFile;
        if (!QFileInfo::exists(file))
            continue;
        const TIniFile ini(file);
        if (ini.ReadString(QStringLiteral("Logger"), kSerialNo, QString()) != folder)
            continue;
        if (file != keyFile && ini.ReadString(QStringLiteral("Logger"), kName, QString()) != key)
            continue;
        if (!found.isEmpty())
            return QString();
        found = folder;
    }
    return found;
}

// A change that writes into a profile's file or moves its folder takes the
// folder's write lock first, then the list's, in the order a save of the
// profile takes them: a save of another window or run is then never
// half-way through the file (read, merged, not yet replaced) as it changes
// or moves, and the two never wait for each other each holding one. False,
// with the reason, when the turn did not come; a folder not there holds
// nothing to wait for.
bool TakeFolderTurn(const QString& base, const QString& key, std::optional<TProfileWriteLock>& lock, QString& error)
{
    if (!IsValidProfileName(key) || !ProfileFolderExists(base, key))
        return true;
    lock.emplace(ProfileFolderPath(base, key));
    if (lock->Held())
        return true;
    error = lock->Error();
    return false;
}

// The repair pass holds the list, for which a save into a profile folder
// may be waiting while it holds the folder: a folder the pass would change
// is taken without waiting, and left for a later pass while another save is
// in it. Empty when the folder is the pass's (or is not there); else why it
// was left.
QString LeaveWhileSaving(const QString& base, const QString& key, std::optional<TProfileWriteLock>& lock)
{
    if (!IsValidProfileName(key) || !ProfileFolderExists(base, key))
        return QString();
    lock.emplace(ProfileFolderPath(base, key), TProfileWriteLock::TTarget::LockFile,
                 TProfileWriteLock::TWaiting::NoWait);
    if (lock->Held())
        return QString();
    return QStringLiteral("Profile \"%1\" was left where it is for now: %2").arg(key, lock->Error());
}

// A re-keying stopped after the list and the folder took the new key and
// before the profile file in the folder was renamed: the listed key's
// folder holds one profile file, under another name. It takes the key's,
// under the folder's lock as every writer of the folder: a save there in
// the meantime would write the old file and lose to the rename. Empty when
// done or nothing was to be done; else why the folder was left for now.
QString FinishProfileFileRename(const QString& base, const QString& key)
{
    if (!ProfileFolderExists(base, key) || QFileInfo::exists(ProfileFile(base, key)))
        return QString();
    const QDir folder(QDir(base).filePath(key));
    if (folder.entryList({QStringLiteral("*.ini")}, QDir::Files).size() != 1)
        return QString();
    std::optional<TProfileWriteLock> lock;
    if (const QString left = LeaveWhileSaving(base, key, lock); !left.isEmpty())
        return left;
    // Read again under the lock: the save that held it may have made the
    // key's file meanwhile.
    const QStringList files = folder.entryList({QStringLiteral("*.ini")}, QDir::Files);
    if (files.size() == 1 && !QFileInfo::exists(ProfileFile(base, key)))
        QFile::rename(folder.filePath(files.first()), ProfileFile(base, key));
    return QString();
}

QString FolderError(TFolderResult result, const QString& from, const QString& to)
{
    switch (result) {
    case TFolderResult::Done: return QString();
    case TFolderResult::InvalidName: return QStringLiteral("\"%1\" or \"%2\" is no valid profile folder name").arg(from, to);
    case TFolderResult::Missing: return QStringLiteral("The profile folder \"%1\" is missing").arg(from);
    case TFolderResult::DestinationExists:
        return QStringLiteral("Profile \"%1\" was not moved to \"%2\": that folder already exists").arg(from, to);
    case TFolderResult::OutsideBase: return QStringLiteral("\"%1\" is not inside the data folder").arg(from);
    case TFolderResult::Failed: break;
    }
    return QStringLiteral("The profile folder \"%1\" could not be moved to \"%2\"").arg(from, to);
}

} // namespace

TProfileCatalogue::TProfileCatalogue(QString baseFolder) : FBaseFolder(std::move(baseFolder)) {}

QString TProfileCatalogue::FilePath() const
{
    return QDir(FBaseFolder).filePath(QString::fromLatin1(kFileName));
}

QString TProfileCatalogue::Damage() const
{
    const QString path = FilePath();
    if (!QFileInfo::exists(path))
        return QString();
    QFile file(path);
    const QString named = QDir::toNativeSeparators(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("The profile list %1 cannot be read (%2).").arg(named, file.errorString());
    const QByteArray bytes = file.readAll();
    if (bytes.trimmed().isEmpty())
        return QString();
    if (bytes.contains('\0'))
        return QStringLiteral("The profile list %1 is damaged: it is no text file.").arg(named);
    if (!TIniFile(path).ReadSections().contains(kProfiles, Qt::CaseInsensitive))
        return QStringLiteral("The profile list %1 is damaged: it holds no [%2] section.")
            .arg(named, kProfiles);
    return QString();
}

int TProfileCatalogue::CountProfiles() const
{
    if (!QFile::exists(FilePath()))
        return 0;
    return int(TIniFile(FilePath()).ReadSection(kProfiles).size());
}

std::vector<TProfileCatalogue::TEntry> TProfileCatalogue::Entries() const
{
    std::vector<TEntry> entries;
    const TIniFile ini(FilePath());
    for (const QString& key : ini.ReadSection(kProfiles))
        entries.push_back({key, ini.ReadString(key, kName, QString()), ini.ReadString(key, kSerialNo, QString()),
                           ini.ReadString(key, kConnection, QString())});
    return entries;
}

bool TProfileCatalogue::NameInUse(const QString& name, const QString& ownKey) const
{
    if (name.isEmpty())
        return false;
    if (!SameNameKey(name, ownKey) && ProfileFolderExists(FBaseFolder, name))
        return true;
    for (const TEntry& entry : Entries()) {
        if (SameNameKey(entry.Key, ownKey))
            continue;
        if (SameNameKey(entry.Key, name) || SameNameKey(entry.Name, name))
            return true;
    }
    return false;
}

QString TProfileCatalogue::RenameProfile(const QString& from, const QString& to, const TGuard& refuse)
{
    if (from == to)
        return QString();
    if (CheckProfileName(to, true) != TProfileNameCheck::Good)
        return QStringLiteral("\"%1\" cannot be used as a profile name").arg(to);
    if (const QString refused = ProfileListRefusal(to); !refused.isEmpty())
        return QStringLiteral("\"%1\" cannot be used as a profile name: the profile list cannot hold \"%2\" in it")
            .arg(to, refused);
    // Whether the name is free and what the entry holds are read under the
    // list's lock, as the change is made; the folder that moves is held
    // first.
    std::optional<TProfileWriteLock> folderLock;
    if (QString busy; !TakeFolderTurn(FBaseFolder, from, folderLock, busy))
        return busy;
    const TProfileListLock listLock(FBaseFolder);
    if (!listLock.Held())
        return listLock.Error();
    if (const QString refused = refuse ? refuse() : QString(); !refused.isEmpty())
        return refused;
    if (NameInUse(to, from))
        return FolderError(TFolderResult::DestinationExists, from, to);
    TIniFile before(FilePath());
    const QString serialNo = before.ReadString(from, kSerialNo, QString());
    const QString connection = before.ReadString(from, kConnection, QString());
    // A renamed profile keeps the serial number it had (none before a
    // connection); the name is its key.
    const QString error =
        Rekey(from, to, QString(), connection, false, serialNo.isNull() ? QStringLiteral("") : serialNo);
    // The store went with the folder: under the old name nothing is left.
    if (error.isEmpty())
        TellStoreGone(TStoreGone::All(QDir(QDir(FBaseFolder).filePath(from)).filePath(QStringLiteral("Data"))));
    return error;
}

QString TProfileCatalogue::TwinOf(const QString& key, const QString& ownKey) const
{
    const auto twin = [&](const QString& text) {
        return text != key && SameNameKey(text, key) && !SameNameKey(text, ownKey);
    };
    for (const TEntry& entry : Entries())
        if (twin(entry.Key))
            return entry.Key;
    // Only a folder that holds a profile is one: the data folder's own
    // folders (Temp, Defaults, ...) are no profile's.
    const QDir base(FBaseFolder);
    for (const QString& folder : base.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (twin(folder) && QFileInfo::exists(base.filePath(folder + QLatin1Char('/') + folder + QStringLiteral(".ini"))))
            return folder;
    return QString();
}

QString TProfileCatalogue::Rekey(const QString& from, const QString& to, const QString& name,
                                 const QString& connection, bool nameInSection, const QString& serialNo)
{
    if (!IsValidProfileName(from) || !IsValidProfileName(to))
        return FolderError(TFolderResult::InvalidName, from, to);
    if (const QString refused = ProfileListRefusal(to); !refused.isEmpty())
        return QStringLiteral("Profile \"%1\" was not moved to \"%2\": the profile list cannot hold \"%3\" in a "
                              "profile's key")
            .arg(from, to, refused);
    const TProfileListLock listLock(FBaseFolder);
    if (!listLock.Held())
        return listLock.Error();
    const bool fromExists = ProfileFolderExists(FBaseFolder, from);
    const bool toExists = ProfileFolderExists(FBaseFolder, to);
    if (fromExists && (toExists || QFileInfo(ProfileFolderPath(FBaseFolder, to)).isSymLink()))
        return FolderError(TFolderResult::DestinationExists, from, to);
    if (!fromExists && !toExists)
        return FolderError(TFolderResult::Missing, from, to);
    // The list finds a key and a section whatever the case of its letters,
    // and a disk that ignores case finds a folder so: another profile
    // listed, or a folder, under `to` in other letters' case is `to`, and
    // writing the entry would take over that profile's section.
    if (const QString twin = TwinOf(to, from); !twin.isEmpty())
        return FormatText(Tr(Serialstr::ProfileStaysFiled), {from, twin});

    // The list first, in one replace: the folder moves only once the list
    // holds the new key, so a profile is never in a folder the list does
    // not name. What the list held is put back when the folder or its
    // file cannot follow.
    const QString listPath = FilePath();
    const bool listExisted = QFileInfo::exists(listPath);
    QByteArray listBefore;
    if (listExisted) {
        QFile file(listPath);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("The profile list %1 cannot be read: %2").arg(listPath, file.errorString());
        listBefore = file.readAll();
    }
    TIniFile ini(listPath);
    ini.BeginUpdate();
    // The old entry goes first: a key that differs from the new one only in
    // letter case is the same entry to the list.
    ini.EraseSection(from);
    ini.DeleteKey(kProfiles, from);
    if (nameInSection) {
        ini.WriteString(to, kName, name);
        ini.WriteString(to, kConnection, connection);
    } else {
        ini.WriteString(to, kConnection, connection);
        ini.WriteString(to, kSerialNo, serialNo.isNull() ? to : serialNo);
    }
    ini.WriteString(kProfiles, to, QString());
    // A group with a failed write is never ended: nothing of it is stored.
    if (ini.Failed())
        return ini.LastError();
    if (!ini.EndUpdate())
        return ini.LastError();
    const auto putBack = [&](const QString& error) {
        QString reason;
        const bool restored = listExisted ? WriteWholeFile(listPath, listBefore, &reason) : QFile::remove(listPath);
        if (restored)
            return error;
        return error + QStringLiteral("; the profile list could not be put back (%1)").arg(reason);
    };

    // When only the destination exists, an earlier run moved the folder and
    // stopped before the list was changed: the list is finished above.
    if (fromExists) {
        const TFolderResult moved = MoveProfileFolder(FBaseFolder, from, to);
        if (moved != TFolderResult::Done)
            return putBack(FolderError(moved, from, to));
    }
    const QString folder = QDir(FBaseFolder).filePath(to);
    const QString oldFile = QDir(folder).filePath(from + QStringLiteral(".ini"));
    const QString newFile = QDir(folder).filePath(to + QStringLiteral(".ini"));
    if (QFile::exists(oldFile) && !QFile::exists(newFile) && !QFile::rename(oldFile, newFile)) {
        const QString error = QStringLiteral("The profile file %1 could not be renamed").arg(oldFile);
        if (fromExists && MoveProfileFolder(FBaseFolder, to, from) != TFolderResult::Done)
            return error + QStringLiteral("; the profile stays in the folder \"%1\"").arg(to);
        return putBack(error);
    }
    return QString();
}

QString TProfileCatalogue::RemoveLeftover(const QString& serialKey, const QString& name)
{
    // A leftover is what a re-keying that stopped half-way left under the
    // old name: an entry whose own serial number is this key, or a folder
    // whose profile file names this serial number. A profile that merely
    // shares the name keeps its entry, section and folder.
    if (!IsValidProfileName(name) || SameNameKey(name, serialKey) || IsWorkingProfileName(name))
        return QString();
    TIniFile ini(FilePath());
    const bool listed = ini.ReadSection(kProfiles).contains(name, Qt::CaseInsensitive);
    const bool sectionIsLeftover =
        ini.SectionExists(name) && SameNameKey(ini.ReadString(name, kSerialNo, QString()), serialKey)
        && !ini.ValueExists(name, kName);
    const bool folderIsLeftover = SameNameKey(StoredSerial(FBaseFolder, name), serialKey);
    if (sectionIsLeftover || (!ini.SectionExists(name) && listed && folderIsLeftover)) {
        ini.BeginUpdate();
        ini.DeleteKey(kProfiles, name);
        ini.EraseSection(name);
        (void)ini.EndUpdate();
    }
    // The folder holds data: it is never removed here. When the serial
    // folder is missing, the leftover is the profile's only folder and the
    // re-keying is finished by moving it.
    if (folderIsLeftover && !ProfileFolderExists(FBaseFolder, serialKey)) {
        std::optional<TProfileWriteLock> folderLock;
        if (const QString left = LeaveWhileSaving(FBaseFolder, name, folderLock); !left.isEmpty())
            return left;
        if (MoveProfileFolder(FBaseFolder, name, serialKey) == TFolderResult::Done) {
            const QString folder = QDir(FBaseFolder).filePath(serialKey);
            QFile::rename(QDir(folder).filePath(name + QStringLiteral(".ini")),
                          QDir(folder).filePath(serialKey + QStringLiteral(".ini")));
        }
    }
    return QString();
}

QStringList TProfileCatalogue::LoadProfileList()
{
    QStringList problems;
    if (!QFile::exists(FilePath()))
        return problems;
    // The whole pass reads and repairs the list under its lock.
    const TProfileListLock listLock(FBaseFolder);
    if (!listLock.Held())
        return {listLock.Error()};
    const QStringList keys = TIniFile(FilePath()).ReadSection(kProfiles);
    for (const QString& key : keys) {
        if (!IsValidProfileName(key)) {
            // An earlier version's profile filed in one of the data folder's
            // own folders is told as such; its files stay where they are.
            const QString kept =
                KeptFolderFilingText(FBaseFolder, TIniFile(FilePath()).ReadString(key, kName, QString()), key);
            problems << (kept.isEmpty() ? QStringLiteral("\"%1\" is no valid profile folder name").arg(key) : kept);
            continue;
        }
        TIniFile ini(FilePath());
        // An earlier entry's repair may have dropped this one as a leftover.
        if (!ini.ValueExists(kProfiles, key))
            continue;
        if (const QString left = FinishProfileFileRename(FBaseFolder, key); !left.isEmpty()) {
            problems << left;
            continue;
        }
        QString serial = ini.ReadString(key, kSerialNo, QString());
        const QString name = ini.ReadString(key, kName, QString());
        if (serial.isEmpty() && name.isEmpty() && !ProfileFolderExists(FBaseFolder, key)) {
            // A move to the serial number that was stopped half-way is
            // finished: the list follows the folder.
            const QString moved = MovedFolderOf(FBaseFolder, key, keys);
            if (!moved.isEmpty()) {
                // The re-key renames the profile file in that folder: a save
                // in it is waited out by a later pass.
                std::optional<TProfileWriteLock> folderLock;
                if (const QString left = LeaveWhileSaving(FBaseFolder, moved, folderLock); !left.isEmpty()) {
                    problems << left;
                    continue;
                }
                const QString connection = ini.ReadString(key, kConnection, QString());
                const QString error = IsWorkingProfileName(key)
                                          ? Rekey(key, moved, QString(), connection, false)
                                          : Rekey(key, moved, key, connection, true);
                if (!error.isEmpty())
                    problems << error;
            }
            continue;
        }
        if (serial.isEmpty() && name.isEmpty()) {
            serial = StoredSerial(FBaseFolder, key);
            if (serial.isEmpty())
                continue;
            ini.WriteString(key, kSerialNo, serial);
        }
        const QString connection = ini.ReadString(key, kConnection, QString());
        if (serial.isEmpty()) {
            if (!IsWorkingProfileName(name))
                if (const QString left = RemoveLeftover(key, name); !left.isEmpty())
                    problems << left;
            continue;
        }
        if (SameNameKey(serial, key))
            continue;
        if (IsWorkingProfileName(key))
            continue; // filed by SaveWorkingProfile, not here
        // A number a device cannot go by (a working profile's form among
        // them) files nothing: its folder would be removed at the next start.
        if (!IsValidProfileName(serial) || HasWorkingProfileForm(serial)) {
            problems << QStringLiteral("Profile \"%1\" names the serial number \"%2\", which is no valid folder name")
                            .arg(key, serial);
            continue;
        }
        std::optional<TProfileWriteLock> folderLock;
        if (const QString left = LeaveWhileSaving(FBaseFolder, key, folderLock); !left.isEmpty()) {
            problems << left;
            continue;
        }
        const QString error = Rekey(key, serial, key, connection, true);
        if (!error.isEmpty())
            problems << error;
    }
    return problems;
}

TProfileCatalogue::TOpenResult TProfileCatalogue::OpenProfileByName(const QString& text, TLoggerProfile& profile) const
{
    if (text == QLatin1String(kOfflineProfile)) {
        profile.Name = QString::fromLatin1(kNewLoggerName);
        profile.SerialNo.clear();
        return TOpenResult::Offline;
    }
    if (text.isEmpty() || !QFile::exists(FilePath()))
        return TOpenResult::NotFound;
    const TIniFile ini(FilePath());
    // The text names a section only when it is spelt exactly so: a key that
    // differs in case names no folder on this system.
    const bool exact = ini.ReadSections().contains(text, Qt::CaseSensitive);
    const auto section = exact ? ini.ReadSectionValues(text) : std::vector<std::pair<QString, QString>>{};
    if (section.empty()) {
        // A name is the listed one in any letter case, as the names a new
        // profile or a rename may take are held against the list.
        for (const QString& key : ini.ReadSection(kProfiles)) {
            if (const QString listed = ini.ReadString(key, kName, QString()); SameNameKey(listed, text)) {
                profile.Name = listed;
                profile.SerialNo = key;
                return TOpenResult::Found;
            }
        }
        return TOpenResult::NotFound;
    }
    if (ini.ValueExists(text, kName)) {
        profile.Name = ini.ReadString(text, kName, QString());
        profile.SerialNo = text;
        return TOpenResult::Found;
    }
    if (ini.ValueExists(text, kSerialNo)) {
        profile.Name = text;
        profile.SerialNo.clear();
        return TOpenResult::Found;
    }
    return TOpenResult::NotFound;
}

bool TProfileCatalogue::SaveWorkingProfile(const QString& workingName, TLoggerProfile& openProfile)
{
    FLastError.clear();
    FWentOnIn.clear();
    if (!IsWorkingProfileName(workingName) || !ProfileFolderExists(FBaseFolder, workingName)
        || !QFile::exists(FilePath()) || !QFile::exists(ProfileFile(FBaseFolder, workingName)))
        return true;
    std::optional<TProfileWriteLock> folderLock;
    if (!TakeFolderTurn(FBaseFolder, workingName, folderLock, FLastError))
        return false;
    const TProfileListLock listLock(FBaseFolder);
    if (!listLock.Held()) {
        FLastError = listLock.Error();
        return false;
    }
    TIniFile ini(FilePath());
    if (!openProfile.SerialNo.isEmpty() && openProfile.SerialNo != workingName
        && ProfileFolderExists(FBaseFolder, openProfile.SerialNo)) {
        // The device already has a profile: the working one is dropped.
        const TFolderResult removed = RemoveProfileFolder(FBaseFolder, workingName);
        if (removed != TFolderResult::Done) {
            FLastError = QStringLiteral("The working profile folder \"%1\" could not be removed").arg(workingName);
            return false;
        }
        ini.BeginUpdate();
        ini.EraseSection(workingName);
        ini.DeleteKey(kProfiles, workingName);
        if (!ini.EndUpdate())
            FLastError = ini.LastError();
        // The connection made without a name learnt its logger's number
        // before another window or run filed a profile of its own under it:
        // it goes on in that profile as it is stored (the IdentifyLogger
        // way of a known logger), read while the list is held. Going on by
        // the number as its name would store that name, and this
        // connection's settings, over the other's at its next save.
        if (FLastError.isEmpty() && SameNameKey(openProfile.Name, workingName))
            TakeOverStoredProfile(openProfile, ini.ReadString(openProfile.SerialNo, kName, QString()));
        return FLastError.isEmpty();
    }
    const QString serial = StoredSerial(FBaseFolder, workingName);
    if (serial.isEmpty())
        return true;
    if (!IsValidProfileName(serial) || HasWorkingProfileForm(serial)) {
        FLastError = QStringLiteral("The serial number \"%1\" cannot be used as a profile folder name").arg(serial);
        return false;
    }
    const QString connection = ini.ReadString(workingName, kConnection, QString());
    FLastError = Rekey(workingName, serial, QString(), connection, false);
    if (!FLastError.isEmpty())
        return false;
    // Filed under the serial number, the profile goes by that number: the
    // working profile's name was never the user's.
    TIniFile file(ProfileFile(FBaseFolder, serial));
    if (!file.WriteString(QStringLiteral("Logger"), kName, serial))
        FLastError = file.LastError();
    return FLastError.isEmpty();
}

void TProfileCatalogue::TakeOverStoredProfile(TLoggerProfile& openProfile, const QString& listedName)
{
    const QString& key = openProfile.SerialNo;
    TLoggerProfile stored(FBaseFolder);
    stored.SerialNo = key;
    stored.Name = listedName;
    if (stored.Name.isEmpty())
        stored.Name = TIniFile(ProfileFile(FBaseFolder, key)).ReadString(QStringLiteral("Logger"), kName, QString());
    if (stored.Name.isEmpty())
        stored.Name = key;
    // What it took of the file is what that file held: its next save
    // writes only what this connection changed, so what the other stored
    // stays.
    if (stored.LoadProfile()) {
        openProfile.Name = stored.Name;
        openProfile.Description = stored.Description;
        openProfile.Connection = stored.Connection;
        openProfile.KnowFileOf(stored);
    } else {
        openProfile.Name = stored.Name;
        openProfile.ForgetStoredFile();
    }
    FWentOnIn = openProfile.Name;
}

bool TProfileCatalogue::CanNameAFolder(const QString& serial)
{
    // A number a device cannot go by never names a folder: one of a working
    // profile's form would be removed, with the samples in it, at the next
    // start.
    const TSerialNumber::TParsed number = TSerialNumber::ParseAnyWidth(serial, Tr(Serialstr::FieldLoggers));
    if (!number.Ok())
        FLastError = number.Message;
    return number.Ok();
}

bool TProfileCatalogue::FileUnderSerialNumber(const TLoggerProfile& profile)
{
    FLastError.clear();
    FNumberTakenElsewhere = false;
    const QString& name = profile.Name;
    const QString& serial = profile.SerialNo;
    if (serial.isEmpty() || SameNameKey(serial, name) || !QFile::exists(FilePath()))
        return true;
    if (!CanNameAFolder(serial))
        return false;
    if (IsWorkingProfileName(name))
        return true;
    std::optional<TProfileWriteLock> folderLock;
    if (!TakeFolderTurn(FBaseFolder, name, folderLock, FLastError))
        return false;
    const TProfileListLock listLock(FBaseFolder);
    if (!listLock.Held()) {
        FLastError = listLock.Error();
        return false;
    }
    if (!IsValidProfileName(name) || !ProfileFolderExists(FBaseFolder, name))
        return true;
    // This profile is still filed by its name, so a folder of the number is
    // another profile's: one that another window or run filed under the
    // logger's number while this one waited. Nothing of this profile goes
    // there, and the window is told which profile has the logger.
    if (ProfileFolderExists(FBaseFolder, serial)) {
        QString other = TIniFile(ProfileFile(FBaseFolder, serial)).ReadString(QStringLiteral("Logger"), kName, QString());
        for (const TEntry& entry : Entries())
            if (SameNameKey(entry.Key, serial) && !entry.Name.isEmpty())
                other = entry.Name;
        if (other.isEmpty())
            other = serial;
        FLastError = QStringLiteral("The profile \"%1\" is filed under the logger's serial number \"%2\"; \"%3\" stays "
                                    "as it was stored. Open \"%1\" to work with this logger.")
                         .arg(other, serial, name);
        FNumberTakenElsewhere = true;
        return false;
    }
    if (const QString twin = TwinOf(serial, name); !twin.isEmpty()) {
        FLastError = FormatText(Tr(Serialstr::ProfileStaysFiled), {name, twin});
        return false;
    }
    // The moved file must name its serial number, as the repair pass expects.
    TIniFile file(ProfileFile(FBaseFolder, name));
    if (file.ReadString(QStringLiteral("Logger"), kSerialNo, QString()) != serial
        && !file.WriteString(QStringLiteral("Logger"), kSerialNo, serial)) {
        FLastError = file.LastError();
        return false;
    }
    const QString connection = TIniFile(FilePath()).ReadString(name, kConnection, QString());
    FLastError = Rekey(name, serial, name, connection, true);
    return FLastError.isEmpty();
}

bool TProfileCatalogue::FollowSerialNumber(const TLoggerProfile& profile, const QString& previousSerial)
{
    FLastError.clear();
    const QString& serial = profile.SerialNo;
    if (serial.isEmpty() || SameNameKey(serial, previousSerial) || !QFile::exists(FilePath()))
        return true;
    if (!CanNameAFolder(serial))
        return false;
    // Both folders the profile may be filed in (by its number, by its name)
    // are held before the list: the filing by name below takes its turn again.
    std::optional<TProfileWriteLock> numberLock;
    std::optional<TProfileWriteLock> nameLock;
    if (!TakeFolderTurn(FBaseFolder, previousSerial, numberLock, FLastError)
        || (profile.Name != previousSerial && !TakeFolderTurn(FBaseFolder, profile.Name, nameLock, FLastError)))
        return false;
    const TProfileListLock listLock(FBaseFolder);
    if (!listLock.Held()) {
        FLastError = listLock.Error();
        return false;
    }
    // A folder, a listed key or another profile's number that is the number
    // in other letters' case is that number: the list finds its section
    // under the new key, and a disk that ignores case finds its folder.
    // Nothing of this profile is written there (its own number in other
    // letters' case included: the re-keying would erase the section it
    // writes).
    const auto twin = [&serial](const QString& text) { return text != serial && SameNameKey(text, serial); };
    const auto goesByATwin = [&] {
        const QDir base(FBaseFolder);
        for (const QString& folder : base.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (twin(folder) && QFileInfo::exists(base.filePath(folder + QLatin1Char('/') + folder + QStringLiteral(".ini"))))
                return true;
        for (const TEntry& entry : Entries())
            if (twin(entry.Key) || (!SameNameKey(entry.Key, previousSerial) && twin(entry.SerialNo)))
                return true;
        return false;
    };
    if (goesByATwin()) {
        FLastError = FormatText(Tr(Serialstr::ProfileStaysFiled),
                                {previousSerial.isEmpty() ? profile.Name : previousSerial, serial});
        return false;
    }
    if (previousSerial.isEmpty() || !IsValidProfileName(previousSerial)
        || !ProfileFolderExists(FBaseFolder, previousSerial))
        return FileUnderSerialNumber(profile);
    if (ProfileFolderExists(FBaseFolder, serial)) {
        FLastError = FormatText(Tr(Serialstr::ProfileStaysFiled), {previousSerial, serial});
        return false;
    }
    const TIniFile ini(FilePath());
    QString name = ini.ReadString(previousSerial, kName, QString());
    const bool byNumber = name.isEmpty() || SameNameKey(name, previousSerial) || IsWorkingProfileName(name);
    if (byNumber)
        name = serial; // a profile made without a name goes by its number
    // The moved file names its new number, as the repair pass expects.
    TIniFile file(ProfileFile(FBaseFolder, previousSerial));
    if (!file.WriteString(QStringLiteral("Logger"), kSerialNo, serial)
        || (byNumber && !file.WriteString(QStringLiteral("Logger"), kName, serial))) {
        FLastError = file.LastError();
        return false;
    }
    const QString connection = ini.ReadString(previousSerial, kConnection, QString());
    FLastError = Rekey(previousSerial, serial, name, connection, true);
    return FLastError.isEmpty();
}

TProfileCatalogue::TLoggerCheck TProfileCatalogue::CheckLogger(const TLoggerProfile& profile,
                                                              const QString& knownSerialNo) const
{
    // Serial numbers are held against each other as everywhere else: a
    // number in other letters' case is the same number (the list finds its
    // section, the database its record, so).
    TLoggerCheck check;
    const QString& told = profile.SerialNo;
    if (!knownSerialNo.isEmpty()) {
        if (!SameNameKey(told, knownSerialNo))
            check.Verdict = TLoggerCheck::TVerdict::OtherLogger;
        return check;
    }
    // A profile learning its serial number: is the logger known already,
    // under a listed profile that is not this one?
    if (told.isEmpty() || !IsValidProfileName(told) || SameNameKey(told, profile.Name) || !QFile::exists(FilePath()))
        return check;
    const TIniFile ini(FilePath());
    QString key;
    for (const QString& listed : ini.ReadSection(kProfiles))
        if (SameNameKey(listed, told))
            key = listed;
    if (key.isEmpty() || !ProfileFolderExists(FBaseFolder, key))
        return check;
    check.Verdict = TLoggerCheck::TVerdict::KnownLogger;
    check.Key = key;
    check.Name = ini.ReadString(key, kName, QString());
    if (check.Name.isEmpty())
        check.Name = TIniFile(ProfileFile(FBaseFolder, key)).ReadString(QStringLiteral("Logger"), kName, key);
    // A profile made without a name goes by its serial number (older files
    // may still hold the working profile's name).
    if (check.Name.isEmpty() || IsWorkingProfileName(check.Name))
        check.Name = key;
    return check;
}

bool TProfileCatalogue::HoldsNothing(const QString& key) const
{
    if (!ProfileFolderExists(FBaseFolder, key))
        return false;
    const QString folder = QDir(FBaseFolder).filePath(key);
    const QString ownFile = QDir(folder).filePath(key + QStringLiteral(".ini"));
    // The lock its writers take turns on is made by the first save and
    // holds nothing.
    const QString lockFile = TProfileWriteLock::LockFilePath(folder);
    // So is the lock the automatic exports mark their files by.
    const QString exportsLock = QDir(folder).filePath(QStringLiteral("Exports.lock"));
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        if (file != ownFile && file != lockFile && file != exportsLock)
            return false;
    }
    return true;
}

bool TProfileCatalogue::RemoveProfile(const QString& key, const TGuard& refuse)
{
    FLastError.clear();
    if (!IsValidProfileName(key)) {
        FLastError = QStringLiteral("\"%1\" is no valid profile folder name").arg(key);
        return false;
    }
    // A save into the folder (another run's samples) ends before it goes.
    std::optional<TProfileWriteLock> folderLock;
    if (!TakeFolderTurn(FBaseFolder, key, folderLock, FLastError))
        return false;
    const TProfileListLock listLock(FBaseFolder);
    if (!listLock.Held()) {
        FLastError = listLock.Error();
        return false;
    }
    if (refuse) {
        FLastError = refuse();
        if (!FLastError.isEmpty())
            return false;
    }
    const TFolderResult removed = RemoveProfileFolder(FBaseFolder, key);
    if (removed != TFolderResult::Done && removed != TFolderResult::Missing) {
        FLastError = QStringLiteral("The profile folder \"%1\" could not be removed").arg(key);
        return false;
    }
    TellStoreGone(TStoreGone::All(QDir(QDir(FBaseFolder).filePath(key)).filePath(QStringLiteral("Data"))));
    TIniFile ini(FilePath());
    ini.BeginUpdate();
    ini.EraseSection(key);
    ini.DeleteKey(kProfiles, key);
    if (!ini.EndUpdate()) {
        FLastError = ini.LastError();
        return false;
    }
    return true;
}
