#include "TUnloadFlow.h"

#include <QDir>

#include <algorithm>
#include <utility>

#include "ExportRun.h"
#include "FormatText.h"
#include "SeriesCatalogue.h"
#include "SiteName.h"
#include "StoreTime.h"
#include "StoredRange.h"
#include "TLoggerProfile.h"
#include "TSampleStore.h"
#include "Texts.h"
#include "WorkbookExport.h"
#include "texts/Mainstrings.h"
#include "texts/Samplesstrings.h"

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

TUnloadFlow::TOutcome TUnloadFlow::Run(const TUnloadStep& unload)
{
    TOutcome outcome;
    outcome.Unloaded = unload();
    if (OnUnloaded)
        OnUnloaded(outcome.Unloaded);
    const TUnloaded& u = outcome.Unloaded;
    // Pictures brought without samples are exported too.
    if (u.Result != TResultCode::Done || !FSettings.AutoExport || (u.Count <= 0 && !u.First.isValid()))
        return outcome;
    std::optional<TExportPeriod> stored;
    if (u.First.isValid() && u.Last.isValid()) {
        const qint64 a = StoreTime::FromDateTime(u.First);
        const qint64 b = StoreTime::FromDateTime(u.Last);
        stored = TExportPeriod{std::min(a, b), std::max(a, b)};
    }
    outcome.Exported = Export(stored, u.Stored ? &*u.Stored : nullptr);
    return outcome;
}

std::optional<TExportPeriod> TUnloadFlow::Resolved(std::optional<TExportPeriod> period) const
{
    if (!period || period->End != kDueOpenEnd)
        return period;
    const TStoredRange range = ScanStoredRange(FProfile, TTimeView{FSettings.TimeOption, TimeBase().Zone});
    // Nothing readable stored: the unload's own period makes the span.
    period->End = range.Outcome == TStoredRange::TOutcome::Found ? std::max(range.StoredEnd, period->Start)
                                                                  : period->Start;
    return period;
}

TUnloadFlow::TExported TUnloadFlow::Export(const std::optional<TExportPeriod>& stored, const TStoredInstants* brought)
{
    TExported out;
    const TExportDue due = ReadExportDue(FProfile);
    // A note that cannot be read owes nothing known: the user learns that
    // something may be missing, and the note goes with this export's own.
    if (due.Damaged)
        Message(Tr(Mainstrings::AutoExportNoteDamaged), TDialogType::Warning);
    const std::optional<TExportPeriod> owedSamples = Resolved(due.Samples);
    out.SamplesPeriod = SpanOf(owedSamples, stored);
    const int cameraId = TSampleStore::CameraDataId(FProfile.Type);
    out.PicturesPeriod = cameraId != -1 ? SpanOf(due.Pictures, stored) : std::nullopt;
    if (!out.SamplesPeriod && !out.PicturesPeriod)
        return out;
    out.Ran = true;

    // Of the period, what the unload brought and what is owed: a clock set
    // back lays the unload's samples between those an earlier export wrote,
    // and those are not written again.
    const auto within = [](const std::optional<TExportPeriod>& p, qint64 t) {
        return p && t >= p->Start && t <= p->End;
    };
    const auto broughtAt = [brought](int id, qint64 t) {
        const auto it = brought->find(id);
        return it != brought->end() && std::binary_search(it->second.begin(), it->second.end(), t);
    };
    TExportKeep keepSample;
    std::function<bool(qint64)> keepPicture;
    if (brought) {
        keepSample = [&](int id, qint64 t) { return within(owedSamples, t) || broughtAt(id, t); };
        keepPicture = [&](qint64 t) { return within(due.Pictures, t) || broughtAt(cameraId, t); };
    }

    bool samplesOk = true;
    if (out.SamplesPeriod)
        samplesOk = ExportSamples(*out.SamplesPeriod, keepSample, out);
    bool picturesFailed = false;
    std::optional<qint64> picturesOwedFrom;
    if (out.PicturesPeriod)
        picturesOwedFrom = ExportPictures(*out.PicturesPeriod, keepPicture, out, picturesFailed);

    // Settled for what was written; the rest stays owed.
    out.Owed.Samples = samplesOk ? std::nullopt : out.SamplesPeriod;
    // An open end stays open until the samples are written.
    if (out.Owed.Samples && due.Samples && due.Samples->End == kDueOpenEnd)
        out.Owed.Samples->End = kDueOpenEnd;
    if (picturesOwedFrom)
        out.Owed.Pictures = TExportPeriod{*picturesOwedFrom, out.PicturesPeriod->End};
    out.Ok = samplesOk && !picturesFailed;
    const bool changed = due.Damaged || out.Owed.Samples.has_value() != due.Samples.has_value()
                         || out.Owed.Pictures.has_value() != due.Pictures.has_value() || !out.Owed.Empty();
    if (changed && !WriteExportDue(FProfile, out.Owed) && !out.Owed.Empty())
        Message(Tr(Mainstrings::AutoExportNotNoted), TDialogType::Error);
    return out;
}

bool TUnloadFlow::ExportSamples(const TExportPeriod& period, const TExportKeep& keep, TExported& out)
{
    // Every series the store holds, whatever a view lists or the
    // configuration says of its channel now.
    std::vector<TExportSeries> series;
    for (const TSeriesEntry& entry : BuildExportCatalogue(FProfile, StoredSeriesIds(FProfile)))
        series.push_back({entry.Text, entry.DataId, true, entry.UnitFlag});
    const TSampleStore store(FProfile);
    const int camera = TSampleStore::CameraDataId(FProfile.Type);
    // The camera series makes no column; the pictures are written apart,
    // by their own period.
    TExportDataset dataset = BuildExportDataset(store, series, camera, period, TimeBase(), OnStatus, keep);
    if (!dataset.Error.isEmpty()) {
        Message(dataset.Error, TDialogType::Error);
        return false;
    }
    if (dataset.Rows.empty())
        return true; // nothing was due
    const TExportSettings settings = ReadExportSettings();
    const int formatIndex = settings.ExportType + 1;
    const QString name = SilentExportFileName(settings.ExportFolder, ExportBaseName(FProfile, settings.ExportFileName),
                                              TimeBase().ToPc(period.End), formatIndex);
    if (name.isEmpty()) {
        Message(Tr(Samplesstrings::NoExportFileName), TDialogType::Information);
        return false;
    }
    // Runs an hour apart show the same end time in the hour repeated as
    // daylight-saving time ends: the later run's file takes a name of its
    // own, never the earlier one's.
    const QString file = ClaimNewExportFile(name);
    if (file.isEmpty()) {
        Message(Tr(Samplesstrings::ErrorExporting), TDialogType::Error);
        return false;
    }
    const qint64 now = FSettings.Now ? FSettings.Now() : StoreTime::FromDateTime(QDateTime::currentDateTime());
    const TExportContext context{FProfile, QLocale(), settings.Zrxp, now, OnStatus};
    const TExportResult written = WriteExportFormat(formatIndex, dataset, file, context);
    if (OnStatus)
        OnStatus(QString());
    if (!written.Ok) {
        ReleaseExportClaim(file);
        if (written.TooManyRows)
            Message(FormatText(Tr(Samplesstrings::WorkbookTooLarge),
                               {QString::number(dataset.Rows.size()), QString::number(WorkbookMaxDataRows())}),
                    TDialogType::Error);
        else
            Message(Tr(Samplesstrings::ErrorExporting), TDialogType::Error);
        return false;
    }
    out.DataFile = file;
    out.SampleRows = int(dataset.Rows.size());
    Message(FormatText(Tr(Samplesstrings::ExportCompleteFile), {QDir::toNativeSeparators(file)}),
            TDialogType::Information);
    return true;
}

std::optional<qint64> TUnloadFlow::ExportPictures(const TExportPeriod& period,
                                                 const std::function<bool(qint64)>& keep, TExported& out,
                                                 bool& failed)
{
    failed = false;
    const TSampleStore store(FProfile);
    if (store.DataFolder().isEmpty())
        return std::nullopt;
    // The pictures of the period as stored, in time order.
    std::vector<TImageRecord> pictures;
    const int first = StoreTime::MonthKey(period.Start);
    const int last = StoreTime::MonthKey(period.End);
    for (int key = first; key != 0 && key <= last; key = StoreTime::MonthKey(StoreTime::MonthEnd(key))) {
        TStoreFile::TImages images = store.ReadImages(key);
        if (!images.Status.Ok() && images.Status.Code != TStoreError::Missing) {
            Message(images.Status.Message, TDialogType::Error);
            failed = true;
            return period.Start;
        }
        for (TImageRecord& image : images.Records)
            if (image.Time >= period.Start && image.Time <= period.End && !image.Jpeg.isEmpty()
                && (!keep || keep(image.Time)))
                pictures.push_back(std::move(image));
        if (key == StoreTime::kLastMonthKey)
            break;
    }
    if (pictures.empty())
        return std::nullopt;
    const QString folder = ReadExportSettings().ImageFolder;
    if (folder.isEmpty()) {
        Message(Tr(Samplesstrings::NoExportImagesFolder), TDialogType::Information);
        failed = true;
        return pictures.front().Time;
    }
    const TExportTimeBase base = TimeBase();
    const QString site = GetSiteName(FProfile);
    for (const TImageRecord& picture : pictures) {
        const TPictureExport written = ExportCameraImages({TImageRecord{base.ToPc(picture.Time), picture.Jpeg}},
                                                          folder, site);
        if (written.Written != 1) {
            // The rest stays owed from here, so that none is written twice.
            Message(Tr(Samplesstrings::ErrorExporting), TDialogType::Error);
            failed = true;
            if (out.PicturesWritten > 0)
                Message(Tr(Samplesstrings::ImgExportComplete), TDialogType::Information);
            return picture.Time;
        }
        ++out.PicturesWritten;
    }
    Message(Tr(Samplesstrings::ImgExportComplete), TDialogType::Information);
    return std::nullopt;
}
