#include "ExportRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>


#include "CsvExport.h"
#include "DravelinXmlExport.h"
#include "LegacyUnloadFiles.h"
#include "ProfileNames.h"
#include "Registry.h"
#include "SettingRange.h"
#include "SiteName.h"
#include "StaleReplaceFiles.h"
#include "StoreTime.h"
#include "TLoggerProfile.h"
#include "WorkbookExport.h"

#include <algorithm>
#include <cerrno>
#include <utility>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString StampText(qint64 time, const QString& format)
{
    return StoreTime::ToDateTime(time).toString(format);
}

} // namespace

TExportSettings ReadExportSettings()
{
    TExportSettings s;
    s.ExportPath = ReadRegString(QStringLiteral("ExportPath"), QString());
    // The file name and format choices are taken as the preferences offer
    // them: any other number gives the default, and the log says so, never
    // silently another choice.
    s.ExportFileName =
        CheckedSetting(QStringLiteral("ExportFileName"), ReadRegInt(QStringLiteral("ExportFileName"), 0), 0,
                       kExportFileNameChoices - 1, 0);
    s.ExportFolder = ReadRegString(QStringLiteral("ExportFolder"), QString());
    s.ExportType = CheckedSetting(QStringLiteral("ExportType"), ReadRegInt(QStringLiteral("ExportType"), 0), 0,
                                  kExportTypeChoices - 1, 0);
    s.ImageFolder = ReadRegString(QStringLiteral("ImageFolder"), QString());
    s.Zrxp.UseSiteName = ReadRegBool(QStringLiteral("ExportZRXPUseSiteName"), false);
    s.Zrxp.AppendSuffix = ReadRegBool(QStringLiteral("ExportZRXPAppendSuffix"), false);
    // The invalid-value and quality texts each stand as one field of every
    // sample line: a text written by hand or by an older build that is
    // empty or holds a blank or a control character is the default, and
    // the log says so.
    const TZrxpSettings defaults;
    s.Zrxp.NaNVal = CheckedFieldText(QStringLiteral("ExportZRXPNaNVal"),
                                     ReadRegString(QStringLiteral("ExportZRXPNaNVal"), defaults.NaNVal), defaults.NaNVal);
    s.Zrxp.InclQuality = ReadRegBool(QStringLiteral("ExportZRXPInclQuality"), false);
    s.Zrxp.Quality = CheckedFieldText(QStringLiteral("ExportZRXPQuality"),
                                      ReadRegString(QStringLiteral("ExportZRXPQuality"), defaults.Quality),
                                      defaults.Quality);
    return s;
}

QString ExportExtension(int formatIndex)
{
    switch (formatIndex) {
    case 2:
        return QStringLiteral(".xml");
    case 3:
    case 4:
    case 5:
        return QStringLiteral(".csv");
    case 6:
        return QStringLiteral(".dat");
    case 7:
        return QStringLiteral(".zrxp");
    case 8:
        return QStringLiteral(".txt");
    default:
        return QStringLiteral(".xlsx");
    }
}

QString ExportBaseName(const TLoggerProfile& profile, int exportFileName)
{
    switch (exportFileName) {
    case 1:
        return GetSiteName(profile);
    case 2:
        return IsWorkingProfileName(profile.Name) ? profile.SerialNo : profile.Name;
    default:
        return profile.SerialNo;
    }
}

QString SilentExportFileName(const QString& folder, const QString& baseName, qint64 end, int formatIndex)
{
    if (folder.isEmpty())
        return {};
    const QString name = SafeFileNameComponent(baseName + StampText(end, QStringLiteral(" yyyy-MM-dd HH-mm-ss"))
                                               + ExportExtension(formatIndex));
    return QDir(folder).filePath(name);
}

TExportResult WriteExportFormat(int formatIndex, const TExportDataset& dataset, const QString& path,
                                const TExportContext& context)
{
    const auto header = [&] { return LegacyHeaderInfo(context.Profile, context.Now); };
    switch (formatIndex) {
    case 2:
        return ExportDravelinXMLFile(dataset, path, context.Profile.SerialNo, context.Status);
    case 3:
        return ExportCSVFile(dataset, path, context.Locale, context.Status);
    case 4:
        return ExportLegacyArrayFile(dataset, path, header(), context.Status);
    case 5:
        return ExportLegacyTableFile(dataset, path, header(), context.Status);
    case 6:
        return ExportLegacyArrayFile(dataset, path, std::nullopt, context.Status);
    case 7:
        return ExportZRXPFile(dataset, path, context.Profile.SerialNo, GetSiteName(context.Profile), context.Zrxp,
                              context.Status);
    case 8:
        return ExportSemicolonFile(dataset, path, header(), context.Locale, context.Status);
    default:
        return ExportWorkbookFile(dataset, path);
    }
}

namespace {

// The n-th name a new export file may take: the name itself, then
// "name (2).ext", "name (3).ext", ...
QString NumberedName(const QString& path, int n)
{
    if (n == 1)
        return path;
    const QFileInfo info(path);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    return QDir(info.path()).filePath(stem + QStringLiteral(" (%1)").arg(n) + extension);
}

} // namespace

QString ClaimNewExportFile(const QString& path)
{
    // Enough for every run of a year to export the same period again.
    constexpr int kMaxNames = 10000;
    for (int n = 1; n <= kMaxNames; ++n) {
        const QString candidate = NumberedName(path, n);
        QFile claim(candidate);
        if (claim.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return candidate;
        // Taken (by a file or a link, broken or not): the next number.
        if (!claim.exists() && !QFileInfo(candidate).isSymLink())
            return {};
    }
    return {};
}

QString NameBeforeNumber(const QString& fileName)
{
    // As NumberedName makes it: " (n)" before the extension, n from 2.
    static const QRegularExpression numbered(QStringLiteral("^(.+) \\(([2-9]|[1-9][0-9]+)\\)((?:\\.[^.]*)?)$"));
    const QRegularExpressionMatch m = numbered.match(fileName);
    return m.hasMatch() ? m.captured(1) + m.captured(3) : fileName;
}

void ReleaseExportClaim(const QString& path)
{
    const QFileInfo info(path);
    if (!path.isEmpty() && info.isFile() && !info.isSymLink() && info.size() == 0)
        QFile::remove(path);
}

QString UnplacedExportName(const QString& place)
{
    const QString name = place + QStringLiteral(".writing.")
                         + QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    // The workbook writer names every workbook ".xlsx": so is its unplaced
    // file, or the writer would put it elsewhere.
    return place.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive) ? name + QStringLiteral(".xlsx") : name;
}

bool IsUnplacedExportName(const QString& fileName)
{
    // Also the writers' own files beside it while they write.
    static const QRegularExpression pattern(
        QStringLiteral("\\.writing\\.[0-9a-f]{8}(\\.xlsx)?(\\.[A-Za-z0-9]{6}|\\.[0-9a-f]{8}\\.tmp)?$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(fileName).hasMatch();
}

namespace {

// Where Qt's temporary files (the text writer's save among them) put their
// random letters for a name: in place of its last run of six or more "X"
// (the whole run), or, without one, in ".XXXXXX" after it. The run's start
// and length in the file name; length 0 for the second form.
std::pair<qsizetype, qsizetype> PlaceholderRun(const QString& fileName)
{
    qsizetype length = 0;
    for (qsizetype i = fileName.size(); i-- > 0;) {
        if (fileName.at(i) == QLatin1Char('X')) {
            ++length;
            continue;
        }
        if (length >= 6)
            return {i + 1, length};
        length = 0;
    }
    return length >= 6 ? std::pair<qsizetype, qsizetype>{0, length} : std::pair<qsizetype, qsizetype>{0, 0};
}

bool IsAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// Whether name is a file a writer makes beside the unplaced file while it
// writes it: the workbook writer's "<file>.<8 hex digits>.tmp", and the
// text writer's save in one of the two forms above.
bool IsWriterFileOf(const QString& name, const QString& unplaced)
{
    static const QRegularExpression workbook(QStringLiteral("^\\.[0-9a-f]{8}\\.tmp$"));
    static const QRegularExpression appended(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
    if (unplaced.isEmpty() || name == unplaced)
        return false;
    if (name.startsWith(unplaced) && workbook.match(name.mid(unplaced.size())).hasMatch())
        return true;
    const auto [start, length] = PlaceholderRun(unplaced);
    if (length == 0)
        return name.startsWith(unplaced) && appended.match(name.mid(unplaced.size())).hasMatch();
    if (name.size() != unplaced.size())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const bool random = i >= start && i < start + length;
        if (random ? !IsAsciiLetter(name.at(i)) : name.at(i) != unplaced.at(i))
            return false;
    }
    return true;
}

// The files directly in folder, links left out. Listed whole: a name filter
// would read brackets in an export's name as a pattern.
QFileInfoList PlainFiles(const QString& folder)
{
    QFileInfoList files;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (!entry.isSymLink() && entry.isFile())
            files << entry;
    return files;
}

} // namespace

int RemoveWriterLeftovers(const QString& file)
{
    const QFileInfo info(file);
    if (!IsUnplacedExportName(info.fileName()))
        return 0;
    // Made after the file's whole name: a file of another export (another
    // random part) or of another program does not match.
    int removed = 0;
    for (const QFileInfo& entry : PlainFiles(info.path())) {
        if (!IsWriterFileOf(entry.fileName(), info.fileName()))
            continue;
        if (QFile::remove(entry.filePath()))
            ++removed;
    }
    return removed;
}

int RemoveUnnotedLeftovers(const QString& folder, const QStringList& noted, const QDateTime& writtenBefore)
{
    if (folder.isEmpty())
        return 0;
    static const QRegularExpression writer(
        QStringLiteral("\\.writing\\.[0-9a-f]{8}(\\.xlsx)?(\\.[A-Za-z0-9]{6}|\\.[0-9a-f]{8}\\.tmp)$"));
    const QString here = QDir(folder).absolutePath();
    QStringList notedHere;
    for (const QString& file : noted) {
        const QFileInfo info(file);
        if (QDir(info.path()).absolutePath() == here)
            notedHere << info.fileName();
    }
    int removed = 0;
    for (const QFileInfo& entry : PlainFiles(folder)) {
        // An unplaced file itself stays: another profile's note may name it
        // (the folder is shared), and that export tells by it whether it was
        // placed; what a writer makes beside one is no note's to keep.
        const QString name = entry.fileName();
        if (!writer.match(name).hasMatch())
            continue;
        // A noted file and what is written beside it are its export's.
        if (std::any_of(notedHere.begin(), notedHere.end(),
                        [&name](const QString& own) { return name == own || IsWriterFileOf(name, own); }))
            continue;
        // Written lately: perhaps by an export at work now.
        if (entry.lastModified().toUTC() >= writtenBefore)
            continue;
        // Not while a writer holds it open.
        if (RemoveAbandonedReplaceFile(entry.filePath()))
            ++removed;
    }
    return removed;
}

namespace {

// Moves from to to unless to exists: 0, or the errno.
int MoveWithoutReplacing(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
#endif
    // A file system without it: a second name, then the first one goes (a
    // run killed between leaves both, which IsAlsoPlaced tells).
    if (::link(source.constData(), target.constData()) != 0)
        return errno;
    (void)::unlink(source.constData());
    return 0;
}

} // namespace

QString PlaceExportFile(const QString& file, const QString& place)
{
    constexpr int kMaxNames = 10000;
    for (int n = 1; n <= kMaxNames; ++n) {
        const QString candidate = NumberedName(place, n);
        const int error = MoveWithoutReplacing(file, candidate);
        if (error == 0)
            return candidate;
        if (error != EEXIST)
            return {};
    }
    return {};
}

bool IsAlsoPlaced(const QString& file)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(file).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1;
}

TPlacedExport LinkExportFile(const QString& file, const QString& place)
{
    const QByteArray source = QFile::encodeName(file);
    constexpr int kMaxNames = 10000;
    for (int n = 1; n <= kMaxNames; ++n) {
        const QString candidate = NumberedName(place, n);
        if (::link(source.constData(), QFile::encodeName(candidate).constData()) == 0)
            return {candidate, false};
        const int error = errno;
        if (error == EEXIST)
            continue;
        // No second names here (a FAT drive, some shares): moved.
        if (error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK || error == EXDEV)
            return {PlaceExportFile(file, place), true};
        return {};
    }
    return {};
}

QString PictureFileName(qint64 pcTime, const QString& siteName)
{
    return StampText(pcTime, QStringLiteral("yyyy-MM-dd HH-mm-ss")) + QLatin1Char(' ') + SafeFileNameComponent(siteName)
           + QStringLiteral(".jpg");
}

TPictureExport ExportCameraImages(const std::vector<TImageRecord>& images, const QString& folder,
                                  const QString& siteName)
{
    TPictureExport result;
    const QDir dir(folder);
    const QString site = SafeFileNameComponent(siteName);
    for (const TImageRecord& image : images) {
        if (image.Jpeg.isEmpty())
            continue;
        const QString name =
            StampText(image.Time, QStringLiteral("yyyy-MM-dd HH-mm-ss")) + QLatin1Char(' ') + site + QStringLiteral(".jpg");
        // Those of the hour repeated as daylight-saving time ends show the
        // same second as a picture of the first pass, in this run or in the
        // run of the hour before.
        const QString path = ClaimNewExportFile(dir.filePath(name));
        if (!path.isEmpty() && WriteExportFile(path, image.Jpeg).Ok) {
            ++result.Written;
        } else {
            ReleaseExportClaim(path);
            result.Failed << name;
        }
    }
    return result;
}
