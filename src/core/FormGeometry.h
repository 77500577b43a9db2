#pragma once

#include <QRect>
#include <QSize>

// Fits a restored window onto a desktop that spans (0, 0) to desktop: a
// window above or left of the origin is moved to it and shrinks by the part
// that was outside, then a window larger than the desktop shrinks to it and
// a window past the right or bottom edge moves back. No size goes below
// minimum, as the window would refuse it.
[[nodiscard]] QRect FitToDesktop(const QRect& window, const QSize& desktop, const QSize& minimum);
