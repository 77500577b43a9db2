#pragma once

class TFrameRegistry;

// Registers the editors of the fixed-layout models for their content ids.
void RegisterFixedFrames(TFrameRegistry& registry);
