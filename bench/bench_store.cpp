// Speed of the sample store against SQLite on the same data in one run: one
// million samples over twelve months written, then one month, nine days of a
// month and the whole series read back.
// SQLite gets its best ordinary use: one transaction, a prepared insert that
// replaces rows of the same time, and a read through the primary-key index.
#include <benchmark/benchmark.h>

#include "BenchSmoke.h"
#include "Prompter.h"
#include "StoreTime.h"
#include "TLoggerProfile.h"
#include "TSampleStore.h"

#include <QDir>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <string>

namespace {

// The count does not go through Workload, so a smoke run also writes the full million, and
// BM_StoreReadAll checks for exactly this number.
constexpr int kSamples = 1'000'000;
constexpr int kDataId = 1;
constexpr int kReadMonth = 202406;

const std::vector<TSample>& Samples()
{
    // Built on the first call and shared from then on, so both stores get identical data. The
    // write benchmarks call Samples() before their loops to keep this work out of the measured
    // time.
    static const std::vector<TSample> samples = [] {
        std::vector<TSample> out;
        out.reserve(kSamples);
        const qint64 start = StoreTime::MonthStart(202401);
        // Whole-number division rounds the step down, which keeps the last sample inside December:
        // 366 days are 31,622,400,000 ms, so the step is 31,622 ms and the last sample falls about
        // seven minutes before the year ends. Times rise strictly, so no two samples share a key.
        const qint64 step = (StoreTime::MonthEnd(202412) - start) / kSamples;
        for (int i = 0; i < kSamples; ++i)
            out.push_back({kDataId, start + i * step, 20.0 + (i % 1000) * 0.01});
        return out;
    }();
    return samples;
}

void StoreAll(const QString& base)
{
    TLoggerProfile profile(base);
    profile.Name = "Bench";
    TScriptedPrompter prompter;
    const auto result = TSampleStore(profile).SaveSamples(Samples(), {}, prompter);
    // Twelve months of samples must give twelve files. Anything else ends the program, so that a
    // partial write is never reported as a fast one.
    if (!result.Ok() || result.FilesWritten != 12)
        std::abort();
}

// Owns one connection for its scope. A failed open or statement aborts, as a time taken after it
// would mean nothing.
struct TSqlite {
    sqlite3* Db = nullptr;
    explicit TSqlite(const QString& path)
    {
        if (sqlite3_open(path.toUtf8().constData(), &Db) != SQLITE_OK)
            std::abort();
        // WITHOUT ROWID keeps the rows in the primary-key tree itself, so a range of dt for one id
        // is read in key order, with no second lookup and no sort for ORDER BY.
        Exec("CREATE TABLE IF NOT EXISTS samples(id INTEGER NOT NULL, dt INTEGER NOT NULL, val REAL, "
             "PRIMARY KEY(id, dt)) WITHOUT ROWID");
    }
    // Statements must be finalized before this runs, since sqlite3_close refuses to close a
    // connection that still has some. Both users of this type do so.
    ~TSqlite() { sqlite3_close(Db); }
    void Exec(const char* sql)
    {
        if (sqlite3_exec(Db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            std::abort();
    }
};

void SqliteAll(const QString& path)
{
    TSqlite db(path);
    // Without an explicit transaction each insert would commit by itself, and the commits would
    // outweigh the inserts.
    db.Exec("BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db.Db, "INSERT OR REPLACE INTO samples(id, dt, val) VALUES(?, ?, ?)", -1, &insert, nullptr);
    for (const TSample& s : Samples()) {
        sqlite3_bind_int(insert, 1, s.Id);
        sqlite3_bind_int64(insert, 2, s.Time);
        sqlite3_bind_double(insert, 3, s.Value);
        if (sqlite3_step(insert) != SQLITE_DONE)
            std::abort();
        // A stepped statement takes new bindings only after a reset.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    // Inside the measured time, so SQLite's cost of putting the data in its file counts too.
    db.Exec("COMMIT");
}

void BM_StoreWrite(benchmark::State& state)
{
    (void)Samples();
    for (auto _ : state) {
        // Each iteration gets an empty folder, made with the clock stopped, so every pass creates
        // its files anew and never replaces earlier rows.
        state.PauseTiming();
        QTemporaryDir dir;
        state.ResumeTiming();
        StoreAll(dir.path());
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void BM_SqliteWrite(benchmark::State& state)
{
    (void)Samples();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        state.ResumeTiming();
        SqliteAll(dir.filePath("samples.db"));
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

// One folder holds both stores for all read benchmarks. It is filled once, on the first call,
// which the benchmarks make ahead of their loops.
QTemporaryDir& ReadFolder()
{
    static QTemporaryDir dir;
    static const bool filled = [] {
        StoreAll(dir.path());
        SqliteAll(dir.filePath("samples.db"));
        return true;
    }();
    (void)filled;
    return dir;
}

void BM_StoreReadMonth(benchmark::State& state)
{
    TLoggerProfile profile(ReadFolder().path());
    // Base folder and name repeat those in StoreAll, so that this profile leads to the data
    // written there.
    profile.Name = "Bench";
    const TSampleStore store(profile);
    size_t rows = 0;
    for (auto _ : state) {
        const auto read = store.ReadSamples(kDataId, kReadMonth);
        rows = read.Records.size();
        benchmark::DoNotOptimize(read.Records.data());
    }
    // Reported by both sides so that equal work can be confirmed: June at one sample per 31,622 ms
    // gives about 81,968 rows.
    state.counters["rows"] = double(rows);
}

// One prepared SELECT of (dt, val) for kDataId, run each iteration into a fresh vector;
// bindMore binds any parameters after the id.
template <typename TBindMore>
void RunSqliteRead(benchmark::State& state, const char* sql, TBindMore bindMore)
{
    TSqlite db(ReadFolder().filePath("samples.db"));
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db.Db, sql, -1, &select, nullptr);
    size_t rows = 0;
    for (auto _ : state) {
        std::vector<TSampleRecord> out;
        sqlite3_bind_int(select, 1, kDataId);
        bindMore(select);
        while (sqlite3_step(select) == SQLITE_ROW)
            out.push_back({sqlite3_column_int64(select, 0), sqlite3_column_double(select, 1)});
        // Readies the statement for the next iteration, which binds and steps it again.
        sqlite3_reset(select);
        rows = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    // Has to come before db goes out of scope and closes the connection.
    sqlite3_finalize(select);
    state.counters["rows"] = double(rows);
}

void BM_SqliteReadMonth(benchmark::State& state)
{
    RunSqliteRead(state, "SELECT dt, val FROM samples WHERE id = ? AND dt >= ? AND dt < ? ORDER BY dt",
                  [](sqlite3_stmt* select) {
                      // Parameter 1 is the id, so the bounds start at 2. The end is exclusive,
                      // which leaves out a sample at the first instant of July.
                      sqlite3_bind_int64(select, 2, StoreTime::MonthStart(kReadMonth));
                      sqlite3_bind_int64(select, 3, StoreTime::MonthEnd(kReadMonth));
                  });
}

// The whole series of one id: an open-ended range read over every month.
void BM_StoreReadAll(benchmark::State& state)
{
    TLoggerProfile profile(ReadFolder().path());
    profile.Name = "Bench";
    const TSampleStore store(profile);
    size_t rows = 0;
    for (auto _ : state) {
        const auto read = store.ReadSampleRange(kDataId, 0, std::numeric_limits<qint64>::max());
        rows = read.Records.size();
        benchmark::DoNotOptimize(read.Records.data());
    }
    // A read that lost or doubled samples would make the comparison worthless, so it stops the
    // program.
    if (rows != size_t(kSamples))
        std::abort();
    state.counters["rows"] = double(rows);
}

void BM_SqliteReadAll(benchmark::State& state)
{
    RunSqliteRead(state, "SELECT dt, val FROM samples WHERE id = ? ORDER BY dt", [](sqlite3_stmt*) {});
}

// Nine days inside one month (4 to 12 June): a range read that cuts its
// month's file at both ends.
void BM_StoreReadDays(benchmark::State& state)
{
    TLoggerProfile profile(ReadFolder().path());
    profile.Name = "Bench";
    const TSampleStore store(profile);
    // Three days past 1 June is the start of 4 June, and nine more reach the start of 13 June:
    // about 24,590 rows.
    const qint64 from = StoreTime::MonthStart(kReadMonth) + 3 * StoreTime::kMsPerDay;
    const qint64 to = from + 9 * StoreTime::kMsPerDay;
    size_t rows = 0;
    for (auto _ : state) {
        const auto read = store.ReadSampleRange(kDataId, from, to);
        rows = read.Records.size();
        benchmark::DoNotOptimize(read.Records.data());
    }
    state.counters["rows"] = double(rows);
}

void BM_SqliteReadDays(benchmark::State& state)
{
    RunSqliteRead(state, "SELECT dt, val FROM samples WHERE id = ? AND dt >= ? AND dt < ? ORDER BY dt",
                  [](sqlite3_stmt* select) {
                      // The same bounds as in BM_StoreReadDays; change both together or the pair
                      // no longer reads the same days.
                      const qint64 from = StoreTime::MonthStart(kReadMonth) + 3 * StoreTime::kMsPerDay;
                      sqlite3_bind_int64(select, 2, from);
                      sqlite3_bind_int64(select, 3, from + 9 * StoreTime::kMsPerDay);
                  });
}

// The fixed count becomes part of the reported name, as "/iterations:5", and PrintRatios looks the
// write pair up by it. A new count here needs the same change there.
BENCHMARK(BM_StoreWrite)->Unit(benchmark::kMillisecond)->Iterations(5)->Apply(OnceInSmokeRun);
BENCHMARK(BM_SqliteWrite)->Unit(benchmark::kMillisecond)->Iterations(5)->Apply(OnceInSmokeRun);
BENCHMARK(BM_StoreReadMonth)->Unit(benchmark::kMillisecond)->Apply(OnceInSmokeRun);
BENCHMARK(BM_SqliteReadMonth)->Unit(benchmark::kMillisecond)->Apply(OnceInSmokeRun);
BENCHMARK(BM_StoreReadAll)->Unit(benchmark::kMillisecond)->Apply(OnceInSmokeRun);
BENCHMARK(BM_SqliteReadAll)->Unit(benchmark::kMillisecond)->Apply(OnceInSmokeRun);
BENCHMARK(BM_StoreReadDays)->Unit(benchmark::kMillisecond)->Apply(OnceInSmokeRun);
BENCHMARK(BM_SqliteReadDays)->Unit(benchmark::kMillisecond)->Apply(OnceInSmokeRun);

// Keeps each benchmark's time per iteration so the ratios can be printed.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    // Keyed by full name, so a later run of the same name replaces the earlier time.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            FTimes[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    void PrintRatios() const
    {
        const auto ratio = [this](const char* store, const char* sqlite) {
            const auto s = FTimes.find(store);
            const auto q = FTimes.find(sqlite);
            // A benchmark left out by a filter has no entry, and its pair is skipped silently. In
            // a smoke run the names end in "/iterations:1", so no pair is found and nothing is
            // printed.
            if (s == FTimes.end() || q == FTimes.end() || s->second <= 0)
                return;
            // SQLite's time over the store's: 120 ms against 40 ms prints 3.0x, and a figure below
            // 1 means SQLite was faster.
            std::printf("%s vs %s: store is %.1fx faster\n", store, sqlite, q->second / s->second);
        };
        ratio("BM_StoreWrite/iterations:5", "BM_SqliteWrite/iterations:5");
        ratio("BM_StoreReadMonth", "BM_SqliteReadMonth");
        ratio("BM_StoreReadAll", "BM_SqliteReadAll");
        ratio("BM_StoreReadDays", "BM_SqliteReadDays");
    }

private:
    std::map<std::string, double> FTimes;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Only after the run, which is what fills the reporter's times.
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
