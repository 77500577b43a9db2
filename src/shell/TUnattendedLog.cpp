/*
 * Stamps each message of an unattended run and appends it to a log file, working out the path anew
 * per line so that a changed SerialNo or folder takes effect at once.
 */
#include "TUnattendedLog.h"

#include <QDateTime>
#include <QStandardPaths>

#include <cstdio>
#include <utility>

#include "Globals.h"
#include "Prompter.h"
#include "ShellStartup.h"

// The callback keeps this object's address, so the object must not move while its prompter is in
// use.
TUnattendedLog::TUnattendedLog(QString parameter)
    : FParameter(std::move(parameter)),
      FPrompter(std::make_unique<TCommandLinePrompter>([this](const QString& line) { Write(line); }))
{
}

// Defined here because unique_ptr can delete TPrompter only where its type is complete.
TUnattendedLog::~TUnattendedLog() = default;

TPrompter& TUnattendedLog::Prompter() const
{
    return *FPrompter;
}

QString TUnattendedLog::FallbackLogsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/');
}

QString TUnattendedLog::Path() const
{
    // Before the settings are loaded there is no data folder yet: such lines
    // go to the program's own data folder.
    const TGlobalSettings& g = Globals();
    const QString logs = g.LogsFolder.isEmpty() ? FallbackLogsFolder() : g.LogsFolder;
    // Calling an empty std::function would throw, hence the test first.
    return ConnectionLogPath(g.BaseFolder, logs, SerialNo ? SerialNo() : QString());
}

void TUnattendedLog::Write(const QString& text) const
{
    const QString line = CommandLineLogLine(QDateTime::currentDateTime(), FParameter, text);
    if (!AppendLogLine(Path(), line)) {
        std::fputs(line.toLocal8Bit().constData(), stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
    }
}
