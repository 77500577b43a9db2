/*
 * Enters a factory for each of the three Brellow editors under the content id of its model, so
 * that a frame is created only when the registry calls its factory with an owner.
 */
#include "BrellowFrames.h"

#include "Globals.h"
#include "TEditorSession.h"
#include "TFrameRegistry.h"
#include "TfrCfgBrellow.h"
#include "TfrCfgBrellowFX.h"
#include "TfrCfgBrellowGT.h"

void RegisterBrellowFrames(TFrameRegistry& registry)
{
    registry.Register(kBrellowEditorModel.ContentId, [](QWidget* owner) -> TfrContentFrame* {
        const TGlobalSettings& globals = Globals();
        // Read when the editor is made, not at registration, so settings changed in between are
        // picked up.
        TBrellowEditorServices services;
        services.BaseFolder = globals.BaseFolder;
        services.EncryptionEnabled = globals.EncryptionEnabled;
        services.EncryptionKey = globals.EncryptionKey;
        return new TfrCfgBrellow(owner, std::move(services));
    });
    registry.Register(kBrellowFXEditorModel.ContentId, [](QWidget* owner) -> TfrContentFrame* {
        return new TfrCfgBrellowFX(owner, FixedKit::GlobalEditorServices());
    });
    registry.Register(kBrellowGTEditorModel.ContentId, [](QWidget* owner) -> TfrContentFrame* {
        return new TfrCfgBrellowGT(owner, FixedKit::GlobalEditorServices());
    });
}
