/*
 * Registers the factory of the Brellow editor frame under its model's content id.
 */
#include "BrellowFrames.h"

#include "Globals.h"
#include "TEditorSession.h"
#include "TFrameRegistry.h"
#include "TfrCfgBrellow.h"

void RegisterBrellowFrames(TFrameRegistry& registry)
{
    registry.Register(kBrellowEditorModel.ContentId, [](QWidget* owner) -> TfrContentFrame* {
        // Read when a frame is created, not at registration, so an encryption change made in
        // between reaches the next frame.
        const TGlobalSettings& globals = Globals();
        TBrellowEditorServices services;
        services.BaseFolder = globals.BaseFolder;
        services.EncryptionEnabled = globals.EncryptionEnabled;
        services.EncryptionKey = globals.EncryptionKey;
        return new TfrCfgBrellow(owner, std::move(services));
    });
}
