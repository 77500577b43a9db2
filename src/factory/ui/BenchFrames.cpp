/*
 * Ties two content ids to factories that each build a new frame for the owner widget passed in.
 */
#include "BenchFrames.h"

#include "TFrameRegistry.h"
#include "TfrCalibrationGraph.h"
#include "TfrQuendalFXCalib.h"

void RegisterBenchFrames(TFrameRegistry& registry)
{
    registry.Register(25, [](QWidget* owner) { return new TfrQuendalFXCalib(owner); });
    registry.Register(29, [](QWidget* owner) { return new TfrCalibrationGraph(owner); });
}
