/*
 * Moves a folder tree between memory and disk: a test lays out a map of files, lets the code under
 * test run, reads the folder back and compares the two as text. Paths are relative to the root in
 * both directions, so trees under different roots compare equal.
 */
#include "ProfileTree.h"

#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>

void MakeTree(const QString& root, const TTree& tree)
{
    for (const auto& [path, content] : tree) {
        if (path.endsWith('/'))
            QDir(root).mkpath(path);
        else
            WriteAll(QDir(root).filePath(path), content);
    }
}

TTree ReadTree(const QString& root)
{
    TTree tree;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString relative = QDir(root).relativeFilePath(it.filePath());
        if (it.fileInfo().isDir() && !it.fileInfo().isSymLink()) {
            // Indexing alone adds the entry with empty content. Hidden entries count too, so a
            // folder holding just a hidden file is not listed as empty.
            if (QDir(it.filePath()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
                tree[relative + '/'];
        } else if (it.fileName() == QLatin1String("Writes.lock")) {
            // The lock file names whoever holds it last: no data of the profile.
            tree[relative];
        } else {
            tree[relative] = ReadAll(it.filePath());
        }
    }
    return tree;
}

std::string Describe(const TTree& tree)
{
    std::string text;
    for (const auto& [path, content] : tree) {
        QByteArray shown = content;
        shown.replace("\r\n", "|");
        text += path.toStdString() + ": " + shown.toStdString() + "\n";
    }
    return text;
}
