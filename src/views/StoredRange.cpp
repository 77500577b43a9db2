#include "StoredRange.h"

#include "TLoggerProfile.h"
#include "TSampleStore.h"
#include "TStoreFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace {

QString MonthKeyOf(const QString& fileName)
{
    return fileName.left(6);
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
    const QStringList names = TSampleStore::DataFolderFiles(folder);
    if (names.isEmpty())
        return range;

    std::optional<qint64> start;
    std::optional<qint64> end;
    // Reads the files of one month from the given end of the list.
    const auto scanMonth = [&](bool first) -> bool {
        const QString key = MonthKeyOf(first ? names.front() : names.back());
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString& name = first ? names[i] : names[names.size() - 1 - i];
            if (MonthKeyOf(name) != key)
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
