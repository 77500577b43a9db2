#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "AutoExportDue.h"
#include "ExportDataset.h"
#include "Prompter.h"
#include "ResultCode.h"

class TIniFile;
class TLoggerProfile;

// The unload, the store and the automatic export as one flow, without
// widgets: the window starts it and shows what it says, and the unattended
// run drives it the same way. The unload step stores what the logger gave
// and notes every instant it stored as owed to the export, in the same
// replace of the profile file that moves its pointers. The export then
// writes what is owed (the instants themselves, whatever order the logger's
// clock gave them, over every series the store holds) to a file beside its
// place, notes that file, puts it in its place and only then settles what
// it holds: a run killed or failing anywhere between leaves it owed, and
// every sample and picture reaches exactly one export file.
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
    // Writes what the stored instants owe the export into the profile file
    // that the unload is about to put in place with its pointers; empty
    // when nothing is exported automatically.
    using TOwedNote = std::function<void(const TStoredInstants& stored, TIniFile& profileFile)>;
    using TUnloadStep = std::function<TUnloaded(const TOwedNote& note)>;
    // A step that notes nothing itself: what it reports stored is noted
    // after it.
    using TPlainUnloadStep = std::function<TUnloaded()>;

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
        std::optional<TExportPeriod> SamplesPeriod; // the span of the samples due (stored instants)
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
    // unload succeeded: of what it stored and of what earlier runs owe.
    TOutcome Run(const TUnloadStep& unload);
    TOutcome Run(const TPlainUnloadStep& unload);
    // The export of what is owed.
    TExported Export();
    // The note of an unload: what it stored added to what is owed.
    static void NoteOwed(const TStoredInstants& stored, TIniFile& profileFile);

private:
    // The export, in the turn of the profile's writers that Export takes.
    TExported ExportInTurn();
    void Message(const QString& text, TDialogType kind) const;
    [[nodiscard]] TExportTimeBase TimeBase() const;
    // Files an earlier run wrote and noted but was stopped before it put
    // them in their place: one still beside its place is removed and what it
    // holds is owed again; one gone is in its place.
    void SettlePending(TExportDue& due) const;
    // The instants an earlier version's periods owe, taken into the list;
    // a period whose files cannot be read stays as it is.
    void TakeEarlierPeriods(TExportDue& due) const;
    // A file written beside its place, ready to be put there.
    struct TUnplaced {
        QString File;
        QString Place;
        TStoredInstants Instants;
        bool Picture = false;
    };
    // Writes the samples owed to an unplaced file; true when written or none
    // were due (then what was owed of them is settled in owed).
    bool WriteSamples(const TStoredInstants& owed, TExported& out, std::vector<TUnplaced>& files,
                      TStoredInstants& settled);
    // Writes the pictures owed in time order to unplaced files up to the
    // first that cannot be written; true when all were.
    bool WritePictures(const std::vector<qint64>& owed, TExported& out, std::vector<TUnplaced>& files,
                       TStoredInstants& settled);

    TLoggerProfile& FProfile;
    TSettings FSettings;
    // While set, messages wait here to be told.
    std::vector<std::pair<QString, TDialogType>>* FTold = nullptr;
};
