#pragma once

class TFrameRegistry;

// Registers the bench and service-log frames of the factory room.
void RegisterBenchFrames(TFrameRegistry& registry);
