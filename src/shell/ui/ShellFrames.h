#pragma once

#include "TFrameRegistry.h"

// The registry the program starts with: the welcome page, and the frames
// each built room registers for its content ids.
[[nodiscard]] TFrameRegistry DefaultFrameRegistry();
