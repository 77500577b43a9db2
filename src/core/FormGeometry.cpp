/*
 * Corrects a window rectangle in a fixed order: first the top and left edges, then the size, then
 * the right and bottom edges.
 */
#include "FormGeometry.h"

#include <algorithm>

QRect FitToDesktop(const QRect& window, const QSize& desktop, const QSize& minimum)
{
    int left = window.x();
    int top = window.y();
    int width = window.width();
    int height = window.height();
    const auto setWidth = [&](int w) { width = std::max(w, minimum.width()); };
    const auto setHeight = [&](int h) { height = std::max(h, minimum.height()); };

    if (top < 0) {
        // top is negative here, so adding it takes off the hidden part: top -30 with height 400
        // gives 370.
        setHeight(height + top);
        top = 0;
    }
    if (left < 0) {
        setWidth(width + left);
        left = 0;
    }
    if (height > desktop.height())
        setHeight(desktop.height());
    if (width > desktop.width())
        setWidth(desktop.width());
    // As the width was limited before, left turns negative here only when minimum is wider than
    // the desktop.
    if (left + width > desktop.width())
        left = desktop.width() - width;
    if (top + height > desktop.height())
        top = desktop.height() - height;
    return {left, top, width, height};
}
