#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "TProfileSession.h"
#include "TProfileWriteLock.h"
#include "TShellState.h"
#include "TUnattendedLog.h"

class TProfileLock;

// Why the automatic unload's rule keeps it from starting in this state
// (a lost link, a configuration not read, a command still running ...);
// empty when nothing of it does.
[[nodiscard]] QString UnloadBlockedCause(const TShellState& s);
// The message text with its cause after a colon, its own full stop moved to
// the end; the text alone when the cause is empty.
[[nodiscard]] QString WithCause(const QString& text, const QString& cause);

// The unattended run of a profile named on the command line, as a scheduler
// starts it: it opens the profile and holds it against a second run,
// connects when AutoConnect is on, runs the automatic unload (and with it
// the automatic export) when AutoUnload is on, writes every message to the
// profile's connection log and ends with its exit code: 0 when everything
// asked of it was done, 1 at the first failure, 2 when the unload was
// cancelled. It drives the connection and profile session; a window that
// is shown meanwhile only shows what the session does.
class TUnattendedRun {
public:
    // profileName: the command line's first parameter, which also heads
    // every log line.
    TUnattendedRun(TProfileSession& session, const QString& profileName);
    ~TUnattendedRun();
    TUnattendedRun(const TUnattendedRun&) = delete;
    TUnattendedRun& operator=(const TUnattendedRun&) = delete;

    // What whoever shows the run adds; every member may be empty.
    struct TShow {
        // Whether a command of the window (by tag) may run now, as its
        // button would allow it; empty: the session's rule, the logger
        // overview standing for the view a window would show.
        std::function<bool(int tag)> Allowed;
        // The state its commands are decided from (what the cause of a
        // refusal is read from); empty: the session's own, the logger
        // overview standing for the view a window would show.
        std::function<TShellState()> State;
        // The connection with what shows it; empty: the session's own.
        std::function<TProfileSession::TConnectEnd()> Connect;
        // The profile was opened; then a connection made (what follows it).
        std::function<void()> ProfileOpened;
        std::function<void(TProfileSession::TAfterConnect after)> Connected;
        // The run is going: nothing of it is to be used from here on.
        std::function<void()> Gone;
    };
    TShow Show;
    // The look-up of the named profile (its Name and SerialNo are taken);
    // empty: the profile list in the base folder.
    TProfileSession::TFindProfile FindProfile;

    // Where the run's messages go; the session's questions and boxes go
    // there unless whoever shows the run points them elsewhere.
    [[nodiscard]] TUnattendedLog& Log() { return FLog; }

    // Opens the named profile, holds it against a second run and loads it.
    // False when the run cannot go on (logged; ExitCode() says how it ends).
    bool Open();
    // The named profile was found (the log goes to its connection log).
    [[nodiscard]] bool ProfileFound() const { return FProfileFound; }
    // What follows the opening: the connection, the unload; then the end.
    // Returns the exit code.
    int Run();
    // Ends the run with code (the first end counts): what still waits on
    // the logger is aborted and the link closed. Returns the exit code.
    int End(int code);
    // The exit code (-1 while the run goes on).
    [[nodiscard]] int ExitCode() const { return FExitCode; }

private:
    [[nodiscard]] bool Allowed(int tag) const;
    // The state the session's rule decides the commands from.
    [[nodiscard]] TShellState RuleState() const;
    bool LockProfile();
    // A former Tamrix K9 is used only to be converted: the question (which
    // clears the logged data) is declined, and the link closed on purpose.
    void DeclineConversion();
    void Tell(const QString& text) const;

    TProfileSession& FSession;
    TUnattendedLog FLog;
    std::unique_ptr<TProfileLock> FLock;
    // All the run's waits for another process's save into the profile
    // folder share one bound, and each is logged as it begins.
    std::unique_ptr<TProfileWriteLock::TWaitBound> FWaitBound;
    std::unique_ptr<TProfileWriteLock::TWaitWatcherScope> FWatcher;
    bool FProfileFound = false;
    int FExitCode = -1;
};
