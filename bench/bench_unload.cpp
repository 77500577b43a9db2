// Speed of a whole unload against the link's own capacity in one run: the
// device object unloads 100,000 samples from the simulated logger over
// loopback TCP into a fresh store, and the bare protocol reads the same
// records in the same 50-record blocks without storing them. The ratio of
// the two is the unload's overhead (store, conversion, progress).
#include <benchmark/benchmark.h>

#include "BenchSmoke.h"
#include "Clock.h"
#include "HeapReuse.h"
#include "LinkFactory.h"
#include "Prompter.h"
#include "RatioReporter.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TPmInterfaceVantelo.h"
#include "TPmPelmoraProtocol.h"
#include "TSimModels.h"
#include "TSimRig.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const int kSamples = Workload(100'000, 2'000);
constexpr int kIds = 4;
constexpr quint16 kAddress = 7;

// One simulated K4 FX holding the samples, listening on loopback.
struct TBenchLogger {
    TSimRig Rig{SystemClock(), 12, kAddress};
    TLinkDescription Link;
    TBenchLogger()
    {
        LoadSimRecords(Rig.Device, kSamples, kIds);
        Link = Rig.Start(TSimTransport::TcpClient);
    }
};

TBenchLogger& Logger()
{
    static TBenchLogger logger;
    return logger;
}

[[noreturn]] void Fail(const QString& why)
{
    std::fprintf(stderr, "%s\n", qPrintable(why));
    std::abort();
}

// One whole unload into a fresh store; only UnloadData itself is timed. The
// store keeps samples only for a listed profile, so the profile is saved
// (its file and its entry in the profile list) first, as the window does
// before its first connection.
std::chrono::nanoseconds TimedUnload(TBenchLogger& sim)
{
    QTemporaryDir base;
    TLoggerProfile profile(base.path() + QLatin1Char('/'));
    profile.Name = QStringLiteral("Bench");
    QDir(base.path()).mkpath(profile.Name);
    profile.CommsAddr = kAddress;
    profile.SetLoggerType(12);
    profile.Connection.Type = int(sim.Link.Type);
    profile.Connection.IPAddress = sim.Link.Host;
    profile.Connection.Port = sim.Link.Port;
    profile.Connection.Retries = 1;
    profile.Connection.RetryTime = 5;
    if (!profile.SaveProfile())
        Fail(QStringLiteral("The bench profile was not saved: ") + profile.LastError());
    TScriptedPrompter prompter;
    TLoggerCommunication comms(SystemClock(), prompter);
    comms.InitialiseInterface(profile);
    QString reason;
    if (!comms.Connect(false, reason))
        Fail(QStringLiteral("No connection to the simulated logger: ") + reason);
    int count = 0;
    QDateTime first;
    QDateTime last;
    QElapsedTimer timer;
    timer.start();
    if (const TResultCode result = comms.UnloadData(count, first, last, false); result != TResultCode::Done)
        Fail(QStringLiteral("The unload failed: ") + ResultText(result) + QStringLiteral(" ")
             + prompter.Messages().join(QLatin1Char(' ')));
    if (count != kSamples)
        Fail(QStringLiteral("The unload brought %1 samples of %2").arg(count).arg(kSamples));
    const std::chrono::nanoseconds elapsed(timer.nsecsElapsed());
    comms.Disconnect();
    return elapsed;
}

// The bare protocol reading every record in the unload's 50-record blocks.
class TRawReader {
public:
    explicit TRawReader(TBenchLogger& sim) : FLink(MakeLink(sim.Link, SystemClock()))
    {
        QString error;
        if (!FLink->Open(error))
            std::abort();
        FProtocol = std::make_unique<TPmPelmoraProtocol>(*FLink);
        FProtocol->SetRetries(1);
        FProtocol->SetReplyTimeoutMs(5000);
    }
    ~TRawReader()
    {
        FProtocol.reset();
        FLink->Close();
    }

    std::chrono::nanoseconds TimedTransfer()
    {
        QElapsedTimer timer;
        timer.start();
        quint32 from = 0;
        std::vector<TLoggedRecord> records;
        while (from < quint32(kSamples)) {
            records.clear();
            quint32 next = from;
            if (FProtocol->ReadRecords(kAddress, false, from, kSamples, 50, records, next) != TResultCode::Done
                || next <= from)
                std::abort();
            from = next;
        }
        return std::chrono::nanoseconds(timer.nsecsElapsed());
    }

private:
    std::unique_ptr<TPmInterfaceVantelo> FLink;
    std::unique_ptr<TPmPelmoraProtocol> FProtocol;
};

void BM_UnloadData(benchmark::State& state)
{
    TBenchLogger& sim = Logger();
    for (auto _ : state)
        state.SetIterationTime(std::chrono::duration<double>(TimedUnload(sim)).count());
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void BM_RawRecordTransfer(benchmark::State& state)
{
    TBenchLogger& sim = Logger();
    TRawReader raw(sim);
    for (auto _ : state)
        state.SetIterationTime(std::chrono::duration<double>(raw.TimedTransfer()).count());
    state.SetItemsProcessed(state.iterations() * kSamples);
}

// The two in turns, so that both meet the same load (a busy machine changes
// its share of the processor from one second to the next): the counter is
// the median of the pairs' ratios, unload time over raw transfer time.
void BM_UnloadOverRawInTurns(benchmark::State& state)
{
    TBenchLogger& sim = Logger();
    TRawReader raw(sim);
    std::vector<double> ratios;
    for (auto _ : state) {
        const double rawTime = std::chrono::duration<double>(raw.TimedTransfer()).count();
        const double unloadTime = std::chrono::duration<double>(TimedUnload(sim)).count();
        ratios.push_back(unloadTime / rawTime);
        state.SetIterationTime(unloadTime + rawTime);
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["ratio_median"] = ratios[ratios.size() / 2];
    state.counters["ratio_max"] = ratios.back();
}

BENCHMARK(BM_UnloadData)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime()->Apply(OnceInSmokeRun);
BENCHMARK(BM_RawRecordTransfer)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime()->Apply(OnceInSmokeRun);
BENCHMARK(BM_UnloadOverRawInTurns)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime()->Apply(OnceInSmokeRun);

} // namespace

int main(int argc, char** argv)
{
    KeepFreedMemoryForReuse(); // as the program does
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter("BM_UnloadData", "BM_RawRecordTransfer");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double unload = 0;
    double raw = 0;
    // Times are in milliseconds per iteration of kSamples samples.
    if (reporter.Times(unload, raw))
        std::printf("unload: %.2f us/sample, raw transfer: %.2f us/sample, overhead ratio %.2f\n",
                    unload * 1000.0 / kSamples, raw * 1000.0 / kSamples, unload / raw);
    benchmark::Shutdown();
    return 0;
}
