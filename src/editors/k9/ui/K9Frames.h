#pragma once

class TFrameRegistry;

// Registers the K9 family's editors for their content ids.
void RegisterK9Frames(TFrameRegistry& registry);
