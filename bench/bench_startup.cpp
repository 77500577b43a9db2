// Start-up as whole processes on the offscreen platform: the program from
// its start until its main window has been shown and painted once (it says
// so and ends when VANTELO_QUIT_AFTER_SHOW is set), against a bare Qt Widgets
// process that does the same with a one-line window (bench/bare_window.cpp).
// Both run with a fresh home, and the program with a settings store that
// names a base folder there, so nothing of the user's is read or written.
// The ratio of the two is what our start-up costs over any Qt window.
#include <benchmark/benchmark.h>

#include "RatioReporter.h"
#include "Registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QTemporaryDir* gHome = nullptr;

QProcessEnvironment ChildEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = gHome->path();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VANTELO_QUIT_AFTER_SHOW"), QStringLiteral("1"));
    return env;
}

// Starts program once per iteration and times it from the start request to
// its "shown" line; the process then ends untimed.
void RunProcess(benchmark::State& state, const QString& program)
{
    const QProcessEnvironment env = ChildEnvironment();
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.setProgram(program);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer timer;
        timer.start();
        process.start();
        bool shown = false;
        while (!shown && process.waitForReadyRead(30000))
            shown = process.readAllStandardOutput().contains("shown");
        const qint64 elapsed = timer.nsecsElapsed();
        if (!shown || !process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            state.SkipWithError("the process did not show its window and end normally");
            return;
        }
        state.SetIterationTime(double(elapsed) / 1e9);
    }
}

void BM_BareWindowProcess(benchmark::State& state)
{
    RunProcess(state, QStringLiteral(VANTELO_BARE_WINDOW));
}
BENCHMARK(BM_BareWindowProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

void BM_ProgramProcess(benchmark::State& state)
{
    RunProcess(state, QStringLiteral(VANTELO_PROGRAM));
}
BENCHMARK(BM_ProgramProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    gHome = &home;
    QDir().mkpath(home.filePath(QStringLiteral("run")));
    QFile::setPermissions(home.filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The program's settings store in the fresh home (QSettings' own place
    // for it there), with a base folder and no encryption offer.
    SetAppKeyFile(home.filePath(QStringLiteral("config/Torvesk Solutions/Vantelo3.conf")));
    QDir().mkpath(home.filePath(QStringLiteral("Base")));
    WriteRegString(QStringLiteral("BaseFolder"), home.filePath(QStringLiteral("Base/")));
    WriteRegBool(QStringLiteral("EncryptionEnabled"), false);
    SetAppKeyFile(QString());

    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter("BM_ProgramProcess", "BM_BareWindowProcess");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("start-up to first show");
    benchmark::Shutdown();
    return 0;
}
