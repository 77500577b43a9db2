/*
 * Ties four content ids to factory lambdas. Registering builds no frame; each call of a lambda
 * makes a new one with the owner passed in then.
 */
#include "ViewsFrames.h"

#include "TFrameRegistry.h"
#include "TfrLoggerOverview.h"
#include "TfrModemTerminal.h"
#include "TfrSDI12Config.h"
#include "TfrSamplesView.h"

void RegisterViewsFrames(TFrameRegistry& registry)
{
    registry.Register(1, [](QWidget* owner) { return new TfrLoggerOverview(owner); });
    registry.Register(2, [](QWidget* owner) { return new TfrSamplesView(owner); });
    registry.Register(19, [](QWidget* owner) { return new TfrModemTerminal(owner); });
    registry.Register(20, [](QWidget* owner) { return new TfrSDI12Config(owner); });
}
