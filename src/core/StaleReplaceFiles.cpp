#include "StaleReplaceFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

bool IsReplaceFileName(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^.+\\.(ini|dat)\\.[A-Za-z0-9]{6}$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(fileName).hasMatch();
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
        if (QFile::remove(info.absoluteFilePath()))
            removed << info.fileName();
    }
    return removed;
}
