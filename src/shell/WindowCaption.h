#pragma once

#include "TShellState.h"

#include <QString>

// The caption and the state panels of the main window, from the shell state.

inline constexpr const char* kCaptionBase = "Vantelo 3 - Torvesk Solutions";

// The model suffix that follows the profile's name in the caption.
[[nodiscard]] QString ModelSuffix(int loggerType);

// The whole caption: the base text, and while a profile is open its display
// name (the serial number for a working "temp" profile), its model and, for a
// TCP client with a device-operations object, its IP address.
[[nodiscard]] QString MainCaption(const TShellState& state);

enum class TConnectionPanel { Terminal, Connected, Disconnected };
[[nodiscard]] TConnectionPanel ConnectionPanelState(const TShellState& state);
[[nodiscard]] QString ConnectionPanelText(TConnectionPanel panel);

// True when a status refresh should start the connection-lost prompt: the
// device-operations object exists but the link is down, and neither a prompt,
// a disconnection, a quick connect nor an abort is under way.
[[nodiscard]] bool ShouldStartLostPrompt(const TShellState& state);

// Only K8 and Pindrel profiles are offered a reconnection; for any other
// model the prompt shows nothing and the pending flag must be cleared again.
[[nodiscard]] bool LostPromptApplies(const TShellState& state);
// The text of that prompt: it names the connection in use, and speaks of the
// logger's Wi-Fi network only on a Wi-Fi connection.
[[nodiscard]] QString LostPromptText(const TShellState& state);
