#include "StaleReplaceFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <atomic>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

bool IsReplaceFileName(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^.+\\.(ini|dat)\\.[A-Za-z0-9]{6}$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(fileName).hasMatch();
}

void HoldReplaceFile(int handle)
{
    // Held already or not at all: a replacement whose lock could not be
    // taken is only swept once older than a replace can take, as before.
    if (handle >= 0)
        (void)::flock(handle, LOCK_EX | LOCK_NB);
}

bool RemoveAbandonedReplaceFile(const QString& path)
{
    const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (handle < 0)
        return false;
    // Removed while this process holds it, so that no writer can take it
    // between the test and the removal.
    bool removed = false;
    if (::flock(handle, LOCK_EX | LOCK_NB) == 0)
        removed = QFile::remove(path);
    ::close(handle);
    return removed;
}

QStringList RemoveStaleReplaceFiles(const QString& folder)
{
    QStringList removed;
    if (folder.isEmpty())
        return removed;
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-kStaleReplaceAgeSeconds);
    const QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (!IsReplaceFileName(info.fileName()) || info.lastModified().toUTC() > before)
            continue;
        if (RemoveAbandonedReplaceFile(info.absoluteFilePath()))
            removed << info.fileName();
    }
    return removed;
}

namespace {

QString& JournalSlot()
{
    static QString folder;
    return folder;
}

bool IsStale(const QFileInfo& info)
{
    return info.lastModified().toUTC() <= QDateTime::currentDateTimeUtc().addSecs(-kStaleReplaceAgeSeconds);
}

const QString kNoteSuffix = QStringLiteral(".replacing");

} // namespace

void SetReplaceJournalFolder(const QString& folder)
{
    // A relative folder would be made in whatever folder the process runs
    // in: no journal then.
    JournalSlot() = QDir::isAbsolutePath(folder) ? folder : QString();
}

QString ReplaceJournalFolder()
{
    return JournalSlot();
}

bool IsReplaceFileOf(const QString& fileName, const QString& targetFileName)
{
    if (targetFileName.isEmpty() || fileName.size() != targetFileName.size() + 7 || !fileName.startsWith(targetFileName)
        || fileName.at(targetFileName.size()) != QLatin1Char('.'))
        return false;
    for (const QChar c : fileName.mid(targetFileName.size() + 1))
        if (!(c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))))
            return false;
    return true;
}

QStringList RemoveStaleReplaceFilesOf(const QString& targetPath)
{
    QStringList removed;
    const QFileInfo target(targetPath);
    if (target.fileName().isEmpty())
        return removed;
    const QDir dir = target.absoluteDir();
    // No name filter: a file name with "[" or "]" would be read as a pattern.
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (!IsReplaceFileOf(info.fileName(), target.fileName()) || !IsStale(info))
            continue;
        if (RemoveAbandonedReplaceFile(info.absoluteFilePath()))
            removed << info.absoluteFilePath();
    }
    return removed;
}

TReplaceNote::TReplaceNote(const QString& targetPath)
{
    const QString folder = JournalSlot();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    static std::atomic<int> counter{0};
    const QString note = QDir(folder).filePath(QStringLiteral("%1-%2%3")
                                                   .arg(QCoreApplication::applicationPid())
                                                   .arg(++counter)
                                                   .arg(kNoteSuffix));
    // A note torn by a stop names at worst a part of the path, whose
    // replacements are then looked for in vain.
    QFile file(note);
    if (!file.open(QIODevice::WriteOnly))
        return;
    const QByteArray path = QFileInfo(targetPath).absoluteFilePath().toUtf8();
    if (file.write(path) == path.size() && file.flush())
        FNote = note;
    else
        file.remove();
}

TReplaceNote::~TReplaceNote()
{
    if (!FNote.isEmpty())
        QFile::remove(FNote);
}

QStringList SweepReplaceJournal()
{
    QStringList removed;
    const QString folder = JournalSlot();
    if (folder.isEmpty())
        return removed;
    for (const QFileInfo& info :
         QDir(folder).entryInfoList({QStringLiteral("*") + kNoteSuffix}, QDir::Files | QDir::NoSymLinks)) {
        // A note still young may belong to a save running in another window.
        if (!IsStale(info))
            continue;
        QFile file(info.absoluteFilePath());
        if (file.open(QIODevice::ReadOnly)) {
            const QString target = QString::fromUtf8(file.read(4096));
            file.close();
            if (QFileInfo(target).isAbsolute())
                removed << RemoveStaleReplaceFilesOf(target);
        }
        QFile::remove(info.absoluteFilePath());
    }
    return removed;
}
