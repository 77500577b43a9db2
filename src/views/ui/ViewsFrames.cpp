#include "ViewsFrames.h"

#include "TFrameRegistry.h"
#include "TfrSamplesView.h"

void RegisterViewsFrames(TFrameRegistry& registry)
{
    registry.Register(2, [](QWidget* owner) { return new TfrSamplesView(owner); });
}
