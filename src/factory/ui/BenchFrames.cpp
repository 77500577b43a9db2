#include "BenchFrames.h"

#include "TFrameRegistry.h"
#include "TfrQuendalFXCalib.h"

void RegisterBenchFrames(TFrameRegistry& registry)
{
    registry.Register(25, [](QWidget* owner) { return new TfrQuendalFXCalib(owner); });
}
