// Start-up to the first shown window: the program's main window (created,
// settings loaded, first shown with its welcome page) against a minimal Qt
// Widgets window, in the same run on the offscreen platform. The ratio of the
// two is the cost of our start-up over what any Qt window pays.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>

#include "Globals.h"
#include "Registry.h"
#include "TfrmMain.h"

namespace {

QTemporaryDir* gDir = nullptr;

void WaitUntilShown(QWidget& window)
{
    while (!window.isVisible())
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void BM_MinimalQtWindow(benchmark::State& state)
{
    for (auto _ : state) {
        QLabel window(QStringLiteral("Vantelo3"));
        window.resize(908, 582);
        window.show();
        WaitUntilShown(window);
    }
}
BENCHMARK(BM_MinimalQtWindow)->Unit(benchmark::kMillisecond);

void BM_MainWindowStartup(benchmark::State& state)
{
    for (auto _ : state) {
        Globals() = TGlobalSettings{};
        TMainServices services;
        services.ProgramFolder = gDir->path();
        services.RuntimeFolder = gDir->filePath(QStringLiteral("run"));
        services.Arguments = {QStringLiteral("vantelo3")};
        TfrmMain window(std::move(services));
        if (!window.FormCreate()) {
            state.SkipWithError("settings could not be loaded");
            return;
        }
        window.show();
        window.FormShow();
        WaitUntilShown(window);
    }
}
BENCHMARK(BM_MainWindowStartup)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Torvesk Solutions"));
    QApplication::setApplicationName(QStringLiteral("Vantelo3"));
    QTemporaryDir dir;
    gDir = &dir;
    // A settings store of its own, with a base folder in the temporary folder.
    SetAppKeyFile(dir.filePath(QStringLiteral("settings.ini")));
    QDir().mkpath(dir.filePath(QStringLiteral("Base")));
    WriteRegString(QStringLiteral("BaseFolder"), dir.filePath(QStringLiteral("Base/")));
    WriteRegBool(QStringLiteral("EncryptionEnabled"), false);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SetAppKeyFile(QString());
    return 0;
}
