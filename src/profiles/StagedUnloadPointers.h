#pragma once

#include <QString>

#include <functional>
#include <memory>

class TIniFile;
class TLoggerProfile;

// The unload pointers written while the store flushes its files: the profile
// file with the new pointers is written beside the old one and synced to the
// disk on a worker thread at the same time as the samples, and takes the old
// one's place only when Commit is called after the samples are stored. The
// disk therefore never holds pointers ahead of the samples, and the unload
// waits for one flush instead of two after another. A staged file that is
// never committed is removed; the old pointers then stay.
class TStagedUnloadPointers {
public:
    TStagedUnloadPointers(const TLoggerProfile& profile, int sod, int eod);
    ~TStagedUnloadPointers();
    TStagedUnloadPointers(const TStagedUnloadPointers&) = delete;
    TStagedUnloadPointers& operator=(const TStagedUnloadPointers&) = delete;

    // Waits for the staged file's flush and puts it in the profile file's
    // place; false, with the reason in error, when either failed. also, when
    // set, writes more into the same file (what the unload owes the
    // export), which then takes its place with the pointers in one replace.
    bool Commit(QString& error, const std::function<void(TIniFile&)>& also = {});

private:
    struct TState;
    std::unique_ptr<TState> F;
};
