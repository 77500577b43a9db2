#include "ExportRun.h"

#include <QDir>
#include <QFileInfo>

#include <set>

#include "CsvExport.h"
#include "DravelinXmlExport.h"
#include "LegacyUnloadFiles.h"
#include "Registry.h"
#include "SeriesCatalogue.h"
#include "SiteName.h"
#include "StoreTime.h"
#include "TLoggerProfile.h"
#include "TSampleStore.h"
#include "Texts.h"
#include "WorkbookExport.h"
#include "texts/Samplesstrings.h"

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
    s.ExportFileName = ReadRegInt(QStringLiteral("ExportFileName"), 0);
    s.ExportFolder = ReadRegString(QStringLiteral("ExportFolder"), QString());
    s.ExportType = ReadRegInt(QStringLiteral("ExportType"), 0);
    s.ImageFolder = ReadRegString(QStringLiteral("ImageFolder"), QString());
    s.Zrxp.UseSiteName = ReadRegBool(QStringLiteral("ExportZRXPUseSiteName"), false);
    s.Zrxp.AppendSuffix = ReadRegBool(QStringLiteral("ExportZRXPAppendSuffix"), false);
    s.Zrxp.NaNVal = ReadRegString(QStringLiteral("ExportZRXPNaNVal"), QStringLiteral("-777"));
    s.Zrxp.InclQuality = ReadRegBool(QStringLiteral("ExportZRXPInclQuality"), false);
    s.Zrxp.Quality = ReadRegString(QStringLiteral("ExportZRXPQuality"), QStringLiteral("200"));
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
        return profile.Name.contains(QLatin1String("temp")) ? profile.SerialNo : profile.Name;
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

TPictureExport ExportCameraImages(const std::vector<TImageRecord>& images, const QString& folder,
                                  const QString& siteName)
{
    TPictureExport result;
    const QDir dir(folder);
    const QString site = SafeFileNameComponent(siteName);
    QString previousStamp;
    int sameSecond = 0;
    for (const TImageRecord& image : images) {
        if (image.Jpeg.isEmpty())
            continue;
        const QString stamp = StampText(image.Time, QStringLiteral("yyyy-MM-dd HH-mm-ss"));
        sameSecond = stamp == previousStamp ? sameSecond + 1 : 1;
        previousStamp = stamp;
        const QString suffix = sameSecond > 1 ? QStringLiteral(" (%1)").arg(sameSecond) : QString();
        const QString name = stamp + QLatin1Char(' ') + site + suffix + QStringLiteral(".jpg");
        if (WriteExportFile(dir.filePath(name), image.Jpeg).Ok)
            ++result.Written;
        else
            result.Failed << name;
    }
    return result;
}

std::vector<TExportSeries> ExportCheckList(const TLoggerProfile& profile)
{
    std::vector<TExportSeries> series;
    std::set<int> listed;
    for (const TSeriesEntry& entry : BuildExportCatalogue(profile)) {
        series.push_back({entry.Text, entry.DataId, true, entry.UnitFlag});
        listed.insert(entry.DataId);
    }
    const TSampleStore store(profile);
    if (store.DataFolder().isEmpty())
        return series;
    const int camera = TSampleStore::CameraDataId(profile.Type);
    std::set<int> stored;
    for (const QString& name : QDir(store.DataFolder()).entryList({QStringLiteral("*_*.dat")}, QDir::Files)) {
        bool ok = false;
        const int id = name.mid(name.indexOf(QLatin1Char('_')) + 1).chopped(4).toInt(&ok);
        if (ok && id != camera && !listed.count(id))
            stored.insert(id);
    }
    for (const int id : stored)
        series.push_back({QStringLiteral("Series %1").arg(id), id, true});
    return series;
}

TSilentExportResult RunSilentExport(const TLoggerProfile& profile, const std::vector<TExportSeries>& series,
                                    const TExportPeriod& period, const TExportTimeBase& timeBase,
                                    const TExportSettings& settings, const TExportContext& context,
                                    const TExportMessage& message)
{
    const auto tell = [&](const TText& text, TExportMessageKind kind) {
        if (message)
            message(Tr(text), kind);
    };
    TSilentExportResult result;
    const TSampleStore store(profile);
    const TExportDataset dataset =
        BuildExportDataset(store, series, TSampleStore::CameraDataId(profile.Type), period, timeBase);
    if (!dataset.Error.isEmpty()) {
        tell(Samplesstrings::ErrorExporting, TExportMessageKind::Error);
        return result;
    }
    if (dataset.Rows.empty() && dataset.Images.empty()) {
        tell(Samplesstrings::NoRecords, TExportMessageKind::Information);
        return result;
    }
    bool ok = true;
    if (!dataset.Rows.empty()) {
        const int formatIndex = settings.ExportType + 1;
        const QString path = SilentExportFileName(settings.ExportFolder,
                                                  ExportBaseName(profile, settings.ExportFileName), period.End,
                                                  formatIndex);
        if (path.isEmpty()) {
            tell(Samplesstrings::NoExportFileName, TExportMessageKind::Information);
            ok = false;
        } else if (const TExportResult written = WriteExportFormat(formatIndex, dataset, path, context); !written.Ok) {
            tell(Samplesstrings::ErrorExporting, TExportMessageKind::Error);
            ok = false;
        } else {
            result.DataFile = formatIndex >= 1 && formatIndex <= 8 && formatIndex != 1 ? path : WorkbookFileName(path);
            tell(Samplesstrings::ExportComplete, TExportMessageKind::Information);
        }
    }
    if (!dataset.Images.empty()) {
        if (settings.ImageFolder.isEmpty()) {
            tell(Samplesstrings::NoExportImagesFolder, TExportMessageKind::Information);
            ok = false;
        } else {
            const TPictureExport pictures = ExportCameraImages(dataset.Images, settings.ImageFolder, GetSiteName(profile));
            result.Pictures = pictures.Written;
            for (qsizetype i = 0; i < pictures.Failed.size(); ++i)
                tell(Samplesstrings::ErrorExporting, TExportMessageKind::Error);
            ok = ok && pictures.Failed.isEmpty();
            tell(Samplesstrings::ImgExportComplete, TExportMessageKind::Information);
        }
    }
    result.Ok = ok;
    return result;
}
