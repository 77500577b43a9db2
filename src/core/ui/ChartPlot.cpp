/*
 * Creates the chart through a factory looked up in a separately loaded module, and falls back to a
 * label showing the load error when the lookup fails. The fallback implements the same interface,
 * so a view can set titles, ranges and lines and read them back without a special case. Purely
 * visual settings are dropped.
 */
#include "ChartPlot.h"

#include "ModuleLoader.h"

#include <QLabel>
#include <QObject>
#include <QPainter>

#include <vector>

namespace {

// Holds what the view sets and shows why no chart is drawn.
class TMissingChartPlot final : public QObject, public TChartPlot {
public:
    TMissingChartPlot(QWidget* parent, const TChartOptions& options, const QString& error)
    {
        FLabel = new QLabel(QStringLiteral("The chart cannot be shown: %1").arg(error), parent);
        FLabel->setObjectName(options.ObjectName);
        FLabel->setWordWrap(true);
        FLabel->setAlignment(Qt::AlignCenter);
        FTitle = options.Title;
        // Makes the label own this object, so deleting the label, or the parent widget that owns
        // it, deletes the plot too.
        setParent(FLabel);
    }

    QWidget* View() const override { return FLabel; }
    bool Drawn() const override { return false; }
    void SetTitle(const QString& title) override { FTitle = title; }
    QString Title() const override { return FTitle; }
    void SetTitleColour(const QColor&) override {}
    void SetLegendShown(bool) override {}
    void SetPlotBackground(const QBrush&) override {}
    void SetNumberLocale(const QLocale&) override {}
    void SetAxisTitle(TChartAxis axis, const QString& text) override { At(axis).Title = text; }
    QString AxisTitle(TChartAxis axis) const override { return At(axis).Title; }
    void SetAxisTitleShown(TChartAxis, bool) override {}
    void SetAxisRange(TChartAxis axis, double min, double max) override { At(axis).Range = {min, max}; }
    std::pair<double, double> AxisRange(TChartAxis axis) const override { return At(axis).Range; }
    void SetAxisLabelFormat(TChartAxis, const QString&) override {}
    void SetAxisLabelsAngle(TChartAxis, int) override {}
    void SetAxisTicks(TChartAxis, double, double) override {}
    void RenderInto(QPainter& painter, const QRectF& target) override
    {
        // A label without width or height would make the scale below divide by zero.
        if (FLabel->width() < 1 || FLabel->height() < 1)
            return;
        painter.save();
        // Moving before scaling keeps the offset in the target's own units. A 200 by 100 label in
        // a 400 by 300 target is scaled by 2 and 3, so proportions are not kept.
        painter.translate(target.topLeft());
        painter.scale(target.width() / FLabel->width(), target.height() / FLabel->height());
        FLabel->render(&painter);
        painter.restore();
    }
    QRectF PlotArea() const override { return {}; }
    void SetOnLayoutChanged(std::function<void()>) override {}
    int AddLine(const TChartLineStyle& style) override
    {
        FLines.push_back({style.Name, {}});
        return LineCount() - 1;
    }
    int LineCount() const override { return int(FLines.size()); }
    // There is no series object behind a line here, so callers must accept null.
    QObject* Line(int) const override { return nullptr; }
    // Clamping stops resize from adding empty lines. With three lines, 1 keeps the first, -1
    // removes all and 5 changes nothing. Lower indexes stay valid.
    void RemoveLinesFrom(int first) override { FLines.resize(size_t(qBound(0, first, LineCount()))); }
    // An index outside the list, negative ones included, makes at() throw std::out_of_range.
    void SetLinePoints(int line, const QList<QPointF>& points) override { FLines.at(size_t(line)).Points = points; }
    QList<QPointF> LinePoints(int line) const override { return FLines.at(size_t(line)).Points; }
    void SetLineName(int line, const QString& name) override { FLines.at(size_t(line)).Name = name; }
    QString LineName(int line) const override { return FLines.at(size_t(line)).Name; }
    void SetLineShown(int, bool) override {}
    void SetLinePointsShown(int, bool) override {}
    void SetLinePoints(int line, const QList<QPointF>& points, const QList<QColor>&) override
    {
        SetLinePoints(line, points);
    }

private:
    struct TAxis {
        QString Title;
        std::pair<double, double> Range{0, 1};
    };
    struct TLine {
        QString Name;
        QList<QPointF> Points;
    };
    // Any axis other than X shares the FY record.
    TAxis& At(TChartAxis axis) { return axis == TChartAxis::X ? FX : FY; }
    const TAxis& At(TChartAxis axis) const { return axis == TChartAxis::X ? FX : FY; }

    QLabel* FLabel = nullptr;
    QString FTitle;
    TAxis FX;
    TAxis FY;
    std::vector<TLine> FLines;
};

} // namespace

TChartPlot* MakeChartPlot(QWidget* parent, const TChartOptions& options)
{
    const TModuleEntry entry = FindModuleEntry(QString::fromLatin1(kChartModule), kCreateChartEntry);
    if (!entry.Entry)
        return new TMissingChartPlot(parent, options, entry.Error);
    // The cast is unchecked: the module's function must match TCreateChart exactly.
    return reinterpret_cast<TCreateChart>(entry.Entry)(parent, options);
}
