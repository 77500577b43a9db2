#pragma once

class TFrameRegistry;

// Registers the frames of the data views with the main window's registry.
void RegisterViewsFrames(TFrameRegistry& registry);
