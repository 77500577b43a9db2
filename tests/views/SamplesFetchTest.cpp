#include "SamplesFetch.h"

#include "ViewsFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const QTimeZone kPlusTen(10 * 3600); // a zone ten hours ahead of UTC: bias -600 minutes

TEST(SamplesFetchTest, MonthWalk)
{
    struct TCase {
        const char* Name;
        qint64 Start;
        qint64 End;
        std::vector<int> Months;
    };
    const TCase cases[] = {
        {"inside one month", At(2024, 3, 3, 10), At(2024, 3, 10, 9), {202403}},
        {"across the year end", At(2023, 11, 20), At(2024, 2, 5), {202311, 202312, 202401, 202402}},
        {"end at midnight of the 1st reads that month", At(2024, 1, 15), At(2024, 2, 1), {202401, 202402}},
        {"end before start", At(2024, 5, 1), At(2024, 3, 1), {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(MonthsBetween(c.Start, c.End), c.Months);
    }
}

class SamplesFetchStoreTest : public ::testing::Test {
protected:
    std::vector<qint64> Times(const TFetchResult& r, bool grid = false) const
    {
        std::vector<qint64> out;
        for (const TFetchRow& row : r.Rows)
            out.push_back(grid ? row.GridTime : row.ChartTime);
        return out;
    }
    TLoggerProfile FProfile;
};

TEST_F(SamplesFetchStoreTest, BothBoundsIncludedAcrossMonthsAndOtherIdsLeftOut)
{
    const TStoreFolder store(FProfile, 5);
    const qint64 start = At(2023, 11, 20, 6);
    const qint64 end = At(2024, 2, 5, 18);
    store.Samples(202310, 5, {{At(2023, 10, 31, 23), 1}});
    store.Samples(202311, 5, {{start - 1, 2}, {start, 3}, {At(2023, 11, 30), 4}});
    store.Samples(202312, 5, {{At(2023, 12, 24), 5}});
    // January left without a file: skipped without a word.
    store.Samples(202402, 5, {{end, 6}, {end + 1, 7}});
    store.Samples(202312, 6, {{At(2023, 12, 25), 99}});

    const TFetchResult r = FetchSamples(FProfile, 5, start, end, {});
    ASSERT_TRUE(r.Status.Ok()) << r.Status.Message.toStdString();
    EXPECT_FALSE(r.Camera);
    EXPECT_EQ(r.Months, (std::vector<int>{202311, 202312, 202401, 202402}));
    EXPECT_EQ(Times(r), (std::vector<qint64>{start, At(2023, 11, 30), At(2023, 12, 24), end}));
    std::vector<double> values;
    for (const TFetchRow& row : r.Rows)
        values.push_back(row.Value);
    EXPECT_EQ(values, (std::vector<double>{3, 4, 5, 6}));
}

TEST_F(SamplesFetchStoreTest, NaNStaysAGapNotZero)
{
    const TStoreFolder store(FProfile, 8);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    store.Samples(202405, 1, {{At(2024, 5, 1, 1), 1.5}, {At(2024, 5, 1, 2), nan}, {At(2024, 5, 1, 3), 0}});
    const TFetchResult r = FetchSamples(FProfile, 1, At(2024, 5, 1), At(2024, 5, 2), {});
    ASSERT_EQ(r.Rows.size(), 3u);
    EXPECT_EQ(r.Rows[0].Value, 1.5);
    EXPECT_TRUE(std::isnan(r.Rows[1].Value));
    EXPECT_EQ(r.Rows[2].Value, 0.0);
}

TEST_F(SamplesFetchStoreTest, LoggerUtcModelsShiftPeriodAndGridButNotChart)
{
    struct TCase {
        const char* Name;
        int Type;
        int TimeOption;
        qint64 Start;
        qint64 End;
        std::vector<qint64> Chart;
        std::vector<qint64> Grid;
        int FirstMonth;
    };
    const std::vector<TSampleRecord> stored{{At(2024, 3, 1, 0), 1}, {At(2024, 3, 1, 2), 2}, {At(2024, 3, 1, 10), 3},
                                            {At(2024, 3, 1, 12), 4}};
    const TCase cases[] = {
        {"K9 FX, standard time ten hours ahead", 13, 1, At(2024, 3, 1, 10), At(2024, 3, 1, 12),
         {At(2024, 3, 1, 0), At(2024, 3, 1, 2)}, {At(2024, 3, 1, 10), At(2024, 3, 1, 12)}, 202403},
        {"K9 FX, logger time shown as it is", 13, 0, At(2024, 3, 1, 10), At(2024, 3, 1, 12),
         {At(2024, 3, 1, 10), At(2024, 3, 1, 12)}, {At(2024, 3, 1, 10), At(2024, 3, 1, 12)}, 202403},
        {"K8 is never shifted", 17, 1, At(2024, 3, 1, 10), At(2024, 3, 1, 12),
         {At(2024, 3, 1, 10), At(2024, 3, 1, 12)}, {At(2024, 3, 1, 10), At(2024, 3, 1, 12)}, 202403},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLoggerProfile profile;
        const TStoreFolder store(profile, c.Type);
        store.Samples(202403, 4, stored);
        const TFetchResult r = FetchSamples(profile, 4, c.Start, c.End, {c.TimeOption, kPlusTen});
        ASSERT_TRUE(r.Status.Ok());
        std::vector<qint64> chart, grid;
        for (const TFetchRow& row : r.Rows) {
            chart.push_back(row.ChartTime);
            grid.push_back(row.GridTime);
        }
        EXPECT_EQ(chart, c.Chart);
        EXPECT_EQ(grid, c.Grid);
        ASSERT_FALSE(r.Months.empty());
        EXPECT_EQ(r.Months.front(), c.FirstMonth);
    }
}

TEST_F(SamplesFetchStoreTest, ConvertedStartBeforeMidnightReadsThePreviousMonth)
{
    const TStoreFolder store(FProfile, 12);
    store.Samples(202402, 2, {{At(2024, 2, 29, 20), 7}});
    // 05:00 to 08:00 on 1 March, ten hours ahead, is 19:00 to 22:00 on 29 February.
    const TFetchResult r = FetchSamples(FProfile, 2, At(2024, 3, 1, 5), At(2024, 3, 1, 8), {1, kPlusTen});
    EXPECT_EQ(r.Months, (std::vector<int>{202402}));
    ASSERT_EQ(r.Rows.size(), 1u);
    EXPECT_EQ(r.Rows[0].GridTime, At(2024, 3, 1, 6));
}

TEST_F(SamplesFetchStoreTest, CameraIdHandsOverOnlyOnTheModelThatStoresPicturesThere)
{
    struct TCase {
        const char* Name;
        int Type;
        int Id;
        bool Camera;
    };
    const TCase cases[] = {
        {"K6 camera", 5, 63, true},         {"K9 X camera", 10, 127, true}, {"K9 FX camera", 13, 127, true},
        {"K8 camera", 17, -376, true},      {"63 on a K9 FX is a series", 13, 63, false},
        {"-1 on a K4 is a series", 8, -1, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLoggerProfile profile;
        const TStoreFolder store(profile, c.Type);
        store.Samples(202401, c.Id, {{At(2024, 1, 2), 1}});
        const TFetchResult r = FetchSamples(profile, c.Id, At(2024, 1, 1), At(2024, 1, 31), {});
        EXPECT_EQ(r.Camera, c.Camera);
        EXPECT_EQ(r.Rows.size(), c.Camera ? 0u : 1u);
    }
}

TEST_F(SamplesFetchStoreTest, UnreadableMonthStopsWithAnErrorAndKeepsEarlierRows)
{
    const TStoreFolder store(FProfile, 5);
    store.Samples(202311, 3, {{At(2023, 11, 2), 1}});
    store.Raw("202312_3.dat", QByteArray("VTLS\x01\x00\x01\x00", 8) + QByteArray(16, '\xFF'));
    store.Samples(202401, 3, {{At(2024, 1, 2), 1}});
    const TFetchResult r = FetchSamples(FProfile, 3, At(2023, 11, 1), At(2024, 1, 31), {});
    EXPECT_FALSE(r.Status.Ok());
    EXPECT_TRUE(r.Status.Message.contains("202312_3.dat")) << r.Status.Message.toStdString();
    EXPECT_EQ(Times(r), (std::vector<qint64>{At(2023, 11, 2)}));
}

TEST_F(SamplesFetchStoreTest, CameraPicturesOfThePeriodInLocalTime)
{
    struct TCase {
        const char* Name;
        int Type;
        int TimeOption;
        std::vector<qint64> Listed;
    };
    const QByteArray jpeg("\xFF\xD8\xFF\xD9", 4);
    const TCase cases[] = {
        {"K9 FX, ten hours ahead: stored 00:00 to 02:00 listed as 10:00 to 12:00", 13, 1,
         {At(2024, 7, 1, 10), At(2024, 7, 1, 11), At(2024, 7, 1, 12)}},
        {"K9 X is never shifted", 10, 1, {At(2024, 7, 1, 10), At(2024, 7, 1, 12)}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLoggerProfile profile;
        const TStoreFolder store(profile, c.Type);
        store.Images(202407, 127,
                     {{At(2024, 7, 1, 0), jpeg}, {At(2024, 7, 1, 1), {}}, {At(2024, 7, 1, 2), jpeg},
                      {At(2024, 7, 1, 10), jpeg}, {At(2024, 7, 1, 12), jpeg}, {At(2024, 7, 1, 12) + 1, jpeg}});
        store.Images(202406, 127, {{At(2024, 6, 30, 23), jpeg}});
        const TCameraFetch r = FetchCameraImages(profile, At(2024, 7, 1, 10), At(2024, 7, 1, 12), {c.TimeOption, kPlusTen});
        ASSERT_TRUE(r.Status.Ok()) << r.Status.Message.toStdString();
        std::vector<qint64> listed;
        for (const TCameraRow& row : r.Rows)
            listed.push_back(row.GridTime);
        EXPECT_EQ(listed, c.Listed);
    }
}

TEST(SamplesFetchTitlesTest, NamesUnitsAndFormats)
{
    struct TCase {
        const char* Name;
        int Type;
        int Id;
        bool Clear;
        bool Set;
        QString Chart;
        QString Series;
        bool SetsAxis;
        QString Axis;
    };
    const TCase cases[] = {
        {"K9 X id 20 names channel 20", 10, 20, false, true, "Ch20", "Ch20 (mm)", true, "mm"},
        {"K9 FX id 21 names channel 1", 13, 21, false, true, "Ch1", "Ch1 (m3)", true, "m3"},
        {"K6 battery id 7 names the first channel, no unit", 5, 7, false, true, "Ch1", "Ch1", false, ""},
        {"K4 FX series without unit, axis with unit", 12, 2, false, true, "Ch2", "Ch2", true, "degC"},
        {"id 0 clears the titles", 13, 0, true, false, "", "", false, ""},
        {"id 250 clears the titles", 17, 250, true, false, "", "", false, ""},
        {"Brellow GT leaves titles", 16, 1, false, false, "", "", false, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLoggerProfile p;
        p.SetLoggerType(c.Type);
        // Channel names and units at the places each model keeps them.
        if (c.Type == 10) {
            PutText(p, 2002 + 400 * 19, "Ch20");
            PutText(p, 2066 + 400 * 19, "mm");
        } else if (c.Type == 13) {
            PutText(p, 2608, "Ch1");
            PutText(p, 2628, "m3");
        } else if (c.Type == 5) {
            PutText(p, 98, "Ch1");
        } else if (c.Type == 12) {
            PutText(p, 64 + 72, "Ch2");
            PutText(p, 80 + 72, "degC");
        }
        const TSeriesTitles t = SeriesTitles(p, c.Id);
        EXPECT_EQ(t.ClearTitles, c.Clear);
        EXPECT_EQ(t.Set, c.Set);
        EXPECT_EQ(t.ChartTitle, c.Chart);
        EXPECT_EQ(t.SeriesTitle, c.Series);
        EXPECT_EQ(t.SetsAxisTitle, c.SetsAxis);
        EXPECT_EQ(t.AxisTitle, c.Axis);
    }
}

TEST(SamplesFetchTitlesTest, FormatIndexFollowsTheIdRemainderWithItsSign)
{
    TLoggerProfile p;
    p.SetLoggerType(10);
    // Ids whose remainder by 20 is 0 or negative use the fallback format.
    for (const int id : {0, 20, 40, -376, -1}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(SeriesDisplayFormat(p, id), "00.00");
    }
    // A derived series is shown in its channel's format (21 is channel 1's minimum).
    EXPECT_EQ(SeriesDisplayFormat(p, 21), SeriesDisplayFormat(p, 1));
}

} // namespace
