// ctest-label: regional
#include "TfrSamplesView.h"

#include "ChartPlot.h"
#include "ClockChanges.h"
#include "Clock.h"
#include "ConfigHelpers.h"
#include "GridRowClick.h"
#include "Prompter.h"
#include "Registry.h"
#include "TLinePlot.h"
#include "TestSupport.h"
#include "UnshowablePictures.h"
#include "ViewsFixtures.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

namespace tfr_samples_view_test {

namespace {

// Drags a zoom across a twentieth of the plot's width, its whole height.
void DragZoom(QWidget* chart, const TLinePlot& plot)
{
    const QRectF area = plot.PlotArea();
    const QPoint from(int(area.left() + area.width() * 0.45), int(area.top()) + 2);
    const QPoint to(int(area.left() + area.width() * 0.5), int(area.bottom()) - 2);
    QTest::mousePress(chart, Qt::LeftButton, {}, from);
    QTest::mouseMove(chart, to);
    QTest::mouseRelease(chart, Qt::LeftButton, {}, to);
}

// The chart as drawn.
const TLinePlot& Chart(const TfrSamplesView& view)
{
    return dynamic_cast<const TLinePlot&>(view.Plot());
}

// The number of points of each line the view draws: the series, then one
// per stretch after a gap.
std::vector<int> PointCounts(const TfrSamplesView& view)
{
    std::vector<int> counts;
    for (int i = 0; i < view.Plot().LineCount(); ++i)
        counts.push_back(int(view.Plot().LinePoints(i).size()));
    return counts;
}

QByteArray Jpeg(int width, int height, Qt::GlobalColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "JPEG"));
    return bytes;
}

class TfrSamplesViewTest : public ::testing::Test {
protected:
    // A Tamrix K6 with channel 1 "Level" and a camera; now is 15 Jan 2026 12:00.
    void SetUp() override
    {
        WriteRegBool(QStringLiteral("ShowGraphAll"), false);
        WriteRegBool(QStringLiteral("ShowGraphMarkers"), false);
        FStore = std::make_unique<TStoreFolder>(FProfile, 5);
        PutWord(FProfile, 96, 1);
        PutText(FProfile, 98, "Level");
        PutWord(FProfile, 1234, 1);
    }
    std::unique_ptr<TfrSamplesView> MakeView()
    {
        auto view = std::make_unique<TfrSamplesView>(nullptr);
        view->LoggerProfile = &FProfile;
        view->Prompter = &FPrompter;
        view->Clock = &FClock;
        view->TimeOption = 0;
        view->Zone = QTimeZone(QByteArrayLiteral("UTC"));
        view->resize(900, 500);
        return view;
    }
    // A view on profile that shows its times as option has it in the PC's
    // zone, set up as the main window sets it up (not yet on the screen).
    std::unique_ptr<TfrSamplesView> MakeView(TLoggerProfile& profile, int option, const QTimeZone& zone)
    {
        auto view = std::make_unique<TfrSamplesView>(nullptr);
        view->LoggerProfile = &profile;
        view->Prompter = &FPrompter;
        view->Clock = &FClock;
        view->TimeOption = option;
        view->Zone = zone;
        view->resize(900, 500);
        view->Initialise();
        return view;
    }
    // Stores records as samples of channel, each in the file of the month it
    // falls in.
    static void StoreByMonth(const TStoreFolder& store, int channel, const std::vector<TSampleRecord>& records)
    {
        std::map<int, std::vector<TSampleRecord>> months;
        for (const TSampleRecord& r : records)
            months[StoreTime::MonthKey(r.Time)].push_back(r);
        for (const auto& [month, inMonth] : months)
            store.Samples(month, channel, inMonth);
    }
    // Opens the view as the main window does and puts it on the screen.
    static bool OpenOnScreen(TfrSamplesView& view)
    {
        view.Initialise();
        view.show();
        return QTest::qWaitForWindowExposed(&view);
    }
    template <typename T>
    static T* Child(const TfrSamplesView& view, const char* name)
    {
        T* child = view.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    static void Choose(const TfrSamplesView& view, const QString& text)
    {
        auto* sensors = Child<QComboBox>(view, "cboSensors");
        const int at = sensors->findText(text);
        ASSERT_GE(at, 0) << text.toStdString();
        sensors->setCurrentIndex(at);
    }

    struct TTitled {
        const char* Entry;
        const char* Legend;  // the chart's series title
        const char* Caption; // the grid's value column
    };
    // Shows each entry in turn, each holding one sample, and reads the titles
    // the user sees.
    static void ExpectTitles(const TfrSamplesView& view, std::initializer_list<TTitled> entries)
    {
        auto* grid = Child<QTableView>(view, "dbgPointSamplesDataView");
        for (const TTitled& c : entries) {
            SCOPED_TRACE(c.Entry);
            Choose(view, c.Entry);
            Child<QPushButton>(view, "btnFetchData")->click();
            EXPECT_EQ(view.Plot().LineName(0), c.Legend);
            EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), c.Caption);
            EXPECT_EQ(grid->model()->rowCount(), 1);
        }
    }

    TLoggerProfile FProfile;
    std::unique_ptr<TStoreFolder> FStore;
    TScriptedPrompter FPrompter;
    TManualClock FClock{QDateTime(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC)};
};

TEST_F(TfrSamplesViewTest, SeriesShowsAPointPerValueAGapPerNaNAndARowPerSample)
{
    const TDefaultLocale german(QLocale(QLocale::German, QLocale::Germany)); // the grid's dates below
    const double nan = std::numeric_limits<double>::quiet_NaN();
    FStore->Samples(202601, 1,
                    {{At(2026, 1, 8), 9},            // before the week shown
                     {At(2026, 1, 10), 1}, {At(2026, 1, 11), 2}, {At(2026, 1, 12), nan},
                     {At(2026, 1, 13), 4}, {At(2026, 1, 14), 5}, {At(2026, 1, 15), 6}});
    FStore->Samples(202601, 0, {{At(2026, 1, 14), 1}});
    const auto view = MakeView();
    view->Initialise();
    EXPECT_EQ(view->FrameName, "SENSORVIEW");
    auto* sensors = Child<QComboBox>(*view, "cboSensors");
    EXPECT_EQ(sensors->currentText(), "Logger Restarts");
    EXPECT_EQ(PointCounts(*view).front(), 1); // the restarts fetched at once

    Choose(*view, "Level");
    Child<QPushButton>(*view, "btnFetchData")->click();
    EXPECT_EQ(PointCounts(*view), (std::vector<int>{2, 3}));
    EXPECT_EQ(view->Plot().LineName(0), "Level");
    auto* grid = Child<QTableView>(*view, "dbgPointSamplesDataView");
    ASSERT_EQ(grid->model()->rowCount(), 6);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), "10.01.2026 00:00:00"); // no two-digit year
    EXPECT_EQ(Child<QDateTimeEdit>(*view, "dtpStart")->text().section(QLatin1Char(' '), 0, 0).size(), 10);
    EXPECT_EQ(grid->model()->index(2, 1).data().toString(), "NAN");
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), "Level (Units)");
    EXPECT_TRUE(Child<QWidget>(*view, "chtPointPlot")->isVisibleTo(view.get()));
    EXPECT_TRUE(FPrompter.Calls().empty());
}

// The grid's columns fit their texts once the Samples page is opened, also
// for rows that came while the chart was on top.
TEST_F(TfrSamplesViewTest, GridColumnsFitTheirTextsOnTheSamplesPage)
{
    FStore->Samples(202601, 1, {{At(2026, 1, 10), 1}, {At(2026, 1, 11), 123456.5}});
    const auto view = MakeView();
    ASSERT_TRUE(OpenOnScreen(*view));
    Choose(*view, "Level");
    Child<QPushButton>(*view, "btnFetchData")->click();
    auto* pages = Child<QTabWidget>(*view, "pgcData");
    QTabBar* tabs = pages->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(pages->indexOf(Child<QWidget>(*view, "tbsDataGrid"))).center());
    auto* grid = Child<QTableView>(*view, "dbgPointSamplesDataView");
    ASSERT_EQ(pages->currentWidget()->objectName(), "tbsDataGrid");
    for (const int column : {0, 1}) {
        SCOPED_TRACE(column);
        const QString text = grid->model()->index(1, column).data().toString();
        const QString header = grid->model()->headerData(column, Qt::Horizontal).toString();
        EXPECT_GE(grid->columnWidth(column), grid->fontMetrics().horizontalAdvance(text)) << text.toStdString();
        EXPECT_GE(grid->columnWidth(column), grid->fontMetrics().horizontalAdvance(header)) << header.toStdString();
    }
}

TEST_F(TfrSamplesViewTest, InternalSeriesIsTitledByItsOwnName)
{
    PutWord(FProfile, 1242, 1); // battery voltage logged: series 7
    PutWord(FProfile, 110, 0x0100); // channel 1 logs its minimum: series 11
    FStore->Samples(202601, 7, {{At(2026, 1, 14), 12.5}});
    FStore->Samples(202601, 11, {{At(2026, 1, 14), 0.5}});
    const auto view = MakeView();
    view->Initialise();
    ExpectTitles(*view, {
                            {"Battery Voltage", "Battery Voltage", "Battery Voltage (Units)"},
                            {"Level (Min)", "Level", "Level (Units)"},
                        });
}

TEST_F(TfrSamplesViewTest, SamplerAndFlowTotalEntriesOfOneIdAreTitledByTheirOwnChannel)
{
    // A K9 FX driving a sampler: id 91 is channel 1's "On Trigger" and also
    // channel 11's Flow/Total. Channel records start at byte 2600, 200 bytes
    // each: in-use word at +0, name at +8, unit at +28, logging options at
    // +72 (bit 3: Flow/Total).
    FStore = std::make_unique<TStoreFolder>(FProfile, 13);
    FProfile.LogFlags = 8;
    for (const auto& [channel, name, unit] : {std::tuple{1, "Inflow", "l/s"}, std::tuple{11, "Outflow", "m3"}}) {
        const int record = 2600 + 200 * (channel - 1);
        PutWord(FProfile, record, 1);
        PutText(FProfile, record + 8, name);
        PutText(FProfile, record + 28, unit);
        PutWord(FProfile, record + 72, 0x0008);
    }
    FStore->Samples(202601, 91, {{At(2026, 1, 14), 4.0}});
    const auto view = MakeView();
    view->Initialise();
    ExpectTitles(*view, {
                            {"Outflow (Flow/Total)", "Outflow (m3)", "Outflow (m3)"},
                            {"Inflow (On Trigger)", "Inflow (l/s)", "Inflow (l/s)"},
                            {"Outflow (Flow/Total)", "Outflow (m3)", "Outflow (m3)"},
                        });
}

TEST_F(TfrSamplesViewTest, InfiniteValuesAreListedAndLeaveAGapInTheLine)
{
    const double inf = std::numeric_limits<double>::infinity();
    FStore->Samples(202601, 1,
                    {{At(2026, 1, 10), 1}, {At(2026, 1, 11), inf}, {At(2026, 1, 12), 3},
                     {At(2026, 1, 13), -inf}, {At(2026, 1, 14), 5}});
    const auto view = MakeView();
    view->Initialise();
    Choose(*view, "Level");
    Child<QPushButton>(*view, "btnFetchData")->click();
    EXPECT_EQ(PointCounts(*view), (std::vector<int>{1, 1, 1}));
    // The value axis spans the finite values only.
    const auto [low, high] = view->Plot().AxisRange(TChartAxis::Y);
    EXPECT_TRUE(std::isfinite(low) && std::isfinite(high));
    EXPECT_LE(low, 1.0);
    EXPECT_GE(high, 5.0);
    const QAbstractItemModel* grid = Child<QTableView>(*view, "dbgPointSamplesDataView")->model();
    ASSERT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(grid->index(1, 1).data().toString(), "INF");
    EXPECT_EQ(grid->index(3, 1).data().toString(), "-INF");
}

// Opened on the camera, the newest row is current and the picture area
// shows that row: here it holds no picture, so the area says so and no
// older picture stands under its time.
TEST_F(TfrSamplesViewTest, CameraOpensOnTheNewestRowAndShowsThatRow)
{
    FStore->Images(202601, 63,
                   {{At(2026, 1, 12), Jpeg(8, 6, Qt::red)},
                    {At(2026, 1, 13), Jpeg(16, 12, Qt::blue)},
                    {At(2026, 1, 14), QByteArray("\xFF\xD8 not a picture", 16)},
                    {At(2026, 1, 15), {}}});
    const auto view = MakeView();
    view->Initialise();
    Choose(*view, "Camera");
    Child<QPushButton>(*view, "btnFetchData")->click();
    auto* pages = Child<QTabWidget>(*view, "pgcData");
    EXPECT_EQ(pages->currentWidget()->objectName(), "tbsImages");
    EXPECT_FALSE(pages->isTabVisible(0));
    EXPECT_EQ(Child<QTableView>(*view, "dbgImages")->model()->rowCount(), 4);
    EXPECT_EQ(Child<QTableView>(*view, "dbgImages")->currentIndex().row(), 3);
    EXPECT_TRUE(Child<QLabel>(*view, "imgCamImage")->pixmap().isNull());
    EXPECT_EQ(Child<QLabel>(*view, "imgCamImage")->text(), "This picture cannot be shown: it holds no data.");
    EXPECT_TRUE(FPrompter.Calls().empty());

    // Stepping onto the first row shows its picture.
    auto* images = Child<QTableView>(*view, "dbgImages");
    images->setCurrentIndex(images->model()->index(0, 1));
    EXPECT_EQ(Child<QLabel>(*view, "imgCamImage")->pixmap().size(), QSize(8, 6));
    EXPECT_EQ(Child<QLabel>(*view, "imgCamImage")->text(), "");
}

// The bytes of a picture of another kind than JPEG.
QByteArray Png()
{
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "PNG"));
    return bytes;
}

// Clicking from row to row in the camera grid, the picture area shows the
// picture of the row clicked, or, for a row whose picture cannot be shown,
// no picture and the reason in plain words: never the picture of the row
// clicked before under the time of this one.
TEST_F(TfrSamplesViewTest, EachCameraRowShowsItsOwnPictureOrSaysWhyNot)
{
    for (const TUnshowablePicture& c : UnshowablePictures(Png())) {
        SCOPED_TRACE(c.Name);
        QDir(FStore->DataFolder()).removeRecursively();
        FStore->Images(202601, 63,
                       {{At(2026, 1, 12), Jpeg(8, 6, Qt::red)},
                        {At(2026, 1, 13), c.Bytes},
                        {At(2026, 1, 14), Jpeg(16, 12, Qt::blue)}});
        const auto view = MakeView();
        ASSERT_TRUE(OpenOnScreen(*view));
        Choose(*view, "Camera");
        QTest::mouseClick(Child<QPushButton>(*view, "btnFetchData"), Qt::LeftButton);
        auto* grid = Child<QTableView>(*view, "dbgImages");
        auto* picture = Child<QLabel>(*view, "imgCamImage");
        ASSERT_EQ(grid->model()->rowCount(), 3);
        const auto click = [grid](int row) { ClickRow(*grid, row); };
        const auto showsPicture = [&](QSize size) {
            EXPECT_EQ(picture->pixmap().size(), size);
            EXPECT_EQ(picture->text(), "");
        };
        const auto saysWhy = [&] {
            EXPECT_TRUE(picture->pixmap().isNull()) << picture->pixmap().width();
            EXPECT_EQ(picture->text(), c.Said);
        };
        click(0);
        showsPicture(QSize(8, 6));
        click(1);
        saysWhy();
        click(2);
        showsPicture(QSize(16, 12));
        click(1);
        saysWhy();
        click(0);
        showsPicture(QSize(8, 6));
        // The keys step the same way.
        QTest::keyClick(grid, Qt::Key_Down);
        saysWhy();
    }
}

// A camera period without pictures leaves no picture of an earlier Show in
// the picture area.
TEST_F(TfrSamplesViewTest, ACameraPeriodWithoutPicturesShowsNoOldPicture)
{
    FStore->Images(202601, 63, {{At(2026, 1, 12), Jpeg(8, 6, Qt::red)}});
    const auto view = MakeView();
    ASSERT_TRUE(OpenOnScreen(*view));
    Choose(*view, "Camera");
    auto* show = Child<QPushButton>(*view, "btnFetchData");
    QTest::mouseClick(show, Qt::LeftButton);
    auto* picture = Child<QLabel>(*view, "imgCamImage");
    ASSERT_EQ(picture->pixmap().size(), QSize(8, 6));
    auto* start = Child<QDateTimeEdit>(*view, "dtpStart");
    start->setDateTime(QDateTime(QDate(2026, 1, 13), QTime(0, 0), Qt::UTC));
    QTest::mouseClick(show, Qt::LeftButton);
    EXPECT_EQ(Child<QTableView>(*view, "dbgImages")->model()->rowCount(), 0);
    EXPECT_TRUE(picture->pixmap().isNull());
}

TEST_F(TfrSamplesViewTest, ShowIsEnabledOnlyWhenEndIsAfterStart)
{
    const auto view = MakeView();
    view->Initialise();
    auto* start = Child<QDateTimeEdit>(*view, "dtpStart");
    auto* end = Child<QDateTimeEdit>(*view, "dtpEnd");
    auto* show = Child<QPushButton>(*view, "btnFetchData");
    EXPECT_EQ(start->dateTime().secsTo(end->dateTime()), 7 * 86400);
    end->setDateTime(start->dateTime());
    EXPECT_FALSE(show->isEnabled());
    end->setDateTime(start->dateTime().addSecs(1));
    EXPECT_TRUE(show->isEnabled());
}

TEST_F(TfrSamplesViewTest, ShowAllAndMarkersAreKeptForTheNextView)
{
    FStore->Samples(202510, 1, {{At(2025, 10, 3, 6), 1}});
    FStore->Samples(202601, 1, {{At(2026, 1, 2, 18), 1}});
    {
        const auto view = MakeView();
        view->Initialise();
        Child<QCheckBox>(*view, "cbxShowAll")->click();
        Child<QCheckBox>(*view, "cbxShowMarkers")->click();
        view->Clear();
    }
    const auto view = MakeView();
    view->Initialise();
    EXPECT_TRUE(Child<QCheckBox>(*view, "cbxShowAll")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(*view, "cbxShowMarkers")->isChecked());
    auto* start = Child<QDateTimeEdit>(*view, "dtpStart");
    auto* end = Child<QDateTimeEdit>(*view, "dtpEnd");
    EXPECT_FALSE(start->isEnabled());
    EXPECT_EQ(StoreTime::FromDateTime(start->dateTime()), At(2025, 10, 3, 6));
    EXPECT_EQ(StoreTime::FromDateTime(end->dateTime()), At(2026, 1, 2, 18));
    EXPECT_TRUE(Chart(*view).LinePointsShown(0));
}

TEST_F(TfrSamplesViewTest, ShowAllWithNothingStoredSaysSoAndKeepsThePeriod)
{
    const auto view = MakeView();
    view->Initialise();
    auto* start = Child<QDateTimeEdit>(*view, "dtpStart");
    const QDateTime before = start->dateTime();
    Child<QCheckBox>(*view, "cbxShowAll")->click();
    EXPECT_EQ(FPrompter.Messages(), QStringList{"There are no samples to export."});
    EXPECT_EQ(start->dateTime(), before);
    EXPECT_FALSE(start->isEnabled());
    Child<QCheckBox>(*view, "cbxShowAll")->click();
    EXPECT_TRUE(start->isEnabled());
}

TEST_F(TfrSamplesViewTest, ShowAllOverAnUnreadableFileKeepsThePeriodEditable)
{
    FStore->Samples(202512, 1, {{At(2025, 12, 3), 1}});
    FStore->Raw("202512_63.dat", "garbage"); // a file of the first month
    const auto view = MakeView();
    view->Initialise();
    auto* start = Child<QDateTimeEdit>(*view, "dtpStart");
    auto* end = Child<QDateTimeEdit>(*view, "dtpEnd");
    const QDateTime before = start->dateTime();
    auto* showAll = Child<QCheckBox>(*view, "cbxShowAll");
    showAll->click();
    ASSERT_EQ(FPrompter.Calls().size(), 1u);
    EXPECT_TRUE(FPrompter.Calls()[0].Text.contains("202512_63.dat")) << FPrompter.Calls()[0].Text.toStdString();
    EXPECT_EQ(start->dateTime(), before);
    EXPECT_TRUE(showAll->isChecked());
    EXPECT_TRUE(start->isEnabled());
    EXPECT_TRUE(end->isEnabled());
}

// Stored order 1, 5, 9, 25, 7, 28 October: the month file is damaged, and
// Show refuses it whatever part of it the period covers, rather than show
// the 5th and the 9th without the 7th.
TEST_F(TfrSamplesViewTest, MonthFileOutOfTimeOrderIsRefusedForEveryPeriod)
{
    FStore->Raw("202410_1.dat", TStoreFile::FormatSamples({{At(2024, 10, 1), 1},
                                                           {At(2024, 10, 5), 5},
                                                           {At(2024, 10, 9), 9},
                                                           {At(2024, 10, 25), 25},
                                                           {At(2024, 10, 7), 7},
                                                           {At(2024, 10, 28), 28}},
                                                          0));
    struct TCase {
        const char* Name;
        qint64 Start;
        qint64 End;
    };
    const TCase cases[] = {
        {"4 to 12 October, around the 7th", At(2024, 10, 4), At(2024, 10, 12)},
        {"the whole month", At(2024, 10, 1), At(2024, 10, 31, 23, 59)},
        {"2 to 3 October, before every record out of order", At(2024, 10, 2), At(2024, 10, 3)},
        {"the end of the month, after them", At(2024, 10, 26), At(2024, 10, 31)},
        {"September to November", At(2024, 9, 1), At(2024, 11, 30)},
    };
    const auto view = MakeView();
    view->Initialise();
    Choose(*view, "Level");
    auto* grid = Child<QTableView>(*view, "dbgPointSamplesDataView");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FPrompter.Clear();
        Child<QDateTimeEdit>(*view, "dtpStart")->setDateTime(StoreTime::ToDateTime(c.Start));
        Child<QDateTimeEdit>(*view, "dtpEnd")->setDateTime(StoreTime::ToDateTime(c.End));
        Child<QPushButton>(*view, "btnFetchData")->click();
        ASSERT_EQ(FPrompter.Calls().size(), 1u);
        EXPECT_TRUE(FPrompter.Calls()[0].Text.contains("202410_1.dat")) << FPrompter.Calls()[0].Text.toStdString();
        EXPECT_TRUE(FPrompter.Calls()[0].Text.contains("out of order")) << FPrompter.Calls()[0].Text.toStdString();
        EXPECT_EQ(grid->model()->rowCount(), 0);
    }
}

// A write killed before its rename leaves its replacement beside the month
// file ("202512_1.dat.Ab12Cd", cut short): it is no part of the store, and
// Show All spans what is stored as if it were not there.
TEST_F(TfrSamplesViewTest, ShowAllPassesOverAReplacementLeftByAnUnfinishedWrite)
{
    FStore->Samples(202511, 1, {{At(2025, 11, 3, 6), 1}});
    FStore->Samples(202512, 1, {{At(2025, 12, 2), 2}, {At(2025, 12, 20, 18), 3}});
    const QByteArray cut = TStoreFile::FormatSamples({{At(2025, 12, 2), 2}, {At(2025, 12, 30), 4}}, 0).left(40);
    for (const char* name : {"202512_1.dat.Ab12Cd", "202511_1.dat.x9Y8z7"}) {
        SCOPED_TRACE(name);
        FStore->Raw(name, cut);
        const auto view = MakeView();
        view->Initialise();
        FPrompter.Clear();
        Child<QCheckBox>(*view, "cbxShowAll")->click();
        EXPECT_TRUE(FPrompter.Calls().empty()) << FPrompter.Messages().join('|').toStdString();
        EXPECT_EQ(StoreTime::FromDateTime(Child<QDateTimeEdit>(*view, "dtpStart")->dateTime()), At(2025, 11, 3, 6));
        EXPECT_EQ(StoreTime::FromDateTime(Child<QDateTimeEdit>(*view, "dtpEnd")->dateTime()), At(2025, 12, 20, 18));
        EXPECT_FALSE(Child<QDateTimeEdit>(*view, "dtpStart")->isEnabled());
        Child<QPushButton>(*view, "btnFetchData")->click();
        EXPECT_EQ(Child<QTableView>(*view, "dbgPointSamplesDataView")->model()->rowCount(), 3);
        EXPECT_EQ(Child<QComboBox>(*view, "cboSensors")->currentText(), "Level");
        QFile::remove(QDir(FStore->DataFolder()).filePath(name));
        Child<QCheckBox>(*view, "cbxShowAll")->click();
    }
}

TEST_F(TfrSamplesViewTest, ViewShownByTheWindowAsksThroughTheWindowsPrompter)
{
    const auto view = MakeView();
    view->Prompter = nullptr;
    view->WindowPrompter = &FPrompter;
    view->Initialise();
    Child<QCheckBox>(*view, "cbxShowAll")->click();
    EXPECT_EQ(FPrompter.Messages(), QStringList{"There are no samples to export."});
}

TEST_F(TfrSamplesViewTest, CancelledEditKeepsTheTitleAndShowReplacesAnEditedOne)
{
    FStore->Samples(202601, 1, {{At(2026, 1, 14), 1}});
    const auto view = MakeView();
    view->Initialise();
    Choose(*view, "Level");
    Child<QPushButton>(*view, "btnFetchData")->click();
    FPrompter.QueueText(QString());
    Child<QPushButton>(*view, "btnEditLegend")->click();
    EXPECT_EQ(view->Plot().LineName(0), "Level");
    FPrompter.QueueText("Mine");
    Child<QPushButton>(*view, "btnEditLegend")->click();
    EXPECT_EQ(view->Plot().LineName(0), "Mine");
    Child<QPushButton>(*view, "btnFetchData")->click();
    EXPECT_EQ(view->Plot().LineName(0), "Level");
}

TEST_F(TfrSamplesViewTest, UnreadableMonthFileIsReported)
{
    FStore->Raw("202601_1.dat", "garbage");
    const auto view = MakeView();
    // The view opens on the series that has the file and says so at once.
    view->Initialise();
    EXPECT_EQ(Child<QComboBox>(*view, "cboSensors")->currentText(), "Level");
    ASSERT_EQ(FPrompter.Calls().size(), 1u);
    EXPECT_TRUE(FPrompter.Calls()[0].Text.contains("202601_1.dat"));
    FPrompter.Clear();
    Child<QPushButton>(*view, "btnFetchData")->click();
    ASSERT_EQ(FPrompter.Calls().size(), 1u);
    EXPECT_TRUE(FPrompter.Calls()[0].Text.contains("202601_1.dat"));
}

} // namespace

namespace {

// A week of ten-second samples is more than the plot has pixel columns: the
// shown line is thinned, yet keeps the week's lowest and highest samples and
// its ends, and a wider plot gets more of the points.
TEST_F(TfrSamplesViewTest, LongSeriesIsDrawnThinnedToThePlotsColumnsKeepingItsExtremes)
{
    std::vector<TSampleRecord> records;
    for (qint64 t = At(2026, 1, 8, 13); t < At(2026, 1, 15, 11); t += 10'000)
        records.push_back({t, 20 + 5 * std::sin(double(records.size()) / 700)});
    records[31'000].Value = 99;  // a spike up
    records[45'000].Value = -40; // and one down
    FStore->Samples(202601, 1, records);
    const auto view = MakeView();
    view->Initialise();
    Choose(*view, "Level");
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    Child<QPushButton>(*view, "btnFetchData")->click();
    QCoreApplication::processEvents();

    const auto shown = [&view] { return view->Plot().LinePoints(0); };
    const QList<QPointF> narrow = shown();
    EXPECT_GT(narrow.size(), 100);
    EXPECT_LT(narrow.size(), qsizetype(records.size()) / 10) << "thinned to the plot";
    const auto values = [](const QList<QPointF>& points) {
        QList<double> v;
        for (const QPointF& p : points)
            v << p.y();
        return v;
    };
    EXPECT_TRUE(values(narrow).contains(99));
    EXPECT_TRUE(values(narrow).contains(-40));
    EXPECT_EQ(narrow.front().y(), records.front().Value);
    EXPECT_EQ(narrow.back().y(), records.back().Value);

    view->resize(1800, 500);
    QCoreApplication::processEvents();
    const QList<QPointF> wide = shown();
    EXPECT_GT(wide.size(), narrow.size()) << "more columns, more points";
    EXPECT_TRUE(values(wide).contains(99));
    EXPECT_TRUE(values(wide).contains(-40));
}

// After an unload the view opens where the data is: on the first series that
// has stored samples, and on the week up to the newest of them when nothing
// was stored in the week up to now (never before the oldest sample).
TEST_F(TfrSamplesViewTest, OpensWhereTheDataIs)
{
    struct TCase {
        const char* Name;
        std::vector<TSampleRecord> Level;
        qint64 Start;
        qint64 End;
        int Points;
    };
    const TCase cases[] = {
        {"samples of the last week", {{At(2026, 1, 9), 1}, {At(2026, 1, 14), 2}}, At(2026, 1, 8, 12), At(2026, 1, 15, 12),
         2},
        {"older samples", {{At(2025, 11, 1), 1}, {At(2025, 11, 20), 2}, {At(2025, 11, 25, 6), 3}},
         At(2025, 11, 18, 6), At(2025, 11, 25, 6), 2},
        {"older samples within two days", {{At(2025, 11, 24), 1}, {At(2025, 11, 25, 6), 3}}, At(2025, 11, 24),
         At(2025, 11, 25, 6), 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QDir(FStore->DataFolder()).removeRecursively();
        std::map<int, std::vector<TSampleRecord>> months;
        for (const TSampleRecord& r : c.Level)
            months[StoreTime::ToDateTime(r.Time).toString("yyyyMM").toInt()].push_back(r);
        for (const auto& [month, records] : months)
            FStore->Samples(month, 1, records);
        const auto view = MakeView();
        view->Initialise();
        EXPECT_EQ(Child<QComboBox>(*view, "cboSensors")->currentText(), "Level");
        EXPECT_EQ(StoreTime::FromDateTime(Child<QDateTimeEdit>(*view, "dtpStart")->dateTime()), c.Start);
        EXPECT_EQ(StoreTime::FromDateTime(Child<QDateTimeEdit>(*view, "dtpEnd")->dateTime()), c.End);
        EXPECT_TRUE(Child<QDateTimeEdit>(*view, "dtpStart")->isEnabled());
        EXPECT_EQ(PointCounts(*view).front(), c.Points);
    }
}

// The time axis's labels read as different times, also for a period without
// samples and for samples only seconds apart.
TEST_F(TfrSamplesViewTest, TimeAxisLabelsDiffer)
{
    struct TCase {
        const char* Name;
        std::vector<TSampleRecord> Level;
    };
    const TCase cases[] = {
        {"nothing in the period", {}},
        {"a week of samples", {{At(2026, 1, 9), 1}, {At(2026, 1, 14), 2}}},
        {"samples seconds apart", {{At(2026, 1, 14, 8, 0, 0), 1}, {At(2026, 1, 14, 8, 0, 20), 2}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QDir(FStore->DataFolder()).removeRecursively();
        if (!c.Level.empty())
            FStore->Samples(202601, 1, c.Level);
        const auto view = MakeView();
        view->Initialise();
        Choose(*view, "Level");
        Child<QPushButton>(*view, "btnFetchData")->click();
        QStringList labels = Chart(*view).AxisLabels(TChartAxis::X);
        const qsizetype ticks = labels.size();
        EXPECT_GE(ticks, 2);
        labels.removeDuplicates();
        EXPECT_EQ(labels.size(), ticks) << labels.join('|').toStdString();
        EXPECT_FALSE(labels.front().contains("1970")) << labels.join('|').toStdString();
    }
}

// The axes read in the regional form, as the grid does: the decimal
// separator on the value axis, the month names on the time axis.
TEST_F(TfrSamplesViewTest, AxisLabelsFollowTheRegionalSettings)
{
    struct TCase {
        QLocale Locale;
        QChar Point;
        const char* December;
    };
    const TCase cases[] = {
        {QLocale::c(), QLatin1Char('.'), "Dec"},
        {QLocale(QLocale::German, QLocale::Germany), QLatin1Char(','), "Dez"},
        {QLocale(QLocale::English, QLocale::UnitedStates), QLatin1Char('.'), "Dec"},
    };
    FStore->Samples(202512, 1, {{At(2025, 12, 20, 6), 1.25}, {At(2025, 12, 24), 2.5}, {At(2025, 12, 27, 18), 1.75}});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Locale.name().toStdString());
        const TDefaultLocale regional(c.Locale);
        const auto view = MakeView();
        view->Initialise(); // opens on the week up to the newest sample
        const QStringList values = Chart(*view).AxisLabels(TChartAxis::Y);
        const QStringList times = Chart(*view).AxisLabels(TChartAxis::X);
        const QChar other = c.Point == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
        QStringList read = values;
        read << Child<QTableView>(*view, "dbgPointSamplesDataView")->model()->index(0, 1).data().toString();
        for (const QString& label : read) {
            EXPECT_TRUE(label.contains(c.Point)) << label.toStdString();
            EXPECT_FALSE(label.contains(other)) << label.toStdString();
        }
        for (const QString& label : times)
            EXPECT_TRUE(label.contains(QLatin1String(c.December))) << label.toStdString();
    }
}

// The value axis's ticks stand at whole steps (1, 2 or 5 times a power of
// ten) and each label shows its tick exactly, in every regional form: a
// range of 9.86 to 17.14 is not labelled "10, 12, 14, 15, 17". A zoom keeps
// them so.
TEST_F(TfrSamplesViewTest, ValueAxisTicksStandAtWholeStepsItsLabelsShowExactly)
{
    struct TRange {
        const char* Name;
        std::vector<double> Values;
    };
    const TRange ranges[] = {
        {"10 to 17", {10.0, 13.5, 17.0}},
        {"fractions", {0.012, 0.037, 0.049}},
        {"thousands", {1234.0, 5678.5, 9012.25}},
        {"negative", {-3.2, -0.4, 1.1}},
    };
    const QLocale locales[] = {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                               QLocale(QLocale::English, QLocale::UnitedStates)};
    for (const QLocale& locale : locales) {
        const TDefaultLocale regional(locale);
        for (const TRange& r : ranges) {
            SCOPED_TRACE(locale.name().toStdString() + " " + r.Name);
            FStore = std::make_unique<TStoreFolder>(FProfile, 5);
            std::vector<TSampleRecord> samples;
            for (size_t i = 0; i < r.Values.size(); ++i)
                samples.push_back({At(2026, 1, 10 + int(i)), r.Values[i]});
            FStore->Samples(202601, 1, samples);
            const auto view = MakeView();
            ASSERT_TRUE(OpenOnScreen(*view));
            Choose(*view, "Level");
            Child<QPushButton>(*view, "btnFetchData")->click();
            const auto check = [&](const char* when) {
                SCOPED_TRACE(when);
                const QStringList labels = Chart(*view).AxisLabels(TChartAxis::Y);
                ASSERT_GE(labels.size(), 3) << labels.join(QLatin1Char('|')).toStdString();
                std::vector<double> read;
                for (const QString& label : labels) {
                    bool ok = false;
                    read.push_back(QLocale().toDouble(label, &ok));
                    EXPECT_TRUE(ok) << label.toStdString();
                }
                const double step = read[1] - read[0];
                ASSERT_GT(step, 0);
                const double magnitude = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
                const double mantissa = step / magnitude;
                EXPECT_TRUE(std::abs(mantissa - 1) < 1e-6 || std::abs(mantissa - 2) < 1e-6 || std::abs(mantissa - 5) < 1e-6)
                    << labels.join(QLatin1Char('|')).toStdString();
                for (size_t i = 0; i < read.size(); ++i) {
                    // Every label is a whole multiple of the step, evenly spaced.
                    EXPECT_NEAR(read[i], read[0] + double(i) * step, step * 1e-6)
                        << labels.join(QLatin1Char('|')).toStdString();
                    EXPECT_NEAR(read[i] / step, std::round(read[i] / step), 1e-6) << labels.at(int(i)).toStdString();
                }
            };
            check("shown");
            const QRectF area = Chart(*view).PlotArea();
            auto* chart = view->findChild<QWidget*>(QStringLiteral("chtPointPlot"));
            ASSERT_NE(chart, nullptr);
            const QPoint from(int(area.left() + area.width() * 0.2), int(area.top() + area.height() * 0.3));
            const QPoint to(int(area.left() + area.width() * 0.7), int(area.top() + area.height() * 0.8));
            QTest::mousePress(chart, Qt::LeftButton, {}, from);
            QTest::mouseMove(chart, to);
            QTest::mouseRelease(chart, Qt::LeftButton, {}, to);
            check("zoomed");
        }
    }
}

// The Chart Properties boxes show and hide what they name on the drawn
// chart: the title above the plot, the legend with its swatch in the line's
// colour, the value axis's title left of its labels. Unticked and ticked
// again, each comes back.
TEST_F(TfrSamplesViewTest, ChartPropertiesShowAndHideWhatTheyName)
{
    FStore->Samples(202601, 1, {{At(2026, 1, 10), 1.5}, {At(2026, 1, 14), 2.5}});
    const auto view = MakeView();
    ASSERT_TRUE(OpenOnScreen(*view));
    auto* chart = Child<QWidget>(*view, "chtPointPlot");
    const TLinePlot& plot = Chart(*view);
    const QFontMetricsF fm(chart->font());
    // Above the plot, clear of the top value label.
    const auto above = [&] { return QRectF(0, 0, chart->width(), plot.PlotArea().top() - fm.height()); };
    // Beside the plot, left of the value labels.
    const auto leftOfLabels = [&] {
        double widest = 0;
        for (const QString& label : plot.AxisLabels(TChartAxis::Y))
            widest = std::max(widest, fm.horizontalAdvance(label));
        const QRectF area = plot.PlotArea();
        return QRectF(0, area.top(), area.left() - widest - 10, area.height());
    };
    // Pixels of text (dark) or of the line's colour (bluish) in a part of the chart.
    const auto drawn = [&](const QRectF& part, bool lineColour) {
        const QImage image = chart->grab().toImage();
        int count = 0;
        for (int y = std::max(0, int(part.top())); y < std::min(image.height(), int(part.bottom())); ++y)
            for (int x = std::max(0, int(part.left())); x < std::min(image.width(), int(part.right())); ++x) {
                const QColor c = image.pixelColor(x, y);
                count += lineColour ? c.blue() > c.red() + 60 : qGray(c.rgb()) < 100;
            }
        return count;
    };
    const struct {
        const char* Box;
        bool Ticked;
        std::function<QRectF()> Part;
        bool LineColour;
    } cases[] = {
        {"cbxShowTitle", true, above, false},
        {"cbxShowLegend", false, above, true},
        {"cbxYAxisLbl", true, leftOfLabels, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Box);
        auto* box = Child<QCheckBox>(*view, c.Box);
        EXPECT_EQ(box->isChecked(), c.Ticked);
        const QPoint tick(box->height() / 2, box->height() / 2); // on the box, left of its text
        const int before = drawn(c.Part(), c.LineColour);
        EXPECT_EQ(before > 0, c.Ticked) << before;
        QTest::mouseClick(box, Qt::LeftButton, {}, tick);
        ASSERT_NE(box->isChecked(), c.Ticked);
        const int toggled = drawn(c.Part(), c.LineColour);
        EXPECT_EQ(toggled > 0, !c.Ticked) << toggled;
        QTest::mouseClick(box, Qt::LeftButton, {}, tick);
        EXPECT_EQ(drawn(c.Part(), c.LineColour), before);
    }
}

// Each Edit button asks for its text with the text's own caption and
// prompt; Cancel keeps the text, OK sets it. Show sets the chart's and the
// series' titles again; a Tamrix K6 keeps the edited axis title, which the
// grid's value column then carries.
TEST_F(TfrSamplesViewTest, EditButtonsAskForTheTextTheyName)
{
    FStore->Samples(202601, 1, {{At(2026, 1, 14), 1}});
    const auto view = MakeView();
    ASSERT_TRUE(OpenOnScreen(*view));
    const TChartPlot& plot = view->Plot();
    const struct {
        const char* Button;
        const char* Caption;
        const char* Prompt;
        std::function<QString()> Text;
        const char* AfterShow;
    } cases[] = {
        {"btnEditTitle", "Edit Chart Title", "Enter a new title for the Chart", [&] { return plot.Title(); }, "Level"},
        {"btnEditLegend", "Edit Series Name", "Enter a new name for the Series", [&] { return plot.LineName(0); },
         "Level"},
        {"btnEditAxis", "Edit Axis Title", "Enter a new title for the Vertical Axis",
         [&] { return plot.AxisTitle(TChartAxis::Y); }, "Meters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Button);
        const QString was = c.Text();
        FPrompter.Clear();
        FPrompter.QueueText(QString());
        QTest::mouseClick(Child<QPushButton>(*view, c.Button), Qt::LeftButton);
        ASSERT_EQ(FPrompter.Calls().size(), 1u);
        EXPECT_EQ(FPrompter.Calls()[0].Kind, "input");
        EXPECT_EQ(FPrompter.Calls()[0].Caption, c.Caption);
        EXPECT_EQ(FPrompter.Calls()[0].Text, c.Prompt);
        EXPECT_EQ(c.Text(), was);
        FPrompter.QueueText("Meters");
        QTest::mouseClick(Child<QPushButton>(*view, c.Button), Qt::LeftButton);
        EXPECT_EQ(c.Text(), "Meters");
    }
    Child<QPushButton>(*view, "btnFetchData")->click();
    for (const auto& c : cases)
        EXPECT_EQ(c.Text(), c.AfterShow) << c.Button;
    EXPECT_EQ(Child<QTableView>(*view, "dbgPointSamplesDataView")->model()->headerData(1, Qt::Horizontal).toString(),
              "Level (Meters)");
}

// Copy puts the chart as drawn on the clipboard.
TEST_F(TfrSamplesViewTest, CopyPutsTheDrawnChartOnTheClipboard)
{
    FStore->Samples(202601, 1, {{At(2026, 1, 10), 1.5}, {At(2026, 1, 14), 2.5}});
    const auto view = MakeView();
    ASSERT_TRUE(OpenOnScreen(*view));
    QApplication::clipboard()->clear();
    QTest::mouseClick(Child<QPushButton>(*view, "btnCopy"), Qt::LeftButton);
    const QImage copied = QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    const QImage shown = Child<QWidget>(*view, "chtPointPlot")->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied, shown);
}

// Print asks for a printer first: confirmed, the chart goes onto a landscape
// page; cancelled, nothing is printed.
TEST_F(TfrSamplesViewTest, PrintAsksForAPrinterAndPrintsLandscape)
{
    FStore->Samples(202601, 1, {{At(2026, 1, 10), 1.5}, {At(2026, 1, 14), 2.5}});
    const auto view = MakeView();
    ASSERT_TRUE(OpenOnScreen(*view));
    const QTemporaryDir out;
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
        const QString pdf = out.filePath(confirm ? "confirmed.pdf" : "cancelled.pdf");
        bool asked = false;
        // Answers the print dialog once it is up: printing to a file, named here.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->inherits("QPrintDialog"))
                return;
            asked = true;
            auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
            auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
            const int toFile = printers ? printers->findText(QStringLiteral("Print to File (PDF)")) : -1;
            if (!confirm || toFile < 0 || !file) {
                dialog->reject();
                return;
            }
            printers->setCurrentIndex(toFile);
            file->setText(pdf);
            dialog->accept();
        });
        QTest::mouseClick(Child<QPushButton>(*view, "btnPrint"), Qt::LeftButton);
        EXPECT_TRUE(asked);
        EXPECT_TRUE(FPrompter.Calls().empty());
        QFile printed(pdf);
        if (!confirm) {
            EXPECT_FALSE(printed.exists());
            continue;
        }
        ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
        const QByteArray bytes = printed.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF"));
        EXPECT_GT(bytes.size(), 8 * 1024) << "a blank page is about a kilobyte";
        const QRegularExpressionMatch page =
            QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]")).match(QString::fromLatin1(bytes));
        ASSERT_TRUE(page.hasMatch());
        EXPECT_GT(page.captured(1).toDouble(), page.captured(2).toDouble()) << "landscape";
    }
}

// Only the Chart page shows the Chart Properties.
TEST_F(TfrSamplesViewTest, ChartPropertiesAreShownOnlyWithTheChart)
{
    FStore->Samples(202601, 1, {{At(2026, 1, 14), 1}});
    const auto view = MakeView();
    ASSERT_TRUE(OpenOnScreen(*view));
    auto* pages = Child<QTabWidget>(*view, "pgcData");
    QTabBar* tabs = pages->tabBar();
    auto* properties = Child<QWidget>(*view, "gbxChartProperties");
    EXPECT_TRUE(properties->isVisible());
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(pages->indexOf(Child<QWidget>(*view, "tbsDataGrid"))).center());
    EXPECT_FALSE(properties->isVisible());
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(pages->indexOf(Child<QWidget>(*view, "tbsDataPlot"))).center());
    EXPECT_TRUE(properties->isVisible());
}

// Zoomed in by dragging on the chart, down to seconds, the time axis's
// labels still read as different times; zoomed out again as well.
TEST_F(TfrSamplesViewTest, ZoomedTimeAxisLabelsStillDiffer)
{
    FStore->Samples(202601, 1, {{At(2026, 1, 8, 13), 1}, {At(2026, 1, 12), 3}, {At(2026, 1, 15, 11), 2}});
    const auto view = MakeView();
    ASSERT_TRUE(OpenOnScreen(*view));
    auto* chart = Child<QWidget>(*view, "chtPointPlot");
    const TLinePlot& plot = Chart(*view);
    const auto distinct = [&plot](const char* step) {
        SCOPED_TRACE(step);
        QStringList labels = plot.AxisLabels(TChartAxis::X);
        const qsizetype ticks = labels.size();
        labels.removeDuplicates();
        EXPECT_EQ(labels.size(), ticks) << labels.join('|').toStdString();
    };
    distinct("the week");
    const auto [weekFrom, weekTo] = plot.AxisRange(TChartAxis::X);
    for (int drag = 0; drag < 4; ++drag) {
        DragZoom(chart, plot);
        distinct("zoomed in");
    }
    const auto [from, to] = plot.AxisRange(TChartAxis::X);
    EXPECT_LT(to - from, 10'000) << "zoomed to seconds";
    for (int click = 0; click < 20; ++click)
        QTest::mouseClick(chart, Qt::RightButton, {}, plot.PlotArea().center().toPoint());
    const auto [outFrom, outTo] = plot.AxisRange(TChartAxis::X);
    EXPECT_GT(outTo - outFrom, weekTo - weekFrom) << "zoomed out past the week";
    distinct("zoomed out");
}

// Show draws the series as a fresh view would, whatever was on show before:
// a zoom's time labels or a camera series' format do not stay behind.
TEST_F(TfrSamplesViewTest, ShowDrawsTheSameChartAfterAZoomOrThePictures)
{
    FStore->Samples(202601, 1, {{At(2026, 1, 8, 13), 1}, {At(2026, 1, 12), 3}, {At(2026, 1, 15, 11), 2}});
    FStore->Images(202601, 63, {{At(2026, 1, 12), Jpeg(8, 6, Qt::red)}});
    const auto view = MakeView();
    ASSERT_TRUE(OpenOnScreen(*view));
    auto* chart = Child<QWidget>(*view, "chtPointPlot");
    auto* show = Child<QPushButton>(*view, "btnFetchData");
    const TLinePlot& plot = Chart(*view);
    Choose(*view, "Level");
    QTest::mouseClick(show, Qt::LeftButton);
    const QStringList labels = plot.AxisLabels(TChartAxis::X);
    const QImage drawn = chart->grab().toImage();

    const auto zoom = [&] {
        DragZoom(chart, plot);
        EXPECT_NE(plot.AxisLabels(TChartAxis::X), labels) << "zoomed in";
    };
    const auto pictures = [&] {
        Choose(*view, "Camera");
        QTest::mouseClick(show, Qt::LeftButton);
        EXPECT_EQ(Child<QTabWidget>(*view, "pgcData")->currentWidget()->objectName(), "tbsImages");
        Choose(*view, "Level");
    };
    const std::pair<const char*, std::function<void()>> before[] = {
        {"a zoom", zoom},
        {"the pictures", pictures},
        {"a zoom, then the pictures", [&] { zoom(); pictures(); }},
    };
    for (const auto& [name, step] : before) {
        SCOPED_TRACE(name);
        step();
        QTest::mouseClick(show, Qt::LeftButton);
        EXPECT_EQ(plot.AxisLabels(TChartAxis::X), labels);
        EXPECT_EQ(chart->grab().toImage(), drawn);
    }
}

// Clear Local Data clears the store through its dialog, yet the chart and
// the grid keep what they show until the next Show.
TEST_F(TfrSamplesViewTest, ClearLocalDataLeavesTheShownSamplesUntilShow)
{
    FStore->Samples(202601, 1, {{At(2026, 1, 10), 1}, {At(2026, 1, 14), 2}});
    const QString month = QDir(FStore->DataFolder()).filePath("202601_1.dat");
    const auto view = MakeView();
    ASSERT_TRUE(OpenOnScreen(*view));
    ASSERT_EQ(PointCounts(*view), std::vector<int>{2});
    bool asked = false;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || dialog->objectName() != "frmClearLocalData")
            return;
        asked = true;
        dialog->findChild<QCheckBox*>("cbxClearAllData")->click();
        FPrompter.QueueResult(TModalResult::Yes);
        dialog->findChild<QPushButton*>("btnOk")->click();
        if (dialog->isVisible())
            qobject_cast<QDialog*>(dialog)->reject();
    });
    QTest::mouseClick(Child<QPushButton>(*view, "btnClearLocalData"), Qt::LeftButton);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(QFile::exists(month));
    auto* grid = Child<QTableView>(*view, "dbgPointSamplesDataView");
    EXPECT_EQ(PointCounts(*view), std::vector<int>{2});
    EXPECT_EQ(grid->model()->rowCount(), 2);
    QTest::mouseClick(Child<QPushButton>(*view, "btnFetchData"), Qt::LeftButton);
    EXPECT_EQ(PointCounts(*view), std::vector<int>{0});
    EXPECT_EQ(grid->model()->rowCount(), 0);
}

// A channel the configuration now marks unused is still offered while its
// month files are stored, so its data can be shown.
TEST_F(TfrSamplesViewTest, StoredChannelsAreListedWhenMarkedUnused)
{
    PutWord(FProfile, 96, 0); // channel 1 "Level" no longer in use
    const auto listed = [this] {
        const auto view = MakeView();
        view->Initialise();
        const auto* sensors = Child<QComboBox>(*view, "cboSensors");
        QStringList texts;
        for (int i = 0; i < sensors->count(); ++i)
            texts << sensors->itemText(i);
        return texts;
    };
    EXPECT_FALSE(listed().contains("Level"));
    FStore->Samples(202511, 1, {{At(2025, 11, 3), 1}});
    EXPECT_TRUE(listed().contains("Level")) << listed().join('|').toStdString();
}

} // namespace

namespace {

// The instant (store time, UTC) at which a zone's clocks go back in 2024;
// 27 October 01:00 UTC for a zone without a change that year.
qint64 ClocksGoBack(const QTimeZone& zone)
{
    qint64 back = At(2024, 10, 27, 1);
    const QDateTime from(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime to(QDate(2024, 12, 31), QTime(0, 0), Qt::UTC);
    for (const QTimeZone::OffsetData& t : zone.transitions(from, to))
        if (t.offsetFromUtc < zone.offsetFromUtc(t.atUtc.addSecs(-1)))
            back = StoreTime::FromDateTime(t.atUtc.toUTC());
    return back;
}

// Show All over every zone and both PC-time options: a store whose first
// sample lies in the first pass of the hour that repeats when the clocks go
// back shows every sample, not only those from the second pass on.
TEST_F(TfrSamplesViewTest, ShowAllShowsEveryStoredSampleInEveryZone)
{
    for (const char* zoneId : kTestZones) {
        const TScopedTimeZone zone(zoneId);
        ASSERT_TRUE(zone.Ok());
        const QTimeZone pc = QTimeZone::systemTimeZone();
        const qint64 back = ClocksGoBack(pc);
        for (const int option : {1, 2}) {
            SCOPED_TRACE(std::string(zoneId) + ", TimeOption " + std::to_string(option));
            TLoggerProfile profile;
            const TStoreFolder store(profile, 13); // a K9 FX keeps its UTC clock
            PutWord(profile, 2600, 1);
            PutText(profile, 2608, "Level");
            std::vector<TSampleRecord> level;
            for (int i = 0; i < 14; ++i) // from 20 minutes before the change to 110 after
                level.push_back({back + (i - 2) * 10 * 60 * 1000, double(i)});
            store.Samples(StoreTime::MonthKey(back), 1, level);
            const std::unique_ptr<TfrSamplesView> view = MakeView(profile, option, pc);
            Child<QCheckBox>(*view, "cbxShowAll")->click();
            Child<QPushButton>(*view, "btnFetchData")->click();
            EXPECT_EQ(Child<QTableView>(*view, "dbgPointSamplesDataView")->model()->rowCount(), 14);
            EXPECT_EQ(PointCounts(*view).front(), 14);
        }
    }
}

// Show All covers the store: when an unload stores more (later samples,
// a channel logged for the first time, a file the store never wrote beside
// them), the view follows without a click, and the series on show is read
// anew.
TEST_F(TfrSamplesViewTest, ShowAllFollowsTheStoreWhenItChanges)
{
    FStore->Samples(202601, 1, {{At(2026, 1, 3, 8), 1}, {At(2026, 1, 3, 9), 2}});
    auto view = MakeView();
    view->Initialise();
    auto* showAll = Child<QCheckBox>(*view, "cbxShowAll");
    showAll->click();
    ASSERT_TRUE(showAll->isChecked());
    auto* end = Child<QDateTimeEdit>(*view, "dtpEnd");
    EXPECT_EQ(StoreTime::FromDateTime(end->dateTime()), At(2026, 1, 3, 9));
    auto* sensors = Child<QComboBox>(*view, "cboSensors");
    const int listed = sensors->count();

    // The unload's store: February's samples, and channel 2 for the first
    // time; a desktop's folder settings in the Data folder.
    const TSampleStore store(FProfile);
    const TSampleStore::TSaveResult saved = store.SaveSamples(
        {{1, At(2026, 2, 4, 6), 3}, {1, At(2026, 2, 4, 7), 4}, {2, At(2026, 2, 4, 7), 5}}, {}, FPrompter);
    ASSERT_TRUE(saved.Ok());
    FStore->Raw("desktop.ini", "[.ShellClassInfo]\r\n");
    view->StoreChanged();
    EXPECT_TRUE(FPrompter.Calls().empty()) << "nothing asked";
    EXPECT_EQ(StoreTime::FromDateTime(Child<QDateTimeEdit>(*view, "dtpStart")->dateTime()), At(2026, 1, 3, 8));
    EXPECT_EQ(StoreTime::FromDateTime(end->dateTime()), At(2026, 2, 4, 7));
    EXPECT_FALSE(end->isEnabled());
    EXPECT_EQ(Child<QTableView>(*view, "dbgPointSamplesDataView")->model()->rowCount(), 4);
    EXPECT_GE(sensors->findData(2), 0) << "the channel stored first is listed";
    EXPECT_GE(sensors->count(), listed);
}

// The instants (store times, UTC) of a zone's changes in 2024, or a plain
// time in March for a zone without any.
std::vector<qint64> ZoneChanges(const QTimeZone& zone)
{
    std::vector<qint64> changes;
    const QDateTime from(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime to(QDate(2024, 12, 31), QTime(0, 0), Qt::UTC);
    for (const QTimeZone::OffsetData& t : zone.transitions(from, to))
        changes.push_back(StoreTime::FromDateTime(t.atUtc.toUTC()));
    if (changes.empty())
        changes.push_back(At(2024, 3, 31, 1));
    return changes;
}

// The chart's time axis reads in the time the grid shows (and Start and End
// are entered in): over every zone, across each of its changes, for a
// model that keeps the logger's UTC clock under each PC-time setting. Thirteen
// samples ten minutes apart, from an hour before a change (on the hour or
// half hour) to an hour after it: each tick of the axis stands at a round
// time, so on a sample, and its label is the grid's time of that sample.
TEST_F(TfrSamplesViewTest, TheTimeAxisReadsAsTheGridInEveryZone)
{
    for (const char* zoneId : kTestZones) {
        const TScopedTimeZone zone(zoneId);
        ASSERT_TRUE(zone.Ok());
        const QTimeZone pc = QTimeZone::systemTimeZone();
        for (const qint64 change : ZoneChanges(pc)) {
            for (const int type : {13, 10}) // a K9 FX keeps its UTC clock, a K9 X the logger's own time
            for (const int option : {0, 1, 2}) {
                SCOPED_TRACE(std::string(zoneId) + " at " + StoreTime::ToDateTime(change).toString(Qt::ISODate).toStdString() +
                             ", TimeOption " + std::to_string(option) + ", type " + std::to_string(type));
                TLoggerProfile profile;
                const TStoreFolder store(profile, type);
                PutWord(profile, 2600, 1);
                PutText(profile, 2608, "Level");
                std::vector<TSampleRecord> level;
                for (int i = 0; i < 13; ++i) // from an hour before the change to an hour after
                    level.push_back({change + (i - 6) * 10 * 60 * 1000, double(i)});
                StoreByMonth(store, 1, level);
                const std::unique_ptr<TfrSamplesView> view = MakeView(profile, option, pc);
                if (!Child<QCheckBox>(*view, "cbxShowAll")->isChecked())
                    Child<QCheckBox>(*view, "cbxShowAll")->click();
                Child<QPushButton>(*view, "btnFetchData")->click();
                const QAbstractItemModel* grid = Child<QTableView>(*view, "dbgPointSamplesDataView")->model();
                ASSERT_EQ(grid->rowCount(), 13);
                const QStringList labels = Chart(*view).AxisLabels(TChartAxis::X);
                const std::vector<double> ticks = Chart(*view).AxisTicks(TChartAxis::X);
                ASSERT_GE(labels.size(), 2) << labels.join('|').toStdString();
                ASSERT_EQ(labels.size(), qsizetype(ticks.size()));
                const double first = Chart(*view).AxisRange(TChartAxis::X).first; // the first sample
                for (qsizetype tick = 0; tick < labels.size(); ++tick) {
                    // Each tick stands at a round time, so on a sample ten
                    // minutes from the change. The grid's "… HH:mm:ss", the
                    // axis's "dd MMM hh:mm".
                    const double sample = (ticks[size_t(tick)] - first) / (10 * 60 * 1000);
                    ASSERT_EQ(sample, std::round(sample)) << "tick " << tick << ": " << labels[tick].toStdString();
                    const QString row = grid->index(int(sample), 0).data().toString();
                    EXPECT_EQ(labels[tick].right(5), row.right(8).left(5))
                        << "tick " << tick << ": " << labels[tick].toStdString() << " against " << row.toStdString();
                }
            }
        }
    }
}

// On the screen, the chart's time axis is labelled at round steps of the
// PC's time (half hours, hours, three hours...) at round PC times, for a
// K9 FX, which keeps its logger's UTC clock, shown in PC time: over a day
// and over a few hours across each clock change of Berlin, Lord Howe and
// Kiritimati, a round time the change skips has no label and one it
// repeats has two, and after the change the labels stay round.
TEST_F(TfrSamplesViewTest, TheTimeAxisIsLabelledAtRoundPcTimesAcrossClockChanges)
{
    const std::vector<TClockChange> cases = ClockChangesOfThreeZones();
    constexpr qint64 kMinute = 60 * 1000;
    const std::pair<const char*, qint64> spans[] = {{"a day", 24 * 60 * kMinute}, {"three hours", 3 * 60 * kMinute}};
    for (const TClockChange& c : cases) {
        const TScopedTimeZone zone(c.Zone);
        ASSERT_TRUE(zone.Ok());
        const QTimeZone pc = QTimeZone::systemTimeZone();
        // The PC time of an instant (ms since 1970), as ms since 1970 of its fields.
        const auto shown = [&pc](qint64 instant) {
            return instant + qint64(pc.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(instant, Qt::UTC))) * 1000;
        };
        for (const auto& [spanName, span] : spans) {
            SCOPED_TRACE(std::string(c.Zone) + " " + c.Change.toString(Qt::ISODate).toStdString() + ", " + spanName);
            TLoggerProfile profile;
            const TStoreFolder store(profile, 13);
            PutWord(profile, 2600, 1);
            PutText(profile, 2608, "Level");
            // Samples every seven minutes, the first 13 minutes past a round
            // time, across the change.
            const qint64 change = StoreTime::FromDateTime(c.Change);
            std::vector<TSampleRecord> level;
            for (qint64 t = change - span / 2 + 13 * kMinute; t <= change + span / 2; t += 7 * kMinute)
                level.push_back({t, double(level.size() % 5)});
            StoreByMonth(store, 1, level);
            const std::unique_ptr<TfrSamplesView> view = MakeView(profile, int(TTimeOption::LocalDaylight), pc);
            view->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
            if (!Child<QCheckBox>(*view, "cbxShowAll")->isChecked())
                Child<QCheckBox>(*view, "cbxShowAll")->click();
            QTest::mouseClick(Child<QPushButton>(*view, "btnFetchData"), Qt::LeftButton);
            ASSERT_EQ(Child<QTableView>(*view, "dbgPointSamplesDataView")->model()->rowCount(), int(level.size()));
            const TLinePlot& plot = Chart(*view);
            // The axis counts ms since 1970 of the stored UTC instants.
            const auto [from, to] = plot.AxisRange(TChartAxis::X);
            ExpectRoundTimeTicks(plot.AxisTicks(TChartAxis::X), qint64(std::ceil(from)), qint64(std::floor(to)), shown);
            // Each label reads the PC's time of its tick.
            const QStringList labels = plot.AxisLabels(TChartAxis::X);
            const std::vector<double> ticks = plot.AxisTicks(TChartAxis::X);
            ASSERT_EQ(labels.size(), qsizetype(ticks.size()));
            for (size_t i = 0; i < ticks.size(); ++i)
                EXPECT_EQ(labels[qsizetype(i)],
                          QLocale().toString(QDateTime::fromMSecsSinceEpoch(shown(qint64(ticks[i])), Qt::UTC),
                                             QStringLiteral("dd MMM hh:mm")));
        }
    }
}

// A K8 whose sensors are not configured yet: each stored channel is named by
// its id in the list, the chart and the grid's value column.
TEST_F(TfrSamplesViewTest, ChannelsWithoutANameAreNamedByTheirId)
{
    TLoggerProfile profile;
    const TStoreFolder store(profile, 17);
    store.Samples(202601, 1, {{At(2026, 1, 14), 1}});
    store.Samples(202601, 2, {{At(2026, 1, 14), 2}});
    auto view = std::make_unique<TfrSamplesView>(nullptr);
    view->LoggerProfile = &profile;
    view->Prompter = &FPrompter;
    view->Clock = &FClock;
    view->Zone = QTimeZone(QByteArrayLiteral("UTC"));
    view->resize(900, 500);
    view->Initialise();
    auto* sensors = Child<QComboBox>(*view, "cboSensors");
    QStringList texts;
    for (int i = 0; i < sensors->count(); ++i)
        texts << sensors->itemText(i);
    EXPECT_EQ(texts, (QStringList{"ID 1", "ID 2"}));
    Choose(*view, "ID 2");
    Child<QPushButton>(*view, "btnFetchData")->click();
    EXPECT_EQ(Chart(*view).LineName(0), "ID 2");
    const QAbstractItemModel* grid = Child<QTableView>(*view, "dbgPointSamplesDataView")->model();
    EXPECT_EQ(grid->headerData(1, Qt::Horizontal).toString(), "ID 2");
}

} // namespace

} // namespace tfr_samples_view_test
