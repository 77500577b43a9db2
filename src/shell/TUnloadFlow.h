#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "AutoExportDue.h"
#include "ExportDataset.h"
#include "Prompter.h"
#include "ResultCode.h"

class TLoggerProfile;

// The unload, the store and the automatic export as one flow, without
// widgets: the window starts it and shows what it says, and the unattended
// run drives it the same way. The unload step stores what the logger gave;
// the export then writes the period of what it stored together with what
// earlier automatic exports still owe (the earliest and the latest of both,
// whatever order the logger's clock gave), over every series the store
// holds. Of that period it writes what the unload brought and what is owed,
// not the samples of earlier exports that a clock set back lays between
// them. What is owed is one record in the profile file, settled only for
// what was written: the samples when their data file was written, the
// pictures up to the first that could not be.
class TUnloadFlow {
public:
    // What an unload stored: the number of samples and the device times of
    // the earliest and the latest sample or picture (invalid when none).
    // The instants an unload wrote to the store, by data id (the camera id
    // for pictures), each ascending.
    using TStoredInstants = std::map<int, std::vector<qint64>>;
    struct TUnloaded {
        TResultCode Result = TResultCode::Done;
        int Count = 0;
        QDateTime First;
        QDateTime Last;
        // Unset when the unload does not say: every sample and picture of
        // its period then counts as brought by it.
        std::optional<TStoredInstants> Stored;
    };
    using TUnloadStep = std::function<TUnloaded()>;

    struct TSettings {
        bool AutoExport = false;
        int TimeOption = 0;                        // how logger times are shown in PC time
        QTimeZone Zone = QTimeZone::systemTimeZone();
        std::function<qint64()> Now;               // PC time (StoreTime ms) that legacy headers name; may be unset
    };

    // What the export did.
    struct TExported {
        bool Ran = false;      // something was due
        bool Ok = true;        // everything due was written
        std::optional<TExportPeriod> SamplesPeriod; // the samples' period exported (stored instants)
        std::optional<TExportPeriod> PicturesPeriod;
        QString DataFile;      // the data file written; empty when none
        int SampleRows = 0;    // rows in it
        int PicturesWritten = 0;
        TExportDue Owed;       // what stays owed afterwards
    };

    struct TOutcome {
        TUnloaded Unloaded;
        TExported Exported;
    };

    TUnloadFlow(TLoggerProfile& profile, TSettings settings);

    // Every message of the export: a text and its kind (the window shows a
    // dialog, the unattended run writes the connection log). Called only
    // from Run.
    std::function<void(const QString& text, TDialogType kind)> OnMessage;
    // Progress texts of the export; may be unset.
    std::function<void(const QString& text)> OnStatus;
    // After the unload, before the export: the window tells the user what
    // was unloaded.
    std::function<void(const TUnloaded& unloaded)> OnUnloaded;

    // Runs the unload, then the automatic export when it is on and the
    // unload stored a sample or a picture.
    TOutcome Run(const TUnloadStep& unload);
    // The export of what the unload stored (the period of stored instants,
    // and the instants themselves when known; either may be empty) and what
    // is owed.
    TExported Export(const std::optional<TExportPeriod>& stored, const TStoredInstants* brought = nullptr);

private:
    void Message(const QString& text, TDialogType kind) const;
    [[nodiscard]] TExportTimeBase TimeBase() const;
    // The end of an owed period that an earlier version kept open: the
    // latest stored instant.
    [[nodiscard]] std::optional<TExportPeriod> Resolved(std::optional<TExportPeriod> period) const;
    // Writes the samples of the period; true when written or none were due.
    bool ExportSamples(const TExportPeriod& period, const TExportKeep& keep, TExported& out);
    // Writes the pictures of the period in time order up to the first that
    // cannot be written; the instant of that one (the rest stays owed), or
    // nothing when all were written.
    std::optional<qint64> ExportPictures(const TExportPeriod& period, const std::function<bool(qint64)>& keep,
                                         TExported& out, bool& failed);

    TLoggerProfile& FProfile;
    TSettings FSettings;
};
