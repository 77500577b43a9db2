/*
 * Unpacks a zip archive through a module loaded on demand. ShellUnzip first walks the whole entry
 * list, refusing the archive at the first bad name or link and collecting what the filter lets
 * through. Only then does it create the target folder and pass the entries one by one to
 * WriteEntry, which makes the parent folders and streams the data into a replacement file. The
 * first failure ends the run, and entries already written stay on disk.
 */
#include "ShellUnzip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "FolderPath.h"
#include "ModuleLoader.h"
#include "modules/UnzipModule.h"
#include "texts/Miscellaneousstrings.h"
#include "SaveFileCommit.h"

namespace {

struct TEntry {
    // The entry's number in the archive, kept because filtered entries are left out and positions
    // in the vector no longer match.
    std::uint64_t Index = 0;
    QString Path; // relative, "/"-separated, without a trailing "/"
    bool IsFolder = false;
};

// The entry's path below the target folder, or nullopt when it would leave
// it. Backslashes count as separators, as archives made on Windows use them.
std::optional<QString> SafeRelativePath(const QString& name)
{
    QString path = name;
    // Done before the tests below, so that "..\a.txt" is seen as having a ".." part.
    // "docs\.\a.txt" comes out as "docs/a.txt".
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QChar(0)))
        return std::nullopt;
    if (path.size() >= 2 && path.at(1) == QLatin1Char(':'))
        return std::nullopt; // "C:..."
    QStringList parts;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // Refused wherever it stands: "a/../b" is turned down although it would end inside the
        // folder.
        if (part == QLatin1String(".."))
            return std::nullopt;
        if (part != QLatin1String("."))
            parts << part;
    }
    // Names such as "./" hold no part of their own and would mean the target folder itself.
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QLatin1Char('/'));
}

// Makes the folders of relativeFolder below root one level at a time. A link
// already in the target folder is never followed, so not even an empty
// folder can be made outside it.
TUnzipResult MakeFoldersInside(const QString& root, const QString& relativeFolder)
{
    QString folder = root;
    for (const QString& part : relativeFolder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        folder += QLatin1Char('/') + part;
        const QFileInfo info(folder);
        // Asked before isDir(), which follows links and would accept a link to a folder as a
        // folder.
        if (info.isSymLink())
            return TUnzipResult::UnsafeEntry;
        if (info.isDir())
            continue;
        // Something that exists here is neither a link nor a folder, so a plain file blocks the
        // path.
        if (info.exists() || !QDir().mkdir(folder))
            return TUnzipResult::CannotWrite;
    }
    if (!IsPathInside(folder, root))
        return TUnzipResult::UnsafeEntry;
    return TUnzipResult::Done;
}

TUnzipResult WriteEntry(TZipArchive& archive, const TEntry& entry, const QString& root)
{
    const QString target = root + QLatin1Char('/') + entry.Path;
    const qsizetype slash = entry.Path.lastIndexOf(QLatin1Char('/'));
    // A top-level file has no slash: lastIndexOf gives -1, which is raised to 0, and the empty
    // folder path makes nothing.
    const QString relativeFolder = entry.IsFolder ? entry.Path : entry.Path.left(std::max<qsizetype>(slash, 0));
    if (const TUnzipResult made = MakeFoldersInside(root, relativeFolder); made != TUnzipResult::Done)
        return made;
    if (entry.IsFolder)
        return TUnzipResult::Done;

    const QFileInfo existing(target);
    // QSaveFile resolves a link at its target and would replace the file it points to, so the link
    // itself is removed first. It stays removed even if a later step fails.
    if (existing.isSymLink() && !QFile::remove(target))
        return TUnzipResult::CannotWrite;
    if (existing.isDir() && !existing.isSymLink())
        return TUnzipResult::CannotWrite;

    const std::unique_ptr<TZipEntryData> data = archive.OpenEntry(entry.Index);
    if (!data)
        return TUnzipResult::CorruptEntry;
    // Every early return below leaves this uncommitted; its destructor then drops the partial
    // data, and an existing file keeps its content.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return TUnzipResult::CannotWrite;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const std::int64_t n = data->Read(buffer.data(), buffer.size());
        if (n < 0)
            return TUnzipResult::CorruptEntry; // also a checksum mismatch at the end
        if (n == 0)
            break;
        if (out.write(buffer.data(), n) != n)
            return TUnzipResult::CannotWrite;
    }
    return CommitSaveFile(out) ? TUnzipResult::Done : TUnzipResult::CannotWrite;
}

} // namespace

QString UnzipResultText(TUnzipResult result)
{
    switch (result) {
    case TUnzipResult::Done:
        return Tr(Miscellaneousstrings::UnzipDone);
    case TUnzipResult::CannotOpenArchive:
        return Tr(Miscellaneousstrings::UnzipCannotOpen);
    case TUnzipResult::UnsafeEntry:
        return Tr(Miscellaneousstrings::UnzipUnsafeEntry);
    case TUnzipResult::CorruptEntry:
        return Tr(Miscellaneousstrings::UnzipCorrupt);
    case TUnzipResult::CannotWrite:
        return Tr(Miscellaneousstrings::UnzipCannotWrite);
    case TUnzipResult::NoUnzipModule:
        return Tr(Miscellaneousstrings::UnzipNoModule);
    }
    return QString();
}

TUnzipResult ShellUnzip(const QString& zipFile, const QString& destFolder, const QString& filter)
{
    // The zip library is loaded at the first unpacking.
    const TModuleEntry open = FindModuleEntry(QString::fromLatin1(kUnzipModule), kOpenZipArchiveEntry);
    if (!open.Entry)
        return TUnzipResult::NoUnzipModule;
    const std::unique_ptr<TZipArchive> archive(
        reinterpret_cast<TOpenZipArchive>(open.Entry)(QFile::encodeName(zipFile).constData()));
    if (!archive)
        return TUnzipResult::CannotOpenArchive;

    // With an empty filter this pattern is never consulted, as the loop tests the filter first.
    const QRegularExpression wanted(
        filter.isEmpty() ? QString() : QRegularExpression::wildcardToRegularExpression(filter),
        QRegularExpression::CaseInsensitiveOption);

    // Every entry is checked before anything is written.
    std::vector<TEntry> entries;
    const std::int64_t count = archive->EntryCount();
    for (std::int64_t i = 0; i < count; ++i) {
        const char* name = archive->EntryName(std::uint64_t(i));
        if (!name)
            return TUnzipResult::CorruptEntry;
        const QString raw = QString::fromUtf8(name);
        const auto path = SafeRelativePath(raw);
        // Stands before the filter, so a bad entry refuses the archive even when the filter would
        // have skipped it.
        if (!path || archive->IsSymbolicLink(std::uint64_t(i)))
            return TUnzipResult::UnsafeEntry;
        // Only the first path part is matched, ignoring case. With "*.xml", "docs/a.xml" is
        // skipped because "docs" does not match, while everything under a folder "set.xml" is
        // unpacked.
        if (!filter.isEmpty() && !wanted.match(path->section(QLatin1Char('/'), 0, 0)).hasMatch())
            continue;
        // Read from the raw name, since the cleaned path has lost its trailing separator: "docs\"
        // is stored as "docs" and marked as a folder.
        const bool folder = raw.endsWith(QLatin1Char('/')) || raw.endsWith(QLatin1Char('\\'));
        entries.push_back({std::uint64_t(i), *path, folder});
    }

    if (!QDir().mkpath(destFolder))
        return TUnzipResult::CannotWrite;
    // Links in the path to destFolder are resolved here, so that folder may itself be reached
    // through a link; the link test in MakeFoldersInside covers only the levels below it. The
    // result is empty when the folder does not exist.
    const QString root = QFileInfo(destFolder).canonicalFilePath();
    if (root.isEmpty())
        return TUnzipResult::CannotWrite;
    for (const auto& entry : entries) {
        const TUnzipResult result = WriteEntry(*archive, entry, root);
        if (result != TUnzipResult::Done)
            return result;
    }
    return TUnzipResult::Done;
}
