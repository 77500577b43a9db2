#pragma once

class TFrameRegistry;

// Registers the export view with the main window's registry.
void RegisterExportFrames(TFrameRegistry& registry);
