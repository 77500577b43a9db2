#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Decisions of the program's start and of its unattended (command-line) run,
// kept apart from the window so that they can be checked without one.

// "RecentProfiles" is text lines; working profiles (exactly "temp" followed
// by digits, with a lower-case t) and empty lines are dropped, the order is
// kept: "tempelhof" is a profile like any other.
[[nodiscard]] QStringList SplitRecentProfiles(const QString& stored);
[[nodiscard]] QStringList CleanRecentProfiles(const QStringList& entries);
[[nodiscard]] QString JoinRecentProfiles(const QStringList& entries);

// Which profile the start opens. A profile name on the command line counts
// only when AutoLoadProfile is on and a recent profile exists; it then starts
// the unattended run.
struct TStartProfile {
    enum class TKind { None, Recent, CommandLine };
    TKind Kind = TKind::None;
    QString Name;
    bool operator==(const TStartProfile&) const = default;
};
[[nodiscard]] TStartProfile DecideStartProfile(bool autoLoadProfile, const QStringList& recent,
                                               const QStringList& arguments);

// Why a profile name on the command line started no unattended run, read
// from the settings as they stand: AutoLoadProfile unreadable or off, or no
// recent profile.
[[nodiscard]] QString IgnoredProfileArgumentText();

// One line of the connection log: "dd/mm/yyyy hh:nn:ss, <parameter>: <text>";
// the lines of a text of several are joined by " | " (none is left empty).
[[nodiscard]] QString CommandLineLogLine(const QDateTime& now, const QString& parameter, const QString& text);

// The connection log of an unattended run: the profile's serial number in the
// base folder. A serial number that is no plain file name (empty, a separator,
// "." or "..", control characters) never becomes a path: such lines, and those
// written before any profile was found, go to Logs/CommandLine.log.
[[nodiscard]] QString ConnectionLogPath(const QString& baseFolder, const QString& logsFolder,
                                        const QString& serialNo);
[[nodiscard]] bool IsPlainFileName(const QString& name);

// Appends one line (8-bit, line feed) to a log file; true only once the
// line is flushed to the file and the file closed, false when it cannot.
bool AppendLogLine(const QString& path, const QString& line);

// Exceptions that reach the event loop. Index errors ("out of bounds") are
// not shown to the user, but they are logged, never dropped.
enum class TExceptionDisposition { LogOnly, Show };
[[nodiscard]] TExceptionDisposition ExceptionDisposition(const QString& message);

// The folders a start creates under the base folder.
inline constexpr const char* kLogsSubFolder = "Logs/";
inline constexpr const char* kTempSubFolder = "Temp/";
// Below the Temp folder: notes of file replaces under way.
inline constexpr const char* kReplaceJournalSubFolder = "Replacing/";
inline constexpr const char* kCommandLineLogName = "CommandLine.log";
inline constexpr const char* kExceptionLogName = "Exceptions.log";
