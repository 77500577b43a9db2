#include "TFrameRegistry.h"

#include "TfrDefaultFrame.h"
#include "TfrProfileSummary.h"

TfrContentFrame* TFrameRegistry::Make(int contentId, QWidget* owner) const
{
    const auto it = FMakers.find(contentId);
    return it == FMakers.end() ? nullptr : it->second(owner);
}

TFrameRegistry DefaultFrameRegistry()
{
    TFrameRegistry registry;
    registry.Register(0, [](QWidget* owner) { return new TfrDefaultFrame(owner); });
    registry.Register(1, [](QWidget* owner) { return new TfrProfileSummary(owner); });
    return registry;
}
