/*
 * Registers the command that opens the clearing dialog, with one callback that runs it and one
 * that tests whether the context has what it needs.
 */
#include "ProfileActions.h"

#include "Prompter.h"
#include "TActionRegistry.h"
#include "TfrmClearLocalData.h"

namespace {

constexpr int kClearLocalDataTag = 124;

} // namespace

void RegisterProfileActions(TActionRegistry& registry)
{
    registry.Register(
        kClearLocalDataTag,
        [](const TActionContext& context) {
            // Tested here too because the prompter is dereferenced just below.
            if (!context.Profile || !context.Prompter)
                return;
            TfrmClearLocalData dialog(context.Owner, *context.Prompter);
            dialog.Profile = context.Profile;
            dialog.exec();
        },
        [](const TActionContext& context) { return context.Profile != nullptr && context.Prompter != nullptr; });
}
