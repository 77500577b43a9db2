#pragma once

#include "TShellState.h"

// The main window's enabling rule for one action, as a pure function of the
// shell state. The caller applies the outcome to the QAction, then (unless the
// outcome says stop) updates the ribbon groups and hands the action to the
// frame on show, whose hook has the last word.

enum class TActionOutcome {
    AlwaysEnabled, // enabled; no group update, no frame hook
    BusyDisabled,  // disabled by a running operation; no group update, no frame hook
    Enable,
    Disable,
    Untouched // the main window leaves Enabled as it is; the frame decides
};

[[nodiscard]] TActionOutcome DecideAction(int tag, const TShellState& state);

// Visibility of the ribbon groups that follow the profile's model. A group
// that a rule leaves alone keeps the value it had (the "current" argument).
struct TGroupVisibility {
    bool Advanced = false;
    bool DBPublic = true;
    bool ViewAdv = true;
    bool K8Diagnostics = false;
    bool Diagnostics = true;
    bool operator==(const TGroupVisibility&) const = default;
};

// The Databases group is hidden while a K8 or Pindrel profile is open and
// shown again when a profile of another model is open, so it never stays
// hidden for a model that uses it.
[[nodiscard]] TGroupVisibility DecideGroups(const TShellState& state, int advancedButtons,
                                            const TGroupVisibility& current);
