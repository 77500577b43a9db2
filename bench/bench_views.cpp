// The samples view against the store alone, in one run: a year of 15-minute
// samples for 10 sensors (350,400 points) opened sensor by sensor into the
// chart and grid, against reading the same rows from the store. The goal is
// a ratio under 2: the view adds at most one read's worth of work.
//
// What the user waits for is the painted chart. BM_OpenAndPaintSamplesView
// opens the view and shows it as the main window does, on the offscreen
// platform: its frames are painted into the window's backing store, an
// image, by the same path that paints the screen. It waits for the first
// painted frame, then for each sensor presses Show and delivers events as
// the event loop would until the chart has painted the sensor's year: what
// Show changed is painted again, and nothing else. BM_PaintOverReadInTurns
// runs that and the store read in turns, so that both meet the same load,
// and reports the smallest, median and largest of the pairs' ratios, of wall
// time and of this thread's processor time (which a busy machine disturbs
// less; the painting may hand parts of large fills to Qt's pool threads,
// which that figure leaves out).
//
// BM_OpenToPaintBreakdown splits the same path into its parts (medians of
// the runs, and the largest): building the view up to its first painted
// frame, the store fetch alone (timed apart, on the same period), the rest
// of Show (the line, the axes, the grid), and the paint that follows.
#include <benchmark/benchmark.h>

#include "BenchSmoke.h"
#include "Clock.h"
#include "HeapReuse.h"
#include "Prompter.h"
#include "ChartPlot.h"
#include "Registry.h"
#include "SamplesFetch.h"
#include "StoreTime.h"
#include "TLoggerProfile.h"
#include "TSampleStore.h"
#include "TStoreFile.h"
#include "TfrSamplesView.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDeadlineTimer>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <optional>

namespace {

constexpr int kSensors = 10;
constexpr qint64 kStepMs = 15 * 60 * 1000;
QTemporaryDir* gDir = nullptr;

// A Tamrix K9 X with channels 1 to 10 in use and a year of samples each.
TLoggerProfile& Profile()
{
    static const std::unique_ptr<TLoggerProfile> profile = [] {
        auto p = std::make_unique<TLoggerProfile>();
        p->SetBaseFolder(gDir->path() + QStringLiteral("/"));
        p->SerialNo = QStringLiteral("7001");
        p->SetLoggerType(10);
        auto* image = reinterpret_cast<uchar*>(p->ModelImage()->data());
        for (int n = 1; n <= kSensors; ++n) {
            qToLittleEndian<int16_t>(1, image + 2000 + 400 * (n - 1));
            image[2002 + 400 * (n - 1)] = uchar('A' + n);
        }
        const TSampleStore store(*p);
        QDir().mkpath(store.DataFolder());
        for (int id = 1; id <= kSensors; ++id)
            for (int month = 202401; month <= 202412; ++month) {
                std::vector<TSampleRecord> records;
                for (qint64 t = StoreTime::MonthStart(month); t < StoreTime::MonthEnd(month); t += kStepMs)
                    records.push_back({t, 10 * id + std::sin(double(t) / 3.6e6)});
                if (!TStoreFile::WriteSamples(store.MonthFilePath(month, id), records, 0).Ok())
                    std::abort();
            }
        return p;
    }();
    return *profile;
}

const qint64 kStart = StoreTime::MonthStart(202401);
const qint64 kEnd = StoreTime::MonthEnd(202412) - 1;

void BM_ReadFromStore(benchmark::State& state)
{
    const TSampleStore store(Profile());
    for (auto _ : state) {
        size_t rows = 0;
        for (int id = 1; id <= kSensors; ++id)
            rows += store.ReadSampleRange(id, kStart, kEnd + 1).Records.size();
        benchmark::DoNotOptimize(rows);
        state.counters["rows"] = double(rows);
    }
}
BENCHMARK(BM_ReadFromStore)->Unit(benchmark::kMillisecond)->Apply(OnceInSmokeRun);

// Reads every sensor's year from the store; the time taken.
std::chrono::nanoseconds TimedStoreRead(size_t& rows)
{
    const TSampleStore store(Profile());
    const auto started = std::chrono::steady_clock::now();
    for (int id = 1; id <= kSensors; ++id)
        rows += store.ReadSampleRange(id, kStart, kEnd + 1).Records.size();
    return std::chrono::steady_clock::now() - started;
}

// Counts the paints of one widget.
class TPaintCount : public QObject {
public:
    explicit TPaintCount(QWidget* widget) { widget->installEventFilter(this); }
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

// Delivers events as the event loop would until the widget has painted
// again; false when it has not within ten seconds.
bool AwaitPaint(const TPaintCount& count)
{
    const int before = count.Paints;
    const QDeadlineTimer deadline(10000);
    while (count.Paints == before) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents();
    }
    return true;
}

// The view, opened as the main window opens it and, when shown, put on the
// offscreen platform's screen, with its controls at hand.
struct TOpenedView {
    TScriptedPrompter Prompter;
    TManualClock Clock{QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC)};
    TfrSamplesView View{nullptr};
    QComboBox* Sensors = nullptr;
    QPushButton* Show = nullptr;
    std::unique_ptr<TPaintCount> PlotPaints;

    explicit TOpenedView(bool shown = true)
    {
        View.LoggerProfile = &Profile();
        View.Prompter = &Prompter;
        View.Clock = &Clock;
        View.TimeOption = 0;
        View.resize(1000, 600);
        View.Initialise();
        Sensors = View.findChild<QComboBox*>(QStringLiteral("cboSensors"));
        Show = View.findChild<QPushButton*>(QStringLiteral("btnFetchData"));
        View.findChild<QDateTimeEdit*>(QStringLiteral("dtpStart"))->setDateTime(StoreTime::ToDateTime(kStart));
        View.findChild<QDateTimeEdit*>(QStringLiteral("dtpEnd"))->setDateTime(StoreTime::ToDateTime(kEnd));
        PlotPaints = std::make_unique<TPaintCount>(View.Plot().View());
        if (!shown)
            return;
        View.setAttribute(Qt::WA_DontShowOnScreen);
        View.show();
    }
    ~TOpenedView() { View.Clear(); }
};

// Opens the samples view and shows each sensor's year in turn, waiting each
// time for the chart to paint it; the time from the open to the last frame,
// or none when a frame never came.
std::optional<std::chrono::nanoseconds> TimedOpenAndPaint(size_t& points)
{
    const auto started = std::chrono::steady_clock::now();
    TOpenedView opened;
    if (!AwaitPaint(*opened.PlotPaints))
        return std::nullopt;
    for (int i = 1; i <= kSensors; ++i) {
        opened.Sensors->setCurrentIndex(i); // item 0 is Logger Restarts
        opened.Show->click();
        if (!AwaitPaint(*opened.PlotPaints))
            return std::nullopt;
        // Every stored row reaches the view; the plot draws them thinned to its columns.
        for (const QList<QPointF>& stretch : opened.View.Stretches())
            points += size_t(stretch.size());
    }
    return std::chrono::steady_clock::now() - started;
}

void BM_OpenAndPaintSamplesView(benchmark::State& state)
{
    for (auto _ : state) {
        size_t points = 0;
        const auto elapsed = TimedOpenAndPaint(points);
        if (!elapsed) {
            state.SkipWithError("the chart did not paint");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(*elapsed).count());
        state.counters["points"] = double(points);
    }
}
BENCHMARK(BM_OpenAndPaintSamplesView)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Apply(OnceInSmokeRun);

double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void BM_PaintOverReadInTurns(benchmark::State& state)
{
    std::vector<double> ratios;
    std::vector<double> cpuRatios;
    {
        // One pair untimed: the store's files are written at the first read.
        size_t rows = 0;
        size_t points = 0;
        (void)TimedStoreRead(rows);
        (void)TimedOpenAndPaint(points);
    }
    for (auto _ : state) {
        size_t rows = 0;
        size_t points = 0;
        const double readCpu = ThreadSeconds();
        const double read = std::chrono::duration<double>(TimedStoreRead(rows)).count();
        const double paintCpu = ThreadSeconds();
        const auto painted = TimedOpenAndPaint(points);
        const double doneCpu = ThreadSeconds();
        if (!painted) {
            state.SkipWithError("the chart did not paint");
            return;
        }
        const double paint = std::chrono::duration<double>(*painted).count();
        if (rows != points) {
            state.SkipWithError("the view did not show every stored row");
            return;
        }
        ratios.push_back(paint / read);
        cpuRatios.push_back((doneCpu - paintCpu) / (paintCpu - readCpu));
        state.SetIterationTime(read + paint);
    }
    std::sort(ratios.begin(), ratios.end());
    std::sort(cpuRatios.begin(), cpuRatios.end());
    state.counters["ratio_min"] = ratios.front();
    state.counters["ratio_median"] = ratios[ratios.size() / 2];
    state.counters["ratio_max"] = ratios.back();
    state.counters["cpu_ratio_min"] = cpuRatios.front();
    state.counters["cpu_ratio_median"] = cpuRatios[cpuRatios.size() / 2];
    state.counters["cpu_ratio_max"] = cpuRatios.back();
}
BENCHMARK(BM_PaintOverReadInTurns)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9)->Apply(OnceInSmokeRun);

void BM_OpenToPaintBreakdown(benchmark::State& state)
{
    using TClock = std::chrono::steady_clock;
    enum TPart { Open, Fetch, Show, Paint, Parts };
    static const char* const kNames[Parts] = {"open_ms", "fetch_ms", "series_axes_grid_ms", "paint_ms"};
    std::array<std::vector<double>, Parts> times;
    std::vector<double> points;
    const auto ms = [](TClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    for (auto _ : state) {
        std::array<double, Parts> t{};
        auto at = TClock::now();
        {
            TOpenedView opened;
            if (!AwaitPaint(*opened.PlotPaints)) {
                state.SkipWithError("the chart did not paint");
                return;
            }
            t[Open] = ms(TClock::now() - at);
            size_t shown = 0;
            for (int i = 1; i <= kSensors; ++i) {
                opened.Sensors->setCurrentIndex(i); // item 0 is Logger Restarts
                at = TClock::now();
                const TSamplesFetchResult fetched = FetchSamples(Profile(), opened.Sensors->currentData().toInt(), kStart,
                                                          kEnd, TTimeView{0, QTimeZone::systemTimeZone()});
                benchmark::DoNotOptimize(fetched.Rows.data());
                const double fetch = ms(TClock::now() - at);
                t[Fetch] += fetch;
                at = TClock::now();
                opened.Show->click(); // fetches again, then builds the line, the axes and the grid
                t[Show] += ms(TClock::now() - at) - fetch;
                at = TClock::now();
                if (!AwaitPaint(*opened.PlotPaints)) {
                    state.SkipWithError("the chart did not paint");
                    return;
                }
                t[Paint] += ms(TClock::now() - at);
                shown += size_t(opened.View.Plot().LinePoints(0).size());
            }
            points.push_back(double(shown));
        }
        for (size_t p = 0; p < Parts; ++p)
            times[p].push_back(t[p]);
        state.SetIterationTime((t[Open] + t[Fetch] + t[Show] + t[Paint]) / 1000);
    }
    for (size_t p = 0; p < Parts; ++p) {
        std::vector<double>& v = times[p];
        std::sort(v.begin(), v.end());
        state.counters[kNames[p]] = v[v.size() / 2];
        state.counters[std::string(kNames[p]) + "_max"] = v.back();
    }
    std::sort(points.begin(), points.end());
    state.counters["points_drawn"] = points[points.size() / 2];
}
BENCHMARK(BM_OpenToPaintBreakdown)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7)->Apply(OnceInSmokeRun);

void BM_OpenInSamplesView(benchmark::State& state)
{
    TOpenedView opened(false); // not shown: the figure leaves painting out
    for (auto _ : state) {
        size_t points = 0;
        for (int i = 1; i <= kSensors; ++i) {
            opened.Sensors->setCurrentIndex(i); // item 0 is Logger Restarts
            opened.Show->click();
            // Every stored row reaches the view; the plot draws them thinned to its columns.
            for (const QList<QPointF>& stretch : opened.View.Stretches())
                points += size_t(stretch.size());
        }
        state.counters["points"] = double(points);
    }
}
BENCHMARK(BM_OpenInSamplesView)->Unit(benchmark::kMillisecond)->Apply(OnceInSmokeRun);

} // namespace

int main(int argc, char** argv)
{
    KeepFreedMemoryForReuse(); // as the program does
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    gDir = &dir;
    SetAppKeyFile(dir.filePath(QStringLiteral("settings.ini")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SetAppKeyFile(QString());
    return 0;
}
