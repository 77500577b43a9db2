#pragma once

class TFrameRegistry;

// Registers the Tamrix K4 FX editor for its content id.
void RegisterK4FXFrames(TFrameRegistry& registry);
