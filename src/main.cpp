#include "Clock.h"
#include "FirstPaintWatch.h"
#include "Globals.h"
#include "HeapReuse.h"
#include "RegionalText.h"
#include "StoredKeyCodec.h"
#include "TVanteloApplication.h"
#include "TUnattendedRun.h"
#include "TUpdateSource.h"
#include "TVanteloConfig.h"
#include "TdmImages.h"
#include "TfrmEncryptionManager.h"
#include "TfrmMain.h"
#include "UpdatePaths.h"
#include "VanteloVersion.h"
#include "texts/Langs.h"

#include <optional>

int main(int argc, char* argv[])
{
    KeepFreedMemoryForReuse();
    TVanteloApplication app(argc, argv);
    UseMachineNumberFormats(); // the application object took every locale category from the environment
    QApplication::setOrganizationName(QStringLiteral("Torvesk Solutions"));
    QApplication::setApplicationName(QStringLiteral("Vantelo3"));
    QApplication::setApplicationVersion(QStringLiteral(VANTELO_VERSION_STRING));

    TfrmMain* window = nullptr;
    // A stored key that cannot be read is reported once the window knows
    // whether this is an unattended run (whose messages go to its log).
    bool keyDamaged = false;
    const auto warnKeyDamaged = [&window] {
        window->Prompter().ShowMessageBox(Tr(Langs::EncryptionManager_StoredKeyDamaged), TDialogType::Warning,
                                          TButton::Ok);
    };
    SetDefaultStoredKeyCodec(MakeStoredKeyCodec([&] {
        if (window && window->isVisible())
            warnKeyDamaged();
        else
            keyDamaged = true;
    }));

    TMainServices services;
    services.RunEncryptionManager = [&window](QWidget* owner) {
        TfrmEncryptionManager manager(owner, window->Prompter(), Globals());
        return manager.exec();
    };
    // The start-up measurement runs without the network.
    if (!qEnvironmentVariableIsSet("VANTELO_QUIT_AFTER_SHOW"))
        services.ProgramUpdateServer = [] {
            return std::make_unique<THttpSource>(UpdateServerUrl(), QString::fromLatin1(kServerFolder), SystemClock(),
                                                 [] { return Globals().AbortOperation; });
        };
    TfrmMain frmMain(std::move(services));
    window = &frmMain;
    app.OnException = [&frmMain](const QString& message) { frmMain.OnAppException(message); };
    // Without settings the program cannot run: that is a failure, also for
    // the scheduler of an unattended run.
    if (!frmMain.FormCreate())
        return frmMain.ExitCode() > 0 ? frmMain.ExitCode() : 1;
    TdmImages images(&app);
    frmMain.show();
    frmMain.FormShow();
    if (keyDamaged)
        warnKeyDamaged();
    if (frmMain.QuitRequested())
        return frmMain.ExitCode() >= 0 ? frmMain.ExitCode() : 0;
    // The unattended run: the driver opens, connects and unloads through the
    // window's session while the window shows it, and ends with its code.
    if (const std::optional<QString> profile = frmMain.UnattendedProfile()) {
        TUnattendedRun run(frmMain.Session(), *profile);
        frmMain.ShowUnattendedRun(&run);
        return run.Open() ? run.Run() : run.ExitCode();
    }
    // For start-up measurements (bench/bench_startup.cpp): with the
    // environment variable VANTELO_QUIT_AFTER_SHOW set, the program writes
    // "shown" to its standard output once the window just shown has been
    // painted, and ends.
    if (qEnvironmentVariableIsSet("VANTELO_QUIT_AFTER_SHOW"))
        TFirstPaintWatch::Install(frmMain);
    return QApplication::exec();
}
