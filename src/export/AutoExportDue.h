#pragma once

#include <QtGlobal>

#include <optional>

class TLoggerProfile;

// What the automatic export still owes. An automatic export that could not
// write the samples of its period (a damaged month file, no export folder, a
// writer that failed) notes the first instant of that period in the profile
// file, and the next automatic export begins there: no unloaded sample is
// passed over by the exports because one run failed. Kept beside the unload
// pointers as [Logger] ExportDueFrom, a stored instant in milliseconds.

// The first stored instant still owed; nullopt when nothing is owed, the
// profile has no file, or the value is not a time the store can hold.
[[nodiscard]] std::optional<qint64> AutoExportDueFrom(const TLoggerProfile& profile);
// Notes from as owed, or that nothing is owed (nullopt). False when the
// profile file is missing or could not be written.
[[nodiscard]] bool SetAutoExportDueFrom(const TLoggerProfile& profile, std::optional<qint64> from);
