// A factory station for the serial-number tests: one process that takes
// serial numbers through the program's own TManufacturingDb, as Make Next
// does, and either stores each number's block (the device got it) or ends
// without storing (the program closed, or crashed, after the send).
//
// Arguments: engine (PostgreSQL or SQLite), host or SQLite file, port,
// database, user, logger type, numbers to take, "store" or "leave",
// attempts (every take, failed or not, counts; bounds the run).
// Output, one line each: "TAKEN <serial>", "STORED <serial>",
// "ERROR <message>"; the exit code is 0 when every number was taken.
#include "TManufacturingDb.h"

#include <QCoreApplication>
#include <QTextStream>

#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 10) {
        std::fputs("usage: station engine host port database user type count store|leave attempts\n", stderr);
        return 2;
    }
    TManufacturingDbSettings settings;
    settings.Engine = args[1] == QLatin1String("SQLite") ? TDbEngine::SQLite : TDbEngine::PostgreSQL;
    if (settings.Engine == TDbEngine::SQLite)
        settings.SQLiteFile = args[2];
    settings.Host = args[2];
    settings.Port = args[3].toInt();
    settings.DatabaseName = args[4];
    settings.UserName = args[5];
    settings.ConnectOptions = QStringLiteral("connect_timeout=5");
    const int type = args[6].toInt();
    const int count = qBound(0, args[7].toInt(), 10000);
    const bool store = args[8] == QLatin1String("store");
    const int attempts = qBound(count, args[9].toInt(), 100000);

    QTextStream out(stdout);
    int taken = 0;
    {
        TManufacturingDb db(settings);
        for (int attempt = 0; attempt < attempts && taken < count; ++attempt) {
            const TDbResult<TSerialTake> take = db.TakeNextSerialNumber(type);
            if (!take.Ok() || take.Value().Outcome != TSerialTake::TOutcome::Taken) {
                out << "ERROR " << (take.Ok() ? QStringLiteral("no number") : take.Error()).simplified() << '\n';
                out.flush();
                // The server may be restarting: a short pause before the next try.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            ++taken;
            const QString serial = take.Value().Serial;
            out << "TAKEN " << serial << '\n';
            out.flush();
            if (!store)
                continue;
            const TDbStatus stored = db.SaveLoggerDetails(serial, type, QByteArray(256, 'd'),
                                                          QDateTime::currentDateTimeUtc());
            out << (stored.Ok() ? QStringLiteral("STORED ") + serial : QStringLiteral("ERROR ") + stored.Error().simplified())
                << '\n';
            out.flush();
        }
    }
    return taken == count ? 0 : 1;
}
