#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QLockFile;
class QTemporaryDir;

// A command's own copy of the program files it sends. Each file is read
// once, when the command takes it, into a folder of the command's own that
// nothing else writes; everything sent comes from there, so a package that
// another window or process installs meanwhile, or a file changed under the
// command, never reaches the logger in part. Files are read under the
// Programs folder's lock (TProgramsFolderLock), so that a copy holds one
// package whole. A file that cannot be read is left out of the copy and one
// that is empty is copied empty: the command's own checks of the copy then
// refuse it, and Shown names it as the user knows it. The copy is removed
// with the object. While it lives it holds a lock file of its own in the
// copy (its process, program and computer), by which a copy that a killed
// program left behind is told from one in use.
class TCommandFiles {
public:
    // The copy is made beside the Programs folder (or in the temporary
    // folder when none is given).
    explicit TCommandFiles(QString programsFolder);
    ~TCommandFiles();
    TCommandFiles(const TCommandFiles&) = delete;
    TCommandFiles& operator=(const TCommandFiles&) = delete;

    // Why the last take failed: the Programs folder held past the bound, or
    // the copy not written.
    [[nodiscard]] const QString& Problem() const { return FProblem; }
    // The copy of the package, laid out like the Programs folder.
    [[nodiscard]] QString PackageFolder() const;

    // Copies the Programs folder's catalogue, every file its entry
    // model / variant / commsType names (each firmware file of a list), its
    // OpenAT files when asked, and extraNames (names in the Programs folder),
    // all under the folder's lock. False when the lock could not be had or
    // the copy not written.
    [[nodiscard]] bool TakePackage(const QString& model, const QString& variant, const QString& commsType,
                                   bool withOpenAT, const QStringList& extraNames = {});

    // A copy of a file the user named (anywhere), read once (under the
    // Programs folder's lock when it lies there); slot keeps two files of
    // one name apart. An
    // empty path gives the empty path. Nothing when the copy could not be
    // written.
    [[nodiscard]] std::optional<QString> TakeFile(const QString& path, const QString& slot);
    // Copies of several files (path, slot), all read under one hold of the
    // Programs folder's lock when any of them lies there: no package
    // installed meanwhile is mixed into them. afterEach, when set, is called
    // after each copy, the lock still held. Nothing when a copy could not
    // be written or the lock not had.
    [[nodiscard]] std::optional<QStringList> TakeFiles(const std::vector<std::pair<QString, QString>>& files,
                                                       const std::function<void()>& afterEach = {});

    // The text with each copy's path in place of the path of the file it
    // was read from, for what the user reads.
    [[nodiscard]] QString Shown(const QString& text) const;

    // Removes the copies that a program killed while it sent left behind in
    // the folder a copy is made in beside the Programs folder
    // (programsFolder's parent) and in the temporary folder: only folders
    // of a copy's name that hold a copy's own lock file whose process has
    // ended (on this computer); a copy in use, one of another computer, and
    // a folder this program did not make (no lock file of a copy in it) are
    // left as they are. So are the working folders of a package
    // installation that was killed (".package-XXXXXX" beside the Programs
    // folder, owned by ".package.owner"). An owner's lock file that names
    // nobody (empty or damaged) owns nothing. The folders removed.
    static QStringList SweepLeftCopies(const QString& programsFolder);
    static constexpr const char* kCopyPrefix = ".command-files-";
    static constexpr const char* kOwnerFile = ".command-files.owner";

private:
    [[nodiscard]] bool Ready();
    [[nodiscard]] bool Copy(const QString& from, const QString& to);
    [[nodiscard]] bool InProgramsFolder(const QString& path) const;
    // The copy of one file the user named, without taking the lock.
    [[nodiscard]] std::optional<QString> CopyNamed(const QString& path, const QString& slot);

    QString FProgramsFolder;
    std::unique_ptr<QTemporaryDir> FDir;
    // Held while the copy lives; goes before the copy (declared after it).
    std::unique_ptr<QLockFile> FOwner;
    std::vector<std::pair<QString, QString>> FCopies; // copy, original
    QString FProblem;
};
