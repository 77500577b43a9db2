#include "DevicePackage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdio>
#include <utility>
#include <vector>

#include "FormatText.h"
#include "ProgramsFolderLock.h"
#include "Prompter.h"
#include "ShellUnzip.h"
#include "TUpdateCatalogue.h"
#include "UpdatePaths.h"
#include "UpdateStrings.h"
#include "texts/Mainstrings.h"
#include "texts/Programstrings.h"

namespace {

Q_LOGGING_CATEGORY(lcPackage, "vantelo.updates")

const QString kCatalogue = QString::fromLatin1(kCatalogueFileName);
const QString kPackage = QString::fromLatin1(kPackageFileName);

bool HasLocal(const QString& programsFolder)
{
    return QFileInfo::exists(JoinPath(programsFolder, kCatalogue));
}

// Reads the local catalogue. One that cannot be read (cut short, empty,
// not a catalogue) holds nothing anybody can use and only a new package can
// replace it: it counts as older than any offered, like a missing one, and
// the log says why. False then.
bool LoadLocal(const QString& programsFolder, TUpdateCatalogue& local)
{
    const QString path = JoinPath(programsFolder, kCatalogue);
    const TUpdateCatalogue::TReadResult read = local.Load(path);
    if (read.Error == TCatalogueError::None)
        return true;
    qCWarning(lcPackage).noquote() << QStringLiteral("%1 cannot be read (%2); it counts as older than any package "
                                                     "offered.")
                                          .arg(QDir::toNativeSeparators(path), read.Message);
    return false;
}

bool RenameReplacing(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Moves the unpacked files into the Programs folder, keeping what they
// replace in backupFolder so that Undo can put it back.
class TFileSwap {
public:
    explicit TFileSwap(QString backupFolder) : FBackup(std::move(backupFolder)) {}

    bool Move(const QString& fromFolder, const QString& toFolder, QString& message)
    {
        QDirIterator it(fromFolder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            const QString relative = QDir(fromFolder).relativeFilePath(source);
            const QString target = JoinPath(toFolder, relative);
            const QFileInfo existing(target);
            if (existing.isSymLink() || existing.isDir()) {
                message = QStringLiteral("%1 in the Programs folder is not a plain file").arg(relative);
                return false;
            }
            if (!MakeFolders(QFileInfo(target).absolutePath())) {
                message = QStringLiteral("cannot create the folder of %1").arg(relative);
                return false;
            }
            if (existing.exists()) {
                const QString backup = JoinPath(FBackup, relative);
                if (!QDir().mkpath(QFileInfo(backup).absolutePath()) || !RenameReplacing(target, backup)) {
                    message = QStringLiteral("cannot set aside %1").arg(relative);
                    return false;
                }
                FMoved.push_back({target, backup});
            } else {
                FMoved.push_back({target, QString()});
            }
            if (!RenameReplacing(source, target)) {
                message = QStringLiteral("cannot put %1 in place").arg(relative);
                return false;
            }
        }
        return true;
    }

    void Undo()
    {
        // Files first, then the folders this swap created, deepest first.
        for (auto it = FMoved.rbegin(); it != FMoved.rend(); ++it) {
            if (it->second.isEmpty())
                QFile::remove(it->first);
            else
                (void)RenameReplacing(it->second, it->first);
        }
        FMoved.clear();
        for (auto it = FCreatedFolders.rbegin(); it != FCreatedFolders.rend(); ++it)
            QDir().rmdir(*it);
        FCreatedFolders.clear();
    }

private:
    bool MakeFolders(const QString& folder)
    {
        QStringList missing;
        for (QString at = folder; !QFileInfo::exists(at); at = QFileInfo(at).absolutePath())
            missing.prepend(at);
        for (const QString& create : missing) {
            if (!QDir().mkdir(create))
                return false;
            FCreatedFolders << create;
        }
        return true;
    }

    QString FBackup;
    QStringList FCreatedFolders;
    std::vector<std::pair<QString, QString>> FMoved; // target, its backup ("" when it was new)
};

std::optional<QByteArray> FileSha256(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return std::nullopt;
    return hash.result().toHex();
}

} // namespace

namespace {
// An empty model stands for the main window's check over its models; the
// installer-folder check then also compares the program entry.
bool PackageIsNewer(const TUpdateCatalogue& local, const TUpdateCatalogue& reference, const QString& model,
                    bool withProgramEntry)
{
    if (!model.isEmpty())
        return ModelIsNewer(&local, reference, model);
    // The online check compares nine models; the installer-folder check the
    // program entry and seven (without the K8 family), as the main window
    // has always done.
    QStringList models{QStringLiteral("TamrixK4"),  QStringLiteral("TamrixK4FX"), QStringLiteral("TamrixK9X"),
                       QStringLiteral("TamrixK9FX"), QStringLiteral("Brellow"),   QStringLiteral("BrellowFX"),
                       QStringLiteral("TamrixK6")};
    if (withProgramEntry)
        models.prepend(QStringLiteral("Vantelo3"));
    else
        models << QStringLiteral("TamrixK8") << QStringLiteral("TamrixPindrel");
    for (const QString& m : models)
        if (ModelIsNewer(&local, reference, m))
            return true;
    return false;
}
} // namespace

TPackageCheck CheckDevicePackageOnline(TUpdateSource& server, const QString& programsFolder, const QString& model)
{
    // Without a local catalogue everything is newer; the server is asked all
    // the same, so that the question can name the package size and a server
    // that cannot be reached is said before anything is offered.
    TUpdateCatalogue local;
    const bool hasLocal = HasLocal(programsFolder) && LoadLocal(programsFolder, local);
    QTemporaryDir work;
    if (!work.isValid())
        return {TPackageState::Failed, {}, QStringLiteral("no temporary folder: ") + work.errorString()};
    const QString copy = work.filePath(kCatalogue);
    const TFetchResult fetched = server.Fetch(kCatalogue, copy, TUpdateCatalogue::kMaxCatalogueBytes);
    if (!fetched.Ok())
        return {TPackageState::Failed, {}, fetched.Message};
    TUpdateCatalogue online;
    const TUpdateCatalogue::TReadResult read = online.Load(copy);
    if (read.Error != TCatalogueError::None)
        return {TPackageState::Failed, {}, QStringLiteral("online catalogue: ") + read.Message};
    const TCatalogueElement* size = online.Root().Find(QStringLiteral("ZipFileSize"));
    const std::optional<QString> sizeText = size ? size->Attribute(QStringLiteral("filesize")) : std::nullopt;
    if (!sizeText)
        return {TPackageState::Failed, {}, QStringLiteral("the online catalogue gives no package size")};
    const bool newer = !hasLocal || PackageIsNewer(local, online, model, false);
    return {newer ? TPackageState::Newer : TPackageState::Current, *sizeText, {}};
}

TPackageCheck CheckDevicePackageLocal(const TFolderSource& installer, const QString& installerFolder,
                                      const QString& programsFolder, const QString& model)
{
    // A folder out of reach, or one without both files, has nothing to
    // compare, with or without a local catalogue; that is said, naming the
    // folder, never taken for "nothing new".
    if (installerFolder.isEmpty())
        return {TPackageState::NotCompared, {}, Tr(Updatestrings::InstallerFolderNotSet)};
    const QString shown = QDir::toNativeSeparators(installerFolder);
    const QFileInfo folderInfo(installerFolder);
    if (!folderInfo.isDir() || !folderInfo.isReadable() || !QDir(installerFolder).isReadable())
        return {TPackageState::NotCompared, {}, FormatText(Tr(Updatestrings::InstallerFolderUnreachable), {shown})};
    QStringList missing;
    for (const QString& name : {kCatalogue, kPackage})
        if (!installer.Holds(name))
            missing << name;
    if (!missing.isEmpty())
        return {TPackageState::NotCompared, {},
                FormatText(Tr(Updatestrings::InstallerFolderWithoutPackage), {missing.join(QStringLiteral(", ")), shown})};
    TUpdateCatalogue local;
    if (!HasLocal(programsFolder) || !LoadLocal(programsFolder, local))
        return {TPackageState::Newer, {}, {}};
    TUpdateCatalogue reference;
    const TUpdateCatalogue::TReadResult read = reference.Load(JoinPath(installerFolder, kCatalogue));
    // A catalogue the folder holds but that cannot be read compared
    // nothing either: said naming the file, never taken for "nothing new".
    if (read.Error != TCatalogueError::None)
        return {TPackageState::NotCompared, {},
                FormatText(Tr(Updatestrings::InstallerCatalogueUnreadable),
                           {QDir::toNativeSeparators(JoinPath(installerFolder, kCatalogue)), read.Message})};
    return {PackageIsNewer(local, reference, model, true) ? TPackageState::Newer : TPackageState::Current, {}, {}};
}

TInstallResult InstallDevicePackage(TUpdateSource& source, const QString& baseFolder, const QString& programsFolder,
                                    const TInstallOptions& options)
{
    TInstallResult result;
    auto fail = [&](TInstallStep step, const QString& message) {
        result.Ok = false;
        result.FailedStep = step;
        result.Message = message;
        return result;
    };
    auto allowed = [&](TInstallStep step) { return !options.BeforeStep || options.BeforeStep(step); };
    const QString injected = QStringLiteral("step refused");

    // A fresh working folder every time: whatever an earlier run left behind
    // never stands in the way.
    if (!QDir().mkpath(baseFolder))
        return fail(TInstallStep::FetchPackage, QStringLiteral("cannot create %1").arg(baseFolder));
    QTemporaryDir work(JoinPath(baseFolder, QString::fromLatin1(kPackageWorkPrefix) + QStringLiteral("XXXXXX")));
    if (!work.isValid())
        return fail(TInstallStep::FetchPackage, QStringLiteral("no working folder: ") + work.errorString());
    // Its owner, for the sweep of a later start should this run be killed;
    // let go before the folder is removed (declared after it).
    QLockFile owner(work.filePath(QString::fromLatin1(kPackageWorkOwner)));
    owner.setStaleLockTime(0);
    (void)owner.tryLock(0);
    const QString zip = work.filePath(kPackage);
    const QString catalogue = work.filePath(kCatalogue);

    if (!allowed(TInstallStep::FetchPackage))
        return fail(TInstallStep::FetchPackage, injected);
    TFetchResult fetched = source.Fetch(kPackage, zip, options.MaxPackageBytes, options.PackageProgress);
    if (!fetched.Ok())
        return fail(TInstallStep::FetchPackage, fetched.Message);

    if (!allowed(TInstallStep::FetchCatalogue))
        return fail(TInstallStep::FetchCatalogue, injected);
    fetched = source.Fetch(kCatalogue, catalogue, TUpdateCatalogue::kMaxCatalogueBytes);
    if (!fetched.Ok())
        return fail(TInstallStep::FetchCatalogue, fetched.Message);

    if (!allowed(TInstallStep::CheckPackage))
        return fail(TInstallStep::CheckPackage, injected);
    TUpdateCatalogue fresh;
    const TUpdateCatalogue::TReadResult read = fresh.Load(catalogue);
    if (read.Error != TCatalogueError::None)
        return fail(TInstallStep::CheckPackage, QStringLiteral("new catalogue: ") + read.Message);
    if (const std::optional<QString> expected =
            fresh.Root().Child(QStringLiteral("ZipFileSize")).Attribute(QStringLiteral("sha256"))) {
        const std::optional<QByteArray> actual = FileSha256(zip);
        if (!actual || QString::fromLatin1(*actual).compare(expected->trimmed(), Qt::CaseInsensitive) != 0)
            return fail(TInstallStep::CheckPackage, QStringLiteral("the package does not match its catalogue"));
    }

    if (!allowed(TInstallStep::Unpack))
        return fail(TInstallStep::Unpack, injected);
    const QString unpacked = work.filePath(QStringLiteral("Programs"));
    if (!QDir().mkpath(unpacked))
        return fail(TInstallStep::Unpack, QStringLiteral("cannot create the unpacking folder"));
    const TUnzipResult unzip = ShellUnzip(zip, unpacked);
    if (unzip != TUnzipResult::Done)
        return fail(TInstallStep::Unpack, UnzipResultText(unzip));

    TFileSwap swap(work.filePath(QStringLiteral("Replaced")));
    QString message;
    if (!allowed(TInstallStep::ReplaceFiles))
        return fail(TInstallStep::ReplaceFiles, injected);
    // The files and the catalogue change together while no command copies
    // what it is about to send: a command sees the old package or the new.
    const TProgramsFolderLock lock(programsFolder, options.ProgramsLockWaitMs);
    if (!lock.Held())
        return fail(TInstallStep::ReplaceFiles, lock.Problem());
    if (!QDir().mkpath(programsFolder) || !swap.Move(unpacked, programsFolder, message)) {
        swap.Undo();
        return fail(TInstallStep::ReplaceFiles, message.isEmpty() ? QStringLiteral("cannot create %1").arg(programsFolder)
                                                                  : message);
    }

    if (!allowed(TInstallStep::ReplaceCatalogue) || !RenameReplacing(catalogue, JoinPath(programsFolder, kCatalogue))) {
        swap.Undo();
        return fail(TInstallStep::ReplaceCatalogue, QStringLiteral("cannot put the new catalogue in place"));
    }
    result.Ok = true;
    return result;
}

namespace {

std::optional<QString> PercentOfDownloadText(qint64 done, qint64 total, const TText& text)
{
    if (total < 1)
        return std::nullopt;
    const qint64 percent = std::clamp<qint64>(done / total * 100 + (done % total) * 100 / total, 0, 100);
    return FormatText(Tr(text), {QString::number(percent)});
}

} // namespace

std::optional<QString> DownloadProgressText(qint64 done, qint64 total)
{
    return PercentOfDownloadText(done, total, Programstrings::DownloadProgress);
}

std::optional<QString> InstallerProgressText(qint64 done, qint64 total)
{
    return PercentOfDownloadText(done, total, Mainstrings::DownloadProgress);
}

TPackageOffer OfferDevicePackage(const TPackageOfferContext& context, TPrompter& prompter)
{
    if (context.InstallerLoc == 1)
        return TPackageOffer::NoCheck;
    const bool fromFolder = context.InstallerLoc == 2;
    TFolderSource folder(context.InstallerFolder);
    if (!fromFolder && !context.Server)
        return TPackageOffer::NoCheck;
    if (!fromFolder && context.OnlineCheck)
        context.OnlineCheck(true);
    const TPackageCheck check =
        fromFolder ? CheckDevicePackageLocal(folder, context.InstallerFolder, context.ProgramsFolder, context.Model)
                   : CheckDevicePackageOnline(*context.Server, context.ProgramsFolder, context.Model);
    if (!fromFolder && context.OnlineCheck)
        context.OnlineCheck(false);
    if (check.State == TPackageState::Failed) {
        qCWarning(lcPackage).noquote() << QStringLiteral("The check for new versions failed: ") + check.Message;
        // The Internet connection is blamed only for a check that used it.
        prompter.ShowMessageBox(Tr(fromFolder ? Programstrings::CheckVersionErrorLocal : Programstrings::CheckVersionError),
                                TDialogType::Error, TButton::Ok);
        return TPackageOffer::CheckFailed;
    }
    if (check.State == TPackageState::NotCompared) {
        prompter.ShowMessageBox(check.Message, TDialogType::Error, TButton::Ok);
        return TPackageOffer::CheckFailed;
    }
    if (check.State == TPackageState::Current) {
        if (context.SayNothingNew)
            prompter.ShowMessageBox(context.Model.isEmpty()
                                        ? Tr(Programstrings::NoNewerVersionOnlineGeneral)
                                        : FormatText(Tr(Programstrings::NoNewerVersionOnline), {context.ModelText}),
                                    TDialogType::Information, TButton::Ok);
        return TPackageOffer::NothingNew;
    }
    const QString question =
        context.Model.isEmpty() ? FormatText(Tr(Programstrings::NewerVersionOnlineGeneral), {check.SizeText})
        : fromFolder            ? FormatText(Tr(Programstrings::NewerVersionLocal), {context.ModelText})
                                : FormatText(Tr(Programstrings::NewerVersionOnline), {context.ModelText, check.SizeText});
    if (prompter.ShowMessageBox(question, TDialogType::Information, TButton::YesNo) != TModalResult::Yes)
        return TPackageOffer::Declined;
    TInstallOptions options;
    options.PackageProgress = context.PackageProgress;
    TUpdateSource& source = fromFolder ? static_cast<TUpdateSource&>(folder) : *context.Server;
    const TInstallResult installed = InstallDevicePackage(source, context.BaseFolder, context.ProgramsFolder, options);
    if (!installed.Ok) {
        prompter.ShowMessageBox(FormatText(Tr(Updatestrings::PackageNotInstalled), {installed.Message}),
                                TDialogType::Error, TButton::Ok);
        return TPackageOffer::InstallFailed;
    }
    if (!fromFolder && context.SayInstalled)
        prompter.ShowMessageBox(Tr(Programstrings::DownloadComplete), TDialogType::Information, TButton::Ok);
    return TPackageOffer::Installed;
}
