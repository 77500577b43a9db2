/*
 * Finds the maker registered for a content id and calls it with the owner.
 */
#include "TFrameRegistry.h"

TfrContentFrame* TFrameRegistry::Make(int contentId, QWidget* owner) const
{
    const auto it = FMakers.find(contentId);
    return it == FMakers.end() ? nullptr : it->second(owner);
}
