#include "ShellStartup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "ProfileNames.h"
#include "Registry.h"
#include "Windows1252.h"

QStringList SplitRecentProfiles(const QString& stored)
{
    QString text = stored;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // a final line break ends the last line, it opens no new one
    return lines;
}

QStringList CleanRecentProfiles(const QStringList& entries)
{
    QStringList kept;
    for (const QString& entry : entries)
        if (!entry.isEmpty() && !IsWorkingProfileName(entry))
            kept << entry;
    return kept;
}

QString JoinRecentProfiles(const QStringList& entries)
{
    QString text;
    for (const QString& entry : entries)
        text += entry + QLatin1String("\r\n");
    return text;
}

TStartProfile DecideStartProfile(bool autoLoadProfile, const QStringList& recent, const QStringList& arguments)
{
    if (!autoLoadProfile || recent.isEmpty())
        return {};
    if (arguments.size() > 1)
        return {TStartProfile::TKind::CommandLine, arguments.at(1)};
    return {TStartProfile::TKind::Recent, recent.first()};
}

QString IgnoredProfileArgumentText()
{
    const auto key = OpenAppKey();
    const QString ignored = QStringLiteral(
        "The profile name on the command line is ignored and the program ends without opening its window: ");
    if (const QString unreadable = UnreadableSwitchText(*key, QStringLiteral("AutoLoadProfile"), false); !unreadable.isEmpty())
        return unreadable + QLatin1Char(' ') + ignored + QStringLiteral("an unattended run needs AutoLoadProfile on.");
    if (!ReadKeyBool(*key, QStringLiteral("AutoLoadProfile"), false))
        return ignored + QStringLiteral("an unattended run needs AutoLoadProfile on (Preferences, \"Automatically "
                                        "open most recent profile\").");
    return ignored + QStringLiteral("an unattended run needs at least one entry in the recent-profiles list "
                                    "(RecentProfiles).");
}

namespace {

// A message of several lines (a failure and the closed connection, a question
// with its caution) as one line: its lines, without the empty ones, joined by
// " | ". Every line of the log then begins with its date and run.
QString OneLine(const QString& text)
{
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n]+"));
    if (!text.contains(breaks))
        return text;
    QStringList parts;
    for (const QString& part : text.split(breaks, Qt::SkipEmptyParts))
        if (const QString trimmed = part.trimmed(); !trimmed.isEmpty())
            parts << trimmed;
    return parts.join(QLatin1String(" | "));
}

} // namespace

QString CommandLineLogLine(const QDateTime& now, const QString& parameter, const QString& text)
{
    return now.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QLatin1String(", ") + OneLine(parameter) +
           QLatin1String(": ") + OneLine(text);
}

bool IsPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (name.trimmed() != name)
        return false;
    static const QRegularExpression bad(QStringLiteral("[/\\\\:\\x00-\\x1f\\x7f]"));
    return !bad.match(name).hasMatch();
}

QString ConnectionLogPath(const QString& baseFolder, const QString& logsFolder, const QString& serialNo)
{
    if (!baseFolder.isEmpty() && IsPlainFileName(serialNo))
        return QDir(baseFolder).filePath(serialNo + QLatin1String(".log"));
    return QDir(logsFolder).filePath(QLatin1String(kCommandLineLogName));
}

bool AppendLogLine(const QString& path, const QString& line)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const qint64 sizeBefore = file.size();
    const QByteArray bytes = ToWindows1252(line) + '\n';
    // Qt keeps the line in its buffer: a full disk or a file-size limit
    // shows only when it is flushed and the file closed, and only then is
    // the line written.
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (written && file.error() == QFileDevice::NoError)
        return true;
    // No half line is left for the next one to follow.
    (void)QFile::resize(path, sizeBefore);
    return false;
}

TExceptionDisposition ExceptionDisposition(const QString& message)
{
    return message.contains(QLatin1String("out of bounds"), Qt::CaseInsensitive) ? TExceptionDisposition::LogOnly
                                                                                  : TExceptionDisposition::Show;
}
