#pragma once

#include <QtGlobal>

#include <limits>
#include <optional>

#include "ExportDataset.h"

class TLoggerProfile;

// What the automatic export still owes. An automatic export that could not
// write what its period held (a damaged month file, no export folder, a
// writer that failed, a full disk) notes that period in the profile file,
// and the next automatic export writes it with its own: no unloaded sample
// or picture is passed over because one run failed. The samples and the
// pictures are owed apart, as one is written without the other.
//
// Kept beside the unload pointers in [Logger] as stored instants in
// milliseconds: ExportDueFrom and ExportDueTo for the samples,
// ExportPicturesDueFrom and ExportPicturesDueTo for the pictures. A file of
// an earlier version holds ExportDueFrom alone: the samples from there on
// are owed, to the end of what is stored (kDueOpenEnd).
struct TExportDue {
    std::optional<TExportPeriod> Samples;
    std::optional<TExportPeriod> Pictures;
    // The file holds a note that is no period (garbage, an end before the
    // start, a time the store cannot hold): what it owed is unknown.
    bool Damaged = false;
    [[nodiscard]] bool Empty() const { return !Samples && !Pictures; }
};

// The end of a period owed by a file that kept only its start.
inline constexpr qint64 kDueOpenEnd = std::numeric_limits<qint64>::max();

// What is owed; nothing when the profile has no file. A bound that is not a
// time the store can hold, or a period that ends before it starts, is no
// period (and is not taken as one).
[[nodiscard]] TExportDue ReadExportDue(const TLoggerProfile& profile);
// Notes what is owed (removing what is not). False when the profile file is
// missing or could not be written.
[[nodiscard]] bool WriteExportDue(const TLoggerProfile& profile, const TExportDue& due);

// The smallest period that holds both (either may be missing).
[[nodiscard]] std::optional<TExportPeriod> SpanOf(const std::optional<TExportPeriod>& a,
                                                  const std::optional<TExportPeriod>& b);
