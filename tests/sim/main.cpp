// vantelo-sim: the simulated logger as a program, for trying the
// application by hand. Prints where it can be reached and runs until killed;
// SIGUSR1 writes the --dump file at once, SIGINT, SIGTERM and SIGHUP end it
// after writing the file.
#include "Clock.h"
#include "TSimBench.h"
#include "TSimDevice.h"
#include "TSimDump.h"
#include "TSimGTLine.h"
#include "TSimGTModule.h"
#include "TSimLogger.h"
#include "TSimModels.h"
#include "TSimModem.h"
#include "TSimPty.h"
#include "TSimTcpDialer.h"
#include "TSimTcpServer.h"
#include "TSimUdpEndpoint.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Carries signals from the handler to the event loop: the handler writes to [1], the notifier in
// main reads from [0]. Both are -1 until main makes the pair.
int gSignalPipe[2] = {-1, -1};

// A signal handler may call only async-signal-safe functions, and write is one of them. So it
// passes on a single byte, 'd' for dump or 'q' for quit, and the event loop does the real work.
void OnSignal(int signal)
{
    const char code = signal == SIGUSR1 ? 'd' : 'q';
    [[maybe_unused]] const auto n = ::write(gSignalPipe[1], &code, 1);
}

// A whole-number option together with the lowest value it accepts and the field that receives it.
// The field keeps its own default when the option is not given.
struct TIntOption {
    QCommandLineOption Option;
    int Min;
    int* Target;
};

} // namespace

// Reads the options, fills the device with its configuration and samples, puts the logger and
// module on top of it, opens the links asked for and then runs the event loop. Wrong option values
// end it with 2, a port, terminal or signal set-up that fails with 1. The dump on exit belongs to
// the path through the event loop; the early returns write none.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vantelo-sim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated data logger speaking the Vantelo3 packet protocol.\n"
        "Brellow GT models (16, 19) answer their module's AT commands and the packet protocol on the same "
        "TCP connection or pseudo-terminal.\n"
        "Fault options apply to the logger's packet replies; counts are of requests addressed to it."));
    parser.addHelpOption();
    const QCommandLineOption model({QStringLiteral("m"), QStringLiteral("model")},
                                   QStringLiteral("Logger type code (5, 8, 10-19)."), QStringLiteral("type"),
                                   QStringLiteral("13"));
    const QCommandLineOption address({QStringLiteral("a"), QStringLiteral("address")},
                                     QStringLiteral("Comms address."), QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption serial(QStringLiteral("serial-no"), QStringLiteral("Serial number text."),
                                    QStringLiteral("text"), QStringLiteral("SIM0001"));
    // The default of 1 matters even when the option is absent, since the Brellow GT module is
    // loaded with this number either way. For the device itself, isSet decides whether a
    // configuration is loaded at all.
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("Give the model a configuration made from this seed at start "
                                                 "(Brellow GT models always hold one)."),
                                  QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption tcp(QStringLiteral("tcp"),
                                 QStringLiteral("Listen on this loopback TCP port (0: any free port)."),
                                 QStringLiteral("port"));
    const QCommandLineOption udp(QStringLiteral("udp"), QStringLiteral("Answer on this loopback UDP port."),
                                 QStringLiteral("port"));
    const QCommandLineOption dial(QStringLiteral("dial"), QStringLiteral("Call in to a TCP-server link."),
                                  QStringLiteral("host:port"));
    const QCommandLineOption pty(QStringLiteral("pty"), QStringLiteral("Open a pseudo-terminal for the serial link."));
    const QCommandLineOption modem(QStringLiteral("modem"),
                                   QStringLiteral("Put the cellular-module emulator alone on the pseudo-terminal."));
    const QCommandLineOption samples(QStringLiteral("samples"),
                                     QStringLiteral("Logged samples to hold: the --sample-ids in turn, one set every --interval "
                                                    "from --first-sample."),
                                     QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption firstSample(QStringLiteral("first-sample"),
                                         QStringLiteral("Device time of the first logged set, as "
                                                        "yyyy-MM-ddTHH:mm:ss (default 2026-01-01T00:00:00)."),
                                         QStringLiteral("time"), QStringLiteral("2026-01-01T00:00:00"));
    const QCommandLineOption interval(QStringLiteral("interval"),
                                      QStringLiteral("Seconds from one logged set to the next (default 900)."),
                                      QStringLiteral("s"), QStringLiteral("900"));
    const QCommandLineOption sampleIds(QStringLiteral("sample-ids"),
                                       QStringLiteral("Data ids the logged samples take in turn, one set of them "
                                                      "every 15 minutes (default 1,2)."),
                                       QStringLiteral("ids"), QStringLiteral("1,2"));
    const QCommandLineOption k9fxChannel(QStringLiteral("k9fx-channel"),
                                         QStringLiteral("Put a Tamrix K9 FX channel in use in the configuration "
                                                        "(repeatable)."),
                                         QStringLiteral("n:name:unit"));
    const QCommandLineOption setBack(QStringLiteral("clock-set-back"),
                                     QStringLiteral("Set the logger's clock back this many seconds once it has "
                                                    "logged n samples: samples n on are logged that much earlier, "
                                                    "instants it logged before among them, with new values."),
                                     QStringLiteral("n:seconds"));
    const QCommandLineOption dump(QStringLiteral("dump"),
                                  QStringLiteral("Write registers, memory and the writes received to this file on "
                                                 "SIGUSR1 and on exit."),
                                  QStringLiteral("file"));
    const QCommandLineOption silent(QStringLiteral("silent"), QStringLiteral("Answer no request at all."));
    const QCommandLineOption duplicate(QStringLiteral("duplicate"), QStringLiteral("Send every reply twice."));
    const QCommandLineOption onlyRetry(QStringLiteral("answer-only-retry"),
                                       QStringLiteral("Ignore the first copy of every request, answer its retry."));

    // The table below holds pointers into this object, so it must stay in place until the options
    // are read; the logger gets a copy afterwards.
    TSimFaults faults;
    // The lowest value is 1 where the number picks a request, counted from 1, or gives the size of
    // a piece. It is 0 where none is a meaningful amount, and for the function code.
    const TIntOption intOptions[] = {
        {QCommandLineOption(QStringLiteral("answer-limit"),
                            QStringLiteral("Answer only the first N requests, then fall silent."), QStringLiteral("n")),
         0, &faults.AnswerLimit},
        {QCommandLineOption(QStringLiteral("drop-after"),
                            QStringLiteral("Close the connection on request N+1 (a drop mid-transfer)."),
                            QStringLiteral("n")),
         0, &faults.DropAfter},
        {QCommandLineOption(QStringLiteral("delay"), QStringLiteral("Delay every reply by this many milliseconds."),
                            QStringLiteral("ms")),
         0, &faults.DelayMs},
        {QCommandLineOption(QStringLiteral("garble"), QStringLiteral("Corrupt the CRC of the next N replies."),
                            QStringLiteral("n")),
         0, &faults.GarbleReplies},
        {QCommandLineOption(QStringLiteral("split"), QStringLiteral("Send replies in pieces of this many bytes."),
                            QStringLiteral("bytes")),
         1, &faults.ReplySplit},
        {QCommandLineOption(QStringLiteral("noise"),
                            QStringLiteral("Precede the next N replies by line noise that looks like a frame start."),
                            QStringLiteral("n")),
         0, &faults.NoiseBeforeReplies},
        {QCommandLineOption(QStringLiteral("lose-request"),
                            QStringLiteral("Lose request N on the line: the logger never sees it."), QStringLiteral("n")),
         1, &faults.LoseRequest},
        {QCommandLineOption(QStringLiteral("lose-reply"),
                            QStringLiteral("Act on request N but lose its reply on the line."), QStringLiteral("n")),
         1, &faults.LoseReplyTo},
        {QCommandLineOption(QStringLiteral("lose-change-reply"),
                            QStringLiteral("Act on the N-th request that changes the logger but lose its reply."),
                            QStringLiteral("n")),
         1, &faults.LoseReplyToChange},
        {QCommandLineOption(QStringLiteral("nak-function"),
                            QStringLiteral("Refuse every request of this function (NAK 4)."), QStringLiteral("f")),
         0, &faults.NakFunction},
        {QCommandLineOption(QStringLiteral("nak-request"),
                            QStringLiteral("Refuse request N (NAK 4), counted from the first request."),
                            QStringLiteral("n")),
         1, &faults.NakRequest},
    };
    const QCommandLineOption bench(QStringLiteral("bench"),
                                   QStringLiteral("Also serve the factory bench of a K8 (types 17, 18): a multimeter "
                                                  "and a power supply speaking SCPI on these loopback TCP ports "
                                                  "(0: any free port), wired to the logger's inputs."),
                                   QStringLiteral("meter-port,supply-port"));
    parser.addOptions({model, address, serial, seed, tcp, udp, dial, pty, modem, samples, firstSample, interval,
                       sampleIds, k9fxChannel, setBack, dump, silent, duplicate, onlyRetry, bench});
    // These must be registered before process, which ends the program itself on an unknown option
    // or on --help.
    for (const TIntOption& o : intOptions)
        parser.addOption(o.Option);
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    // Reads an option as a whole number with a lower bound and reports a bad one by its long name,
    // which stands last in names(): -m x is reported as --model. The target is written even when
    // the check fails, so callers must stop on false.
    const auto number = [&](const QCommandLineOption& option, int min, int& value) {
        bool ok = false;
        value = parser.value(option).toInt(&ok);
        if (!ok || value < min) {
            err << "--" << option.names().constLast() << " wants a whole number of at least " << min << Qt::endl;
            return false;
        }
        return true;
    };
    int type = 0;
    int addr = 0;
    int seedValue = 0;
    int sampleCount = 0;
    int intervalSeconds = 0;
    // The address also has an upper bound, which number cannot check; it must hold before the
    // value is narrowed to 16 bits for the device.
    if (!number(model, 0, type) || !number(address, 0, addr) || addr > 0xFFFE || !number(seed, 0, seedValue)
        || !number(samples, 0, sampleCount) || !number(interval, 1, intervalSeconds))
        return 2;
    for (const TIntOption& o : intOptions) {
        // These options have no default text, so reading one that was not given would fail as a
        // bad number.
        if (parser.isSet(o.Option) && !number(o.Option, o.Min, *o.Target))
            return 2;
    }
    faults.Silent = parser.isSet(silent);
    faults.DuplicateReplies = parser.isSet(duplicate);
    faults.AnswerOnlyRetry = parser.isSet(onlyRetry);

    // The serial number's characters are its bytes: U+00FF gives the 0xFF of
    // erased memory.
    TSimDevice device(SystemClock(), type, static_cast<quint16>(addr), parser.value(serial).toLatin1());
    // Without --seed the device keeps the state its constructor gave it.
    if (parser.isSet(seed))
        LoadSimModel(device, seedValue);
    const QDateTime first = QDateTime::fromString(parser.value(firstSample), Qt::ISODate);
    const QDateTime epoch(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
    // The date and time are taken as typed and labelled UTC, so the time zone and daylight saving
    // of the host cannot shift the logged times.
    const QDateTime firstUtc(first.date(), first.time(), Qt::UTC);
    if (!first.isValid() || firstUtc < epoch) {
        err << "--first-sample wants yyyy-MM-ddTHH:mm:ss from 2000 on" << Qt::endl;
        return 2;
    }
    // Device time counts seconds from the start of 2000. The default first sample,
    // 2026-01-01T00:00:00, is 9497 days later, which gives 820540800.
    const quint32 kFirstSample = static_cast<quint32>(epoch.secsTo(firstUtc));
    std::vector<qint16> ids;
    // An empty text still splits into one empty part, which toInt refuses. So the list holds at
    // least one id from here on, and the division by perSet below relies on that.
    for (const QString& text : parser.value(sampleIds).split(QLatin1Char(','))) {
        bool ok = false;
        const int id = text.toInt(&ok);
        if (!ok || id < -32768 || id > 32767) {
            err << "--sample-ids wants data ids separated by commas" << Qt::endl;
            return 2;
        }
        ids.push_back(static_cast<qint16>(id));
    }
    for (const QString& text : parser.values(k9fxChannel)) {
        const QStringList parts = text.split(QLatin1Char(':'));
        // A missing or unreadable number becomes 0 and fails the range check below. A name or unit
        // with a colon in it makes more than three parts and is refused too.
        const int n = parts.value(0).toInt();
        if (type != 13 || parts.size() != 3 || n < 1 || n > 20) {
            err << "--k9fx-channel wants n:name:unit with n from 1 to 20 on a model 13" << Qt::endl;
            return 2;
        }
        PutSimK9FXChannel(device, n, parts[1].toLatin1(), parts[2].toLatin1());
    }
    // With this start value no index in the sample loop reaches setBackAt, so nothing is set back
    // unless the option is given.
    int setBackAt = sampleCount;
    quint32 setBackSeconds = 0;
    if (parser.isSet(setBack)) {
        const QStringList parts = parser.value(setBack).split(QLatin1Char(':'));
        bool atOk = false;
        bool secondsOk = false;
        setBackAt = parts.value(0).toInt(&atOk);
        setBackSeconds = parts.value(1).toUInt(&secondsOk);
        // The last test keeps the unsigned subtraction in the sample loop from wrapping below
        // zero: the step back may at most equal the time of the first sample.
        if (parts.size() != 2 || !atOk || !secondsOk || setBackAt < 0 || setBackSeconds > kFirstSample) {
            err << "--clock-set-back wants n:seconds, no further back than 2000-01-01" << Qt::endl;
            return 2;
        }
    }
    const int perSet = int(ids.size());
    for (int i = 0; i < sampleCount; ++i) {
        TLoggedRecord record;
        record.DataId = ids[size_t(i % perSet)];
        // All ids of a set share one time. With ids 1,2, interval 900 and a set-back of 4:1800,
        // sample 3 belongs to set 1 and gets +900. Sample 4 belongs to set 2 and gets +1800 - 1800
        // = 0, the time of sample 0 and also its id.
        record.Seconds = kFirstSample + static_cast<quint32>(i / perSet) * static_cast<quint32>(intervalSeconds)
                         - (i >= setBackAt ? setBackSeconds : 0);
        // The value follows the sample index and not the time, so samples that share an id and a
        // time after a set-back still differ: sample 0 holds 10.0 and sample 4 holds 11.0.
        record.Value = static_cast<float>(10.0 + 0.25 * i);
        device.Records.push_back(record);
    }
    TSimLogger logger(device);
    logger.Faults = faults;
    TSimModem module;
    const bool gt = type == 16 || type == 19;
    // Other models leave the module as constructed; --modem can still put it on the terminal.
    if (gt)
        LoadSimGTModule(module, type, parser.value(serial).toLatin1(), seedValue);
    TSimGTLine gtLine(logger, module);
    // A Brellow GT's line carries its module's AT commands and the logger's frames.
    TSimPeer& linePeer = gt ? static_cast<TSimPeer&>(gtLine) : static_cast<TSimPeer&>(logger);
    // Declared after the logger, module and gtLine, so they are destroyed before them. The TCP and
    // UDP links call Closed on their peer while being destroyed, and that peer must still exist
    // then.
    std::unique_ptr<TSimTcpServer> tcpServer;
    std::unique_ptr<TSimUdpEndpoint> udpEndpoint;
    std::unique_ptr<TSimTcpDialer> dialer;
    std::unique_ptr<TSimPty> terminal;

    if (parser.isSet(tcp)) {
        int port = 0;
        if (!number(tcp, 0, port))
            return 2;
        tcpServer = std::make_unique<TSimTcpServer>(linePeer, port);
        if (!tcpServer->IsListening()) {
            err << "cannot listen on TCP port " << port << Qt::endl;
            return 1;
        }
        // The port is asked of the server because 0 lets the system choose one. Qt::endl flushes,
        // so a program reading this output through a pipe sees the line at once.
        out << "TCP 127.0.0.1:" << tcpServer->Port() << Qt::endl;
    }
    if (parser.isSet(udp)) {
        // UDP is joined to the logger itself and not to linePeer, so a Brellow GT answers packets
        // here but no AT commands.
        udpEndpoint = std::make_unique<TSimUdpEndpoint>(logger, parser.value(udp).toInt());
        out << "UDP 127.0.0.1:" << udpEndpoint->Port() << Qt::endl;
    }
    if (parser.isSet(dial)) {
        const QStringList parts = parser.value(dial).split(QLatin1Char(':'));
        if (parts.size() != 2) {
            err << "--dial wants host:port" << Qt::endl;
            return 2;
        }
        dialer = std::make_unique<TSimTcpDialer>(linePeer);
        // This only starts the call. It completes once the event loop runs, so the line printed
        // next does not mean that the link is up.
        dialer->Dial(parts[0], parts[1].toInt());
        out << "Calling " << parser.value(dial) << Qt::endl;
    }
    if (parser.isSet(pty) || parser.isSet(modem)) {
        // When both options are given --modem wins: the terminal then carries the module alone,
        // without the logger's packets.
        terminal = parser.isSet(modem) ? std::make_unique<TSimPty>(module) : std::make_unique<TSimPty>(linePeer);
        if (!terminal->IsOpen()) {
            err << "cannot open a pseudo-terminal" << Qt::endl;
            return 1;
        }
        out << (parser.isSet(modem) ? "Module on " : "Serial ") << terminal->SlavePath() << Qt::endl;
    }
    std::unique_ptr<TSimBench> benchInstruments;
    if (parser.isSet(bench)) {
        const QStringList ports = parser.value(bench).split(QLatin1Char(','));
        bool meterOk = false;
        bool supplyOk = false;
        // A missing part reads as empty text, which fails toInt, so the test below also catches a
        // single port.
        const int meterPort = ports.value(0).toInt(&meterOk);
        const int supplyPort = ports.value(1).toInt(&supplyOk);
        if (ports.size() != 2 || !meterOk || !supplyOk || !device.K8Family()) {
            err << "--bench wants meter-port,supply-port and a K8 model (17 or 18)" << Qt::endl;
            return 2;
        }
        benchInstruments = std::make_unique<TSimBench>(device);
        if (!benchInstruments->Start(meterPort, supplyPort)) {
            err << "cannot listen for the bench instruments" << Qt::endl;
            return 1;
        }
        out << "Multimeter TCPIP0::127.0.0.1::" << benchInstruments->MeterPort() << "::SOCKET" << Qt::endl;
        out << "Power supply TCPIP0::127.0.0.1::INSTR on port " << benchInstruments->SupplyPort() << Qt::endl;
    }
    // The bench does not count as a link: it comes in addition to one, and --bench alone ends
    // here.
    if (!tcpServer && !udpEndpoint && !dialer && !terminal) {
        err << "Nothing to serve: give --tcp, --udp, --dial, --pty or --modem." << Qt::endl;
        return 2;
    }

    const QString dumpPath = parser.value(dump);
    // Does nothing without --dump. A failed write is reported but neither stops the program nor
    // changes its exit code.
    const auto writeDump = [&] {
        QString why;
        if (!dumpPath.isEmpty() && !WriteSimDump(device, dumpPath, &why))
            err << "cannot write " << dumpPath << ": " << why << Qt::endl;
    };
    // The pair has to exist before the handlers are installed, or an early signal would write to
    // descriptor -1.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) != 0) {
        err << "cannot set up signal handling" << Qt::endl;
        return 1;
    }
    QSocketNotifier signalNotifier(gSignalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, [&] {
        char code = 0;
        // One byte is taken per activation. If several signals came close together, the remaining
        // bytes keep the descriptor readable and the notifier fires again for each.
        if (::read(gSignalPipe[0], &code, 1) != 1)
            return;
        if (code == 'd')
            writeDump();
        else
            QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets a system call that a signal interrupts carry on where the system supports
    // it, so a dump on SIGUSR1 does not surface as a failed read or write elsewhere.
    action.sa_flags = SA_RESTART;
    for (const int s : {SIGUSR1, SIGINT, SIGTERM, SIGHUP})
        sigaction(s, &action, nullptr);

    // Printed after the handlers are in place, so whoever waits for this line can send signals
    // from then on.
    out << "Model " << device.LoggerType << ", address " << device.Address << Qt::endl;
    const int code = app.exec();
    // quit only ends the event loop, so the device is still whole here and the file shows its last
    // state. It replaces what an earlier SIGUSR1 wrote under the same path.
    writeDump();
    return code;
}
