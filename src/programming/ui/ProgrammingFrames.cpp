/*
 * Gives the registry a factory that builds a new frame for its owner.
 */
#include "ProgrammingFrames.h"

#include "TFrameRegistry.h"
#include "TfrProgramDevice.h"

void RegisterProgrammingFrames(TFrameRegistry& registry)
{
    registry.Register(10, [](QWidget* owner) { return new TfrProgramDevice(owner); });
}
