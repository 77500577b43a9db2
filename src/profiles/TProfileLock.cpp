/*
 * Treats the lock files of several keys as one unit: a call either ends with each usable key held,
 * or gives back what it took and records who stood in the way. Held locks gather in FHeld across
 * calls until Unlock clears them, and Holder words the record of the last failed Lock.
 */
#include "TProfileLock.h"

#include <QDir>
#include <QLockFile>
#include <QSysInfo>

#include "LockFiles.h"
#include "ProfileNames.h"

TProfileLock::TProfileLock(QString folder) : FFolder(std::move(folder)) {}

TProfileLock::~TProfileLock()
{
    Unlock();
}

QString TProfileLock::LockFilePath(const QString& folder, const QString& key)
{
    return QDir(folder).filePath(key + QStringLiteral(".profile.lock"));
}

QStringList TProfileLock::HeldKeys() const
{
    QStringList keys;
    for (const THeld& held : FHeld)
        keys << held.Key;
    return keys;
}

bool TProfileLock::Lock(const QStringList& keys)
{
    FBusyKey.clear();
    FOwnerPid = 0;
    FOwnerHost.clear();
    FInUse = false;
    const std::size_t before = FHeld.size();
    QDir().mkpath(FFolder);
    for (const QString& key : keys) {
        // A key given twice or held from before is skipped: a second QLockFile on the same path
        // would meet this process's own lock and fail.
        if (!IsValidProfileName(key) || HeldKeys().contains(key))
            continue;
        auto file = std::make_unique<QLockFile>(LockFilePath(FFolder, key));
        // Held for the whole run: only a lock whose process is gone is stale.
        file->setStaleLockTime(0);
        // A lock left empty or damaged by a run killed while it wrote it
        // names nobody and holds nothing.
        bool taken = file->tryLock(0);
        if (!taken && RemoveLockNamingNobody(LockFilePath(FFolder, key)))
            taken = file->tryLock(0);
        if (!taken) {
            FBusyKey = key;
            FInUse = file->error() == QLockFile::LockFailedError;
            QString host;
            QString app;
            (void)file->getLockInfo(&FOwnerPid, &host, &app);
            FOwnerHost = !host.isEmpty() && host != QSysInfo::machineHostName() ? host : QString();
            // Only locks beyond the starting count go: with two held before and one taken now, a
            // busy key shrinks the list from 3 to 2.
            while (FHeld.size() > before) {
                FHeld.back().File->unlock();
                FHeld.pop_back();
            }
            return false;
        }
        FHeld.push_back({key, std::move(file)});
    }
    return true;
}

QString TProfileLock::Holder() const
{
    const QString process = QStringLiteral("process %1").arg(FOwnerPid);
    return FOwnerHost.isEmpty() ? process : QStringLiteral("%1 on the computer %2").arg(process, FOwnerHost);
}

void TProfileLock::Unlock()
{
    for (THeld& held : FHeld)
        held.File->unlock();
    FHeld.clear();
}
