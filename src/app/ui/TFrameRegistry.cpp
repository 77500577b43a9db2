/*
 * Maps a content id to a function that builds its frame; an id nobody registered gives a null
 * pointer.
 */
#include "TFrameRegistry.h"

#include "TfrDefaultFrame.h"

TfrContentFrame* TFrameRegistry::Make(int contentId, QWidget* owner) const
{
    const auto it = FMakers.find(contentId);
    return it == FMakers.end() ? nullptr : it->second(owner);
}

TFrameRegistry DefaultFrameRegistry()
{
    TFrameRegistry registry;
    registry.Register(0, [](QWidget* owner) { return new TfrDefaultFrame(owner); });
    return registry;
}
