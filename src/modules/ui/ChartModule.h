#pragma once

// The chart module (libvantelo_charts): Qt Charts, loaded when the first view
// with a chart is built, not at the program's start. Its one entry makes a
// line chart in a chart view, owned by parent, and hands it back as a
// TChartPlot; the views draw through that interface, so they need no Qt
// Charts header. MakeChartPlot (core ui) opens the module and stands in for
// it when it cannot be loaded.
#include <QBrush>
#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <utility>

class QObject;
class QLocale;
class QPainter;
class QWidget;

enum class TChartAxis { X, Y };

// How a chart is made.
struct TChartOptions {
    QString ObjectName;         // of the chart view
    QString Title;
    bool TimeAxis = false;      // X counts ms since the epoch, labelled as date and time
    bool LegendShown = true;    // at the top when shown
    bool RubberBandZoom = false; // drag a rectangle to zoom
    bool Antialiased = false;
};

// How a line is drawn.
struct TChartLineStyle {
    QString ObjectName;
    QString Name;             // in the legend
    QColor Colour;            // invalid: the line's own default colour
    double Opacity = 1.0;     // applied to the colour
    int LikeLine = -1;        // >= 0: the pen, markers and marker size of that line
    bool PointsShown = false;
    double MarkerSize = 0;    // 0: the default
    bool InLegend = true;
};

class TChartPlot {
public:
    virtual ~TChartPlot() = default;

    // The chart's view (a QChartView when the module is loaded).
    [[nodiscard]] virtual QWidget* View() const = 0;
    // Whether this is the real chart; false for the stand-in that only
    // says why there is none.
    [[nodiscard]] virtual bool Drawn() const = 0;

    virtual void SetTitle(const QString& title) = 0;
    [[nodiscard]] virtual QString Title() const = 0;
    // Transparent hides the title and keeps its place.
    virtual void SetTitleColour(const QColor& colour) = 0;
    virtual void SetLegendShown(bool shown) = 0;
    virtual void SetPlotBackground(const QBrush& brush) = 0;
    // Axis numbers in this locale's form (decimal point, no group separators).
    virtual void SetNumberLocale(const QLocale& locale) = 0;

    // X is at the bottom, Y (a value axis) at the left.
    virtual void SetAxisTitle(TChartAxis axis, const QString& text) = 0;
    [[nodiscard]] virtual QString AxisTitle(TChartAxis axis) const = 0;
    virtual void SetAxisTitleShown(TChartAxis axis, bool shown) = 0;
    // On a time axis, ms since the epoch.
    virtual void SetAxisRange(TChartAxis axis, double min, double max) = 0;
    [[nodiscard]] virtual std::pair<double, double> AxisRange(TChartAxis axis) const = 0;
    // A date and time format on a time axis, a printf-style one on a value axis.
    virtual void SetAxisLabelFormat(TChartAxis axis, const QString& format) = 0;
    virtual void SetAxisLabelsAngle(TChartAxis axis, int degrees) = 0;
    // Ticks at anchor + k * interval; an interval of 0 or less gives the
    // axis's own even ticks back. Value axes only.
    virtual void SetAxisTicks(TChartAxis axis, double anchor, double interval) = 0;
    // Draws the whole view scaled into target (a page, an image).
    virtual void RenderInto(QPainter& painter, const QRectF& target) = 0;
    // The plot area in the view's pixels.
    [[nodiscard]] virtual QRectF PlotArea() const = 0;
    // Called when the plot area or the X range changes; none to stop.
    virtual void SetOnLayoutChanged(std::function<void()> handler) = 0;

    // Lines, numbered in the order added.
    virtual int AddLine(const TChartLineStyle& style) = 0;
    [[nodiscard]] virtual int LineCount() const = 0;
    // The line's series object (a QLineSeries when the module is loaded).
    [[nodiscard]] virtual QObject* Line(int line) const = 0;
    // Removes the lines from first on.
    virtual void RemoveLinesFrom(int first) = 0;
    virtual void SetLinePoints(int line, const QList<QPointF>& points) = 0;
    [[nodiscard]] virtual QList<QPointF> LinePoints(int line) const = 0;
    virtual void SetLineName(int line, const QString& name) = 0;
    [[nodiscard]] virtual QString LineName(int line) const = 0;
    virtual void SetLineShown(int line, bool shown) = 0;
    virtual void SetLinePointsShown(int line, bool shown) = 0;
    // The points with a colour of their own (one colour per point).
    virtual void SetLinePoints(int line, const QList<QPointF>& points, const QList<QColor>& colours) = 0;
};

inline constexpr char kChartModule[] = "charts";
inline constexpr char kCreateChartEntry[] = "VanteloCreateChart";
// The plot belongs to parent: it goes when parent goes.
using TCreateChart = TChartPlot* (*)(QWidget* parent, const TChartOptions& options);
