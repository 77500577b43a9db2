// Speed of a whole unload against the link's own capacity in one run: the
// device object unloads 100,000 samples from the simulated logger over
// loopback TCP into a fresh store, and the bare protocol reads the same
// records in the same 50-record blocks without storing them. The ratio of
// the two is the unload's overhead (store, conversion, progress).
#include <benchmark/benchmark.h>

#include "Clock.h"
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
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kSamples = 100'000;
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

void BM_UnloadData(benchmark::State& state)
{
    TBenchLogger& sim = Logger();
    for (auto _ : state) {
        state.PauseTiming();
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
        TScriptedPrompter prompter;
        TLoggerCommunication comms(SystemClock(), prompter);
        comms.InitialiseInterface(profile);
        QString reason;
        if (!comms.Connect(false, reason))
            std::abort();
        state.ResumeTiming();

        int count = 0;
        QDateTime first;
        QDateTime last;
        if (comms.UnloadData(count, first, last, false) != TResultCode::Done || count != kSamples)
            std::abort();

        state.PauseTiming();
        comms.Disconnect();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void BM_RawRecordTransfer(benchmark::State& state)
{
    TBenchLogger& sim = Logger();
    std::unique_ptr<TPmInterfaceVantelo> link = MakeLink(sim.Link, SystemClock());
    QString error;
    if (!link->Open(error))
        std::abort();
    TPmPelmoraProtocol protocol(*link);
    protocol.SetRetries(1);
    protocol.SetReplyTimeoutMs(5000);
    for (auto _ : state) {
        quint32 from = 0;
        std::vector<TLoggedRecord> records;
        while (from < quint32(kSamples)) {
            records.clear();
            quint32 next = from;
            if (protocol.ReadRecords(kAddress, false, from, kSamples, 50, records, next) != TResultCode::Done
                || next <= from)
                std::abort();
            from = next;
        }
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
    link->Close();
}

BENCHMARK(BM_UnloadData)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RawRecordTransfer)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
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
