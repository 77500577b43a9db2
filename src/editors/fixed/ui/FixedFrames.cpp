/*
 * Ties the content id of each fixed-layout editor to a function that creates it. The frame is
 * built only when that function is called, and the global settings are read at that moment, not at
 * registration.
 */
#include "FixedFrames.h"

#include "TFrameRegistry.h"
#include "TfrCfgQuendalFX.h"
#include "TfrCfgTamrixK4.h"
#include "TfrCfgTamrixK6.h"

void RegisterFixedFrames(TFrameRegistry& registry)
{
    registry.Register(kTamrixK4EditorModel.ContentId, [](QWidget* owner) -> TfrContentFrame* {
        return new TfrCfgTamrixK4(owner, FixedKit::GlobalEditorServices());
    });
    registry.Register(kTamrixK6EditorModel.ContentId, [](QWidget* owner) -> TfrContentFrame* {
        return new TfrCfgTamrixK6(owner, FixedKit::GlobalEditorServices());
    });
    registry.Register(kQuendalFXEditorModel.ContentId, [](QWidget* owner) -> TfrContentFrame* {
        return new TfrCfgQuendalFX(owner, FixedKit::GlobalEditorServices());
    });
}
