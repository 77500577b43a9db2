// vantelo-sim: the simulated logger as a program, for trying the
// application by hand. Prints where it can be reached and runs until killed.
#include "Clock.h"
#include "TSimDevice.h"
#include "TSimLogger.h"
#include "TSimModem.h"
#include "TSimPty.h"
#include "TSimTcpDialer.h"
#include "TSimTcpServer.h"
#include "TSimUdpEndpoint.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <memory>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vantelo-sim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated data logger speaking the Vantelo3 packet protocol."));
    parser.addHelpOption();
    const QCommandLineOption model({QStringLiteral("m"), QStringLiteral("model")},
                                   QStringLiteral("Logger type code (5, 8, 10-19)."), QStringLiteral("type"),
                                   QStringLiteral("13"));
    const QCommandLineOption address({QStringLiteral("a"), QStringLiteral("address")},
                                     QStringLiteral("Comms address."), QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption serial(QStringLiteral("serial-no"), QStringLiteral("Serial number text."),
                                    QStringLiteral("text"), QStringLiteral("SIM0001"));
    const QCommandLineOption tcp(QStringLiteral("tcp"), QStringLiteral("Listen on this loopback TCP port."),
                                 QStringLiteral("port"));
    const QCommandLineOption udp(QStringLiteral("udp"), QStringLiteral("Answer on this loopback UDP port."),
                                 QStringLiteral("port"));
    const QCommandLineOption dial(QStringLiteral("dial"), QStringLiteral("Call in to a TCP-server link."),
                                  QStringLiteral("host:port"));
    const QCommandLineOption pty(QStringLiteral("pty"), QStringLiteral("Open a pseudo-terminal for the serial link."));
    const QCommandLineOption modem(QStringLiteral("modem"),
                                   QStringLiteral("Put the cellular-module emulator on the pseudo-terminal."));
    const QCommandLineOption samples(QStringLiteral("samples"),
                                     QStringLiteral("Logged samples to hold: channels 1 and 2 in turn, a pair every 15 minutes from 2026-01-01 00:00."),
                                     QStringLiteral("n"), QStringLiteral("0"));
    parser.addOptions({model, address, serial, tcp, udp, dial, pty, modem, samples});
    parser.process(app);

    QTextStream out(stdout);
    TSimDevice device(SystemClock(), parser.value(model).toInt(), static_cast<quint16>(parser.value(address).toUInt()),
                      parser.value(serial).toLatin1());
    const int sampleCount = parser.value(samples).toInt();
    constexpr quint32 kFirstSample = 820540800; // 2026-01-01 00:00 in seconds since 2000-01-01
    for (int i = 0; i < sampleCount; ++i) {
        TLoggedRecord record;
        record.DataId = static_cast<qint16>(1 + i % 2);
        record.Seconds = kFirstSample + static_cast<quint32>(i / 2) * 900;
        record.Value = static_cast<float>(10.0 + 0.25 * i);
        device.Records.push_back(record);
    }
    TSimLogger logger(device);
    TSimModem module;
    std::unique_ptr<TSimTcpServer> tcpServer;
    std::unique_ptr<TSimUdpEndpoint> udpEndpoint;
    std::unique_ptr<TSimTcpDialer> dialer;
    std::unique_ptr<TSimPty> terminal;

    if (parser.isSet(tcp)) {
        tcpServer = std::make_unique<TSimTcpServer>(logger, parser.value(tcp).toInt());
        out << "TCP 127.0.0.1:" << tcpServer->Port() << Qt::endl;
    }
    if (parser.isSet(udp)) {
        udpEndpoint = std::make_unique<TSimUdpEndpoint>(logger, parser.value(udp).toInt());
        out << "UDP 127.0.0.1:" << udpEndpoint->Port() << Qt::endl;
    }
    if (parser.isSet(dial)) {
        const QStringList parts = parser.value(dial).split(QLatin1Char(':'));
        if (parts.size() != 2) {
            out << "--dial wants host:port" << Qt::endl;
            return 2;
        }
        dialer = std::make_unique<TSimTcpDialer>(logger);
        dialer->Dial(parts[0], parts[1].toInt());
        out << "Calling " << parser.value(dial) << Qt::endl;
    }
    if (parser.isSet(pty) || parser.isSet(modem)) {
        terminal = parser.isSet(modem) ? std::make_unique<TSimPty>(module) : std::make_unique<TSimPty>(logger);
        if (!terminal->IsOpen()) {
            out << "cannot open a pseudo-terminal" << Qt::endl;
            return 1;
        }
        out << (parser.isSet(modem) ? "Module on " : "Serial ") << terminal->SlavePath() << Qt::endl;
    }
    if (!tcpServer && !udpEndpoint && !dialer && !terminal) {
        out << "Nothing to serve: give --tcp, --udp, --dial, --pty or --modem." << Qt::endl;
        return 2;
    }
    out << "Model " << device.LoggerType << ", address " << device.Address << Qt::endl;
    return app.exec();
}
