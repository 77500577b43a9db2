#pragma once

class TActionRegistry;

// The profile room's commands of the main window: Clear Local Data (tag 124)
// opens its dialog on the open profile.
void RegisterProfileActions(TActionRegistry& registry);
