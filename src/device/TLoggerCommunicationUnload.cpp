// The unload: logged records and camera images into the profile's store,
// then the pointers. The pointers move and are saved only after the store
// holds everything read, so a transfer that breaks off is simply repeated
// from the old pointers; the store keeps one record per time, so the repeat
// adds nothing twice.
#include "TLoggerCommunication.h"

#include "Clock.h"
#include "DeviceMap.h"
#include "FormatText.h"
#include "Prompter.h"
#include "StagedUnloadPointers.h"
#include "StatusText.h"
#include "StoreTime.h"
#include "TIniFile.h"
#include "TLoggerProfile.h"
#include "TPmPelmoraProtocol.h"
#include "TProfileWriteLock.h"
#include "TSampleStore.h"
#include "texts/Loggercommunicationstrings.h"

#include <QFileInfo>

#include <algorithm>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <optional>
#include <map>
#include <set>
#include <thread>

namespace LCS = Loggercommunicationstrings;

namespace {
constexpr int kRecordsPerRequest = 50;
// Passes of an automatic K4 FX unload that follows a device still logging.
constexpr int kMaxPasses = 100;

bool HasCamera(int loggerType)
{
    return loggerType == 5 || loggerType == 10 || loggerType == 13;
}

// The store time of a device time: the device counts whole seconds from its
// own epoch, so one date conversion serves every record of an unload.
qint64 StoreTimeOf(quint32 deviceSeconds)
{
    static const qint64 deviceEpoch = StoreTime::FromDateTime(TLoggedRecord{}.Time());
    return deviceEpoch + qint64(deviceSeconds) * 1000;
}

// Fills a store batch with the records of an unload on a worker thread, so
// that sorting the rows into their files (and the memory the files take)
// costs the link nothing: the unload's thread only hands each block over and
// goes on with the next request. The worker is woken for a few thousand rows
// at a time, not for every block. The batch belongs to the worker until
// Finish has returned.
class TBatchFiller {
public:
    explicit TBatchFiller(TSampleStore::TBatch& batch) : FBatch(batch), FWorker([this] { Run(); }) {}
    ~TBatchFiller() { Finish(); }
    TBatchFiller(const TBatchFiller&) = delete;
    TBatchFiller& operator=(const TBatchFiller&) = delete;

    void Give(const std::vector<TLoggedRecord>& block)
    {
        bool wake = false;
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            FPending.insert(FPending.end(), block.begin(), block.end());
            wake = FIdle && FPending.size() >= kWakeRows;
            if (wake)
                FIdle = false; // woken once
        }
        if (wake)
            FReady.notify_one();
    }

    // Waits until every record given is in the batch.
    void Finish()
    {
        if (!FWorker.joinable())
            return;
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            FDone = true;
        }
        FReady.notify_one();
        FWorker.join();
    }

private:
    static constexpr size_t kWakeRows = 2000;

    void Run()
    {
        std::vector<TLoggedRecord> rows;
        for (;;) {
            bool last = false;
            {
                std::unique_lock<std::mutex> lock(FMutex);
                FIdle = true;
                FReady.wait(lock, [this] { return FDone || FPending.size() >= kWakeRows; });
                FIdle = false;
                rows.swap(FPending);
                last = FDone;
            }
            for (const TLoggedRecord& rec : rows)
                FBatch.Add({rec.DataId, StoreTimeOf(rec.Seconds), double(rec.Value)});
            rows.clear();
            if (last)
                return;
        }
    }

    TSampleStore::TBatch& FBatch;
    std::mutex FMutex;
    std::condition_variable FReady;
    std::vector<TLoggedRecord> FPending;
    bool FIdle = false;
    bool FDone = false;
    std::thread FWorker; // last: starts once the members above exist
};
} // namespace

TResultCode TLoggerCommunication::UnloadRecords(quint32 from, quint32 to,
                                                const std::function<void(const std::vector<TLoggedRecord>&)>& take,
                                                quint32& reached)
{
    reached = from;
    const quint32 total = to > from ? to - from : 0;
    std::vector<TLoggedRecord> batch;
    while (reached < to) {
        if (Aborted())
            return TResultCode::Cancelled;
        // Formatted only for someone listening: it is done once a request.
        if (OnStatus)
            ShowStatus(FormatText(LCS::UnloadingData, int(reached - from), int(total)));
        quint32 next = reached;
        const int want = int(std::min<quint32>(kRecordsPerRequest, to - reached));
        const TResultCode r = FProtocol->ReadRecords(DeviceAddress(), false, reached, to, want, batch, next);
        if (r != TResultCode::Done)
            return r;
        // A device that stops short has no more records below to.
        if (batch.empty() || next <= reached)
            break;
        take(batch);
        reached = next;
    }
    return TResultCode::Done;
}

TResultCode TLoggerCommunication::FetchNewImages(std::vector<TCameraImage>& images)
{
    ShowStatus(Tr(LCS::UnloadingCameraImages));
    std::vector<TImageEntry> entries;
    int total = 0;
    do {
        std::vector<TImageEntry> page;
        const TResultCode r = FProtocol->ReadImageList(DeviceAddress(), false, int(entries.size()), total, page);
        if (r != TResultCode::Done)
            return r;
        if (page.empty())
            break;
        entries.insert(entries.end(), page.begin(), page.end());
    } while (int(entries.size()) < total);

    // Images already in the store are not fetched again. A picture the
    // device lists under a stored instant with another size is another
    // picture (a camera whose clock was set back took it): it is fetched,
    // and replaces the stored one. Of an instant the device lists more than
    // once, the camera took the last one listed after the others: only that
    // one is the instant's picture (an earlier one fetched would replace it
    // in the store, and each unload would export the other again). Its size
    // does not tell whether the store holds it, so it is fetched; the store
    // compares the bytes and owes the export nothing when they are the same.
    const TSampleStore store(*FProfile);
    std::vector<qint64> times;
    std::set<int> months;
    std::map<qint64, size_t> lastListed;
    std::set<qint64> listedAgain;
    for (const TImageEntry& e : entries) {
        times.push_back(StoreTimeOf(e.Seconds));
        months.insert(StoreTime::MonthKey(times.back()));
        if (!lastListed.emplace(times.back(), times.size() - 1).second) {
            lastListed[times.back()] = times.size() - 1;
            listedAgain.insert(times.back());
        }
    }
    std::map<qint64, qsizetype> have;
    for (const int month : months) {
        for (const TImageRecord& img : store.ReadImages(month).Records)
            have[img.Time] = img.Jpeg.size();
    }

    for (size_t i = 0; i < entries.size(); ++i) {
        if (Aborted())
            return TResultCode::Cancelled;
        const qint64 time = times[i];
        if (lastListed[time] != i)
            continue;
        if (const auto held = have.find(time);
            held != have.end() && held->second == qsizetype(entries[i].Size) && !listedAgain.count(time))
            continue;
        QByteArray jpeg;
        const TResultCode r = FProtocol->ReadImage(DeviceAddress(), false, int(i), entries[i].Size, jpeg);
        if (r != TResultCode::Done)
            return r;
        images.push_back({time, jpeg});
    }
    return TResultCode::Done;
}

QString TLoggerCommunication::PointersRefusal(quint32 start, quint32 end, quint32 capacity)
{
    const QString from = QString::number(start);
    const QString to = QString::number(end);
    if (start > end)
        return FormatText(Tr(LCS::UnloadPointersCrossed), {from, to});
    // A pointer names the record it stands before: at most the capacity.
    if (capacity > 0 && end > capacity)
        return FormatText(Tr(LCS::UnloadPointerOutside), {from, to, QString::number(capacity)});
    // Without a capacity, the erased word is still no record's place.
    if (capacity == 0 && end == kErasedPointer)
        return FormatText(Tr(LCS::UnloadPointerErased), {from, to});
    return {};
}

TResultCode TLoggerCommunication::UnloadData(int& count, QDateTime& first, QDateTime& last, bool manual,
                                             std::map<int, std::vector<qint64>>* stored, const TOwedNote& note,
                                             const std::optional<TUnloadRange>& range, TFetchedRecords* fetched)
{
    if (stored)
        stored->clear();
    if (fetched)
        *fetched = {};
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    count = 0;
    first = QDateTime();
    last = QDateTime();
    if (!FProfile || !FProtocol)
        return TResultCode::BadArgument;
    TLoggerProfile& profile = *FProfile;
    const int address = DeviceAddress();
    ShowStatus(Tr(LCS::ProcessingData));

    // The pointers the unload goes by: the command's own copy; a manual
    // unload's, as its caller set them; else the profile's as its file holds
    // them now, read in a turn of the profile's writers: another window or a
    // scheduled run may have unloaded since this connection read them, and
    // what it brought is not fetched again.
    if (!range && !manual) {
        QString error;
        {
            const QString folder = QFileInfo(profile.ProfileFilePath()).path();
            std::optional<TProfileWriteLock> turn;
            if (QFileInfo(folder).isDir())
                turn.emplace(folder);
            if (turn && !turn->Held())
                error = turn->Error();
            else if (QFileInfo::exists(profile.ProfileFilePath()) && !profile.LoadUnloadPointers())
                error = profile.LastError();
        }
        if (!error.isEmpty()) {
            // Nothing was asked of the logger: it keeps what it holds, and
            // the message says so after the reason.
            ShowStatus(QString());
            if (!error.endsWith(QLatin1Char('.')))
                error += QLatin1Char('.');
            FPrompter.ShowError(error + QStringLiteral("\r\n\r\n") + Tr(LCS::UnloadNotRun));
            RefuseCommand(true);
            return TResultCode::BadArgument;
        }
    }
    const int sod = range ? range->SOD : profile.SOD;
    const int eod = range ? range->EOD : profile.EOD;
    // A range of the command's own that crosses, or leaves the logger's
    // memory, names no records: it is refused before the logger is asked
    // (-1 stands for pointers forgotten).
    const bool ownRange = range && range->SOD >= 0 && range->EOD >= 0;
    if (ownRange && (sod > eod || (profile.RecordCapacity > 0 && quint32(eod) > profile.RecordCapacity))) {
        ShowStatus(QString());
        FPrompter.ShowError(FormatText(Tr(LCS::UnloadRangeInvalid), {QString::number(sod), QString::number(eod)}));
        RefuseCommand(true);
        return TResultCode::BadArgument;
    }

    // The device clock names the CSV copy. A logger that refuses to tell it,
    // or does not answer, fails the unload as any other request does (it
    // is the logger's word, not the link's); only a clock the logger tells
    // without a valid reading leaves the name to the computer's time. A
    // Brellow GT keeps its clock in the cellular module, which is asked
    // instead.
    QDateTime stamp;
    NameRequest(LCS::RequestReadClock);
    TResultCode r = IsGT() ? ReadGTClock(stamp) : FProtocol->ReadClock(address, false, stamp);
    if (r != TResultCode::Done) {
        ShowStatus(QString());
        return Fail(r);
    }
    if (!stamp.isValid())
        stamp = FClock.NowUtc().toLocalTime();

    quint32 deviceStart = 0;
    quint32 deviceEnd = 0;
    const auto pointerRegister = quint16(DeviceMap::DataPointerRegister(profile.Type));
    NameRequest(LCS::RequestReadPointers);
    r = FProtocol->ReadDataPointers(address, false, deviceStart, deviceEnd, pointerRegister);
    if (r != TResultCode::Done)
        return Fail(r);
    // A start past the end, or a pointer no record of the logger's memory
    // can have, names no records at all: whatever the logger holds, nothing
    // can be unloaded from it, and that is no empty unload. The profile's
    // pointers stay as they are (a forgotten pair is not given the
    // logger's word).
    if (const QString refusal = PointersRefusal(deviceStart, deviceEnd, profile.RecordCapacity); !refusal.isEmpty()) {
        ShowStatus(QString());
        FPrompter.ShowError(refusal);
        RefuseCommand(true);
        return TResultCode::BadArgument;
    }

    // A range of the command's own that starts past the logger's end of data
    // names no records either: no empty unload, and the pointers stay.
    if (ownRange && quint32(sod) > deviceEnd) {
        ShowStatus(QString());
        FPrompter.ShowError(
            FormatText(Tr(LCS::UnloadRangePastEnd), {QString::number(sod), QString::number(deviceEnd)}));
        RefuseCommand(true);
        return TResultCode::BadArgument;
    }

    // Pointers forgotten: take the device's own, unload nothing.
    if (sod < 0 || eod < 0) {
        const int keptSOD = profile.SOD;
        const int keptEOD = profile.EOD;
        profile.SOD = int(deviceEnd);
        profile.EOD = int(deviceEnd);
        ShowStatus(QString());
        // A profile file that could not take the pointers fails the command,
        // told with the file's reason: the profile keeps the pointers it had,
        // in memory as on disk, so that what is shown is what the next
        // unload goes by.
        if (!profile.SaveUnloadPointers()) {
            profile.SOD = keptSOD;
            profile.EOD = keptEOD;
            FPrompter.ShowError(profile.LastError());
            RefuseCommand(true);
            return Fail(TResultCode::BadArgument);
        }
        return TResultCode::Done;
    }

    // Samples that no listed profile would find are not taken from the
    // logger: the pointers stay, and the user learns why.
    if (const QString refusal = TSampleStore(profile).StoreRefusal(); !refusal.isEmpty()) {
        ShowStatus(QString());
        FPrompter.ShowError(refusal);
        RefuseCommand(true);
        return TResultCode::BadArgument;
    }

    quint32 from = quint32(sod);
    quint32 to = manual ? std::min(quint32(eod), deviceEnd) : deviceEnd;
    const bool followDevice = !manual && profile.Type == 12 && UnloadOptions.LoggerSOD;
    if (followDevice)
        from = deviceStart;
    // Records below the device's start were overwritten; a start beyond its
    // end means the device was cleared since the last unload.
    if (from < deviceStart || (!manual && from > deviceEnd))
        from = deviceStart;
    to = std::max(to, from);

    // Each block of records goes into the store's batch as it arrives: the
    // rows are sorted into their files while the link brings the next block,
    // and no list of the whole unload is built.
    TSampleStore::TCsvOptions csv;
    csv.WriteCSV = UnloadOptions.WriteCSV;
    csv.CSVFolder = UnloadOptions.CSVFolder;
    csv.Stamp = stamp;
    csv.Locale = UnloadOptions.Locale;
    TSampleStore store(profile);
    TSampleStore::TBatch batch(store, csv.Wanted());
    TBatchFiller filler(batch);
    int received = 0;
    // The earliest and the latest device time given (a clock set back puts
    // them elsewhere than at the ends).
    quint32 earliest = std::numeric_limits<quint32>::max();
    quint32 latest = 0;
    std::map<int, std::vector<qint64>> given;
    const auto take = [&](const std::vector<TLoggedRecord>& block) {
        received += int(block.size());
        for (const TLoggedRecord& rec : block) {
            earliest = std::min(earliest, rec.Seconds);
            latest = std::max(latest, rec.Seconds);
            if (fetched)
                given[rec.DataId].push_back(StoreTimeOf(rec.Seconds));
        }
        filler.Give(block);
    };
    quint32 reached = from;
    NameRequest(LCS::RequestReadRecords);
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        quint32 passReached = from;
        r = UnloadRecords(from, to, take, passReached);
        reached = std::max(reached, passReached);
        if (r != TResultCode::Done || !followDevice)
            break;
        quint32 s = 0;
        quint32 e = 0;
        NameRequest(LCS::RequestReadPointers);
        r = FProtocol->ReadDataPointers(address, false, s, e, pointerRegister);
        NameRequest(LCS::RequestReadRecords);
        if (r != TResultCode::Done || e <= to)
            break;
        // Pointers that cross now (or leave the logger's memory) end the
        // following here: what arrived is kept, the logger is asked no
        // further.
        if (!PointersRefusal(s, e, profile.RecordCapacity).isEmpty())
            break;
        deviceEnd = e;
        from = reached;
        to = e;
    }

    // Every transfer ends before anything is stored with its CSV copy, so a
    // transfer that breaks off (records or images) is repeated whole later
    // and the CSV copy still gets every record once.
    std::vector<TCameraImage> images;
    if (r == TResultCode::Done && HasCamera(profile.Type)) {
        NameRequest(LCS::RequestReadImages);
        r = FetchNewImages(images);
    }
    // The batch is whole (and the store's again) from here on.
    filler.Finish();
    // What changes in the store (an instant new to it, or one it holds with
    // another value: a logger whose clock was set back logs it again) is
    // owed to the export: noted in the profile file before the store holds
    // it (in the same turn of the profile's writers), so that a save stopped
    // anywhere after leaves it owed, and a later unload of the same records
    // with the same values (this one repeated, or another window's or run's)
    // owes nothing of it again.
    const TSampleStore::TBeforeWrite noteAhead = [&](const std::map<int, std::vector<qint64>>& fresh,
                                                     QString& error) {
        if (!note || fresh.empty())
            return true;
        TIniFile ini(profile.ProfileFilePath());
        ini.BeginUpdate();
        note(fresh, ini);
        if (ini.EndUpdate())
            return true;
        error = QStringLiteral("What the export owes cannot be noted in %1: %2")
                    .arg(profile.ProfileFilePath(), ini.LastError());
        return false;
    };
    if (r != TResultCode::Done) {
        // Keep what arrived; the pointers stay. The unload ends with the
        // request's failure; a store that cannot take what arrived says so
        // through the prompter it is given.
        // What it kept is told through stored: the caller knows whose
        // samples an export writes of it later.
        std::map<int, std::vector<qint64>> kept;
        if (received > 0)
            kept = store.Save(batch, TSampleStore::TCsvOptions{}, FPrompter, {}, noteAhead).Stored;
        if (!images.empty())
            for (auto& [id, times] : store.SaveImages(images, {}, noteAhead).Stored)
                kept.insert_or_assign(id, std::move(times));
        if (stored)
            *stored = std::move(kept);
        return Fail(r);
    }

    ShowStatus(Tr(LCS::SavingData));
    // A store that cannot take the samples is no silent device: the user
    // learns the store's reason, and the pointers stay for the next unload.
    const auto storeFailed = [this](const TSampleStore::TSaveResult& result) {
        if (!result.Errors.isEmpty())
            FPrompter.ShowError(result.Errors.join(QLatin1Char('\n')));
        RefuseCommand(!result.Errors.isEmpty());
        return Fail(TResultCode::BadArgument);
    };
    // The new pointers go to the disk while the samples do and take their
    // place only once the store holds the samples.
    TStagedUnloadPointers pointers(profile, int(reached), int(deviceEnd));
    TSampleStore::TSaveResult saved = store.Save(batch, csv, FPrompter, {}, noteAhead);
    if (!saved.Ok())
        return storeFailed(saved);

    std::map<int, std::vector<qint64>> storedImages;
    if (!images.empty()) {
        TSampleStore::TSaveResult savedImages = store.SaveImages(images, {}, noteAhead);
        if (!savedImages.Ok())
            return storeFailed(savedImages);
        storedImages = std::move(savedImages.Stored);
    }

    // What this unload brought: the samples and pictures whose stored record
    // it changed (those it fetched that the store held already with the same
    // value, stored by another window or run meanwhile, are theirs).
    std::map<int, std::vector<qint64>> brought = std::move(saved.Stored);
    for (auto& [id, times] : storedImages)
        brought.insert_or_assign(id, std::move(times));
    // What the samples owe the export is noted already; the pointers move
    // once the store holds them. When they cannot be written the next
    // unload brings the same records again, and owes nothing of them twice.
    // With the automatic export off as with it on, the unload then fails,
    // told with the file's reason, and the profile keeps the pointers it
    // had, in memory as on disk: no Done with pointers only memory holds.
    QString pointerError;
    if (!pointers.Commit(pointerError)) {
        FPrompter.ShowError(pointerError);
        RefuseCommand(true);
        return Fail(TResultCode::BadArgument);
    }
    profile.SOD = int(reached);
    profile.EOD = int(deviceEnd);

    const int camera = TSampleStore::CameraDataId(profile.Type);
    count = 0;
    for (const auto& [id, times] : brought) {
        if (times.empty())
            continue;
        const bool picture = id == camera && camera != -1 && !storedImages.empty();
        if (!picture)
            count += int(times.size());
        // The earliest and the latest, wherever they stand: a logger whose
        // clock was set back keeps later samples under earlier times, and
        // the period must still hold every one. The pictures brought lie in
        // the period as well, also one taken
        // after the last sample or brought without any: the automatic
        // export writes each of them once (no later period holds it).
        const QDateTime a = StoreTime::ToDateTime(times.front());
        const QDateTime b = StoreTime::ToDateTime(times.back());
        if (!first.isValid() || a < first)
            first = a;
        if (!last.isValid() || b > last)
            last = b;
    }
    if (stored)
        *stored = std::move(brought);
    if (fetched && received > 0) {
        for (auto& [id, times] : given) {
            std::sort(times.begin(), times.end());
            times.erase(std::unique(times.begin(), times.end()), times.end());
        }
        *fetched = {received, StoreTime::ToDateTime(StoreTimeOf(earliest)), StoreTime::ToDateTime(StoreTimeOf(latest)),
                    std::move(given)};
    }
    ShowStatus(QString());
    return TResultCode::Done;
}

TResultCode TLoggerCommunication::FetchPointers()
{
    const TCommand gate(*this);
    if (!gate)
        return TResultCode::Busy;
    if (!FProfile)
        return TResultCode::BadArgument;
    // The profile's pointers are forgotten only in the unload's own copy:
    // until the device has told its own, the stored ones stay (a refused or
    // broken-off fetch leaves the profile as it was).
    int count = 0;
    QDateTime first;
    QDateTime last;
    return UnloadData(count, first, last, false, nullptr, {}, TUnloadRange{-1, -1});
}
