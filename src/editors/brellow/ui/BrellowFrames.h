#pragma once

class TFrameRegistry;

// Registers the Brellow configuration editor for its content id.
void RegisterBrellowFrames(TFrameRegistry& registry);
