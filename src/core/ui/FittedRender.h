#pragma once

#include <QPainter>
#include <QRectF>
#include <QWidget>

#include <algorithm>

// Draws a widget and all it holds into target (a printed page, an image) as
// large as it fits with its shape kept, centred. The widget paints at the
// target's own resolution: a chart on a page is drawn with the printer's
// lines and text, not as a screen-sized picture in the page's corner.
// Header-only, so that the printing module needs nothing of the program.
inline void RenderFitted(QPainter& painter, QWidget& widget, const QRectF& target)
{
    const QSizeF size = widget.size();
    if (size.isEmpty() || target.isEmpty())
        return;
    const double scale = std::min(target.width() / size.width(), target.height() / size.height());
    painter.save();
    painter.translate(target.center() - QPointF(size.width() * scale, size.height() * scale) / 2);
    painter.scale(scale, scale);
    widget.render(&painter);
    painter.restore();
}
