/*
 * Paints white marks on coloured rounded tiles and hands them out as icons. ConfigTreeIcon looks
 * its index up in kTreeIcons, then Draw paints the tile and calls back into DrawMark for the mark
 * on top; ScalingButtonIcon gives Draw a lambda of its own instead. Both keep their results in
 * function-local statics, so later calls return the icon already painted. QPixmap needs a running
 * QGuiApplication, so neither can be called before that exists.
 */
#include "ConfigImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>
#include <functional>

namespace {

constexpr int kSize = 16;

// One picture: a coloured tile with a simple mark, so pages are told apart
// at a glance.
enum class TMark { Page, Gear, Clock, Bolt, Antenna, Wave, Bell, Chip, Drop, Camera, Grid, Plug, Sun, Lock,
                   Gauge, Text, List, Pin };

struct TIconSpec {
    // 0xAARRGGBB. Draw reads the alpha too, so the leading FF is needed: 0x5B7FA6 alone would give
    // an invisible tile.
    QRgb Colour;
    TMark Mark;
};

// The position is the index ConfigTreeIcon takes: 0 is Page, 17 is Pin. Reordering changes the
// icons of existing pages, and a missing entry still compiles, as a transparent tile with the Page
// mark.
constexpr std::array<TIconSpec, kConfigTreeIconCount> kTreeIcons = {{
    {0xFF5B7FA6, TMark::Page},    {0xFF6A8F3C, TMark::Gear},   {0xFF2F7F8F, TMark::Clock},
    {0xFFB0862A, TMark::Bolt},    {0xFF7A5BA6, TMark::Antenna}, {0xFF3C8F6A, TMark::Wave},
    {0xFFB04A3C, TMark::Bell},    {0xFF4A5B6A, TMark::Chip},   {0xFF2A6AB0, TMark::Drop},
    {0xFF6A4A3C, TMark::Camera},  {0xFF5B6A2F, TMark::Grid},   {0xFF8F3C6A, TMark::Plug},
    {0xFFB0A02A, TMark::Sun},     {0xFF4A4A4A, TMark::Lock},   {0xFF3C6A8F, TMark::Gauge},
    {0xFF6A6A8F, TMark::Text},    {0xFF3C8F3C, TMark::List},   {0xFF8F5B2F, TMark::Pin},
}};

// Coordinates are written for a 16 x 16 tile with its centre at (8, 8); they do not follow kSize.
void DrawMark(QPainter& p, TMark mark)
{
    p.setPen(QPen(Qt::white, 1.4));
    // Draw leaves the tile's brush set; without this, closed shapes would be filled with it.
    p.setBrush(Qt::NoBrush);
    switch (mark) {
    case TMark::Page:
        p.drawRect(QRectF(4.5, 3.5, 7, 9));
        break;
    case TMark::Gear:
        p.drawEllipse(QPointF(8, 8), 3.5, 3.5);
        p.drawPoint(QPointF(8, 8));
        break;
    case TMark::Clock:
        p.drawEllipse(QPointF(8, 8), 4.5, 4.5);
        p.drawLine(QPointF(8, 8), QPointF(8, 5));
        p.drawLine(QPointF(8, 8), QPointF(10.5, 8));
        break;
    case TMark::Bolt:
        p.drawPolyline(QPolygonF({QPointF(9, 3), QPointF(6, 8.5), QPointF(10, 7.5), QPointF(7, 13)}));
        break;
    case TMark::Antenna:
        p.drawLine(QPointF(8, 4), QPointF(8, 13));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: this
        // one runs from 30 to 150 degrees, over the top.
        p.drawArc(QRectF(4, 2, 8, 6), 30 * 16, 120 * 16);
        break;
    case TMark::Wave: {
        QPainterPath path(QPointF(3, 8));
        path.cubicTo(QPointF(5, 3), QPointF(7, 3), QPointF(8, 8));
        path.cubicTo(QPointF(9, 13), QPointF(11, 13), QPointF(13, 8));
        p.drawPath(path);
        break;
    }
    case TMark::Bell:
        p.drawArc(QRectF(4.5, 3.5, 7, 9), 0, 180 * 16);
        p.drawLine(QPointF(4.5, 11), QPointF(11.5, 11));
        p.drawPoint(QPointF(8, 12.5));
        break;
    case TMark::Chip:
        p.drawRect(QRectF(5, 5, 6, 6));
        // Pins at x = 6, 8 and 10, above and below the body.
        for (int i = 0; i < 3; ++i) {
            p.drawLine(QPointF(6 + 2 * i, 3), QPointF(6 + 2 * i, 5));
            p.drawLine(QPointF(6 + 2 * i, 11), QPointF(6 + 2 * i, 13));
        }
        break;
    case TMark::Drop: {
        QPainterPath path(QPointF(8, 3));
        path.cubicTo(QPointF(12, 8), QPointF(12, 13), QPointF(8, 13));
        path.cubicTo(QPointF(4, 13), QPointF(4, 8), QPointF(8, 3));
        p.drawPath(path);
        break;
    }
    case TMark::Camera:
        p.drawRect(QRectF(3.5, 5.5, 9, 6));
        p.drawEllipse(QPointF(8, 8.5), 1.8, 1.8);
        break;
    case TMark::Grid:
        p.drawRect(QRectF(3.5, 3.5, 9, 9));
        p.drawLine(QPointF(8, 3.5), QPointF(8, 12.5));
        p.drawLine(QPointF(3.5, 8), QPointF(12.5, 8));
        break;
    case TMark::Plug:
        p.drawLine(QPointF(6, 3), QPointF(6, 6));
        p.drawLine(QPointF(10, 3), QPointF(10, 6));
        p.drawRect(QRectF(4.5, 6, 7, 4));
        p.drawLine(QPointF(8, 10), QPointF(8, 13));
        break;
    case TMark::Sun:
        p.drawEllipse(QPointF(8, 8), 2.5, 2.5);
        for (int a = 0; a < 360; a += 45) {
            // The ray is 5.5 long and turns about the centre. Moving its start to 0.7 of that,
            // 3.85 out, leaves a gap around the circle of radius 2.5.
            QLineF ray(QPointF(8, 8), QPointF(8, 2.5));
            ray.setAngle(a);
            ray.setP1(ray.pointAt(0.7));
            p.drawLine(ray);
        }
        break;
    case TMark::Lock:
        p.drawRect(QRectF(4.5, 7.5, 7, 5));
        p.drawArc(QRectF(5.5, 3.5, 5, 7), 0, 180 * 16);
        break;
    case TMark::Gauge:
        p.drawArc(QRectF(3, 4, 10, 10), 0, 180 * 16);
        p.drawLine(QPointF(8, 9), QPointF(11, 5.5));
        break;
    case TMark::Text:
        p.drawLine(QPointF(4, 4.5), QPointF(12, 4.5));
        p.drawLine(QPointF(8, 4.5), QPointF(8, 12.5));
        break;
    case TMark::List:
        // Rows at y = 4.5, 8 and 11.5.
        for (int i = 0; i < 3; ++i) {
            p.drawPoint(QPointF(4.5, 4.5 + 3.5 * i));
            p.drawLine(QPointF(6.5, 4.5 + 3.5 * i), QPointF(12, 4.5 + 3.5 * i));
        }
        break;
    case TMark::Pin:
        p.drawEllipse(QPointF(8, 6.5), 3, 3);
        p.drawLine(QPointF(8, 9.5), QPointF(8, 13.5));
        break;
    }
}

// The callback gets a painter with no pen and the tile's brush, so it must set its own pen before
// drawing lines.
QIcon Draw(QRgb colour, const std::function<void(QPainter&)>& mark)
{
    QPixmap pixmap(kSize, kSize);
    // A new pixmap's content is undefined; clearing it keeps the area outside the rounded corners
    // transparent.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(colour));
    p.drawRoundedRect(QRectF(0.5, 0.5, kSize - 1, kSize - 1), 3, 3);
    mark(p);
    p.end();
    return QIcon(pixmap);
}

} // namespace

QIcon ConfigTreeIcon(int index)
{
    static std::array<QIcon, kConfigTreeIconCount> icons;
    if (index < 0 || index >= kConfigTreeIconCount)
        return QIcon();
    // A null icon marks an index not painted yet.
    if (icons[index].isNull()) {
        const TIconSpec spec = kTreeIcons[index];
        // Capturing spec by reference is fine, as Draw runs the callback before it returns.
        icons[index] = Draw(spec.Colour, [&spec](QPainter& p) { DrawMark(p, spec.Mark); });
    }
    return icons[index];
}

QIcon ScalingButtonIcon()
{
    static QIcon icon;
    if (icon.isNull()) {
        icon = Draw(0xFF2F6A8F, [](QPainter& p) {
            // A rising transfer line over two axes.
            p.setPen(QPen(Qt::white, 1.4));
            p.drawLine(QPointF(3.5, 12.5), QPointF(12.5, 12.5));
            p.drawLine(QPointF(3.5, 3.5), QPointF(3.5, 12.5));
            p.drawLine(QPointF(4.5, 11), QPointF(12, 4));
        });
    }
    return icon;
}
