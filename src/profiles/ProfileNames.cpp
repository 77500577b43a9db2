/*
 * Decides which names may serve as profile folders and carries out removal and renaming of those
 * folders. Names pass through IsValidProfileName before ProfileFolderPath joins them to the base
 * folder, and an empty path means the name was refused. CheckProfileName is stricter: it adds the
 * limits of the catalogue's list and of working names. Removing and moving also check on disk that
 * the folder's parent really is the base folder.
 */
#include "ProfileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

QString KeptFolderName(const QString& name)
{
    // The match ignores case and returns the spelling given here, so "logs" yields "Logs"; an
    // empty result means the name is free.
    static const char* const kept[] = {"Logs", "Temp", "Programs", "Sounds", "Defaults"};
    for (const char* folder : kept)
        if (name.compare(QLatin1String(folder), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(folder);
    // The hidden work folders: ".command-files-XXXXXX", ".package-XXXXXX",
    // and the data-folder move's ".<profile>.moving" and ".<profile>.replaced".
    const QString lower = name.toLower();
    // The last two endings count only with a leading dot: ".abc.moving" is kept back, "abc.moving"
    // is not.
    if (lower.startsWith(QLatin1String(".command-files-")) || lower.startsWith(QLatin1String(".package-"))
        || (lower.startsWith(QLatin1Char('.'))
            && (lower.endsWith(QLatin1String(".moving")) || lower.endsWith(QLatin1String(".replaced")))))
        return name;
    return QString();
}

bool IsValidProfileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (!KeptFolderName(name).isEmpty())
        return false;
    if (name.front().isSpace() || name.back().isSpace())
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return false;
        // The category test also catches the control characters 0x80 to 0x9F, which the two number
        // tests let through.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control)
            return false;
        // Line and paragraph separators would break the catalogue's lines.
        if (c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph)
            return false;
    }
    return true;
}

// Returns the piece of the key that the catalogue's INI form cannot hold, or an empty string when
// the key can be listed. A key serves both as a section name and as an entry under "Profiles".
QString ProfileListRefusal(const QString& key)
{
    if (key.contains(QLatin1Char('=')))
        return QStringLiteral("=");
    if (key.contains(QLatin1Char(']')))
        return QStringLiteral("]");
    // Blanks are trimmed before the look at the first character, so "  ;abc" is refused with ";".
    const QString trimmed = key.trimmed();
    if (trimmed.startsWith(QLatin1Char('[')) || trimmed.startsWith(QLatin1Char(';')))
        return trimmed.left(1);
    // A profile with this key would share its section with the list itself.
    if (trimmed.compare(QLatin1String("Profiles"), Qt::CaseInsensitive) == 0)
        return trimmed;
    return QString();
}

bool IsValidNameChar(QChar c)
{
    static const QString refused = QStringLiteral("\"*/:<>?\\|");
    return !refused.contains(c) && c.unicode() >= 0x20 && c.unicode() != 0x7F;
}

TProfileNameCheck CheckProfileName(const QString& name, bool required)
{
    if (name.isEmpty())
        return required ? TProfileNameCheck::Missing : TProfileNameCheck::Good;
    // The name becomes the profile's folder; a working profile's name would
    // be taken for a leftover and removed at the next start.
    if (!IsValidProfileName(name) || HasWorkingProfileForm(name) || !ProfileListRefusal(name).isEmpty()
        || !std::all_of(name.begin(), name.end(), IsValidNameChar))
        return TProfileNameCheck::Invalid;
    return TProfileNameCheck::Good;
}

bool ProfileNameRequired(const QString& currentName, bool editing)
{
    return editing && !IsWorkingProfileName(currentName);
}

// Lower-case "temp" and at least one ASCII digit: "temp12" passes, while "temp", "Temp12" and
// "temp1a" do not. CleanTempProfiles picks the folders it removes by this test, so loosening it
// would delete more.
bool IsWorkingProfileName(const QString& name)
{
    if (name.size() <= 4 || !name.startsWith(QLatin1String("temp")))
        return false;
    for (qsizetype i = 4; i < name.size(); ++i)
        if (name[i] < QLatin1Char('0') || name[i] > QLatin1Char('9'))
            return false;
    return true;
}

bool HasWorkingProfileForm(const QString& name)
{
    return IsWorkingProfileName(name.toLower());
}

QString WorkingProfileName(qint64 processId)
{
    return QStringLiteral("temp") + QString::number(processId);
}

QString ProfileFolderPath(const QString& baseFolder, const QString& name)
{
    if (!IsValidProfileName(name) || baseFolder.isEmpty())
        return QString();
    return QDir(baseFolder).filePath(name);
}

bool ProfileFolderExists(const QString& baseFolder, const QString& name)
{
    const QString path = ProfileFolderPath(baseFolder, name);
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

namespace {

// The folder's parent, resolved through links, is the base folder itself.
bool DirectlyInsideBase(const QString& baseFolder, const QString& path)
{
    // Both sides are resolved, so a base folder reached through a link still matches.
    // canonicalFilePath gives an empty string for a missing path, hence the isEmpty test: two
    // missing paths would otherwise compare equal.
    const QString base = QFileInfo(baseFolder).canonicalFilePath();
    const QString parent = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    return !base.isEmpty() && base == parent;
}

} // namespace

TFolderResult RemoveProfileFolder(const QString& baseFolder, const QString& name)
{
    const QString path = ProfileFolderPath(baseFolder, name);
    if (path.isEmpty())
        return TFolderResult::InvalidName;
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one, so the link test keeps such an entry
    // from being reported as Missing.
    if (!info.exists() && !info.isSymLink())
        return TFolderResult::Missing;
    if (!DirectlyInsideBase(baseFolder, path))
        return TFolderResult::OutsideBase;
    // A link is removed itself and its target stays.
    if (info.isSymLink() || !info.isDir())
        return QFile::remove(path) ? TFolderResult::Done : TFolderResult::Failed;
    // removeRecursively removes links inside as links, without following them.
    return QDir(path).removeRecursively() ? TFolderResult::Done : TFolderResult::Failed;
}

TFolderResult MoveProfileFolder(const QString& baseFolder, const QString& from, const QString& to)
{
    const QString source = ProfileFolderPath(baseFolder, from);
    const QString target = ProfileFolderPath(baseFolder, to);
    if (source.isEmpty() || target.isEmpty())
        return TFolderResult::InvalidName;
    if (!ProfileFolderExists(baseFolder, from))
        return TFolderResult::Missing;
    // The link test also refuses a dangling link at the target, which exists() does not see.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return TFolderResult::DestinationExists;
    if (!DirectlyInsideBase(baseFolder, source))
        return TFolderResult::OutsideBase;
    return QDir().rename(source, target) ? TFolderResult::Done : TFolderResult::Failed;
}
