#pragma once

#include "Texts.h"

// Connection-type names and the cancel question of the connection dialog.
// Always shown in English.
// Placeholders are printf style and filled in order by the code that shows
// the text.
namespace Connectionwizardstrings {
inline constexpr TText ConnTypeTCP{"Connectionwizardstrings", "ConnTypeTCP", "TCP Client"};
inline constexpr TText ConnTypeTCPServer{"Connectionwizardstrings", "ConnTypeTCPServer", "TCP Server"};
inline constexpr TText ConnTypeUDP{"Connectionwizardstrings", "ConnTypeUDP", "UDP"};
inline constexpr TText ConnTypeRS232{"Connectionwizardstrings", "ConnTypeRS232", "RS232"};
inline constexpr TText ConnTypeWiFi{"Connectionwizardstrings", "ConnTypeWiFi", "Wi-Fi"};
inline constexpr TText CancelConfirm{"Connectionwizardstrings", "CancelConfirm", "Cancel Connection Wizard.\r\n\r\nThe connection wizard is not complete. If you cancel now, changes to the connection will be lost.\r\n\r\nDo you still want to cancel?"};

inline constexpr const TText* All[] = {
    &ConnTypeTCP, &ConnTypeTCPServer, &ConnTypeUDP, &ConnTypeRS232, &ConnTypeWiFi, &CancelConfirm
};
} // namespace Connectionwizardstrings
