/*
 * Puts the given bytes into a fresh temporary folder; FPath is set only once the whole write has
 * succeeded.
 */
#include "TOwnSoundFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "SaveFileCommit.h"

TOwnSoundFile::TOwnSoundFile(const QString& soundFilePath, const QByteArray& bytes)
{
    const QFileInfo sound(soundFilePath);
    FFolder = std::make_unique<QTemporaryDir>(sound.absolutePath() + QStringLiteral("/.upload-XXXXXX"));
    if (!FFolder->isValid()) {
        FError = FFolder->errorString();
        return;
    }
    const QString path = QDir(FFolder->path()).filePath(sound.fileName());
    if (WriteWholeFile(path, bytes, &FError))
        FPath = path;
}

// Defaulted here, where QTemporaryDir is complete, as unique_ptr needs to delete it.
TOwnSoundFile::~TOwnSoundFile() = default;
