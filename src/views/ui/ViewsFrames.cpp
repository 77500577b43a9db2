#include "ViewsFrames.h"

#include "TFrameRegistry.h"
#include "TfrLoggerOverview.h"
#include "TfrSamplesView.h"

void RegisterViewsFrames(TFrameRegistry& registry)
{
    registry.Register(1, [](QWidget* owner) { return new TfrLoggerOverview(owner); });
    registry.Register(2, [](QWidget* owner) { return new TfrSamplesView(owner); });
}
