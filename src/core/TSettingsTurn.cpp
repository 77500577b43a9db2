#include "TSettingsTurn.h"

#include <QDir>
#include <QFileInfo>

#include "Registry.h"
#include "TProfileWriteLock.h"

TSettingsTurn::TSettingsTurn(const QString& settingsFile)
{
    const QString file = settingsFile.isEmpty() ? SettingsFilePath() : settingsFile;
    // The store's folder is made by its first write; its lock is taken
    // before that write.
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder)) {
        FError = QStringLiteral("The settings folder %1 cannot be made, so no setting was saved")
                     .arg(QDir::toNativeSeparators(folder));
        return;
    }
    FLock = std::make_unique<TProfileWriteLock>(folder);
    if (!FLock->Held())
        FError = FLock->Error();
}

TSettingsTurn::~TSettingsTurn() = default;

bool TSettingsTurn::Held() const
{
    return FLock && FLock->Held();
}
