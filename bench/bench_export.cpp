// Speed of the export: 50 sensors over one month of 15-minute samples merged
// from the store and written as CSV and as a workbook, against Python's csv
// module formatting and writing the same rows from values already in memory
// (run as a child process that times itself).
#include <benchmark/benchmark.h>

#include "BenchSmoke.h"
#include "CsvExport.h"
#include "ExportDataset.h"
#include "StoreTime.h"
#include "TLoggerProfile.h"
#include "TSampleStore.h"
#include "WorkbookExport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>

namespace {

constexpr int kSensors = 50;
constexpr int kMonth = 202403;
constexpr qint64 kStepMs = 15 * 60 * 1000;

struct TFixture {
    QTemporaryDir Dir;
    TLoggerProfile Profile;
    std::vector<TExportSeries> Series;
    TExportPeriod Period;
    TFixture()
    {
        Profile.SetBaseFolder(Dir.path() + "/");
        Profile.SerialNo = "4711";
        Profile.SetLoggerType(5);
        const TSampleStore store(Profile);
        QDir().mkpath(store.DataFolder());
        const qint64 start = StoreTime::MonthStart(kMonth);
        const qint64 end = StoreTime::MonthEnd(kMonth);
        for (int s = 1; s <= kSensors; ++s) {
            std::vector<TSampleRecord> records;
            for (qint64 t = start; t < end; t += kStepMs)
                records.push_back({t, s + (t / kStepMs % 1000) * 0.001});
            (void)TStoreFile::WriteSamples(store.MonthFilePath(kMonth, s), records, 0);
            Series.push_back({QString("Sensor %1 (m)").arg(s), s, true, true, 3});
        }
        Period = {start, end - 1};
    }
};

TFixture& Fixture()
{
    static TFixture fixture;
    return fixture;
}

void BM_Merge(benchmark::State& state)
{
    TFixture& f = Fixture();
    const TSampleStore store(f.Profile);
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildExportDataset(store, f.Series, 63, f.Period, {}));
}
BENCHMARK(BM_Merge)->Unit(benchmark::kMillisecond)->Apply(OnceInSmokeRun);

// Merged afresh from the store and written, as an export run does.
template <typename TWrite>
void BM_MergeAndWrite(benchmark::State& state, const char* fileName, TWrite write)
{
    TFixture& f = Fixture();
    const TSampleStore store(f.Profile);
    const QString path = f.Dir.filePath(fileName);
    for (auto _ : state) {
        const TExportDataset data = BuildExportDataset(store, f.Series, 63, f.Period, {});
        benchmark::DoNotOptimize(write(data, path));
    }
}
BENCHMARK_CAPTURE(BM_MergeAndWrite, Csv, "out.csv",
                  [](const TExportDataset& d, const QString& p) { return ExportCSVFile(d, p, QLocale::c()); })
    ->Unit(benchmark::kMillisecond)
    ->Apply(OnceInSmokeRun);
BENCHMARK_CAPTURE(BM_MergeAndWrite, Workbook, "out.xlsx",
                  [](const TExportDataset& d, const QString& p) { return ExportWorkbookFile(d, p); })
    ->Unit(benchmark::kMillisecond)
    ->Apply(OnceInSmokeRun);

// Python's csv module formatting and writing the same rows and columns from
// values already in memory; the time it reports leaves out the interpreter's
// start-up and the making of the values.
void BM_PythonCsvBaseline(benchmark::State& state)
{
    TFixture& f = Fixture();
    const QString path = f.Dir.filePath("py.csv");
    const QString script = QStringLiteral(
        "import csv,sys,time,datetime\n"
        "n=%1;t0=datetime.datetime(2024,3,1)\n"
        "values=[[s+(i%1000)*0.001 for s in range(1,n+1)] for i in range(31*96)]\n"
        "start=time.perf_counter()\n"
        "rows=[[(t0+datetime.timedelta(minutes=15*i)).strftime('%d/%m/%Y %H:%M:%S')]+"
        "['%.3f'%v for v in values[i]] for i in range(31*96)]\n"
        "with open(sys.argv[1],'w',newline='',encoding='cp1252') as f:\n"
        "  w=csv.writer(f)\n"
        "  w.writerow(['Date/Time']+['Sensor %d (m)'%s for s in range(1,n+1)])\n"
        "  w.writerows(rows)\n"
        "print(time.perf_counter()-start)\n").arg(kSensors);
    for (auto _ : state) {
        QProcess python;
        python.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3", {"-c", script, path});
        python.waitForFinished(-1);
        const double seconds = python.readAllStandardOutput().trimmed().toDouble();
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_PythonCsvBaseline)->UseManualTime()->Unit(benchmark::kMillisecond)->Apply(OnceInSmokeRun);

} // namespace

BENCHMARK_MAIN();
