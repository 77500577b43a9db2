#pragma once

#include "TActionRegistry.h"
#include "TFrameRegistry.h"

// The registry the program starts with: the welcome page, and the frames
// each built room registers for its content ids.
[[nodiscard]] TFrameRegistry DefaultFrameRegistry();

// The commands the rooms carry out for the main window, as each built room
// registers them.
[[nodiscard]] TActionRegistry DefaultActionRegistry();
