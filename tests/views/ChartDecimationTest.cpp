#include "ChartDecimation.h"

#include <gtest/gtest.h>

#include <QList>
#include <QPointF>

#include <cmath>
#include <cstdint>
#include <map>

namespace chart_decimation_test {

namespace {

// A long, noisy line in x order: a slow wave, noise from a fixed generator,
// spikes and flat runs, with uneven spacing in x.
QList<QPointF> NoisyLine(int count, double xFrom, double step, std::uint32_t seed)
{
    QList<QPointF> points;
    double x = xFrom;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double noise = double(seed >> 8) / double(1u << 24) - 0.5;
        double y = 10 * std::sin(i / 500.0) + noise;
        if (i % 977 == 0)
            y += 50; // a spike
        if (i / 3000 % 5 == 2)
            y = 3; // a flat run
        points.append(QPointF(x, y));
        x += step * (1 + (seed & 3)); // 1 to 4 steps apart
    }
    return points;
}

struct TColumnRange {
    double Low = qInf();
    double High = -qInf();
};

// The pixel column of x as a plot of `columns` pixels from xFrom to xTo
// shows it; -1 and `columns` for points left and right of the plot.
int PixelColumn(double x, double xFrom, double xTo, int columns)
{
    if (x < xFrom)
        return -1;
    if (x > xTo)
        return columns;
    return std::min(columns - 1, int((x - xFrom) / (xTo - xFrom) * columns));
}

TEST(ChartDecimationTest, KeepsEveryColumnsLowAndHighAndTheEnds)
{
    struct TCase {
        const char* Name;
        int Count;
        double XFrom;
        double XTo;
        int Columns;
    };
    const TCase cases[] = {
        {"the whole line in 800 columns", 351'000, 0, 351'000 * 2.5, 800},
        {"a narrow plot", 50'000, 0, 50'000 * 2.5, 37},
        {"zoomed in: points on both sides outside", 200'000, 100'000, 150'000, 640},
        {"epoch milliseconds as the chart's x", 100'000, 1.7e12, 1.7e12 + 100'000 * 2.5 * 60'000, 1920},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const double step = (c.XFrom > 1e12) ? 60'000 : 1;
        const QList<QPointF> line = NoisyLine(c.Count, c.XFrom > 1e12 ? c.XFrom : 0, step, 7);
        const QList<QPointF> kept = DecimateByColumn(line, c.XFrom, c.XTo, c.Columns);

        ASSERT_FALSE(kept.isEmpty());
        EXPECT_LT(kept.size(), line.size() / 4) << "a long line is thinned";
        EXPECT_LE(kept.size(), qsizetype(c.Columns + 2) * 4);
        EXPECT_EQ(kept.front(), line.front());
        EXPECT_EQ(kept.back(), line.back());

        // Kept points are points of the line, in its order.
        qsizetype at = 0;
        for (const QPointF& p : kept) {
            while (at < line.size() && line[at] != p)
                ++at;
            ASSERT_LT(at, line.size()) << "a point out of order or not of the line: " << p.x() << ", " << p.y();
            ++at;
        }

        // Each column's lowest and highest point, and its first and last,
        // are among those kept.
        std::map<int, TColumnRange> full;
        std::map<int, TColumnRange> thinned;
        std::map<int, std::pair<QPointF, QPointF>> ends;
        for (const QPointF& p : line) {
            const int col = PixelColumn(p.x(), c.XFrom, c.XTo, c.Columns);
            auto& r = full[col];
            r.Low = std::min(r.Low, p.y());
            r.High = std::max(r.High, p.y());
            auto [it, added] = ends.try_emplace(col, p, p);
            it->second.second = p;
        }
        for (const QPointF& p : kept) {
            auto& r = thinned[PixelColumn(p.x(), c.XFrom, c.XTo, c.Columns)];
            r.Low = std::min(r.Low, p.y());
            r.High = std::max(r.High, p.y());
        }
        ASSERT_EQ(thinned.size(), full.size()) << "every column keeps points";
        for (const auto& [col, r] : full) {
            SCOPED_TRACE(col);
            EXPECT_EQ(thinned[col].Low, r.Low);
            EXPECT_EQ(thinned[col].High, r.High);
            EXPECT_TRUE(kept.contains(ends[col].first));
            EXPECT_TRUE(kept.contains(ends[col].second));
        }
    }
}

// Nothing to gain or nothing to go by: the line comes back whole.
TEST(ChartDecimationTest, ReturnsShortLinesAndUnusablePlotsWhole)
{
    struct TCase {
        const char* Name;
        int Count;
        double XTo;
        int Columns;
    };
    const TCase cases[] = {
        {"four points a column", 400, 1000, 100},
        {"no columns yet (the plot is not laid out)", 10'000, 1000, 0},
        {"an empty range", 10'000, 0, 100},
        {"a range that is not a number", 10'000, qQNaN(), 100},
        {"no points", 0, 1000, 100},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QList<QPointF> line = NoisyLine(c.Count, 0, 0.05, 3);
        EXPECT_EQ(DecimateByColumn(line, 0, c.XTo, c.Columns), line);
    }
}

} // namespace

} // namespace chart_decimation_test
