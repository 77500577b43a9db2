#pragma once

class TFrameRegistry;

// Registers the Programs screen (content id 10) with the main window's registry.
void RegisterProgrammingFrames(TFrameRegistry& registry);
