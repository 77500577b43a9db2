/*
 * Registers factories for the Tamrix K4, Tamrix K6 and Quendal FX editor frames, each under its
 * model's content id, and gives all three the same selection of program settings.
 */
#include "FixedFrames.h"

#include "Globals.h"
#include "TFrameRegistry.h"
#include "TfrCfgQuendalFX.h"
#include "TfrCfgTamrixK4.h"
#include "TfrCfgTamrixK6.h"

namespace {

// Runs inside each factory and not at registration, so a key changed in between reaches the next
// frame created.
TFixedEditorServices GlobalServices()
{
    const TGlobalSettings& globals = Globals();
    TFixedEditorServices services;
    services.BaseFolder = globals.BaseFolder;
    services.EncryptionEnabled = globals.EncryptionEnabled;
    services.EncryptionKey = globals.EncryptionKey;
    return services;
}

} // namespace

void RegisterFixedFrames(TFrameRegistry& registry)
{
    registry.Register(kTamrixK4EditorModel.ContentId, [](QWidget* owner) -> TfrContentFrame* {
        return new TfrCfgTamrixK4(owner, GlobalServices());
    });
    registry.Register(kTamrixK6EditorModel.ContentId, [](QWidget* owner) -> TfrContentFrame* {
        return new TfrCfgTamrixK6(owner, GlobalServices());
    });
    registry.Register(kQuendalFXEditorModel.ContentId, [](QWidget* owner) -> TfrContentFrame* {
        return new TfrCfgQuendalFX(owner, GlobalServices());
    });
}
