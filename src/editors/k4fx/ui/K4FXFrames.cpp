/*
 * The registered factory makes a new editor for the owner it is given, on the global editor
 * services.
 */
#include "K4FXFrames.h"

#include "FixedEditorKit.h"
#include "TFrameRegistry.h"
#include "TfrCfgTamrixK4FX.h"

void RegisterK4FXFrames(TFrameRegistry& registry)
{
    registry.Register(kTamrixK4FXEditorModel.ContentId, [](QWidget* owner) -> TfrContentFrame* {
        return new TfrCfgTamrixK4FX(owner, FixedKit::GlobalEditorServices());
    });
}
