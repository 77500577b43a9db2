#pragma once

#include "modules/ui/ChartModule.h"

#include <QLocale>
#include <QStringList>
#include <QDateTime>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QRubberBand;

// A line chart drawn by the program itself with QPainter, without Qt Charts:
// title, legend at the top, a time or value axis at the bottom, a value axis
// at the left, a grid at the ticks and the lines with optional markers. It
// is meant for long series: a line is rasterised column by column, so a
// year of samples thinned to the plot's pixel columns paints in about the
// time of one pass over the plot's pixels, however often the line turns
// back on itself inside a column. Dragging a rectangle with the left button
// zooms into it (when the options ask for it); the right button zooms out
// by two. It is the widget itself (View() is this) and belongs to its parent.
class TLinePlot final : public QWidget, public TChartPlot {
    Q_OBJECT
public:
    TLinePlot(QWidget* parent, const TChartOptions& options);
    ~TLinePlot() override;
    Q_DISABLE_COPY_MOVE(TLinePlot)

    QWidget* View() const override { return const_cast<TLinePlot*>(this); }
    bool Drawn() const override { return true; }

    void SetTitle(const QString& title) override;
    QString Title() const override { return FTitle; }
    void SetTitleColour(const QColor& colour) override;
    void SetLegendShown(bool shown) override;
    void SetPlotBackground(const QBrush& brush) override;
    void SetNumberLocale(const QLocale& locale) override;
    // The date and time a time axis prints for a value (milliseconds since
    // 1970 UTC): its fields are formatted as they stand. Unset, the PC's
    // local time of the instant.
    void SetTimeLabels(std::function<QDateTime(double value)> shown);

    void SetAxisTitle(TChartAxis axis, const QString& text) override;
    QString AxisTitle(TChartAxis axis) const override { return At(axis).Title; }
    void SetAxisTitleShown(TChartAxis axis, bool shown) override;
    void SetAxisRange(TChartAxis axis, double min, double max) override;
    std::pair<double, double> AxisRange(TChartAxis axis) const override { return {At(axis).Min, At(axis).Max}; }
    void SetAxisLabelFormat(TChartAxis axis, const QString& format) override;
    void SetAxisLabelsAngle(TChartAxis axis, int degrees) override;
    void SetAxisTicks(TChartAxis axis, double anchor, double interval) override;
    void RenderInto(QPainter& painter, const QRectF& target) override;
    QRectF PlotArea() const override { return FPlotArea; }
    void SetOnLayoutChanged(std::function<void()> handler) override { FOnLayoutChanged = std::move(handler); }

    int AddLine(const TChartLineStyle& style) override;
    int LineCount() const override { return int(FLines.size()); }
    QObject* Line(int line) const override;
    void RemoveLinesFrom(int first) override;
    void SetLinePoints(int line, const QList<QPointF>& points) override;
    QList<QPointF> LinePoints(int line) const override { return At(line).Points; }
    void SetLineName(int line, const QString& name) override;
    QString LineName(int line) const override { return At(line).Name; }
    void SetLineShown(int line, bool shown) override;
    void SetLinePointsShown(int line, bool shown) override;
    void SetLinePoints(int line, const QList<QPointF>& points, const QList<QColor>& colours) override;

    // As drawn: whether a line shows its markers, the axis's ticks and their
    // labels from the lowest value up, the colour a line is drawn in.
    [[nodiscard]] bool LinePointsShown(int line) const { return At(line).PointsShown; }
    [[nodiscard]] std::vector<double> AxisTicks(TChartAxis axis) const { return Ticks(At(axis)); }
    [[nodiscard]] QStringList AxisLabels(TChartAxis axis) const;
    [[nodiscard]] QColor LineColour(int line) const { return At(line).Colour; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct TAxis {
        QString Title;
        bool TitleShown = true;
        double Min = 0;
        double Max = 1;
        QString Format;
        int Angle = 0;
        double TickAnchor = 0;
        double TickInterval = 0; // 0: kTicks even ticks
        bool Time = false;
    };
    struct TLine {
        QObject* Object = nullptr; // carries the line's object name
        QString Name;
        QColor Colour;
        double MarkerSize = 0;
        bool PointsShown = false;
        bool Shown = true;
        bool InLegend = true;
        QList<QPointF> Points;
        QList<QColor> PointColours;
    };

    TAxis& At(TChartAxis axis) { return axis == TChartAxis::X ? FX : FY; }
    const TAxis& At(TChartAxis axis) const { return axis == TChartAxis::X ? FX : FY; }
    TLine& At(int line) { return FLines.at(size_t(line)); }
    const TLine& At(int line) const { return FLines.at(size_t(line)); }

    [[nodiscard]] std::vector<double> Ticks(const TAxis& axis) const;
    // A time axis's ticks at round steps of the time its labels read, as
    // many as fit side by side on the plot; empty where fewer than two.
    [[nodiscard]] std::vector<double> RoundTimeTicks(const TAxis& axis) const;
    // The date and time the label of a time axis value reads.
    [[nodiscard]] QDateTime ShownTime(double value) const;
    [[nodiscard]] QString Label(const TAxis& axis, double value) const;
    [[nodiscard]] QFont TitleFont() const;
    [[nodiscard]] bool LegendHasEntries() const;
    // Places title, legend, axes and plot in the widget's rectangle.
    void Relayout();
    void Paint(QPainter& painter) const;
    void PaintLines(QPainter& painter) const;
    void PaintMarkers(QPainter& painter) const;
    // The lines, their ranges or the plot changed: the layer is laid again.
    void LinesChanged();
    void Zoom(const QRectF& area);
    // Lays the chart out again after a change and repaints it; tells the
    // layout handler when the plot area moved or the X range changed.
    void Relaid(bool xRangeChanged = false);
    std::optional<QSizeF>& LabelsOf(TChartAxis axis) { return axis == TChartAxis::X ? FXLabels : FYLabels; }

    TChartOptions FOptions;
    QString FTitle;
    QColor FTitleColour{Qt::black};
    bool FLegendShown = true;
    QBrush FPlotBackground{Qt::NoBrush};
    QLocale FLocale{QLocale::c()};
    bool FLocalised = false;
    std::function<QDateTime(double value)> FTimeLabels;
    TAxis FX;
    TAxis FY;
    std::vector<TLine> FLines;
    QRectF FPlotArea;
    // The room the tick labels take (widest, highest), while they stay.
    std::optional<QSizeF> FXLabels;
    std::optional<QSizeF> FYLabels;
    std::function<void()> FOnLayoutChanged;
    // The lines laid at the last paint, kept while nothing changes them.
    mutable std::unique_ptr<QRgb[]> FLayerPixels;
    mutable size_t FLayerCapacity = 0;
    mutable QSize FLayerSize;
    mutable quint64 FLayerGeneration = 0;
    mutable bool FLayerUsed = false;
    quint64 FGeneration = 1;
    QRubberBand* FRubberBand = nullptr;
    QPoint FDragFrom;
    bool FDragging = false;
};
