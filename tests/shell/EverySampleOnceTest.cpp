#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Globals.h"
#include "Registry.h"
#include "SamplesFetch.h"
#include "ExportFolderReading.h"
#include "ShellWindowTest.h"
#include "StoredRange.h"
#include "TIniFile.h"
#include "TLoggerProfile.h"
#include "TProfileCatalogue.h"
#include "TSimRig.h"
#include "TestHome.h"
#include "TestSupport.h"
#include "TfrContentFrame.h"
#include "TfrmMain.h"
#include "../config/models/K9FXTestImage.h"

#include <sys/resource.h>
#include <ctime>
#include <utime.h>

namespace every_sample_once_test {

// The promise of the store, held over whole unattended runs of the program
// against the simulated logger (both as real processes): every sample the
// logger served is found exactly once through the data view of a listed
// profile, and exactly once across the export folder, whoever the logger
// says it is. Where a sample cannot be stored under a listed profile, the
// run stops before writing, says why and ends with a failure; the logger
// keeps the sample for a later run.
//
// The simulated logger logs channels 1 and 2 in turn, sample i holding the
// value 10 + 0.25 i, so every sample is known by its value. A run sees the
// first n samples: a logger that has logged on since the last run is the
// simulator started again with more.

namespace {

constexpr int kFirstCount = 40;
constexpr int kSecondCount = 64;

double ValueOf(int i)
{
    return 10.0 + 0.25 * i;
}

// The values of the samples [from, to) of the simulated logger.
std::vector<double> Values(int from, int to)
{
    std::vector<double> values;
    for (int i = from; i < to; ++i)
        values.push_back(ValueOf(i));
    return values;
}

// Prints every value cell of the CSV export files named, one per line, read
// by an outside reader (the first column is the time).
constexpr const char* kExportedValues = R"(import csv, sys
for path in sys.argv[1:]:
    rows = list(csv.reader(open(path, newline='', encoding='latin-1')))
    assert rows and rows[0][0] == 'Date/Time', (path, rows[:1])
    for row in rows[1:]:
        for cell in row[1:]:
            if cell.strip():
                print(repr(float(cell.replace(',', '.'))))
)";

// The values the data views of all listed profiles below base show, each
// profile opened as the user opens it and read by Show All, series by series.
std::vector<double> InDataViews(const QString& base)
{
    std::vector<double> values;
    const TProfileCatalogue catalogue(base);
    for (const TProfileCatalogue::TEntry& entry : catalogue.Entries()) {
        TLoggerProfile profile(base);
        if (catalogue.OpenProfileByName(entry.Key, profile) != TProfileCatalogue::TOpenResult::Found) {
            ADD_FAILURE() << "listed but not found: " << entry.Key.toStdString();
            continue;
        }
        EXPECT_TRUE(profile.LoadProfile()) << qPrintable(profile.LastError());
        const TTimeView view{};
        const TStoredRange range = ScanStoredRange(profile, view);
        EXPECT_NE(range.Outcome, TStoredRange::TOutcome::Failed) << qPrintable(range.Error);
        if (range.Outcome != TStoredRange::TOutcome::Found)
            continue;
        for (const int id : StoredSeriesIds(profile)) {
            const TSamplesFetchResult fetched =
                FetchSamples(profile, id, TStoredPeriod{range.StoredStart, range.StoredEnd}, view);
            EXPECT_TRUE(fetched.Status.Ok()) << qPrintable(fetched.Status.Message);
            for (const TFetchRow& row : fetched.Rows)
                values.push_back(row.Value);
        }
    }
    std::sort(values.begin(), values.end());
    return values;
}

// The values in the export folder's CSV files (those whose names start
// with prefix), read by an outside reader.
std::vector<double> InExports(const QString& folder, const QString& prefix = QString())
{
    const QStringList names = prefix.isEmpty()
                                  ? QDir(folder).entryList(QDir::Files)
                                  : QDir(folder).entryList({prefix + QStringLiteral("*.csv")}, QDir::Files);
    std::vector<double> values;
    if (names.isEmpty())
        return values;
    QStringList arguments{QStringLiteral("-c"), QString::fromLatin1(kExportedValues)};
    for (const QString& name : names)
        arguments << QDir(folder).filePath(name);
    // The system's interpreter, as the other outside readers take it: a
    // python3 found first on the PATH may be a version manager's shim, which
    // starts dozens of processes to pick the same interpreter for each read.
    const TToolRun read = RunInstalledTool(QFileInfo::exists(QStringLiteral("/usr/bin/python3"))
                                               ? QStringLiteral("/usr/bin/python3")
                                               : QStringLiteral("python3"),
                                           arguments);
    EXPECT_EQ(read.ExitCode, 0) << read.Output.constData();
    for (const QByteArray& line : read.Output.split('\n'))
        if (!line.trimmed().isEmpty())
            values.push_back(line.trimmed().toDouble());
    std::sort(values.begin(), values.end());
    return values;
}

class EverySampleOnceTest;

// One run's conditions.
struct TRun {
    QString Profile;    // the name the scheduler starts the program with
    QString Serial;     // what the logger reports (its field's bytes as Latin-1)
    int Samples = 0;    // what the logger has logged by then
    bool Served = true; // false: the run must stop before writing
    QString Says{};      // a line the run's logs hold
    // Set for runs that store the samples but end with a failure they say
    // (the export could not be written, the disk is full).
    bool Fails = false;
    // Checked after the run (false: only after a later run, which catches up).
    bool Check = true;
    std::function<void(EverySampleOnceTest&)> Before{}; // arranges the run's conditions
};

class EverySampleOnceTest : public ::testing::Test {
public:
    // Public: a row's arrangement works on the fixture.
    void SetUp() override
    {
        ASSERT_TRUE(FRoot.isValid());
        FStore = FRoot.filePath(QStringLiteral("config/Torvesk Solutions/Vantelo3.conf"));
        QDir().mkpath(QFileInfo(FStore).path());
    }
    void TearDown() override
    {
        StopSimulator();
        StopSimulator(FSecondSim);
    }

    // A fresh data folder, export folder and settings for one scenario.
    void StartScenario(const QString& name, bool baseWithoutSeparator = false)
    {
        FScenario = FRoot.filePath(name);
        FBase = FScenario + QStringLiteral("/Base/");
        FExports = FScenario + QStringLiteral("/Exports/");
        QDir().mkpath(FBase);
        QDir().mkpath(FExports);
        FExpected.clear();
        FSimArguments.clear();
        FSetBack.reset();
        FEnvironment = QProcessEnvironment();
        FFileSizeLimit = 0;
        WriteSettings([&] {
            WriteRegString(QStringLiteral("BaseFolder"), baseWithoutSeparator ? FBase.chopped(1) : FBase);
            WriteRegBool(QStringLiteral("AutoLoadProfile"), true);
            WriteRegBool(QStringLiteral("AutoConnect"), true);
            WriteRegBool(QStringLiteral("AutoUnload"), true);
            WriteRegBool(QStringLiteral("AutoExport"), true);
            WriteRegBool(QStringLiteral("ShowWebsite"), false);
            WriteRegBool(QStringLiteral("WriteCSV"), false);
            WriteRegString(QStringLiteral("ExportFolder"), FExports);
            WriteRegInt(QStringLiteral("ExportType"), 2); // CSV
            WriteRegInt(QStringLiteral("ExportFileName"), 0);
            WriteRegInt(QStringLiteral("NewInstall"), 0);
        });
    }

    void WriteSettings(const std::function<void()>& write)
    {
        const QString previous = CurrentAppKeyFile();
        SetAppKeyFile(FStore);
        write();
        SetAppKeyFile(previous);
    }

    // A listed TCP profile of that name, known by its name (no serial number
    // yet), reaching the simulator's port.
    void MakeProfile(const QString& name)
    {
        TLoggerProfile profile(FBase);
        profile.Name = name;
        profile.Connection.Type = 5;
        profile.Connection.IPAddress = QStringLiteral("127.0.0.1");
        profile.Connection.Port = 7;
        profile.Connection.Retries = 1;
        profile.Connection.RetryTime = 1;
        QDir().mkpath(FBase + name);
        ASSERT_TRUE(profile.SaveProfile()) << qPrintable(profile.LastError());
    }

    void StopSimulator() { StopSimulator(FSim); }
    static void StopSimulator(QProcess& sim)
    {
        if (sim.state() != QProcess::NotRunning) {
            sim.kill();
            sim.waitForFinished();
        }
    }

    // Starts vantelo-sim holding the first `samples` samples and points
    // every listed profile at it (a logger reached where its profiles say).
    void StartSimulator(const QString& serial, int samples) { StartSimulator(FSim, serial, samples, QString()); }
    // The same for sim, pointing only the profile named profile at it (every
    // one when profile is empty).
    void StartSimulator(QProcess& sim, const QString& serial, int samples, const QString& profile)
    {
        StopSimulator(sim);
        sim.setProcessEnvironment(IsolatedEnvironment(FRoot.filePath(QStringLiteral("sim"))));
        sim.setProgram(QStringLiteral(VANTELO_SIM_PROGRAM));
        sim.setArguments(QStringList{QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--serial-no"),
                                     serial, QStringLiteral("--samples"), QString::number(samples)}
                         + FSimArguments);
        sim.start();
        ASSERT_TRUE(sim.waitForStarted());
        QByteArray out;
        while (!out.contains('\n') && sim.waitForReadyRead())
            out += sim.readAllStandardOutput();
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("TCP 127\\.0\\.0\\.1:(\\d+)")).match(QString::fromLatin1(out));
        ASSERT_TRUE(m.hasMatch()) << out.constData();
        for (const TProfileCatalogue::TEntry& entry : TProfileCatalogue(FBase).Entries()) {
            if (!profile.isEmpty() && entry.Name != profile && entry.Key != profile)
                continue;
            TIniFile file(QDir(FBase + entry.Key).filePath(entry.Key + QStringLiteral(".ini")));
            ASSERT_TRUE(file.WriteString(QStringLiteral("Connection"), QStringLiteral("Port"), m.captured(1)));
        }
    }

    // One scheduled run of the program; its exit code, -1 when it did not
    // end by itself.
    int RunProgram(const QString& profile)
    {
        WriteSettings([&] { WriteRegString(QStringLiteral("RecentProfiles"), profile + QStringLiteral("\r\n")); });
        QProcess program;
        QProcessEnvironment env = IsolatedEnvironment(FRoot.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const QString& name : FEnvironment.keys())
            env.insert(name, FEnvironment.value(name));
        program.setProcessEnvironment(env);
        if (FFileSizeLimit > 0) {
            // A full disk: no file of the run may grow beyond the limit, and
            // a write beyond it fails (rather than ending the program).
            const rlim_t limit = rlim_t(FFileSizeLimit);
            program.setChildProcessModifier([limit] {
                const rlimit l{limit, limit};
                ::setrlimit(RLIMIT_FSIZE, &l);
                ::signal(SIGXFSZ, SIG_IGN);
            });
        }
        program.setProgram(QStringLiteral(VANTELO3_PROGRAM));
        program.setArguments({profile});
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start();
        ++FRuns;
        // A generous bound only so that a hanging run fails the test.
        if (!program.waitForFinished(120000)) {
            program.kill();
            program.waitForFinished();
            return -1;
        }
        FOutput = program.readAll();
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    }

    // Every log a run may write, below the scenario's folder.
    QString Logs() const
    {
        QString text;
        for (const QString& folder : {FBase, FBase + QStringLiteral("Logs/"), FScenario + QLatin1Char('/')})
            for (const QString& name : QDir(folder).entryList({QStringLiteral("*.log")}, QDir::Files))
                text += QString::fromLatin1(ReadAll(QDir(folder).filePath(name)));
        return text;
    }

    // Runs the program for one row and checks what it must leave: the new
    // samples stored and exported once when the run could serve them, and
    // nothing new, a reason and a failure when it could not.
    void Run(const TRun& run)
    {
        if (run.Before)
            run.Before(*this);
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(StartSimulator(run.Serial, run.Samples));
        const int code = RunProgram(run.Profile);
        FFileSizeLimit = 0;
        const QString logs = Logs();
        if (run.Served && !run.Fails) {
            EXPECT_EQ(code, 0) << FOutput.constData() << qPrintable(logs);
        } else {
            EXPECT_NE(code, 0) << qPrintable(logs);
            EXPECT_NE(code, -1) << "the run ends by itself";
        }
        if (run.Served) {
            const int already = int(FExpected.size());
            for (const double v : Values(already, run.Samples))
                FExpected.push_back(v);
            FServed += run.Samples - already;
        } else {
            EXPECT_FALSE(logs.contains(QStringLiteral("Unload successful (%1").arg(run.Samples))) << qPrintable(logs);
        }
        if (!run.Says.isEmpty())
            EXPECT_TRUE(logs.contains(run.Says)) << qPrintable(logs);
        if (run.Check)
            ExpectEverySampleOnce();
    }

    // The values of the CSV copies the unloads wrote into folder, each line
    // "data id,date time,value".
    static std::vector<double> InCsvCopies(const QString& folder)
    {
        std::vector<double> values;
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            for (const QString& line : QString::fromLatin1(ReadAll(QDir(folder).filePath(name))).split(QStringLiteral("\r\n")))
                if (!line.isEmpty())
                    values.push_back(line.section(QLatin1Char(','), -1).toDouble());
        std::sort(values.begin(), values.end());
        return values;
    }

    // The logger's clock set back: once it has logged At samples, it logs
    // Seconds earlier (sets of the default two ids every 900 s).
    struct TSetBack {
        int At = 0;
        int Seconds = 0;
    };
    void SetClockBack(const TSetBack& back)
    {
        FSetBack = back;
        FSimArguments << QStringLiteral("--clock-set-back")
                      << QStringLiteral("%1:%2").arg(back.At).arg(back.Seconds);
    }

    // What the store holds of the samples served: the last value logged at
    // each instant (all of them, unless the logger's clock was set back).
    std::vector<double> StoredValues() const
    {
        if (!FSetBack)
            return FExpected;
        std::map<std::pair<int, qint64>, double> at;
        for (size_t i = 0; i < FExpected.size(); ++i) {
            const qint64 seconds = qint64(i / 2) * 900 - (int(i) >= FSetBack->At ? FSetBack->Seconds : 0);
            at[{int(i % 2), seconds}] = FExpected[i];
        }
        std::vector<double> values;
        for (const auto& [key, value] : at)
            values.push_back(value);
        return values;
    }

    // Every stored sample once through the data views; every sample served
    // once across the export folder, read by an outside reader (a value an
    // instant held before the logger logged it again was exported before).
    void ExpectEverySampleOnce()
    {
        std::vector<double> stored = StoredValues();
        std::sort(stored.begin(), stored.end());
        EXPECT_EQ(InDataViews(FBase), stored) << "each stored sample once through a listed profile's data view\n"
                                         << qPrintable(Logs());
        std::vector<double> expected = FExpected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(InExports(FExports), expected) << "each served sample once across the export folder\n"
                                         << qPrintable(QDir(FExports).entryList(QDir::Files).join(QLatin1Char('\n')));
    }

    QStringList ListedNames() const
    {
        QStringList names;
        for (const TProfileCatalogue::TEntry& entry : TProfileCatalogue(FBase).Entries())
            names << (entry.Name.isEmpty() ? entry.Key : entry.Name);
        return names;
    }

    QTemporaryDir FRoot;
    QString FStore;
    QString FScenario;
    QString FBase;
    QString FExports;
    QProcess FSim;
    QProcess FSecondSim; // a second profile's logger
    QByteArray FOutput;
    std::vector<double> FExpected; // every sample served so far in the scenario
    QStringList FSimArguments;      // the scenario's logger
    std::optional<TSetBack> FSetBack; // when the scenario's logger clock is set back
    QProcessEnvironment FEnvironment;
    qint64 FFileSizeLimit = 0;      // bytes; 0: none
    int FRuns = 0;
    int FServed = 0;
};

} // namespace

// Loggers that give no usable name, that are swapped, that answer under a
// second name, and profiles whose names look like the working profile's.
TEST_F(EverySampleOnceTest, OverHostileIdentitiesEverySampleIsFoundOnce)
{
    const QString erased(16, QChar(0xFF));
    struct TScenario {
        const char* Name;
        std::vector<QString> Profiles; // listed before the first run, known by their names
        std::vector<TRun> Runs;
        QStringList ListedAfter;       // the names the list holds at the end
        bool BaseWithoutSeparator = false;
    };
    const TScenario scenarios[] = {
        {"no serial number",
         {QStringLiteral("Weir 3")},
         {{QStringLiteral("Weir 3"), QString(), kFirstCount},
          {QStringLiteral("Weir 3"), QString(), kSecondCount}},
         {QStringLiteral("Weir 3")}},
        {"serial number of erased memory",
         {QStringLiteral("Weir 3")},
         {{QStringLiteral("Weir 3"), erased, kFirstCount}, {QStringLiteral("Weir 3"), erased, kSecondCount}},
         {QStringLiteral("Weir 3")}},
        {"serial number with a trailing blank",
         {QStringLiteral("Weir 3")},
         {{QStringLiteral("Weir 3"), QStringLiteral("SIM0001 "), kFirstCount},
          {QStringLiteral("Weir 3"), QStringLiteral("SIM0001 "), kSecondCount}},
         {QStringLiteral("Weir 3")}},
        {"a logger swapped under its profile",
         {QStringLiteral("Weir 3")},
         {{QStringLiteral("Weir 3"), QStringLiteral("SIM0001"), kFirstCount},
          {QStringLiteral("Weir 3"), QStringLiteral("SIM0002"), kSecondCount, false,
           QStringLiteral("reports the serial number \"SIM0002\", but the profile \"Weir 3\" belongs to the logger "
                          "\"SIM0001\"")},
          {QStringLiteral("Weir 3"), QString(), kSecondCount, false,
           QStringLiteral("reports no serial number, but the profile \"Weir 3\" belongs to the logger \"SIM0001\"")},
          {QStringLiteral("Weir 3"), QStringLiteral("SIM0001"), kSecondCount}},
         {QStringLiteral("Weir 3")}},
        {"a profile named like the working profile",
         {QStringLiteral("tempelhof")},
         {{QStringLiteral("tempelhof"), QStringLiteral("SIM0001"), kFirstCount},
          {QStringLiteral("tempelhof"), QStringLiteral("SIM0001"), kSecondCount}},
         {QStringLiteral("tempelhof")}},
        {"a second name for a known logger",
         {QStringLiteral("Weir 3")},
         {{QStringLiteral("Weir 3"), QStringLiteral("SIM0001"), kFirstCount},
          {QStringLiteral("Weir Two"), QStringLiteral("SIM0001"), kSecondCount, true,
           QStringLiteral("The logger \"SIM0001\" already had the profile \"Weir 3\": it is now named \"Weir Two\".")}},
         {QStringLiteral("Weir Two")}},
        {"a serial number that cannot name a folder",
         {QStringLiteral("Weir 3")},
         {{QStringLiteral("Weir 3"), QStringLiteral("SIM/0001"), kFirstCount, false,
           QStringLiteral("holds \"SIM/0001\", which cannot name the device's folder")}},
         {QStringLiteral("Weir 3")}},
        {"the data folder stored without its separator",
         {QStringLiteral("Weir 3")},
         {{QStringLiteral("Weir 3"), QStringLiteral("SIM0001"), kFirstCount},
          {QStringLiteral("Weir 3"), QStringLiteral("SIM0001"), kSecondCount}},
         {QStringLiteral("Weir 3")},
         true},
    };
    for (const TScenario& s : scenarios) {
        SCOPED_TRACE(s.Name);
        StartScenario(QString::fromLatin1(s.Name).replace(QLatin1Char(' '), QLatin1Char('-')), s.BaseWithoutSeparator);
        for (const QString& name : s.Profiles)
            ASSERT_NO_FATAL_FAILURE(MakeProfile(name));
        // A second name is a profile of its own until its logger answers.
        if (std::any_of(s.Runs.begin(), s.Runs.end(), [](const TRun& r) { return r.Profile == QLatin1String("Weir Two"); }))
            ASSERT_NO_FATAL_FAILURE(MakeProfile(QStringLiteral("Weir Two")));
        for (size_t i = 0; i < s.Runs.size(); ++i) {
            SCOPED_TRACE("run " + std::to_string(i + 1));
            ASSERT_NO_FATAL_FAILURE(Run(s.Runs[i]));
        }
        EXPECT_EQ(ListedNames(), s.ListedAfter);
        // Nothing lies beside the data folder: its logs and temporary files,
        // and the connection log, are inside it.
        QStringList beside = QDir(FScenario).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        beside.removeAll(QStringLiteral("Base"));
        beside.removeAll(QStringLiteral("Exports"));
        EXPECT_EQ(beside, QStringList());
    }
    std::printf("[ property ] %d unattended runs, %d samples served, each found once in the data views and the "
                "exports\n",
                FRuns, FServed);
}


// What goes wrong around the store: a damaged month file, a replacement file
// a crash left behind, hourly runs across both clock changes of the year,
// and a full disk. Nothing served is lost, nothing is found twice, and a
// failure is said.
TEST_F(EverySampleOnceTest, OverStoreFaultsAndClockChangesEverySampleIsFoundOnce)
{
    const QString serial = QStringLiteral("SIM0001");
    const QString weir = QStringLiteral("Weir 3");
    // Hourly runs: a sample of channel 1 every ten minutes from midnight UTC
    // of the day the clocks change in Berlin, the program in Berlin time.
    const auto hourly = [&](const char* day) {
        return [day](EverySampleOnceTest& t) {
            t.FSimArguments = {QStringLiteral("--first-sample"), QString::fromLatin1(day) + QStringLiteral("T00:00:00"),
                               QStringLiteral("--interval"), QStringLiteral("600"), QStringLiteral("--sample-ids"),
                               QStringLiteral("1")};
            t.FEnvironment.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Berlin"));
            t.WriteSettings([] { WriteRegInt(QStringLiteral("TimeOption"), 2); });
        };
    };
    const auto hourlyRuns = [&](const char* day) {
        std::vector<TRun> runs;
        for (int hour = 1; hour <= 4; ++hour) {
            TRun run{weir, serial, 6 * hour};
            if (hour == 1)
                run.Before = hourly(day);
            runs.push_back(run);
        }
        return runs;
    };
    struct TScenario {
        const char* Name;
        std::vector<TRun> Runs;
    };
    const TScenario scenarios[] = {
        {"a damaged month file",
         {{weir, serial, kFirstCount},
          {weir, serial, kSecondCount, true, QStringLiteral("202601_5.dat"), true, false,
           [](EverySampleOnceTest& t) {
               // Stored order 05:10, 06:10, 07:10, 07:40, 06:40 on 1 January:
               // the export of the unloaded period would meet it.
               ASSERT_TRUE(WriteAll(t.FBase + QStringLiteral("SIM0001/Data/202601_5.dat"),
                                    DisorderedMonthFile({310, 370, 430, 460, 400})));
           }},
          {weir, serial, kSecondCount + 8, true, QString(), false, true,
           [](EverySampleOnceTest& t) {
               // The user moves the damaged file away; the next run exports
               // what the failed export left.
               ASSERT_TRUE(QFile::rename(t.FBase + QStringLiteral("SIM0001/Data/202601_5.dat"),
                                         t.FScenario + QStringLiteral("/202601_5.dat.damaged")));
           }}}},
        {"a replacement file left by a crash",
         {{weir, serial, kFirstCount},
          {weir, serial, kSecondCount, true, QString(), false, true,
           [](EverySampleOnceTest& t) {
               const QString data = t.FBase + QStringLiteral("SIM0001/Data/");
               ASSERT_TRUE(WriteAll(data + QStringLiteral("202512_1.dat.Xy12Ab"),
                                    ReadAll(data + QStringLiteral("202601_1.dat")).left(40)));
           }}}},
        // Set back an hour (Sync Clock of a clock that ran fast) between two
        // runs, it logs four sets again with new values: 8 samples the store
        // holds take new values and 10 are new, and the second run's export
        // gets all 18.
        {"the logger's clock set back between two runs",
         {{weir, serial, 12, true, QString(), false, true,
           [](EverySampleOnceTest& t) { t.SetClockBack({12, 3600}); }},
          {weir, serial, 30, true, QStringLiteral("Unload successful (18 samples unloaded)")},
          {weir, serial, 30, true, QStringLiteral("No new samples since the last unload.")}}},
        // Set back an hour within one unload, with a CSV copy: 8 of the 40
        // samples logged fall on instants logged before; the store keeps
        // the later values of 32 instants, and the copy holds those 32.
        {"the logger's clock set back within one unload, with a CSV copy",
         {{weir, serial, 40, true, QString(), false, false,
           [](EverySampleOnceTest& t) {
               t.SetClockBack({20, 3600});
               t.WriteSettings([&t] {
                   WriteRegBool(QStringLiteral("WriteCSV"), true);
                   WriteRegString(QStringLiteral("CSVFolder"), t.FScenario + QStringLiteral("/Csv/"));
               });
               QDir().mkpath(t.FScenario + QStringLiteral("/Csv"));
           }}}},
        // The profile file's start pointer set back (a profile file restored
        // from a copy): the run fetches 12 records the store holds with the
        // same values, says so with their period and how to export them
        // again, and exports none of them twice.
        {"the start pointer set back in the profile file",
         {{weir, serial, 12},
          {weir, serial, 12, true, QStringLiteral("No new samples since the last unload. The logger gave 12 samples, from "),
           false, true,
           [](EverySampleOnceTest& t) {
               TIniFile file(t.FBase + QStringLiteral("SIM0001/SIM0001.ini"));
               ASSERT_TRUE(file.WriteInteger(QStringLiteral("Logger"), QStringLiteral("SOD"), 0));
           }}}},
        {"hourly runs across the change to summer time", hourlyRuns("2024-03-31")},
        {"hourly runs across the change to winter time", hourlyRuns("2024-10-27")},
        {"a full disk",
         {{weir, serial, 200, true, QStringLiteral("SIM0001"), true, false,
           [](EverySampleOnceTest& t) {
               t.WriteSettings([&t] {
                   WriteRegBool(QStringLiteral("WriteCSV"), true);
                   WriteRegString(QStringLiteral("CSVFolder"), t.FScenario + QStringLiteral("/Csv/"));
               });
               QDir().mkpath(t.FScenario + QStringLiteral("/Csv"));
               // The month files fit; the CSV copy of 200 samples does not.
               t.FFileSizeLimit = 4096;
           }},
          {weir, serial, 264}}},
    };
    for (const TScenario& s : scenarios) {
        SCOPED_TRACE(s.Name);
        StartScenario(QString::fromLatin1(s.Name).replace(QLatin1Char(' '), QLatin1Char('-')));
        ASSERT_NO_FATAL_FAILURE(MakeProfile(weir));
        for (size_t i = 0; i < s.Runs.size(); ++i) {
            SCOPED_TRACE("run " + std::to_string(i + 1));
            ASSERT_NO_FATAL_FAILURE(Run(s.Runs[i]));
        }
        // The CSV copies hold every stored sample once too (what the store
        // keeps of an instant logged twice), a copy cut short by the full
        // disk taken back.
        if (QFileInfo::exists(FScenario + QStringLiteral("/Csv"))) {
            std::vector<double> expected = StoredValues();
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(InCsvCopies(FScenario + QStringLiteral("/Csv")), expected);
        }
    }
    std::printf("[ property ] %d unattended runs, %d samples served, each found once in the data views and the "
                "exports\n",
                FRuns, FServed);
}

namespace {

// Copies the folder tree from into to (made anew).
bool CopyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo& info : source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(info.fileName());
        if (info.isDir() ? !CopyTree(info.filePath(), target) : !QFile::copy(info.filePath(), target))
            return false;
    }
    return true;
}

// One file step of a run as the kill-step library logs it.
struct TFileStep {
    int Number = 0;
    QString Call;
    QString Path;
    QString Other;
};

std::vector<TFileStep> ReadFileSteps(const QString& log)
{
    std::vector<TFileStep> steps;
    for (const QString& line : QString::fromLocal8Bit(ReadAll(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.size() < 3)
            continue;
        TFileStep step{parts[0].toInt(), parts[1], line.section(QLatin1Char(' '), 2)};
        if (const qsizetype arrow = step.Path.indexOf(QStringLiteral(" -> ")); arrow >= 0) {
            step.Other = step.Path.mid(arrow + 4);
            step.Path = step.Path.left(arrow);
        }
        steps.push_back(step);
    }
    return steps;
}

// Whether step puts an export file in its place in folder: moved there, or
// given its name there beside its unplaced one.
bool PutsInPlace(const TFileStep& step, const QString& folder)
{
    if (step.Call == QLatin1String("rename"))
        return step.Path.startsWith(folder) && step.Other.endsWith(QStringLiteral(".csv"));
    return step.Call == QLatin1String("link") && step.Path.startsWith(folder)
           && step.Path.endsWith(QStringLiteral(".csv"));
}

} // namespace

// The unattended run killed at every file step from the store's first write
// to the step that puts the automatic export's file in its place, and run
// again: every sample the logger served is in exactly one export file, no
// named export file is empty, and what a killed run left beside its place
// is gone by the next export of the profile. The store's Data folder holds files it never
// wrote (a desktop's folder settings, a thumbnail cache), and the samples
// cross the night the clocks go back in Berlin, shown in PC time.
TEST_F(EverySampleOnceTest, KilledAtEveryFileStepOfTheUnloadAndItsExportEachSampleIsExportedOnce)
{
    const QString serial = QStringLiteral("SIM0001");
    const QString weir = QStringLiteral("Weir 3");
    constexpr int kBefore = 12; // served by a clean run first
    constexpr int kServed = 30; // by the logger when the killed run comes
    StartScenario(QStringLiteral("killed"));
    ASSERT_NO_FATAL_FAILURE(MakeProfile(weir));
    // A set of both channels every ten minutes from 23:00 UTC: the clocks go
    // back in Berlin at 01:00 UTC, in the middle of the killed run's samples.
    FSimArguments = {QStringLiteral("--first-sample"), QStringLiteral("2026-10-24T23:00:00"),
                     QStringLiteral("--interval"), QStringLiteral("600")};
    FEnvironment.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Berlin"));
    WriteSettings([] { WriteRegInt(QStringLiteral("TimeOption"), 2); });
    ASSERT_NO_FATAL_FAILURE(Run({weir, serial, kBefore}));
    const QString profileFolder = FBase + serial + QLatin1Char('/');
    const QString data = profileFolder + QStringLiteral("Data/");
    for (const char* stray : {".directory", "desktop.ini", "Thumbs.db"})
        ASSERT_TRUE(WriteAll(data + QString::fromLatin1(stray), QByteArray("[stray]\r\n")));

    // The state every killed run starts from.
    const QString saved = FRoot.filePath(QStringLiteral("killed-saved"));
    ASSERT_TRUE(CopyTree(FScenario, saved));
    ASSERT_TRUE(QFile::copy(FStore, saved + QStringLiteral(".conf")));
    const auto restore = [&] {
        ASSERT_TRUE(QDir(FScenario).removeRecursively());
        ASSERT_TRUE(CopyTree(saved, FScenario));
        ASSERT_TRUE(QFile::remove(FStore));
        ASSERT_TRUE(QFile::copy(saved + QStringLiteral(".conf"), FStore));
    };
    const std::vector<double> served = Values(0, kServed);
    const auto expectOnce = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(ReadExports(FExports), served) << qPrintable(QDir(FExports).entryList(QDir::Files).join(QLatin1Char('\n')));
        EXPECT_EQ(InDataViews(FBase), served);
        for (const QFileInfo& file : QDir(FExports).entryInfoList({QStringLiteral("*.csv")}, QDir::Files))
            EXPECT_GT(file.size(), 0) << "an empty named export file: " << qPrintable(file.fileName());
    };
    const auto prefixes = profileFolder + QLatin1Char(':') + FExports;

    // The steps of an undisturbed run, walked once.
    const QString log = FRoot.filePath(QStringLiteral("steps.log"));
    FEnvironment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KILLSTEP_LIBRARY));
    FEnvironment.insert(QStringLiteral("KILLSTEP_PREFIXES"), prefixes);
    FEnvironment.insert(QStringLiteral("KILLSTEP_LOG"), log);
    ASSERT_NO_FATAL_FAILURE(StartSimulator(serial, kServed));
    ASSERT_EQ(RunProgram(weir), 0) << FOutput.constData() << qPrintable(Logs());
    FEnvironment.remove(QStringLiteral("KILLSTEP_LOG"));
    expectOnce("undisturbed");
    const std::vector<TFileStep> steps = ReadFileSteps(log);
    int first = 0;
    int last = 0;
    for (const TFileStep& step : steps) {
        if (first == 0 && (step.Path + QLatin1Char('/')).startsWith(data))
            first = step.Number;
        if (PutsInPlace(step, FExports))
            last = step.Number;
    }
    ASSERT_GT(first, 0) << "the store never wrote";
    ASSERT_GT(last, first) << "the export never put its file in place";

    int killed = 0;
    int leftBeside = 0;
    for (int at = first; at <= last; ++at) {
        SCOPED_TRACE("killed at step " + std::to_string(at) + ": " + steps[size_t(at - 1)].Call.toStdString() + " "
                     + steps[size_t(at - 1)].Path.toStdString());
        ASSERT_NO_FATAL_FAILURE(restore());
        FEnvironment.insert(QStringLiteral("KILLSTEP_AT"), QString::number(at));
        ASSERT_NO_FATAL_FAILURE(StartSimulator(serial, kServed));
        EXPECT_EQ(RunProgram(weir), -1) << "the run was not stopped: " << FOutput.constData();
        FEnvironment.remove(QStringLiteral("KILLSTEP_AT"));
        ++killed;
        // No named export file is left empty by the killed run.
        for (const QFileInfo& file : QDir(FExports).entryInfoList({QStringLiteral("*.csv")}, QDir::Files))
            EXPECT_GT(file.size(), 0) << "after the kill: " << qPrintable(file.fileName());

        ASSERT_NO_FATAL_FAILURE(StartSimulator(serial, kServed));
        EXPECT_EQ(RunProgram(weir), 0) << FOutput.constData() << qPrintable(Logs());
        expectOnce("run again");

        // Anything the killed run left beside its place goes with a later
        // export of the profile, and nothing is exported again.
        const QStringList beside = QDir(FExports).entryList({QStringLiteral("*.writing.*")}, QDir::Files | QDir::Hidden);
        if (!beside.isEmpty()) {
            ++leftBeside;
            for (const QString& name : beside) {
                QFile file(FExports + name);
                ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-120), QFileDevice::FileModificationTime));
            }
            // The logger logged one more set since, so that an export runs.
            ASSERT_NO_FATAL_FAILURE(StartSimulator(serial, kServed + 2));
            EXPECT_EQ(RunProgram(weir), 0) << FOutput.constData();
            EXPECT_EQ(QDir(FExports).entryList({QStringLiteral("*.writing.*")}, QDir::Files | QDir::Hidden), QStringList());
            const std::vector<double> more = Values(0, kServed + 2);
            EXPECT_EQ(ReadExports(FExports), more);
        }
        if (HasFailure())
            break;
    }
    FEnvironment = QProcessEnvironment();
    std::printf("[ property ] %d kill points (file steps %d to %d of %zu), each run again: %d samples served each "
                "time, each in exactly one export file; %d killed runs left a file beside its place after the next run\n",
                killed, first, last, steps.size(), kServed, leftBeside);
}

namespace {

// The kill points of the two-profile run, dealt out over this many shards
// (each its own test, so that each stays well inside its time-out and they
// run side by side): shard i kills at every step first + i + k * kShards.
constexpr int kShards = 4;

class KilledBesideAnotherProfileTest : public EverySampleOnceTest, public ::testing::WithParamInterface<int> {};

} // namespace

// Two profiles, each with its own logger, export into one folder. The first
// profile's unattended run is killed at every file step from its store's
// first write to its end (the shard's share of them); minutes later (what it
// left in the folder is two minutes old by then) the second profile's run
// exports into the same folder, and then the first profile's run comes
// again. Every sample of each logger is in exactly one of its profile's
// export files, read by the outside reader, and nothing is left beside its
// place.
TEST_P(KilledBesideAnotherProfileTest, ExportingIntoTheSameFolderEachSampleIsExportedOnce)
{
    const int shard = GetParam();
    const QString serial = QStringLiteral("SIM0001");
    const QString weir = QStringLiteral("Weir 3");
    const QString otherSerial = QStringLiteral("SIM0002");
    const QString gauge = QStringLiteral("Gauge 7");
    constexpr int kBefore = 12; // served to each by a clean run first
    constexpr int kServed = 30; // by the first logger when the killed run comes
    constexpr int kOther = 20;  // by the second logger when its run comes
    StartScenario(QStringLiteral("two-profiles"));
    ASSERT_NO_FATAL_FAILURE(MakeProfile(weir));
    ASSERT_NO_FATAL_FAILURE(MakeProfile(gauge));
    // Both loggers' clocks are set back an hour once the clean runs have
    // their first samples: the runs after log four sets again with new
    // values, which the exports get too.
    SetClockBack({kBefore, 3600});
    ASSERT_NO_FATAL_FAILURE(StartSimulator(FSim, serial, kBefore, weir));
    ASSERT_EQ(RunProgram(weir), 0) << FOutput.constData() << qPrintable(Logs());
    ASSERT_NO_FATAL_FAILURE(StartSimulator(FSecondSim, otherSerial, kBefore, gauge));
    ASSERT_EQ(RunProgram(gauge), 0) << FOutput.constData() << qPrintable(Logs());
    const QString profileFolder = FBase + serial + QLatin1Char('/');
    const QString data = profileFolder + QStringLiteral("Data/");

    const QString saved = FRoot.filePath(QStringLiteral("two-profiles-saved"));
    ASSERT_TRUE(CopyTree(FScenario, saved));
    ASSERT_TRUE(QFile::copy(FStore, saved + QStringLiteral(".conf")));
    const auto restore = [&] {
        ASSERT_TRUE(QDir(FScenario).removeRecursively());
        ASSERT_TRUE(CopyTree(saved, FScenario));
        ASSERT_TRUE(QFile::remove(FStore));
        ASSERT_TRUE(QFile::copy(saved + QStringLiteral(".conf"), FStore));
    };
    int exportFiles = 0;
    const auto expectOnce = [&](const char* when) {
        SCOPED_TRACE(when);
        const QString listing = QDir(FExports).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char('\n'));
        EXPECT_EQ(InExports(FExports, serial + QLatin1Char(' ')), Values(0, kServed)) << qPrintable(listing);
        EXPECT_EQ(InExports(FExports, otherSerial + QLatin1Char(' ')), Values(0, kOther)) << qPrintable(listing);
        EXPECT_EQ(QDir(FExports).entryList({QStringLiteral("*.writing.*")}, QDir::Files | QDir::Hidden), QStringList());
        exportFiles = int(QDir(FExports).entryList({QStringLiteral("*.csv")}, QDir::Files).size());
    };
    // The second profile's run, the first one's, the first one's again.
    const auto runBoth = [&](bool killed) {
        const utimbuf old{::time(nullptr) - 120, ::time(nullptr) - 120};
        for (const QString& name : QDir(FExports).entryList(QDir::Files | QDir::Hidden))
            ASSERT_EQ(::utime(QFile::encodeName(FExports + name).constData(), &old), 0);
        ASSERT_NO_FATAL_FAILURE(StartSimulator(FSecondSim, otherSerial, kOther, gauge));
        EXPECT_EQ(RunProgram(gauge), 0) << FOutput.constData() << qPrintable(Logs());
        if (killed) {
            ASSERT_NO_FATAL_FAILURE(StartSimulator(FSim, serial, kServed, weir));
            EXPECT_EQ(RunProgram(weir), 0) << FOutput.constData() << qPrintable(Logs());
        }
    };

    // The first profile's run undisturbed, its steps walked once.
    const QString log = FRoot.filePath(QStringLiteral("two-profiles-steps.log"));
    FEnvironment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KILLSTEP_LIBRARY));
    FEnvironment.insert(QStringLiteral("KILLSTEP_PREFIXES"), profileFolder + QLatin1Char(':') + FExports);
    FEnvironment.insert(QStringLiteral("KILLSTEP_LOG"), log);
    ASSERT_NO_FATAL_FAILURE(StartSimulator(FSim, serial, kServed, weir));
    ASSERT_EQ(RunProgram(weir), 0) << FOutput.constData() << qPrintable(Logs());
    FEnvironment.remove(QStringLiteral("KILLSTEP_LOG"));
    ASSERT_NO_FATAL_FAILURE(runBoth(false));
    expectOnce("undisturbed");
    const std::vector<TFileStep> steps = ReadFileSteps(log);
    int first = 0;
    bool placed = false;
    for (const TFileStep& step : steps) {
        if (first == 0 && (step.Path + QLatin1Char('/')).startsWith(data))
            first = step.Number;
        placed = placed || PutsInPlace(step, FExports);
    }
    ASSERT_GT(first, 0) << "the store never wrote";
    ASSERT_TRUE(placed) << "the export never put its file in place";
    const int last = int(steps.size());

    int killed = 0;
    for (int at = first + shard; at <= last; at += kShards) {
        SCOPED_TRACE("killed at step " + std::to_string(at) + ": " + steps[size_t(at - 1)].Call.toStdString() + " "
                     + steps[size_t(at - 1)].Path.toStdString());
        ASSERT_NO_FATAL_FAILURE(restore());
        FEnvironment.insert(QStringLiteral("KILLSTEP_AT"), QString::number(at));
        ASSERT_NO_FATAL_FAILURE(StartSimulator(FSim, serial, kServed, weir));
        EXPECT_EQ(RunProgram(weir), -1) << "the run was not stopped: " << FOutput.constData();
        FEnvironment.remove(QStringLiteral("KILLSTEP_AT"));
        ++killed;
        // The call the run was stopped at: under load it may be another one
        // than the undisturbed walk's step of that number.
        const qsizetype told = FOutput.lastIndexOf("killstep ");
        SCOPED_TRACE("stopped at " + (told >= 0 ? FOutput.mid(told).trimmed().toStdString() : std::string("?")));
        ASSERT_NO_FATAL_FAILURE(runBoth(true));
        expectOnce("the other profile exported, then this one ran again");
        if (HasFailure())
            break;
    }
    FEnvironment = QProcessEnvironment();
    std::printf("[ two writers ] 2 profiles, 1 export folder: shard %d of %d, %d kill points (every %dth of file "
                "steps %d to %d), %d program runs; each time %d + %d samples served, each in exactly one export file "
                "of its profile (%d files)\n",
                shard + 1, kShards, killed, kShards, first, last, FRuns, kServed, kOther, exportFiles);
}

INSTANTIATE_TEST_SUITE_P(Shard, KilledBesideAnotherProfileTest, ::testing::Range(0, kShards),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param + 1) + "of" + std::to_string(kShards); });

namespace {

// A user who keeps an editor's change: asked whether to leave the editor
// and lose it, the answer is Cancel while KeepChanges is set; every other
// dialog as the scripted prompter answers it.
class TKeepChangesPrompter final : public TPrompter {
public:
    explicit TKeepChangesPrompter(TScriptedPrompter& inner) : FInner(inner) {}
    bool KeepChanges = true;
    int ShowMessageBox(const QString& text, TDialogType type, int buttons, int helpContext) override
    {
        const int answer = FInner.ShowMessageBox(text, type, buttons, helpContext);
        return KeepChanges && text.contains(QStringLiteral("delete any changes")) ? int(TModalResult::Cancel) : answer;
    }
    std::optional<QString> InputBox(const QString& caption, const QString& prompt, const QString& value,
                                    bool password) override
    {
        return FInner.InputBox(caption, prompt, value, password);
    }
    QString OpenFileName(const QString& caption, const QString& folder, const QString& filter) override
    {
        return FInner.OpenFileName(caption, folder, filter);
    }
    QString SaveFileName(const QString& caption, const QString& folder, const QString& filter) override
    {
        return FInner.SaveFileName(caption, folder, filter);
    }
    QString ExistingDirectory(const QString& caption, const QString& folder) override
    {
        return FInner.ExistingDirectory(caption, folder);
    }

private:
    TScriptedPrompter& FInner;
};

// The same promise with an editor open, through the window itself (an
// unattended run shows no editor): the automatic unload and its export
// while the K9 FX editor holds a change.
class EditorOpenWhileUnloadingTest : public ShellWindowTest {
protected:
    QLineEdit* SiteName() const
    {
        return FWindow && FWindow->ContentFrame
                   ? FWindow->ContentFrame->findChild<QLineEdit*>(QStringLiteral("edtSiteName"))
                   : nullptr;
    }
};

} // namespace

TEST_F(EditorOpenWhileUnloadingTest, TheAutomaticExportLosesNoSampleAndTheEditKeepsItsChange)
{
    constexpr int kK9FXEditor = 16;
    constexpr quint32 kJan1 = 820540800; // 2026-01-01 00:00 in device seconds since 2000-01-01
    TSimRig rig(FClock, 13, 1);
    const QByteArray image = K9FXTest::FixtureImage();
    rig.Device.LoadRegisterImage(3000, image.left(7400));
    rig.Device.LoadMemory(0x7000, image.mid(K9FXTest::kLookupTable1, 2000));
    rig.Device.LoadMemory(0x77D0, image.mid(K9FXTest::kLookupTable2, 2000));
    const auto logUntil = [&rig](int count) {
        for (int i = int(rig.Device.Records.size()); i < count; ++i) {
            TLoggedRecord record;
            record.DataId = 1;
            record.Seconds = kJan1 + static_cast<quint32>(i) * 600;
            record.Value = static_cast<float>(ValueOf(i));
            rig.Device.Records.push_back(record);
        }
    };
    logUntil(20);
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    StoreProfile(Tcp(link.Port));
    const QString exports = FDir.filePath(QStringLiteral("Exports"));
    QDir().mkpath(exports);
    WriteRegString(QStringLiteral("ExportFolder"), exports + QLatin1Char('/'));
    WriteRegInt(QStringLiteral("ExportType"), 2); // CSV
    WriteRegInt(QStringLiteral("ExportFileName"), 0);
    Globals().AutoExport = true;
    TKeepChangesPrompter user(FPrompter);
    FWindow = std::make_unique<TfrmMain>(Services(user));
    ASSERT_TRUE(FWindow->ExecuteAction(102));
    ASSERT_TRUE(FWindow->ExecuteAction(111)) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    ASSERT_TRUE(FWindow->ShowContent(kK9FXEditor));
    QLineEdit* site = SiteName();
    ASSERT_NE(site, nullptr);
    site->selectAll();
    QTest::keyClick(site, Qt::Key_Delete);
    QTest::keyClicks(site, QStringLiteral("Changed"));

    // Asked whether to leave the editor, the user keeps the change.
    FPrompter.Clear();
    ASSERT_TRUE(FWindow->ExecuteAction(131));
    const QString messages = FPrompter.Messages().join(QLatin1Char('\n'));
    EXPECT_TRUE(messages.contains(QStringLiteral("Unload successful (20 samples unloaded)"))) << qPrintable(messages);
    ASSERT_NE(SiteName(), nullptr) << "the editor is still on show";
    EXPECT_EQ(SiteName()->text(), QStringLiteral("Changed")) << "the change is kept";
    EXPECT_EQ(InDataViews(FBase), Values(0, 20));
    // The export ran beside the editor, or said that it did not and left
    // the samples for the next one.
    if (InExports(exports).empty())
        EXPECT_TRUE(messages.contains(QStringLiteral("xport"))) << qPrintable(messages);
    else
        EXPECT_EQ(InExports(exports), Values(0, 20));

    // The next automatic unload, the editor closed, exports what is due.
    FPrompter.Clear();
    user.KeepChanges = false;
    ASSERT_TRUE(FWindow->ShowContent(0));
    logUntil(30);
    ASSERT_TRUE(FWindow->ExecuteAction(131));
    EXPECT_EQ(InDataViews(FBase), Values(0, 30));
    EXPECT_EQ(InExports(exports), Values(0, 30));
}

// A logger whose clock was set back, or lost its time, keeps later samples
// under earlier times: the automatic export after the unload still writes
// every sample it brought, once, through the window's own unload.
namespace {
class ClockSetBackTest : public ShellWindowTest {};
} // namespace

TEST_F(ClockSetBackTest, TheAutomaticExportStillWritesEverySample)
{
    constexpr quint32 kJan1 = 820540800; // 2026-01-01 00:00 in device seconds since 2000-01-01
    constexpr quint32 kHour = 3600;
    struct TCase {
        const char* Name;
        std::vector<quint32> Seconds; // the records' times, in the order the logger keeps them
    };
    const auto run = [](quint32 start, int count) {
        std::vector<quint32> seconds;
        for (int i = 0; i < count; ++i)
            seconds.push_back(start + quint32(i) * 600);
        return seconds;
    };
    const auto join = [](std::vector<std::vector<quint32>> parts) {
        std::vector<quint32> all;
        for (const std::vector<quint32>& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const TCase cases[] = {
        {"the clock lost its time (battery change)", join({run(kJan1, 8), run(0, 8)})},
        {"the clock set back three hours", join({run(kJan1, 6), run(kJan1 - 3 * kHour, 6)})},
        {"a year typed wrongly, then mended", join({run(kJan1, 4), run(kJan1 + 365 * 24 * kHour, 4),
                                                     run(kJan1 + 2 * kHour, 4)})},
    };
    const QString root = FBase;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FWindow.reset();
        FBase = root + QString::fromLatin1(c.Name).replace(QLatin1Char(' '), QLatin1Char('-')) + QLatin1Char('/');
        QDir().mkpath(FBase);
        Globals() = TGlobalSettings{};
        Globals().BaseFolder = FBase;
        Globals().LogsFolder = FBase + QStringLiteral("Logs/");
        Globals().AutoExport = true;
        TSimRig rig(FClock, 13, 1);
        const QByteArray image = K9FXTest::FixtureImage();
        rig.Device.LoadRegisterImage(3000, image.left(7400));
        rig.Device.LoadMemory(0x7000, image.mid(K9FXTest::kLookupTable1, 2000));
        rig.Device.LoadMemory(0x77D0, image.mid(K9FXTest::kLookupTable2, 2000));
        for (size_t i = 0; i < c.Seconds.size(); ++i) {
            TLoggedRecord record;
            record.DataId = 1;
            record.Seconds = c.Seconds[i];
            record.Value = static_cast<float>(ValueOf(int(i)));
            rig.Device.Records.push_back(record);
        }
        const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
        ASSERT_NO_FATAL_FAILURE(StoreProfile(Tcp(link.Port)));
        const QString exports = FBase + QStringLiteral("Exports/");
        QDir().mkpath(exports);
        WriteRegString(QStringLiteral("ExportFolder"), exports);
        WriteRegInt(QStringLiteral("ExportType"), 2); // CSV
        WriteRegInt(QStringLiteral("ExportFileName"), 0);
        FPrompter.Clear();
        FWindow = std::make_unique<TfrmMain>(Services());
        ASSERT_TRUE(FWindow->ExecuteAction(102));
        ASSERT_TRUE(FWindow->ExecuteAction(111)) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
        ASSERT_TRUE(FWindow->ExecuteAction(131));
        const int count = int(c.Seconds.size());
        const QString messages = FPrompter.Messages().join(QLatin1Char('\n'));
        EXPECT_TRUE(messages.contains(QStringLiteral("Unload successful (%1 samples unloaded)").arg(count)))
            << qPrintable(messages);
        EXPECT_EQ(InDataViews(FBase), Values(0, count));
        EXPECT_EQ(InExports(exports), Values(0, count)) << qPrintable(messages);
        FWindow.reset();
    }
}

// A camera logger's pictures reach the automatic export once each, also one
// taken after the last sample of an unload and one brought without samples:
// no later period holds them.
namespace {
class CameraPicturesTest : public ShellWindowTest {};
} // namespace

TEST_F(CameraPicturesTest, TheAutomaticExportWritesEveryPictureOnce)
{
    constexpr quint32 kJan1 = 820540800; // 2026-01-01 00:00 in device seconds since 2000-01-01
    TSimRig rig(FClock, 13, 1);
    const QByteArray image = K9FXTest::FixtureImage();
    rig.Device.LoadRegisterImage(3000, image.left(7400));
    rig.Device.LoadMemory(0x7000, image.mid(K9FXTest::kLookupTable1, 2000));
    rig.Device.LoadMemory(0x77D0, image.mid(K9FXTest::kLookupTable2, 2000));
    for (int i = 0; i < 6; ++i) {
        TLoggedRecord record;
        record.DataId = 1;
        record.Seconds = kJan1 + static_cast<quint32>(i) * 600;
        record.Value = static_cast<float>(ValueOf(i));
        rig.Device.Records.push_back(record);
    }
    const auto picture = [](int n) { return QByteArray("\xFF\xD8picture ") + QByteArray::number(n) + "\xFF\xD9"; };
    // A picture at 00:20, among the samples, and one at 00:55, after them.
    rig.Device.Images = {{kJan1 + 20 * 60, picture(1)}, {kJan1 + 55 * 60, picture(2)}};
    const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
    StoreProfile(Tcp(link.Port));
    const QString exports = FDir.filePath(QStringLiteral("Exports"));
    const QString pictures = FDir.filePath(QStringLiteral("Pictures"));
    QDir().mkpath(exports);
    QDir().mkpath(pictures);
    WriteRegString(QStringLiteral("ExportFolder"), exports + QLatin1Char('/'));
    WriteRegString(QStringLiteral("ImageFolder"), pictures + QLatin1Char('/'));
    WriteRegInt(QStringLiteral("ExportType"), 2); // CSV
    WriteRegInt(QStringLiteral("ExportFileName"), 0);
    Globals().AutoExport = true;
    FWindow = std::make_unique<TfrmMain>(Services());
    ASSERT_TRUE(FWindow->ExecuteAction(102));
    ASSERT_TRUE(FWindow->ExecuteAction(111)) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    const auto exported = [&pictures] {
        QList<QByteArray> files;
        for (const QString& name : QDir(pictures).entryList(QDir::Files, QDir::Name))
            files << ReadAll(QDir(pictures).filePath(name));
        std::sort(files.begin(), files.end());
        return files;
    };

    ASSERT_TRUE(FWindow->ExecuteAction(131));
    EXPECT_EQ(InExports(exports), Values(0, 6));
    EXPECT_EQ(exported(), (QList<QByteArray>{picture(1), picture(2)}));

    // The logger has taken a picture since, and no sample.
    rig.Device.Images.push_back({kJan1 + 65 * 60, picture(3)});
    FPrompter.Clear();
    ASSERT_TRUE(FWindow->ExecuteAction(131));
    const QString messages = FPrompter.Messages().join(QLatin1Char('\n'));
    EXPECT_TRUE(messages.contains(QStringLiteral("No new samples since the last unload."))) << qPrintable(messages);
    EXPECT_EQ(InExports(exports), Values(0, 6));
    EXPECT_EQ(exported(), (QList<QByteArray>{picture(1), picture(2), picture(3)}));

    // The camera's clock was set back: it took another picture under the
    // instant of the second one (00:55), and still lists that one too. The
    // new picture is fetched, stored in its place and exported; those the
    // store holds are not exported again.
    rig.Device.Images.push_back({kJan1 + 55 * 60, picture(40)});
    FPrompter.Clear();
    ASSERT_TRUE(FWindow->ExecuteAction(131));
    EXPECT_EQ(exported(), (QList<QByteArray>{picture(1), picture(2), picture(3), picture(40)}))
        << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    EXPECT_EQ(InExports(exports), Values(0, 6));

    // The camera lists both pictures of 00:55 still: the store keeps the one
    // it took last, and the next unloads fetch and export neither again.
    for (int run = 0; run < 2; ++run) {
        FPrompter.Clear();
        ASSERT_TRUE(FWindow->ExecuteAction(131));
        EXPECT_EQ(exported(), (QList<QByteArray>{picture(1), picture(2), picture(3), picture(40)}))
            << "unload " << run << ": " << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    }

    // Set back once more, it takes a third picture under 00:55 of the very
    // size of the one stored: it is fetched, stored and exported all the same.
    ASSERT_EQ(picture(41).size(), picture(40).size());
    rig.Device.Images.push_back({kJan1 + 55 * 60, picture(41)});
    for (int run = 0; run < 2; ++run) {
        FPrompter.Clear();
        ASSERT_TRUE(FWindow->ExecuteAction(131));
        EXPECT_EQ(exported(), (QList<QByteArray>{picture(1), picture(2), picture(3), picture(40), picture(41)}))
            << "unload " << run << ": " << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    }
    EXPECT_EQ(InExports(exports), Values(0, 6));
}

} // namespace every_sample_once_test
