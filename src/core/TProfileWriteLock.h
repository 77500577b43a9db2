#pragma once

#include <QString>

#include <chrono>
#include <functional>

// Keeps the writers of one profile folder apart, across processes and
// threads: a window and an unattended run on the same profile may each
// store samples (reading a month file, merging and replacing it) or update
// the profile file (the unload pointers and what the export owes) at the
// same moment, and without it one side's rows or note would be lost.
//
// The lock is an exclusive lock on the open file "Writes.lock" in the
// profile folder, held only while one save reads and replaces its files.
// The system drops it when the process holding it ends, however it ends, so
// a lock left by a killed run is simply taken. Within one process the same
// thread may take it again while it holds it; other threads wait as other
// processes do. A lock that cannot be had within the wait bound is not
// taken: the caller writes nothing and reports Error.
//
// The lock file lies beside the profile file, never in the Data folder, so
// no reader of the store meets it; it is never removed (removing it could
// let a writer lock a file the next one no longer sees).
class TProfileWriteLock {
public:
    // What is locked: the lock file in the folder, or the folder itself
    // (for a folder whose own files others list and compare, such as the
    // base folder, whose profile list it guards: nothing is made in it).
    enum class TTarget { LockFile, Folder };
    // Whether the lock is waited for (at most Wait()), or taken only when
    // it is free now: for one who holds what the holder may be waiting for.
    enum class TWaiting { Wait, NoWait };
    // Takes the lock of folder, waiting at most Wait() for it. The folder
    // must exist (a lock file is made in it for LockFile). The two targets
    // of one folder are two locks.
    explicit TProfileWriteLock(const QString& folder, TTarget target = TTarget::LockFile,
                               TWaiting waiting = TWaiting::Wait);
    ~TProfileWriteLock();
    TProfileWriteLock(const TProfileWriteLock&) = delete;
    TProfileWriteLock& operator=(const TProfileWriteLock&) = delete;

    [[nodiscard]] bool Held() const { return FHeld; }
    // Why the lock is not held, naming the folder; empty when it is.
    [[nodiscard]] const QString& Error() const { return FError; }

    static constexpr const char* kFileName = "Writes.lock";
    [[nodiscard]] static QString LockFilePath(const QString& folder);

    // How long a writer waits for another one's save to end: generous, as a
    // large unload's save takes a while, but never forever. Tests shorten it.
    [[nodiscard]] static std::chrono::milliseconds Wait();
    static void SetWait(std::chrono::milliseconds wait);
    static constexpr std::chrono::milliseconds kDefaultWait{120'000};

    // Who holds the lock of folder, for those who wait for it. Every holder
    // writes its process id, program and computer into the lock file, where
    // it stays after the hold: the process is named ("process 4711
    // (vantelo3)") only while it runs and is not this process (a record this
    // process left, or one of a run long ended, names nobody); one of
    // another computer, which cannot be looked at from here, is named with
    // its computer ("... on the computer station-2"). Otherwise (no file,
    // an empty or damaged one, a holder that wrote nothing) "another
    // program".
    [[nodiscard]] static QString Holder(const QString& folder);

    // A wait for another process's save, as it goes: told when it begins
    // (First), then every few milliseconds while it lasts, and once when it
    // is over (Ended: taken, given up or stopped), on the thread of the
    // program's windows only (a worker thread waits untold).
    struct TWaitNotice {
        QString Folder;                 // the profile folder, as shown
        QString Holder;                 // as Holder() tells it; empty once Ended
        std::chrono::milliseconds Left; // at most this long still
        bool First = false;
        bool Ended = false;
    };
    // Returns false to stop waiting (the user's Abort; not asked once Ended): the lock is then
    // not taken and Error() says so. Whoever shows the program sets it;
    // the one it replaces is returned, to be set again when it is done.
    using TWaitWatcher = std::function<bool(const TWaitNotice& notice)>;
    static TWaitWatcher SetWaitWatcher(TWaitWatcher watcher);
    // The watcher a wait of the calling thread tells, for the waits of other
    // locks between processes (the Programs folder), which show as these
    // do: empty off the windows' thread, or when none is set.
    [[nodiscard]] static TWaitWatcher CurrentWaitWatcher();

    // A watcher for as long as the object lives, asked before the one set
    // above: of those alive, the one made last. Their owners may go in any
    // order (windows are closed in any order): one that goes takes only its
    // own watcher with it, never another's, and leaves none of its own.
    class TWaitWatcherScope {
    public:
        explicit TWaitWatcherScope(TWaitWatcher watcher);
        ~TWaitWatcherScope();
        TWaitWatcherScope(const TWaitWatcherScope&) = delete;
        TWaitWatcherScope& operator=(const TWaitWatcherScope&) = delete;

    private:
        unsigned long long FId = 0;
    };

    // One bound for all the waits of a piece of work (an unattended run, a
    // command): while one lives, no wait of this process goes past the
    // moment the first one alive was made plus Wait(); once that is past, a
    // lock that is busy is refused at once. Bounds nest: the outermost one
    // counts.
    class TWaitBound {
    public:
        TWaitBound();
        ~TWaitBound();
        TWaitBound(const TWaitBound&) = delete;
        TWaitBound& operator=(const TWaitBound&) = delete;
    };

private:
    QString FKey;
    QString FEntry; // this process's entry of the lock
    QString FError;
    bool FHeld = false;
};
