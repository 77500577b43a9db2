// Many factory stations, each a process of its own, take serial numbers at
// once through TakeNextSerialNumber; no number may reach two stations,
// whether the stations store their blocks, end without storing (closed or
// crashed after the send), or lose the server in the middle. Stations that
// press Make Next for board after board of a simulated logger (Brellow GT
// modules on fast and slow lines, Tamrix K9 FX boards) beside numbers typed
// by hand on another model, whose boards lose acknowledgements, fall silent,
// refuse the write or whose station dies between the take and the store,
// never put one number on two boards, give each board the PCB revision and
// date of the newest stored device of its model, and fail no take.
#include "CalibrationBlock.h"
#include "TManufacturingDb.h"
#include "TPgCluster.h"
#include "TestDepth.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace serial_stations_test {

namespace {
constexpr int kType = 12;
// Every wait on the stations ends: a station gives up after this many takes
// (failed ones included) and is waited for this long at most.
constexpr int kAttemptsPerNumber = 5;
constexpr int kStationWaitMs = 240000;
// A look at a station's output returns as soon as it writes a line; this
// only bounds a look at a station that writes nothing for a while.
constexpr int kStationLookMs = 50;

enum class TStationWork {
    Leave, // takes numbers and ends without storing
    Store, // takes numbers and stores a block for each
    Make,  // presses Make Next for board after board of a simulated logger
};

struct TStationRound {
    const char* Name;
    TDbEngine Engine;
    int Stations;
    int Each;
    TStationWork Work;
    bool StopServer; // the server is stopped at once, and started again, in the middle
    // A deep run's (scripts/deep.sh) stations and numbers each; the test
    // command's are above. Its rounds race a dozen stations at once still,
    // and every Make Next station meets every fault of a board in turn.
    int DeepStations;
    int DeepEach;
};

const TStationRound kRounds[] = {
    {"PostgreSQL, each ends without storing", TDbEngine::PostgreSQL, 12, 15, TStationWork::Leave, false, 24, 40},
    {"PostgreSQL, each stores", TDbEngine::PostgreSQL, 12, 15, TStationWork::Store, false, 24, 40},
    {"PostgreSQL, server stopped in the middle", TDbEngine::PostgreSQL, 12, 15, TStationWork::Leave, true, 24, 40},
    {"SQLite, each ends without storing", TDbEngine::SQLite, 8, 10, TStationWork::Leave, false, 8, 25},
    {"PostgreSQL, Make Next on boards beside numbers typed on another model", TDbEngine::PostgreSQL, 12, 10,
     TStationWork::Make, false, 12, 10},
    {"SQLite, Make Next on boards beside numbers typed on another model", TDbEngine::SQLite, 6, 6,
     TStationWork::Make, false, 6, 6},
};

// A round as this run takes it: the test command's sample, or a deep run's.
TStationRound Sized(TStationRound round)
{
    if (DeepRun()) {
        round.Stations = round.DeepStations;
        round.Each = round.DeepEach;
    }
    return round;
}

// The models the Make Next stations serve, station n the model n mod 3, and
// the device of each model on record before they start: its PCB revision
// and packed PCB date are what every board of the model must get.
struct TMakeModel {
    int Type;
    const char* Seed;
    const char* PCBRev;
    quint16 PackedDate; // day x 1000 + month x 10 + year digit
};
const TMakeModel kMakeModels[] = {
    {16, "BGT-0000", "G16", 25031}, // Brellow GT: the module's script
    {19, "BGF-0000", "G19", 12034}, // Brellow GT 4G: the module's file
    {12, "K9F-0000", "K12", 3017},  // Tamrix K9 FX: memory 1024
};
// Numbers typed by hand on a unit of another model (one no station makes),
// in the way of the takes.
struct THandTyped {
    const char* Serial;
    int Type;
};
const THandTyped kHandTyped[] = {
    {"K9F-0002", 14}, {"K9F-0003", 14}, {"K9F-0006", 14}, {"BGT-0004", 14}, {"BGF-0003", 13},
};

QByteArray SeedBlock(const QString& serial, const QString& rev, quint16 packedDate)
{
    TCalibrationBlock b;
    b.SetText(CalField::SerialNo, serial);
    b.SetText(CalField::PCBRev, rev);
    b.SetNumber(CalField::ManufactureDate, packedDate);
    return b.Bytes();
}

class TStation {
public:
    TStation(const TManufacturingDbSettings& s, int each, TStationWork work, int index)
    {
        static const char* const kWork[] = {"leave", "store", "make"};
        const int type = work == TStationWork::Make ? kMakeModels[index % std::size(kMakeModels)].Type : kType;
        QStringList args{s.Engine == TDbEngine::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"),
                         s.Engine == TDbEngine::SQLite ? s.SQLiteFile : s.Host,
                         QString::number(s.Port),
                         s.DatabaseName,
                         s.UserName,
                         QString::number(type),
                         QString::number(each),
                         QString::fromLatin1(kWork[int(work)]),
                         QString::number(each * kAttemptsPerNumber)};
        if (work == TStationWork::Make)
            args << QString::number(index);
        FProcess.setProcessChannelMode(QProcess::SeparateChannels);
        // Each station keeps its settings (the serial port it maps to its
        // simulated board among them) in a store of its own, as each bench
        // PC does: in one shared store the stations' maps of one port number
        // overwrote each other, and a station could open another's board.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), FConfig.path());
        FProcess.setProcessEnvironment(env);
        FProcess.start(QStringLiteral(VANTELO_FACTORY_STATION), args);
    }
    [[nodiscard]] int ExitCode() const
    {
        return FProcess.exitStatus() == QProcess::NormalExit ? FProcess.exitCode() : -1;
    }
    ~TStation()
    {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished(5000);
        }
    }
    [[nodiscard]] bool Running() const { return FProcess.state() != QProcess::NotRunning; }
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
    QTemporaryDir FConfig;
    mutable QProcess FProcess;
    QByteArray FOut;
};

// The Make Next stations of a round, once they have ended: no number on two
// boards, every board's number held for its model, each board with its
// model's PCB revision and date, no take or send that failed without its
// fault, and the numbers typed on other models left as they were.
void CheckBoards(const TStationRound& round, const TManufacturingDbSettings& settings,
                 std::vector<std::unique_ptr<TStation>>& stations)
{
    QMap<QString, int> boards; // number -> boards holding it
    QMap<QString, int> modelOf; // number -> the model of the station that gave it
    int given = 0;
    for (size_t n = 0; n < stations.size(); ++n) {
        SCOPED_TRACE("station " + std::to_string(n));
        ASSERT_TRUE(stations[n]->Finish()) << "did not end";
        // Stations 2 and 3 (mod 4) die on purpose at their last board.
        EXPECT_EQ(stations[n]->ExitCode(), n % 4 >= 2 ? 3 : 0) << stations[n]->Errors().toStdString();
        EXPECT_TRUE(stations[n]->Lines("ERROR").isEmpty()) << stations[n]->Errors().toStdString();
        const TMakeModel& model = kMakeModels[n % std::size(kMakeModels)];
        const QStringList lines = stations[n]->Lines("BOARD");
        EXPECT_GE(lines.size(), round.Each / 2) << "most boards take their number";
        for (const QString& line : lines) {
            const QStringList f = line.split(u' ');
            ASSERT_EQ(f.size(), 3) << line.toStdString();
            ++boards[f[0]];
            modelOf[f[0]] = model.Type;
            EXPECT_EQ(f[1], QString::fromLatin1(model.PCBRev)) << line.toStdString();
            EXPECT_EQ(f[2], QString::number(model.PackedDate)) << line.toStdString();
        }
        given += int(stations[n]->Lines("GIVEN").size());
    }
    EXPECT_GT(given, 0) << "boards that refused their number gave it back";
    TManufacturingDb check(settings);
    for (auto it = boards.cbegin(); it != boards.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(it.value(), 1) << "on more than one board";
        const auto row = check.FindLoggerDetails(it.key());
        ASSERT_TRUE(row.Ok()) << row.Error().toStdString();
        ASSERT_TRUE(row.Value().has_value()) << "free again";
        EXPECT_EQ(row.Value()->LoggerType, modelOf.value(it.key()));
    }
    for (const THandTyped& h : kHandTyped) {
        SCOPED_TRACE(h.Serial);
        EXPECT_FALSE(boards.contains(QString::fromLatin1(h.Serial)));
        const auto row = check.FindLoggerDetails(QString::fromLatin1(h.Serial));
        ASSERT_TRUE(row.Ok() && row.Value());
        EXPECT_EQ(row.Value()->LoggerType, h.Type);
        EXPECT_EQ(row.Value()->CalibrationBlock,
                  SeedBlock(QString::fromLatin1(h.Serial), QStringLiteral("H"), 1011));
    }
}

TEST(SerialStations, NoNumberReachesTwoStations)
{
    for (const TStationRound& listed : kRounds) {
        const TStationRound round = Sized(listed);
        SCOPED_TRACE(std::string(round.Name) + ": " + std::to_string(round.Stations) + " stations, "
                     + std::to_string(round.Each) + " numbers each");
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
            const QDateTime now = QDateTime::currentDateTimeUtc();
            if (round.Work == TStationWork::Make) {
                for (const TMakeModel& m : kMakeModels)
                    ASSERT_TRUE(seed.SaveLoggerDetails(QString::fromLatin1(m.Seed), m.Type,
                                                       SeedBlock(QString::fromLatin1(m.Seed),
                                                                 QString::fromLatin1(m.PCBRev), m.PackedDate),
                                                       now)
                                    .Ok());
                for (const THandTyped& h : kHandTyped)
                    ASSERT_TRUE(seed.SaveLoggerDetails(QString::fromLatin1(h.Serial), h.Type,
                                                       SeedBlock(QString::fromLatin1(h.Serial), QStringLiteral("H"), 1011),
                                                       now)
                                    .Ok());
            } else {
                ASSERT_TRUE(seed.SaveLoggerDetails(QStringLiteral("K9F-0000"), kType, QByteArray(256, 'a'), now).Ok());
            }
        }
        std::vector<std::unique_ptr<TStation>> stations;
        for (int n = 0; n < round.Stations; ++n)
            stations.push_back(std::make_unique<TStation>(settings, round.Each, round.Work, n));
        if (round.Work == TStationWork::Make) {
            CheckBoards(round, settings, stations);
            continue;
        }
        if (round.StopServer) {
            // Once about a third of the numbers are out, the server goes
            // down. Each look waits for the stations' next lines, however
            // slow a loaded machine makes them; when they all end first, or
            // the stations' own bound passes, it goes down then (when it
            // does is no part of what is checked).
            const int third = round.Stations * round.Each / 3;
            QElapsedTimer waited;
            waited.start();
            for (;;) {
                int taken = 0;
                bool running = false;
                for (auto& s : stations) {
                    s->Poll(kStationLookMs);
                    taken += s->Lines("TAKEN").size();
                    running = running || s->Running();
                }
                if (taken >= third || !running || waited.elapsed() > kStationWaitMs)
                    break;
            }
            ASSERT_TRUE(cluster.CrashAndRestart()) << cluster.Problem().toStdString();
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
        if (round.Work == TStationWork::Store)
            EXPECT_EQ(stored, round.Stations * round.Each);
        // Every number handed out is still held: as a device's block or as a
        // reservation without a device, never free to be taken again.
        TManufacturingDb check(settings);
        for (auto it = given.cbegin(); it != given.cend(); ++it) {
            const auto row = check.FindLoggerDetails(it.key());
            ASSERT_TRUE(row.Ok()) << row.Error().toStdString();
            EXPECT_TRUE(row.Value().has_value()) << it.key().toStdString() << " is free again";
            if (row.Value())
                EXPECT_EQ(row.Value()->CalibrationBlock.isEmpty(), round.Work != TStationWork::Store)
                    << it.key().toStdString();
        }
    }
}
} // namespace

} // namespace serial_stations_test
