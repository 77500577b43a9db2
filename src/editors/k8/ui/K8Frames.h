#pragma once

class TFrameRegistry;

// Registers the K8 family's configuration editor (content id 27).
void RegisterK8Frames(TFrameRegistry& registry);
