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
struct TExportSettings;

// The unload, the store and the automatic export as one flow, without
// widgets: the window starts it and shows what it says, and the unattended
// run drives it the same way. The unload step stores what the logger gave
// and notes every instant whose stored record it changed (new to the store,
// or logged again with another value) as owed to the export, before
// the store holds it and before its pointers move. The export then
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
        // The records the logger gave, those the store held already with
        // the same values among them (which Count leaves out), and the
        // device times of the earliest and the latest of them.
        int Fetched = 0;
        QDateTime FetchedFirst;
        QDateTime FetchedLast;
        // The instants of the records the logger gave, by data id, each
        // ascending (empty when the step does not say): what the export
        // writes of them is this unload's, though an earlier unload that
        // broke off stored them first.
        TStoredInstants FetchedInstants;
        // Set by the flow before OnUnloaded: the automatic export that
        // follows has something to write (a picture this unload brought,
        // samples an earlier export still owes, or another run's).
        bool ExportDue = false;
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
        // The instants of the files this export put in their places, and
        // of those it found no longer stored.
        TOwedInstants Handled;
        // The samples the data files this export put in their places hold,
        // by data id: what is owed and no longer stored, and a series that
        // makes no column (the SMS records), is not among them.
        TOwedInstants Written;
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
    // What earlier unloads of the same window that broke off (a lost link)
    // stored and left owed: what the export writes of it is told as theirs,
    // never as another run's.
    TStoredInstants BrokenOffEarlier;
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
    using TTold = std::vector<std::pair<QString, TDialogType>>;
    void Message(const QString& text, TDialogType kind) const;
    void Tell(TTold& told) const;
    [[nodiscard]] TExportTimeBase TimeBase() const;
    [[nodiscard]] QString ProfileFolder() const;
    // Files that exports no longer at work noted and were stopped before
    // they settled them, settled in the note read under the profile's write
    // lock: one beside its place is removed and what it holds is owed again;
    // one gone is owed again too (only its writer ever removes it); one in
    // its place as well keeps its entry, emptied, and is named in unlink to
    // lose its unplaced name once the note is written; an emptied entry goes.
    // The files of exports still at work are left to them: their number,
    // this export's own (own) not counted.
    int SettleEnded(TExportDue& due, QStringList& unlink, quint64 own) const;
    // The instants an earlier version's periods owe, taken into the list;
    // a period whose files cannot be read stays as it is.
    void TakeEarlierPeriods(TExportDue& due, TTold& told) const;
    // A file planned beside its place, and how far it came.
    struct TUnplaced {
        enum class TState { Planned, Written, Settled, Linked, Moved, Failed };
        QString File;
        QString Place;
        TStoredInstants Instants;
        bool Picture = false;
        TState State = TState::Planned;
        QString Placed; // the name it took in its place
        TStoredInstants Holds; // the samples written into it
    };
    // One turn among the profile's writers: the note read, changed and
    // written under its write lock; false (the lock's reason in told) when
    // it was not written.
    // more, when set, writes what else the turn notes into the profile file.
    bool NoteTurn(const std::function<void(TExportDue& due)>& change, TTold& told,
                  const std::function<void(TIniFile& profileFile)>& more = {}) const;
    // Of the samples an unload stored, those another run on the profile
    // exported meanwhile (not this export's, and no longer owed) are told,
    // with the file that holds them.
    void TellExportedElsewhere(const TStoredInstants& stored, const TExported& exported) const;
    // Of the samples the files this export put in their places hold, those
    // this unload neither stored nor got from the logger again (another run
    // on the profile stored them and has not exported them, an earlier
    // export could not write them, or an unload of this window that broke
    // off stored them: BrokenOffEarlier) are told, by whose they are.
    void TellExportedOthers(const TUnloaded& unloaded, const TExported& exported) const;
    // The series the export file is written with: every series the store
    // holds, and those of owed that the catalogue does not name.
    [[nodiscard]] std::vector<TExportSeries> ExportSeriesFor(const TStoredInstants& owed) const;
    // Writes the samples of file; false when they could not be written
    // (told). Settled when none of them is stored any more.
    bool WriteSamples(TUnplaced& file, const TExportSettings& settings, TExported& out);
    // Writes the pictures in time order up to the first that cannot be
    // written; those no longer stored are settled. True when all were.
    bool WritePictures(std::vector<TUnplaced*>& pictures, TExported& out);

    TLoggerProfile& FProfile;
    TSettings FSettings;
};
