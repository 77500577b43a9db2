#include "ToolsFrames.h"

#include "TFrameRegistry.h"
#include "TfrAudioConfig.h"
#include "TfrDiagnostics.h"
#include "TfrIntegerDatabase.h"

void RegisterToolsFrames(TFrameRegistry& registry)
{
    registry.Register(21, [](QWidget* owner) { return new TfrAudioConfig(owner); });
    registry.Register(24, [](QWidget* owner) { return new TfrIntegerDatabase(owner); });
    registry.Register(32, [](QWidget* owner) { return new TfrDiagnostics(owner); });
}
