#include "ChartDecimation.h"

#include <algorithm>
#include <array>
#include <cmath>

QList<QPointF> DecimateByColumn(const QList<QPointF>& points, double xFrom, double xTo, int columns)
{
    if (columns <= 0 || !(xTo > xFrom) || !std::isfinite(xFrom) || !std::isfinite(xTo)
        || points.size() <= qsizetype(columns) * 4)
        return points;

    const double span = xTo - xFrom;
    const auto columnOf = [&](double x) -> qint64 {
        if (x < xFrom)
            return -1;
        if (x > xTo)
            return columns;
        return std::min<qint64>(columns - 1, qint64(std::floor((x - xFrom) / span * columns)));
    };

    QList<QPointF> kept;
    kept.reserve(qsizetype(columns) * 4 + 8);
    qsizetype first = 0;
    qsizetype low = 0;
    qsizetype high = 0;
    qint64 column = columnOf(points.front().x());
    const auto flush = [&](qsizetype last) {
        std::array<qsizetype, 4> picks{first, low, high, last};
        std::sort(picks.begin(), picks.end());
        for (size_t i = 0; i < picks.size(); ++i)
            if (i == 0 || picks[i] != picks[i - 1])
                kept.append(points[picks[i]]);
    };
    for (qsizetype i = 1; i < points.size(); ++i) {
        const QPointF& p = points[i];
        const qint64 c = columnOf(p.x());
        if (c != column) {
            flush(i - 1);
            column = c;
            first = low = high = i;
            continue;
        }
        if (p.y() < points[low].y())
            low = i;
        if (p.y() > points[high].y())
            high = i;
    }
    flush(points.size() - 1);
    return kept;
}
