#pragma once

#include <QString>

#include <memory>

class TProfileWriteLock;

// The settings store's turn. The settings are one store that every window
// and process of the program writes; a save reads what the store holds and
// writes its own changes from that. The read and the write are made under
// one lock beside the settings file, the lock the profile folders' writers
// take (TProfileWriteLock, its file "Writes.lock" in the settings' folder),
// so that two processes saving at once each keep the other's keys. The
// system lets the lock go with its process however that ends: a lock a
// killed program left is simply taken. A turn that cannot be had within
// the lock's wait bound is not taken, and the caller writes nothing.
class TSettingsTurn {
public:
    // settingsFile: the store's file; empty: the one the program uses now.
    explicit TSettingsTurn(const QString& settingsFile = QString());
    ~TSettingsTurn();
    TSettingsTurn(const TSettingsTurn&) = delete;
    TSettingsTurn& operator=(const TSettingsTurn&) = delete;

    [[nodiscard]] bool Held() const;
    // Why the turn is not held; empty when it is.
    [[nodiscard]] const QString& Error() const { return FError; }

private:
    std::unique_ptr<TProfileWriteLock> FLock;
    QString FError;
};
