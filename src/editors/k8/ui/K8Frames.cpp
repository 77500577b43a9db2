/*
 * Hooks the K8 editor into the frame registry through a factory that fills its services from the
 * global settings.
 */
#include "K8Frames.h"

#include "Globals.h"
#include "TFrameRegistry.h"
#include "TfrCfgTamrixK8.h"

namespace {

constexpr int kK8EditorContentId = 27;

} // namespace

void RegisterK8Frames(TFrameRegistry& registry)
{
    registry.Register(kK8EditorContentId, [](QWidget* owner) -> TfrContentFrame* {
        // Read when the factory runs, not at registration, so an editor starts with the settings
        // as they stand then.
        const TGlobalSettings& globals = Globals();
        TK8EditorServices services;
        services.BaseFolder = globals.BaseFolder;
        services.LogsFolder = globals.LogsFolder;
        services.TimeOption = globals.TimeOption;
        services.EncryptionEnabled = globals.EncryptionEnabled;
        services.EncryptionKey = globals.EncryptionKey;
        return new TfrCfgTamrixK8(owner, std::move(services));
    });
}
