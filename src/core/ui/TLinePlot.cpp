/*
 * Draws a line chart in a Qt widget: title, legend, grid, labelled axes, lines, point markers and
 * a rubber band for zooming. Setters change the state and then call Relaid, when the room for
 * texts may change, or LinesChanged, when the lines must be laid again; settings that touch
 * neither just ask for a repaint. Relayout derives FPlotArea from the fonts and the measured
 * labels, and painting, tick choice and zooming all map values through that rectangle. Paint
 * serves both the screen and RenderInto. On a raster device PaintLines lays the lines into a kept
 * pixel layer that is reused while FGeneration stands still; on other devices it strokes them as
 * polylines.
 */
#include "TLinePlot.h"

#include "TimeAxisTicks.h"

#include <QDateTime>
#include <QEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QRubberBand>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr int kTicks = 5;          // even ticks of an axis, both ends included
constexpr int kMaxTicks = 200;     // more dynamic ticks than this fall back to the even ones
constexpr double kMargin = 10;     // around the whole chart
constexpr double kGap = 6;         // between title, legend, labels and plot
constexpr double kTickLength = 4;
constexpr double kLineWidth = 2;   // of a line, in the view's pixels
// Stands in for a marker size that is not above zero, and is also the slack of the marker clip
// around the plot.
constexpr double kDefaultMarker = 7;
// A plot wider or higher than this on the device has its lines stroked as polylines, without a
// layer.
constexpr int kMaxLayerSide = 8192; // device pixels of the line layer

// The colours of lines that bring none, in the order they are added.
constexpr std::array<QRgb, 5> kLineColours{0xff209fdf, 0xff99ca53, 0xfff6a625, 0xff6d5fd5, 0xffbf593e};
const QColor kGridColour(0xe0, 0xe0, 0xe0);
const QColor kAxisColour(0x8c, 0x8c, 0x8c);

// src over dst, both premultiplied.
inline QRgb Over(QRgb dst, QRgb src)
{
    // With both colours premultiplied, a channel of src is at most its alpha and the kept part of
    // dst is at most keep, so the sum stays within 255. Example: src alpha 128 over an opaque
    // pixel keeps 127, and 128 + 127 gives 255 again.
    const uint keep = 255 - qAlpha(src);
    if (keep == 0 || dst == 0)
        return src;
    // Adding 127 before the division rounds to the nearest value instead of down.
    const auto part = [keep](uint v) { return (v * keep + 127) / 255; };
    return qRgba(qRed(src) + part(qRed(dst)), qGreen(src) + part(qGreen(dst)), qBlue(src) + part(qBlue(dst)),
                 qAlpha(src) + part(qAlpha(dst)));
}

// A premultiplied colour scaled by coverage (0..1).
inline QRgb Covered(QRgb colour, double coverage)
{
    // All four channels are scaled alike, which keeps the colour premultiplied. A coverage of 0.5
    // gives c = 128, so an opaque colour gets alpha 128.
    const uint c = uint(std::lround(std::clamp(coverage, 0.0, 1.0) * 255));
    const auto part = [c](uint v) { return (v * c + 127) / 255; };
    return qRgba(part(qRed(colour)), part(qGreen(colour)), part(qBlue(colour)), part(qAlpha(colour)));
}

// The vertical extent of polylines of width `width` in each pixel column of
// a layer: for every segment, the rows its stroke covers inside the column,
// its round-off at the ends included. Points are in the layer's pixels.
struct TColumnRuns {
    // One entry per pixel column, in rows counted downwards from the layer's top; Top is therefore
    // the smaller number of a filled column.
    std::vector<float> Top;
    std::vector<float> Bottom;
};

TColumnRuns EmptyRuns(int columns)
{
    TColumnRuns runs;
    // The infinities are the neutral start for the min and max in AddColumnRuns. A column that no
    // segment reaches keeps Top above Bottom, which FillRuns takes as empty.
    runs.Top.assign(size_t(columns), std::numeric_limits<float>::infinity());
    runs.Bottom.assign(size_t(columns), -std::numeric_limits<float>::infinity());
    return runs;
}

// Widens the runs by one polyline and may be called again for further pieces of the same line. A
// column holds a single run, so two passes through it at different heights merge into one span
// from the highest to the lowest. No points add nothing.
void AddColumnRuns(TColumnRuns& runs, const QPolygonF& points, double width)
{
    const int columns = int(runs.Top.size());
    const double half = width / 2;
    const auto add = [&](QPointF a, QPointF b) {
        // From here on a is the left end; the slope, yAt and the column range rely on it.
        if (a.x() > b.x())
            std::swap(a, b);
        // A segment wholly beside the layer is dropped early, which leaves the column range below
        // with at least an end inside the layer.
        if (b.x() + half < 0 || a.x() - half >= columns)
            return;
        const double dx = b.x() - a.x();
        // A segment with almost no horizontal extent would divide by nearly zero; it gets slope 0
        // and is treated as vertical further down.
        const double slope = dx > 1e-9 ? (b.y() - a.y()) / dx : 0;
        // A slanted stroke is higher than it is wide, but never beyond its ends.
        const double rise = half * std::sqrt(1 + slope * slope);
        // Rows grow downwards, so lowest is the smallest row the stroke may reach and highest the
        // largest. Without these limits a steep segment would shoot past its ends: at slope 10 and
        // half 1 the rise is about 10 rows, while the end may reach just 1 row further.
        const double lowest = std::min(a.y(), b.y()) - half;
        const double highest = std::max(a.y(), b.y()) + half;
        const auto yAt = [&](double x) { return dx > 1e-9 ? a.y() + (x - a.x()) * slope : a.y(); };
        // The limits are applied as doubles before the conversion to int, because a point far
        // outside a zoomed range can lie beyond what an int holds.
        const int first = int(std::max(0.0, std::floor(a.x() - half)));
        const int last = int(std::min(double(columns - 1), std::floor(b.x() + half)));
        for (int c = first; c <= last; ++c) {
            // The part of the segment inside this column. With ends at x 2.5 and 4.2 and half 1,
            // columns 1 to 5 are visited; column 1 gives from 2.5 and to 2, so both become 2.5,
            // the nearest point of the segment.
            double from = std::max(double(c), a.x());
            double to = std::min(double(c + 1), b.x());
            if (from > to)
                from = to = std::clamp(c + 0.5, a.x(), b.x()); // a column the stroke's end reaches into
            double y0 = yAt(from);
            double y1 = yAt(to);
            // yAt knows one height for a vertical segment, so the full span between its ends is
            // set here.
            if (dx <= 1e-9) {
                y0 = a.y();
                y1 = b.y();
            }
            const float top = float(std::max(std::min(y0, y1) - rise, lowest));
            const float bottom = float(std::min(std::max(y0, y1) + rise, highest));
            // Earlier segments and pieces of the line are kept: a run can grow but not shrink.
            runs.Top[size_t(c)] = std::min(runs.Top[size_t(c)], top);
            runs.Bottom[size_t(c)] = std::max(runs.Bottom[size_t(c)], bottom);
        }
    };
    for (qsizetype i = 1; i < points.size(); ++i)
        add(points[i - 1], points[i]);
    // A lone point has no segment, so it is added as one from itself to itself, which yields a dot
    // about as wide and high as the stroke.
    if (points.size() == 1)
        add(points.front(), points.front());
}

// Paints the runs into the layer in colour (premultiplied), the ends of each
// run covered in part as far as the stroke reaches into their pixel.
void FillRuns(QImage& layer, const TColumnRuns& runs, QRgb colour)
{
    // Expects a layer of 32-bit premultiplied pixels that has at least as many columns as the
    // runs.
    const int rows = layer.height();
    auto* bits = reinterpret_cast<QRgb*>(layer.bits());
    // Counted in pixels, not bytes, because the pointer below steps through QRgb values.
    const qsizetype stride = layer.bytesPerLine() / qsizetype(sizeof(QRgb));
    for (size_t c = 0; c < runs.Top.size(); ++c) {
        // Lines may run above or below the value range; the run is cut to the layer's rows here,
        // so no row outside the image is written.
        const double top = std::max(double(runs.Top[c]), 0.0);
        const double bottom = std::min(double(runs.Bottom[c]), double(rows));
        // Skips columns without a stroke and those whose stroke lies wholly above or below the
        // layer.
        if (!(top < bottom))
            continue;
        const int first = int(std::floor(top));
        // The last row touched: bottom 5.5 gives row 5, and bottom 5.0 gives row 4, since row 5
        // would be covered by nothing.
        const int last = int(std::ceil(bottom)) - 1;
        QRgb* pixel = bits + first * stride + qsizetype(c);
        for (int r = first; r <= last; ++r, pixel += stride) {
            // Rows strictly between the ends are covered in full, so the coverage need not be
            // worked out for them.
            if (r > first && r < last) {
                *pixel = *pixel == 0 ? colour : Over(*pixel, colour);
                continue;
            }
            // For top 2.25 and bottom 5.5, row 2 is covered by 0.75 and row 5 by 0.5. A run inside
            // a single row gets bottom minus top.
            const double cover = std::min(bottom, r + 1.0) - std::max(top, double(r));
            *pixel = Over(*pixel, cover >= 1 ? colour : Covered(colour, cover));
        }
    }
}

// The parts of a printf-style number format: text before, the conversion and
// its precision (-1: none given), text after.
struct TNumberFormat {
    // A null Conversion means that the format held no number conversion; Label then chooses the
    // decimals itself.
    QString Before;
    QChar Conversion;
    int Precision = -1;
    QString After;
};

// Splits at the first conversion found. "%.2f kW" gives conversion f, precision 2 and " kW" after
// it. Flags, width and length modifiers are matched so that they vanish from the text, but they
// are not kept.
TNumberFormat ParseNumberFormat(const QString& format)
{
    // Group 1 is the precision and group 2 the conversion letter; the code below reads them by
    // these numbers. Being static, the expression is built once and reused for each label.
    static const QRegularExpression conversion(QStringLiteral("%[-+ 0#]*\\d*(?:\\.(\\d+))?(?:l|ll|h)?([dieEfFgG])"));
    TNumberFormat parsed;
    const QRegularExpressionMatch m = conversion.match(format);
    if (!m.hasMatch())
        return parsed;
    // As in printf, a doubled percent sign in the surrounding text stands for one: "%.1f%%" ends
    // in a single "%".
    parsed.Before = format.left(m.capturedStart()).replace(QStringLiteral("%%"), QStringLiteral("%"));
    parsed.After = format.mid(m.capturedEnd()).replace(QStringLiteral("%%"), QStringLiteral("%"));
    parsed.Conversion = m.captured(2).front();
    if (m.capturedLength(1) > 0)
        parsed.Precision = m.captured(1).toInt();
    return parsed;
}

} // namespace

TLinePlot::TLinePlot(QWidget* parent, const TChartOptions& options) : QWidget(parent), FOptions(options)
{
    setObjectName(options.ObjectName);
    FTitle = options.Title;
    FLegendShown = options.LegendShown;
    FX.Time = options.TimeAxis;
    FX.Format = options.TimeAxis ? QStringLiteral("dd-MM-yyyy h:mm") : QString();
    if (options.TimeAxis)
        FX.Max = 24.0 * 3600 * 1000; // a day until the owner sets the range
    // Numbers are shown without thousands separators; SetNumberLocale has to set this again, as it
    // replaces the whole locale.
    FLocale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Tells Qt not to clear the widget before a paint event. This holds because Paint starts by
    // filling the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(120, 90);
    // Gives FPlotArea a value at once, before the first resize event arrives.
    Relayout();
}

TLinePlot::~TLinePlot() = default;

void TLinePlot::SetTitle(const QString& title)
{
    FTitle = title;
    Relaid();
}

// The colour has no part in the layout, so a repaint is enough. A fully transparent colour hides
// the title while its room stays reserved.
void TLinePlot::SetTitleColour(const QColor& colour)
{
    FTitleColour = colour;
    update();
}

void TLinePlot::SetLegendShown(bool shown)
{
    FLegendShown = shown;
    Relaid();
}

// The background is painted beneath the line layer and not into it, so the layer stays valid and
// just a repaint is requested.
void TLinePlot::SetPlotBackground(const QBrush& brush)
{
    FPlotBackground = brush;
    update();
}

// The function turns an axis value into the date and time to show; an empty one brings back the
// plain reading as milliseconds since the epoch. Other texts have other widths, hence both label
// measurements are dropped.
void TLinePlot::SetTimeLabels(std::function<QDateTime(double value)> shown)
{
    FTimeLabels = std::move(shown);
    FXLabels.reset();
    FYLabels.reset();
    Relaid();
}

void TLinePlot::SetNumberLocale(const QLocale& locale)
{
    FLocale = locale;
    FLocale.setNumberOptions(QLocale::OmitGroupSeparator);
    // From now on Label formats dates through FLocale too, not just numbers.
    FLocalised = true;
    FXLabels.reset();
    FYLabels.reset();
    Relaid();
}

void TLinePlot::SetAxisTitle(TChartAxis axis, const QString& text)
{
    At(axis).Title = text;
    Relaid();
}

void TLinePlot::SetAxisTitleShown(TChartAxis axis, bool shown)
{
    At(axis).TitleShown = shown;
    Relaid();
}

// Values that are not finite are ignored and reversed ends are swapped, so Min <= Max holds for a
// range set here. Equal ends are accepted; Paint then draws neither that axis's ticks nor any
// lines.
void TLinePlot::SetAxisRange(TChartAxis axis, double min, double max)
{
    if (!std::isfinite(min) || !std::isfinite(max))
        return;
    if (min > max)
        std::swap(min, max);
    TAxis& a = At(axis);
    // An unchanged range returns before the relayout, so the owner's layout callback is not called
    // for it.
    if (a.Min == min && a.Max == max)
        return;
    a.Min = min;
    a.Max = max;
    LabelsOf(axis).reset();
    // A new X range is reported to the owner even when the plot area stays where it was.
    Relaid(axis == TChartAxis::X);
}

void TLinePlot::SetAxisLabelFormat(TChartAxis axis, const QString& format)
{
    // The labels are measured and the plot laid out again only for a new format.
    if (At(axis).Format == format)
        return;
    At(axis).Format = format;
    LabelsOf(axis).reset();
    Relaid();
}

void TLinePlot::SetAxisLabelsAngle(TChartAxis axis, int degrees)
{
    At(axis).Angle = degrees;
    LabelsOf(axis).reset();
    Relaid();
}

// Ticks are placed at anchor plus whole multiples of interval. An interval that is not finite or
// not above zero is stored as 0, which brings back the even ticks. A time axis picks its own round
// ticks and ignores the call.
void TLinePlot::SetAxisTicks(TChartAxis axis, double anchor, double interval)
{
    TAxis& a = At(axis);
    if (a.Time)
        return;
    a.TickAnchor = anchor;
    a.TickInterval = std::isfinite(interval) && interval > 0 ? interval : 0;
    LabelsOf(axis).reset();
    Relaid();
}

// Paints the chart in the widget's own coordinates, stretched to fill target; the two directions
// scale separately. The size check keeps the scale from dividing by zero.
void TLinePlot::RenderInto(QPainter& painter, const QRectF& target)
{
    if (width() < 1 || height() < 1)
        return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / width(), target.height() / height());
    Paint(painter);
    painter.restore();
}

// Returns the index by which the other methods address the line. It stays valid until
// RemoveLinesFrom takes that line away.
int TLinePlot::AddLine(const TChartLineStyle& style)
{
    TLine line;
    // The object carries the line's object name. As a child of the plot it is deleted with the
    // widget, unless RemoveLinesFrom deletes it sooner.
    line.Object = new QObject(this);
    line.Object->setObjectName(style.ObjectName);
    line.Name = style.Name;
    line.InLegend = style.InLegend;
    // A valid LikeLine wins over the style: colour, markers and marker size are copied, and the
    // style's own values, Opacity included, are not read.
    if (style.LikeLine >= 0 && style.LikeLine < LineCount()) {
        const TLine& like = At(style.LikeLine);
        line.Colour = like.Colour;
        line.PointsShown = like.PointsShown;
        line.MarkerSize = like.MarkerSize;
    } else {
        // The list of colours starts over when it is used up: the sixth line has index 5, and 5 %
        // 5 gives the first colour again.
        line.Colour = style.Colour.isValid() ? style.Colour : QColor::fromRgba(kLineColours[FLines.size() % kLineColours.size()]);
        if (style.Opacity < 1.0)
            line.Colour.setAlphaF(float(std::clamp(style.Opacity, 0.0, 1.0)));
        line.PointsShown = style.PointsShown;
        line.MarkerSize = style.MarkerSize;
    }
    FLines.push_back(std::move(line));
    Relaid();
    return LineCount() - 1;
}

// The plot keeps ownership; the pointer dangles once RemoveLinesFrom has removed the line.
QObject* TLinePlot::Line(int line) const
{
    return At(line).Object;
}

// Removes from the end, so the indices below first keep their meaning. A negative first removes
// all lines, and one past the end removes none.
void TLinePlot::RemoveLinesFrom(int first)
{
    while (LineCount() > std::max(first, 0)) {
        delete FLines.back().Object;
        FLines.pop_back();
    }
    Relaid();
}

// Colours given for the former points are dropped, as they were matched by index. Points do not
// affect the layout, so the lines are laid again without a relayout.
void TLinePlot::SetLinePoints(int line, const QList<QPointF>& points)
{
    TLine& l = At(line);
    l.Points = points;
    l.PointColours.clear();
    LinesChanged();
}

void TLinePlot::SetLineName(int line, const QString& name)
{
    At(line).Name = name;
    Relaid();
}

// Needs a relayout because hiding the last line with a legend entry also frees the legend's row.
void TLinePlot::SetLineShown(int line, bool shown)
{
    At(line).Shown = shown;
    Relaid();
}

void TLinePlot::SetLinePointsShown(int line, bool shown)
{
    At(line).PointsShown = shown;
    LinesChanged();
}

// Colours belong to points by index; a point without a valid colour is painted in the line's
// colour.
void TLinePlot::SetLinePoints(int line, const QList<QPointF>& points, const QList<QColor>& colours)
{
    TLine& l = At(line);
    l.Points = points;
    l.PointColours = colours;
    LinesChanged();
}

// Tries a set interval first, then round times on a time axis, then evenly spread ticks. The
// values come in ascending order, which the overlap checks in Paint rely on.
std::vector<double> TLinePlot::Ticks(const TAxis& axis) const
{
    std::vector<double> ticks;
    if (axis.TickInterval > 0) {
        // The first multiple at or above Min: with anchor 0, interval 5 and Min 3, ceil(0.6) = 1
        // gives 5. A range that falls between two multiples yields an empty list.
        const double first = axis.TickAnchor + std::ceil((axis.Min - axis.TickAnchor) / axis.TickInterval) * axis.TickInterval;
        const double span = axis.Max - axis.Min;
        if ((span / axis.TickInterval) < kMaxTicks) {
            for (int k = 0;; ++k) {
                // Multiplied afresh from first each time, so rounding errors do not add up along
                // the axis.
                const double t = first + k * axis.TickInterval;
                // The small allowance keeps a tick that should fall exactly on Max but lands a
                // hair above it through rounding.
                if (t > axis.Max + span * 1e-9)
                    break;
                ticks.push_back(t);
            }
            return ticks;
        }
    }
    if (axis.Time) {
        ticks = RoundTimeTicks(axis);
        if (ticks.size() >= 2)
            return ticks;
        ticks.clear();
    }
    // A range of 0 to 10 gives 0, 2.5, 5, 7.5 and 10.
    for (int i = 0; i < kTicks; ++i)
        ticks.push_back(axis.Min + (axis.Max - axis.Min) * i / (kTicks - 1));
    return ticks;
}

// Depends on the width of FPlotArea as the latest layout left it. It may call Label because a time
// axis's Label does not ask for Ticks; on a number axis the two would call each other without end.
std::vector<double> TLinePlot::RoundTimeTicks(const TAxis& axis) const
{
    // The tick search works in whole milliseconds, so the range is narrowed to those inside it. If
    // fewer than two remain, the empty result makes Ticks fall back to even ones.
    const double lowest = std::ceil(axis.Min);
    const double highest = std::floor(axis.Max);
    if (!(highest > lowest) || highest - lowest > 1e17)
        return {};
    // As many labels fit as stand apart by their width and the room the
    // painter keeps between them; the widest of the range's ends stands
    // for them all.
    const QFontMetricsF fm(font());
    const double angle = qDegreesToRadians(double(axis.Angle));
    double wide = 0;
    for (const double end : {lowest, highest}) {
        const QSizeF size =
            fm.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop, Label(axis, end)).size();
        // The width of the label's bounding box after turning: at 90 degrees it is the text's
        // height.
        wide = std::max(wide, std::abs(size.width() * std::cos(angle)) + std::abs(size.height() * std::sin(angle)));
    }
    // The same spacing as labelSpace in Paint; if the two differed, Paint would drop labels
    // counted on here, or fewer would be chosen than fit.
    const double space = std::max(kGap, 3 * fm.horizontalAdvance(QLatin1Char(' ')));
    // The first label needs no gap before it, hence the added one: a width of 500 with labels of
    // 80 and a space of 20 gives 5 + 1 = 6.
    int fit = int(std::clamp(FPlotArea.width() / (wide + space), 0.0, double(kMaxTicks))) + 1;
    // A tick's label reads the date and time fields of ShownTime.
    const auto shown = [this](qint64 instant) {
        const QDateTime at = ShownTime(double(instant));
        // Reading the shown fields as UTC turns the displayed clock time into a plain number, so
        // two instants that show the same time compare equal.
        return QDateTime(at.date(), at.time(), Qt::UTC).toMSecsSinceEpoch();
    };
    for (;;) {
        // The leading :: picks the free function from TimeAxisTicks.h; without it the name would
        // mean this method.
        const TTimeTicks round = ::RoundTimeTicks(qint64(lowest), qint64(highest), fit, shown);
        // A step finer than the format shows (half minutes read as "hh:mm")
        // would label two times alike: fewer labels, a coarser step. Labels
        // alike for one time shown twice (a repeated hour) stay.
        bool alike = false;
        for (size_t i = 1; i < round.At.size() && !alike; ++i)
            alike = shown(round.At[i]) != shown(round.At[i - 1])
                    && Label(axis, double(round.At[i])) == Label(axis, double(round.At[i - 1]));
        if (!alike || round.At.size() <= 2 || fit <= 2)
            return std::vector<double>(round.At.begin(), round.At.end());
        // Smaller on every round, so the loop ends. When 10 were allowed and 7 ticks came back,
        // the next try allows 6.
        fit = std::min(fit, int(round.At.size())) - 1;
    }
}

QDateTime TLinePlot::ShownTime(double value) const
{
    return FTimeLabels ? FTimeLabels(value) : QDateTime::fromMSecsSinceEpoch(qint64(std::llround(value)));
}

// On a number axis without a usable format this calls Ticks to learn the step, so Ticks must not
// call back for such an axis.
QString TLinePlot::Label(const TAxis& axis, double value) const
{
    if (axis.Time) {
        const QDateTime at = ShownTime(value);
        return FLocalised ? FLocale.toString(at, axis.Format) : at.toString(axis.Format);
    }
    const TNumberFormat format = ParseNumberFormat(axis.Format);
    if (format.Conversion.isNull()) {
        // Enough decimals that neighbouring ticks differ.
        const std::vector<double> ticks = Ticks(axis);
        const double step = ticks.size() > 1 ? std::abs(ticks[1] - ticks[0]) : 0;
        // A step of 0.05 has floor(log10) = -2 and gets 2 decimals; a step of 20 would give -1 and
        // is raised to 0. A step of zero, from an empty range, also gets none.
        const int decimals = step > 0 ? std::clamp(int(-std::floor(std::log10(step))), 0, 12) : 0;
        return FLocale.toString(value, 'f', decimals);
    }
    QString number;
    const char c = format.Conversion.toLatin1();
    if (c == 'd' || c == 'i')
        number = FLocale.toString(qint64(std::llround(value)));
    else
        number = FLocale.toString(value, c == 'F' ? 'f' : c, format.Precision < 0 ? 6 : format.Precision);
    return format.Before + number + format.After;
}

QStringList TLinePlot::AxisLabels(TChartAxis axis) const
{
    QStringList labels;
    for (const double t : Ticks(At(axis)))
        labels << Label(At(axis), t);
    return labels;
}

QFont TLinePlot::TitleFont() const
{
    QFont f = font();
    f.setBold(true);
    // A font set in pixels reports no point size; it becomes bold but keeps its size.
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * 1.25);
    return f;
}

// Asked by both Relayout and Paint, so the row is reserved exactly when it is drawn.
bool TLinePlot::LegendHasEntries() const
{
    return std::any_of(FLines.begin(), FLines.end(), [](const TLine& l) { return l.InLegend && l.Shown; });
}

// Cuts the room for each text off the widget's rectangle; what remains is FPlotArea. Paint repeats
// the same heights and gaps when it places the texts, so a change here needs the matching change
// there.
void TLinePlot::Relayout()
{
    const QFontMetricsF fm(font());
    QRectF r = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    if (!FTitle.isEmpty())
        r.setTop(r.top() + QFontMetricsF(TitleFont()).height() + kGap); // kept when the title is hidden
    if (FLegendShown && LegendHasEntries())
        r.setTop(r.top() + fm.height() + kGap);
    r.setTop(r.top() + fm.height() / 2); // room for the top label's upper half

    // The bottom axis: its labels' height, and room for half the last label
    // to the right.
    if (!FXLabels) {
        // The labels' room is measured again only when they change.
        QSizeF room;
        const double angle = qDegreesToRadians(double(FX.Angle));
        for (const QString& label : AxisLabels(TChartAxis::X)) {
            const QSizeF size = fm.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop, label).size();
            // The box of a turned label: 100 wide and 12 high at 90 degrees takes 100 in height
            // and 12 in width.
            const double high = std::abs(size.width() * std::sin(angle)) + std::abs(size.height() * std::cos(angle));
            const double wide = std::abs(size.width() * std::cos(angle)) + std::abs(size.height() * std::sin(angle));
            room = room.expandedTo(QSizeF(wide, high));
        }
        FXLabels = room;
    }
    const double labelsHigh = FXLabels->height();
    const double widest = FXLabels->width();
    r.setBottom(r.bottom() - labelsHigh - kTickLength - kGap / 2);
    if (FX.TitleShown && !FX.Title.isEmpty())
        r.setBottom(r.bottom() - fm.height() - kGap);
    // Labels are centred on their ticks, so one at the right edge sticks out by half its width.
    r.setRight(r.right() - widest / 2);

    if (!FYLabels) {
        QSizeF room;
        for (const QString& label : AxisLabels(TChartAxis::Y))
            room = room.expandedTo(QSizeF(fm.horizontalAdvance(label), fm.height()));
        FYLabels = room;
    }
    const double labelsWide = FYLabels->width();
    r.setLeft(r.left() + labelsWide + kTickLength + kGap / 2);
    if (FY.TitleShown && !FY.Title.isEmpty())
        r.setLeft(r.left() + fm.height() + kGap);
    // The first X label sticks out to the left in the same way; narrow Y labels alone might not
    // leave enough room for it.
    r.setLeft(std::max(r.left(), kMargin + widest / 2));
    // On a tiny widget the subtractions can leave nothing or less; Zoom divides by the area's
    // sides, so at least 1 is kept.
    if (r.width() < 1)
        r.setWidth(1);
    if (r.height() < 1)
        r.setHeight(1);
    FPlotArea = r;
}

// The path for changes that may move the plot area. FPlotArea is already new when the owner's
// callback runs, and the callback is left out if neither the area nor the X range changed.
void TLinePlot::Relaid(bool xRangeChanged)
{
    const QRectF before = FPlotArea;
    Relayout();
    LinesChanged();
    if ((xRangeChanged || FPlotArea != before) && FOnLayoutChanged)
        FOnLayoutChanged();
}

// A new generation makes the kept layer stale. Whatever alters the laid lines, be it points,
// visibility or a range, has to pass through here, or PaintLines would show the old picture.
void TLinePlot::LinesChanged()
{
    ++FGeneration;
    update();
}

void TLinePlot::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FXLabels.reset(); // a time axis fits more or fewer labels
    Relaid();
}

void TLinePlot::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        FXLabels.reset();
        FYLabels.reset();
        Relaid();
    }
}

void TLinePlot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Paint(painter);
}

// Leaves the members that decide the layout untouched and works from FPlotArea as Relayout left
// it. The lines come last, over grid and axes.
void TLinePlot::Paint(QPainter& painter) const
{
    painter.save();
    painter.fillRect(rect(), Qt::white);
    const QRectF area = FPlotArea;
    if (FPlotBackground.style() != Qt::NoBrush)
        painter.fillRect(area, FPlotBackground);
    const QFontMetricsF fm(font());
    painter.setFont(font());

    // Grid and axis lines, then the tick labels.
    const auto xOf = [&](double x) { return area.left() + (x - FX.Min) / (FX.Max - FX.Min) * area.width(); };
    // Pixels grow downwards and values upwards, so Min sits at the bottom edge.
    const auto yOf = [&](double y) { return area.bottom() - (y - FY.Min) / (FY.Max - FY.Min) * area.height(); };
    // An empty range gets no ticks, so xOf and yOf are not called with a zero divisor.
    const std::vector<double> xTicks = FX.Max > FX.Min ? Ticks(FX) : std::vector<double>{};
    const std::vector<double> yTicks = FY.Max > FY.Min ? Ticks(FY) : std::vector<double>{};
    // A pen of width 0 is one device pixel thick at any scale, so the grid stays thin when
    // rendered larger.
    painter.setPen(QPen(kGridColour, 0));
    for (const double t : xTicks)
        painter.drawLine(QPointF(xOf(t), area.top()), QPointF(xOf(t), area.bottom()));
    for (const double t : yTicks)
        painter.drawLine(QPointF(area.left(), yOf(t)), QPointF(area.right(), yOf(t)));
    painter.setPen(QPen(kAxisColour, 0));
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    painter.drawLine(area.bottomLeft(), area.topLeft());
    painter.setPen(Qt::black);
    // A label that would run into the one before it is left out (its tick
    // and grid line stay), so the labels shown stay readable on a narrow plot.
    const double labelSpace = std::max(kGap, 3 * fm.horizontalAdvance(QLatin1Char(' ')));
    double labelsBottom = area.bottom();
    // Starts at minus infinity so that the first label passes the check.
    double shownRight = -std::numeric_limits<double>::infinity();
    const double angle = qDegreesToRadians(double(FX.Angle));
    for (const double t : xTicks) {
        const QString text = Label(FX, t);
        const QRectF box = fm.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop, text);
        const QPointF at(xOf(t), area.bottom() + kTickLength + kGap / 2);
        painter.drawLine(QPointF(at.x(), area.bottom()), QPointF(at.x(), area.bottom() + kTickLength));
        const double halfWide = (std::abs(box.width() * std::cos(angle)) + std::abs(box.height() * std::sin(angle))) / 2;
        // With a space of 12, a label reaching to 130 suppresses one starting at 120, while one
        // starting at 150 is drawn. A skipped label does not move shownRight.
        if (at.x() - halfWide < shownRight + labelSpace)
            continue;
        shownRight = at.x() + halfWide;
        painter.save();
        // With the origin moved to the tick, the label turns about the middle of its top edge.
        painter.translate(at);
        painter.rotate(FX.Angle);
        painter.drawText(QRectF(-box.width() / 2, 0, box.width(), box.height()), Qt::AlignHCenter | Qt::AlignTop, text);
        painter.restore();
        labelsBottom = std::max(labelsBottom, at.y() + std::abs(box.width() * std::sin(angle))
                                                  + std::abs(box.height() * std::cos(angle)));
    }
    double labelsLeft = area.left();
    double shownTop = std::numeric_limits<double>::infinity(); // from the lowest value up
    for (const double t : yTicks) {
        const QString text = Label(FY, t);
        const double wide = fm.horizontalAdvance(text);
        const double right = area.left() - kTickLength - kGap / 2;
        painter.drawLine(QPointF(area.left() - kTickLength, yOf(t)), QPointF(area.left(), yOf(t)));
        // Y labels are taken from the bottom up, and one is skipped if its lower edge would reach
        // below the top of the last one drawn.
        if (yOf(t) + fm.height() / 2 > shownTop)
            continue;
        shownTop = yOf(t) - fm.height() / 2;
        painter.drawText(QRectF(right - wide, yOf(t) - fm.height() / 2, wide, fm.height()),
                         Qt::AlignRight | Qt::AlignVCenter, text);
        labelsLeft = std::min(labelsLeft, right - wide);
    }
    if (FX.TitleShown && !FX.Title.isEmpty())
        painter.drawText(QRectF(area.left(), labelsBottom + kGap, area.width(), fm.height()), Qt::AlignCenter,
                         FX.Title);
    if (FY.TitleShown && !FY.Title.isEmpty()) {
        painter.save();
        // After the quarter turn to the left the text reads upwards, so the plot's height serves
        // as the width of the title's rectangle.
        painter.translate(labelsLeft - kGap - fm.height() / 2, area.center().y());
        painter.rotate(-90);
        painter.drawText(QRectF(-area.height() / 2, -fm.height() / 2, area.height(), fm.height()), Qt::AlignCenter,
                         FY.Title);
        painter.restore();
    }

    // Title and legend above the plot.
    double top = kMargin;
    if (!FTitle.isEmpty()) {
        const QFont titleFont = TitleFont();
        const double high = QFontMetricsF(titleFont).height();
        if (FTitleColour.alpha() > 0) {
            painter.setFont(titleFont);
            painter.setPen(FTitleColour);
            painter.drawText(QRectF(0, top, width(), high), Qt::AlignCenter, FTitle);
            painter.setFont(font());
        }
        // Advances even when a transparent title was not drawn, in step with the room Relayout
        // reserved.
        top += high + kGap;
    }
    if (FLegendShown && LegendHasEntries()) {
        const double swatch = fm.height() * 0.8;
        double total = 0;
        for (const TLine& l : FLines)
            if (l.InLegend && l.Shown)
                total += swatch + kGap / 2 + fm.horizontalAdvance(l.Name) + 2 * kGap;
        // The total includes a trailing gap after the last entry, which is given back here to
        // centre the visible part. Width 400 and total 212 give (400 - 212 + 12) / 2 = 100, with
        // 100 left on the right as well.
        double x = (width() - total + 2 * kGap) / 2;
        for (const TLine& l : FLines) {
            if (!l.InLegend || !l.Shown)
                continue;
            painter.fillRect(QRectF(x, top + (fm.height() - swatch) / 2, swatch, swatch), l.Colour);
            x += swatch + kGap / 2;
            painter.setPen(Qt::black);
            painter.drawText(QRectF(x, top, fm.horizontalAdvance(l.Name) + 1, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                             l.Name);
            x += fm.horizontalAdvance(l.Name) + 2 * kGap;
        }
    }

    // The line mapping divides by both ranges, so an empty one draws the axes alone.
    if (FX.Max > FX.Min && FY.Max > FY.Min)
        PaintLines(painter);
    painter.restore();
}

void TLinePlot::PaintLines(QPainter& painter) const
{
    const QRectF area = FPlotArea;
    const QTransform device = painter.deviceTransform();
    // The layer is an upright pixel grid, so it suits a painter that at most moves and scales;
    // under a rotation or shear the lines are stroked instead.
    const bool raster = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster
                        && device.type() <= QTransform::TxScale;
    const double scaleX = std::abs(device.m11());
    const double scaleY = std::abs(device.m22());
    // Rounded up to whole device pixels, with target enlarged to match so that one layer pixel
    // meets one device pixel. A width of 300.5 at scale 1.5 gives 451 columns and a target about
    // 300.67 wide.
    const int columns = int(std::ceil(area.width() * scaleX));
    const int rows = int(std::ceil(area.height() * scaleY));
    if (raster && columns >= 1 && rows >= 1 && columns <= kMaxLayerSide && rows <= kMaxLayerSide) {
        // The lines are laid into a layer of the plot's device pixels, a
        // column at a time, and the layer is drawn over the plot once.
        const QRectF target(area.topLeft(), QSizeF(columns / scaleX, rows / scaleY));
        // The layer's pixels are kept from paint to paint, also when the plot
        // changes size a little (labels of another width): a fresh image of
        // this size would be fresh memory for the system to hand out.
        // A larger layer is taken fresh: nothing of the old one is kept, and
        // it is cleared below only when lines are laid into it.
        const size_t pixels = size_t(columns) * size_t(rows);
        if (FLayerCapacity < pixels) {
            FLayerPixels.reset(new QRgb[pixels]);
            FLayerCapacity = pixels;
            FLayerGeneration = 0;
        }
        // The image wraps FLayerPixels without owning or copying it, so the buffer must not be
        // replaced while the image is in use.
        QImage layer(reinterpret_cast<uchar*>(FLayerPixels.get()), columns, rows, qsizetype(columns) * 4,
                     QImage::Format_ARGB32_Premultiplied);
        // The size is compared as well because the screen and RenderInto share this layer and may
        // paint at different scales in the same generation.
        if (FLayerGeneration == FGeneration && FLayerSize == QSize(columns, rows)) {
            // Painted again as it was (an expose, a render): the lines are as laid.
            if (FLayerUsed)
                painter.drawImage(target, layer);
            // Markers are not part of the layer and have to be painted each time.
            PaintMarkers(painter);
            return;
        }
        // Clears just the part in use; the buffer may be larger than this layer.
        std::fill_n(FLayerPixels.get(), pixels, QRgb(0));
        FLayerSize = QSize(columns, rows);
        FLayerGeneration = FGeneration;
        const double sx = columns / (FX.Max - FX.Min);
        const double sy = rows / (FY.Max - FY.Min);
        bool any = false;
        for (const TLine& l : FLines) {
            if (!l.Shown || l.Points.isEmpty())
                continue;
            // A point that is not a number breaks the line.
            TColumnRuns runs = EmptyRuns(columns);
            QPolygonF piece;
            piece.reserve(l.Points.size());
            for (const QPointF& p : l.Points) {
                if (std::isfinite(p.x()) && std::isfinite(p.y())) {
                    // Row 0 is FY.Max, so the difference is taken from the top.
                    piece.append(QPointF((p.x() - FX.Min) * sx, (FY.Max - p.y()) * sy));
                    continue;
                }
                // The line width is given in view pixels, the layer in device pixels: at scale 2
                // the stroke is 4 rows thick.
                AddColumnRuns(runs, piece, kLineWidth * scaleY);
                piece.clear();
            }
            AddColumnRuns(runs, piece, kLineWidth * scaleY);
            // Filled once per line, after all its pieces are gathered, so a half-transparent line
            // does not darken where it crosses itself. Later lines lie over earlier ones.
            FillRuns(layer, runs, qPremultiply(l.Colour.rgba()));
            any = true;
        }
        FLayerUsed = any;
        if (any)
            painter.drawImage(target, layer);
    } else {
        // A printer or a vector file: the lines as lines.
        painter.save();
        // The points are not cut to the value range here, so the clip keeps the strokes inside the
        // plot.
        painter.setClipRect(area);
        painter.setRenderHint(QPainter::Antialiasing, FOptions.Antialiased);
        for (const TLine& l : FLines) {
            if (!l.Shown || l.Points.isEmpty())
                continue;
            painter.setPen(QPen(l.Colour, kLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPolygonF piece;
            for (const QPointF& p : l.Points) {
                if (std::isfinite(p.x()) && std::isfinite(p.y())) {
                    piece.append(QPointF(area.left() + (p.x() - FX.Min) / (FX.Max - FX.Min) * area.width(),
                                         area.bottom() - (p.y() - FY.Min) / (FY.Max - FY.Min) * area.height()));
                    continue;
                }
                painter.drawPolyline(piece);
                piece.clear();
            }
            painter.drawPolyline(piece);
        }
        painter.restore();
    }

    PaintMarkers(painter);
}

void TLinePlot::PaintMarkers(QPainter& painter) const
{
    // A square of the marker size at each point.
    const QRectF area = FPlotArea;
    painter.save();
    // The clip is a little wider than the plot so that a default marker on the edge is shown
    // whole.
    painter.setClipRect(area.adjusted(-kDefaultMarker, -kDefaultMarker, kDefaultMarker, kDefaultMarker));
    for (const TLine& l : FLines) {
        if (!l.Shown || !l.PointsShown)
            continue;
        const double size = l.MarkerSize > 0 ? l.MarkerSize : kDefaultMarker;
        for (qsizetype i = 0; i < l.Points.size(); ++i) {
            const QPointF& p = l.Points[i];
            // Markers of points outside the range are left out, although the clip's slack would
            // let some of them show.
            if (p.x() < FX.Min || p.x() > FX.Max || p.y() < FY.Min || p.y() > FY.Max)
                continue;
            const QPointF at(area.left() + (p.x() - FX.Min) / (FX.Max - FX.Min) * area.width(),
                             area.bottom() - (p.y() - FY.Min) / (FY.Max - FY.Min) * area.height());
            const QColor colour = i < l.PointColours.size() && l.PointColours[i].isValid() ? l.PointColours[i] : l.Colour;
            painter.fillRect(QRectF(at.x() - size / 2, at.y() - size / 2, size, size), colour);
        }
    }
    painter.restore();
}

// Takes a rectangle in widget coordinates. With X from 0 to 100 over an area starting at 50 and
// 200 wide, a selection from 100 to 150 becomes 25 to 50. Selections under 2 pixels either way,
// such as a plain click, are ignored.
void TLinePlot::Zoom(const QRectF& rect)
{
    const QRectF area = FPlotArea;
    const QRectF r = rect.intersected(area);
    if (r.width() < 2 || r.height() < 2)
        return;
    const double x0 = FX.Min + (r.left() - area.left()) / area.width() * (FX.Max - FX.Min);
    const double x1 = FX.Min + (r.right() - area.left()) / area.width() * (FX.Max - FX.Min);
    const double y0 = FY.Min + (area.bottom() - r.bottom()) / area.height() * (FY.Max - FY.Min);
    const double y1 = FY.Min + (area.bottom() - r.top()) / area.height() * (FY.Max - FY.Min);
    // All four limits are worked out before this call, since it may move FPlotArea. X goes second,
    // so that the callback for a new X range finds the Y range already set.
    SetAxisRange(TChartAxis::Y, y0, y1);
    SetAxisRange(TChartAxis::X, x0, x1);
}

void TLinePlot::mousePressEvent(QMouseEvent* event)
{
    if (FOptions.RubberBandZoom && event->button() == Qt::LeftButton && FPlotArea.contains(event->position())) {
        FDragFrom = event->position().toPoint();
        FDragging = true;
        // Made at the first drag and reused afterwards; as a child it goes with the widget.
        if (!FRubberBand)
            FRubberBand = new QRubberBand(QRubberBand::Rectangle, this);
        FRubberBand->setGeometry(QRect(FDragFrom, QSize()));
        FRubberBand->show();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TLinePlot::mouseMoveEvent(QMouseEvent* event)
{
    if (FDragging) {
        // Normalized so that dragging up or to the left works too, and cut to the plot so that the
        // band does not cover the labels.
        FRubberBand->setGeometry(QRect(FDragFrom, event->position().toPoint()).normalized().intersected(FPlotArea.toAlignedRect()));
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void TLinePlot::mouseReleaseEvent(QMouseEvent* event)
{
    if (FDragging && event->button() == Qt::LeftButton) {
        FDragging = false;
        FRubberBand->hide();
        Zoom(QRectF(QRect(FDragFrom, event->position().toPoint()).normalized()));
        return;
    }
    if (FOptions.RubberBandZoom && event->button() == Qt::RightButton) {
        // Out by two about the middle.
        const double xHalf = FX.Max - FX.Min;
        // The full range serves as the new half, which doubles it: 0 to 100 has its middle at 50
        // and becomes -50 to 150.
        const double yHalf = FY.Max - FY.Min;
        const double xMid = (FX.Min + FX.Max) / 2;
        const double yMid = (FY.Min + FY.Max) / 2;
        SetAxisRange(TChartAxis::Y, yMid - yHalf, yMid + yHalf);
        SetAxisRange(TChartAxis::X, xMid - xHalf, xMid + xHalf);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
