#pragma once

#include <QString>

#include <functional>
#include <optional>

class TPrompter;
class TUpdateSource;

// True when the catalogue's program version (major.minor.release, further
// parts ignored) is above the installed one (its fourth part ignored);
// nothing when either is not three decimal integers.
[[nodiscard]] std::optional<bool> ProgramVersionIsNewer(const QString& installed, const QString& catalogue);

enum class TProgramUpdate {
    Skipped,        // no check (setting 1, command-line mode) or nothing could be read
    UpToDate,
    Declined,       // the user said No
    Downloaded,     // the installer archive was saved and the user told where
    InFolder,       // the user was told where the installer folder's installer is
    DownloadFailed, // one error message was shown
    Aborted,        // the user pressed Abort during the download; nothing more is said
};

struct TProgramUpdateContext {
    int InstallerLoc = 0;      // 0 update server, 1 no check, other values the installer folder
    QString InstallerFolder;   // for the installer folder
    TUpdateSource* Server = nullptr; // for the update server
    QString InstalledVersion;  // "3.2.7.145"
    QString DownloadFolder;    // where a downloaded installer is saved
    bool CommandLineMode = false;
    std::function<void(const QString&)> Log; // the connection log; may be unset
    // The installer download: bytes received and the announced total (-1
    // when the reply does not say); may be unset.
    std::function<void(qint64 done, qint64 total)> Progress;
    // Called with true before the installer download and false after it,
    // so the caller can offer Abort meanwhile; may be unset.
    std::function<void(bool running)> Downloading;
};

// The program update check of the first activation. The installer is never
// run: a downloaded one is saved in the download folder, and the user is told
// where it or the installer folder's one is. In command-line mode nothing is
// checked or shown; the skip is logged.
[[nodiscard]] TProgramUpdate CheckProgramUpdate(const TProgramUpdateContext& context, TPrompter& prompter);
