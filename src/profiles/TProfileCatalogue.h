#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "TProfileWriteLock.h"

class TLoggerProfile;

// The lock every change of the profile list takes, across processes and
// threads: a lock of the base folder itself, so nothing is made in it.
// Taken before the list is read for the change and held until the list
// (and what moves with it) is written; the same thread may take it again.
class TProfileListLock : public TProfileWriteLock {
public:
    explicit TProfileListLock(const QString& baseFolder) : TProfileWriteLock(baseFolder, TTarget::Folder) {}
};

// The list of all logger profiles, "ProfileList.ini" in the base folder:
// section Profiles with one key per profile (the order of listing), and one
// section per profile key holding "Name" (serial-keyed profiles) or
// "SerialNo" (name-keyed profiles) and "Connection".
//
// Every change of the list is made under the list's own lock
// (TProfileListLock), taken before the list is read for
// the change, so two runs that change the list at once each keep the
// other's entries. A change that writes into a profile's file, or moves or
// removes its folder, takes that folder's write lock before the list's, as
// a save of the profile does, and changes nothing when it cannot be had.
// TLoggerProfile::SaveProfile and the migration take the list's lock too.
// A profile is re-keyed list first: its folder moves only once the list
// holds the new key, and a move that fails puts the list back. Keys
// the list cannot hold (ProfileListRefusal) are refused before anything
// changes. Folders are removed only by their catalogue key and only inside
// the base folder.
class TProfileCatalogue {
public:
    static constexpr const char* kFileName = "ProfileList.ini";
    static constexpr const char* kOfflineProfile = "Offline Profile...";
    static constexpr const char* kNewLoggerName = "New Logger";

    explicit TProfileCatalogue(QString baseFolder);

    [[nodiscard]] const QString& BaseFolder() const { return FBaseFolder; }
    [[nodiscard]] QString FilePath() const;

    struct TEntry {
        QString Key;
        QString Name;
        QString SerialNo;
        QString Connection;
    };

    // Number of profile keys; 0 when there is no catalogue.
    [[nodiscard]] int CountProfiles() const;
    // The entries in listing order.
    [[nodiscard]] std::vector<TEntry> Entries() const;

    // The repair pass: fills in missing serial numbers from the profile files
    // and re-keys name-keyed profiles by their serial number. Returns one
    // text per entry it had to leave as it was (folder in the way, move
    // refused); an empty list when all went well.
    QStringList LoadProfileList();

    // What is wrong with a list file that is there but holds no list of
    // profiles (it cannot be read, it holds bytes no text file holds, or
    // text without its [Profiles] section); empty for a sound list or none.
    [[nodiscard]] QString Damage() const;

    enum class TOpenResult { NotFound, Found, Offline };
    // Sets Name and SerialNo of a fresh profile from a recent-profiles entry
    // or a command-line name (a profile key or a profile name).
    [[nodiscard]] TOpenResult OpenProfileByName(const QString& text, TLoggerProfile& profile) const;

    // Files the working profile workingName under the serial number its file
    // names, or removes it when the device of the open profile already has a
    // profile folder. False when something was in the way (nothing changed).
    // Removed, while openProfile is that working profile: openProfile goes on
    // in the logger's stored profile, as read under the same locks (its
    // name, description and connection, and what its file held), and
    // WentOnIn names that profile.
    bool SaveWorkingProfile(const QString& workingName, TLoggerProfile& openProfile);
    // The profile the open working profile went on in at the last
    // SaveWorkingProfile; empty when it did not.
    [[nodiscard]] const QString& WentOnIn() const { return FWentOnIn; }

    // Files a named profile under the serial number its device reported, as
    // the repair pass would at its next run, but at once: a profile first
    // connected by its name learns the serial number only after the repair
    // pass of its connection, and its samples are stored under that number.
    // Nothing happens for a working profile, a profile without serial number,
    // one whose serial-number folder exists or whose name folder does not.
    // False when the profile could not be moved (LastError says why), and
    // when the serial number is one TSerialNumber refuses (a working
    // profile's form among them: the next start's clean-up would remove its
    // folder); nothing is moved then.
    bool FileUnderSerialNumber(const TLoggerProfile& profile);

    // A profile filed under previousSerial whose logger now holds the
    // profile's SerialNo (given it at the factory bench): its folder, file
    // and entry follow the new number, so the next connection's identity
    // check and everything stored afterwards find the logger under it. A
    // profile not filed under previousSerial is filed as
    // FileUnderSerialNumber files it. False (LastError says why, nothing
    // moved) when the new number is refused or another profile already goes
    // by it.
    bool FollowSerialNumber(const TLoggerProfile& profile, const QString& previousSerial);

    // What a connection learnt of its logger, held against the listed
    // profiles: a logger has one profile.
    struct TLoggerCheck {
        enum class TVerdict {
            Own,         // the profile's own logger, or one it learns now
            OtherLogger, // the profile belongs to another logger
            KnownLogger, // the logger already has a listed profile of its own
        };
        TVerdict Verdict = TVerdict::Own;
        QString Key;  // KnownLogger: that profile's key (the serial number)
        QString Name; // KnownLogger: its name as listed
    };
    // profile holds what the logger told (its serial number); knownSerialNo
    // is the serial number the profile had before it was connected (empty
    // for a profile that has not met its logger yet).
    [[nodiscard]] TLoggerCheck CheckLogger(const TLoggerProfile& profile, const QString& knownSerialNo) const;

    // Whether the profile under key holds nothing but its profile file (a
    // profile made for a connection that has not stored anything yet).
    [[nodiscard]] bool HoldsNothing(const QString& key) const;

    // Why the last SaveWorkingProfile, FileUnderSerialNumber or RemoveProfile failed.
    [[nodiscard]] const QString& LastError() const { return FLastError; }
    // Whether the last FileUnderSerialNumber was refused because another
    // profile is filed under the number: the number is that profile's, and
    // the profile given no longer goes by it.
    [[nodiscard]] bool NumberTakenElsewhere() const { return FNumberTakenElsewhere; }

    // Whether another profile than the one under ownKey already goes by
    // name: a profile folder of that name, or a listed profile whose name it
    // is (letter case ignored).
    [[nodiscard]] bool NameInUse(const QString& name, const QString& ownKey) const;
    // Renames a profile known by its name (never connected, so its folder and
    // key are the name): folder, profile file and catalogue entry follow the
    // new name. Empty on success, else why nothing was changed; a name in
    // use is refused.
    //
    // refuse: what else keeps the change from being made (who has the
    // profile open), asked once every lock the change takes is held, so
    // that what it reads cannot change between the asking and the change
    // (a window that opens the profile while the change waits is seen).
    // Empty lets the change go ahead; else it is why not, and nothing changes.
    using TGuard = std::function<QString()>;
    QString RenameProfile(const QString& from, const QString& to, const TGuard& refuse = {});

    // Removes a profile: its folder, section and key. Goes by the catalogue
    // key only; nothing else is removed. refuse is asked as for a rename.
    // False when nothing was removed, or not all of it; LastError says why.
    [[nodiscard]] bool RemoveProfile(const QString& key, const TGuard& refuse = {});

private:
    // Whether a serial number can name a profile's folder; if not, LastError says why.
    bool CanNameAFolder(const QString& serial);
    // openProfile goes on in the profile filed under its serial number,
    // listed by listedName (empty: its file's name, else the number).
    void TakeOverStoredProfile(TLoggerProfile& openProfile, const QString& listedName);
    // Rewrites the catalogue entry from `from` to `to`, then moves folder
    // `from` to `to` and renames its profile file; a failure of either puts
    // the list (and the folder) back. Empty on success, else why nothing was
    // changed.
    // serialNo: what a profile filed by key keeps as its serial number; a
    // null text files it under `to` (a working profile's serial number).
    // A listed key or a folder that is key in other letters' case, other
    // than the one of ownKey (a rename that only changes letter case);
    // empty when there is none.
    [[nodiscard]] QString TwinOf(const QString& key, const QString& ownKey) const;
    QString Rekey(const QString& from, const QString& to, const QString& name, const QString& connection,
                  bool nameInSection, const QString& serialNo = QString());
    // Empty, or why a leftover folder was not moved (another process saves
    // into it: it is left for a later pass).
    QString RemoveLeftover(const QString& serialKey, const QString& name);

    QString FBaseFolder;
    QString FLastError;
    bool FNumberTakenElsewhere = false;
    QString FWentOnIn;
};
