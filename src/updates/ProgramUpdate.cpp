/*
 * Finds out whether a newer program version is on offer and tells the user where its installer is.
 * CheckProgramUpdate loads a catalogue from the update server or the installer folder, takes two
 * attributes of one element and has ProgramVersionIsNewer compare the versions. The folder route
 * then ends with a message, while the server route asks first and downloads after a Yes. Problems
 * before the user is addressed return Skipped without a message box; later ones have results of
 * their own.
 */
#include "ProgramUpdate.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include "CatalogueRules.h"
#include "FormatText.h"
#include "Prompter.h"
#include "TUpdateCatalogue.h"
#include "TUpdateSource.h"
#include "UpdatePaths.h"
#include "UpdateStrings.h"
#include "texts/Mainstrings.h"
#include "texts/Programstrings.h"

namespace {

// 1,073,741,824 bytes. The qint64 first factor makes the whole product 64-bit, so a larger bound
// would not overflow int.
constexpr qint64 kMaxInstallerBytes = qint64(1024) * 1024 * 1024;

} // namespace

std::optional<bool> ProgramVersionIsNewer(const QString& installed, const QString& catalogue)
{
    const auto mine = DottedTriple(installed);
    const auto theirs = DottedTriple(catalogue);
    if (!mine || !theirs)
        return std::nullopt;
    return *theirs > *mine;
}

TProgramUpdate CheckProgramUpdate(const TProgramUpdateContext& context, TPrompter& prompter)
{
    auto log = [&](const QString& line) {
        if (context.Log)
            context.Log(line);
    };
    if (context.InstallerLoc == 1)
        return TProgramUpdate::Skipped;
    if (context.CommandLineMode) {
        log(QStringLiteral("Program update check skipped in command-line mode"));
        return TProgramUpdate::Skipped;
    }
    const bool fromServer = context.InstallerLoc == 0;
    const QString catalogueName = QString::fromLatin1(kCatalogueFileName);

    // Declared outside both branches because entry below refers into its tree.
    TUpdateCatalogue catalogue;
    if (fromServer) {
        if (!context.Server)
            return TProgramUpdate::Skipped;
        // The folder and the fetched file vanish at the end of this block, so the catalogue has to
        // be loaded into memory before then.
        QTemporaryDir work;
        if (!work.isValid())
            return TProgramUpdate::Skipped;
        const TFetchResult fetched =
            context.Server->Fetch(catalogueName, work.filePath(catalogueName), TUpdateCatalogue::kMaxCatalogueBytes);
        if (!fetched.Ok() || catalogue.Load(work.filePath(catalogueName)).Error != TCatalogueError::None) {
            log(QStringLiteral("Program update check: ") + fetched.Message);
            return TProgramUpdate::Skipped;
        }
    } else {
        const QString path = JoinPath(context.InstallerFolder, catalogueName);
        if (context.InstallerFolder.isEmpty() || !QFileInfo(path).isFile()
            || catalogue.Load(path).Error != TCatalogueError::None)
            return TProgramUpdate::Skipped;
    }
    // A missing element reads as an empty one, so both attributes come back unset and the test
    // below covers that case too.
    const TCatalogueElement& entry = catalogue.Root().Child(QStringLiteral("Vantelo3"));
    const std::optional<QString> sw = entry.Attribute(QStringLiteral("sw"));
    const std::optional<QString> size = entry.Attribute(QStringLiteral("filesize"));
    if (!sw || !size)
        return TProgramUpdate::Skipped;
    const std::optional<bool> newer = ProgramVersionIsNewer(context.InstalledVersion, *sw);
    // An unreadable version is Skipped, so UpToDate means that a comparison really took place.
    if (!newer)
        return TProgramUpdate::Skipped;
    if (!*newer)
        return TProgramUpdate::UpToDate;

    const QString installerName = QString::fromLatin1(kInstallerFileName);
    if (!fromServer) {
        const QString installer = JoinPath(context.InstallerFolder, QString::fromLatin1(kFolderInstallerFileName));
        if (!QFileInfo(installer).isFile())
            return TProgramUpdate::Skipped;
        prompter.ShowMessageBox(FormatText(Tr(Updatestrings::VanteloOutOfDateLocal),
                                           {*sw, *size, QDir::toNativeSeparators(installer)}),
                                TDialogType::Information, TButton::Ok);
        return TProgramUpdate::InFolder;
    }

    // Any answer other than Yes counts as a refusal, and nothing has been downloaded by then.
    if (prompter.ShowMessageBox(FormatText(Tr(Mainstrings::VanteloOutOfDate), {*sw, *size}),
                                TDialogType::Information, TButton::YesNo)
        != TModalResult::Yes)
        return TProgramUpdate::Declined;
    const QString saved = JoinPath(context.DownloadFolder, installerName);
    if (context.Downloading)
        context.Downloading(true);
    // mkpath also succeeds when the folder exists already. If it fails, a CannotWrite result takes
    // the place of the fetch, so both cases pass through the same handling and Downloading(false)
    // still follows.
    const TFetchResult fetched = QDir().mkpath(context.DownloadFolder)
                                     ? context.Server->Fetch(installerName, saved, kMaxInstallerBytes, context.Progress)
                                     : TFetchResult{TFetchError::CannotWrite, context.DownloadFolder};
    if (context.Downloading)
        context.Downloading(false);
    // Tested before the general failure, because an abort is not Ok either and would otherwise
    // bring up the error message.
    if (fetched.Error == TFetchError::Aborted) {
        log(QStringLiteral("Installer download aborted"));
        return TProgramUpdate::Aborted;
    }
    if (!fetched.Ok()) {
        log(QStringLiteral("Installer download failed: ") + fetched.Message);
        prompter.ShowMessageBox(Tr(Mainstrings::ErrorDownloading), TDialogType::Error, TButton::Ok);
        return TProgramUpdate::DownloadFailed;
    }
    prompter.ShowMessageBox(FormatText(Tr(Updatestrings::InstallerDownloaded), {QDir::toNativeSeparators(saved)}),
                            TDialogType::Information, TButton::Ok);
    return TProgramUpdate::Downloaded;
}
