#pragma once

#include "SamplesFetch.h"

#include <QString>

#include <set>

class TLoggerProfile;

// The span of everything stored for a profile, for Show All: the earliest
// first record over the files of the first stored month and the latest last
// record over the files of the last stored month. Months in between are
// never opened. Files without records take no part.
struct TStoredRange {
    enum class TOutcome {
        Found,
        NoRecords, // no Data folder, or no record in the first or last month
        Failed,    // a file of the first or last month is not a readable store file
    };
    TOutcome Outcome = TOutcome::NoRecords;
    qint64 Start = 0; // as shown to the user (converted for logger-UTC models)
    qint64 End = 0;
    qint64 StoredStart = 0; // the same span as the store's instants
    qint64 StoredEnd = 0;
    QString Error; // Failed: which file and why
};

[[nodiscard]] TStoredRange ScanStoredRange(const TLoggerProfile& profile, const TTimeView& view);

// The data ids that have a month file with content ("yyyymm_<id>.dat") in
// the profile's Data folder; empty when there is none. Reads names only.
[[nodiscard]] std::set<int> StoredSeriesIds(const TLoggerProfile& profile);
