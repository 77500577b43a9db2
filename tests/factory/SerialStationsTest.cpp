// Many factory stations, each a process of its own, take serial numbers at
// once through TakeNextSerialNumber; no number may reach two stations,
// whether the stations store their blocks, end without storing (closed or
// crashed after the send), or lose the server in the middle.
#include "TManufacturingDb.h"
#include "TPgCluster.h"

#include <QDateTime>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace serial_stations_test {

namespace {
constexpr int kType = 12;
// Every wait on the stations ends: a station gives up after this many takes
// (failed ones included) and is waited for this long at most.
constexpr int kAttemptsPerNumber = 5;
constexpr int kStationWaitMs = 240000;

struct TStationRound {
    const char* Name;
    TDbEngine Engine;
    int Stations;
    int Each;
    bool Store;
    bool StopServer; // the server is stopped at once, and started again, in the middle
};

const TStationRound kRounds[] = {
    {"PostgreSQL, each ends without storing", TDbEngine::PostgreSQL, 24, 40, false, false},
    {"PostgreSQL, each stores", TDbEngine::PostgreSQL, 24, 40, true, false},
    {"PostgreSQL, server stopped in the middle", TDbEngine::PostgreSQL, 24, 40, false, true},
    {"SQLite, each ends without storing", TDbEngine::SQLite, 8, 25, false, false},
};

class TStation {
public:
    TStation(const TManufacturingDbSettings& s, int each, bool store)
    {
        FProcess.setProcessChannelMode(QProcess::SeparateChannels);
        FProcess.start(QStringLiteral(VANTELO_FACTORY_STATION),
                       {s.Engine == TDbEngine::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"),
                        s.Engine == TDbEngine::SQLite ? s.SQLiteFile : s.Host, QString::number(s.Port), s.DatabaseName,
                        s.UserName, QString::number(kType), QString::number(each),
                        store ? QStringLiteral("store") : QStringLiteral("leave"),
                        QString::number(each * kAttemptsPerNumber)});
    }
    ~TStation()
    {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished(5000);
        }
    }
    // Reads what the station wrote so far.
    void Poll(int waitMs)
    {
        if (FProcess.state() != QProcess::NotRunning)
            FProcess.waitForReadyRead(waitMs);
        FOut += FProcess.readAllStandardOutput();
    }
    bool Finish()
    {
        // waitForFinished says false for a station whose end an earlier poll
        // already took in.
        const bool ended =
            FProcess.state() == QProcess::NotRunning || FProcess.waitForFinished(kStationWaitMs);
        FOut += FProcess.readAllStandardOutput();
        return ended;
    }
    [[nodiscard]] QStringList Lines(const char* tag) const
    {
        QStringList found;
        const QByteArray prefix = QByteArray(tag) + ' ';
        for (const QByteArray& line : FOut.split('\n'))
            if (line.startsWith(prefix))
                found << QString::fromUtf8(line.mid(prefix.size()));
        return found;
    }
    [[nodiscard]] QString Errors() const
    {
        return QString::fromUtf8(FProcess.readAllStandardError()) + Lines("ERROR").join(u'|');
    }

private:
    mutable QProcess FProcess;
    QByteArray FOut;
};

TEST(SerialStations, NoNumberReachesTwoStations)
{
    for (const TStationRound& round : kRounds) {
        SCOPED_TRACE(round.Name);
        QTemporaryDir dir;
        TManufacturingDbSettings settings;
        // The round that stops the server stops a server of its own: the
        // shared one serves the other tests of the run meanwhile.
        std::unique_ptr<TPgCluster> own;
        if (round.Engine == TDbEngine::PostgreSQL && round.StopServer)
            own = std::make_unique<TPgCluster>();
        TPgCluster& cluster = own ? *own : TPgCluster::Shared();
        if (round.Engine == TDbEngine::PostgreSQL) {
            if (!cluster.Running()) {
                ADD_FAILURE() << "PostgreSQL not available: " << cluster.Problem().toStdString();
                continue;
            }
            settings = cluster.NewDatabase();
        } else {
            settings.Engine = TDbEngine::SQLite;
            settings.SQLiteFile = dir.filePath(QStringLiteral("Manufacturing.sqlite"));
        }
        {
            TManufacturingDb seed(settings);
            ASSERT_TRUE(seed.SaveLoggerDetails(QStringLiteral("K9F-0000"), kType, QByteArray(256, 'a'),
                                               QDateTime::currentDateTimeUtc())
                            .Ok());
        }
        std::vector<std::unique_ptr<TStation>> stations;
        for (int n = 0; n < round.Stations; ++n)
            stations.push_back(std::make_unique<TStation>(settings, round.Each, round.Store));
        if (round.StopServer) {
            // Once about a third of the numbers are out, the server goes down.
            const int third = round.Stations * round.Each / 3;
            for (int poll = 0; poll < 2000; ++poll) {
                int taken = 0;
                for (auto& s : stations) {
                    s->Poll(poll == 0 ? 100 : 1);
                    taken += s->Lines("TAKEN").size();
                }
                if (taken >= third)
                    break;
            }
            ASSERT_TRUE(cluster.CrashAndRestart());
        }
        QMap<QString, int> given;
        int stored = 0;
        for (size_t n = 0; n < stations.size(); ++n) {
            ASSERT_TRUE(stations[n]->Finish()) << "station " << n << " did not end";
            const QStringList taken = stations[n]->Lines("TAKEN");
            if (!round.StopServer)
                EXPECT_EQ(taken.size(), round.Each) << "station " << n << ": " << stations[n]->Errors().toStdString();
            for (const QString& serial : taken)
                ++given[serial];
            stored += stations[n]->Lines("STORED").size();
        }
        int twice = 0;
        for (auto it = given.cbegin(); it != given.cend(); ++it)
            if (it.value() > 1)
                ++twice;
        EXPECT_EQ(twice, 0) << "numbers handed out more than once (of " << given.size() << ")";
        if (round.Store)
            EXPECT_EQ(stored, round.Stations * round.Each);
        // Every number handed out is still held: as a device's block or as a
        // reservation without a device, never free to be taken again.
        TManufacturingDb check(settings);
        for (auto it = given.cbegin(); it != given.cend(); ++it) {
            const auto row = check.FindLoggerDetails(it.key());
            ASSERT_TRUE(row.Ok()) << row.Error().toStdString();
            EXPECT_TRUE(row.Value().has_value()) << it.key().toStdString() << " is free again";
            if (row.Value())
                EXPECT_EQ(row.Value()->CalibrationBlock.isEmpty(), !round.Store) << it.key().toStdString();
        }
    }
}
} // namespace

} // namespace serial_stations_test
