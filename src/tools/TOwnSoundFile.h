#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QTemporaryDir;

// An upload's own copy of the sound file it converted, in a folder of its
// own beside the sound files (removed with the object), under the same file
// name. The sound file beside the WAV file is shared: another window that
// converts a WAV file of that name writes it too, and what goes to the
// logger is what this upload converted and checked for its partition.
class TOwnSoundFile {
public:
    TOwnSoundFile(const QString& soundFilePath, const QByteArray& bytes);
    ~TOwnSoundFile();
    TOwnSoundFile(const TOwnSoundFile&) = delete;
    TOwnSoundFile& operator=(const TOwnSoundFile&) = delete;
    // Where the copy is; empty when it could not be written (Error says why).
    [[nodiscard]] const QString& Path() const { return FPath; }
    [[nodiscard]] const QString& Error() const { return FError; }

private:
    std::unique_ptr<QTemporaryDir> FFolder;
    QString FPath;
    QString FError;
};
