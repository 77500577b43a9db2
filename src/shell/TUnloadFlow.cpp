#include "TUnloadFlow.h"

#include <QDateTime>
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
#include "StaleReplaceFiles.h"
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
    // What earlier runs still owe goes with this one, also when it brought
    // nothing new.
    const bool exporting = u.Result == TResultCode::Done && FSettings.AutoExport;
    const bool owes = exporting && !ReadExportDue(FProfile).Empty();
    const bool exportRuns = exporting && (brought || owes);
    outcome.Unloaded.ExportDue = owes;
    if (OnUnloaded)
        OnUnloaded(outcome.Unloaded);
    if (!exportRuns)
        return outcome;
    outcome.Exported = Export();
    if (u.Stored) {
        TellExportedElsewhere(*u.Stored, outcome.Exported);
        TellExportedOthers(outcome.Unloaded, outcome.Exported);
    }
    return outcome;
}

TUnloadFlow::TOutcome TUnloadFlow::Run(const TPlainUnloadStep& unload)
{
    return Run(TUnloadStep([&unload](const TOwedNote&) { return unload(); }));
}

void TUnloadFlow::Tell(TTold& told) const
{
    for (const auto& [text, kind] : told)
        Message(text, kind);
    told.clear();
}

QString TUnloadFlow::ProfileFolder() const
{
    return QFileInfo(FProfile.ProfileFilePath()).path();
}

int TUnloadFlow::SettleEnded(TExportDue& due, QStringList& unlink, quint64 own) const
{
    const QString folder = ProfileFolder();
    std::map<quint64, bool> atWork;
    int left = 0;
    std::vector<TPendingExport> kept;
    for (TPendingExport& pending : due.Pending) {
        const auto known = atWork.find(pending.Writer);
        const bool working = known != atWork.end()
                                 ? known->second
                                 : atWork.emplace(pending.Writer, TExportWriter::AtWork(folder, pending.Writer))
                                       .first->second;
        if (working) {
            // In the hands of an export at work (this one's own included).
            if (pending.Writer != own)
                ++left;
            kept.push_back(std::move(pending));
            continue;
        }
        const QFileInfo file(pending.File);
        const bool ours = IsUnplacedExportName(file.fileName());
        // A writer stopped while it wrote (killed, or its disk full) leaves
        // its own file beside the noted one, often with the noted one not
        // there yet: once the note goes, nothing would name it again.
        if (ours)
            (void)RemoveWriterLeftovers(pending.File);
        const bool there = file.exists() || file.isSymLink();
        if (pending.Instants.empty()) {
            // In its place already; its unplaced name goes.
            if (there && ours && IsAlsoPlaced(pending.File))
                (void)QFile::remove(pending.File);
            continue;
        }
        if (!there || !ours) {
            // Gone, or not a file an export writes: what it holds is owed
            // again (a file of another name is left as it is).
            AddInstants(due.Instants, pending.Instants);
            continue;
        }
        if (IsAlsoPlaced(pending.File)) {
            // In its place as well (the export was stopped before it noted
            // so): settled; the unplaced name goes once the note says so.
            pending.Instants.clear();
            unlink << pending.File;
            kept.push_back(std::move(pending));
            continue;
        }
        // Beside its place only: removed (or left, when it cannot be), and
        // what it holds is owed again.
        (void)QFile::remove(pending.File);
        AddInstants(due.Instants, pending.Instants);
    }
    due.Pending = std::move(kept);
    return left;
}

void TUnloadFlow::TakeEarlierPeriods(TExportDue& due, TTold& told) const
{
    const auto take = [&](std::optional<TExportPeriod>& period, bool samples) {
        if (!period)
            return;
        QString error;
        const std::optional<TOwedInstants> instants = StoredInstantsIn(FProfile, *period, samples, !samples, error);
        if (!instants) {
            // Kept whole, to the end it had: a file that cannot be read now
            // never shortens what is owed.
            told.push_back({error, TDialogType::Error});
            return;
        }
        AddInstants(due.Instants, *instants);
        period.reset();
    };
    take(due.Samples, true);
    take(due.Pictures, false);
}

bool TUnloadFlow::NoteTurn(const std::function<void(TExportDue& due)>& change, TTold& told,
                           const std::function<void(TIniFile& profileFile)>& more) const
{
    const TProfileWriteLock lock(ProfileFolder());
    if (!lock.Held()) {
        told.push_back({lock.Error(), TDialogType::Error});
        return false;
    }
    TIniFile ini(FProfile.ProfileFilePath());
    ini.BeginUpdate();
    TExportDue due = ReadExportDue(ini);
    change(due);
    PutExportDue(ini, due);
    if (more)
        more(ini);
    return ini.EndUpdate();
}

void TUnloadFlow::TellExportedElsewhere(const TStoredInstants& stored, const TExported& exported) const
{
    const int camera = TSampleStore::CameraDataId(FProfile.Type);
    TOwedInstants theirs = stored;
    RemoveInstants(theirs, exported.Handled);
    RemoveInstants(theirs, exported.Owed.Instants);
    for (const TPendingExport& pending : exported.Owed.Pending)
        RemoveInstants(theirs, pending.Instants);
    // The pictures went to the picture folder: those of them that are there
    // under the names an export gives them are told apart.
    std::vector<qint64> pictures;
    if (const auto it = theirs.find(camera); it != theirs.end()) {
        if (camera != -1)
            pictures = it->second;
        theirs.erase(it);
    }
    if (!pictures.empty()) {
        const QString folder = ReadExportSettings().ImageFolder;
        const TExportTimeBase base = TimeBase();
        const QString site = GetSiteName(FProfile);
        // A picture is there under its own name, or under a numbered one
        // (" (2)") when its own name was taken as it was written: the
        // folder's pictures by the name they were given.
        std::map<QString, int> given;
        if (!folder.isEmpty())
            for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
                ++given[NameBeforeNumber(name)];
        const auto there = [&](qint64 t) {
            const auto it = given.find(PictureFileName(base.ToPc(t), site));
            if (it == given.end() || it->second == 0)
                return false;
            // Two pictures of one shown second (the hour repeated as
            // daylight-saving time ends) are two files.
            --it->second;
            return true;
        };
        const auto found = std::count_if(pictures.begin(), pictures.end(), there);
        if (found > 0)
            Message(FormatText(Tr(Mainstrings::UnloadPicturesExportedByOther),
                               {QString::number(found), QDir::toNativeSeparators(folder)}),
                    TDialogType::Information);
    }
    // A series that makes no column of the export file (the SMS records)
    // is in no file: its instants are not counted.
    {
        const std::vector<TExportSeries> series = ExportSeriesFor(theirs);
        std::erase_if(theirs, [&series](const auto& entry) {
            return std::none_of(series.begin(), series.end(),
                                [&entry](const TExportSeries& s) { return s.DataId == entry.first; });
        });
    }
    if (theirs.empty())
        return;
    // The files that hold them, latest first, as the runs that wrote them
    // noted them (with the samples each holds): the count is of the samples
    // they hold. Of an instant exported more than once (a logger whose
    // clock was set back logged it again with another value) only the
    // latest file holds what the store holds: an earlier one is not named.
    // Only when none of them holds any (a file noted by an earlier version,
    // or one past the few kept) is the export folder named instead, with
    // every sample that went.
    const std::vector<TExportedFile> noted = ReadExportedFiles(FProfile);
    std::vector<bool> named(noted.size(), false);
    int count = 0;
    int unheld = 0;
    for (const auto& [id, times] : theirs)
        for (const qint64 t : times) {
            bool held = false;
            for (size_t n = noted.size(); n-- > 0;)
                if (HoldsInstant(noted[n].Instants, id, t)) {
                    named[n] = true;
                    held = true;
                    break;
                }
            ++(held ? count : unheld);
        }
    QStringList files;
    for (size_t n = noted.size(); n-- > 0;) {
        const QString file = QDir::toNativeSeparators(noted[n].File);
        if (named[n] && !files.contains(file))
            files << file;
    }
    if (files.isEmpty())
        count = unheld;
    if (count == 0)
        return;
    if (files.isEmpty())
        Message(FormatText(Tr(Mainstrings::UnloadExportedByOtherUnnamed),
                           {QString::number(count), QDir::toNativeSeparators(ReadExportSettings().ExportFolder)}),
                TDialogType::Information);
    else
        Message(FormatText(Tr(Mainstrings::UnloadExportedByOther),
                           {QString::number(count), files.join(QStringLiteral("\r\n"))}),
                TDialogType::Information);
}

void TUnloadFlow::TellExportedOthers(const TUnloaded& unloaded, const TExported& exported) const
{
    // What the files put in their places hold, less what this unload
    // stored or the logger gave it again (stored before by an unload that
    // broke off, or failed to store it whole).
    TOwedInstants others = exported.Written;
    if (unloaded.Stored)
        RemoveInstants(others, *unloaded.Stored);
    RemoveInstants(others, unloaded.FetchedInstants);
    // Those an unload of this window that broke off stored are told as its.
    TOwedInstants own = others;
    RemoveInstants(others, BrokenOffEarlier);
    RemoveInstants(own, others);
    const auto told = [this](const TOwedInstants& instants, const TText& text) {
        int count = 0;
        for (const auto& [id, times] : instants)
            count += int(times.size());
        if (count > 0)
            Message(FormatText(Tr(text), {QString::number(count)}), TDialogType::Information);
    };
    told(own, Mainstrings::ExportWroteBrokenOff);
    told(others, Mainstrings::ExportWroteOthers);
}

TUnloadFlow::TExported TUnloadFlow::Export()
{
    using TState = TUnplaced::TState;
    TExported out;
    TTold told;
    // This export's mark among the profile's writers: the files its note
    // names are its own while it runs, and no other run touches them.
    const TExportWriter writer(ProfileFolder());
    if (!writer.Held()) {
        Message(writer.Error(), TDialogType::Error);
        out.Owed = ReadExportDue(FProfile);
        out.Ran = !out.Owed.Empty();
        out.Ok = false;
        return out;
    }
    const int camera = TSampleStore::CameraDataId(FProfile.Type);
    const TExportSettings settings = ReadExportSettings();
    // What was last written well before this export began is no export's
    // at work now.
    const QDateTime writtenBefore = QDateTime::currentDateTimeUtc().addSecs(-kStaleReplaceAgeSeconds);
    QStringList noted;
    std::vector<TUnplaced> files;
    QStringList unlink;
    bool ok = true;
    // In one turn: what ended exports left is settled, what is owed is
    // taken, and every file this export will write is noted as its own
    // before it is written. A run stopped anywhere after leaves nothing that
    // its note does not name, and nothing another export takes as well.
    const bool taken = NoteTurn(
        [&](TExportDue& due) {
            if (due.Damaged)
                told.push_back({Tr(Mainstrings::AutoExportNoteDamaged), TDialogType::Warning});
            due.Damaged = false;
            if (const int left = SettleEnded(due, unlink, writer.Id()); left > 0)
                told.push_back({FormatText(Tr(Mainstrings::AutoExportLeftToOther), {QString::number(left)}),
                                TDialogType::Information});
            TakeEarlierPeriods(due, told);
            TStoredInstants samples = due.Instants;
            std::vector<qint64> pictures;
            if (const auto it = samples.find(camera); it != samples.end()) {
                // A model without a camera has no pictures to write.
                if (camera != -1)
                    pictures = it->second;
                else
                    RemoveInstants(due.Instants, {{camera, it->second}});
                samples.erase(it);
            }
            out.SamplesPeriod = InstantsSpan(samples);
            out.PicturesPeriod.reset();
            if (!pictures.empty())
                out.PicturesPeriod = TExportPeriod{pictures.front(), pictures.back()};
            out.Ran = out.SamplesPeriod || out.PicturesPeriod || due.Samples || due.Pictures;
            ok = !due.Samples && !due.Pictures; // an earlier period kept is not written
            files.clear();
            if (out.SamplesPeriod) {
                const QString place =
                    SilentExportFileName(settings.ExportFolder, ExportBaseName(FProfile, settings.ExportFileName),
                                         TimeBase().ToPc(out.SamplesPeriod->End), settings.ExportType + 1);
                if (place.isEmpty()) {
                    told.push_back({Tr(Samplesstrings::NoExportFileName), TDialogType::Information});
                    ok = false;
                } else {
                    files.push_back(
                        {UnplacedExportName(place), place, samples, false, TUnplaced::TState::Planned, {}, {}});
                }
            }
            if (out.PicturesPeriod) {
                if (settings.ImageFolder.isEmpty()) {
                    told.push_back({Tr(Samplesstrings::NoExportImagesFolder), TDialogType::Information});
                    ok = false;
                } else {
                    const TExportTimeBase base = TimeBase();
                    const QString site = GetSiteName(FProfile);
                    for (const qint64 t : pictures) {
                        const QString place =
                            QDir(settings.ImageFolder).filePath(PictureFileName(base.ToPc(t), site));
                        files.push_back({UnplacedExportName(place), place, {{camera, {t}}}, true,
                                         TUnplaced::TState::Planned, {}, {}});
                    }
                }
            }
            for (const TUnplaced& file : files) {
                RemoveInstants(due.Instants, file.Instants);
                due.Pending.push_back({file.File, file.Instants, writer.Id()});
            }
            noted.clear();
            for (const TPendingExport& pending : due.Pending)
                noted << pending.File;
        },
        told);
    if (!taken) {
        // The note is as it was: everything stays owed.
        told.push_back({Tr(Mainstrings::AutoExportNotTaken), TDialogType::Error});
        Tell(told);
        out.Ok = false;
        out.Owed = ReadExportDue(FProfile);
        return out;
    }
    for (const QString& file : unlink)
        if (IsAlsoPlaced(file))
            (void)QFile::remove(file);
    // What writers of exports stopped long ago left beside the places with
    // no note naming it (a build that dropped the note) would stay for good.
    (void)RemoveUnnotedLeftovers(settings.ExportFolder, noted, writtenBefore);
    if (QDir(settings.ImageFolder).absolutePath() != QDir(settings.ExportFolder).absolutePath())
        (void)RemoveUnnotedLeftovers(settings.ImageFolder, noted, writtenBefore);
    Tell(told);

    // Written beside their places.
    std::vector<TUnplaced*> pictures;
    for (TUnplaced& file : files) {
        if (file.Picture)
            pictures.push_back(&file);
        else
            ok = WriteSamples(file, settings, out) && ok;
    }
    if (!pictures.empty())
        ok = WritePictures(pictures, out) && ok;

    // Put in their places under a second name: until the note says they
    // are settled, the unplaced name shows where each went.
    int placedPictures = 0;
    for (TUnplaced& file : files) {
        if (file.State != TState::Written)
            continue;
        const TPlacedExport placed = LinkExportFile(file.File, file.Place);
        if (placed.Name.isEmpty()) {
            (void)QFile::remove(file.File);
            file.State = TState::Failed;
            Message(Tr(Samplesstrings::ErrorExporting), TDialogType::Error);
            ok = false;
            continue;
        }
        file.State = placed.Moved ? TState::Moved : TState::Linked;
        file.Placed = placed.Name;
        if (file.Picture) {
            ++placedPictures;
            continue;
        }
        out.DataFile = placed.Name;
        Message(FormatText(Tr(Samplesstrings::ExportCompleteFile), {QDir::toNativeSeparators(placed.Name)}),
                TDialogType::Information);
    }
    out.PicturesWritten = placedPictures;
    if (placedPictures > 0)
        Message(Tr(Samplesstrings::ImgExportComplete), TDialogType::Information);

    // Settled: those in their places; what could not be written is owed
    // again.
    const auto own = [&files, &writer](const TPendingExport& pending) -> TUnplaced* {
        if (pending.Writer != writer.Id())
            return nullptr;
        for (TUnplaced& file : files)
            if (file.File == pending.File)
                return &file;
        return nullptr;
    };
    unlink.clear();
    bool linked = false;
    // The data files put in their places are noted with what they hold: a
    // run whose samples this export took from the note (a window beside
    // this scheduled run) names them.
    std::vector<TExportedFile> placedFiles;
    for (const TUnplaced& file : files) {
        if (file.State == TState::Moved || file.State == TState::Linked || file.State == TState::Settled)
            AddInstants(out.Handled, file.Instants);
        if (!file.Picture && (file.State == TState::Moved || file.State == TState::Linked)) {
            // Noted with the samples it holds, not what was owed of it: an
            // owed instant no longer stored, or of a series without a
            // column, is in no file.
            placedFiles.push_back({file.Placed, file.Holds});
            AddInstants(out.Written, file.Holds);
        }
    }
    const bool settled = files.empty() || NoteTurn(
        [&](TExportDue& due) {
            std::vector<TPendingExport> kept;
            for (TPendingExport& pending : due.Pending) {
                const TUnplaced* file = own(pending);
                if (!file) {
                    kept.push_back(std::move(pending));
                    continue;
                }
                if (file->State == TState::Linked) {
                    pending.Instants.clear();
                    kept.push_back(std::move(pending));
                } else if (file->State != TState::Moved && file->State != TState::Settled) {
                    AddInstants(due.Instants, pending.Instants);
                }
            }
            due.Pending = std::move(kept);
            (void)SettleEnded(due, unlink, writer.Id());
        },
        told, [&placedFiles](TIniFile& ini) { NoteExportedFiles(ini, placedFiles); });
    if (!settled) {
        // The files keep their unplaced names: the next export sees that
        // they are in their places, and writes none of them again.
        told.push_back({Tr(Mainstrings::AutoExportNotSettled), TDialogType::Warning});
        Tell(told);
    } else {
        for (const TUnplaced& file : files)
            if (file.State == TState::Linked && IsAlsoPlaced(file.File)) {
                (void)QFile::remove(file.File);
                linked = true;
            }
        for (const QString& file : unlink)
            if (IsAlsoPlaced(file))
                (void)QFile::remove(file);
        // Their entries go: the note owes nothing for them. Should this
        // turn not be had, the entries stay, emptied, and the next export
        // drops them; nothing is owed or written twice either way.
        if (linked || !unlink.isEmpty() || !ReadExportDue(FProfile).Pending.empty()) {
            unlink.clear();
            const bool tidied = NoteTurn(
                [&](TExportDue& due) {
                    std::vector<TPendingExport> kept;
                    for (TPendingExport& pending : due.Pending) {
                        const QFileInfo file(pending.File);
                        if (own(pending) && pending.Instants.empty() && !file.exists() && !file.isSymLink())
                            continue;
                        kept.push_back(std::move(pending));
                    }
                    due.Pending = std::move(kept);
                    (void)SettleEnded(due, unlink, writer.Id());
                },
                told);
            for (const QString& file : unlink)
                if (tidied && IsAlsoPlaced(file))
                    (void)QFile::remove(file);
            told.clear();
        }
    }
    out.Ok = ok;
    out.Owed = ReadExportDue(FProfile);
    return out;
}

bool TUnloadFlow::WriteSamples(TUnplaced& file, const TExportSettings& settings, TExported& out)
{
    using TState = TUnplaced::TState;
    file.State = TState::Failed;
    const std::optional<TExportPeriod> span = InstantsSpan(file.Instants);
    if (!span)
        return false;
    const TExportPeriod period = *span;
    const std::vector<TExportSeries> series = ExportSeriesFor(file.Instants);
    const TSampleStore store(FProfile);
    const int camera = TSampleStore::CameraDataId(FProfile.Type);
    // Of the period, the samples owed alone: a clock set back lays them
    // between those an earlier export wrote, and those are not written again.
    // What is kept is what the file holds.
    const TStoredInstants& owed = file.Instants;
    TStoredInstants holds;
    const TExportKeep keep = [&owed, &holds](int id, qint64 t) {
        if (!HoldsInstant(owed, id, t))
            return false;
        holds[id].push_back(t);
        return true;
    };
    // The camera series makes no column; the pictures are written apart.
    TExportDataset dataset = BuildExportDataset(store, series, camera, period, TimeBase(), OnStatus, keep);
    if (!dataset.Error.isEmpty()) {
        Message(dataset.Error, TDialogType::Error);
        return false;
    }
    if (dataset.Rows.empty()) {
        // Nothing of it is stored any more (a cleared store): nothing is due.
        file.State = TState::Settled;
        return true;
    }
    const int formatIndex = settings.ExportType + 1;
    const qint64 now = FSettings.Now ? FSettings.Now() : StoreTime::FromDateTime(QDateTime::currentDateTime());
    const TExportContext context{FProfile, QLocale(), settings.Zrxp, now, OnStatus};
    const TExportResult written = WriteExportFormat(formatIndex, dataset, file.File, context);
    if (OnStatus)
        OnStatus(QString());
    if (!written.Ok) {
        (void)QFile::remove(file.File);
        if (written.TooManyRows)
            Message(FormatText(Tr(Samplesstrings::WorkbookTooLarge),
                               {QString::number(dataset.Rows.size()), QString::number(WorkbookMaxDataRows())}),
                    TDialogType::Error);
        else
            Message(Tr(Samplesstrings::ErrorExporting), TDialogType::Error);
        return false;
    }
    out.SampleRows = int(dataset.Rows.size());
    for (auto& [id, times] : holds) {
        std::sort(times.begin(), times.end());
        times.erase(std::unique(times.begin(), times.end()), times.end());
    }
    file.Holds = std::move(holds);
    file.State = TState::Written;
    return true;
}

std::vector<TExportSeries> TUnloadFlow::ExportSeriesFor(const TStoredInstants& owed) const
{
    // Every series the store holds, whatever a view lists or the
    // configuration says of its channel now.
    std::vector<TExportSeries> series;
    for (const TSeriesEntry& entry : BuildExportCatalogue(FProfile, StoredSeriesIds(FProfile)))
        series.push_back({entry.Text, entry.DataId, true, entry.UnitFlag});
    const int camera = TSampleStore::CameraDataId(FProfile.Type);
    // An owed series the catalogue does not name (a profile whose model is
    // not known, a data id no channel of the model has) is written under its
    // number: a file without it would settle its samples unwritten.
    for (const auto& [id, times] : owed) {
        const bool named = std::any_of(series.begin(), series.end(), [id = id](const TExportSeries& s) { return s.DataId == id; });
        if (!named && id != camera && id != kSmsSeriesDataId && !times.empty())
            series.push_back({QStringLiteral("Series %1").arg(id), id, true, false});
    }
    return series;
}

bool TUnloadFlow::WritePictures(std::vector<TUnplaced*>& pictures, TExported& out)
{
    using TState = TUnplaced::TState;
    const TSampleStore store(FProfile);
    const int camera = TSampleStore::CameraDataId(FProfile.Type);
    const auto timeOf = [camera](const TUnplaced* file) { return file->Instants.at(camera).front(); };
    std::sort(pictures.begin(), pictures.end(),
              [&timeOf](const TUnplaced* a, const TUnplaced* b) { return timeOf(a) < timeOf(b); });
    if (store.DataFolder().isEmpty()) {
        for (TUnplaced* file : pictures)
            file->State = TState::Settled;
        return true;
    }
    // The pictures owed as stored.
    std::vector<qint64> owed;
    for (const TUnplaced* file : pictures)
        owed.push_back(timeOf(file));
    std::map<qint64, QByteArray> found;
    const int first = StoreTime::MonthKey(out.PicturesPeriod ? out.PicturesPeriod->Start : owed.front());
    const int last = StoreTime::MonthKey(out.PicturesPeriod ? out.PicturesPeriod->End : owed.back());
    for (int key = first; key != 0 && key <= last; key = StoreTime::MonthKey(StoreTime::MonthEnd(key))) {
        TStoreFile::TImages images = store.ReadImages(key);
        if (!images.Status.Ok() && images.Status.Code != TStoreError::Missing) {
            Message(images.Status.Message, TDialogType::Error);
            for (TUnplaced* file : pictures)
                file->State = TState::Failed;
            return false;
        }
        for (TImageRecord& image : images.Records)
            if (std::binary_search(owed.begin(), owed.end(), image.Time) && !image.Jpeg.isEmpty())
                found[image.Time] = std::move(image.Jpeg);
        if (key == StoreTime::kLastMonthKey)
            break;
    }
    for (size_t i = 0; i < pictures.size(); ++i) {
        TUnplaced& file = *pictures[i];
        const auto it = found.find(timeOf(&file));
        if (it == found.end()) {
            // Owed but no longer stored (or empty): not due.
            file.State = TState::Settled;
            continue;
        }
        if (!WriteExportFile(file.File, it->second).Ok) {
            // This one and the rest stay owed.
            (void)QFile::remove(file.File);
            for (size_t k = i; k < pictures.size(); ++k)
                pictures[k]->State = TState::Failed;
            Message(Tr(Samplesstrings::ErrorExporting), TDialogType::Error);
            return false;
        }
        file.State = TState::Written;
    }
    return true;
}
