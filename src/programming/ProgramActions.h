#pragma once

#include "ResultCode.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TCommandFiles;
class TLoggerCommunication;
class TLoggerProfile;
class TPrompter;
struct TDeviceVersions;
struct TProgramFiles;
struct TProgramStatus;
struct TText;

// The Programs screen's commands without their widgets: enabling, the
// automatic and manual upgrades, activation of pending programs, program
// control and the model conversions. Each runs synchronously on the caller's
// thread through the device object and asks through the prompter.

// What the enabling of the screen's ribbon actions looks at.
struct TProgramActionState {
    bool Connected = false;
    bool ProgramsFolderSet = false; // the screen was initialised
    bool OperationRunning = false;  // an upgrade, conversion or activation of the screen runs
    int LoggerType = 0;
    bool AnyBankIdle = false;
    bool AnyBankRunning = false;
};
// The enabled state of tags 221 to 227; nothing for tags the screen leaves
// to the main window. Everything is disabled while an operation runs.
[[nodiscard]] std::optional<bool> ProgramActionEnabled(int tag, const TProgramActionState& state);

// The device's firmware text, software version and PCB revision from the
// profile's calibration block, for the catalogue's file choice.
[[nodiscard]] TDeviceVersions DeviceVersionsOf(const TLoggerProfile& profile);
// A Brellow GT's versions for the Auto page's file choice: the generation
// its module runs, read from the module now (a GT keeps no versions in its
// profile). Nothing when the module did not tell; the failure was told.
[[nodiscard]] std::optional<TDeviceVersions> GTDeviceVersions(TLoggerCommunication& comms,
                                                              const TLoggerProfile& profile, TPrompter& prompter);

// Sends the chosen files (firmware, then banks 1..n) with the programs
// stopped, and only when every part went in activates them (types 12-15,
// 17, 18: 0xA55A to register 0). A K8-family device restarts once it
// activated: its link is closed by closeLink when one is given (the window's
// own disconnection, after which comms is not touched again), otherwise by
// the device object, and only a link that stayed open is read again. A
// software path holding a comma, or a file that cannot be read, is refused
// and told before anything is sent. Every failure is told through the
// prompter, naming its cause; a K8 whose upgrade failed is closed the same
// way (its state is not known), never passed off as restarting.
// The files are sent as they are named; when they are a command's own copy
// (copy), a refusal names each as it stands in the Programs folder.
[[nodiscard]] TResultCode RunAutoUpgrade(TLoggerCommunication& comms, int loggerType, const TProgramFiles& files,
                                         TPrompter& prompter, const std::function<void()>& closeLink = {},
                                         const TCommandFiles* copy = nullptr);

// Whether a command ended by the user's Abort once part of what it sends had
// gone out (an upgrade's stop or file blocks): the logger may hold part of
// it, so what it runs is not known until it is read again.
[[nodiscard]] bool AbortedAfterPartWent(const TLoggerCommunication& comms, TResultCode result);

// The manual pages: which files are to be sent.
struct TManualUpgradeRequest {
    int LoggerType = 0;
    bool Software = true;
    bool Firmware = false;
    bool OpenAT = false;
    QStringList BankFiles; // banks 1..n as the fields hold them
    QString FirmwareFile;
    QString OpenATFile;
    // Tamrix K9 FX: the modem the device reports ("CellMaxon", "CellSierra"
    // or empty when not known), for the warning before its software.
    QString CellularModem{};
    // The Programs folder, whose lock the files are read under (they may be
    // the package's); empty: none.
    QString ProgramsFolder{};
    // Called after each chosen file is copied, the Programs folder still
    // held (tests put a second writer there); may be unset.
    std::function<void()> AfterEachFileTaken{};
};
// Bank rows of the manual page: 3, 2 or 1, none for the K8 family.
[[nodiscard]] int ManualBankCount(int loggerType);
// The OK rule of the manual pages (a field counts as named unless empty).
[[nodiscard]] bool ManualOKEnabled(const TManualUpgradeRequest& request, bool operationRunning);
// Why that rule keeps OK off, naming the file that is missing; empty when
// it does not (or only because an operation runs).
[[nodiscard]] QString ManualOKMissing(const TManualUpgradeRequest& request);
// The confirmation: firmware, then the bank files, then OpenAT.
[[nodiscard]] QString ManualConfirmationText(const TManualUpgradeRequest& request);
// Confirms (a Tamrix K9 FX whose software is to be sent and whose modem is
// known is first warned which comms type to use), sends and, when the
// upgrade failed or was cancelled, tells the user (a K8 family logger that
// failed is told the cause; one the user cancelled, nothing) and closes the
// connection. Cancelled when the user declined, without any device traffic.
// Each chosen file is read once, when it is checked, into the command's own
// copy, and what is sent is that copy.
[[nodiscard]] TResultCode RunManualUpgrade(TLoggerCommunication& comms, const TManualUpgradeRequest& request,
                                           TPrompter& prompter);

// Why pending programs may not be activated, decided on the status values.
enum class TActivationRefusal { None, Invalid, FirmwareDown, MinFirmwarePending, MinFirmwareActive, SoftwareBanks };
[[nodiscard]] TActivationRefusal CheckActivationRules(const TProgramStatus& status);
[[nodiscard]] const TText* ActivationRefusalText(TActivationRefusal refusal);
// The Brellow GT module file of a shown generation number.
[[nodiscard]] QString GTFileName(int loggerType, int number);
// Activates the pending programs of the status's device: the version rules
// (FX models; a refusal is shown and nothing is sent), the K8 family's
// activation and disconnection (closeLink as for RunAutoUpgrade; a K8 with no
// pending firmware is told so and nothing is sent), the GT module's switch.
// Nothing when the device was asked nothing; otherwise what the activation
// gave. A K8 is closed after it activated (it restarts) and also after a
// failed activation, which is told through the prompter naming its cause.
[[nodiscard]] std::optional<TResultCode> RunActivation(TLoggerCommunication& comms, const TProgramStatus& status,
                                                       TPrompter& prompter,
                                                       const std::function<void()>& closeLink = {});

// Clear Device's question: everything, the logs only, or nothing.
enum class TClearChoice { Cancelled, Everything, LogsOnly };
[[nodiscard]] TClearChoice AskClearDevice(int loggerType, TPrompter& prompter);
// What the Programs screen shows after a program command.
enum class TAfterProgramCommand {
    Unchanged, // declined, or only the logs were cleared: the screen stays as it was
    Rebuild,   // the command failed: the screen starts afresh, as its device's state is not known
    ReadBack,  // the device did it: its program status is read again and shown
    // Abort ended the wait for the answer to a request the device may have
    // acted on (told in a box): nothing of its state is shown until it is
    // read again.
    NotKnown,
};
// Tags 224 to 227 (clear, start, stop, delete) with their questions; every
// question whose Yes erases data is asked as destructive. A command that
// failed (the logs-only clear among them) is told in one box naming the
// command, its cause and the request that failed, and leaves the screen to
// start afresh; Clear Device is told done only once the device confirmed
// its erase and was read back.
[[nodiscard]] TAfterProgramCommand RunProgramCommand(int tag, TLoggerCommunication& comms, TPrompter& prompter);
// The status bar's text after Start or Stop Programs: whether the device's
// programs run, as its status was read back.
[[nodiscard]] QString ProgramsStateText(const TProgramStatus& status);

// Tags 301 (Tamrix K9 X to K9 FX) and 305 (K4 to K4 FX): the catalogue's
// files for the new model are chosen first, and a conversion without a
// firmware file, a software list or (K9 FX) the OpenAT files, or with one
// that cannot be read, is refused before the first device step, naming
// what is missing; the outcome is told in one message. The catalogue and
// the files it names are the command's own copy, taken at once under the
// Programs folder's lock before anything is chosen.
[[nodiscard]] TResultCode RunConversion(int tag, TLoggerCommunication& comms, const QString& programsFolder,
                                        TPrompter& prompter);
