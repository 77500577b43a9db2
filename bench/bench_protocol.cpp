// Protocol speed against the in-process simulated logger:
//  - round trips per second of 240-word register reads over loopback TCP,
//    with the raw socket ping-pong of the same sizes as the baseline, apart
//    and in turns (the fair ratio on a machine whose load changes);
//  - payload throughput of 256-byte block uploads over a simulated 9600-baud
//    serial line, as a fraction of the line's raw capacity;
//  - a whole Tamrix K9 FX configuration send (SendConfig, every section but
//    the sampler) over the same line, as a fraction of its capacity.
#include "BenchSmoke.h"
#include "Clock.h"
#include "LinkFactory.h"
#include "TPmInterfaceVantelo.h"
#include "Prompter.h"
#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TPmPelmoraProtocol.h"
#include "TSimDevice.h"
#include "TSimLineLink.h"
#include "TSimLogger.h"
#include "TSimRig.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A real clock whose Pump returns as soon as events have been handled (or
// the step has passed), so a wait ends the moment its reply is in. Pending
// events are handled without arming the step's timer, as the application's
// clock does, so the raw baseline pumps no slower than the request path.
class TEventPumpClock final : public TClock {
public:
    TEventPumpClock() { FTimer.start(); }
    [[nodiscard]] qint64 ElapsedMs() const override { return FTimer.elapsed(); }
    [[nodiscard]] QDateTime NowUtc() const override { return QDateTime::currentDateTimeUtc(); }
    void PumpStep(int stepMs) override
    {
        if (QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents))
            return;
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(stepMs);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

private:
    QElapsedTimer FTimer;
};

void ReadRegisters240(benchmark::State& state, TClock& clock)
{
    TSimRig rig(clock, 13, 7);
    rig.Device.LoadRegisterImage(3000, QByteArray(480, '\x5A'));
    const auto link = MakeLink(rig.Start(TSimTransport::TcpClient), clock);
    if (!rig.Connect(*link)) {
        state.SkipWithError("cannot connect to the simulator");
        return;
    }
    TPmPelmoraProtocol protocol(*link);
    quint16 words[240];
    for (auto _ : state) {
        if (protocol.ReadRegisters(words, 3000, false, 7, 240) != TResultCode::Done) {
            state.SkipWithError("read failed");
            return;
        }
        benchmark::DoNotOptimize(words);
    }
    state.counters["round_trips_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RegisterRead240_Tcp_EventPump(benchmark::State& state)
{
    TEventPumpClock clock;
    ReadRegisters240(state, clock);
}
BENCHMARK(BM_RegisterRead240_Tcp_EventPump)->UseRealTime()->Apply(TwoSecondsOutsideSmokeRun)->Apply(OnceInSmokeRun);

// The same with the application's clock: its Pump sleeps its whole step.
void BM_RegisterRead240_Tcp_SystemClock(benchmark::State& state)
{
    ReadRegisters240(state, SystemClock());
}
BENCHMARK(BM_RegisterRead240_Tcp_SystemClock)->UseRealTime()->Apply(TwoSecondsOutsideSmokeRun)->Apply(OnceInSmokeRun);

// Baseline: the loopback socket itself, 19 bytes out and 497 back per trip.
class TRawPingPong {
public:
    TRawPingPong()
    {
        FServer.listen(QHostAddress::LocalHost, 0);
        FClient.connectToHost(QHostAddress::LocalHost, FServer.serverPort());
        FClient.waitForConnected(5000);
        FServer.waitForNewConnection(5000);
        FPeer = FServer.nextPendingConnection();
        if (!FPeer)
            return;
        FClient.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        FPeer->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        QObject::connect(FPeer, &QTcpSocket::readyRead, [this] {
            FPending += FPeer->readAll().size();
            while (FPending >= FRequest.size()) {
                FPending -= FRequest.size();
                FPeer->write(FReply);
            }
        });
    }
    [[nodiscard]] bool Connected() const { return FPeer != nullptr; }

    void Trip()
    {
        FClient.write(FRequest);
        qsizetype got = 0;
        while (got < FReply.size()) {
            FClock.Pump(10);
            got += FClient.readAll().size();
        }
    }

private:
    QTcpServer FServer;
    QTcpSocket FClient;
    QTcpSocket* FPeer = nullptr;
    const QByteArray FRequest = QByteArray(19, 'q');
    const QByteArray FReply = QByteArray(497, 'r');
    qsizetype FPending = 0;
    TEventPumpClock FClock;
};

void BM_RawTcpPingPong(benchmark::State& state)
{
    TRawPingPong raw;
    if (!raw.Connected()) {
        state.SkipWithError("no connection");
        return;
    }
    for (auto _ : state)
        raw.Trip();
    state.counters["round_trips_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RawTcpPingPong)->UseRealTime()->Apply(TwoSecondsOutsideSmokeRun)->Apply(OnceInSmokeRun);

// Register reads with the application's clock and raw trips in turns, 200
// of each per iteration, so that both meet the same load: the counter is the
// median over the iterations of register reads per raw trip in equal time.
void BM_RegisterReadOverRawInTurns(benchmark::State& state)
{
    constexpr int kTrips = 200;
    TSimRig rig(SystemClock(), 13, 7);
    rig.Device.LoadRegisterImage(3000, QByteArray(480, '\x5A'));
    const auto link = MakeLink(rig.Start(TSimTransport::TcpClient), SystemClock());
    TRawPingPong raw;
    if (!rig.Connect(*link) || !raw.Connected()) {
        state.SkipWithError("cannot connect");
        return;
    }
    TPmPelmoraProtocol protocol(*link);
    quint16 words[240];
    std::vector<double> ratios;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kTrips; ++i) {
            if (protocol.ReadRegisters(words, 3000, false, 7, 240) != TResultCode::Done) {
                state.SkipWithError("read failed");
                return;
            }
        }
        const qint64 registers = timer.nsecsElapsed();
        timer.restart();
        for (int i = 0; i < kTrips; ++i)
            raw.Trip();
        const qint64 rawTrips = timer.nsecsElapsed();
        ratios.push_back(double(rawTrips) / double(registers));
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["ratio_median"] = ratios[ratios.size() / 2];
    state.counters["ratio_min"] = ratios.front();
}
BENCHMARK(BM_RegisterReadOverRawInTurns)->Iterations(41)->Apply(OnceInSmokeRun);

// Virtual time for a simulated line: a wait step ends early when a block
// lands on the line, as an event-driven wait on a real port does.
class TLineClock final : public TClock {
public:
    [[nodiscard]] qint64 ElapsedMs() const override { return static_cast<qint64>(FNowMs); }
    [[nodiscard]] QDateTime NowUtc() const override
    {
        return QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).addMSecs(ElapsedMs());
    }
    void PumpStep(int stepMs) override
    {
        QCoreApplication::processEvents();
        const double next = FLine ? FLine->NextArrivalMs() : -1;
        const double target = FNowMs + std::max(stepMs, 1);
        FNowMs = (next > FNowMs && next < target) ? std::ceil(next) : target;
        QCoreApplication::processEvents();
    }
    void Watch(const TSimLineLink& line) { FLine = &line; }

private:
    double FNowMs = 0;
    const TSimLineLink* FLine = nullptr;
};

// 256-byte blocks over a 9600-baud line, timed on the line's own clock:
// payload bits over the line's bit rate. Arg 0: the line clock above; arg 1:
// the tests' manual clock, which charges a whole 10 ms step per wait.
void BM_BlockUpload_9600Baud(benchmark::State& state)
{
    const int fileSize = static_cast<int>(state.range(0));
    const bool manual = state.range(1) != 0;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bank.bin"));
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(fileSize, '\x3C'));
    }
    double fraction = 0;
    double lineMs = 0;
    for (auto _ : state) {
        TManualClock manualClock(QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC), 0);
        TLineClock lineClock;
        TClock& clock = manual ? static_cast<TClock&>(manualClock) : static_cast<TClock&>(lineClock);
        TSimDevice device(clock, 13, 7);
        TSimLogger logger(device);
        TSimLineLink link(clock, logger, 9600);
        lineClock.Watch(link);
        QString error;
        link.Open(error);
        TPmPelmoraProtocol protocol(link);
        protocol.SetReplyTimeoutMs(3000);
        const qint64 start = clock.ElapsedMs();
        if (protocol.SendSoftwareBank(1, 7, path) != TResultCode::Done || device.Banks[0].size() != fileSize) {
            state.SkipWithError("upload failed");
            return;
        }
        lineMs = double(clock.ElapsedMs() - start);
        fraction = link.WireMs(fileSize) / lineMs;
    }
    state.counters["line_fraction"] = fraction;
    state.counters["payload_bytes_per_line_s"] = fileSize / (lineMs / 1000.0);
    state.counters["line_capacity_bytes_per_s"] = 960;
}
BENCHMARK(BM_BlockUpload_9600Baud)->Args({256 * 64, 0})->Args({256 * 64, 1})->Iterations(3)->Apply(OnceInSmokeRun);

// The device object sends a whole K9 FX image (bits 0-20: 7,400 bytes of
// registers and two 2,000-byte lookup tables) over a 9600-baud line, timed
// on the line's clock: the image's wire time over the time the send took.
void BM_ConfigSend_K9FX_9600Baud(benchmark::State& state)
{
    constexpr int kImageBytes = 11'400;
    double fraction = 0;
    double lineMs = 0;
    for (auto _ : state) {
        TLineClock clock;
        TSimDevice device(clock, 13, 7);
        TSimLogger logger(device);
        auto line = std::make_unique<TSimLineLink>(clock, logger, 9600);
        TSimLineLink& wire = *line;
        clock.Watch(wire);
        TScriptedPrompter prompter;
        TLoggerProfile profile;
        profile.CommsAddr = 7;
        profile.Connection.Retries = 1;
        profile.Connection.RetryTime = 3;
        profile.SetLoggerType(13);
        for (int i = 0; i < kImageBytes; ++i)
            (*profile.ModelImage())[i] = char(i * 13);
        TLoggerCommunication comms(clock, prompter);
        comms.InitialiseInterface(profile, std::move(line));
        QString reason;
        if (!comms.Connect(false, reason)) {
            state.SkipWithError("no line");
            return;
        }
        const qint64 start = clock.ElapsedMs();
        if (comms.SendConfig(0x1FFFFF) != TResultCode::Done
            || device.RegisterImage(3000, 3700) != profile.ModelImage()->left(7400)) {
            state.SkipWithError("send failed");
            return;
        }
        lineMs = double(clock.ElapsedMs() - start);
        fraction = wire.WireMs(kImageBytes) / lineMs;
    }
    state.counters["line_fraction"] = fraction;
    state.counters["line_ms"] = lineMs;
}
BENCHMARK(BM_ConfigSend_K9FX_9600Baud)->Iterations(3)->Apply(OnceInSmokeRun);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
