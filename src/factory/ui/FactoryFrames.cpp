/*
 * Gives the registry one factory per view, keyed by the view's own kContentId: registering builds
 * no frame, a call of the factory does, and an id changed in a view's class is followed here
 * without an edit.
 */
#include "FactoryFrames.h"

#include "TFrameRegistry.h"
#include "TfrCalibration.h"
#include "TfrCalibrationDBK8.h"
#include "TfrQCLog.h"
#include "TfrServiceLog.h"
#include "TfrmCustomerData.h"

void RegisterFactoryFrames(TFrameRegistry& registry)
{
    registry.Register(TfrCalibration::kContentId, [](QWidget* owner) { return new TfrCalibration(owner); });
    registry.Register(TfrQCLog::kContentId, [](QWidget* owner) { return new TfrQCLog(owner); });
    registry.Register(TfrmCustomerData::kContentId, [](QWidget* owner) { return new TfrmCustomerData(owner); });
    registry.Register(TfrCalibrationDBK8::kContentId, [](QWidget* owner) { return new TfrCalibrationDBK8(owner); });
    registry.Register(TfrServiceLog::kContentId, [](QWidget* owner) { return new TfrServiceLog(owner); });
}
