#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QLockFile;

// Keeps two runs of the program from working on one logger profile at once
// (two unattended unloads of one device would each store, and copy to CSV,
// the whole range). A profile is locked under every text that can name it,
// its name and its serial number, by a lock file "<key>.profile.lock" in the
// given folder. A lock whose process has ended is taken over; the locks are
// released by Unlock or the destructor.
class TProfileLock {
public:
    explicit TProfileLock(QString folder);
    ~TProfileLock();
    TProfileLock(const TProfileLock&) = delete;
    TProfileLock& operator=(const TProfileLock&) = delete;

    // Takes the lock of each key (empty keys and keys that cannot be a file
    // name are skipped; a key already held is kept). False when a running
    // process holds one of them, or a lock file cannot be made: the locks
    // this call took are released, and InUse, BusyKey and OwnerPid say why.
    [[nodiscard]] bool Lock(const QStringList& keys);
    void Unlock();

    // The key of the lock that stopped the last Lock; InUse when a running
    // process holds it (OwnerPid), else the lock file could not be made.
    [[nodiscard]] bool InUse() const { return FInUse; }
    [[nodiscard]] const QString& BusyKey() const { return FBusyKey; }
    [[nodiscard]] qint64 OwnerPid() const { return FOwnerPid; }
    // The holder as the user reads it: "process 4711", of another computer
    // "process 4711 on the computer station-2".
    [[nodiscard]] QString Holder() const;
    [[nodiscard]] QStringList HeldKeys() const;

    [[nodiscard]] static QString LockFilePath(const QString& folder, const QString& key);

private:
    struct THeld {
        QString Key;
        std::unique_ptr<QLockFile> File;
    };
    QString FFolder;
    std::vector<THeld> FHeld;
    QString FBusyKey;
    qint64 FOwnerPid = 0;
    QString FOwnerHost; // empty: this computer
    bool FInUse = false;
};
