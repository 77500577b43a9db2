#pragma once

#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "ActionEnabling.h"
#include "TCommandOutcome.h"
#include "Prompter.h"
#include "ResultCode.h"
#include "TShellState.h"

class QTimeZone;
class TClock;
class TConfigStoreDevice;
class TLoggerCommunication;
class TLoggerProfile;

// The states of the connection and profile session.
enum class TSessionState {
    NoProfile,
    ProfileOpen,            // a profile open (or an offline configuration in hand), no link
    Connecting,             // the link is being opened, the logger identified and read
    ConnectedWithConfig,
    ConnectedWithoutConfig, // the link is up, the configuration not read (aborted or refused)
    CommandRunning,         // a command waits on the logger (or on a server)
    Closing,                // the window closes
};
[[nodiscard]] const char* SessionStateName(TSessionState state);
// The state the shell's state is in.
[[nodiscard]] TSessionState SessionStateOf(const TShellState& s);

// The rule of an action in the session's state: the enabling table of the
// window's actions with the session's ways out. Disconnect is at hand in
// every connected state, whether or not the configuration was read; while
// the session connects or a command runs only Abort (and About) are, and
// Abort is the way out then.
[[nodiscard]] TActionOutcome DecideSessionAction(int tag, const TShellState& s);

// The connection and profile session: the open profile, the
// device-operations object and the flags that say where the session
// stands, with one method for each change of state. The window shows the
// session and asks its questions; the unattended run and the tests drive
// the same object.
class TProfileSession {
public:
    TProfileSession();
    ~TProfileSession();
    TProfileSession(const TProfileSession&) = delete;
    TProfileSession& operator=(const TProfileSession&) = delete;

    std::unique_ptr<TLoggerProfile> Profile;
    // Shared with the operations that run in it: the object goes once no
    // call is inside it.
    std::shared_ptr<TLoggerCommunication> Comms;

    bool ProfileOpen = false;
    bool ConfigLoaded = false;
    bool LostPromptPending = false;
    bool Disconnecting = false;
    bool QuickConnecting = false;

    // Where the session tells what happened (a box, or the unattended
    // run's log): set by whoever drives it.
    std::function<void(const QString& text, TDialogType type)> Report;
    // The base data folder the profiles live under; empty: the settings'.
    [[nodiscard]] QString BaseFolder() const;

    // The open profile's folders and files.
    // A new, empty profile under the base folder.
    [[nodiscard]] std::unique_ptr<TLoggerProfile> NewProfile() const;
    // The folder the profile's files go to, with its Data and CDS folders.
    void MakeProfileFolders();
    // Removes a working profile's own folder (never another's).
    void RemoveWorkingFolder();
    // Files a working profile under the serial number it has learnt; the
    // problem when it could not be (empty when filed or nothing to file).
    [[nodiscard]] QString SaveWorkingProfile();
    // After the connection dialog gave the open profile a new name: a name
    // another profile has is refused, a profile filed under its name moves
    // with its folder. On refusal the old name is back and the user told.
    bool ApplyProfileRename(const QString& oldName, const QString& oldKey);
    // Profile writes whose failure the user is told of.
    bool SaveOpenProfile();
    bool SaveOpenPointers();

    // The device-operations object for the open profile, made anew (the
    // caller has let go of the one before).
    TLoggerCommunication& MakeComms(TClock& clock, TPrompter& prompter, const QTimeZone& zone,
                                    const QString& commandLineParameter);
    // What the connection steps need of whoever shows them.
    struct TLinkSteps {
        std::function<void(const QString& text)> Status; // a step on show ("" when done)
        std::function<void()> Renew;        // a new device object for the profile, wired
        std::function<void()> Reinitialise; // the device object re-aimed at the profile's settings
    };
    // Opens the link to the open profile's logger and has it say its type:
    // with the profile's own settings, then (scan, serial only) every speed
    // of the scan table. A speed that answers is kept (and the quick-connect
    // port and speed with it); with none the profile keeps its own. msg
    // gets the link's reason for a failure. True when the link is up.
    bool OpenLink(bool scan, QString& msg, const TLinkSteps& steps);
    // Why the link could not be had: refused (the logger answered with its
    // refusal), cut (the link could not be opened, msg says why), silent
    // (nothing answered on it); and the message built for it.
    [[nodiscard]] TCommandOutcome LinkFailureOutcome(const QString& msg) const;
    [[nodiscard]] QString LinkFailureMessage(const QString& msg) const;
    // The device's type and details after the link is up; false (told, the
    // link closed on purpose) when the logger is not one to go on with.
    bool ReadDeviceDetails();
    // The identity, device information and configuration after a profile
    // was opened or connected: read from the logger when connected (device
    // set and connected), else loaded from the stored files; ConfigLoaded
    // says whether the configuration is in hand.
    void AfterProfileOpened(TPrompter& prompter, TClock& clock, TConfigStoreDevice* device);

    // The identity check of a connection: the serial number of the logger
    // that answered against the open profile and the listed ones, before
    // anything of the connection is stored. False when the logger is not
    // the profile's and the connection must not go on (told, link closed).
    bool IdentifyLogger();

    // The window's device commands, each ended with its outcome (a failure
    // that closes the connection closes it; its message is built from the
    // outcome).
    // Fetch Pointers: the stored pointers are given up only once the logger
    // has answered.
    TCommandEnd FetchPointers();
    TCommandEnd ClearLogs();
    TCommandEnd SyncClock(int offsetMinutes);
    // Tells a failed window command from its outcome (nothing for Done, an
    // Abort, a close the program made or a refusal the command told itself);
    // linkLossTold is set when the message says the connection is gone.
    void TellFailure(const TCommandEnd& end, bool& linkLossTold) const;

    // Transitions.
    // A profile was opened (from the list, at the start, a recent entry);
    // configLoaded: its stored configuration is in hand.
    void ProfileOpened(bool configLoaded);
    // The offline wizard's profile: a configuration in hand, no stored profile open.
    void OfflineProfileMade();
    // The open profile was given up (closed, or replaced).
    void ProfileClosed();
    // The connection steps began: until they end only Abort is at hand.
    void BeginConnecting();
    // The link answered: what the logger holds is read from here on.
    void LinkUp();
    // The connection steps ended (the link up or not).
    void EndConnecting();
    // A command of the window began; its end, with the outcome.
    void BeginCommand();
    TCommandEnd EndCommand(TCommandEnd end);
    // The window is closing; it stays so.
    void BeginClosing();
    // A command on the device ended, a view's or the window's own: its end
    // as the device object told it (every command the user started, whoever
    // started it).
    void DeviceCommandEnded(const TCommandEnd& end);

    [[nodiscard]] bool Connecting() const { return FConnecting > 0; }
    [[nodiscard]] bool Closing() const { return FClosing; }
    [[nodiscard]] bool CommandRunning() const { return FCommands > 0; }
    // The last command's end, and how many commands have ended.
    [[nodiscard]] const TCommandEnd& LastEnd() const { return FLastEnd; }
    [[nodiscard]] int Ended() const { return FEnded; }
    // The last command on the device's end, and how many have ended.
    [[nodiscard]] const TCommandEnd& LastDeviceEnd() const { return FLastDeviceEnd; }
    [[nodiscard]] int DeviceEnded() const { return FDeviceEnded; }
    // The ends of the commands on the device after the first `ended` (as
    // DeviceEnded() counted them then), oldest first; only the latest few
    // are kept.
    [[nodiscard]] std::vector<TCommandEnd> DeviceEndsSince(int ended) const;

private:
    int FConnecting = 0;
    int FCommands = 0;
    bool FClosing = false;
    TCommandEnd FLastEnd;
    int FEnded = 0;
    TCommandEnd FLastDeviceEnd;
    int FDeviceEnded = 0;
    std::deque<TCommandEnd> FDeviceEnds;
};
