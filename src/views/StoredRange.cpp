#include "StoredRange.h"

#include "TLoggerProfile.h"
#include "TSampleStore.h"
#include "StoreTime.h"
#include "TStoreFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The month key of a file the store writes ("<month key>_<data id>.dat",
// exactly as the store names it); nothing for any other file.
std::optional<int> MonthKeyOf(const QString& fileName)
{
    const qsizetype bar = fileName.indexOf(QLatin1Char('_'));
    if (bar <= 0 || !fileName.endsWith(QStringLiteral(".dat")))
        return std::nullopt;
    bool keyOk = false;
    bool idOk = false;
    const int key = fileName.left(bar).toInt(&keyOk);
    const int id = fileName.mid(bar + 1, fileName.size() - bar - 5).toInt(&idOk);
    if (!keyOk || !idOk || key < StoreTime::kFirstMonthKey || key > StoreTime::kLastMonthKey || key % 100 < 1
        || key % 100 > 12 || TSampleStore::MonthFileName(key, id) != fileName)
        return std::nullopt;
    return key;
}

// The store's own files of the folder, the earliest month first; the files
// it never wrote there (a desktop's folder settings, a thumbnail cache, a
// note) are passed by, as the month reads pass them.
std::vector<std::pair<int, QString>> StoreFiles(const QString& folder)
{
    std::vector<std::pair<int, QString>> files;
    for (const QString& name : TSampleStore::DataFolderFiles(folder))
        if (const std::optional<int> key = MonthKeyOf(name))
            files.emplace_back(*key, name);
    std::sort(files.begin(), files.end());
    return files;
}

// The first and last stored time of a sample or image file; nullopt for a
// file without records.
struct TEdges {
    TStoreStatus Status;
    std::optional<std::pair<qint64, qint64>> Span;
};

TEdges FileEdges(const QString& path)
{
    TEdges edges;
    const TStoreFile::TSamples samples = TStoreFile::ReadSamples(path);
    if (samples.Status.Ok()) {
        if (!samples.Records.empty())
            edges.Span = std::pair(samples.Records.front().Time, samples.Records.back().Time);
        return edges;
    }
    if (samples.Status.Code != TStoreError::WrongKind) {
        edges.Status = samples.Status;
        return edges;
    }
    const TStoreFile::TImages images = TStoreFile::ReadImages(path);
    edges.Status = images.Status;
    if (images.Status.Ok() && !images.Records.empty())
        edges.Span = std::pair(images.Records.front().Time, images.Records.back().Time);
    return edges;
}

} // namespace

TStoredRange ScanStoredRange(const TLoggerProfile& profile, const TTimeView& view)
{
    TStoredRange range;
    const QString folder = TSampleStore(profile).DataFolder();
    if (folder.isEmpty())
        return range;
    const std::vector<std::pair<int, QString>> files = StoreFiles(folder);
    if (files.empty())
        return range;

    std::optional<qint64> start;
    std::optional<qint64> end;
    // Reads the files of one month from the given end of the list.
    const auto scanMonth = [&](bool first) -> bool {
        const int key = first ? files.front().first : files.back().first;
        for (size_t i = 0; i < files.size(); ++i) {
            const auto& [month, name] = first ? files[i] : files[files.size() - 1 - i];
            if (month != key)
                break;
            const QString path = QDir(folder).filePath(name);
            const TEdges edges = FileEdges(path);
            if (!edges.Status.Ok()) {
                range.Outcome = TStoredRange::TOutcome::Failed;
                range.Error = WithPath(path, edges.Status.Message);
                return false;
            }
            if (!edges.Span)
                continue;
            if (first)
                start = start ? qMin(*start, edges.Span->first) : edges.Span->first;
            else
                end = end ? qMax(*end, edges.Span->second) : edges.Span->second;
        }
        return true;
    };
    if (!scanMonth(true) || !scanMonth(false))
        return range;
    if (!start || !end)
        return range;
    range.Outcome = TStoredRange::TOutcome::Found;
    range.StoredStart = *start;
    range.StoredEnd = *end;
    range.Start = StoredToShown(profile, *start, view);
    range.End = StoredToShown(profile, *end, view);
    return range;
}

std::set<int> StoredSeriesIds(const TLoggerProfile& profile)
{
    std::set<int> ids;
    const QString folder = TSampleStore(profile).DataFolder();
    if (folder.isEmpty())
        return ids;
    static const QRegularExpression kMonthFile(QStringLiteral("^\\d{6}_(\\d{1,5})\\.dat$"),
                                               QRegularExpression::CaseInsensitiveOption);
    for (const QString& name : TSampleStore::DataFolderFiles(folder)) {
        const QRegularExpressionMatch m = kMonthFile.match(name);
        if (m.hasMatch() && QFileInfo(QDir(folder).filePath(name)).size() > 0)
            ids.insert(m.captured(1).toInt());
    }
    return ids;
}
