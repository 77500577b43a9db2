#pragma once

#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "ActionEnabling.h"
#include "LocalDataClear.h"
#include "ProfileOpenMark.h"
#include "TCommandOutcome.h"
#include "Prompter.h"
#include "ResultCode.h"
#include "TLoggerCommunication.h"
#include "TShellDeviceOps.h"
#include "TShellState.h"
#include "TUnloadFlow.h"
#include "UnloadActions.h"

class TClock;
class TForwardingPrompter;
class TConfigStoreDevice;
class TLoggerProfile;

[[nodiscard]] const char* SessionStateName(TSessionState state);
// The state the enabling reads: the session's own (s.Session), or a command
// running while the session rests and the window's own work runs (a
// command of the frame on show, a busy device object, a hold of the
// window's).
[[nodiscard]] TSessionState ActingState(const TShellState& s);

// The exit code of an unattended run that ended with an automatic unload:
// 0 when it was done and its export written, 2 when it was cancelled, else 1.
[[nodiscard]] int UnattendedUnloadExitCode(const TCommandEnd& end, bool exported);

// The rule of an action in the session's state: the enabling table of the
// window's actions with the session's ways out. Disconnect is at hand in
// every connected state, whether or not the configuration was read; while
// the session connects or a command runs only Abort (and About) are, and
// Abort is the way out then; while it waits for a lock or a folder another
// process holds, only Abort.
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
    // How the last connection's read of the logger's identity and
    // configuration ended: Done when it read all it asked for, else its
    // first failure.
    TCommandEnd ConfigReadEnd;
    // What is told of a connection whose configuration was not read: that
    // first, then what happened to the read (the logger stopped answering,
    // the link was lost, the logger refused) and the request that failed.
    [[nodiscard]] QString ConfigNotReadText() const;
    bool LostPromptPending = false;
    bool Disconnecting = false;
    bool QuickConnecting = false;

    // Where the session tells what happened (a box, or the unattended
    // run's log): set by whoever drives it; empty: a box of Prompter().
    std::function<void(const QString& text, TDialogType type)> Report;
    // The session's questions and boxes go to the prompter target gives at
    // the time of each one (the window's boxes, or the unattended run's
    // log); every box is counted in ToldCount.
    void SetPrompter(std::function<TPrompter&()> target);
    // Tells text as Report does, or in a box of Prompter().
    void Tell(const QString& text, TDialogType type) const;
    [[nodiscard]] TPrompter& Prompter();
    // Boxes shown since the session began (through Prompter(), and any
    // other box its driver counts in).
    int ToldCount = 0;
    // ToldCount when the running command asked the logger: a box told since
    // is the command's own word on its refusal.
    int CommandToldAt = 0;
    // The loss of the current connection was told (or there was no
    // connection yet): set when told, cleared when a connection is made.
    bool LinkLossTold = true;
    // A command failed, closed the link and said so: no lost-link prompt
    // follows. Cleared when a connection is made.
    bool ClosedAndTold = false;
    // What whoever drives the session shows of a command: the Abort bar of
    // a command that can be aborted, and the command's run (after it began,
    // before it ends).
    struct TCommandShow {
        std::function<void(bool shown)> AbortBar;
        std::function<void(bool running)> Running;
    };
    TCommandShow CommandShow;
    // Device waits and the PC clock (nullptr: the system clock); the zone of
    // Sync Clock and of the unload message's local times (invalid: the
    // system's); how the unload message writes sample times (empty: the
    // locale's short form).
    TClock* Clock = nullptr;
    QTimeZone Zone;
    QString DateFormat;
    [[nodiscard]] TClock& DeviceClock() const;
    [[nodiscard]] QTimeZone UsedZone() const;
    // A step or a result on show (the status line).
    std::function<void(const QString& text)> Status;
    // The store changed under an unload (also what a broken-off one kept).
    std::function<void(const TUnloadFlow::TOutcome& outcome)> StoreChanged;
    // The base data folder the profiles live under; empty: the settings'.
    [[nodiscard]] QString BaseFolder() const;
    // Before a command reads or writes under the data folder: when another
    // process moved the data folder whole (its setting names another
    // folder now), this session goes there too, the profile it has (never
    // one open at the old place: such a move is refused) and its device's
    // stores with it, so that nothing is made again at the old place. So
    // too when another window of this process moved it (its Preferences).
    void FollowDataFolder();
    // Why no command may act on the data folder now: the folder this
    // session worked in is not there any more, and nothing it can read
    // names where it went (a station whose settings are its own, after
    // another station moved the folder; or a drive or share out of reach).
    // Said naming the folder; empty while the folder is there.
    [[nodiscard]] QString DataFolderGone() const;

    // The recent-profiles list: entries are profile keys (a serial number
    // once a device was filed) or names; the first is the latest. Every
    // change is stored in the settings and told through RecentChanged.
    QStringList RecentProfiles;
    std::function<void()> RecentChanged;
    static constexpr int kRecentProfiles = 5;
    // The list as stored, cleaned (stored again only when cleaning changed it).
    void LoadRecentProfiles();
    // The open profile goes first (useName: under its name, else under the
    // key it is filed under now), and whatever else led to it gives way.
    void NoteRecentProfile(bool useName);
    // Drops the entries which says; true when any went.
    bool ForgetRecentProfiles(const std::function<bool(const QString& entry)>& which);
    // Drops entries of working profiles, and an entry that leads to the
    // same profile as an earlier one (found: the folder an entry leads to,
    // empty when unknown; empty function: the profile list's). An entry
    // whose profile cannot be reached now stays.
    void DropStaleRecentProfiles(const std::function<QString(const QString& entry)>& found);

    // The profile list read again; each of its problems told once a session.
    void LoadProfileList();
    void ReportProfileProblems(const QStringList& problems);

    // The open profile's folders and files.
    // A new, empty profile under the base folder.
    [[nodiscard]] std::unique_ptr<TLoggerProfile> NewProfile() const;
    // The folder the profile's files go to, with its Data and CDS folders.
    // True when the profile's folder was made here, now.
    [[nodiscard]] bool MakeProfileFolders();
    // Removes a working profile's own folder (never another's).
    void RemoveWorkingFolder();
    // Files a working profile under the serial number it has learnt; the
    // problem when it could not be (empty when filed or nothing to file).
    [[nodiscard]] QString SaveWorkingProfile();
    // Whether the last SaveWorkingProfile found the logger's number filed
    // under another profile, and so closed the link (the connection does
    // not go on).
    bool FNumberLetGo = false;
    // The open profile, filed by its name, lets go of the serial number
    // another profile is filed under, and the link to that logger closes;
    // what the user is told, refused (why the filing was refused) first.
    QString LetGoOfTakenNumber(const QString& refused);
    // After the connection dialog gave the open profile a new name: a name
    // another profile has is refused, a profile filed under its name moves
    // with its folder. On refusal the old name is back and the user told.
    bool ApplyProfileRename(const QString& oldName, const QString& oldKey);
    // Why nothing of the open profile, filed by its name (under key), can
    // be stored where this window thinks it is: another run filed it under
    // its logger's serial number meanwhile, and the list holds it there.
    // Empty when that is not so.
    [[nodiscard]] QString FiledMeanwhile(const QString& name, const QString& key) const;
    // Profile writes whose failure the user is told of.
    bool SaveOpenProfile();
    bool SaveOpenPointers();
    // A rename of a profile filed under its serial number is stored by the
    // save that follows it; what refuses it (another window or run opened
    // the profile) is asked again once that save holds its locks. Set by
    // ApplyProfileRename for that save only: the name it had, and the ask.
    struct TRenameStored {
        QString OldName;
        std::function<QString()> Refuse;
    };
    std::optional<TRenameStored> FRenameStored;
    // Tells what another window or run stored in place of values this one
    // had stored, as the open profile's saves and reads found it.
    void TellChangedElsewhere() const;

    // What whoever shows the session makes of its device object's reports:
    // a step or a traffic pulse (Status), a dropped link or a logger that
    // stopped answering (LinkLost), a cellular module that fell silent, the
    // device's gate taken or let go, the link closed on purpose (Closed;
    // empty: the session lets go of the object), and a device object made
    // for the session (Made). Every member may be empty.
    struct TCommsShow {
        std::function<void(const QString& text, bool transmit, bool receive, bool refresh)> Status;
        std::function<void()> LinkLost;
        std::function<void()> ModuleSilent;
        std::function<void()> ModuleRefused;
        std::function<void(TLoggerCommunication& comms, bool held)> Gate;
        std::function<void(TLoggerCommunication& comms)> Closed;
        std::function<void()> Made;
    };
    TCommsShow CommsShow;
    // The device object's reports wired to the session (its ended commands)
    // and to CommsShow; done for every object the session makes.
    void WireComms();

    // The device-operations object for the open profile, made anew (the
    // caller has let go of the one before) and wired.
    TLoggerCommunication& MakeComms(TClock& clock, TPrompter& prompter, const QTimeZone& zone,
                                    const QString& commandLineParameter);
    // The same with the session's clock, prompter and zone.
    TLoggerCommunication& MakeComms();
    QString CommandLineParameter;

    // Looks up a profile named at the start (a profile key or name) for a
    // fresh profile in place of the open one: true when found, its Name and
    // SerialNo set then. find: the look-up (empty: the profile list in the
    // base folder).
    using TFindProfile = std::function<std::optional<TProfileSummary>(const QString& name)>;
    bool FindStartProfile(const QString& name, const TFindProfile& find);

    // The open profile replaced (nullptr: none open); a device object made
    // for another profile is let go of first. ProfileReplaced is told.
    void ReplaceProfile(std::unique_ptr<TLoggerProfile> profile);
    std::function<void()> ProfileReplaced;
    // Opens the stored profile of that name and serial number in place of
    // the open one: its identity, device information and configuration as
    // stored (device: the connected device's reads, nullptr for none).
    // False, told, when its file cannot be read.
    bool OpenProfile(const QString& name, const QString& serialNo, TConfigStoreDevice* device = nullptr);
    // The open profile marked open in this window; another window or an
    // unattended run that has it open as well is told (the two may both
    // unload it: each stores and exports only what it brought).
    void MarkProfileOpen();
    // Who else has the profile under any of keys open now (a run, another
    // window of any process; this session's own mark is none).
    [[nodiscard]] std::optional<TProfileOpenMark::TOther> OpenElsewhere(const QStringList& keys) const;
    // Why the listed profile key (name, serialNo: its other texts) may not
    // be removed now: it is open here, in another window or in an
    // unattended run. Empty when it may.
    [[nodiscard]] QString WhyNotRemove(const QString& key, const QString& name, const QString& serialNo) const;
    // The folder of the open marks and the runs' locks.
    [[nodiscard]] QString OpenMarksFolder() const;
    // Opens the profile a recent entry leads to (no profile open before) and
    // puts it first in the list. False, told, when it cannot be loaded: no
    // profile is open then, and only an entry the readable profile list no
    // longer holds leaves the list (a data folder out of reach now, or a
    // damaged profile file, keeps it: a scheduled run of it needs it).
    bool OpenRecentProfile(const QString& entry, TConfigStoreDevice* device = nullptr);
    // Device objects let go of whose end waits for the command inside them
    // (or its caller) to return, each with the event level at or below which
    // the code that used it has returned.
    struct TRetiredComms {
        std::shared_ptr<TLoggerCommunication> Comms;
        int Level = 0;
    };
    std::vector<TRetiredComms> Retired;
    // Lets go of the device object: its reports go quiet (its gate is still
    // followed while a command runs in it), its link closes now (a call that
    // waits returns cancelled), and it goes once no call is inside it and
    // the code that made the call has returned (fromItsCall: the object
    // itself is on the stack). CommsReleased is told; without it the objects
    // whose code has returned go at once.
    void ReleaseComms(bool fromItsCall);
    std::function<void(bool fromItsCall)> CommsReleased;
    // Takes out the objects let go of whose code has returned (force: all).
    [[nodiscard]] std::vector<std::shared_ptr<TLoggerCommunication>> TakeReleased(bool force);
    // A device object's gate is held (the session's or one let go of).
    [[nodiscard]] bool GateHeld() const;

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
    // The link of the device object opened again under what uses it (an
    // editor's retry after a failed Send): the device must answer as a
    // logger (a TCP-server call that became a terminal is no way to send a
    // configuration). msg gets the link's reason for a failure.
    bool ReopenLink(QString& msg);
    // Its end: a failure closes what opened and is told (unless aborted); a
    // link that is back is a new connection (nothing lost, no reconnection
    // pending). True when the link is back.
    bool ReopenEnded(bool connected, bool aborted, const QString& msg);

    // How the connection steps ended.
    enum class TConnectEnd {
        NotLinked,  // no link (told, unless the user aborted)
        Terminal,   // a TCP-server call that became a terminal
        NotGoingOn, // the logger is not one to go on with (told, link closed)
        Connected,  // identified, its identity and configuration read and stored
    };
    // The connection steps of the open profile: the link (scan: every
    // serial speed), the device's details, the identity check, the profile
    // and the recent list stored, the identity and configuration read.
    // LinkNotOpened says whether the link could not be opened at all (a
    // wrong address or port). StateChanged is told once the link is up.
    TConnectEnd ConnectSteps(bool scan, const TLinkSteps& steps);
    bool LinkNotOpened = false;
    std::function<void()> StateChanged;
    // The whole connection for a driver without a window: the device object
    // made for the open profile, the steps, the session connecting meanwhile.
    TConnectEnd Connect(bool scan);

    // What follows a connection, decided from how it ended and what it read.
    enum class TAfterConnect {
        Nothing,          // no connection to go on with (told)
        Terminal,         // a TCP-server call that became a terminal: the terminal view
        Conversion,       // a former Tamrix K9, used only to be converted: the conversion is offered
        WithoutConfig,    // connected, the configuration not read: the view on show stays
        View,             // the configuration read: a view for the device
        ViewAndUnload,    // the same, then the automatic unload (AutoUnload)
    };
    [[nodiscard]] TAfterConnect AfterConnect(TConnectEnd end) const;
    // The view a connection with its configuration leads to: the view on
    // show built again for the device, or from the welcome page (content 0)
    // the logger overview.
    enum class TViewAfterConnect { ViewOnShow, Overview };
    [[nodiscard]] static TViewAfterConnect ViewAfterConnect(int contentOnShow);

    // The connection dialog on a profile (editMode: start from the profile,
    // else from the last quick connection): nullopt when cancelled, else
    // whether the serial ports are to be scanned.
    using TEditConnection = std::function<std::optional<bool>(TLoggerProfile& profile, bool editMode)>;
    // Edit: the dialog on the open profile. A name another profile has is
    // refused (the profile keeps the connection it had, in the session and
    // in its file); else the profile is open as edited, its recent entry
    // follows and its device object is let go of (the link is made anew
    // with the new settings). False when refused.
    bool EditProfile(const std::function<std::optional<bool>(TLoggerProfile& profile)>& edit);
    // One round of Quick Connect: the dialog (on the open profile, else on a
    // new one; cancelled: the profile as it was), then the connection it
    // asks for (connect: the whole connection, true when connected) under
    // the name typed, or as a working profile filed under the logger's
    // serial number once it answers. LinkNotOpened afterwards: the link
    // could not be opened at all, and the dialog is to be offered again.
    void QuickConnectOnce(const TEditConnection& edit, const std::function<bool(bool scan)>& connect);
    // How Quick Connect goes on: an editor whose link was lost (editorOnShow)
    // keeps its edits and has the same link opened again under it; after a
    // lost link the open profile reconnects as it is, without the dialog or
    // a scan; else the dialog's rounds (QuickConnect).
    enum class TQuickConnectWay { ReconnectInPlace, Reconnect, Dialog };
    [[nodiscard]] TQuickConnectWay QuickConnectWay(bool editorOnShow) const;
    // Quick Connect: rounds of QuickConnectOnce while the link could not be
    // opened at all (the dialog comes back with what was typed, to be put
    // right or cancelled); an unattended run has no second round. Ends when
    // the user cancels, a logger answered (also with a refusal), or nothing
    // answered on a link that opened.
    void QuickConnect(const TEditConnection& edit, const std::function<bool(bool scan)>& connect);
    // The state changed in a way that shows (caption, status).
    std::function<void()> ShowState;

    // The device's type and details after the link is up; false (told, the
    // link closed on purpose) when the logger is not one to go on with.
    bool ReadDeviceDetails();
    // The identity, device information and configuration after a profile
    // was opened or connected: read from the logger when connected (device
    // set and connected), else loaded from the stored files; ConfigLoaded
    // says whether the configuration is in hand.
    void AfterProfileOpened(TPrompter& prompter, TClock& clock, TConfigStoreDevice* device);
    // Tells a Brellow GT's module that refused the serial-number read, or
    // left it unanswered, when the command that read it (end) told nothing
    // of it: the connection goes on without the configuration. True when
    // told.
    bool TellGTSerialFailure(const TCommandEnd& end);

    // The identity check of a connection: the serial number of the logger
    // that answered against the open profile and the listed ones, before
    // anything of the connection is stored. False when the logger is not
    // the profile's and the connection must not go on (told, link closed).
    bool IdentifyLogger();

    // The window's device commands, each one command from its question to
    // its end and ended with its outcome (a failure that closes the
    // connection closes it; its message is built from the outcome and told).
    // Fetch Pointers: the stored pointers are given up only once the logger
    // has answered; the end pointer is shown.
    TCommandEnd FetchPointers();
    // The unload commands, each one command from its question to its end:
    // the automatic unload from the profile's pointers on (exported: the
    // automatic export wrote what it owed); the manual one over the range
    // the user types; Unload All over the whole memory.
    TCommandEnd AutomaticUnload(bool* exported = nullptr);
    TCommandEnd ManualUnload();
    TCommandEnd UnloadAll();
    // The unload flow of one unload command (manual: the profile's pointers
    // name the range).
    // range: the command's own pointers (none: the profile's).
    TUnloadFlow::TOutcome RunUnloadFlow(bool manual, TUnloadKind kind,
                                        const std::optional<TLoggerCommunication::TUnloadRange>& range = std::nullopt);
    // What unloads of this session that broke off stored and the profile
    // still owes to the automatic export, by profile file (NameKey of its
    // path): the window opens other profiles between, and what broke off on
    // one is still its own when the window comes back to it.
    std::map<QString, TUnloadFlow::TStoredInstants> BrokenOffOwed;
    [[nodiscard]] QString UnloadText(int count, const QDateTime& first, const QDateTime& last, bool convert) const;
    // Clear Logs, once the user agreed (No: cancelled, nothing asked).
    TCommandEnd ClearLogs();
    // Sync Clock: the offset asked of the user for the model, then set.
    TCommandEnd SyncClock();
    // Tells a failed window command from its outcome (nothing for Done, an
    // Abort, a close the program made or a refusal the command told itself);
    // linkLossTold is set when the message says the connection is gone.
    void TellFailure(const TCommandEnd& end, bool& linkLossTold) const;
    // Tells a failed command once: a refusal the command told in a box of
    // its own is marked told; a message that says the connection was closed
    // is the loss told (no lost-link prompt follows: one failure, one box).
    void TellCommandFailure(TCommandEnd& end);
    // Tells a command the user aborted once its change had gone out, naming
    // the command and the way on; false when the end was no such Abort.
    bool TellChangeUnawaited(const TCommandEnd& end, const QString& command, const QString& wayOn);

    // A command the user started failed on the device (no answer, or the
    // link dropped under it): once its code has returned, the user is told
    // which step failed, unless the command told something itself by then
    // (a box, or a text of its own left on the status line).
    struct TUntoldFailure {
        bool Pending = false;
        bool LinkLost = false;
        // The logger's refusal ("NAK 4") when it refused the request.
        QString Refusal;
        // The step on show when it failed (a status text), or the command's
        // name; empty when neither is known.
        QString Step;
        int Level = 0; // the event level its code returns to
        int ToldAt = 0;
        // The device's count of ended commands when it failed: the command's
        // own end comes after.
        int EndedAt = 0;
    };
    TUntoldFailure Failure;
    // Notes the first failure of the running command (shown: the text on
    // the status line; name: the command's name; level: the event level its
    // code returns to). Only the first counts: that is the step that failed.
    void NoteFailure(const QString& shown, const QString& name, int level);
    // Once the command's code has returned: tells the noted failure from its
    // outcome unless the command told it (a box since, or toldByText: a text
    // of its own on the status line). True when told.
    bool TellUntoldFailure(bool toldByText);
    // A text that tells nothing of a command: empty, a refusal of a press,
    // or the connection panel's state.
    [[nodiscard]] static bool SaysNothingOfTheCommand(const QString& text);

    // The lost link, looked at once no command holds the device. ToldCount
    // when the look was put off (a box since told the cut); -1: none.
    int LostToldAt = -1;
    // Tells the loss once when no reconnection is offered (promptApplies:
    // the state offers one; commandRunning: a command that reports its own
    // failure runs, so the loss counts as told). True when the reconnection
    // is to be offered.
    bool TellLostLink(bool promptApplies, bool commandRunning);
    // The reconnection offered with text: true when the user took it.
    bool OfferReconnection(const QString& text);

    // Transitions.
    // A profile was opened (from the list, at the start, a recent entry);
    // configLoaded: its stored configuration is in hand.
    void ProfileOpened(bool configLoaded);
    // The offline wizard's profile: a configuration in hand, no stored profile open.
    void OfflineProfileMade();
    // The open profile was given up (closed, or replaced).
    void ProfileClosed();
    // Close: the open profile given up, its device object let go of first.
    void CloseProfile();
    // The offline wizard's profile in place of the open one (its device
    // object let go of): a configuration in hand, no stored profile open.
    void TakeOfflineProfile(std::unique_ptr<TLoggerProfile> profile);
    // The connection steps began: until they end only Abort is at hand.
    void BeginConnecting();
    // The link answered: what the logger holds is read from here on.
    void LinkUp();
    // The connection steps ended (the link up or not).
    void EndConnecting();
    // A command of the session began: it holds the device's gate across
    // its requests and what it stores and shows between them (abortable: the
    // Abort bar is up while it runs); its end, with the outcome.
    void BeginCommand(bool abortable = false);
    TCommandEnd EndCommand(TCommandEnd end);
    // One command's run from its begin to its end: an exception that leaves
    // the command before its end still takes the session out of "command
    // running" (the gate let go, the Abort bar down), as the connection's
    // steps do, so a way out is left.
    class TCommandRun {
    public:
        TCommandRun(TProfileSession& session, bool abortable);
        ~TCommandRun();
        TCommandRun(const TCommandRun&) = delete;
        TCommandRun& operator=(const TCommandRun&) = delete;
        // The command's end, with its outcome (EndCommand).
        TCommandEnd End(TCommandEnd end);

    private:
        TProfileSession& FSession;
        bool FEnded = false;
    };
    // The window is closing; it stays so.
    void BeginClosing();
    // A wait for a lock or a folder another process holds began (the window
    // goes on painting and taking presses meanwhile): until it ends only
    // Abort acts. Waits nest (a save's wait inside a command).
    void BeginWaiting();
    void EndWaiting();
    // A wait's notices (on the windows' thread): every session of the
    // program is waiting from the first notice to the one that tells its
    // end, whichever of them the save belongs to, as the wait holds up all
    // of them and any of their windows may take presses meanwhile.
    static void WaitNoticed(bool first, bool ended);
    // A command on the device ended, a view's or the window's own: its end
    // as the device object told it (every command the user started, whoever
    // started it).
    void DeviceCommandEnded(const TCommandEnd& end);

    // The closes. Disconnect: the link's own closer (a close the program
    // made, never a lost connection) and the device object let go of; false
    // when the session has no device object.
    bool Disconnect();
    // The device object's closer closed its link on purpose (the user's
    // Disconnect, a logger restarted on purpose, an upgrade that told its
    // own failure): no lost connection, and the object is let go of. False
    // when it is not the session's object.
    bool LinkClosedOnPurpose(TLoggerCommunication& comms);
    // The window closes: what runs is aborted and the link (ops: the device
    // operations in use) closed; a broken link does not keep it open.
    void Close(TShellDeviceOps* ops);

    // The K8 console's question before its logger is left (a disconnection,
    // the window closing) while the console (contentId) is in one of its
    // modes: on Yes the logger resumes its normal work (a failed write closes
    // the connection through ops). False when declined: nothing changed.
    bool ConsoleResumeAgreed(int contentId, TShellDeviceOps* ops);
    // The question before the console (contentId) is entered, which
    // interrupts the logger's normal work; true when there is nothing to
    // ask (no console) or the user agreed.
    bool ConsoleEnterAgreed(int contentId);
    // The console's mode written to the logger (entering it, or resuming
    // normal work) through ops; a write that fails closes the connection.
    static void SendConsoleMode(quint16 mode, bool entering, TShellDeviceOps* ops);

    // The session's part of the shell state (no view on show, no window's
    // flags).
    [[nodiscard]] TShellState ShellState() const;
    // Where the session stands, as its transitions set it (the window's
    // state adds its views' and the frame's work to this): the work it is
    // in, the latest begun (the close above all), or else where it rests.
    [[nodiscard]] TSessionState State() const;
    [[nodiscard]] bool Connecting() const { return In(TSessionState::Connecting); }
    [[nodiscard]] bool Closing() const { return In(TSessionState::Closing); }
    [[nodiscard]] bool CommandRunning() const { return In(TSessionState::CommandRunning); }
    [[nodiscard]] bool Waiting() const { return In(TSessionState::Waiting); }
    // The link dropped under the session (its device object told so).
    void LinkDropped();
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
    // The running command left without an end (an exception passed): the
    // session out of "command running", no end counted.
    void LeaveCommand();
    // Reads the stored recent-profiles list, makes change to it and stores
    // it (when it changed); this window's copy becomes what is stored. True
    // when change changed it.
    bool ChangeRecentProfiles(const std::function<void(QStringList& entries)>& change);
    QStringList FReportedProfileProblems;
    // Unloads the range given and tells a failure.
    TCommandEnd RunRangeUnload(TUnloadKind kind, const TLoggerCommunication::TUnloadRange& range);
    // The end of the running command from its result: the outcome the
    // result tells, or the device's note of the request that failed.
    [[nodiscard]] TCommandEnd CommandEndFrom(TResultCode r, const QString& step) const;
    std::unique_ptr<TForwardingPrompter> FPrompter;
    std::unique_ptr<TProfileOpenMark> FOpenMark;
    // The data folder this session last worked in, and the last one it
    // found there as a folder.
    QString FWorkedIn;
    QString FSeenBaseFolder;
    // The gate the running command holds, and whether it shows the Abort bar.
    std::unique_ptr<TLoggerCommunication::TCommand> FCommandGate;
    bool FCommandAbortable = false;
    // Where the session rests (no profile, a profile open, connected with
    // or without its configuration), set by the transitions that change
    // it; and the work it is in, the latest begun last.
    TSessionState FRest = TSessionState::NoProfile;
    std::vector<TSessionState> FWork;
    [[nodiscard]] bool In(TSessionState work) const;
    void BeginWork(TSessionState work);
    void EndWork(TSessionState work);
    // The resting state after a transition, from what it left: the open
    // profile, its configuration and the link.
    void Rest();
    TCommandEnd FLastEnd;
    int FEnded = 0;
    TCommandEnd FLastDeviceEnd;
    int FDeviceEnded = 0;
    std::deque<TCommandEnd> FDeviceEnds;
    // What a clear or a removal took out of a store is no longer any
    // unload's of this window to tell (BrokenOffOwed).
    void ForgetStoreGone(const TStoreGone& gone);
    int FStoreGoneWatch = 0;
};
