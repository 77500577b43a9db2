#pragma once

class TFrameRegistry;

// The service tools' content frames: the diagnostic monitor (32) and the
// integer-register editor (24).
void RegisterToolsFrames(TFrameRegistry& registry);
