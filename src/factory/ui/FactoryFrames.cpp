#include "FactoryFrames.h"

#include "TFrameRegistry.h"
#include "TfrCalibration.h"

void RegisterFactoryFrames(TFrameRegistry& registry)
{
    registry.Register(TfrCalibration::kContentId, [](QWidget* owner) { return new TfrCalibration(owner); });
}
