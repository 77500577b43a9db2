#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "ProgramsFolderLock.h"
#include "TUpdateSource.h"

class TFolderSource;
class TPrompter;

// Whether the update source holds a newer device package for a model.
enum class TPackageState {
    Newer,   // the model's entries differ, or there is no readable local catalogue (the source answered)
    Current, // nothing new (or the installer folder lacks one of its files)
    Failed,  // the check could not be made; Message says why
    // Installer folder only: nothing was compared, because the folder cannot
    // be reached (missing, not a folder, unreadable, none set) or does not
    // hold the package; Message is the user's text, naming the folder. Never
    // told as "nothing new".
    NotCompared,
};

struct TPackageCheck {
    TPackageState State = TPackageState::Current;
    QString SizeText; // the package size text of the online catalogue, when read
    QString Message;  // for the log when Failed; the user's text when NotCompared
};

// Compares the model's entries of the local catalogue in programsFolder with
// the update server's catalogue, which must also give the package size.
// Without a local catalogue, or with one that cannot be read (logged), the
// answer is Newer, once the server has given
// its catalogue and package size.
[[nodiscard]] TPackageCheck CheckDevicePackageOnline(TUpdateSource& server, const QString& programsFolder,
                                                     const QString& model);

// The same against the installer folder, which must hold both the catalogue
// and the package to count (also when there is no local catalogue).
[[nodiscard]] TPackageCheck CheckDevicePackageLocal(const TFolderSource& installer, const QString& installerFolder,
                                                    const QString& programsFolder, const QString& model);

// Steps of an installation, in order; a test may make any of them fail.
enum class TInstallStep { FetchPackage, FetchCatalogue, CheckPackage, Unpack, ReplaceFiles, ReplaceCatalogue };

struct TInstallResult {
    bool Ok = false;
    TInstallStep FailedStep = TInstallStep::FetchPackage;
    QString Message; // for the log when not Ok
};

struct TInstallOptions {
    static constexpr qint64 kDefaultMaxPackageBytes = qint64(512) * 1024 * 1024;
    qint64 MaxPackageBytes = kDefaultMaxPackageBytes;
    TFetchProgress PackageProgress; // while the package arrives
    // Called before each step; false makes that step fail (tests).
    std::function<bool(TInstallStep)> BeforeStep;
    // How long a window or program copying from the Programs folder is
    // waited for before the install gives up, naming it.
    int ProgramsLockWaitMs = TProgramsFolderLock::kDefaultWaitMs;
};

// Installs the device package and its catalogue from source into
// programsFolder: both are fetched into a fresh working folder under
// baseFolder, the catalogue is checked to be well formed (and, when it
// carries a sha256 for the package, the package against it), the package is
// unpacked there, its files are moved into programsFolder and the catalogue
// is put in place last. A failure at any step puts back every file it had
// replaced, so the old package and catalogue stay in step; the working
// folder is removed on every path. Files and catalogue are replaced under the
// Programs folder's lock (TProgramsFolderLock).
// The working folder of an installation ("<prefix>XXXXXX" in the base
// folder) holds its owner's lock while the installation runs, so that a
// later start removes the folder of one that was killed.
inline constexpr const char* kPackageWorkPrefix = ".package-";
inline constexpr const char* kPackageWorkOwner = ".package.owner";
[[nodiscard]] TInstallResult InstallDevicePackage(TUpdateSource& source, const QString& baseFolder,
                                                  const QString& programsFolder, const TInstallOptions& options = {});

// "Downloading new Software and Firmware (n%)" for a package download, or
// nothing when the total is unknown; never above 100.
[[nodiscard]] std::optional<QString> DownloadProgressText(qint64 done, qint64 total);
// "Downloading new Vantelo 3 installer (n%)" for the program installer, alike.
[[nodiscard]] std::optional<QString> InstallerProgressText(qint64 done, qint64 total);

enum class TPackageOffer { NoCheck, CheckFailed, NothingNew, Declined, Installed, InstallFailed };

struct TPackageOfferContext {
    int InstallerLoc = 0;          // 2 the installer folder, 1 no check, anything else the update server
    QString InstallerFolder;
    TUpdateSource* Server = nullptr;
    QString BaseFolder;
    QString ProgramsFolder;
    QString Model;                 // catalogue model name; empty: the main window's check over its models
    QString ModelText;             // shown in the messages
    TFetchProgress PackageProgress;
    // The Auto Upgrade page's offer is silent when nothing is newer and
    // when the package went in.
    bool SayNothingNew = true;
    bool SayInstalled = true;
    // Called with true before the update server is asked and with false
    // when its answer is in (before any question), so that the caller can
    // show that the check runs; never called for the installer folder.
    std::function<void(bool running)> OnlineCheck{};
};

// "Check for New Versions": checks the source the settings choose, asks
// before installing anything new and says when there is nothing new. A
// failed check shows one message and nothing else.
[[nodiscard]] TPackageOffer OfferDevicePackage(const TPackageOfferContext& context, TPrompter& prompter);
