#include "TInstanceLock.h"

#include <QDir>
#include <QLockFile>

TInstanceLock::TInstanceLock(const QString& folder, const QString& name)
    : FLock(std::make_unique<QLockFile>(QDir(folder).filePath(name + QStringLiteral(".lock"))))
{
    // The lock is held for the whole run: it never goes stale while we live.
    FLock->setStaleLockTime(0);
    FFirst = FLock->tryLock(0);
}

TInstanceLock::~TInstanceLock() = default;
