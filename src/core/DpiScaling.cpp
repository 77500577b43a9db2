/*
 * Scales pixel sizes from the 96 pixels per inch they were designed at, in whole numbers; the form
 * without a resolution reads the primary screen's once and passes it to the other.
 */
#include "DpiScaling.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {
constexpr int kDesignPixelsPerInch = 96;
} // namespace

int ScaleForDpi(int value, int pixelsPerInch)
{
    const qint64 product = qint64(value) * pixelsPerInch;
    // Ceiling division that also holds for negative products.
    qint64 q = product / kDesignPixelsPerInch;
    // Division drops the fraction toward zero, which is already the ceiling for a negative: -10 at
    // 120 is -1200 / 96, so -12 for -12.5.
    if (product % kDesignPixelsPerInch != 0 && product > 0)
        ++q;
    return int(q);
}

int ScaleForDpi(int value)
{
    // Kept from the first call on: a call made before the application object exists fixes 96 for
    // the whole run.
    static const int pixelsPerInch = [] {
        const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                    ? QGuiApplication::primaryScreen()
                                    : nullptr;
        return screen ? int(std::lround(screen->logicalDotsPerInch())) : kDesignPixelsPerInch;
    }();
    return ScaleForDpi(value, pixelsPerInch);
}
