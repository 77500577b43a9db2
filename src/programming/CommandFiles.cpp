#include "CommandFiles.h"

#include "CatalogueRules.h"
#include "DevicePackage.h"
#include "LockFiles.h"
#include "ProgramsFolderLock.h"
#include "TUpdateCatalogue.h"
#include "UpdatePaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>

TCommandFiles::TCommandFiles(QString programsFolder) : FProgramsFolder(std::move(programsFolder)) {}

TCommandFiles::~TCommandFiles() = default;

bool TCommandFiles::Ready()
{
    if (FDir)
        return true;
    // Beside the Programs folder (one file system, one owner), else in the
    // temporary folder when that cannot be.
    const QString parent =
        FProgramsFolder.isEmpty() ? QString() : QFileInfo(QDir::cleanPath(FProgramsFolder)).absolutePath();
    std::unique_ptr<QTemporaryDir> dir;
    if (!parent.isEmpty() && QFileInfo(parent).isDir())
        dir = std::make_unique<QTemporaryDir>(JoinPath(parent, QStringLiteral(".command-files-XXXXXX")));
    if (!dir || !dir->isValid())
        dir = std::make_unique<QTemporaryDir>();
    if (!dir->isValid()) {
        FProblem = QStringLiteral("no folder for the command's copy: ") + dir->errorString();
        return false;
    }
    // The copy's owner, for the sweep of a later start: held while this
    // object lives (a lock of a process that has ended is free).
    auto owner = std::make_unique<QLockFile>(dir->filePath(QString::fromLatin1(kOwnerFile)));
    owner->setStaleLockTime(0);
    if (owner->tryLock(0))
        FOwner = std::move(owner);
    FDir = std::move(dir);
    return true;
}

namespace {

// The folders in parent whose names begin with prefix and end in the six
// characters a temporary folder's name is made with.
QStringList CopyFolders(const QString& parent, const QString& prefix)
{
    QStringList found;
    if (parent.isEmpty() || prefix.isEmpty())
        return found;
    const QDir dir(parent);
    for (const QString& name : dir.entryList({prefix + QStringLiteral("*")},
                                             QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        if (name.size() == prefix.size() + 6)
            found << dir.filePath(name);
    return found;
}

} // namespace

QStringList TCommandFiles::SweepLeftCopies(const QString& programsFolder)
{
    // Each candidate folder with the name of its owner's lock file.
    std::vector<std::pair<QString, QString>> candidates;
    const auto add = [&](const QStringList& folders, const char* owner) {
        for (const QString& folder : folders)
            candidates.emplace_back(folder, QString::fromLatin1(owner));
    };
    if (!programsFolder.isEmpty()) {
        const QString parent = QFileInfo(QDir::cleanPath(programsFolder)).absolutePath();
        add(CopyFolders(parent, QString::fromLatin1(kCopyPrefix)), kOwnerFile);
        // The working folders of a package installation, made in the same
        // folder.
        add(CopyFolders(parent, QString::fromLatin1(kPackageWorkPrefix)), kPackageWorkOwner);
    }
    // A copy made in the temporary folder (no Programs folder to sit beside)
    // has QTemporaryDir's own name there.
    const QString app = QCoreApplication::applicationName();
    add(CopyFolders(QDir::tempPath(), (app.isEmpty() ? QStringLiteral("qt_temp") : app) + QLatin1Char('-')), kOwnerFile);
    QStringList removed;
    for (const auto& [folder, ownerName] : candidates) {
        const QString ownerPath = QDir(folder).filePath(ownerName);
        // No owner's lock: not a copy, or one that is being made; left alone.
        if (!QFileInfo(ownerPath).isFile() || QFileInfo(ownerPath).isSymLink())
            continue;
        QLockFile owner(ownerPath);
        // Only a lock whose process has ended on this computer is taken over
        // (never by its age, never one of another computer), and one that
        // names nobody (its program was killed while it wrote it).
        owner.setStaleLockTime(0);
        if (!owner.tryLock(0) && !(RemoveLockNamingNobody(ownerPath) && owner.tryLock(0)))
            continue;
        // Ours now; removed with everything in it (links as links), the
        // owner's lock last: letting go of it removes its file, and the
        // folder is then empty.
        bool whole = true;
        const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                                 | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries) {
            if (entry.fileName() == ownerName)
                continue;
            const bool gone = entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                                  : QFile::remove(entry.filePath());
            whole = whole && gone;
        }
        owner.unlock();
        if (whole && QDir().rmdir(folder))
            removed << folder;
    }
    return removed;
}

QString TCommandFiles::PackageFolder() const
{
    return FDir ? FDir->filePath(QStringLiteral("Programs")) : QString();
}

bool TCommandFiles::Copy(const QString& from, const QString& to)
{
    FCopies.emplace_back(to, from);
    QFile source(from);
    // A file that does not open (or is no file) stays out of the copy: the
    // command's check refuses it as one that cannot be read.
    if (!QFileInfo(from).isFile() || !source.open(QIODevice::ReadOnly))
        return true;
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return true;
    if (!QDir().mkpath(QFileInfo(to).absolutePath())) {
        FProblem = QStringLiteral("cannot create the folder of %1").arg(QDir::toNativeSeparators(to));
        return false;
    }
    QFile copy(to);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate) || copy.write(bytes) != bytes.size() || !copy.flush()) {
        FProblem = QStringLiteral("cannot write %1").arg(QDir::toNativeSeparators(to));
        return false;
    }
    return true;
}

bool TCommandFiles::TakePackage(const QString& model, const QString& variant, const QString& commsType,
                                bool withOpenAT, const QStringList& extraNames)
{
    FProblem.clear();
    if (FProgramsFolder.isEmpty()) {
        FProblem = QStringLiteral("no Programs folder");
        return false;
    }
    if (!Ready())
        return false;
    const TProgramsFolderLock lock(FProgramsFolder);
    if (!lock.Held()) {
        FProblem = lock.Problem();
        return false;
    }
    const QString copyFolder = PackageFolder();
    const QString catalogueName = QString::fromLatin1(kCatalogueFileName);
    if (!Copy(JoinPath(FProgramsFolder, catalogueName), JoinPath(copyFolder, catalogueName)))
        return false;
    // The names come from the catalogue as copied: one that cannot be read
    // names nothing, and the command's catalogue check then says so.
    QStringList names = extraNames;
    TUpdateCatalogue catalogue;
    if (catalogue.Load(JoinPath(copyFolder, catalogueName)).Error == TCatalogueError::None) {
        if (const TCatalogueElement* m = catalogue.Root().Find(model)) {
            if (const TCatalogueElement* v = m->Find(variant)) {
                if (const TCatalogueElement* entry = v->Find(commsType)) {
                    for (const char* list : {"swFiles", "fwFiles"})
                        names << SplitCommaList(entry->Attribute(QLatin1String(list)).value_or(QString()));
                }
            }
        }
        if (withOpenAT) {
            if (const TCatalogueElement* openAT = catalogue.Root().Find(QStringLiteral("OpenAT")))
                names << SplitCommaList(openAT->Attribute(QStringLiteral("files")).value_or(QString()));
        }
    }
    names.removeDuplicates();
    for (const QString& name : names) {
        // A name that would leave the Programs folder is refused by the
        // command's own reading of the catalogue; nothing is copied for it.
        const std::optional<QString> from = ProgramsFilePath(FProgramsFolder, name);
        const std::optional<QString> to = ProgramsFilePath(copyFolder, name);
        if (!from || !to)
            continue;
        if (!Copy(*from, *to))
            return false;
    }
    return true;
}

bool TCommandFiles::InProgramsFolder(const QString& path) const
{
    if (FProgramsFolder.isEmpty() || path.isEmpty())
        return false;
    const QString folder = QDir::cleanPath(QFileInfo(FProgramsFolder).absoluteFilePath());
    const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return file.startsWith(folder + QLatin1Char('/'));
}

std::optional<QString> TCommandFiles::CopyNamed(const QString& path, const QString& slot)
{
    // The file keeps its name: a module file is stored under it, and the
    // conversion file is known by it.
    const QString name = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1);
    const QString to = FDir->filePath(slot + QLatin1Char('/') + (name.isEmpty() ? QStringLiteral("file") : name));
    if (!Copy(path, to))
        return std::nullopt;
    return to;
}

std::optional<QString> TCommandFiles::TakeFile(const QString& path, const QString& slot)
{
    const std::optional<QStringList> taken = TakeFiles({{path, slot}});
    if (!taken)
        return std::nullopt;
    return taken->first();
}

std::optional<QStringList> TCommandFiles::TakeFiles(const std::vector<std::pair<QString, QString>>& files,
                                                    const std::function<void()>& afterEach)
{
    FProblem.clear();
    const bool anyNamed = std::any_of(files.begin(), files.end(), [](const auto& f) { return !f.first.isEmpty(); });
    if (anyNamed && !Ready())
        return std::nullopt;
    // Files of the Programs folder are read under its lock, all of them in
    // one hold: an install between two of them would mix two packages. A
    // file elsewhere has no package to be mixed with.
    std::optional<TProgramsFolderLock> lock;
    if (std::any_of(files.begin(), files.end(), [this](const auto& f) { return InProgramsFolder(f.first); })) {
        lock.emplace(FProgramsFolder);
        if (!lock->Held()) {
            FProblem = lock->Problem();
            return std::nullopt;
        }
    }
    QStringList copies;
    for (const auto& [path, slot] : files) {
        if (path.isEmpty()) {
            copies << QString();
            continue;
        }
        const std::optional<QString> copy = CopyNamed(path, slot);
        if (!copy)
            return std::nullopt;
        copies << *copy;
        if (afterEach)
            afterEach();
    }
    return copies;
}

QString TCommandFiles::Shown(const QString& text) const
{
    // Longest first, so that no copy's path is taken for the start of another's.
    std::vector<std::pair<QString, QString>> copies = FCopies;
    std::sort(copies.begin(), copies.end(),
              [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    QString shown = text;
    for (const auto& [copy, original] : copies)
        shown.replace(QDir::toNativeSeparators(copy), QDir::toNativeSeparators(original));
    return shown;
}
