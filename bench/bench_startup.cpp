// Start-up as whole processes on the offscreen platform: the program from
// its start until its main window has been shown and painted once (it says
// so and ends when VANTELO_QUIT_AFTER_SHOW is set), against a bare Qt Widgets
// process that does the same with a one-line window (bench/bare_window.cpp).
// Both run with a fresh home, and the program with a settings store that
// names a base folder there, so nothing of the user's is read or written.
// The ratio of the two is what our start-up costs over any Qt window.
#include <benchmark/benchmark.h>

#include "BenchSmoke.h"
#include "RatioReporter.h"
#include "Registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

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

// Starts program once and times it from the start request to its "shown"
// line; the process then ends untimed. Negative when it did not show its
// window and end normally.
qint64 TimedStart(const QString& program, const QProcessEnvironment& env)
{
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
        || process.exitCode() != 0)
        return -1;
    return elapsed;
}

void RunProcess(benchmark::State& state, const QString& program)
{
    const QProcessEnvironment env = ChildEnvironment();
    for (auto _ : state) {
        const qint64 elapsed = TimedStart(program, env);
        if (elapsed < 0) {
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
BENCHMARK(BM_BareWindowProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20)->Apply(OnceInSmokeRun);

void BM_ProgramProcess(benchmark::State& state)
{
    RunProcess(state, QStringLiteral(VANTELO_PROGRAM));
}
BENCHMARK(BM_ProgramProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20)->Apply(OnceInSmokeRun);

// The two in turns, so that both meet the same load: the counters are the
// smallest, median and largest of the pairs' ratios, program over bare window.
void BM_ProgramOverBareInTurns(benchmark::State& state)
{
    const QProcessEnvironment env = ChildEnvironment();
    std::vector<double> ratios;
    for (auto _ : state) {
        const qint64 bare = TimedStart(QStringLiteral(VANTELO_BARE_WINDOW), env);
        const qint64 program = TimedStart(QStringLiteral(VANTELO_PROGRAM), env);
        if (bare <= 0 || program < 0) {
            state.SkipWithError("a process did not show its window and end normally");
            return;
        }
        ratios.push_back(double(program) / double(bare));
        state.SetIterationTime(double(bare + program) / 1e9);
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["ratio_min"] = ratios.front();
    state.counters["ratio_median"] = ratios[ratios.size() / 2];
    state.counters["ratio_max"] = ratios.back();
}
BENCHMARK(BM_ProgramOverBareInTurns)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21)->Apply(OnceInSmokeRun);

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
