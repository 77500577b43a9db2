/*
 * Fills the registry with factories that build each tool frame on request, the consoles under 33,
 * 34 and 35, and installs the function that runs the bus scan dialog.
 */
#include "ToolsFrames.h"

#include "K8Sdi12Scan.h"
#include "TfrmSDI12ScanResults.h"

#include "TFrameRegistry.h"
#include "TfrAudioConfig.h"
#include "TfrDiagnostics.h"
#include "TfrIntegerDatabase.h"
#include "TfrK8Commands.h"

void RegisterToolsFrames(TFrameRegistry& registry)
{
    registry.Register(21, [](QWidget* owner) { return new TfrAudioConfig(owner); });
    registry.Register(24, [](QWidget* owner) { return new TfrIntegerDatabase(owner); });
    registry.Register(32, [](QWidget* owner) { return new TfrDiagnostics(owner); });
    // The three consoles: SDI-12 bus, comms module 1, comms module 2.
    for (int mode = 1; mode <= 3; ++mode)
        registry.Register(32 + mode, [mode](QWidget* owner) { return new TfrK8Commands(owner, mode); });
    // The K8 editor's bus scan opens the scan dialog modally.
    K8Sdi12ScanRunner() = [](QWidget* owner, TLoggerCommunication* comms, QByteArray& image, TPrompter* prompter,
                             TClock* clock) {
        // The fields are set before exec because showing the dialog starts the scan. Outcome reads
        // the grid, so it is taken while the dialog still exists.
        TfrmSDI12ScanResults dialog(owner);
        dialog.Connection = comms;
        dialog.ConfigImage = &image;
        dialog.Prompter = prompter;
        dialog.Clock = clock;
        dialog.exec();
        return dialog.Outcome();
    };
}
