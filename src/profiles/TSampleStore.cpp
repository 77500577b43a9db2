#include "TSampleStore.h"

#include "FormatText.h"
#include "NameKey.h"
#include "ProfileNames.h"
#include "Prompter.h"
#include "SerialNumberTexts.h"
#include "StaleReplaceFiles.h"
#include "StoreTime.h"
#include "TIniFile.h"
#include "TLoggerProfile.h"
#include "TProfileCatalogue.h"
#include "TProfileWriteLock.h"
#include "TSerialNumber.h"
#include "Windows1252.h"
#include "texts/Loggerprofilestrings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <iterator>
#include <map>
#include <set>

namespace {

// A signed 16-bit little-endian divisor of the model's image; 0 when the
// image is missing or too short.
int Divisor(const QByteArray* image, int at)
{
    if (!image || at < 0 || at + 1 >= image->size())
        return 0;
    return qFromLittleEndian<int16_t>(reinterpret_cast<const uchar*>(image->constData()) + at);
}

bool IsCameraRow(int loggerType, int id)
{
    return (id == 127 && (loggerType == TLoggerType::K9X || loggerType == TLoggerType::K9FX))
        || (id == 63 && loggerType == TLoggerType::K6);
}

// Whether a record of the store already holds what r holds: a value is the
// same when its bits are (NaN as NaN, whatever the factor made of it).
bool SameRecord(const TSampleRecord& a, const TSampleRecord& b)
{
    return std::bit_cast<quint64>(a.Value) == std::bit_cast<quint64>(b.Value);
}

bool SameRecord(const TImageRecord& a, const TImageRecord& b)
{
    return a.Jpeg == b.Jpeg;
}

// Of records (ascending, no repeats), the instants whose stored record the
// save changes: those stored has no record of, and those it holds with
// another value (a logger whose clock was set back logs an instant again).
// An instant fetched again with the value stored changes nothing.
template <typename TRecord>
std::vector<qint64> ChangedInstants(const std::vector<TRecord>& records, const std::vector<TRecord>& stored)
{
    std::vector<qint64> changed;
    auto at = stored.begin();
    for (const TRecord& r : records) {
        at = std::lower_bound(at, stored.end(), r.Time, [](const TRecord& s, qint64 t) { return s.Time < t; });
        if (at == stored.end() || at->Time != r.Time || !SameRecord(*at, r))
            changed.push_back(r.Time);
    }
    return changed;
}

// Adds more (ascending) to into, keeping it ascending without repeats.
void AppendSorted(std::vector<qint64>& into, const std::vector<qint64>& more)
{
    std::vector<qint64> merged;
    merged.reserve(into.size() + more.size());
    std::set_union(into.begin(), into.end(), more.begin(), more.end(), std::back_inserter(merged));
    into = std::move(merged);
}

// Up to this many months a range read looks for each month's file; a longer
// range (an open-ended one spans thousands of years) lists the folder instead.
constexpr int kMonthsProbed = 240;

int MonthsBetween(int first, int last)
{
    return (last / 100 - first / 100) * 12 + last % 100 - first % 100 + 1;
}

// The month keys from first to last, ascending, whose file of dataId may
// exist in the Data folder.
std::vector<int> StoredMonths(const QString& dataFolder, int dataId, int first, int last)
{
    std::vector<int> months;
    if (MonthsBetween(first, last) <= kMonthsProbed) {
        for (int month = first; month <= last; month = (month % 100 == 12) ? month + 89 : month + 1)
            months.push_back(month);
        return months;
    }
    const QString suffix = QLatin1Char('_') + QString::number(dataId) + QStringLiteral(".dat");
    for (const QString& name : TSampleStore::DataFolderFiles(dataFolder)) {
        if (!name.endsWith(suffix))
            continue;
        const QString key = name.left(name.size() - suffix.size());
        if (key.isEmpty() || key.size() > 6
            || !std::all_of(key.begin(), key.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }))
            continue;
        const int month = key.toInt();
        if (month % 100 >= 1 && month % 100 <= 12 && month >= first && month <= last)
            months.push_back(month);
    }
    std::sort(months.begin(), months.end());
    return months;
}

} // namespace

TSampleStore::TSampleStore(const TLoggerProfile& profile) : FProfile(profile)
{
    const QString folder = profile.SerialNo.isEmpty() ? profile.Name : profile.SerialNo;
    const QString path = ProfileFolderPath(profile.BaseFolder(), folder);
    if (!path.isEmpty())
        FDataFolder = QDir(path).filePath(QStringLiteral("Data"));
}

QString TSampleStore::StoreRefusal() const
{
    const QString folder = FProfile.SerialNo.isEmpty() ? FProfile.Name : FProfile.SerialNo;
    if (FDataFolder.isEmpty())
        return QStringLiteral("\"%1\" cannot be used as a profile folder name").arg(folder);
    // A serial number a device cannot go by (the form of a working profile's
    // name among them) names no store: it is told as it is, not as none.
    if (!FProfile.SerialNo.isEmpty())
        if (const TSerialNumber::TParsed number =
                TSerialNumber::ParseAnyWidth(FProfile.SerialNo, Tr(Serialstr::FieldLoggers));
            !number.Ok())
            return number.Message + Tr(Serialstr::NothingUnloaded);
    if (IsWorkingProfileName(folder))
        return Tr(Loggerprofilestrings::NoSerialNoToKeep);
    // The samples view of a listed profile reads the folder its own file's
    // serial number (or, without one, its name) gives.
    const TProfileCatalogue catalogue(FProfile.BaseFolder());
    bool listed = false;
    for (const TProfileCatalogue::TEntry& entry : catalogue.Entries())
        listed = listed || SameNameKey(entry.Key, folder);
    const QString file = QDir(QDir(FProfile.BaseFolder()).filePath(folder)).filePath(folder + QStringLiteral(".ini"));
    if (!listed || !QFileInfo(file).isFile())
        return FormatText(Tr(Loggerprofilestrings::StoreNotListed), {folder});
    const QString stored = TIniFile(file).ReadString(QStringLiteral("Logger"), QStringLiteral("SerialNo"), QString());
    if (!SameNameKey(stored, FProfile.SerialNo))
        return FormatText(Tr(Loggerprofilestrings::StoreOfOtherLogger),
                          {folder, stored.isEmpty() ? QStringLiteral("no serial number") : stored});
    return QString();
}

QString TSampleStore::MonthFileName(int monthKey, int dataId)
{
    return QString::number(monthKey) + QLatin1Char('_') + QString::number(dataId) + QStringLiteral(".dat");
}

QStringList TSampleStore::DataFolderFiles(const QString& dataFolder)
{
    QStringList names;
    if (dataFolder.isEmpty())
        return names;
    for (const QString& name : QDir(dataFolder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort))
        if (!IsReplaceFileName(name))
            names << name;
    std::sort(names.begin(), names.end()); // ordinal: a month's files lie together, earliest first
    return names;
}

QString TSampleStore::MonthFilePath(int monthKey, int dataId) const
{
    return FDataFolder.isEmpty() ? QString() : QDir(FDataFolder).filePath(MonthFileName(monthKey, dataId));
}

int TSampleStore::CameraDataId(int loggerType)
{
    switch (loggerType) {
    case TLoggerType::K6: return 63;
    case TLoggerType::K9X:
    case TLoggerType::K9FX: return 127;
    case TLoggerType::K8:
    case TLoggerType::Pindrel: return -376;
    default: return -1;
    }
}

double TSampleStore::ScaleFactor(const TLoggerProfile& profile, int id, bool* unscaled)
{
    if (unscaled)
        *unscaled = false;
    int divisorAt = -1;
    const QByteArray* image = nullptr;
    switch (profile.Type) {
    case TLoggerType::K6:
        if (id >= 1 && id <= 5) {
            image = profile.K6Image.get();
            divisorAt = id * 164 + 16;
        } else if (id == 7 || id == 8) {
            return 0.01;
        } else if (id == 9) {
            return 0.1;
        }
        break;
    case TLoggerType::K4:
        if (id >= 1 && id <= 3) {
            image = profile.K4Image.get();
            divisorAt = (id - 1) * 164 + 92;
        } else if (id == 7 || id == 8) {
            return 0.01;
        } else if (id == 9) {
            return 0.1;
        }
        break;
    case TLoggerType::K9X:
        // Every channel, the logger's own readings included, has a divisor;
        // ids beyond the twenty entries have none and are stored as read.
        if (id >= 1 && id <= 20) {
            image = profile.K9XImage.get();
            divisorAt = id * 400 + 1678;
        }
        break;
    case TLoggerType::Brellow:
        if (id >= 1 && id <= 3) {
            image = profile.BrellowImage.get();
            divisorAt = id * 164 + 180;
        } else if (id == 7) {
            return 0.01;
        } else if (id == 9) {
            return 0.1;
        }
        break;
    default:
        break;
    }
    if (divisorAt < 0)
        return 1;
    const int divisor = Divisor(image, divisorAt);
    if (divisor == 0) {
        if (unscaled)
            *unscaled = true;
        return 1;
    }
    return 1.0 / divisor;
}

QString TSampleStore::CsvLine(int dataId, qint64 time, double value, const QLocale& locale)
{
    const QDateTime dt = StoreTime::ToDateTime(time);
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    // One date-time form for every row: midnight keeps its time, so a
    // reader of the file never meets two forms in one column.
    const QString when = locale.toString(dt.date(), format) + QLatin1Char(' ') +
                         dt.time().toString(QStringLiteral("HH:mm:ss"));
    // The file is comma-separated: the number never takes the locale's
    // decimal comma.
    const QString number = std::isnan(value) ? QStringLiteral("NaN") : QString::number(value, 'g', 15);
    return QString::number(dataId) + QLatin1Char(',') + when + QLatin1Char(',') + number + QStringLiteral("\r\n");
}

TSampleStore::TBatch::TBatch(const TSampleStore& store, bool keepOrder)
    : FLoggerType(store.FProfile.Type), FKeepOrder(keepOrder)
{
}

void TSampleStore::TBatch::Add(const TSample& s)
{
    if (FKeepOrder)
        FOrder.push_back(s);
    if (IsCameraRow(FLoggerType, s.Id))
        return;
    const int month = FMonthOf(s.Time);
    if (month == 0) {
        ++FOutOfRange;
        return;
    }
    const TFileKey key{s.Id, month};
    TRecent& slot = FRecent[size_t(s.Id) % FRecent.size()];
    if (!slot.Work || slot.Key != key)
        slot = {key, &FFiles[key]};
    slot.Work->Records.push_back({s.Time, s.Value});
    ++slot.Work->Count;
}

TSampleStore::TSaveResult TSampleStore::SaveSamples(const std::vector<TSample>& samples, const TCsvOptions& csv,
                                                    TPrompter& prompter, const TStoreFile::TCancelled& cancelled,
                                                    const TBeforeWrite& beforeWrite) const
{
    TBatch batch(*this, csv.Wanted());
    for (const TSample& s : samples)
        batch.Add(s);
    return Save(batch, csv, prompter, cancelled, beforeWrite);
}

TSampleStore::TSaveResult TSampleStore::Save(TBatch& batch, const TCsvOptions& csv, TPrompter& prompter,
                                             const TStoreFile::TCancelled& cancelled, const TBeforeWrite& beforeWrite) const
{
    TSaveResult result;
    if (FDataFolder.isEmpty()) {
        result.DataFolderMade = false;
        result.Errors << QStringLiteral("\"%1\" cannot be used as a profile folder name")
                             .arg(FProfile.SerialNo.isEmpty() ? FProfile.Name : FProfile.SerialNo);
        return result;
    }
    if (!QDir().mkpath(FDataFolder)) {
        result.DataFolderMade = false;
        prompter.ShowMessageBox(Tr(Loggerprofilestrings::DataFolderError), TDialogType::Error, TButton::Ok);
        return result;
    }
    // Another run saving into the same months between our read and our
    // replace would lose its rows (or ours): the folder's writers take turns.
    const TProfileWriteLock lock(QFileInfo(FDataFolder).path());
    if (!lock.Held()) {
        result.Errors << lock.Error();
        return result;
    }
    if (batch.FOutOfRange > 0)
        result.Errors << QStringLiteral("%1 samples with a time outside the years 1 to 9999 were not stored")
                             .arg(batch.FOutOfRange);

    // Every file is merged first and then all are replaced in one batch, so
    // the unload waits for the disk once rather than once per file.
    using TFileWork = TBatch::TFileWork;
    std::vector<TStoreFile::TSampleFile> contents;
    std::vector<std::pair<TBatch::TFileKey, TFileWork*>> batched;
    // Of each file's instants, those whose stored record the save changes.
    std::vector<std::vector<qint64>> fresh;
    for (auto& [key, work] : batch.FFiles) {
        const QString path = MonthFilePath(key.second, key.first);
        // One factor for the whole file.
        work.Factor = ScaleFactor(FProfile, key.first, &work.Unscaled);
        for (TSampleRecord& r : work.Records)
            r.Value *= work.Factor;
        TStoreFile::SortUnique(work.Records);
        TStoreFile::TSamples stored = TStoreFile::ReadSamples(path);
        if (!stored.Status.Ok() && stored.Status.Code != TStoreError::Missing) {
            // Never replace a file we could not read: its rows would be lost.
            result.Errors << stored.Status.Message;
            continue;
        }
        fresh.push_back(ChangedInstants(work.Records, stored.Records));
        const uint32_t flags = stored.Flags | (work.Unscaled ? TStoreFile::kFlagUnscaled : 0u);
        contents.push_back({path, TStoreFile::Merge(std::move(stored.Records), std::move(work.Records)), flags});
        batched.emplace_back(key, &work);
    }
    if (beforeWrite) {
        std::map<int, std::vector<qint64>> all;
        for (size_t i = 0; i < batched.size(); ++i)
            AppendSorted(all[batched[i].first.first], fresh[i]);
        std::erase_if(all, [](const auto& id) { return id.second.empty(); });
        QString error;
        if (!beforeWrite(all, error)) {
            result.Errors << error;
            return result;
        }
    }
    const std::vector<TStoreStatus> written = TStoreFile::WriteSampleBatch(contents, cancelled);
    for (size_t i = 0; i < batched.size(); ++i) {
        if (!written[i].Ok()) {
            result.Errors << written[i].Message;
            if (written[i].Code == TStoreError::Cancelled)
                break;
            continue;
        }
        const auto& [key, work] = batched[i];
        work->Stored = true;
        if (!fresh[i].empty())
            AppendSorted(result.Stored[key.first], fresh[i]);
        ++result.FilesWritten;
        result.SamplesStored += int(work->Count);
        if (work->Unscaled && !result.UnscaledIds.contains(key.first))
            result.UnscaledIds << key.first;
    }

    if (!csv.Wanted())
        return result;
    if (!FProfile.SerialNo.isEmpty() && !IsValidProfileName(FProfile.SerialNo)) {
        result.Errors << QStringLiteral("No CSV copy: \"%1\" cannot be part of a file name").arg(FProfile.SerialNo);
        return result;
    }
    // The copy holds what the store keeps: one line per stored sample. A
    // logger whose clock was set back reports some instants twice; the
    // store keeps the later value, and so does the copy, at the later
    // sample's place.
    std::vector<const TSample*> kept;
    std::set<std::pair<int, qint64>> later;
    StoreTime::TMonthKeys monthOf;
    for (auto s = batch.FOrder.rbegin(); s != batch.FOrder.rend(); ++s) {
        if (IsCameraRow(batch.FLoggerType, s->Id) || !later.insert({s->Id, s->Time}).second)
            continue;
        kept.push_back(&*s);
    }
    QString text;
    for (auto s = kept.rbegin(); s != kept.rend(); ++s) {
        const auto it = batch.FFiles.find({(*s)->Id, monthOf((*s)->Time)});
        if (it == batch.FFiles.end() || !it->second.Stored)
            continue;
        text += CsvLine((*s)->Id, (*s)->Time, (*s)->Value * it->second.Factor, csv.Locale);
    }
    // An unload that stored nothing (or failed) leaves no empty file behind.
    if (text.isEmpty())
        return result;
    const QString name =
        csv.Stamp.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss ")) + FProfile.SerialNo + QStringLiteral(".csv");
    QFile file(QDir(csv.CSVFolder).filePath(name));
    const bool existed = file.exists();
    // Unbuffered: what write reports is what reached the file, and an
    // append cut short can be taken back.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        result.Errors << file.fileName() + QStringLiteral(": ") + file.errorString();
        return result;
    }
    const qint64 before = file.size();
    const QByteArray bytes = ToWindows1252(text);
    const qint64 appended = file.write(bytes);
    if (appended != bytes.size()) {
        // A write cut short by a full disk reports no error of its own.
        result.Errors << file.fileName() + QStringLiteral(": ")
                             + (file.error() != QFileDevice::NoError
                                    ? file.errorString()
                                    : QStringLiteral("only %1 of %2 bytes could be written (is the disk full?)")
                                          .arg(std::max<qint64>(appended, 0))
                                          .arg(bytes.size()));
        // No torn line is left for the next unload to append after: the
        // copy goes back to its lines before this save (a file this save
        // made goes), and the next unload of the same samples writes them.
        if (!existed) {
            file.close();
            file.remove();
        } else if (!file.resize(before)) {
            result.Errors << file.fileName() + QStringLiteral(": the lines cut short could not be taken back: ")
                                 + file.errorString();
        }
    }
    return result;
}

TSampleStore::TSaveResult TSampleStore::SaveImages(const std::vector<TCameraImage>& images,
                                                   const TStoreFile::TCancelled& cancelled,
                                                   const TBeforeWrite& beforeWrite) const
{
    TSaveResult result;
    if (images.empty())
        return result;
    if (FDataFolder.isEmpty() || !QDir().mkpath(FDataFolder)) {
        result.DataFolderMade = false;
        result.Errors << QStringLiteral("The Data folder of the profile cannot be used");
        return result;
    }
    const TProfileWriteLock lock(QFileInfo(FDataFolder).path());
    if (!lock.Held()) {
        result.Errors << lock.Error();
        return result;
    }
    const int id = CameraDataId(FProfile.Type);
    std::map<int, std::vector<TImageRecord>> months;
    for (const TCameraImage& image : images) {
        const int month = StoreTime::MonthKey(image.Time);
        if (month == 0 || qsizetype(image.Jpeg.size()) > qsizetype(TStoreFile::kMaxImageSize)) {
            result.Errors << QStringLiteral("An image with an unusable time or size was not stored");
            continue;
        }
        months[month].push_back({image.Time, image.Jpeg});
    }
    struct TMonthWork {
        QString Path;
        std::vector<TImageRecord> Merged;
        uint32_t Flags = 0;
        size_t Count = 0;
        std::vector<qint64> Fresh;
    };
    std::vector<TMonthWork> works;
    std::vector<qint64> allFresh;
    for (auto& [month, records] : months) {
        TMonthWork work;
        work.Path = MonthFilePath(month, id);
        work.Count = records.size();
        TStoreFile::SortUnique(records);
        TStoreFile::TImages stored = TStoreFile::ReadImages(work.Path);
        if (!stored.Status.Ok() && stored.Status.Code != TStoreError::Missing) {
            result.Errors << stored.Status.Message;
            continue;
        }
        work.Fresh = ChangedInstants(records, stored.Records);
        AppendSorted(allFresh, work.Fresh);
        work.Flags = stored.Flags;
        work.Merged = TStoreFile::Merge(std::move(stored.Records), std::move(records));
        works.push_back(std::move(work));
    }
    if (beforeWrite) {
        std::map<int, std::vector<qint64>> all;
        if (!allFresh.empty())
            all[id] = allFresh;
        QString error;
        if (!beforeWrite(all, error)) {
            result.Errors << error;
            return result;
        }
    }
    for (const TMonthWork& work : works) {
        const TStoreStatus written = TStoreFile::WriteImages(work.Path, work.Merged, work.Flags, cancelled);
        if (!written.Ok()) {
            result.Errors << written.Message;
            if (written.Code == TStoreError::Cancelled)
                break;
            continue;
        }
        if (!work.Fresh.empty())
            AppendSorted(result.Stored[id], work.Fresh);
        ++result.FilesWritten;
        result.SamplesStored += int(work.Count);
    }
    return result;
}

TStoreFile::TSamples TSampleStore::ReadSamples(int dataId, int monthKey) const
{
    if (FDataFolder.isEmpty()) {
        TStoreFile::TSamples none;
        none.Status = {TStoreError::Missing, QStringLiteral("the profile has no data folder")};
        return none;
    }
    return TStoreFile::ReadSamples(MonthFilePath(monthKey, dataId));
}

TStoreFile::TImages TSampleStore::ReadImages(int monthKey) const
{
    if (FDataFolder.isEmpty()) {
        TStoreFile::TImages none;
        none.Status = {TStoreError::Missing, QStringLiteral("the profile has no data folder")};
        return none;
    }
    return TStoreFile::ReadImages(MonthFilePath(monthKey, CameraDataId(FProfile.Type)));
}

TStoreFile::TSamples TSampleStore::ReadSampleRange(int dataId, qint64 from, qint64 to) const
{
    TStoreFile::TSamples out;
    // An open-ended range (0 or INT64_MIN to INT64_MAX) means everything:
    // the ends are brought into the years a month file can be named for.
    from = std::max(from, StoreTime::MonthStart(StoreTime::kFirstMonthKey));
    to = std::min(to, StoreTime::MonthEnd(StoreTime::kLastMonthKey));
    if (FDataFolder.isEmpty() || to <= from)
        return out;
    const int first = StoreTime::MonthKey(from);
    const int last = StoreTime::MonthKey(to - 1);
    if (first == 0 || last == 0)
        return out;
    // Room for every record of the months' files is taken once (the files'
    // sizes tell, an upper bound where the range cuts a month), and each
    // file's records are read straight into it.
    const std::vector<int> months = StoredMonths(FDataFolder, dataId, first, last);
    std::vector<QString> paths;
    paths.reserve(months.size());
    uint64_t room = 0;
    for (const int month : months) {
        paths.push_back(MonthFilePath(month, dataId));
        const qint64 size = QFileInfo(paths.back()).size();
        if (size > TStoreFile::kHeaderSize)
            room += uint64_t(size - TStoreFile::kHeaderSize) / TStoreFile::kSampleRecordSize;
    }
    out.Records.reserve(size_t(std::min<uint64_t>(room, out.Records.max_size())));
    for (const QString& path : paths) {
        const TStoreFile::TAppended part = TStoreFile::AppendSampleRange(path, from, to, out.Records);
        if (part.Status.Code == TStoreError::Missing)
            continue;
        if (!part.Status.Ok() && out.Status.Ok())
            out.Status = part.Status;
        out.Flags |= part.Flags;
    }
    return out;
}
