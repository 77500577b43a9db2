/*
 * Deletes stored logger data, either all of a profile's or only the rows in a time range, and
 * tells registered watchers what went. Both clears follow the same path: ClearableDataFolder
 * approves the folder, LockStore takes the profile's write lock, the files are changed, and
 * TellStoreGone runs while that lock is still held. Failures are collected in the TClearResult,
 * and the range clear goes on to the next file after one. Watchers live in one map shared by the
 * whole program. The last functions deal with date-times: which clock a device stores, and how a
 * local time converts to it.
 */
#include "LocalDataClear.h"

#include "RegionalText.h"
#include "StoreTime.h"
#include "TLoggerProfile.h"
#include "TProfileWriteLock.h"
#include "TSampleStore.h"
#include "TStoreFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>

namespace {

// The last id the range clear visits. The notice to the watchers names the same bound, so they
// hear of exactly the ids that were searched.
constexpr int kLastRangeId = 126;

// A month key is year * 100 + month. 202403 gives 202404, but 202412 has to become 202501, as
// 202413 is no month.
int NextMonthKey(int monthKey)
{
    return monthKey % 100 == 12 ? (monthKey / 100 + 1) * 100 + 1 : monthKey + 1;
}

bool InRange(qint64 time, qint64 start, qint64 end)
{
    // Both ends belong to the range, so a row exactly at end is dropped too.
    return time >= start && time <= end;
}

// Drops the rows in range and writes what is left back, or removes the file
// when nothing is left. Returns the rows dropped, -1 after a failure.
template <typename TRecord, typename TWrite>
int ClearRecords(const QString& path, std::vector<TRecord>& records, uint32_t flags, qint64 start, qint64 end,
                 TWrite write, TClearResult& result)
{
    const auto before = records.size();
    std::erase_if(records, [&](const TRecord& r) { return InRange(r.Time, start, end); });
    const int removed = int(before - records.size());
    // A file without a row in the range is not written at all and keeps its content and file time.
    if (removed == 0)
        return 0;
    if (records.empty()) {
        QFile file(path);
        // When removing or writing fails, the records in memory are already thinned out, but the
        // caller drops them, and -1 keeps them from being counted.
        if (!file.remove()) {
            result.Failed << path + QStringLiteral(": ") + file.errorString();
            return -1;
        }
        ++result.FilesRemoved;
    } else {
        // The flags read from the file go back in unchanged.
        const TStoreStatus status = write(path, records, flags);
        if (!status.Ok()) {
            result.Failed << path + QStringLiteral(": ") + status.Message;
            return -1;
        }
        ++result.FilesRewritten;
    }
    return removed;
}

} // namespace

QString ClearableDataFolder(const TLoggerProfile& profile, TClearCode* code)
{
    // An empty path is the sign of refusal, and the reason goes into code when the caller passed
    // one.
    const auto fail = [code](TClearCode why) {
        if (code)
            *code = why;
        return QString();
    };
    if (profile.SerialNo.isEmpty())
        return fail(TClearCode::NoSerialNumber);
    const QString data = TSampleStore(profile).DataFolder();
    if (data.isEmpty())
        return fail(TClearCode::NoStoreFolder);
    // The canonical path has its links resolved and is empty when the folder does not exist, so a
    // missing base is refused. The comparisons below need this resolved form.
    const QString base = QFileInfo(profile.BaseFolder()).canonicalFilePath();
    if (base.isEmpty())
        return fail(TClearCode::OutsideBase);
    // The profile folder must be a real folder directly inside the root: a
    // link there could make the clear reach the root itself or anything else.
    const QFileInfo profileFolder(QFileInfo(data).absolutePath());
    // exists() follows links and is false for one whose target is gone; isSymLink() catches that
    // case.
    if (profileFolder.exists() || profileFolder.isSymLink()) {
        if (profileFolder.isSymLink() || !profileFolder.isDir())
            return fail(TClearCode::OutsideBase);
        // With the base /data, a profile folder /data/P1 passes, while /data/a/P1 has the parent
        // /data/a and is refused.
        if (QFileInfo(profileFolder.canonicalFilePath()).absolutePath() != base)
            return fail(TClearCode::OutsideBase);
    } else if (QFileInfo(profileFolder.absolutePath()).canonicalFilePath() != base) {
        // A folder that does not exist has no canonical path, so its parent is compared with the
        // base instead.
        return fail(TClearCode::OutsideBase);
    }
    // Deleting through a link here would reach the link's target, wherever that is.
    if (QFileInfo(data).isSymLink())
        return fail(TClearCode::OutsideBase);
    if (code)
        *code = TClearCode::Done;
    return data;
}

namespace {

// A clear takes its turn with the unloads saving into the same store: one
// saving meanwhile would put back rows the clear took, or lose its own.
// Without a profile folder there is nothing to clear and nobody to wait for.
bool LockStore(const QString& data, std::optional<TProfileWriteLock>& lock, TClearResult& result)
{
    const QString folder = QFileInfo(data).path();
    if (!QFileInfo(folder).isDir())
        return true;
    // The lock is on the folder above data, since ClearAllLocalData removes data itself. It lives
    // in the caller's variable and so lasts until the caller returns.
    lock.emplace(folder);
    if (lock->Held())
        return true;
    result.Code = TClearCode::Failed;
    result.Failed << lock->Error();
    return false;
}

} // namespace

namespace {

std::map<int, TStoreGoneWatcher>& StoreGoneWatchers()
{
    // Created at first use, so a watcher can register at any point of the program's start. The map
    // is ordered by number, which makes the watchers hear in the order they registered.
    static std::map<int, TStoreGoneWatcher> watchers;
    return watchers;
}

} // namespace

TStoreGone TStoreGone::All(const QString& dataFolder)
{
    // The limits of the types cover every time and id, so a watcher can compare ranges without a
    // special case for a full clear.
    return {dataFolder, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(),
            std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
}

int WatchStoreGone(TStoreGoneWatcher watcher)
{
    static int next = 0;
    // Numbers start at 1 and are not given again after a watcher stops.
    StoreGoneWatchers().emplace(++next, std::move(watcher));
    return next;
}

void StopWatchingStoreGone(int watch)
{
    StoreGoneWatchers().erase(watch);
}

void TellStoreGone(const TStoreGone& gone)
{
    // A copy: a watcher may stop watching while it is told.
    const std::map<int, TStoreGoneWatcher> watchers = StoreGoneWatchers();
    // Because of the copy, a watcher stopped during this round is still called if its turn has not
    // come. Empty watchers are skipped, as calling one would throw.
    for (const auto& [watch, watcher] : watchers)
        if (watcher)
            watcher(gone);
}

TClearResult ClearAllLocalData(const TLoggerProfile& profile)
{
    TClearResult result;
    const QString data = ClearableDataFolder(profile, &result.Code);
    if (data.isEmpty())
        return result;
    std::optional<TProfileWriteLock> lock;
    if (!LockStore(data, lock, result))
        return result;
    QDir folder(data);
    // A folder that is not there counts as cleared.
    if (folder.exists() && !folder.removeRecursively()) {
        result.Code = TClearCode::Failed;
        result.Failed << data;
    }
    // The empty folder is put back after the removal, and made if there was none.
    QDir().mkpath(data);
    // Also a clear that left some files: what it took is gone.
    TellStoreGone(TStoreGone::All(data));
    return result;
}

TClearResult ClearLocalDataRange(const TLoggerProfile& profile, qint64 start, qint64 end)
{
    TClearResult result;
    const QString data = ClearableDataFolder(profile, &result.Code);
    if (data.isEmpty())
        return result;
    const TSampleStore store(profile);
    const int firstMonth = StoreTime::MonthKey(start);
    const int lastMonth = StoreTime::MonthKey(end);
    // A key of 0 is treated as no usable month. The function ends here before taking the lock, and
    // no watcher is told.
    if (firstMonth == 0 || lastMonth == 0)
        return result;
    std::optional<TProfileWriteLock> lock;
    if (!LockStore(data, lock, result))
        return result;
    // From 202411 to 202502 this visits 202411, 202412, 202501 and 202502. If the start month lies
    // after the end month, no file is touched.
    for (int month = firstMonth; month <= lastMonth; month = NextMonthKey(month)) {
        for (int id = 0; id <= kLastRangeId; ++id) {
            const QString path = store.MonthFilePath(month, id);
            if (!QFileInfo::exists(path))
                continue;
            int removed = 0;
            TStoreFile::TSamples samples = TStoreFile::ReadSamples(path);
            // The file is read as samples first; only the answer that it is of another kind leads
            // to a second try as images. Other errors are noted and the file is left as it is.
            if (samples.Status.Ok()) {
                removed = ClearRecords(path, samples.Records, samples.Flags, start, end,
                                       [](const QString& p, const std::vector<TSampleRecord>& r, uint32_t f) {
                                           return TStoreFile::WriteSamples(p, r, f);
                                       },
                                       result);
            } else if (samples.Status.Code == TStoreError::WrongKind) {
                // The K6 keeps its camera pictures under id 63, an image file.
                TStoreFile::TImages images = TStoreFile::ReadImages(path);
                if (!images.Status.Ok()) {
                    result.Failed << path + QStringLiteral(": ") + images.Status.Message;
                    continue;
                }
                removed = ClearRecords(path, images.Records, images.Flags, start, end,
                                       [](const QString& p, const std::vector<TImageRecord>& r, uint32_t f) {
                                           return TStoreFile::WriteImages(p, r, f);
                                       },
                                       result);
            } else {
                result.Failed << path + QStringLiteral(": ") + samples.Status.Message;
                continue;
            }
            // A failed file returns -1, which must not lower the total.
            if (removed > 0)
                result.RowsRemoved += removed;
        }
    }
    // One failed file is enough for Failed, even when rows of other files were removed; the counts
    // still tell what was done.
    if (!result.Failed.isEmpty())
        result.Code = TClearCode::Failed;
    TellStoreGone({data, start, end, 0, kLastRangeId});
    return result;
}

bool StoresDeviceUtcTimes(int loggerType)
{
    // This relies on the order of the type codes: a type numbered between these two counts as
    // storing UTC.
    return loggerType >= TLoggerType::K4FX && loggerType <= TLoggerType::QuendalFX;
}

QDateTime LocalToDeviceTime(int timeOption, const QDateTime& local, const QTimeZone& zone)
{
    // The clock reading is kept digit for digit and only labelled UTC, so no conversion by the
    // computer's own zone can creep in.
    const QDateTime fields(local.date(), local.time(), Qt::UTC);
    if (timeOption != 1 && timeOption != 2)
        return fields;
    const QDateTime zoned(local.date(), local.time(), zone);
    // Option 1 takes the zone's standard offset and option 2 the one in force at that moment,
    // summer time included. For 12:00 in July in a zone at UTC+1 with an hour of summer time,
    // option 1 gives 11:00 and option 2 gives 10:00; other options leave 12:00.
    const int offset = timeOption == 1 ? zone.standardTimeOffset(zoned) : zone.offsetFromUtc(zoned);
    return fields.addSecs(-offset);
}

QString DefaultDateTimeText(const QDateTime& dateTime, const QLocale& locale)
{
    return RegionalDateTimeText(dateTime, locale);
}
