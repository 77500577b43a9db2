/*
 * Registers a factory under number 3 that builds the export view.
 */
#include "ExportFrames.h"

#include "TFrameRegistry.h"
#include "TfrExportData.h"

void RegisterExportFrames(TFrameRegistry& registry)
{
    registry.Register(3, [](QWidget* owner) { return new TfrExportData(owner); });
}
