#pragma once

class TFrameRegistry;

// Registers the factory views with the main window's registry.
void RegisterFactoryFrames(TFrameRegistry& registry);
