#pragma once

#include <QString>

// The states of the connection and profile session. The session holds its
// state as a value that its transitions set (TProfileSession::State()):
// one of the resting states, or the work it is in (connecting, a command,
// a wait, the close), which decides what may be pressed meanwhile.
enum class TSessionState {
    NoProfile,
    ProfileOpen,            // a profile open (or an offline configuration in hand), no link
    Connecting,             // the link is being opened, the logger identified and read
    ConnectedWithConfig,
    ConnectedWithoutConfig, // the link is up, the configuration not read (aborted or refused)
    CommandRunning,         // a command waits on the logger (or on a server)
    // A wait for a lock or a folder another process holds (a save into the
    // profile folder, the profile list, a data-folder move) that keeps the
    // window painting and taking presses: only Abort acts.
    Waiting,
    Closing,                // the window closes
};

// What the main window knows when it decides on its commands, caption and
// status bar: the open profile, the device-operations object, the frame on
// show and the window's own flags. A plain value, so that the rules that read
// it are functions tests can call with any state.
struct TShellState {
    // The open profile (present between opening and closing one).
    bool HasProfile = false;
    bool ProfileOpen = false;
    bool ConfigLoaded = false;
    int LoggerType = 0;
    int ConnectionType = 0; // 3 RS232, 5 TCP client, 6 UDP, 10 TCP server, 15 Wi-Fi
    QString ProfileName;
    QString SerialNo;
    QString IPAddress;

    // The device-operations object.
    bool CommsExists = false;
    bool Connected = false;
    bool CommsBusy = false;

    // The frame on show.
    bool HasFrame = false;
    QString FrameName;
    int ContentId = 0;
    bool FrameOperationRunning = false; // the programming view's operation or the calibration bench run
    // A command of the window or of the frame on show talks to the device or
    // the database (the window's busy mark).
    bool CommandRunning = false;
    // A command the user started holds the device and waits on it (not a
    // view's poll): Disconnect stays at hand and ends it first.
    bool DeviceCommandWaits = false;

    // The connection and profile session's state, as its transitions set
    // it (the window's own work adds to it through CommandRunning).
    TSessionState Session = TSessionState::NoProfile;

    // Flags of the main window.
    bool LostPromptPending = false;
    bool Disconnecting = false;
    bool QuickConnecting = false;

    // From the global settings.
    bool EncryptionEnabled = false;
    bool WiFiIndicator = false;
    bool AbortOperation = false;

    [[nodiscard]] bool IsConnected() const { return CommsExists && Connected; }
    [[nodiscard]] bool FrameIs(const QString& name) const { return HasFrame && FrameName == name; }
};

// Frame names the shell tests. Compared exactly, letter case included.
namespace FrameNames {
inline const QString kProgramDevice = QStringLiteral("PROGRAMDEVICE");
inline const QString kCalibration = QStringLiteral("CALIBRATION");
inline const QString kTerminal = QStringLiteral("TERMINAL");
inline const QString kLoggerOverview = QStringLiteral("LOGGEROVERVIEW");
inline const QString kExportData = QStringLiteral("EXPORTDATA");
inline const QString kSensorView = QStringLiteral("SENSORVIEW");
inline const QString kConfigPrefix = QStringLiteral("CONFIG_");
} // namespace FrameNames

// A configuration editor is any frame whose name begins with "CONFIG_".
[[nodiscard]] inline bool IsConfigEditor(const TShellState& state)
{
    return state.HasFrame && state.FrameName.startsWith(FrameNames::kConfigPrefix);
}
