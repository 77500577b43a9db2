#include "ChartPlot.h"
#include "TestSupport.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace chart_plot_test {

namespace {

// Qt Charts is not a dependency of the program's libraries: it is mapped only
// once the first chart is made, and the chart the module makes then draws
// the points it is given in its line's colour.
TEST(ChartPlotTest, ChartsLoadAtTheFirstChartAndDrawItsLines)
{
    EXPECT_FALSE(LibraryMapped("libQt6Charts.so")) << "Qt Charts was loaded before any chart was made";

    auto parent = std::make_unique<QWidget>();
    TChartOptions options;
    options.ObjectName = QStringLiteral("chtTest");
    options.Title = QStringLiteral("Levels");
    TChartPlot* plot = MakeChartPlot(parent.get(), options);
    ASSERT_NE(plot, nullptr);
    ASSERT_TRUE(plot->Drawn()) << plot->View()->property("text").toString().toStdString();
    EXPECT_TRUE(LibraryMapped("libQt6Charts.so"));
    EXPECT_EQ(plot->View()->parent(), parent.get());
    EXPECT_EQ(plot->View()->objectName(), "chtTest");
    EXPECT_STREQ(plot->View()->metaObject()->className(), "QChartView");

    TChartLineStyle style;
    style.Name = QStringLiteral("Level");
    style.Colour = QColor(255, 0, 0);
    EXPECT_EQ(plot->AddLine(style), 0);
    const QList<QPointF> points{{0, 0}, {5, 10}, {10, 0}};
    plot->SetLinePoints(0, points);
    plot->SetAxisRange(TChartAxis::X, 0, 10);
    plot->SetAxisRange(TChartAxis::Y, 0, 10);
    EXPECT_EQ(plot->LinePoints(0), points);
    EXPECT_EQ(plot->LineName(0), "Level");
    EXPECT_EQ(plot->AxisRange(TChartAxis::X), (std::pair<double, double>(0, 10)));
    EXPECT_STREQ(plot->Line(0)->metaObject()->className(), "QLineSeries");

    plot->View()->resize(400, 300);
    const QImage drawn = plot->View()->grab().toImage();
    int red = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor c = drawn.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    EXPECT_GT(red, 100) << "the line is not drawn";

    // Lines after the first go, the first stays.
    EXPECT_EQ(plot->AddLine({}), 1);
    plot->RemoveLinesFrom(1);
    EXPECT_EQ(plot->LineCount(), 1);
    EXPECT_EQ(plot->LinePoints(0), points);
}

} // namespace

} // namespace chart_plot_test
