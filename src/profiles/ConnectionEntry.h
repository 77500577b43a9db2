#pragma once

#include "NumericKeyFilter.h"
#include "ProfileNames.h"

#include <QChar>
#include <QString>

class TLoggerProfile;
struct TQuickConnectSettings;
struct TConnectionSettings;

// How a device is reached, as the connection dialog's controls hold it, and
// the rules that turn it into a profile's connection settings and the
// quick-connect values. Nothing is changed until every field has passed.
struct TConnectionEntry {
    QString ProfileName;   // empty: no profile name (a working profile)
    bool NameRequired = false; // the profile must keep a name (ApplyConnectionSettings sets it by the profile)
    QString CommsAddr;     // decimal; blank when unknown
    int Type = 3;          // connection type code (TConnectionType)
    QString IPAddress;     // TCP client, UDP
    QString TCPPort;       // TCP client, UDP
    QString TCPServerPort; // TCP server
    int COMPort = 0;       // RS232: port number, 0 for none
    int BaudRate = 0;      // RS232: bit/s, 0 for none
    int Retries = 3;
    int RetryTime = 3;     // seconds
    bool SlowConnection = false;

    friend bool operator==(const TConnectionEntry&, const TConnectionEntry&) = default;
};

// The port of the device's own Wi-Fi access point.
inline constexpr int kWiFiPort = 7781;
inline constexpr int kMinRetries = 1;
inline constexpr int kMaxRetries = 100;
inline constexpr int kMinRetryTime = 1;
inline constexpr int kMaxRetryTime = 120;
// The comms addresses the connection dialog takes; -3 stands for none. The
// wire reserves the two above them (docs/protocol.md): 65534 is this
// program's own address and 65535 reaches whichever logger is on the line,
// so neither names a logger.
inline constexpr int kMinCommsAddr = 0;
inline constexpr int kMaxCommsAddr = 65533;

enum class TConnectionEntryError {
    None,
    ProfileName,    // not usable as a folder name, or a working-profile name
    ProfileNameMissing, // empty, where the profile must keep a name
    CommsAddr,      // neither blank nor a number from 0 to 65533
    ConnectionType, // not one of the five types
    IPAddress,      // not a dotted IPv4 address
    TCPPort,        // not a number from 1 to 65535
    TCPServerPort,  // not a number from 1 to 65535
    Retries,        // outside 1 to 100
    RetryTime,      // outside 1 to 120
};

// The objectName of the control an error belongs to.
[[nodiscard]] QString ConnectionEntryErrorControl(TConnectionEntryError error);
// The message shown for an error (empty for None).
[[nodiscard]] QString ConnectionEntryErrorText(TConnectionEntryError error);

// The message for a profile name CheckProfileName refuses: what of it is
// refused where that is one character or part (a character the profile
// list cannot hold, a working profile's form, a blank at an end), before
// the rule every name follows.
[[nodiscard]] QString ProfileNameErrorText(const QString& name);

// The first field, in the dialog's order, that cannot be taken; fields of
// other connection types than the chosen one are not looked at.
[[nodiscard]] TConnectionEntryError ValidateConnectionEntry(const TConnectionEntry& entry);

// The five connection types in the order the dialog lists them.
inline constexpr int kConnectionTypes[] = {5, 10, 6, 3, 15};
[[nodiscard]] bool IsListedConnectionType(int type);
// The text the profile list keeps and shows for a connection type, in the
// language in use; empty for a type that is none of the five.
[[nodiscard]] QString ConnectionTypeText(int type);

// Start values of edit mode: from the profile. A working-profile name is not
// offered; the comms address shows when one is set, for every type but
// Wi-Fi; an unknown type becomes RS232.
[[nodiscard]] TConnectionEntry EntryFromProfile(const TLoggerProfile& profile);
// Start values of quick-connect mode: from the last quick connection.
[[nodiscard]] TConnectionEntry EntryFromQuickConnect(const TQuickConnectSettings& quick);

// A Wi-Fi profile keeps no address in its file: it reaches the device at the
// WiFiIPAddress setting (wifiAddress) on kWiFiPort, whoever connects it.
// Sets both on a Wi-Fi connection; true when that changed them. Any other
// connection is left as it is.
bool AddressWiFiConnection(TConnectionSettings& connection, const QString& wifiAddress);

// Finish. Validates the entry first; when a field fails nothing is changed
// and that field's error is returned. Otherwise writes the profile's name,
// comms address (-3 when blank) and connection settings, the values of the
// chosen type into quick, and returns None. A quick connection (editProfile
// false) also resets the profile's model, to be learnt from the device.
// wifiAddress is the address and kWiFiPort the port stored for Wi-Fi.
[[nodiscard]] TConnectionEntryError ApplyConnectionSettings(const TConnectionEntry& entry, bool editProfile,
                                                            const QString& wifiAddress, TLoggerProfile& profile,
                                                            TQuickConnectSettings& quick);

// IsValidNameChar (ProfileNames.h) says which characters a name may hold.
// Whether a key typed into the profile-name field passes: every key but
// " * / : < > ? \ and |. Ctrl+V (22) passes
// only when every character of the clipboard's text would; an unreadable
// clipboard lets it through (the validation on Finish still applies).
[[nodiscard]] bool FilterProfileNameKey(QChar key, const TClipboardReader& clipboard = {});

// The Wi-Fi wait text cycles through "Waiting for Wi-Fi." to
// "Waiting for Wi-Fi...." with one more point every check, over the whole
// run of the program (the count outlives the dialog).
[[nodiscard]] QString NextWiFiWaitText();
