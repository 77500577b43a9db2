#include "ChartDecimation.h"

#include <algorithm>
#include <cmath>

QList<QPointF> DecimateByColumn(const QList<QPointF>& points, double xFrom, double xTo, int columns)
{
    if (columns <= 0 || !(xTo > xFrom) || !std::isfinite(xFrom) || !std::isfinite(xTo)
        || points.size() <= qsizetype(columns) * 4)
        return points;

    // A column's four picks are put in order by comparing the two extremes,
    // not sorted: this runs for every stored point at each Show and each
    // change of the plot's size.
    const double span = xTo - xFrom;
    const auto columnOf = [&](double x) -> qint64 {
        if (x < xFrom)
            return -1;
        if (x > xTo)
            return columns;
        return std::min<qint64>(columns - 1, qint64((x - xFrom) / span * columns)); // not negative: truncation is the floor
    };

    QList<QPointF> kept;
    kept.reserve(qsizetype(columns) * 4 + 8);
    const QPointF* const data = points.constData();
    const qsizetype count = points.size();
    qsizetype first = 0;
    qsizetype low = 0;
    qsizetype high = 0;
    qint64 column = columnOf(data[0].x());
    const auto keep = [&](qsizetype i, qsizetype& last) {
        if (i != last)
            kept.append(data[i]);
        last = i;
    };
    const auto flush = [&](qsizetype end) {
        qsizetype last = -1;
        keep(first, last);
        keep(std::min(low, high), last);
        keep(std::max(low, high), last);
        keep(end, last);
    };
    // The extremes are kept without a branch: in a noisy series whether a
    // point is a new low or high is a coin toss the processor cannot guess.
    double lowY = data[0].y();
    double highY = lowY;
    for (qsizetype i = 1; i < count; ++i) {
        const QPointF& p = data[i];
        const qint64 c = columnOf(p.x());
        const double y = p.y();
        if (c != column) {
            flush(i - 1);
            column = c;
            first = low = high = i;
            lowY = highY = y;
            continue;
        }
        const bool lower = y < lowY;
        low = lower ? i : low;
        lowY = lower ? y : lowY;
        const bool higher = y > highY;
        high = higher ? i : high;
        highY = higher ? y : highY;
    }
    flush(count - 1);
    return kept;
}
