#pragma once

#include <QString>
#include <QtGlobal>

#include <limits>
#include <map>
#include <optional>
#include <vector>

#include "ExportDataset.h"

class TIniFile;
class TLoggerProfile;

// Stored instants by data id (the camera id for pictures), each list
// ascending and without repeats.
using TOwedInstants = std::map<int, std::vector<qint64>>;

// An export file written beside its place, not yet put there: the instants
// it holds stay owed until it is in its place. Writer names the export that
// writes it (TExportWriter); 0 for a file an earlier version noted. A file
// already in its place whose unplaced name is still to be removed holds no
// instants.
struct TPendingExport {
    QString File;
    TOwedInstants Instants;
    quint64 Writer = 0;
};

// One automatic export at work on a profile folder. While it is held, the
// files the note names as its own are in its hands: no other run (another
// profile's, or a second process on this profile) removes them or takes
// their samples as its own. Each export holds one byte of "Exports.lock" in
// the profile folder, at a number of its own that the note records with its
// files; the system lets the byte go when the process ends, however it ends,
// so a killed export is known to be over.
class TExportWriter {
public:
    explicit TExportWriter(const QString& profileFolder);
    ~TExportWriter();
    TExportWriter(const TExportWriter&) = delete;
    TExportWriter& operator=(const TExportWriter&) = delete;

    [[nodiscard]] bool Held() const { return FHandle >= 0; }
    [[nodiscard]] quint64 Id() const { return FId; }
    // Why it is not held, naming the folder; empty when it is.
    [[nodiscard]] const QString& Error() const { return FError; }

    // Whether the export numbered id is still at work on the profile
    // folder. False for 0 and for one that has ended; true when it cannot be
    // told (the lock file cannot be read): its files are then left alone.
    [[nodiscard]] static bool AtWork(const QString& profileFolder, quint64 id);

    static constexpr const char* kFileName = "Exports.lock";
    [[nodiscard]] static QString LockFilePath(const QString& profileFolder);

private:
    int FHandle = -1;
    quint64 FId = 0;
    QString FError;
};

// What the automatic export still owes. The unload notes every sample and
// picture whose stored record it changes (new to the store, or held with
// another value) before the store holds it (in the same turn of
// the profile's writers, before its pointers move), and the export settles
// them only once the file that holds them is in its place: a run that fails or is killed anywhere between leaves
// them owed, and each of them reaches exactly one export file.
//
// Kept beside the unload pointers in [Logger]: ExportDueInstants holds the
// owed instants; ExportDuePending<n> names a file written but maybe not yet
// in its place, ExportDuePending<n>Instants what it holds and
// ExportDuePending<n>Writer the export writing it. An earlier
// version kept periods (stored instants in milliseconds): ExportDueFrom and
// ExportDueTo for the samples, ExportPicturesDueFrom and
// ExportPicturesDueTo for the pictures; a file of a still earlier one holds
// ExportDueFrom alone: the samples from there on are owed, to the end of
// what is stored (kDueOpenEnd). Those periods are read and exported whole.
struct TExportDue {
    std::optional<TExportPeriod> Samples;  // an earlier version's period
    std::optional<TExportPeriod> Pictures; // an earlier version's period
    TOwedInstants Instants;
    std::vector<TPendingExport> Pending;
    // The file holds a note that is no period or no list of instants
    // (garbage, an end before the start, a time the store cannot hold):
    // what it owed is unknown.
    bool Damaged = false;
    [[nodiscard]] bool Empty() const { return !Samples && !Pictures && Instants.empty() && Pending.empty(); }
};

// The end of a period owed by a file that kept only its start.
inline constexpr qint64 kDueOpenEnd = std::numeric_limits<qint64>::max();

// What is owed; nothing when the profile has no file. A bound that is not a
// time the store can hold, or a period that ends before it starts, is no
// period (and is not taken as one).
[[nodiscard]] TExportDue ReadExportDue(const TLoggerProfile& profile);
[[nodiscard]] TExportDue ReadExportDue(const TIniFile& profileFile);
// Notes what is owed (removing what is not). False when the profile file is
// missing or could not be written.
[[nodiscard]] bool WriteExportDue(const TLoggerProfile& profile, const TExportDue& due);
// Writes after in the place of before, keeping what was noted meanwhile
// (another run on the same profile folder: the instants its unload noted,
// the files it is placing): one replace of the profile file, read anew. False
// when the profile file is missing or could not be written.
[[nodiscard]] bool UpdateExportDue(const TLoggerProfile& profile, const TExportDue& before, const TExportDue& after);
// The same into a profile file being updated (no write of its own).
void PutExportDue(TIniFile& profileFile, const TExportDue& due);
// Adds instants to what a profile file being updated owes, leaving the rest
// of its note as it is; a list there that cannot be read is marked damaged
// (and told by the export that follows).
void NoteOwedInstants(TIniFile& profileFile, const TOwedInstants& instants);

// A data file the automatic export put in its place, and the instants it
// holds. The last few are kept in [Logger] (ExportedFile<n> names the file,
// ExportedFile<n>Instants what it holds, 1 the oldest), so that a run whose
// samples another run on the same profile exported (a window beside a
// scheduled run) can tell the user where they went.
struct TExportedFile {
    QString File;
    TOwedInstants Instants;
};
inline constexpr int kExportedFilesKept = 8;
// Oldest first; a record that cannot be read is passed by.
[[nodiscard]] std::vector<TExportedFile> ReadExportedFiles(const TLoggerProfile& profile);
// Adds files to the record of a profile file being updated, keeping the last
// kExportedFilesKept.
void NoteExportedFiles(TIniFile& profileFile, const std::vector<TExportedFile>& files);

// Adds more to into / takes gone out of from.
void AddInstants(TOwedInstants& into, const TOwedInstants& more);
void RemoveInstants(TOwedInstants& from, const TOwedInstants& gone);
[[nodiscard]] bool HoldsInstant(const TOwedInstants& instants, int dataId, qint64 time);
// The earliest and the latest instant; nothing when there is none.
[[nodiscard]] std::optional<TExportPeriod> InstantsSpan(const TOwedInstants& instants);

// The text of a list of instants: runs of evenly spaced instants,
// "<id>:<first>+<step>*<count>" (or "<id>:<instant>" alone), separated by
// ";". Nothing when the text is no such list.
[[nodiscard]] QString InstantsText(const TOwedInstants& instants);
// More instants than any unload brings: a list (or a whole note) holding
// more is damage.
inline constexpr qint64 kMostOwedInstants = 10'000'000;
[[nodiscard]] std::optional<TOwedInstants> ParseInstants(const QString& text);
// The same within room instants, which it takes from room.
[[nodiscard]] std::optional<TOwedInstants> ParseInstants(const QString& text, qint64& room);

// The smallest period that holds both (either may be missing).
[[nodiscard]] std::optional<TExportPeriod> SpanOf(const std::optional<TExportPeriod>& a,
                                                  const std::optional<TExportPeriod>& b);
