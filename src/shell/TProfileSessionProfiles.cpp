// The session's profiles: opening, editing and closing them, the recent list,
// what is stored of a profile and the identity check of a connection.
#include "TProfileSession.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QTimeZone>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "Clock.h"
#include "FormatText.h"
#include "ForwardingPrompter.h"
#include "Globals.h"
#include "RecentProfileCheck.h"
#include "Registry.h"
#include "TSettingsTurn.h"
#include "ShellStartup.h"
#include "RegionalText.h"
#include "StoreTime.h"
#include "TConfigFileStore.h"
#include "TConfigStoreDevice.h"
#include "NameKey.h"
#include "ProfileNames.h"
#include "ProfileOpenMark.h"
#include "FolderPath.h"
#include "TProfileCatalogue.h"
#include "TProfileWriteLock.h"
#include "SerialNumberTexts.h"
#include "TSerialNumber.h"
#include "TempProfileName.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TMainDeviceOps.h"
#include "TPmPelmoraProtocol.h"
#include "TShellDeviceOps.h"
#include "TVanteloConfig.h"
#include "Texts.h"
#include "texts/Loggercommunicationstrings.h"
#include "texts/Mainstrings.h"

Q_LOGGING_CATEGORY(lcRecentProfiles, "vantelo.profiles.recent")

void TProfileSession::CloseProfile()
{
    ProfileClosed();
    ReleaseComms(false);
    ReplaceProfile(nullptr);
}

void TProfileSession::TakeOfflineProfile(std::unique_ptr<TLoggerProfile> profile)
{
    // The device object referred to the profile being replaced.
    ReleaseComms(false);
    // The wizard's profile is stored nowhere yet: it lives under the base
    // data folder as every profile does, and no stored profile is open any
    // more, so Quick Connect makes and stores a profile of its own and Edit
    // stores this one, instead of either working on a profile without a
    // folder that can never be saved.
    profile->SetBaseFolder(BaseFolder());
    ReplaceProfile(std::move(profile));
    OfflineProfileMade();
}

void TProfileSession::LoadRecentProfiles()
{
    // The cleaned list is stored only when cleaning changed it: writing the
    // settings file is a flush the start would otherwise wait for. It is
    // stored in the store's turn only (another process's entry noted
    // between the read and the write would be lost).
    const TSettingsTurn turn;
    const QString stored = ReadRegString(QStringLiteral("RecentProfiles"), {});
    RecentProfiles = CleanRecentProfiles(SplitRecentProfiles(stored));
    if (turn.Held() && JoinRecentProfiles(RecentProfiles) != stored)
        WriteRegString(QStringLiteral("RecentProfiles"), JoinRecentProfiles(RecentProfiles));
    if (RecentChanged)
        RecentChanged();
}

bool TProfileSession::ChangeRecentProfiles(const std::function<void(QStringList& entries)>& change)
{
    // The list is one setting every window and process writes: the change
    // is made to the list as stored now, not to this window's copy, so an
    // entry another window noted meanwhile stays; the read and the write
    // are one turn of the store's writers. Without the turn nothing is
    // changed (the list is a convenience: no box for it).
    const TSettingsTurn turn;
    if (!turn.Held()) {
        qCWarning(lcRecentProfiles).noquote()
            << QStringLiteral("The list of recent profiles was left as it is: %1.").arg(turn.Error());
        return false;
    }
    const QString stored = ReadRegString(QStringLiteral("RecentProfiles"), {});
    QStringList entries = CleanRecentProfiles(SplitRecentProfiles(stored));
    const QStringList before = entries;
    change(entries);
    const bool changed = entries != before;
    if (JoinRecentProfiles(entries) != stored)
        WriteRegString(QStringLiteral("RecentProfiles"), JoinRecentProfiles(entries));
    RecentProfiles = entries;
    if (RecentChanged)
        RecentChanged();
    return changed;
}

void TProfileSession::NoteRecentProfile(bool useName)
{
    if (!Profile)
        return;
    // Without the name the entry is the key the profile is filed under now
    // (its serial number once filed so), so the entry leads back to it.
    const QString key = Profile->ProfileKey();
    const QString entry = useName ? Profile->Name : (key.isEmpty() ? Profile->SerialNo : key);
    if (entry.isEmpty())
        return;
    // One entry per profile: whatever else led to this profile (its name,
    // its serial number, its key before it was filed) gives way.
    const QString folder = key.isEmpty() ? RecentProfileFolder(BaseFolder(), entry) : key;
    (void)ChangeRecentProfiles([&](QStringList& entries) {
        entries.removeIf([&](const QString& other) {
            return other == entry || other == Profile->Name
                   || (!Profile->SerialNo.isEmpty() && other == Profile->SerialNo) || (!key.isEmpty() && other == key)
                   || (!folder.isEmpty() && RecentProfileFolder(BaseFolder(), other) == folder);
        });
        entries.prepend(entry);
        while (entries.size() > kRecentProfiles)
            entries.removeLast();
    });
}

bool TProfileSession::ForgetRecentProfiles(const std::function<bool(const QString& entry)>& which)
{
    bool any = false;
    (void)ChangeRecentProfiles([&](QStringList& entries) { any = entries.removeIf(which) > 0; });
    return any;
}

void TProfileSession::DropStaleRecentProfiles(const std::function<QString(const QString& entry)>& found)
{
    // Only what can never be opened again goes: a working profile's entry
    // (its folder is removed at the next start). An entry whose profile
    // cannot be found at this moment stays: the data folder may be a share
    // that is down, or a folder being restored, and a scheduled run of that
    // profile needs the entry to be one (a run without recent profiles opens
    // a window). Two entries that lead to one profile (its name and its
    // serial number, stored by earlier versions) are shown once, at the
    // place of the first; this runs after the repair pass of the profile
    // list, which may have finished moving a profile an entry leads to.
    const QString base = BaseFolder();
    QStringList folders;
    (void)ForgetRecentProfiles([&](const QString& entry) {
        if (entry.isEmpty() || IsWorkingProfileName(entry))
            return true;
        const QString folder = found ? found(entry) : RecentProfileFolder(base, entry);
        if (folder.isEmpty())
            return false;
        if (folders.contains(folder))
            return true;
        folders << folder;
        return false;
    });
}

void TProfileSession::LoadProfileList()
{
    TProfileCatalogue catalogue(BaseFolder());
    ReportProfileProblems(catalogue.LoadProfileList());
}

void TProfileSession::ReportProfileProblems(const QStringList& problems)
{
    for (const QString& problem : problems) {
        if (problem.isEmpty() || FReportedProfileProblems.contains(problem))
            continue;
        FReportedProfileProblems << problem;
        Tell(problem, TDialogType::Error);
    }
}

QString TProfileSession::BaseFolder() const
{
    return Globals().BaseFolder;
}

void TProfileSession::FollowDataFolder()
{
    const QString followed = FollowStoredBaseFolder(Globals());
    const QString base = BaseFolder();
    // Where this session worked until now: the folder the setting named
    // before another process moved it, or the one another window of this
    // process moved away from (its Preferences set this process's data
    // folder and the setting both, so the setting shows no change here).
    const QString was = followed.isEmpty() ? FWorkedIn : followed;
    FWorkedIn = base;
    if (QFileInfo(base).isDir()) {
        FSeenBaseFolder = WithSeparator(base);
        NoteDataFolderFound(base);
    }
    if (was.isEmpty() || WithSeparator(was) == WithSeparator(base))
        return;
    const bool profileMoves = Profile && WithSeparator(Profile->BaseFolder()) == WithSeparator(was);
    if (profileMoves)
        Profile->SetBaseFolder(base);
    if (Comms)
        Comms->BaseFolder = base;
    // Marked where its folder is now (a profile not yet stored included);
    // the window that moved the folder marked its own profile already.
    if (Profile && FOpenMark && (profileMoves || !followed.isEmpty()))
        MarkProfileOpen();
}

QString TProfileSession::DataFolderGone() const
{
    const QString base = WithSeparator(BaseFolder());
    // A folder never found there (by this session, or by any process of
    // this station before) is a first start's: it is made, not refused.
    if (base.isEmpty() || QFileInfo(base).isDir() || (base != FSeenBaseFolder && !DataFolderFoundBefore(base)))
        return QString();
    return QStringLiteral("The data folder %1 is not there any more: another station may have moved it, or the drive "
                          "or share that holds it is out of reach. Nothing was done, and nothing was made there; "
                          "choose where the data folder is now in Preferences.")
        .arg(QDir::toNativeSeparators(base));
}

std::unique_ptr<TLoggerProfile> TProfileSession::NewProfile() const
{
    return std::make_unique<TLoggerProfile>(BaseFolder());
}

bool TProfileSession::MakeProfileFolders()
{
    // The folder the profile's files go to: its serial number's once the
    // device has been filed, else its name's.
    const QString folder = Profile ? Profile->ProfileFolder() : QString();
    if (folder.isEmpty())
        return false;
    const bool made = !QFileInfo::exists(folder);
    QDir().mkpath(folder + QStringLiteral("/Data"));
    QDir().mkpath(folder + QStringLiteral("/CDS"));
    return made && QFileInfo(folder).isDir();
}

namespace {

// Removes the folder a refused save of a new profile made, where it still
// holds only what that save made: the empty Data and CDS folders and the
// save's lock file. Whatever else is in it is someone else's, and then
// nothing is removed. The folder's lock is taken (without waiting) for the
// look and the removal, so no other save is writing in it meanwhile; each
// part goes only while empty, so nothing that appears after the look is
// lost either.
void RemoveFolderMadeForNothing(const QString& folder)
{
    const TProfileWriteLock lock(folder, TProfileWriteLock::TTarget::LockFile, TProfileWriteLock::TWaiting::NoWait);
    if (!lock.Held())
        return;
    const QStringList ours{QStringLiteral("CDS"), QStringLiteral("Data"), QLatin1String(TProfileWriteLock::kFileName)};
    QDir dir(folder);
    if (dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name) != ours)
        return;
    for (const QString& sub : {QStringLiteral("Data"), QStringLiteral("CDS")}) {
        const QFileInfo info(dir.filePath(sub));
        if (!info.isDir() || info.isSymLink() || !dir.rmdir(sub))
            return;
    }
    if (!QFileInfo(dir.filePath(QLatin1String(TProfileWriteLock::kFileName))).isFile())
        return;
    (void)dir.remove(QLatin1String(TProfileWriteLock::kFileName));
    (void)QDir().rmdir(folder);
}

} // namespace

void TProfileSession::RemoveWorkingFolder()
{
    // Only a working profile's own folder is ever removed here.
    if (Profile && IsWorkingProfileName(Profile->Name))
        (void)RemoveProfileFolder(BaseFolder(), Profile->Name);
}

QString TProfileSession::SaveWorkingProfile()
{
    if (!Profile)
        return {};
    FNumberLetGo = false;
    TProfileCatalogue catalogue(BaseFolder());
    // A profile that has just learnt its serial number moves to that folder
    // now, before anything is stored under the number.
    if (!catalogue.SaveWorkingProfile(TempProfileName(), *Profile))
        return catalogue.LastError();
    // The logger was filed under a profile of its own while this connection
    // read it: the user learns which profile it now goes on in.
    if (const QString& wentOnIn = catalogue.WentOnIn(); !wentOnIn.isEmpty())
        Tell(FormatText(Tr(Mainstrings::ConnectionGoesOnIn), {Profile->SerialNo, wentOnIn, wentOnIn}),
             TDialogType::Information);
    if (!catalogue.FileUnderSerialNumber(*Profile))
        return catalogue.NumberTakenElsewhere() ? LetGoOfTakenNumber(catalogue.LastError()) : catalogue.LastError();
    // A connection made without a name, once filed under its logger's serial
    // number, goes by that number (its file says so too).
    if (IsWorkingProfileName(Profile->Name) && Profile->ProfileKey() == Profile->SerialNo)
        Profile->Name = Profile->SerialNo;
    return {};
}

QString TProfileSession::LetGoOfTakenNumber(const QString& refused)
{
    // The profile's key is its serial number wherever a folder of that
    // number exists: holding a number another profile is filed under, every
    // later save of this window (an edit, a connection, unload pointers, a
    // configuration sent) would go into that profile's file and folder. The
    // number is that profile's, so this one goes by it no more, here and in
    // its own file, and the link to that logger is closed: nothing more of
    // it is stored in this profile.
    FNumberLetGo = true;
    QString said = refused;
    const QString name = Profile->Name;
    Profile->SerialNo.clear();
    if (!Profile->SaveProfile())
        said += QStringLiteral("\r\n") + FormatText(Tr(Mainstrings::ProfileNotSaved), {Profile->LastError()});
    TellChangedElsewhere();
    if (Comms && Comms->Connected())
        Comms->CloseLink();
    said += QStringLiteral("\r\nThe connection was closed; \"%1\" keeps no serial number, and nothing more of this "
                           "logger is stored in it.")
                .arg(name);
    if (FOpenMark)
        MarkProfileOpen();
    return said;
}

QString TProfileSession::FiledMeanwhile(const QString& name, const QString& key) const
{
    if (key.isEmpty() || key != name || ProfileFolderExists(BaseFolder(), key))
        return QString();
    TProfileCatalogue catalogue(BaseFolder());
    TLoggerProfile filed(BaseFolder());
    if (catalogue.OpenProfileByName(name, filed) == TProfileCatalogue::TOpenResult::Found && !filed.SerialNo.isEmpty()
        && filed.SerialNo != key && ProfileFolderExists(BaseFolder(), filed.SerialNo))
        return FormatText(Tr(Mainstrings::ProfileFiledMeanwhile), {filed.SerialNo});
    return QString();
}

bool TProfileSession::ApplyProfileRename(const QString& oldName, const QString& oldKey)
{
    const QString newName = Profile->Name;
    TProfileCatalogue catalogue(BaseFolder());
    // A profile filed by its name whose folder another run (a scheduled one
    // connecting the logger) moved to the logger's serial number meanwhile:
    // nothing of the edit can be stored where the window thinks the profile
    // is, and the list holds it under the number now. Said as it is.
    if (const QString why = FiledMeanwhile(oldName, oldKey); !why.isEmpty()) {
        Tell(newName.isEmpty() || newName == oldName
                 ? FormatText(Tr(Mainstrings::ProfileNotSaved), {why})
                 : FormatText(Tr(Mainstrings::ProfileNotRenamed), {newName, oldName}) + QStringLiteral("\r\n") + why,
             TDialogType::Error);
        Profile->Name = oldName;
        return false;
    }
    if (newName.isEmpty() || newName == oldName)
        return true;
    if (catalogue.NameInUse(newName, oldKey)) {
        Tell(FormatText(Tr(Mainstrings::ProfileNameTaken), {newName}), TDialogType::Error);
        Profile->Name = oldName;
        return false;
    }
    // Not under a run or another window that has the profile open: a
    // folder filed under its name would move under their saves (their next
    // one would make the old folder anew), and one filed under its serial
    // number would get its old name back from their next save. Asked again
    // once the rename holds the list: one may open it while the rename waits.
    const QStringList keys{oldKey, oldName, Profile->SerialNo};
    const auto openElsewhere = [this, keys, oldName]() -> QString {
        if (const std::optional<TProfileOpenMark::TOther> other = OpenElsewhere(keys))
            return QStringLiteral("The profile \"%1\" is open in %2; it keeps its name until it is closed there.")
                .arg(oldName, TProfileOpenMark::Who(*other));
        return QString();
    };
    if (const QString open = openElsewhere(); !open.isEmpty()) {
        Tell(FormatText(Tr(Mainstrings::ProfileNotRenamed), {newName, oldName}) + QStringLiteral("\r\n") + open,
             TDialogType::Error);
        Profile->Name = oldName;
        return false;
    }
    // A profile filed under its name moves with the new name; one filed
    // under its serial number keeps its folder and only shows the new name.
    if (!oldKey.isEmpty() && oldKey == oldName && oldKey != Profile->SerialNo
        && ProfileFolderExists(BaseFolder(), oldKey)) {
        // What this window's broken-off unloads stored moves with the
        // profile's folder and its store (the old name's is gone).
        const QString oldFile = NameKey(QDir(QDir(BaseFolder()).filePath(oldKey)).filePath(oldKey + QStringLiteral(".ini")));
        std::optional<TUnloadFlow::TStoredInstants> brokenOff;
        if (const auto it = BrokenOffOwed.find(oldFile); it != BrokenOffOwed.end()) {
            brokenOff = std::move(it->second);
            BrokenOffOwed.erase(it);
        }
        const QString error = catalogue.RenameProfile(oldKey, newName, openElsewhere);
        if (brokenOff)
            BrokenOffOwed[error.isEmpty() ? NameKey(Profile->ProfileFilePath()) : oldFile] = std::move(*brokenOff);
        if (!error.isEmpty()) {
            Tell(FormatText(Tr(Mainstrings::ProfileNotRenamed), {newName, oldName}) + QStringLiteral("\r\n") + error,
                   TDialogType::Error);
            Profile->Name = oldName;
            return false;
        }
        return true;
    }
    // Filed under its serial number: the save that follows stores the name,
    // and asks again once it holds the locks (one may open the profile, or
    // give another profile the new name, while the save waits for them).
    FRenameStored = TRenameStored{oldName, [openElsewhere, base = BaseFolder(), newName, oldKey]() -> QString {
                                      if (const QString open = openElsewhere(); !open.isEmpty())
                                          return open;
                                      if (TProfileCatalogue(base).NameInUse(newName, oldKey))
                                          return FormatText(Tr(Mainstrings::ProfileNameTaken), {newName});
                                      return QString();
                                  }};
    return true;
}

namespace {

// Why a new profile may not be stored under name: the profile list names a
// profile by it, or a profile file of that name is there. Empty when the
// name is free. The profile's own folder may be there already (it is made
// before the save, and holds the save's lock): only a file or entry makes
// the name another's.
QString NewNameTaken(const QString& base, const QString& name)
{
    const QString folder = ProfileFolderPath(base, name);
    bool taken = !folder.isEmpty() && QFileInfo::exists(QDir(folder).filePath(name + QStringLiteral(".ini")));
    for (const TProfileCatalogue::TEntry& entry : TProfileCatalogue(base).Entries())
        taken = taken || SameNameKey(entry.Key, name) || SameNameKey(entry.Name, name);
    return taken ? FormatText(Tr(Mainstrings::ProfileNameTaken), {name}) : QString();
}

bool ToldIfNotSaved(const TProfileSession& session, bool saved)
{
    if (!saved)
        session.Tell(FormatText(Tr(Mainstrings::ProfileNotSaved), {session.Profile->LastError()}),
                       TDialogType::Error);
    return saved;
}

} // namespace

bool TProfileSession::SaveOpenProfile()
{
    if (!Profile)
        return false;
    // Where another run filed the profile under its logger's number since
    // this window opened it by its name, this window's copy is stored
    // nowhere (a cancelled Edit saves too): said as it is, not as a file
    // that cannot be written.
    if (const QString why = FiledMeanwhile(Profile->Name, Profile->ProfileKey()); !why.isEmpty()) {
        Tell(FormatText(Tr(Mainstrings::ProfileNotSaved), {why}), TDialogType::Error);
        return false;
    }
    const std::optional<TRenameStored> rename = std::exchange(FRenameStored, std::nullopt);
    if (rename) {
        const QString newName = Profile->Name;
        QString refused;
        const bool saved = Profile->SaveProfile([&] {
            refused = rename->Refuse();
            return refused;
        });
        if (!saved && !refused.isEmpty()) {
            // Nothing stored: the profile keeps its name, here and in the
            // list of recent profiles, and stays marked open by it.
            Tell(FormatText(Tr(Mainstrings::ProfileNotRenamed), {newName, rename->OldName}) + QStringLiteral("\r\n")
                     + refused,
                 TDialogType::Error);
            Profile->Name = rename->OldName;
            (void)ForgetRecentProfiles([&](const QString& entry) { return entry == newName; });
            NoteRecentProfile(!IsWorkingProfileName(Profile->Name));
            MarkProfileOpen();
            return false;
        }
        ToldIfNotSaved(*this, saved);
        TellChangedElsewhere();
        return saved;
    }
    const bool saved = ToldIfNotSaved(*this, Profile->SaveProfile());
    TellChangedElsewhere();
    return saved;
}

void TProfileSession::TellChangedElsewhere() const
{
    if (!Profile)
        return;
    if (const QStringList changed = Profile->TakeChangedElsewhere(); !changed.isEmpty())
        Tell(changed.join(QStringLiteral("\r\n")), TDialogType::Information);
}

bool TProfileSession::SaveOpenPointers()
{
    return Profile && ToldIfNotSaved(*this, Profile->SaveUnloadPointers());
}

bool TProfileSession::IdentifyLogger()
{
    using TVerdict = TProfileCatalogue::TLoggerCheck::TVerdict;
    const QString known = Profile->SerialNo;
    const auto refuse = [&](const QString& text) {
        // The profile stays as it was stored; nothing of this logger is kept.
        Profile->SerialNo = known;
        if (!known.isEmpty())
            (void)Profile->LoadProfile();
        // Refused on purpose: closed through the link's own closer, no lost
        // connection.
        Comms->CloseLink();
        Tell(text, TDialogType::Error);
        return false;
    };
    // A logger that does not tell its serial number now does not tell it to
    // the identity read that follows either: the connection goes on as it
    // did, without its configuration, and nothing can be unloaded under a
    // name the logger did not confirm. A Brellow GT's module that refused
    // the read ("ERROR") has said so to nobody else (a refusal of the
    // logger's own protocol goes to the link's notifier): it is told here,
    // naming the read, and the connection goes on.
    if (Comms->ReadSerialNumber() != TResultCode::Done) {
        (void)TellGTSerialFailure(Comms->CommandEnd()); // told or not, the connection goes on
        return true;
    }
    const QString told = Profile->SerialNo;
    // A number the logger tells passes the door before anything is stored
    // under it or names the profile: one no device can go by (a working
    // profile's form, a path separator, what the profile list cannot hold)
    // would be saved into the profile file and the list by the saves that
    // follow, and from then on name the profile.
    // A K8 whose calibration table holds no number goes by its identity
    // block's, which may be longer than the 8 characters the table, the
    // service log, the sale record and the calibration keep: such a number
    // is refused here, naming it and the limit, not let through to a
    // connection whose factory actions would each refuse it.
    const bool k8 = Profile->Type == 17 || Profile->Type == 18;
    if (!told.isEmpty() && (told != known || k8)) {
        const TSerialNumber::TParsed number =
            k8 ? TSerialNumber::Parse(told, Profile->Type, Tr(Serialstr::FieldConnectedLoggers))
               : TSerialNumber::ParseAnyWidth(told, Tr(Serialstr::FieldConnectedLoggers));
        if (!number.Ok())
            return refuse(number.Message + Tr(Serialstr::NothingStored));
    }
    TProfileCatalogue catalogue(BaseFolder());
    const TProfileCatalogue::TLoggerCheck check = catalogue.CheckLogger(*Profile, known);
    const QString profileName = Profile->Name;
    switch (check.Verdict) {
    case TVerdict::Own:
        return true;
    case TVerdict::OtherLogger:
        return refuse(told.isEmpty() ? FormatText(Tr(Mainstrings::OtherLoggerNoSerialNo), {profileName, known})
                                     : FormatText(Tr(Mainstrings::OtherLogger), {told, profileName, known}));
    case TVerdict::KnownLogger:
        break;
    }
    // The logger's profile is filed under its key, which may spell the number
    // in other letters' case: the profile goes by the key.
    Profile->SerialNo = check.Key;
    // The logger already has a profile: the connection goes on in that one,
    // and no second profile of the logger stays listed.
    if (IsWorkingProfileName(profileName)) {
        // A connection without a name takes the profile as it is stored
        // (its name and the settings its own runs use); the working folder
        // has nothing in it yet.
        RemoveWorkingFolder();
        TLoggerProfile stored(BaseFolder());
        stored.Name = check.Name;
        stored.SerialNo = check.Key;
        // What it took of the file it goes on with is what that file held:
        // its next save writes only what this connection changed (who the
        // logger is), so what another window or run stores meanwhile stays.
        if (stored.LoadProfile()) {
            Profile->Name = stored.Name;
            Profile->Description = stored.Description;
            Profile->Connection = stored.Connection;
            Profile->KnowFileOf(stored);
        } else {
            Profile->Name = check.Name;
            Profile->ForgetStoredFile();
        }
        return true;
    }
    // A profile made under a new name for it: the new name is the logger's
    // from now on, and the new, empty profile goes. One that holds files of
    // its own is left as it is, and the connection does not go on.
    if (ProfileFolderExists(BaseFolder(), profileName) && !catalogue.HoldsNothing(profileName))
        return refuse(FormatText(Tr(Mainstrings::KnownLoggerKept), {told, check.Name, profileName, check.Name}));
    // The logger's profile may be this very one, filed under the logger's
    // serial number meanwhile by another window or run (its folder by name
    // is gone, the logger's goes by its name): what this object knew of the
    // file still holds, and its next save writes only the keys it changed,
    // keeping what the other stored since.
    const bool filedMeanwhile =
        !ProfileFolderExists(BaseFolder(), profileName) && SameNameKey(check.Name, profileName);
    // What keeps the new profile is asked again once the removal holds the
    // profile list and the folder: another window may open it, or store
    // into it, while the removal waits for them.
    const auto keeps = [&]() -> QString {
        if (filedMeanwhile)
            return QString(); // nothing of it is left to remove
        if (const std::optional<TProfileOpenMark::TOther> other = OpenElsewhere({profileName}))
            return QStringLiteral("The profile \"%1\" is open in %2; it stays as it is.")
                .arg(profileName, TProfileOpenMark::Who(*other));
        if (ProfileFolderExists(BaseFolder(), profileName) && !catalogue.HoldsNothing(profileName))
            return FormatText(Tr(Mainstrings::KnownLoggerKept), {told, check.Name, profileName, check.Name});
        return QString();
    };
    if (!catalogue.RemoveProfile(profileName, keeps)) {
        const QString holdsFiles =
            FormatText(Tr(Mainstrings::KnownLoggerKept), {told, check.Name, profileName, check.Name});
        QString why = catalogue.LastError();
        if (why.isEmpty() || why == holdsFiles)
            return refuse(holdsFiles);
        if (!why.endsWith(QLatin1Char('.')))
            why += QLatin1Char('.');
        return refuse(why + QStringLiteral(" The connection was closed and nothing was stored. Open \"%1\" to work "
                                           "with this logger.")
                                .arg(check.Name));
    }
    // Otherwise what this object knew of the file it came from says nothing
    // of the logger's (which may go by the same name): the connection goes
    // on in that file, and its next save stores every key as this object
    // holds it.
    if (!filedMeanwhile)
        Profile->ForgetStoredFile();
    if (check.Name != profileName)
        Tell(FormatText(Tr(Mainstrings::KnownLoggerRenamed), {told, check.Name, profileName}),
               TDialogType::Information);
    return true;
}

void TProfileSession::ReplaceProfile(std::unique_ptr<TLoggerProfile> profile)
{
    // The device object holds a reference to the profile it was given: it
    // may not outlive it.
    if (Comms && Comms->Profile() && Comms->Profile() != profile.get())
        ReleaseComms(false);
    // The mark goes with the profile it marks (the offline wizard's profile
    // or a new connection's takes its place: the profile is open here no
    // more).
    if (profile.get() != Profile.get())
        FOpenMark.reset();
    Profile = std::move(profile);
    Rest();
    if (ProfileReplaced)
        ProfileReplaced();
}

bool TProfileSession::OpenProfile(const QString& name, const QString& serialNo, TConfigStoreDevice* device)
{
    ProfileClosed();
    ReplaceProfile(nullptr);
    ReleaseComms(false);
    ReplaceProfile(NewProfile());
    Profile->Name = name;
    Profile->SerialNo = serialNo;
    // A profile whose file cannot be read is not taken as open.
    if (!Profile->LoadProfile()) {
        Tell(Profile->LastError().isEmpty() ? Tr(Mainstrings::ProfileNotLoaded) : Profile->LastError(),
             TDialogType::Error);
        return false;
    }
    AfterProfileOpened(Prompter(), DeviceClock(), device);
    ProfileOpened(ConfigLoaded);
    MarkProfileOpen();
    return true;
}

QString TProfileSession::OpenMarksFolder() const
{
    const TGlobalSettings& g = Globals();
    return g.TempFolder.isEmpty() ? SubFolder(BaseFolder(), QLatin1String(kTempSubFolder)) : g.TempFolder;
}

void TProfileSession::MarkProfileOpen()
{
    // Marked anew under what names the profile now (a connection files it
    // under its serial number, an edit renames it); who else has it open
    // is told once, when the profile becomes open here or when another
    // takes it up meanwhile.
    const bool toldBefore = FOpenMark && FOpenMark->Other();
    FOpenMark.reset();
    if (!Profile)
        return;
    FOpenMark = std::make_unique<TProfileOpenMark>(
        OpenMarksFolder(), QStringList{Profile->Name, Profile->SerialNo, Profile->ProfileKey()});
    if (toldBefore)
        return;
    if (const QString notice = FOpenMark->Notice(Profile->Name); !notice.isEmpty())
        Tell(notice, TDialogType::Information);
}

std::optional<TProfileOpenMark::TOther> TProfileSession::OpenElsewhere(const QStringList& keys) const
{
    for (const QString& key : keys)
        if (std::optional<TProfileOpenMark::TOther> other =
                TProfileOpenMark::OpenElsewhere(OpenMarksFolder(), key, FOpenMark.get()))
            return other;
    return std::nullopt;
}

QString TProfileSession::WhyNotRemove(const QString& key, const QString& name, const QString& serialNo) const
{
    // A profile open here, in another window or in an unattended run keeps
    // its folder: the one that has it open would save into a folder made
    // anew, and its unload would store samples under no listed profile.
    const QString shown = name.isEmpty() ? key : name;
    if (const std::optional<TProfileOpenMark::TOther> other = OpenElsewhere({key, name, serialNo}))
        return QStringLiteral("The profile \"%1\" is open in %2; it was not deleted. It can be deleted once it is "
                              "closed there.")
            .arg(shown, TProfileOpenMark::Who(*other));
    // Open here by what the profile is, not by the mark: a window that
    // opened it while another held the mark holds none, and still has it
    // open once the other lets go.
    if (Profile && FOpenMark) {
        const QStringList own{Profile->Name, Profile->SerialNo, Profile->ProfileKey()};
        for (const QString& text : {key, name, serialNo})
            if (!text.isEmpty()
                && (FOpenMark->Holds(text)
                    || std::any_of(own.begin(), own.end(), [&](const QString& mine) {
                           return !mine.isEmpty() && mine.compare(text, Qt::CaseInsensitive) == 0;
                       })))
                return QStringLiteral("The profile \"%1\" is open in this window; it was not deleted. Open another "
                                      "profile first, then delete it.")
                    .arg(shown);
    }
    return QString();
}

bool TProfileSession::OpenRecentProfile(const QString& entry, TConfigStoreDevice* device)
{
    ReplaceProfile(NewProfile());
    TProfileCatalogue catalogue(BaseFolder());
    const TProfileCatalogue::TOpenResult found = catalogue.OpenProfileByName(entry, *Profile);
    if (!Profile->LoadProfile()) {
        Tell(Profile->LastError().isEmpty() ? Tr(Mainstrings::ProfileNotLoaded) : Profile->LastError(),
             TDialogType::Error);
        if (found == TProfileCatalogue::TOpenResult::NotFound && QFileInfo(catalogue.FilePath()).isReadable())
            (void)ForgetRecentProfiles([&](const QString& other) { return other == entry; });
        ReplaceProfile(nullptr);
        return false;
    }
    NoteRecentProfile(!IsWorkingProfileName(Profile->Name));
    AfterProfileOpened(Prompter(), DeviceClock(), device);
    ProfileOpened(ConfigLoaded);
    MarkProfileOpen();
    return true;
}

namespace {

void Show(const std::function<void()>& show)
{
    if (show)
        show();
}

} // namespace

bool TProfileSession::EditProfile(const std::function<std::optional<bool>(TLoggerProfile& profile)>& edit)
{
    if (!Profile)
        return false;
    const QString oldName = Profile->Name;
    const QString oldKey = Profile->ProfileKey();
    const TConnectionSettings oldConnection = Profile->Connection;
    const int oldCommsAddr = Profile->CommsAddr;
    const QString oldDescription = Profile->Description;
    const std::optional<bool> ok = edit(*Profile);
    if (ok && !ApplyProfileRename(oldName, oldKey)) {
        // A refused edit stores nothing of it: the profile keeps the
        // connection it had, in the session and in its file.
        Profile->Connection = oldConnection;
        Profile->CommsAddr = oldCommsAddr;
        Profile->Description = oldDescription;
        Show(ShowState);
        return false;
    }
    if (ok) {
        ProfileOpened(ConfigLoaded);
        // The entry of the profile as it was gives way to the edited one;
        // the entries of other profiles stay (the open profile need not be
        // the first: a working profile has none).
        (void)ForgetRecentProfiles([&](const QString& entry) {
            return entry == oldName || (!oldKey.isEmpty() && entry == oldKey);
        });
        if (!Profile->Name.isEmpty())
            NoteRecentProfile(!IsWorkingProfileName(Profile->Name));
        MarkProfileOpen();
        Show(ShowState);
        ReleaseComms(false);
    }
    if (!SaveOpenProfile() && ok) {
        // Not stored (the wait for another process's save stopped or given
        // up, or the write failed, as told): the session keeps the
        // connection the file holds, so that the next connection neither
        // uses nor stores an edit the user was told is not written.
        Profile->Connection = oldConnection;
        Profile->CommsAddr = oldCommsAddr;
        Profile->Description = oldDescription;
    }
    LoadProfileList();
    Show(ShowState);
    return true;
}

void TProfileSession::QuickConnectOnce(const TEditConnection& edit, const std::function<bool(bool scan)>& connect)
{
    const bool editMode = ProfileOpen && Profile;
    const QString oldName = editMode ? Profile->Name : QString();
    const QString oldKey = editMode ? Profile->ProfileKey() : QString();
    const TConnectionSettings oldConnection = editMode ? Profile->Connection : TConnectionSettings{};
    const int oldCommsAddr = editMode ? Profile->CommsAddr : -3;
    const QString oldDescription = editMode ? Profile->Description : QString();
    std::unique_ptr<TLoggerProfile> setAside;
    if (!editMode) {
        setAside = std::move(Profile);
        ReplaceProfile(NewProfile());
    }
    const std::optional<bool> scan = edit(*Profile, editMode);
    // A new profile may not take the name of one that exists: it would
    // write over that profile's settings.
    const bool nameTaken = scan && !editMode && !Profile->Name.isEmpty()
                           && TProfileCatalogue(BaseFolder()).NameInUse(Profile->Name, QString());
    if (nameTaken)
        Tell(FormatText(Tr(Mainstrings::ProfileNameTaken), {Profile->Name}), TDialogType::Error);
    if (!scan || nameTaken) {
        if (!editMode)
            ReplaceProfile(std::move(setAside));
        Show(ShowState);
        return;
    }
    ReleaseComms(false);
    const bool named = !Profile->Name.isEmpty();
    if (!named || editMode)
        setAside.reset();
    if (named && editMode) {
        if (!ApplyProfileRename(oldName, oldKey)) {
            // Refused: nothing of the dialog is stored, nothing connects.
            Profile->Connection = oldConnection;
            Profile->CommsAddr = oldCommsAddr;
            Profile->Description = oldDescription;
            Show(ShowState);
            return;
        }
        (void)MakeProfileFolders();
        if (!SaveOpenProfile()) {
            // Not stored (the wait for another process's save stopped or
            // given up, or the write failed): nothing connects, as a
            // connection would store the profile after all, and the session
            // keeps the connection its file holds.
            Profile->Connection = oldConnection;
            Profile->CommsAddr = oldCommsAddr;
            Profile->Description = oldDescription;
            Show(ShowState);
            return;
        }
        LoadProfileList();
        MarkProfileOpen();
        Show(ShowState);
        connect(*scan);
    } else if (named) {
        const bool configLoaded = ConfigLoaded;
        ProfileOpened(false);
        const QString folder = Profile->ProfileFolder();
        const bool madeFolder = MakeProfileFolders();
        // The name was free when the dialog closed; another window or
        // program may have stored a profile of that name while the save
        // waited for the locks. Asked again once they are held: nothing is
        // stored over that profile, and nothing of its folder is removed.
        QString taken;
        const bool saved = Profile->SaveProfile([&] {
            taken = NewNameTaken(BaseFolder(), Profile->Name);
            return taken;
        });
        if (!saved && !taken.isEmpty()) {
            // Nothing was stored: the folder made for it goes too, unless
            // someone else has put something in it meanwhile.
            if (madeFolder)
                RemoveFolderMadeForNothing(folder);
            Tell(taken, TDialogType::Error);
            ReplaceProfile(std::move(setAside));
            ProfileOpen = false;
            ConfigLoaded = configLoaded;
            Show(ShowState);
            return;
        }
        setAside.reset();
        ToldIfNotSaved(*this, saved);
        TellChangedElsewhere();
        // Without its files the new profile would connect and be lost.
        if (!saved || !SaveOpenPointers()) {
            Show(ShowState);
            return;
        }
        // Open from now on, connected or not: marked, as every open profile.
        MarkProfileOpen();
        Show(ShowState);
        connect(*scan);
    } else {
        Profile->Name = TempProfileName();
        (void)MakeProfileFolders();
        // Marked open while it is in use: a first start on another computer
        // sharing the data folder (whose instances this one cannot see)
        // leaves it alone.
        MarkProfileOpen();
        if (!editMode)
            Profile->SetLoggerType(0);
        ProfileOpen = false;
        Show(ShowState);
        if (!editMode)
            ConfigLoaded = false;
        if (!connect(*scan))
            RemoveWorkingFolder();
    }
}

bool TProfileSession::TellGTSerialFailure(const TCommandEnd& end)
{
    // Its silence likewise; a line lost under the read is told as the lost
    // link it is, by the link's own notice.
    const bool gt = Profile && (Profile->Type == 16 || Profile->Type == 19);
    if (!gt || end.Told || end.Request != Tr(Loggercommunicationstrings::RequestReadSerial))
        return false;
    if (end.Outcome == TCommandOutcome::Refused)
        Tell(FormatText(Tr(Mainstrings::GTSerialRefused), {end.Request, end.Reason}), TDialogType::Error);
    else if (end.Outcome == TCommandOutcome::Silent)
        Tell(FormatText(Tr(Mainstrings::GTSerialSilent), {end.Request}), TDialogType::Error);
    else
        return false;
    return true;
}

void TProfileSession::AfterProfileOpened(TPrompter& prompter, TClock& clock, TConfigStoreDevice* device)
{
    if (!Profile)
        return;
    // The identity read, the configuration read it may bring and the files
    // stored from them are one command (Retrieve Calibration runs it too).
    const TLoggerCommunication::TCommand command(Comms.get());
    if (!command)
        return;
    TConfigFileStore store({Globals().EncryptionEnabled, Globals().EncryptionKey}, prompter, clock);
    store.AfterProfileOpened(Profile.get(), Comms && Comms->Connected() ? device : nullptr, ConfigLoaded);
}

TProfileSession::TQuickConnectWay TProfileSession::QuickConnectWay(bool editorOnShow) const
{
    if (editorOnShow && ProfileOpen && Profile && Comms && !Comms->Connected())
        return TQuickConnectWay::ReconnectInPlace;
    return LostPromptPending ? TQuickConnectWay::Reconnect : TQuickConnectWay::Dialog;
}

void TProfileSession::QuickConnect(const TEditConnection& edit, const std::function<bool(bool scan)>& connect)
{
    do {
        LinkNotOpened = false;
        QuickConnectOnce(edit, connect);
    } while (LinkNotOpened && !Globals().CommandLineMode);
}

bool TProfileSession::FindStartProfile(const QString& name, const TFindProfile& find)
{
    ReplaceProfile(NewProfile());
    if (find) {
        const std::optional<TProfileSummary> found = find(name);
        if (!found)
            return false;
        Profile->Name = found->Name;
        Profile->SerialNo = found->SerialNo;
        return true;
    }
    return TProfileCatalogue(BaseFolder()).OpenProfileByName(name, *Profile) == TProfileCatalogue::TOpenResult::Found;
}
