#pragma once

#include <QList>
#include <QPointF>

// Thins a long line for drawing without changing what is drawn: of the points
// whose x falls into one of `columns` equal columns between xFrom and xTo (one
// per device pixel of the plot), it keeps the first, the lowest, the highest
// and the last, in their order. A polyline through these covers in each
// column exactly the pixels the full line covers, and joins its neighbours at
// the same points. Points left of xFrom or right of xTo form one column each,
// so the line enters and leaves the plot as before. points must be in x
// order; a line of at most four points per column, or no usable columns, is
// returned whole.
[[nodiscard]] QList<QPointF> DecimateByColumn(const QList<QPointF>& points, double xFrom, double xTo, int columns);
