// ctest-label: regional
#include "TLinePlot.h"

#include "ClockChanges.h"
#include "FittedRender.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace t_line_plot_test {

namespace {

const QColor kRed(255, 0, 0);

// A plot of 400 by 300 pixels over 0..100 on both axes, without title or
// legend, with one opaque red line.
std::unique_ptr<TLinePlot> MakePlot(bool zoom = false)
{
    TChartOptions options;
    options.ObjectName = QStringLiteral("chtTest");
    options.LegendShown = false;
    options.RubberBandZoom = zoom;
    auto plot = std::make_unique<TLinePlot>(nullptr, options);
    plot->resize(400, 300);
    TChartLineStyle style;
    style.Colour = kRed;
    plot->AddLine(style);
    plot->SetAxisRange(TChartAxis::X, 0, 100);
    plot->SetAxisRange(TChartAxis::Y, 0, 100);
    return plot;
}

// The plot as the screen shows it, or as a printer gets it (drawn through a
// picture, the way a vector device records it).
QImage Drawn(TLinePlot& plot, bool printed = false)
{
    QImage image(plot.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    if (printed) {
        QPicture picture;
        QPainter recorder(&picture);
        plot.RenderInto(recorder, QRectF(QPointF(0, 0), plot.size()));
        recorder.end();
        painter.drawPicture(0, 0, picture);
    } else {
        plot.render(&painter);
    }
    return image;
}

// Whether any pixel within `reach` pixels of where (x, y) is drawn is red.
bool RedNear(const TLinePlot& plot, const QImage& image, double x, double y, int reach = 1)
{
    const QRectF area = plot.PlotArea();
    const QPoint at(int(area.left() + x / 100 * area.width()), int(area.bottom() - y / 100 * area.height()));
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const QColor c = image.pixelColor(at + QPoint(dx, dy));
            if (c.red() > 200 && c.green() < 120 && c.blue() < 120)
                return true;
        }
    return false;
}

QList<QPointF> Zigzag(int count, double low, double high)
{
    QList<QPointF> points;
    for (int i = 0; i < count; ++i)
        points << QPointF(100.0 * i / (count - 1), i % 2 ? high : low);
    return points;
}

// The line is drawn through its points and nowhere else, on screen and on
// paper: a spike one point wide reaches its top, a point that is not a
// number leaves a gap, a line that turns back on itself within each pixel
// column fills the band it sweeps.
TEST(TLinePlotTest, DrawsTheLineThroughItsPointsAndNowhereElse)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct TCase {
        const char* Name;
        QList<QPointF> Points;
        std::vector<QPointF> Drawn;
        std::vector<QPointF> Blank;
    };
    const TCase cases[] = {
        {"a spike one sample wide", {{0, 10}, {50, 10}, {50.1, 90}, {50.2, 10}, {100, 10}},
         {{25, 10}, {50.1, 90}, {50.1, 60}, {90, 10}}, {{25, 50}, {75, 50}, {50, 97}}},
        {"a gap at a value that is not a number", {{0, 50}, {40, 50}, {nan, nan}, {60, 50}, {100, 50}},
         {{20, 50}, {80, 50}}, {{50, 50}, {20, 80}}},
        {"a steep and a shallow slope", {{0, 0}, {10, 100}, {100, 40}}, {{5, 50}, {55, 70}}, {{50, 20}, {5, 90}}},
        {"two thousand points to and fro", Zigzag(2000, 20, 80), {{10, 30}, {50, 50}, {90, 70}, {50, 79}, {50, 21}},
         {{50, 90}, {50, 10}}},
    };
    for (const TCase& c : cases) {
        for (const bool printed : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (printed ? ", printed" : ", on screen"));
            const auto plot = MakePlot();
            plot->SetLinePoints(0, c.Points);
            const QImage image = Drawn(*plot, printed);
            for (const QPointF& p : c.Drawn)
                EXPECT_TRUE(RedNear(*plot, image, p.x(), p.y())) << "not drawn at " << p.x() << ", " << p.y();
            for (const QPointF& p : c.Blank)
                EXPECT_FALSE(RedNear(*plot, image, p.x(), p.y(), 2)) << "drawn at " << p.x() << ", " << p.y();
        }
    }
}

// What changes the lines shows at the next paint, also when the plot was
// painted before with the lines as they were.
TEST(TLinePlotTest, RepaintShowsChangedLinesAndMarkers)
{
    const auto plot = MakePlot();
    plot->SetLinePoints(0, {{0, 20}, {100, 20}});
    EXPECT_TRUE(RedNear(*plot, Drawn(*plot), 50, 20));
    plot->SetLinePoints(0, {{0, 70}, {100, 70}});
    QImage image = Drawn(*plot);
    EXPECT_FALSE(RedNear(*plot, image, 50, 20, 2));
    EXPECT_TRUE(RedNear(*plot, image, 50, 70));

    plot->SetAxisRange(TChartAxis::Y, 50, 100); // 70 moves down the plot
    image = Drawn(*plot);
    EXPECT_TRUE(RedNear(*plot, image, 50, 40));

    // A lone point is drawn as a dot; its marker is a square of the marker size.
    plot->SetAxisRange(TChartAxis::Y, 0, 100);
    plot->SetLinePoints(0, {{50, 50}});
    EXPECT_TRUE(RedNear(*plot, Drawn(*plot), 50, 50, 0));
    const double pixel = 100 / plot->PlotArea().height();
    EXPECT_FALSE(RedNear(*plot, Drawn(*plot), 50, 50 + 4 * pixel, 0)) << "no marker yet";
    plot->SetLinePointsShown(0, true);
    EXPECT_FALSE(RedNear(*plot, Drawn(*plot), 50, 50 + 4 * pixel, 0)) << "the default marker is 7 pixels";
    EXPECT_TRUE(RedNear(*plot, Drawn(*plot), 50, 50 + 3 * pixel, 0));
}

// Tick labels in the axis's format and the number locale given; ticks at an
// anchor and interval where asked.
TEST(TLinePlotTest, AxisLabelsFollowFormatLocaleAndTicks)
{
    struct TCase {
        const char* Name;
        const char* Format;
        QLocale Locale;
        double Anchor;
        double Interval;
        QStringList Labels;
    };
    const TCase cases[] = {
        {"C locale", "%.2f", QLocale::c(), 0, 0, {"0.00", "25.00", "50.00", "75.00", "100.00"}},
        {"German", "%.1f", QLocale(QLocale::German, QLocale::Germany), 0, 0, {"0,0", "25,0", "50,0", "75,0", "100,0"}},
        {"no group separator", "%.0f", QLocale(QLocale::English, QLocale::UnitedStates), 0, 0,
         {"0", "25", "50", "75", "100"}},
        {"with a unit", "%.1f mm", QLocale::c(), 0, 0, {"0.0 mm", "25.0 mm", "50.0 mm", "75.0 mm", "100.0 mm"}},
        {"ticks every 30 from 5", "%.0f", QLocale::c(), 5, 30, {"5", "35", "65", "95"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto plot = MakePlot();
        plot->SetNumberLocale(c.Locale);
        plot->SetAxisLabelFormat(TChartAxis::Y, QString::fromLatin1(c.Format));
        plot->SetAxisTicks(TChartAxis::Y, c.Anchor, c.Interval);
        EXPECT_EQ(plot->AxisLabels(TChartAxis::Y), c.Labels);
    }

    const auto big = MakePlot();
    big->SetAxisRange(TChartAxis::Y, 0, 100000);
    big->SetNumberLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    big->SetAxisLabelFormat(TChartAxis::Y, QStringLiteral("%.0f"));
    EXPECT_EQ(big->AxisLabels(TChartAxis::Y).back(), "100000");

    TChartOptions timed;
    timed.TimeAxis = true;
    TLinePlot time(nullptr, timed);
    const QDateTime from(QDate(2026, 1, 10), QTime(0, 0));
    time.SetAxisRange(TChartAxis::X, double(from.toMSecsSinceEpoch()), double(from.addDays(4).toMSecsSinceEpoch()));
    time.SetAxisLabelFormat(TChartAxis::X, QStringLiteral("dd.MM. hh:mm"));
    EXPECT_EQ(time.AxisLabels(TChartAxis::X),
              (QStringList{"10.01. 00:00", "11.01. 00:00", "12.01. 00:00", "13.01. 00:00", "14.01. 00:00"}));
}

// The time axis of a plot that shows PC time is labelled at round steps
// (whole hours, half hours, six hours...) at round times of the PC's
// clock, also across a change of that clock: a round time the change skips
// has no label, one it repeats has two, and the labels stay at round times
// after it. Over a day across each change of Berlin (an hour), Lord Howe
// (half an hour) and Kiritimati (forty minutes in 1979, the whole of 31
// December 1994), on a wide and a narrow plot.
TEST(TLinePlotTest, TimeAxisLabelsStandAtRoundPcTimesAcrossClockChanges)
{
    std::vector<TClockChange> cases = ClockChangesOfThreeZones();
    // Kiritimati's forty minutes of 1979 too, before its day of 1994.
    cases.insert(cases.end() - 1, {"Pacific/Kiritimati", QDateTime(QDate(1979, 10, 1), QTime(10, 40), Qt::UTC)});
    struct TSpan {
        const char* Name;
        qint64 Before; // ms before the change
        qint64 After;
    };
    constexpr qint64 kMinute = 60 * 1000;
    const TSpan spans[] = {
        {"a day", 11 * 60 * kMinute + 17 * kMinute, 13 * 60 * kMinute},
        {"three hours", 83 * kMinute, 97 * kMinute},
    };
    for (const TClockChange& c : cases) {
        const TScopedTimeZone zone(c.Zone);
        ASSERT_TRUE(zone.Ok());
        const QTimeZone pc = QTimeZone::systemTimeZone();
        const auto shown = [&pc](qint64 instant) {
            const QDateTime at = QDateTime::fromMSecsSinceEpoch(instant, Qt::UTC);
            return instant + qint64(pc.offsetFromUtc(at)) * 1000;
        };
        for (const TSpan& span : spans)
        for (const int wide : {900, 400}) {
            SCOPED_TRACE(std::string(c.Zone) + " " + c.Change.toString(Qt::ISODate).toStdString() + ", " + span.Name
                         + ", " + std::to_string(wide) + " pixels");
            TChartOptions timed;
            timed.TimeAxis = true;
            timed.LegendShown = false;
            TLinePlot plot(nullptr, timed);
            plot.resize(wide, 300);
            const qint64 from = c.Change.toMSecsSinceEpoch() - span.Before;
            const qint64 to = c.Change.toMSecsSinceEpoch() + span.After;
            plot.SetAxisRange(TChartAxis::X, double(from), double(to));
            plot.SetAxisLabelFormat(TChartAxis::X, QStringLiteral("dd.MM. hh:mm"));
            const std::vector<double> ticks = plot.AxisTicks(TChartAxis::X);
            ExpectRoundTimeTicks(ticks, from, to, shown);
            // Each label reads the PC's time of its tick.
            const QStringList labels = plot.AxisLabels(TChartAxis::X);
            ASSERT_EQ(labels.size(), qsizetype(ticks.size()));
            for (size_t i = 0; i < ticks.size(); ++i)
                EXPECT_EQ(labels[qsizetype(i)], QDateTime::fromMSecsSinceEpoch(shown(qint64(ticks[i])), Qt::UTC)
                                                    .toString(QStringLiteral("dd.MM. hh:mm")));
            // The labels fit side by side on the plot.
            const QFontMetricsF fm(plot.font());
            double widest = 0;
            for (const QString& label : labels)
                widest = std::max(widest, fm.horizontalAdvance(label));
            EXPECT_LE(double(labels.size() - 1) * widest, plot.PlotArea().width()) << labels.join('|').toStdString();
        }
    }
}

// A wide plot fits labels finer than its label format shows (half minutes
// under "hh:mm"): the step is then one the format tells apart, so no two
// labels read the same time.
TEST(TLinePlotTest, TimeAxisLabelsReadDifferentTimesOnAWidePlot)
{
    struct TCase {
        const char* Format;
        qint64 Span; // ms
    };
    const TCase cases[] = {
        {"dd MMM hh:mm", 10 * 60 * 1000},
        {"hh:mm:ss", 9 * 1000},
        {"dd MMM yyyy", 200LL * 24 * 3600 * 1000},
    };
    const TScopedTimeZone zone("UTC");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Format);
        TChartOptions timed;
        timed.TimeAxis = true;
        TLinePlot plot(nullptr, timed);
        plot.resize(2400, 300);
        const qint64 from = QDateTime(QDate(2026, 1, 14), QTime(8, 0), Qt::UTC).toMSecsSinceEpoch();
        plot.SetAxisRange(TChartAxis::X, double(from), double(from + c.Span));
        plot.SetAxisLabelFormat(TChartAxis::X, QString::fromLatin1(c.Format));
        QStringList labels = plot.AxisLabels(TChartAxis::X);
        const qsizetype ticks = labels.size();
        EXPECT_GE(ticks, 2);
        labels.removeDuplicates();
        EXPECT_EQ(labels.size(), ticks) << labels.join('|').toStdString();
    }
}

// The runs of text in a band of rows: column ranges holding dark pixels,
// apart where at least `gap` blank columns lie between them.
std::vector<std::pair<int, int>> TextRuns(const QImage& image, int top, int bottom, int gap)
{
    std::vector<std::pair<int, int>> runs;
    int blank = gap;
    for (int x = 0; x < image.width(); ++x) {
        bool dark = false;
        for (int y = std::max(top, 0); y < std::min(bottom, image.height()) && !dark; ++y)
            dark = qGray(image.pixel(x, y)) < 128;
        if (!dark) {
            ++blank;
            continue;
        }
        if (blank >= gap)
            runs.push_back({x, x});
        runs.back().second = x;
        blank = 0;
    }
    return runs;
}

// On a plot too narrow for every tick label, the labels shown stand apart
// and each reads whole: no run of text under the plot is wider than the
// widest label, on the time axis as on the value axis's side.
TEST(TLinePlotTest, LabelsThatWouldRunTogetherAreLeftOut)
{
    TChartOptions timed;
    timed.LegendShown = false;
    timed.TimeAxis = true;
    TLinePlot plot(nullptr, timed);
    plot.resize(330, 200);
    TChartLineStyle style;
    style.Colour = kRed;
    plot.AddLine(style);
    const QDateTime from(QDate(2025, 12, 20), QTime(0, 0));
    plot.SetAxisRange(TChartAxis::X, double(from.toMSecsSinceEpoch()), double(from.addDays(26).toMSecsSinceEpoch()));
    plot.SetAxisLabelFormat(TChartAxis::X, QStringLiteral("dd MMM hh:mm"));
    plot.SetAxisRange(TChartAxis::Y, 1231, 1244);
    plot.SetAxisLabelFormat(TChartAxis::Y, QStringLiteral("%.3f"));
    plot.SetLinePoints(0, {QPointF(from.toMSecsSinceEpoch(), 1235), QPointF(from.addDays(26).toMSecsSinceEpoch(), 1240)});
    const QImage image = Drawn(plot);

    const QFontMetrics fm(plot.font());
    double widest = 0;
    for (const QString& label : plot.AxisLabels(TChartAxis::X))
        widest = std::max(widest, double(fm.horizontalAdvance(label)));
    ASSERT_GT(4 * widest, plot.PlotArea().width()) << "the labels would not fit side by side";
    const int below = int(plot.PlotArea().bottom()) + 8; // under the ticks and the lowest value label
    const std::vector<std::pair<int, int>> runs = TextRuns(image, below, below + fm.height() + 6,
                                                           2 * fm.horizontalAdvance(QLatin1Char(' ')));
    EXPECT_GE(runs.size(), 2u);
    for (const auto& [left, right] : runs)
        EXPECT_LE(right - left + 1, widest + 2) << "text from " << left << " to " << right;

    // A plot too low for every value label in a large font: the labels
    // shown do not touch.
    QFont large = plot.font();
    large.setPixelSize(24);
    plot.setFont(large);
    plot.resize(330, 130);
    const QFontMetrics lfm(large);
    const QImage low = Drawn(plot);
    const QRectF area = plot.PlotArea();
    std::vector<int> rows; // rows of the value labels' column holding text
    for (int y = 0; y < low.height(); ++y) {
        bool dark = false;
        for (int x = 0; x < int(area.left()) - 6 && !dark; ++x)
            dark = qGray(low.pixel(x, y)) < 128;
        if (dark)
            rows.push_back(y);
    }
    int lines = rows.empty() ? 0 : 1;
    for (size_t i = 1; i < rows.size(); ++i)
        if (rows[i] > rows[i - 1] + 1)
            ++lines;
    EXPECT_GE(lines, 2);
    for (size_t i = 1, first = 0; i <= rows.size(); ++i)
        if (i == rows.size() || rows[i] > rows[i - 1] + 1) {
            EXPECT_LE(rows[i - 1] - rows[first] + 1, lfm.height()) << "labels run together from row " << rows[first];
            first = i;
        }
}

// Dragging a rectangle zooms both axes into it and tells the layout
// handler; the right button zooms out by two about the middle. Without
// rubber-band zoom the mouse changes nothing.
TEST(TLinePlotTest, DragZoomsInAndRightClickZoomsOut)
{
    for (const bool zoom : {true, false}) {
        SCOPED_TRACE(zoom ? "zoom" : "no zoom");
        const auto plot = MakePlot(zoom);
        int told = 0;
        plot->SetOnLayoutChanged([&told] { ++told; });
        const QRectF area = plot->PlotArea();
        const auto at = [&area](double x, double y) {
            return QPointF(area.left() + x / 100 * area.width(), area.bottom() - y / 100 * area.height()).toPoint();
        };
        QTest::mousePress(plot.get(), Qt::LeftButton, {}, at(20, 80));
        QTest::mouseMove(plot.get(), at(60, 40));
        QTest::mouseRelease(plot.get(), Qt::LeftButton, {}, at(60, 40));
        const auto [x0, x1] = plot->AxisRange(TChartAxis::X);
        const auto [y0, y1] = plot->AxisRange(TChartAxis::Y);
        if (!zoom) {
            EXPECT_EQ(plot->AxisRange(TChartAxis::X), (std::pair<double, double>(0, 100)));
            EXPECT_EQ(plot->AxisRange(TChartAxis::Y), (std::pair<double, double>(0, 100)));
            EXPECT_EQ(told, 0);
            continue;
        }
        const double step = 100 / area.width() + 100 / area.height(); // a pixel either way
        EXPECT_NEAR(x0, 20, step);
        EXPECT_NEAR(x1, 60, step);
        EXPECT_NEAR(y0, 40, step);
        EXPECT_NEAR(y1, 80, step);
        EXPECT_GE(told, 1);

        QTest::mouseClick(plot.get(), Qt::RightButton, {}, at(50, 50));
        const auto [u0, u1] = plot->AxisRange(TChartAxis::X);
        EXPECT_NEAR(u1 - u0, 2 * (x1 - x0), 1e-9);
        EXPECT_NEAR((u0 + u1) / 2, (x0 + x1) / 2, 1e-9);
    }
}

// The plot leaves room for what is around it: a hidden title keeps its
// place, no title gives the room back, longer value labels push the plot
// to the right and shorter ones let it back, and the layout handler hears
// of each move.
TEST(TLinePlotTest, PlotLeavesRoomForTitleAndLabels)
{
    const auto plot = MakePlot();
    int told = 0;
    plot->SetOnLayoutChanged([&told] { ++told; });
    const QRectF untitled = plot->PlotArea();
    plot->SetTitle(QStringLiteral("Level"));
    const QRectF titled = plot->PlotArea();
    EXPECT_LT(titled.height(), untitled.height());
    plot->SetTitleColour(Qt::transparent);
    EXPECT_EQ(plot->PlotArea(), titled);
    plot->SetTitle(QString());
    EXPECT_EQ(plot->PlotArea(), untitled);
    EXPECT_EQ(told, 2);

    plot->SetAxisLabelFormat(TChartAxis::Y, QStringLiteral("%.1f"));
    const double shortLabels = plot->PlotArea().left();
    plot->SetAxisRange(TChartAxis::Y, 0, 1'000'000);
    EXPECT_GT(plot->PlotArea().left(), shortLabels);
    plot->SetAxisRange(TChartAxis::Y, 0, 100);
    EXPECT_EQ(plot->PlotArea().left(), shortLabels);
}

// Print draws the chart as large as the page allows, its shape kept and
// centred, not as a screen-sized picture in the page's corner.
TEST(TLinePlotTest, PrintedChartFillsThePageCentred)
{
    auto plot = MakePlot(); // 400 by 300
    plot->SetLinePoints(0, {{0, 50}, {100, 50}});
    const QColor untouched(0, 0, 255);
    struct TCase {
        const char* Name;
        QSize Page;
        QRect Chart; // where the chart must land
    };
    const TCase cases[] = {
        {"a wide page: the chart is as high as the page", {4000, 1500}, QRect(1000, 0, 2000, 1500)},
        {"a tall page: the chart is as wide as the page", {1200, 3000}, QRect(0, 1050, 1200, 900)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QImage page(c.Page, QImage::Format_ARGB32);
        page.fill(untouched);
        QPainter painter(&page);
        RenderFitted(painter, *plot, QRectF(page.rect()));
        painter.end();

        const QRect& r = c.Chart;
        EXPECT_EQ(page.pixelColor(r.left() + 2, r.top() + 2), QColor(Qt::white));
        EXPECT_EQ(page.pixelColor(r.right() - 2, r.bottom() - 2), QColor(Qt::white));
        if (r.left() > 0) {
            EXPECT_EQ(page.pixelColor(r.left() - 3, r.center().y()), untouched);
            EXPECT_EQ(page.pixelColor(r.right() + 3, r.center().y()), untouched);
        } else {
            EXPECT_EQ(page.pixelColor(r.center().x(), r.top() - 3), untouched);
            EXPECT_EQ(page.pixelColor(r.center().x(), r.bottom() + 3), untouched);
        }
        // The line at 50 crosses the plot's middle at the page's scale.
        const double scale = double(r.width()) / 400;
        const QRectF area = plot->PlotArea();
        const int x = r.left() + int(area.center().x() * scale);
        const int y = r.top() + int(area.center().y() * scale);
        bool red = false;
        for (int dy = -3; dy <= 3 && !red; ++dy)
            red = page.pixelColor(x, y + dy) == kRed;
        EXPECT_TRUE(red);
    }
}

} // namespace

} // namespace t_line_plot_test
