/*
 * Keeps one entry per action tag and looks it up to check or run a command. Run does not ask the
 * enabling hook itself.
 */
#include "TActionRegistry.h"

void TActionRegistry::Register(int tag, THandler handler, TAvailable available)
{
    // Registering a tag again replaces both its handler and its hook.
    FHandlers[tag] = TEntry{std::move(handler), std::move(available)};
}

bool TActionRegistry::Available(int tag, const TActionContext& context) const
{
    const auto it = FHandlers.find(tag);
    if (it == FHandlers.end())
        return false;
    return !it->second.Available || it->second.Available(context);
}

bool TActionRegistry::Run(int tag, const TActionContext& context) const
{
    const auto it = FHandlers.find(tag);
    if (it == FHandlers.end() || !it->second.Handler)
        return false;
    it->second.Handler(context);
    return true;
}
