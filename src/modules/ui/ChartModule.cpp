/*
 * Builds a Qt Charts line chart with its axes and view, and drives it through the TChartPlot
 * interface. The constructor wires chart, axes and view together, and later calls reach a line by
 * its number in FLines and an axis through Axis(). Axis calls that depend on the kind of axis test
 * for a date-time axis first and treat the rest as value axes. Changes of the X range or the plot
 * area end in one handler, FOnLayout. The plot is created by one exported function, found by its
 * plain name.
 */
#include "ChartModule.h"

#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

#include <type_traits>
#include <vector>

namespace {

// The chart in its view. It is a child of the view, so it goes with it.
class TQtChartPlot final : public QObject, public TChartPlot {
public:
    TQtChartPlot(QWidget* parent, const TChartOptions& options)
    {
        FChart = new QChart;
        FChart->setTitle(options.Title);
        FChart->legend()->setAlignment(Qt::AlignTop);
        FChart->legend()->setVisible(options.LegendShown);
        if (options.TimeAxis) {
            auto* time = new QDateTimeAxis;
            // Only the X axis reports its range; the Y axis is left unconnected, so a new Y range
            // calls the handler only if it also moves the plot area.
            connect(time, &QDateTimeAxis::rangeChanged, this, &TQtChartPlot::LayoutChanged);
            FAxisX = time;
        } else {
            auto* value = new QValueAxis;
            connect(value, &QValueAxis::rangeChanged, this, &TQtChartPlot::LayoutChanged);
            FAxisX = value;
        }
        FAxisY = new QValueAxis;
        // The chart takes ownership of both axes here. They must be in the chart before AddLine
        // attaches a series to them.
        FChart->addAxis(FAxisX, Qt::AlignBottom);
        FChart->addAxis(FAxisY, Qt::AlignLeft);
        connect(FChart, &QChart::plotAreaChanged, this, &TQtChartPlot::LayoutChanged);
        // The view takes over the chart and parent takes over the view, so the pointers kept in
        // this class own nothing.
        FView = new QChartView(FChart, parent);
        FView->setObjectName(options.ObjectName);
        if (options.Antialiased)
            FView->setRenderHint(QPainter::Antialiasing);
        if (options.RubberBandZoom)
            FView->setRubberBand(QChartView::RectangleRubberBand);
        // This comes last because the view has to exist first. From here on the view deletes this
        // object along with its other children.
        setParent(FView);
    }

    QWidget* View() const override { return FView; }
    bool Drawn() const override { return true; }

    void SetTitle(const QString& title) override { FChart->setTitle(title); }
    QString Title() const override { return FChart->title(); }
    void SetTitleColour(const QColor& colour) override { FChart->setTitleBrush(QBrush(colour)); }
    void SetLegendShown(bool shown) override { FChart->legend()->setVisible(shown); }
    void SetNumberLocale(const QLocale& locale) override
    {
        // Without this switch the chart ignores the locale for its axis labels.
        FChart->setLocalizeNumbers(true);
        FChart->setLocale(locale);
    }
    void SetPlotBackground(const QBrush& brush) override
    {
        FChart->setPlotAreaBackgroundBrush(brush);
        // Qt Charts hides the plot area's background by default, so the brush alone would show
        // nothing.
        FChart->setPlotAreaBackgroundVisible(true);
    }

    void SetAxisTitle(TChartAxis axis, const QString& text) override { Axis(axis)->setTitleText(text); }
    QString AxisTitle(TChartAxis axis) const override { return Axis(axis)->titleText(); }
    void SetAxisTitleShown(TChartAxis axis, bool shown) override { Axis(axis)->setTitleVisible(shown); }
    void SetAxisRange(TChartAxis axis, double min, double max) override
    {
        // Time passes through the interface as a double, and the conversion to qint64 drops
        // fractions: 1500.9 becomes 1500 ms. The static cast in the other branch relies on the
        // constructor, which makes nothing but date-time and value axes.
        if (auto* time = qobject_cast<QDateTimeAxis*>(Axis(axis)))
            time->setRange(QDateTime::fromMSecsSinceEpoch(qint64(min)), QDateTime::fromMSecsSinceEpoch(qint64(max)));
        else
            static_cast<QValueAxis*>(Axis(axis))->setRange(min, max);
    }
    std::pair<double, double> AxisRange(TChartAxis axis) const override
    {
        if (auto* time = qobject_cast<QDateTimeAxis*>(Axis(axis)))
            return {double(time->min().toMSecsSinceEpoch()), double(time->max().toMSecsSinceEpoch())};
        auto* value = static_cast<QValueAxis*>(Axis(axis));
        return {value->min(), value->max()};
    }
    void SetAxisLabelFormat(TChartAxis axis, const QString& format) override
    {
        if (auto* time = qobject_cast<QDateTimeAxis*>(Axis(axis)))
            time->setFormat(format);
        else
            static_cast<QValueAxis*>(Axis(axis))->setLabelFormat(format);
    }
    void SetAxisLabelsAngle(TChartAxis axis, int degrees) override { Axis(axis)->setLabelsAngle(degrees); }
    void SetAxisTicks(TChartAxis axis, double anchor, double interval) override
    {
        // The cast gives null for a date-time axis, which makes the call do nothing there.
        auto* value = qobject_cast<QValueAxis*>(Axis(axis));
        if (!value)
            return;
        if (interval <= 0) {
            value->setTickType(QValueAxis::TicksFixed);
            return;
        }
        // With anchor 0 and interval 5, a range of 3 to 17 gets ticks at 5, 10 and 15. The ticks
        // stay on these values when the range moves.
        value->setTickType(QValueAxis::TicksDynamic);
        value->setTickAnchor(anchor);
        value->setTickInterval(interval);
    }
    void RenderInto(QPainter& painter, const QRectF& target) override
    {
        // The source is the view's full rectangle. QGraphicsView keeps the aspect ratio by
        // default, so a target of another shape is not filled completely.
        FView->render(&painter, target, FView->rect());
    }
    QRectF PlotArea() const override { return FChart->plotArea(); }
    void SetOnLayoutChanged(std::function<void()> handler) override { FOnLayout = std::move(handler); }

    int AddLine(const TChartLineStyle& style) override
    {
        auto* s = new QLineSeries;
        s->setObjectName(style.ObjectName);
        s->setName(style.Name);
        // The look is copied once, so later changes to the model line do not follow. Colour,
        // Opacity, PointsShown and MarkerSize are ignored in this case. A number that is no
        // existing line falls through to the style's own values.
        if (style.LikeLine >= 0 && style.LikeLine < LineCount()) {
            const QLineSeries* like = FLines[size_t(style.LikeLine)];
            s->setPen(like->pen());
            s->setPointsVisible(like->pointsVisible());
            s->setMarkerSize(like->markerSize());
        } else {
            QColor colour = style.Colour.isValid() ? style.Colour : s->color();
            if (style.Opacity < 1.0)
                colour.setAlphaF(float(style.Opacity));
            // With neither a colour nor an opacity given, the pen stays untouched and the chart's
            // theme colours the line when it is added.
            if (style.Colour.isValid() || style.Opacity < 1.0)
                s->setColor(colour);
            s->setPointsVisible(style.PointsShown);
            if (style.MarkerSize > 0)
                s->setMarkerSize(style.MarkerSize);
        }
        // The series has to be in the chart first: attachAxis works only within the same chart,
        // and the legend has no markers for the series before.
        FChart->addSeries(s);
        s->attachAxis(FAxisX);
        s->attachAxis(FAxisY);
        if (!style.InLegend)
            for (QLegendMarker* m : FChart->legend()->markers(s))
                m->setVisible(false);
        FLines.push_back(s);
        return LineCount() - 1;
    }
    int LineCount() const override { return int(FLines.size()); }
    QObject* Line(int line) const override { return Series(line); }
    void RemoveLinesFrom(int first) override
    {
        while (LineCount() > qMax(first, 0)) {
            QLineSeries* s = FLines.back();
            FLines.pop_back();
            // removeSeries hands ownership back, which is why the series is deleted here.
            FChart->removeSeries(s);
            delete s;
        }
    }
    void SetLinePoints(int line, const QList<QPointF>& points) override { Series(line)->replace(points); }
    QList<QPointF> LinePoints(int line) const override { return Series(line)->points(); }
    void SetLineName(int line, const QString& name) override { Series(line)->setName(name); }
    QString LineName(int line) const override { return Series(line)->name(); }
    void SetLineShown(int line, bool shown) override { Series(line)->setVisible(shown); }
    void SetLinePointsShown(int line, bool shown) override { Series(line)->setPointsVisible(shown); }
    void SetLinePoints(int line, const QList<QPointF>& points, const QList<QColor>& colours) override
    {
        QLineSeries* s = Series(line);
        // Old point colours go first, or points beyond the new colours could keep one from the
        // previous call.
        s->clearPointsConfiguration();
        s->replace(points);
        QHash<int, QHash<QXYSeries::PointConfiguration, QVariant>> configs;
        // The shorter list sets the end: with five points and three colours, points 3 and 4 keep
        // the line's own look.
        for (qsizetype i = 0; i < points.size() && i < colours.size(); ++i)
            configs[int(i)][QXYSeries::PointConfiguration::Color] = colours[i];
        s->setPointsConfiguration(configs);
    }

private:
    QAbstractAxis* Axis(TChartAxis axis) const { return axis == TChartAxis::X ? FAxisX : FAxisY; }
    // A wrong number throws std::out_of_range, also a negative one, since -1 becomes a huge
    // size_t.
    QLineSeries* Series(int line) const { return FLines.at(size_t(line)); }
    void LayoutChanged()
    {
        // The handler is empty until one is set and again after an empty one is passed; calling it
        // then would throw.
        if (FOnLayout)
            FOnLayout();
    }

    QChart* FChart = nullptr;
    QChartView* FView = nullptr;
    QAbstractAxis* FAxisX = nullptr;
    QValueAxis* FAxisY = nullptr;
    // A line's number is its index here. The chart owns the series, so AddLine and RemoveLinesFrom
    // must keep this list and the chart in step.
    std::vector<QLineSeries*> FLines;
    std::function<void()> FOnLayout;
};

} // namespace

// C linkage keeps the name unmangled, so it matches kCreateChartEntry when looked up in the loaded
// library. The name and the constant must change together.
extern "C" __attribute__((visibility("default"))) TChartPlot* VanteloCreateChart(QWidget* parent,
                                                                                const TChartOptions& options)
{
    // The class has two bases, so the TChartPlot pointer need not equal the object's QObject
    // address. With a null parent the view has no owner, and whoever receives the plot must delete
    // the view.
    return new TQtChartPlot(parent, options);
}

// A function looked up by name is cast without a check, so a signature that drifts from
// TCreateChart has to fail the build here.
static_assert(std::is_same_v<decltype(&VanteloCreateChart), TCreateChart>);
