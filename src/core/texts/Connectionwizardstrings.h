/*
 * Holds the fixed wording for picking a connection type, waiting for a port or for device Wi-Fi,
 * and turning down what was typed for a profile. In every entry the first two strings repeat the
 * namespace and the constant's own name, and the third is the text shown, so a rename touches the
 * constant, its second string and the list at the end. The limits and forbidden characters are
 * only worded here; the code that checks them has to agree.
 */
#pragma once

#include "Texts.h"

// Connection-type names and the cancel question of the connection dialog.
// Always shown in English.
// Placeholders are printf style and filled in order by the code that shows
// the text.
namespace Connectionwizardstrings {
// The plain TCP name is the client side, which opens the connection; ConnTypeTCPServer is the side
// that waits for one to come in.
inline constexpr TText ConnTypeTCP{"Connectionwizardstrings", "ConnTypeTCP", "TCP Client"};
inline constexpr TText ConnTypeTCPServer{"Connectionwizardstrings", "ConnTypeTCPServer", "TCP Server"};
inline constexpr TText ConnTypeUDP{"Connectionwizardstrings", "ConnTypeUDP", "UDP"};
inline constexpr TText ConnTypeRS232{"Connectionwizardstrings", "ConnTypeRS232", "RS232"};
inline constexpr TText ConnTypeWiFi{"Connectionwizardstrings", "ConnTypeWiFi", "Wi-Fi"};
// Each doubled \r\n leaves a blank line, giving a heading, the warning and the question. The
// question asks about cancelling, so yes is the answer that loses the changes.
inline constexpr TText CancelConfirm{"Connectionwizardstrings", "CancelConfirm", "Cancel Connection Wizard.\r\n\r\nThe connection wizard is not complete. If you cancel now, changes to the connection will be lost.\r\n\r\nDo you still want to cancel?"};

inline constexpr TText NoComPorts{"Connectionwizardstrings", "NoComPorts", "No COM ports available on this machine"};
inline constexpr TText WiFiActive{"Connectionwizardstrings", "WiFiActive", "Device Wi-Fi active"};
inline constexpr TText WiFiWaiting{"Connectionwizardstrings", "WiFiWaiting", "Waiting for Wi-Fi...."};
// Under the wait text: what answers the dialog's probe.
inline constexpr TText WiFiWaitingFor{"Connectionwizardstrings", "WiFiWaitingFor",
                                      "Waiting for the logger to answer at %s."};
// Sums up the name rules without a placeholder. It allows a blank name, whereas ProfileNameMissing
// is for a profile that is kept under its name and so needs one.
inline constexpr TText InvalidProfileName{"Connectionwizardstrings", "InvalidProfileName", "This name cannot be used for a profile. Leave it blank, or use a name that is not \".\" or \"..\", has no blank at either end, no \" * / : < > ? \\ or | character, no = or ] and no [ or ; at its start, is not \"temp\" followed by a number, and is not the name of a folder the program keeps in the data folder (Logs, Temp, Programs, Sounds, Defaults)."};
// What of a typed name is refused: the name, the character or part.
inline constexpr TText ProfileNameListRefuses{"Connectionwizardstrings", "ProfileNameListRefuses", "The name \"%s\" holds \"%s\", which the list of profiles cannot hold: no = or ] anywhere, no [ or ; at the start, and not \"Profiles\"."};
inline constexpr TText ProfileNameWorkingForm{"Connectionwizardstrings", "ProfileNameWorkingForm", "The name \"%s\" has the form of a working profile's name (\"temp\" followed by digits, in any letter case), whose folder is removed at the next start."};
inline constexpr TText ProfileNameFolderRefuses{"Connectionwizardstrings", "ProfileNameFolderRefuses", "The name \"%s\" holds \"%s\", which a folder name cannot hold."};
// Takes the typed name first and the folder second: "logs" typed against Logs shows both
// spellings, which explains the remark on letter case.
inline constexpr TText ProfileNameKeptFolder{"Connectionwizardstrings", "ProfileNameKeptFolder", "The name \"%s\" is the name of the data folder's own folder \"%s\" (in any letter case), which the program keeps for itself."};
inline constexpr TText ProfileNameBlankAtEnd{"Connectionwizardstrings", "ProfileNameBlankAtEnd", "The name \"%s\" has a blank at its start or end."};
inline constexpr TText ProfileNameMissing{"Connectionwizardstrings", "ProfileNameMissing", "The Device Name cannot be left blank: this profile is kept under its name. Enter a name, or Cancel to keep the profile as it is."};
// 65533 is the top because the two highest 16-bit values are taken.
inline constexpr TText InvalidCommsAddr{"Connectionwizardstrings", "InvalidCommsAddr", "The Comms Address must be a number from 0 to 65533, or blank if unknown: 65534 and 65535 are reserved on the line (65534 is this program's own address, 65535 reaches any logger)."};
inline constexpr TText InvalidConnectionType{"Connectionwizardstrings", "InvalidConnectionType", "Choose a connection type."};
inline constexpr TText InvalidIPAddress{"Connectionwizardstrings", "InvalidIPAddress", "The IP Address must be four numbers from 0 to 255 separated by points, such as 192.168.1.20."};
inline constexpr TText InvalidPort{"Connectionwizardstrings", "InvalidPort", "The Port must be a number from 1 to 65535."};
// The bounds are plain digits, not placeholders, so a changed limit needs this text edited too.
inline constexpr TText InvalidRetries{"Connectionwizardstrings", "InvalidRetries", "Max Retries must be a number from 1 to 100."};
inline constexpr TText InvalidRetryTime{"Connectionwizardstrings", "InvalidRetryTime", "Retry Time must be a number of seconds from 1 to 120."};

// An entry left out still compiles, but code that walks this list would miss it.
inline constexpr const TText* All[] = {
    &ConnTypeTCP, &ConnTypeTCPServer, &ConnTypeUDP, &ConnTypeRS232, &ConnTypeWiFi, &CancelConfirm, &NoComPorts, &WiFiActive, &WiFiWaiting, &WiFiWaitingFor,
    &InvalidProfileName, &ProfileNameMissing, &InvalidCommsAddr, &InvalidConnectionType, &InvalidIPAddress, &InvalidPort, &InvalidRetries,
    &InvalidRetryTime, &ProfileNameListRefuses, &ProfileNameWorkingForm, &ProfileNameBlankAtEnd,
    &ProfileNameFolderRefuses, &ProfileNameKeptFolder
};
} // namespace Connectionwizardstrings
