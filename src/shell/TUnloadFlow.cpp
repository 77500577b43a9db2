#include "TUnloadFlow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

#include "ExportRun.h"
#include "FormatText.h"
#include "SamplesFetch.h"
#include "SeriesCatalogue.h"
#include "SiteName.h"
#include "StoreTime.h"
#include "StoredRange.h"
#include "TIniFile.h"
#include "TLoggerProfile.h"
#include "TProfileWriteLock.h"
#include "TSampleStore.h"
#include "Texts.h"
#include "WorkbookExport.h"
#include "texts/Mainstrings.h"
#include "texts/Samplesstrings.h"

namespace {

// The instants stored for every series (and the pictures) within period,
// both ends included, read from the store's own month files (the files it
// never wrote in its folder are passed by); nothing, with the file and the
// reason, when one cannot be read.
std::optional<TOwedInstants> StoredInstantsIn(const TLoggerProfile& profile, const TExportPeriod& period,
                                              bool samples, bool pictures, QString& error)
{
    TOwedInstants instants;
    const TSampleStore store(profile);
    if (store.DataFolder().isEmpty())
        return instants;
    const int camera = TSampleStore::CameraDataId(profile.Type);
    const int firstMonth = StoreTime::MonthKey(period.Start);
    const int lastMonth = period.End == kDueOpenEnd ? StoreTime::kLastMonthKey : StoreTime::MonthKey(period.End);
    for (const QString& name : TSampleStore::DataFolderFiles(store.DataFolder())) {
        const qsizetype bar = name.indexOf(QLatin1Char('_'));
        if (bar <= 0 || !name.endsWith(QStringLiteral(".dat")))
            continue;
        bool keyOk = false;
        bool idOk = false;
        const int key = name.left(bar).toInt(&keyOk);
        const int id = name.mid(bar + 1, name.size() - bar - 5).toInt(&idOk);
        if (!keyOk || !idOk || TSampleStore::MonthFileName(key, id) != name || key < firstMonth || key > lastMonth)
            continue;
        const bool picture = id == camera && camera != -1;
        if (picture ? !pictures : !samples)
            continue;
        const QString path = store.MonthFilePath(key, id);
        const auto take = [&](qint64 t) {
            if (t >= period.Start && t <= period.End)
                instants[id].push_back(t);
        };
        if (picture) {
            const TStoreFile::TImages read = store.ReadImages(key);
            if (!read.Status.Ok() && read.Status.Code != TStoreError::Missing) {
                error = WithPath(path, read.Status.Message);
                return std::nullopt;
            }
            for (const TImageRecord& r : read.Records)
                take(r.Time);
        } else {
            const TStoreFile::TSamples read = store.ReadSamples(id, key);
            if (!read.Status.Ok() && read.Status.Code != TStoreError::Missing) {
                error = WithPath(path, read.Status.Message);
                return std::nullopt;
            }
            for (const TSampleRecord& r : read.Records)
                take(r.Time);
        }
    }
    for (auto& [id, times] : instants) {
        std::sort(times.begin(), times.end());
        times.erase(std::unique(times.begin(), times.end()), times.end());
    }
    return instants;
}

} // namespace

TUnloadFlow::TUnloadFlow(TLoggerProfile& profile, TSettings settings)
    : FProfile(profile), FSettings(std::move(settings))
{
}

void TUnloadFlow::Message(const QString& text, TDialogType kind) const
{
    if (FTold) {
        FTold->emplace_back(text, kind);
        return;
    }
    if (OnMessage)
        OnMessage(text, kind);
}

TExportTimeBase TUnloadFlow::TimeBase() const
{
    return {IsLoggerTimeModel(FProfile.Type), FSettings.TimeOption,
            FSettings.Zone.isValid() ? FSettings.Zone : QTimeZone::systemTimeZone()};
}

void TUnloadFlow::NoteOwed(const TStoredInstants& stored, TIniFile& profileFile)
{
    // A damaged note is told and dropped by the export that follows; what
    // this unload stored is noted whatever it held.
    NoteOwedInstants(profileFile, stored);
}

TUnloadFlow::TOutcome TUnloadFlow::Run(const TUnloadStep& unload)
{
    TOutcome outcome;
    bool noted = false;
    TOwedNote note;
    if (FSettings.AutoExport)
        note = [&noted](const TStoredInstants& stored, TIniFile& ini) {
            NoteOwed(stored, ini);
            noted = true;
        };
    outcome.Unloaded = unload(note);
    const TUnloaded& u = outcome.Unloaded;
    const bool brought = u.Count > 0 || u.First.isValid();
    if (u.Result == TResultCode::Done && FSettings.AutoExport && brought && !noted) {
        // The step did not note what it stored: noted now, before the export.
        std::optional<TStoredInstants> stored = u.Stored;
        if (!stored && u.First.isValid() && u.Last.isValid()) {
            const qint64 a = StoreTime::FromDateTime(u.First);
            const qint64 b = StoreTime::FromDateTime(u.Last);
            QString error;
            stored = StoredInstantsIn(FProfile, {std::min(a, b), std::max(a, b)}, true, true, error);
            if (!stored)
                Message(error, TDialogType::Error);
        }
        if (stored && !stored->empty()) {
            // Read and replaced in one turn among the profile's writers.
            const TProfileWriteLock lock(QFileInfo(FProfile.ProfileFilePath()).path());
            if (!lock.Held()) {
                Message(lock.Error(), TDialogType::Error);
                Message(Tr(Mainstrings::AutoExportNotNoted), TDialogType::Error);
            } else {
                TIniFile ini(FProfile.ProfileFilePath());
                ini.BeginUpdate();
                NoteOwed(*stored, ini);
                if (!ini.EndUpdate())
                    Message(Tr(Mainstrings::AutoExportNotNoted), TDialogType::Error);
            }
        }
    }
    if (OnUnloaded)
        OnUnloaded(outcome.Unloaded);
    if (u.Result != TResultCode::Done || !FSettings.AutoExport)
        return outcome;
    // What earlier runs still owe goes with this one, also when it brought
    // nothing new.
    if (!brought && ReadExportDue(FProfile).Empty())
        return outcome;
    outcome.Exported = Export();
    return outcome;
}

TUnloadFlow::TOutcome TUnloadFlow::Run(const TPlainUnloadStep& unload)
{
    return Run(TUnloadStep([&unload](const TOwedNote&) { return unload(); }));
}

void TUnloadFlow::SettlePending(TExportDue& due) const
{
    for (const TPendingExport& pending : due.Pending) {
        const QFileInfo file(pending.File);
        if (!file.exists() && !file.isSymLink())
            continue; // in its place
        // Beside its place still (or in both places, when the move broke off
        // between its two steps).
        const bool placed = IsAlsoPlaced(pending.File);
        if (!IsUnplacedExportName(file.fileName()) || (!QFile::remove(pending.File) && !placed)) {
            // Not a file this export writes, or one it cannot remove: what it
            // holds is owed again, and it is left as it is.
            AddInstants(due.Instants, pending.Instants);
            continue;
        }
        if (!placed)
            AddInstants(due.Instants, pending.Instants);
    }
    due.Pending.clear();
}

void TUnloadFlow::TakeEarlierPeriods(TExportDue& due) const
{
    const auto take = [&](std::optional<TExportPeriod>& period, bool samples) {
        if (!period)
            return;
        QString error;
        const std::optional<TOwedInstants> instants = StoredInstantsIn(FProfile, *period, samples, !samples, error);
        if (!instants) {
            // Kept whole, to the end it had: a file that cannot be read now
            // never shortens what is owed.
            Message(error, TDialogType::Error);
            return;
        }
        AddInstants(due.Instants, *instants);
        period.reset();
    };
    take(due.Samples, true);
    take(due.Pictures, false);
}

TUnloadFlow::TExported TUnloadFlow::Export()
{
    TExported out;
    std::vector<std::pair<QString, TDialogType>> told;
    {
        // Two exports of one profile at once (a window's and a scheduled
        // run's) would each write what is owed: the note is read, written
        // out and settled in one turn of the profile's writers. What it
        // tells waits for the turn's end (a box the user reads holds no
        // other writer back).
        std::optional<TProfileWriteLock> turn;
        if (const QString file = FProfile.ProfileFilePath(); !file.isEmpty() && QFileInfo(QFileInfo(file).path()).isDir())
            turn.emplace(QFileInfo(file).path());
        if (turn && !turn->Held()) {
            Message(turn->Error(), TDialogType::Error);
            out.Ok = false;
            out.Owed = ReadExportDue(FProfile);
            return out;
        }
        FTold = &told;
        out = ExportInTurn();
        FTold = nullptr;
    }
    for (const auto& [text, kind] : told)
        Message(text, kind);
    return out;
}

TUnloadFlow::TExported TUnloadFlow::ExportInTurn()
{
    TExported out;
    TExportDue due = ReadExportDue(FProfile);
    // What this run changes of the note is written over the note as it
    // then stands: another run may note more meanwhile.
    const TExportDue before = due;
    // A note that cannot be read owes nothing known: the user learns that
    // something may be missing, and the note goes with this export's own.
    const bool damaged = due.Damaged;
    if (damaged)
        Message(Tr(Mainstrings::AutoExportNoteDamaged), TDialogType::Warning);
    const bool hadPending = !due.Pending.empty();
    SettlePending(due);
    const bool hadPeriods = due.Samples || due.Pictures;
    TakeEarlierPeriods(due);
    const TExportSettings settings = ReadExportSettings();
    RemoveStaleUnplacedExports(settings.ExportFolder, {});
    RemoveStaleUnplacedExports(settings.ImageFolder, {});

    const int camera = TSampleStore::CameraDataId(FProfile.Type);
    TStoredInstants samples = due.Instants;
    std::vector<qint64> pictures;
    TStoredInstants settled;
    if (const auto it = samples.find(camera); it != samples.end()) {
        // A model without a camera has no pictures to write.
        if (camera != -1)
            pictures = it->second;
        else
            settled[camera] = it->second;
        samples.erase(it);
    }
    out.SamplesPeriod = InstantsSpan(samples);
    if (!pictures.empty())
        out.PicturesPeriod = TExportPeriod{pictures.front(), pictures.back()};
    const bool noteChanged = damaged || hadPending || (hadPeriods && !due.Samples && !due.Pictures);
    if (!out.SamplesPeriod && !out.PicturesPeriod && !due.Samples && !due.Pictures) {
        RemoveInstants(due.Instants, settled);
        if ((noteChanged || !settled.empty()) && !UpdateExportDue(FProfile, before, due))
            Message(Tr(Mainstrings::AutoExportNotNoted), TDialogType::Error);
        return out;
    }
    out.Ran = true;

    // Each file is written beside its place first; then the note names
    // them, they are put in their places, and what they hold is settled.
    std::vector<TUnplaced> files;
    bool ok = !due.Samples && !due.Pictures; // an earlier period kept is not written
    if (out.SamplesPeriod)
        ok = WriteSamples(samples, out, files, settled) && ok;
    if (out.PicturesPeriod)
        ok = WritePictures(pictures, out, files, settled) && ok;

    RemoveInstants(due.Instants, settled);
    for (const TUnplaced& file : files) {
        RemoveInstants(due.Instants, file.Instants);
        due.Pending.push_back({file.File, file.Instants});
    }
    if ((noteChanged || !settled.empty() || !files.empty()) && !UpdateExportDue(FProfile, before, due)) {
        // Unnoted, a file put in place could be written again after a
        // failure: none is put there, and all stays owed.
        for (const TUnplaced& file : files)
            (void)QFile::remove(file.File);
        Message(Tr(Mainstrings::AutoExportNotNoted), TDialogType::Error);
        out.Ok = false;
        out.Owed = ReadExportDue(FProfile);
        return out;
    }

    int placedPictures = 0;
    for (const TUnplaced& file : files) {
        const QString placed = PlaceExportFile(file.File, file.Place);
        if (placed.isEmpty()) {
            // Stays beside its place; the next export owes it again.
            Message(Tr(Samplesstrings::ErrorExporting), TDialogType::Error);
            ok = false;
            continue;
        }
        if (file.Picture) {
            ++placedPictures;
            continue;
        }
        out.DataFile = placed;
        Message(FormatText(Tr(Samplesstrings::ExportCompleteFile), {QDir::toNativeSeparators(placed)}),
                TDialogType::Information);
    }
    out.PicturesWritten = placedPictures;
    if (placedPictures > 0)
        Message(Tr(Samplesstrings::ImgExportComplete), TDialogType::Information);

    // Those in their places are settled; one that could not be moved is
    // owed again.
    if (!files.empty()) {
        const TExportDue read = ReadExportDue(FProfile);
        TExportDue after = read;
        SettlePending(after);
        if (!UpdateExportDue(FProfile, read, after))
            Message(Tr(Mainstrings::AutoExportNotNoted), TDialogType::Error);
        out.Owed = ReadExportDue(FProfile);
    } else {
        out.Owed = due;
    }
    out.Ok = ok;
    return out;
}

bool TUnloadFlow::WriteSamples(const TStoredInstants& owed, TExported& out, std::vector<TUnplaced>& files,
                               TStoredInstants& settled)
{
    const TExportPeriod period = *out.SamplesPeriod;
    // Every series the store holds, whatever a view lists or the
    // configuration says of its channel now.
    std::vector<TExportSeries> series;
    for (const TSeriesEntry& entry : BuildExportCatalogue(FProfile, StoredSeriesIds(FProfile)))
        series.push_back({entry.Text, entry.DataId, true, entry.UnitFlag});
    const TSampleStore store(FProfile);
    const int camera = TSampleStore::CameraDataId(FProfile.Type);
    // Of the period, the samples owed alone: a clock set back lays them
    // between those an earlier export wrote, and those are not written again.
    const TExportKeep keep = [&owed](int id, qint64 t) { return HoldsInstant(owed, id, t); };
    // The camera series makes no column; the pictures are written apart.
    TExportDataset dataset = BuildExportDataset(store, series, camera, period, TimeBase(), OnStatus, keep);
    if (!dataset.Error.isEmpty()) {
        Message(dataset.Error, TDialogType::Error);
        return false;
    }
    if (dataset.Rows.empty()) {
        // Nothing of it is stored any more (a cleared store): nothing is due.
        AddInstants(settled, owed);
        return true;
    }
    const TExportSettings settings = ReadExportSettings();
    const int formatIndex = settings.ExportType + 1;
    const QString place = SilentExportFileName(settings.ExportFolder, ExportBaseName(FProfile, settings.ExportFileName),
                                               TimeBase().ToPc(period.End), formatIndex);
    if (place.isEmpty()) {
        Message(Tr(Samplesstrings::NoExportFileName), TDialogType::Information);
        return false;
    }
    const QString file = UnplacedExportName(place);
    const qint64 now = FSettings.Now ? FSettings.Now() : StoreTime::FromDateTime(QDateTime::currentDateTime());
    const TExportContext context{FProfile, QLocale(), settings.Zrxp, now, OnStatus};
    const TExportResult written = WriteExportFormat(formatIndex, dataset, file, context);
    if (OnStatus)
        OnStatus(QString());
    if (!written.Ok) {
        (void)QFile::remove(file);
        if (written.TooManyRows)
            Message(FormatText(Tr(Samplesstrings::WorkbookTooLarge),
                               {QString::number(dataset.Rows.size()), QString::number(WorkbookMaxDataRows())}),
                    TDialogType::Error);
        else
            Message(Tr(Samplesstrings::ErrorExporting), TDialogType::Error);
        return false;
    }
    out.SampleRows = int(dataset.Rows.size());
    files.push_back({file, place, owed, false});
    return true;
}

bool TUnloadFlow::WritePictures(const std::vector<qint64>& owed, TExported& out, std::vector<TUnplaced>& files,
                                TStoredInstants& settled)
{
    const TSampleStore store(FProfile);
    const int camera = TSampleStore::CameraDataId(FProfile.Type);
    if (store.DataFolder().isEmpty())
        return true;
    const TExportPeriod period = *out.PicturesPeriod;
    // The pictures owed as stored, in time order.
    std::vector<TImageRecord> found;
    const int first = StoreTime::MonthKey(period.Start);
    const int last = StoreTime::MonthKey(period.End);
    for (int key = first; key != 0 && key <= last; key = StoreTime::MonthKey(StoreTime::MonthEnd(key))) {
        TStoreFile::TImages images = store.ReadImages(key);
        if (!images.Status.Ok() && images.Status.Code != TStoreError::Missing) {
            Message(images.Status.Message, TDialogType::Error);
            return false;
        }
        for (TImageRecord& image : images.Records)
            if (std::binary_search(owed.begin(), owed.end(), image.Time) && !image.Jpeg.isEmpty())
                found.push_back(std::move(image));
        if (key == StoreTime::kLastMonthKey)
            break;
    }
    // What is owed but no longer stored (or empty) is not due.
    {
        std::vector<qint64> gone;
        std::vector<qint64> have;
        for (const TImageRecord& picture : found)
            have.push_back(picture.Time);
        std::set_difference(owed.begin(), owed.end(), have.begin(), have.end(), std::back_inserter(gone));
        if (!gone.empty())
            AddInstants(settled, {{camera, gone}});
    }
    if (found.empty())
        return true;
    const QString folder = ReadExportSettings().ImageFolder;
    if (folder.isEmpty()) {
        Message(Tr(Samplesstrings::NoExportImagesFolder), TDialogType::Information);
        return false;
    }
    const TExportTimeBase base = TimeBase();
    const QString site = GetSiteName(FProfile);
    for (const TImageRecord& picture : found) {
        const QString place = QDir(folder).filePath(PictureFileName(base.ToPc(picture.Time), site));
        const QString file = UnplacedExportName(place);
        if (!WriteExportFile(file, picture.Jpeg).Ok) {
            // The rest stays owed.
            (void)QFile::remove(file);
            Message(Tr(Samplesstrings::ErrorExporting), TDialogType::Error);
            return false;
        }
        files.push_back({file, place, {{camera, {picture.Time}}}, true});
    }
    return true;
}
