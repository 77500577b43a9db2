#pragma once

#include "ResultCode.h"
#include "HeldPrograms.h"
#include "ImagePlan.h"
#include "TCommandOutcome.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <cstdint>
#include <functional>
#include <optional>
#include <map>
#include <memory>
#include <vector>

class TClock;
class TIniFile;
class TLoggerProfile;
class TPmInterfaceVantelo;
class TPmPelmoraProtocol;
class TPrompter;
struct TCameraImage;
struct TImagePlan;
struct TLoggedRecord;
struct TText;

// What an unload does besides storing samples; the shell fills it from its
// settings before each unload.
struct TUnloadOptions {
    bool WriteCSV = false;
    QString CSVFolder;
    QLocale Locale = QLocale::c();
    // Automatic unloads of a Tamrix K4 FX start at the device's own start
    // pointer and repeat while records keep coming.
    bool LoggerSOD = false;
};

// The one object through which every view works with a device: it owns the
// link and the packet protocol of the open profile and performs every device
// operation on the user-interface thread, pumping events on the injected
// clock while it waits.
//
// Failure rule of every operation: a request that fails calls OnNotify with
// this object unless the result is Cancelled, and the operation returns the
// request's result. Operations that talk to a cellular module through AT
// commands report failure only through their result.
//
// One command at a time (docs/device.md): every operation enters the gate
// of this object. While an operation (or a TCommand) holds it, the calls it
// makes itself pass, and so does everything else at its event level; a call
// that comes from an event handled while it waits is refused with Busy and
// sends nothing. The window follows the gate through OnGate. The object is
// held by shared ownership: an operation keeps it alive until it returns.
class TLoggerCommunication : public std::enable_shared_from_this<TLoggerCommunication> {
public:
    // sender, text, transmit pulse, receive pulse, refresh all actions.
    using TStatusCallback = std::function<void(TLoggerCommunication& sender, const QString& text, bool transmit,
                                               bool receive, bool refresh)>;
    using TNotifyCallback = std::function<void(TLoggerCommunication& sender)>;

    // Not connected, not busy, no profile, no link, callbacks unset.
    TLoggerCommunication(TClock& clock, TPrompter& prompter);
    // Closes an open link.
    ~TLoggerCommunication();
    TLoggerCommunication(const TLoggerCommunication&) = delete;
    TLoggerCommunication& operator=(const TLoggerCommunication&) = delete;

    // What holds the gate: a command the user started (the window greys
    // what would cut it) or a poll of a timer (the window stays as it is).
    enum class TWork { Command, Poll };
    // Holds the gate for the scope of a command made of several calls (and
    // of the database work they depend on), so that no other command comes
    // between them. Refused (false) when another command holds the gate: a
    // command then says so in the status text, a poll says nothing; either
    // way nothing is sent. A null object (no device) is no gate to hold.
    class TCommand {
    public:
        explicit TCommand(TLoggerCommunication* comms, TWork work = TWork::Command);
        explicit TCommand(TLoggerCommunication& comms, TWork work = TWork::Command) : TCommand(&comms, work) {}
        ~TCommand();
        TCommand(const TCommand&) = delete;
        TCommand& operator=(const TCommand&) = delete;
        [[nodiscard]] bool Entered() const { return FEntered; }
        explicit operator bool() const { return FEntered; }

    private:
        TLoggerCommunication* FComms = nullptr;
        // Keeps the object while the command runs, whoever lets it go.
        std::shared_ptr<TLoggerCommunication> FKeep;
        bool FEntered = false;
    };
    // A switch for a command that takes the gate in one call and lets it go
    // in another (an editor's send across its requests and their retries):
    // true holds the gate of the device `comms` gives at that moment, false
    // lets it go.
    [[nodiscard]] static std::function<void(bool held)> CommandSwitch(std::function<TLoggerCommunication*()> comms);
    // A command holds the gate (an operation runs, or a TCommand is held).
    [[nodiscard]] bool CommandActive() const { return FGateDepth > 0; }
    // The gate is held by a command the user started, not by a poll.
    [[nodiscard]] bool CommandShown() const { return FGateDepth > 0 && FGateWork == TWork::Command; }
    // Whether a command started here and now would be let in: the gate is
    // free, or held at this event level (the holder's own nested work).
    [[nodiscard]] bool MayEnter() const;
    // The event level of the outermost holder (while the gate is held).
    [[nodiscard]] int GateLevel() const { return FGateLevel; }
    // Told when the gate is taken (true) and let go (false) by the outermost
    // holder.
    std::function<void(TLoggerCommunication& sender, bool held)> OnGate;
    // The end of each command the user started (the outermost hold of the
    // gate as a TWork::Command), as a value: Done unless something of it
    // failed, else its first failure: the logger's refusal (with the
    // logger's reason), a request left unanswered, the link gone, the Abort
    // button, the link closed on purpose, or the command's own refusal of
    // what it was given or found (Refused without a reason; Told when it
    // said why in a box of its own). Told when the command lets the gate
    // go, also after its link was closed, so a follower sees every
    // command's end; the command's own code reads it from CommandEnd().
    std::function<void(TLoggerCommunication& sender, const TCommandEnd& end)> OnCommandEnd;
    // The end of the command that holds the gate, so far, or of the last
    // one once it let go.
    [[nodiscard]] const TCommandEnd& CommandEnd() const { return FCommandEnd; }
    // The latest failure a command met (CommandEnd keeps its first), and how
    // many failures commands have met: a command of several steps that goes
    // on after a failure names each step's own cause.
    [[nodiscard]] const TCommandEnd& LatestFailure() const { return FLatestFailure; }
    [[nodiscard]] quint64 FailuresNoted() const { return FFailuresNoted; }
    // A command refuses what it found before it changed the logger (a
    // value the logger told that it cannot use, a file it cannot read);
    // told: the user was told why in the command's own box.
    void RefuseCommand(bool told);
    // Told when the link was closed on purpose (Disconnect, CloseLink): the
    // owner lets go of this object; it is no lost connection.
    TNotifyCallback OnClosed;
    // Set to 1 by the K8 configuration send; the shell reads and clears it.
    quint8 K8ConfigSent = 0;
    // Requests of the last configuration write (SendConfig,
    // UpdateCommsAddress, UpdateSecurityString) the logger may have taken,
    // which may have changed what it holds: the plan blocks it
    // acknowledged, a write that went out and got no answer (the answer may
    // be what was lost; only a refusal says it was not taken), or the K8
    // commit once it went out. Above 0 after a failed write: the logger may
    // hold part of the new configuration. The Brellow GT text is stored as
    // one whole and never counts.
    int SendBlocksTaken = 0;
    // The blocks of the last configuration send (SendConfig of a
    // register-image model) the logger holds as sent: each one it
    // acknowledged, and one whose answer was lost that the logger, asked
    // again, showed it holds. A block that went out unanswered and could not
    // be read back is not among them: nobody knows what the logger holds
    // there. SendBlocksPlanned counts the blocks the send was to write.
    struct TBlockHeld {
        TPlanSource Source = TPlanSource::Image;
        quint32 First = 0;
        quint32 Length = 0;
    };
    std::vector<TBlockHeld> SendBlocksHeld;
    // The blocks of the last configuration send that went out unanswered
    // and could not be read back (the link gone, a refusal after a retry):
    // the logger may hold them as sent, or as before.
    std::vector<TBlockHeld> SendBlocksUnknown;
    int SendBlocksPlanned = 0;
    // K8 family: the comms address the logger confirmed the last
    // configuration send from, where it answers now; none when the send
    // was not confirmed.
    std::optional<int> K8ConfirmedAddress;
    TStatusCallback OnStatus;
    TNotifyCallback OnNotify;
    // Told when a Brellow GT module left a command unanswered, or refused it
    // with "ERROR": those operations notify nobody else, but the window
    // follows them to tell a command that ended so.
    TNotifyCallback OnModuleSilent;
    TNotifyCallback OnModuleRefused;
    // The operation abort flag (the shell's Abort button); polled at every wait step.
    std::function<bool()> AbortCheck;
    // The way back of a command that changed the logger's state (its
    // programs stopped, console mode entered): within this scope the Abort
    // is not read, so the steps that put the logger back as it was run even
    // when the window still holds the Abort that cut the command short. A
    // link closed on purpose still ends them.
    class TAbortSpared {
    public:
        explicit TAbortSpared(TLoggerCommunication& comms) : FComms(comms) { ++FComms.FAbortSpared; }
        ~TAbortSpared() { --FComms.FAbortSpared; }
        TAbortSpared(const TAbortSpared&) = delete;
        TAbortSpared& operator=(const TAbortSpared&) = delete;

    private:
        TLoggerCommunication& FComms;
    };
    // Starts the programs a command stopped, on its way back: Abort does
    // not cancel it.
    [[nodiscard]] TResultCode RestartPrograms();
    // How long a TCP server link waits for its logger to call in: an hour,
    // so that an unattended run whose logger never calls ends.
    static constexpr int kCallInLimitMs = 60 * 60 * 1000;
    int CallInLimitMs = kCallInLimitMs;
    // The data storage root, ending with a separator: the connection log lives here.
    QString BaseFolder;
    // The first command-line parameter, written into every connection-log line.
    QString CommandLineParameter;
    TUnloadOptions UnloadOptions;
    // The zone of the PC's local clock that SyncClock starts from; invalid:
    // the system's zone.
    QTimeZone Zone;

    [[nodiscard]] bool Connected() const { return FConnected; }
    [[nodiscard]] TLoggerProfile* Profile() const { return FProfile; }
    // Null until InitialiseInterface built them.
    [[nodiscard]] TPmInterfaceVantelo* Link() const { return FLink.get(); }
    [[nodiscard]] TPmPelmoraProtocol* Protocol() const { return FProtocol.get(); }
    [[nodiscard]] TClock& Clock() const { return FClock; }

    // Remembers the profile (not owned) and builds the link of its connection
    // type with the protocol on it (retries, RetryTime * 1000 ms). Returns 1.
    int InitialiseInterface(TLoggerProfile& profile);
    // The same on a link built elsewhere (a simulated line of a benchmark);
    // the profile's retry settings still apply.
    int InitialiseInterface(TLoggerProfile& profile, std::unique_ptr<TPmInterfaceVantelo> link);
    // Opens the link (a TCP server first waits for the logger to call in) and,
    // with checkType, reads the device type. reason receives why the link did
    // not open, or "TERMINAL" when the user chose the terminal for a TCP-server
    // logger that does not answer. Returns the connected flag.
    [[nodiscard]] bool Connect(bool checkType, QString& reason);
    // Identifies the device and sets the profile's logger type. Non-zero when
    // the type could not be read or is not supported; the link stays open.
    [[nodiscard]] TResultCode ReadDeviceDetails();
    // Brellow GT modules get their restart command first. Returns the
    // connected flag afterwards. Never notifies: the owner finds the link
    // closed, as after a device that stopped answering (a view gives up on
    // a logger that does not answer this way).
    bool Disconnect();
    // The link's own closer, the one way the program closes a link on
    // purpose (the user's Disconnect, a device restarted on purpose, a
    // failed upgrade that told its own failure): Brellow GT modules get their
    // restart command unless a call waits on the line; the link closes at
    // once, a call that waits returns Cancelled (or its link's own error)
    // and notifies nothing; OnClosed is told. Never refused.
    void CloseLink();
    // The link was closed on purpose since it was last opened.
    [[nodiscard]] bool ClosedOnPurpose() const { return FClosedOnPurpose; }

    // Identity.
    [[nodiscard]] TResultCode ReadSerialNumber();
    [[nodiscard]] TResultCode ReadDeviceInfo();
    // Types 11-15, 17, 18: the device's 32-bit configuration identifier; other
    // types leave id untouched and give Done.
    [[nodiscard]] TResultCode ReadConfigIdentifier(quint32& id);

    // Reads the whole configuration of the profile's model. The profile's
    // image (and lookup and sampler blocks) change only when the whole read
    // succeeded.
    [[nodiscard]] TResultCode GetConfig();

    // Live values and other reads.
    [[nodiscard]] TResultCode ReadCurrentValues();
    // The device clock as the device keeps it (a Qt::UTC date-time with its fields).
    [[nodiscard]] TResultCode ReadClock(QDateTime& time);
    // count 1..240; the words land in the buffer only on Done.
    [[nodiscard]] TResultCode ReadRegisters(quint16* words, int firstRegister, int count);
    // Type 13: the 1,000 bytes of SDI-12 device records; other types read nothing.
    [[nodiscard]] TResultCode ReadSdi12Devices(QByteArray& buffer);
    // The model's program-version block in one memory read: 48 bytes at
    // 0x0FD0 (types 12, 15), 64 at 0x7FA0 (13), 64 at 0x1FA0 (14), 28 at
    // 0x5000 (17, 18). Those bytes of buffer (at least 64) are zero-filled
    // first and get the reply only on Done; other types read nothing.
    [[nodiscard]] TResultCode ReadVersionBlock(quint8* buffer);
    // Done when the module reported its signal quality, NoReply otherwise.
    [[nodiscard]] TResultCode ReadSignalQuality();
    // Appends one line to <BaseFolder><serial number>.log.
    void WriteConnectionLog(const QString& text);

    // Unloads the records between the profile's pointers into its sample
    // store (and the camera images), then moves and saves the pointers.
    // count is the number of samples whose stored record the unload changed
    // (new to the store, or held with another value); first and last the device times
    // of the earliest and the latest sample or camera picture, which a clock
    // set back puts elsewhere than at the ends (invalid when none came).
    // stored, when given, gets those changed instants by data id (the
    // camera id for pictures), ascending; of a transfer that broke off,
    // what the store kept of what arrived; else empty unless Done.
    // note, when set, writes what the instants it changes in the store owe (the
    // automatic export's record) into the profile file before the store holds
    // them (in its turn of the profile's writers); the pointers move after.
    using TOwedNote = std::function<void(const std::map<int, std::vector<qint64>>& stored, TIniFile& profileFile)>;
    // range, when given, is the command's own copy of the pointers to
    // unload between (a manual range, the whole memory, or -1 for pointers
    // forgotten): the profile's pointers are read from it, and change, in
    // memory and on disk, only when the unload is done.
    struct TUnloadRange {
        int SOD = 0;
        int EOD = 0;
    };
    // fetched, when given, gets the number of records the logger gave (those
    // the store held already with the same values among them; 0 unless Done)
    // and the device times of the earliest and the latest of them, so that a
    // range unloaded again is told as already stored, with its period.
    // Instants holds the instants of those records by data id, each list
    // ascending without repeats: a sample the logger gave again is this
    // unload's, though an earlier (broken-off) unload stored it.
    struct TFetchedRecords {
        int Count = 0;
        QDateTime First;
        QDateTime Last;
        std::map<int, std::vector<qint64>> Instants;
    };
    [[nodiscard]] TResultCode UnloadData(int& count, QDateTime& first, QDateTime& last, bool manual,
                                         std::map<int, std::vector<qint64>>* stored = nullptr,
                                         const TOwedNote& note = {},
                                         const std::optional<TUnloadRange>& range = std::nullopt,
                                         TFetchedRecords* fetched = nullptr);
    // Why the logger's data pointers name no records the unload could read:
    // a start past the end, a pointer past the record capacity (the
    // profile's, as the logger reported it; 0: not reported), or, without
    // a capacity, the erased word. Empty when they can be unloaded.
    static constexpr quint32 kErasedPointer = 0xFFFFFFFFu;
    [[nodiscard]] static QString PointersRefusal(quint32 start, quint32 end, quint32 capacity);
    // Lets the device report its own pointers, as if the profile's were
    // forgotten: once it has, SOD and EOD are the device's end-of-data
    // pointer, in memory and on disk; a failure leaves them as they were.
    [[nodiscard]] TResultCode FetchPointers();

    // Device settings.
    // Sets the device clock to the PC's local time plus minutes (the fields
    // as they read; the device keeps no zone). A Brellow GT module gets the
    // AT clock command and reports a module that did not answer OK only
    // through the result.
    [[nodiscard]] TResultCode SyncClock(int minutes);
    // Erases the device's logged records; says so to the user on success.
    [[nodiscard]] TResultCode ClearLogs();
    // The K8 command console: entering writes value to the enter register,
    // leaving to the resume register, without waiting for a reply, so Done
    // says only that the write went out.
    [[nodiscard]] TResultCode SetCommandMode(quint16 value, bool entering);

    // Configuration sending. mask: the section mask of types 12, 13 and 14
    // (bits the model does not define are ignored; other types ignore it).
    // changes: the K8 family's change list (parameter indexes, consumed from
    // the back; after a failure it holds what was not sent), required for
    // types 17 and 18. Types without a sender give Done without a request.
    // The profile is only read.
    [[nodiscard]] TResultCode SendConfig(quint32 mask, std::vector<std::int32_t>* changes = nullptr);
    // The Brellow GT text on the module ("config" script or "/config" file);
    // a text field holding a line break or another control character is
    // refused (BadArgument) before anything is sent. NoReply when the module
    // did not take the text. Never notifies.
    [[nodiscard]] TResultCode SendBrellowGTConfig();
    // The changed K8 parameters as delta blocks through register 58 into an
    // emptied hold, then the commit 63 := 63 without reply; Done only when
    // the logger's configuration identifier (registers 59-60) changed, read
    // from the new comms address when the records carry one. A commit lost
    // on the line is written again (docs/protocol.md). Sets K8ConfigSent.
    [[nodiscard]] TResultCode SendK8Config(std::vector<std::int32_t>& changes);

    // Comms address, security string. UpdateCommsAddress writes the new
    // address to memory 1070 from the old one; only when the device took it
    // do the profile's CommsAddr and calibration copy change and its identity
    // get saved. UpdateSecurityString writes the 12-byte field at memory
    // 1236 (the text and zeros); a text of more than 11 single-byte
    // characters is refused unsent (BadArgument, with a message), never cut.
    [[nodiscard]] TResultCode UpdateCommsAddress(qint16 address);
    [[nodiscard]] TResultCode UpdateSecurityString(const QString& text);

    // Register service operations: one or two requests each, the failure
    // rule applied. Out values and buffers change only on Done.
    // count 0..240.
    [[nodiscard]] TResultCode WriteRegisters(const quint16* words, int firstRegister, int count);
    // Register 9990 := 1, then := 0.
    [[nodiscard]] TResultCode TriggerManualSample();
    // Register 89 := 1 without reply.
    [[nodiscard]] TResultCode SendCheckSWV();
    // Registers 204-208 (5 words) and 170-179 (10 words).
    [[nodiscard]] TResultCode ReadRawAnalogInputs(quint16* words5);
    [[nodiscard]] TResultCode ReadRawDedicatedInputs(quint16* words10);
    // Registers 101-102: the service-log size in bytes, low word first. Any
    // failure, a cancel included, also shows the cannot-connect message.
    [[nodiscard]] TResultCode ReadServiceLogSize(quint16* words2);
    // Up to 480 bytes of the service log (database 0x8888) from offset;
    // count even, 2..480.
    [[nodiscard]] TResultCode ReadServiceLogChunk(quint8* buffer, int offset, int count);
    // The 480-byte message buffer (database 208).
    [[nodiscard]] TResultCode ReadMessageBuffer(quint8* buffer480);
    // Appends an entry to the device's service log (memory 0x8888) in pieces
    // of at most 254 payload bytes; payload holds at least length bytes.
    [[nodiscard]] TResultCode WriteServiceLogEntry(quint32 time, quint16 code, quint8 length,
                                                   const QByteArray& payload);
    // Register 216 := 0 and register 222 := 0.
    [[nodiscard]] TResultCode StartSdi12Scan();
    [[nodiscard]] TResultCode StopSdi12Scan();
    // Registers 217 and 218.
    [[nodiscard]] TResultCode ReadSdi12ScanProgress(quint16& first, quint16& second);
    // The 128-byte console block as 64 registers from 218: the mode's low
    // byte, the text, zeros. A text of more than 127 single-byte characters
    // is refused unsent (BadArgument, with a message).
    [[nodiscard]] TResultCode SendSdi12Command(quint16 mode, const QString& text);
    // Registers 213 and 214.
    [[nodiscard]] TResultCode ReadDiagnosticsMode(quint16& first, quint16& second);
    // Without reply: the number to register 209 (on) or 210 (off); the level
    // to 211 (on) or 212 (off).
    [[nodiscard]] TResultCode SetMessageTypeMask(quint16 messageType, bool on);
    [[nodiscard]] TResultCode SetMessageLevelMask(quint16 level, bool on);
    // An audio file to partition 0..3 at index, in blocks of function 28.
    [[nodiscard]] TResultCode SendAudioFile(const QString& path, int partition, int index);

    // Program control. ReadBankStatus leaves word as it was for the models
    // without banks (16-19) and sends nothing.
    [[nodiscard]] TResultCode ReadBankStatus(qint16& word);
    [[nodiscard]] TResultCode StopProgram();
    [[nodiscard]] TResultCode StartProgram();
    // Erases logged data and configuration, waits for the erase (K8 family:
    // polls the end-of-data pointer at address 1, where a cleared K8
    // answers; Tamrix K4 FX: the same poll), zeroes the profile's image,
    // moves a K8 to address 1 (saved), re-reads the device and says so.
    [[nodiscard]] TResultCode ClearDevice();
    // Banks 3, 2, 1 (types 5, 9, 10, 13, 14), 2, 1 (11) or 1 (8, 12, 15);
    // the first failure ends it.
    [[nodiscard]] TResultCode DeleteSoftwareBanks();
    // Checks that the device answers, writes 0xA55A to register 0 (types
    // 12-15, 17, 18) and waits 15 s on the clock; FX types then re-read the
    // device information. A device that did not answer is reported to the
    // user, unless the caller tells the failure itself (tellSilence false),
    // so that one failure is told in one box, the one naming its cause.
    [[nodiscard]] TResultCode WaitForFXActivation(bool tellSilence = true);
    // An FX model's activation read back: its version block is read before
    // the activation word and again after the wait, and Taken says whether
    // the pending programs run now (FxActivationTaken). Stage names the step
    // a failure ended at; reads that fail are returned untold, a failed
    // activation as WaitForFXActivation tells it.
    struct TFxActivation {
        enum class TStage { ReadBefore, Activate, ReadAfter, Judged };
        TStage Stage = TStage::ReadBefore;
        QByteArray Before;
        QByteArray After;
        bool Taken = false;
    };
    [[nodiscard]] TResultCode ActivateFXReadBack(bool tellSilence, TFxActivation& activation);
    // ReadDeviceInfo that keeps the profile's configuration image.
    [[nodiscard]] TResultCode RefreshDeviceInfo();

    // Device upgrade: firmware file, software list (paths split at commas
    // only: bank 1, 2, 3), OpenAT list (Q24 file, Q26 file), stop flag.
    // Programs stopped here are started again before it returns, whatever
    // failed in between (the start ignores the Abort button); only the
    // conversion file leaves them stopped. A failed OpenAT step does not end
    // the upgrade: the programs are started and the version read, and then
    // its result is returned without the success text.
    // What the logger runs and holds is read before its first change, so
    // that a file whose last block's reply was lost is judged by what the
    // logger holds afterwards: only the package's version (versions, when
    // known), new since that first read, counts as the file gone in.
    [[nodiscard]] TResultCode UpgradeDevice(const QString& firmwareFile, const QString& softwareList,
                                            const QString& openATList, bool stop,
                                            const TUpgradeVersions& versions = {});
    // Software banks from a comma-separated list of paths; an empty entry
    // is an unreadable file. Brellow GT models: one script or program file
    // named BrellowGT_<number>.pyc or .bin (BadArgument otherwise or when
    // unreadable; NoReply when the module refused it).
    [[nodiscard]] TResultCode SendSoftwareList(const QString& softwareList);

    // Brellow GT module programs (type 19, "/mod/BrellowGT_nnn.bin") and
    // scripts (type 16, "BrellowGT_nnn.pyc"): the stored (inactive) and the
    // active or running generation. Values are set only for entries whose
    // name follows that pattern; others are skipped. NoReply when the module
    // answered "ERROR" (the values already set stay set).
    [[nodiscard]] TResultCode ReadGTScripts(qint32& storedSize, qint16& storedNumber, qint32& activeSize,
                                            qint16& activeNumber);
    [[nodiscard]] TResultCode ReadGTPrograms(qint32& storedSize, qint16& storedNumber, qint32& runningSize,
                                             qint16& runningNumber);
    // The generation a Brellow GT module runs (empty: none), judged as
    // every upgrade judges it before it changes anything: a module that
    // holds no program yet refuses its inventory and runs none (Done);
    // Refused when it holds generations and will not say which runs.
    [[nodiscard]] TResultCode ReadGTRunning(QString& running);
    // Makes the new generation active and removes the old one (none when
    // the old name is empty: the module ran no generation). Names must
    // follow the generation pattern (BadArgument unsent otherwise).
    // A switch whose module may have taken the new generation and then left
    // a step unconfirmed (the removal of the old one refused or unanswered,
    // or the answer to the switch itself lost) fails as that step failed,
    // and what the module holds afterwards is read back: GTSwitchReadBack.
    [[nodiscard]] TResultCode SwitchGTScript(const QString& newName, const QString& oldName);
    [[nodiscard]] TResultCode SwitchGTProgram(const QString& newName, const QString& oldName);
    // What the module told after the last switch that failed past its
    // switch command: the generation it runs ("" when none) and whether the
    // old generation is still stored. Nothing when the switch did not get
    // that far, or the module did not tell.
    struct TGTSwitchReadBack {
        QString Running;
        bool OldKept = false;
    };
    [[nodiscard]] const std::optional<TGTSwitchReadBack>& GTSwitchReadBack() const { return FGTSwitchReadBack; }
    // How far the last switch went: its switch command never went out,
    // went out unconfirmed (the module may run either generation), or was
    // confirmed (the module runs the new one).
    enum class TGTSwitchReached { Nothing, SwitchSent, SwitchTaken };
    [[nodiscard]] TGTSwitchReached GTSwitchReached() const { return FGTSwitchReached; }
    // Whether the last UpgradeDevice sent the device anything that may have
    // changed it; false after a refusal before the first such request.
    [[nodiscard]] bool UpgradeTouchedDevice() const { return FUpgradeTouched; }
    // The Brellow GT generation whose store the last UpgradeDevice sent to
    // the module (empty when none went out): a store whose line went after
    // it may be held by the module, which only the module can tell.
    [[nodiscard]] const QString& GTStoreSent() const { return FGTStoreSent; }

    // Loads OpenAT firmware into the cellular module of a logger on the
    // serial link: pass-through, module identification and guards, download
    // mode, XMODEM (128-byte blocks), restart, version. The link's speed and
    // receive handler are restored on every path. A module that takes no
    // OpenAT (Maxon, silent, unknown, or a Brellow FX module that needs its
    // own firmware first), a declined warning and a link other than the
    // serial line load nothing and give Done, after telling the user why
    // (OpenATNotLoaded); a failed transfer gives NoReply, an unreadable file
    // BadArgument, the Abort button Cancelled.
    [[nodiscard]] TResultCode UpgradeOpenAT(const QString& openATList);
    // Whether the last OpenAT step ended Done with nothing loaded (a module
    // that takes none, a declined warning, a link other than the serial
    // line); the user has been told why.
    [[nodiscard]] bool OpenATNotLoaded() const { return FOpenATNotLoaded; }

    // Model conversions, Tamrix K9 X to K9 FX and K4 to K4 FX: the conversion
    // file <BaseFolder>Programs/Tamrix<K9FX|K4FX>_Conversion.fls, reconnection
    // as the new model at 115,200 bit/s (saved in the profile file at once),
    // OpenAT (K9 FX), firmware, activation, software, activation, the clock
    // set to UTC, and SOD = EOD = 0 saved. The first step that fails ends it
    // with its result (the notify callback but for a cancel), the clock step
    // included. conversionFile, when given, is the conversion file to send
    // in place of the Programs folder's (a command's own copy of it).
    [[nodiscard]] TResultCode ConvertToK9FX(const QString& softwareList, const QString& firmwareFile,
                                            const QString& openATList, const QString& conversionFile = {});
    [[nodiscard]] TResultCode ConvertToK4FX(const QString& softwareList, const QString& firmwareFile,
                                            const QString& conversionFile = {});
    // Before any of it: every file the conversion sends is read, and a
    // conversion that could not send one is refused whole (BadArgument,
    // the user told which file and that the device was not changed). This
    // gives that refusal's text without telling it, or nothing when every
    // file can be read. openATList counts for the K9 FX only.
    [[nodiscard]] std::optional<QString> ConversionFilesRefusal(bool toK9FX, const QString& softwareList,
                                                                const QString& firmwareFile,
                                                                const QString& openATList,
                                                                const QString& conversionFile = {}) const;

    // The module's identification ("ati4", after waking it); answer gets the
    // text. True when the module answered "ERROR" or never woke.
    [[nodiscard]] bool ReadModemInfo(QString& answer);
    // Protects the module's file system with the module password (set it,
    // then enter it). Done only when the module confirmed both commands.
    [[nodiscard]] TResultCode LockModuleFileSystem();
    // Whether the last LockModuleFileSystem's new password was taken (its
    // entry may still have failed).
    [[nodiscard]] bool ModulePasswordTaken() const { return FModulePasswordTaken; }
    // True when the module accepts the module password.
    [[nodiscard]] bool CheckModuleFileSystemLock();
    // Stores a Brellow GT's calibration file (file: the scrambled serial
    // number) on its module: the script "calib" on a Brellow GT (type 16),
    // the file "/calib" on a GT 4G. Done only when the module confirmed the
    // store. Its "ERROR" is its refusal: NoReply, the command ending as
    // refused, naming the store. Silence is NoReply, told to OnNotify.
    [[nodiscard]] TResultCode StoreGTCalibrationFile(const QByteArray& file);

    // The device address requests go to: the profile's comms address, or the
    // broadcast address while it has none.
    [[nodiscard]] int DeviceAddress() const;

protected:
    // Applies the failure rule and returns result.
    TResultCode Fail(TResultCode result);
    // A module command that got no whole answer: tells OnModuleSilent,
    // returns NoReply. reason: why the module's silence to a request is all that is known
    // (it answered what followed, but not what became of the request).
    TResultCode ModuleNoReply(const QString& reason = {});
    void ShowStatus(const QString& text, bool refresh = false);
    // The Abort button, or the link closed on purpose under the call.
    [[nodiscard]] bool Aborted() const { return FClosedOnPurpose || AbortPressed(); }
    // The Abort button, unless read on a command's way back.
    [[nodiscard]] bool AbortPressed() const { return FAbortSpared == 0 && AbortCheck && AbortCheck(); }
    [[nodiscard]] bool IsGT() const;

private:
    void DropLink();
    void LinkDropped();
    // The Brellow GT modules' restart command before the line closes.
    void SayGoodbye();
    // Closes the link without its drop report.
    void CloseQuietly();
    // True once a logger has called in; otherwise reason says why not
    // (empty after an abort or a closed listening socket).
    [[nodiscard]] bool WaitForCallIn(QString& reason);
    [[nodiscard]] TResultCode ReadPlanConfig(const TImagePlan& plan);
    [[nodiscard]] TResultCode SendGTSoftware(const QString& path);
    // Waits cycles x cycleMs on the clock, showing text and " .." with one
    // more dot every fifth cycle. The device restarts whatever the user
    // presses, so Abort does not cut the wait; a link closed on purpose
    // ends it at once (false).
    [[nodiscard]] bool WaitWithDots(const QString& text, int cycles, int cycleMs);
    // The protocol's start request, run to its end even while the Abort
    // button is down: programs this object stopped are never left stopped.
    [[nodiscard]] TResultCode StartStoppedPrograms();
    [[nodiscard]] TResultCode Convert(int newType, const QString& conversionFile, const QString& softwareList,
                                      const QString& firmwareFile, const QString& openATList);
    // Two registers into two values (only on Done), and one register
    // written without reply, under the failure rule.
    [[nodiscard]] TResultCode ReadRegisterPair(int firstRegister, quint16& first, quint16& second);
    [[nodiscard]] TResultCode WriteRegisterNoReply(int reg, quint16 value);
    // The register-image writers of every model, one table each.
    [[nodiscard]] TResultCode SendPlanConfig(const TImagePlan& plan, quint32 mask);
    // Whether the request that just failed went out after the protocol had
    // sent framesBefore frames and was not refused: the logger may hold it.
    [[nodiscard]] bool WentOutUnanswered(qint64 framesBefore) const;
    // Fail for a command's change that started after the protocol had sent
    // framesBefore frames: an Abort that ended its wait once it went out is
    // noted in the command's end (ChangeUnawaited).
    [[nodiscard]] TResultCode FailChange(TResultCode result, qint64 framesBefore);
    // Notes in the command's end that a change went out and Abort ended the
    // wait that followed it.
    void NoteChangeUnawaited();
    // Whether the logger, asked after a write of step whose answer was
    // lost, holds what the write carried (words or bytes).
    [[nodiscard]] bool ReadsBackAsSent(const TPlanStep& step, QByteArrayView sent, int address);
    [[nodiscard]] TResultCode ReadK8Config();
    [[nodiscard]] TResultCode ReadK8ConfigId(int address, quint32& id);
    [[nodiscard]] TResultCode ReadGTConfig();
    [[nodiscard]] QByteArray GTConfigReadCommand() const;
    // answered: the module answered the read (a whole text, or its
    // refusal), so it is not silent; keptItsOwn: the text it gave is another
    // than the one sent.
    [[nodiscard]] bool ModuleHoldsGTText(const QByteArray& sent, bool& answered, bool& keptItsOwn);
    [[nodiscard]] TResultCode ReadGTSerialNumber();
    // Takes the number the logger told as the profile's (see ReadSerialNumber).
    void KeepSerialNumber(const QString& told);
    [[nodiscard]] TResultCode ReadGTClock(QDateTime& time);
    // Reads records [from, to) block by block, giving each block to take as
    // it arrives; reached is where the next unload goes on.
    [[nodiscard]] TResultCode UnloadRecords(quint32 from, quint32 to,
                                            const std::function<void(const std::vector<TLoggedRecord>&)>& take,
                                            quint32& reached);
    // The camera images the device lists that the store does not hold yet,
    // or holds under the same instant with another size.
    [[nodiscard]] TResultCode FetchNewImages(std::vector<TCameraImage>& images);

    void EnterGate(TWork work);
    void LeaveGate();
    // The first failure of the command that holds the gate is its end.
    void NoteFailure(TCommandOutcome outcome, const QString& reason = {}, bool told = false);
    // Names the request a failure from here on failed in (as the user knows
    // it); the command's end carries the name of the one that failed.
    void NameRequest(const TText& name);
    void NameRequest(const QString& name);
    // Whether a K8 whose clear went unanswered took it all the same: it
    // answers on address 1 now.
    [[nodiscard]] bool K8TookUnansweredClear(TResultCode result);
    // Whether the profile's logger answers at address now: a write left
    // unanswered there (not refused, the link up) that would move it is
    // asked about where it would have gone, and only the serial number the
    // profile names, read from there, says it is this logger.
    [[nodiscard]] bool AnswersAtWithItsSerial(TResultCode result, int address);
    // The serial number the logger at address tells (a K8's from its
    // calibration table); told is set only on Done.
    [[nodiscard]] TResultCode ReadSerialNumberAt(int address, QString& told);
    // A write that may have moved the logger to address went unconfirmed:
    // the profile notes it for the next connection.
    void NoteUnconfirmedAddress(int address);
    // Nothing answered at the profile's address while it notes another a
    // send may have moved the logger to: asks there, and moves the profile
    // when the logger's serial number (or, without one, the user) says it
    // is this logger. reason is set when a logger answered there that the
    // profile does not take.
    [[nodiscard]] bool FollowedUnconfirmedAddress(QString& reason);
    // Whether the logger answers at the profile's address, or (nothing
    // answering there) was found at the one a send may have moved it to,
    // where the profile follows it. One answering at the profile's address
    // while another is noted is held against its serial number: this
    // logger's clears the note. reason as for FollowedUnconfirmedAddress.
    [[nodiscard]] bool AnswersWhereItMayHaveMoved(QString& reason);
    // Shows the command's failure in a box of its own: its end is marked
    // told, so that the caller does not tell it a second time.
    void TellFailure(const QString& text);
    // A program file (what names it for the user; bank 0 the firmware, 1..3
    // a software bank) whose end block went out and whose reply was lost:
    // the logger may have stored it. What it holds now, against what it
    // held before the upgrade (FHeldBefore), decides: the package's
    // version, new since then, pending or running, went in, and the command
    // goes on as before the failure (Done); a logger holding what it held
    // did not take it; one that cannot be asked, or whose holdings do not
    // tell, may hold it. Each of the last two is told in a box of its own;
    // sent is returned.
    [[nodiscard]] TResultCode SettleLostEndBlock(TResultCode sent, const QString& what, int bank,
                                                 const TCommandEnd& endBefore, bool failedBefore);
    // What the logger runs and holds of its programs: the K8 and FX models'
    // version block, every other model's calibration block.
    [[nodiscard]] TResultCode ReadHeldPrograms(QByteArray& held);
    // Has a GT module take the new script (script) or program and remove the
    // old one, each command waiting for its OK; reads back what the module
    // holds when a step failed after the switch command went out.
    [[nodiscard]] TResultCode SwitchModule(bool script, const QString& newName, const QString& oldName);
    // Notes on the profile the generations switches left behind that the
    // module may still hold, and the one it was last told to run (no
    // leftovers: no mark).
    void RememberGTSwitch(const QStringList& leftovers, const QString& runs);
    // Forgets a leftover of the mark once the module showed it gone: removed
    // or written over (ForgetGTLeftover), or missing from the whole list the
    // module gave (KeepGTLeftoversListed keeps only the listed ones).
    void ForgetGTLeftover(const QString& name);
    void KeepGTLeftoversListed(const QStringList& listed);
    // The cellular module answered "ERROR" (or, where given, another
    // answer that says it did not do what was asked): its refusal. Tells
    // OnModuleRefused, returns NoReply.
    [[nodiscard]] TResultCode ModuleRefused(const QString& reason = QStringLiteral("ERROR"));
    // A request that failed on the wire (the protocol's report).
    void NoteRequestFailure();

    TClock& FClock;
    TPrompter& FPrompter;
    // The gate: how many holds are open, the event level of the outermost
    // and what it is.
    int FGateDepth = 0;
    int FGateLevel = 0;
    TWork FGateWork = TWork::Command;
    TCommandEnd FCommandEnd;
    bool FCommandFailed = false;
    TCommandEnd FLatestFailure;
    quint64 FFailuresNoted = 0;
    QString FRequestName;
    qint64 FFramesAtCommand = 0;
    bool FClosedOnPurpose = false;
    int FAbortSpared = 0;
    // A Brellow GT's number as its module's calibration file holds it (blanks
    // at either end and all), from the last read of it: the calibration
    // block the configuration read builds carries it so, and a send writes
    // it back unchanged unless the user changed the number.
    QByteArray FGTSerialField;
    TLoggerProfile* FProfile = nullptr;
    bool FConnected = false;
    bool FOpenATNotLoaded = false;
    // During UpgradeDevice: what the logger held before its first change,
    // the package's versions, and whether a bank went in already.
    std::optional<QByteArray> FHeldBefore;
    TUpgradeVersions FUpgradeVersions;
    bool FBankSent = false;
    std::optional<TGTSwitchReadBack> FGTSwitchReadBack;
    bool FModulePasswordTaken = false;
    TGTSwitchReached FGTSwitchReached = TGTSwitchReached::Nothing;
    bool FUpgradeTouched = false;
    QString FGTStoreSent;
    std::unique_ptr<TPmInterfaceVantelo> FLink;
    std::unique_ptr<TPmPelmoraProtocol> FProtocol;
};
