/*
 * Ties the content id of each of the two K9 editor models to a factory, which builds the matching
 * frame for the given owner when it is called.
 */
#include "K9Frames.h"

#include "FixedEditorKit.h"
#include "TFrameRegistry.h"
#include "TfrCfgTamrixK9FX.h"
#include "TfrCfgTamrixK9X.h"

void RegisterK9Frames(TFrameRegistry& registry)
{
    registry.Register(kTamrixK9FXEditorModel.ContentId, [](QWidget* owner) -> TfrContentFrame* {
        return new TfrCfgTamrixK9FX(owner, FixedKit::GlobalEditorServices());
    });
    registry.Register(kTamrixK9XEditorModel.ContentId, [](QWidget* owner) -> TfrContentFrame* {
        return new TfrCfgTamrixK9X(owner, FixedKit::GlobalEditorServices());
    });
}
