// ctest-label: regional
#include "SamplesFetch.h"

#include "ViewsFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace samples_fetch_test {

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
    // A month is written as year * 100 + month, and the walk goes from 202312 to 202401. The
    // months of both bounds are included, because the end instant itself belongs to the period: an
    // end at 00:00 on 1 February still needs February's file. An end before the start gives an
    // empty list.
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

// The test framework builds a new fixture for each test, so FProfile starts fresh every time.
// Tests that loop over several logger types use a local profile instead, so that no case inherits
// the store or type of the one before.
class SamplesFetchStoreTest : public ::testing::Test {
protected:
    // Takes one time column out of the rows in the order they were fetched: the chart's time by
    // default, the grid's on request. A comparison with its result therefore checks order as well
    // as content.
    std::vector<qint64> Times(const TSamplesFetchResult& r, bool grid = false) const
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
    // The fetch is handed only the profile, so that is how it finds this store. The folder object
    // is a named local so that it lives until the fetch is over.
    const TStoreFolder store(FProfile, 5);
    const qint64 start = At(2023, 11, 20, 6);
    const qint64 end = At(2024, 2, 5, 18);
    // A row in the month before the period, which must appear neither in the rows nor in the list
    // of months.
    store.Samples(202310, 5, {{At(2023, 10, 31, 23), 1}});
    // One millisecond before the start is left out and the start itself is kept; the February rows
    // do the same at the end.
    store.Samples(202311, 5, {{start - 1, 2}, {start, 3}, {At(2023, 11, 30), 4}});
    store.Samples(202312, 5, {{At(2023, 12, 24), 5}});
    // January left without a file: skipped without a word.
    store.Samples(202402, 5, {{end, 6}, {end + 1, 7}});
    // This row lies inside the period but under id 6. Its value 99 would stand out if ids were
    // mixed up.
    store.Samples(202312, 6, {{At(2023, 12, 25), 99}});

    const TSamplesFetchResult r = FetchSamples(FProfile, 5, start, end, {});
    ASSERT_TRUE(r.Status.Ok()) << r.Status.Message.toStdString();
    EXPECT_FALSE(r.Camera);
    // January is listed although it has no file: the list holds the months of the period, not the
    // files found.
    EXPECT_EQ(r.Months, (std::vector<int>{202311, 202312, 202401, 202402}));
    EXPECT_EQ(Times(r), (std::vector<qint64>{start, At(2023, 11, 30), At(2023, 12, 24), end}));
    std::vector<double> values;
    for (const TFetchRow& row : r.Rows)
        values.push_back(row.Value);
    // Values 1, 2 and 7 lie outside the bounds and 99 belongs to the other id, which leaves 3 to
    // 6.
    EXPECT_EQ(values, (std::vector<double>{3, 4, 5, 6}));
}

TEST_F(SamplesFetchStoreTest, NaNStaysAGapNotZero)
{
    const TStoreFolder store(FProfile, 8);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A true zero stands beside the NaN, so the test can tell a gap that became zero from a
    // measured zero.
    store.Samples(202405, 1, {{At(2024, 5, 1, 1), 1.5}, {At(2024, 5, 1, 2), nan}, {At(2024, 5, 1, 3), 0}});
    const TSamplesFetchResult r = FetchSamples(FProfile, 1, At(2024, 5, 1), At(2024, 5, 2), {});
    ASSERT_EQ(r.Rows.size(), 3u);
    EXPECT_EQ(r.Rows[0].Value, 1.5);
    // NaN is not equal even to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(r.Rows[1].Value));
    EXPECT_EQ(r.Rows[2].Value, 0.0);
}

TEST_F(SamplesFetchStoreTest, InfiniteValuesAreKeptAsStored)
{
    const TStoreFolder store(FProfile, 13);
    const double inf = std::numeric_limits<double>::infinity();
    // Both signs are stored, since a filter meant for NaN could also drop or change infinities.
    store.Samples(202405, 1, {{At(2024, 5, 1, 1), inf}, {At(2024, 5, 1, 2), -inf}});
    const TSamplesFetchResult r = FetchSamples(FProfile, 1, At(2024, 5, 1), At(2024, 5, 2), {});
    ASSERT_EQ(r.Rows.size(), 2u);
    EXPECT_EQ(r.Rows[0].Value, inf);
    EXPECT_EQ(r.Rows[1].Value, -inf);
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
    // The rows at 0, 2, 10 and 12 o'clock are placed so that the period finds exactly two of them
    // whether it is shifted by ten hours or not. Which two come back shows whether the shift took
    // place.
    const std::vector<TSampleRecord> stored{{At(2024, 3, 1, 0), 1}, {At(2024, 3, 1, 2), 2}, {At(2024, 3, 1, 10), 3},
                                            {At(2024, 3, 1, 12), 4}};
    // In the first case 10:00 to 12:00 becomes 00:00 to 02:00 for the search. The chart keeps the
    // stored times, while the grid adds the ten hours back and shows 10:00 and 12:00. Option 0
    // turns the shift off, and the K8 ignores the option, so in both of those cases chart and grid
    // agree.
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
        const TSamplesFetchResult r = FetchSamples(profile, 4, c.Start, c.End, {c.TimeOption, kPlusTen});
        ASSERT_TRUE(r.Status.Ok());
        std::vector<qint64> chart, grid;
        for (const TFetchRow& row : r.Rows) {
            chart.push_back(row.ChartTime);
            grid.push_back(row.GridTime);
        }
        EXPECT_EQ(chart, c.Chart);
        EXPECT_EQ(grid, c.Grid);
        // front() on an empty list is undefined, so the test has to stop here if no month was
        // read.
        ASSERT_FALSE(r.Months.empty());
        EXPECT_EQ(r.Months.front(), c.FirstMonth);
    }
}

TEST_F(SamplesFetchStoreTest, ConvertedStartBeforeMidnightReadsThePreviousMonth)
{
    const TStoreFolder store(FProfile, 12);
    store.Samples(202402, 2, {{At(2024, 2, 29, 20), 7}});
    // 05:00 to 08:00 on 1 March, ten hours ahead, is 19:00 to 22:00 on 29 February.
    const TSamplesFetchResult r = FetchSamples(FProfile, 2, At(2024, 3, 1, 5), At(2024, 3, 1, 8), {1, kPlusTen});
    // The whole converted period lies in February, so March is not read, though both bounds asked
    // for are March times.
    EXPECT_EQ(r.Months, (std::vector<int>{202402}));
    ASSERT_EQ(r.Rows.size(), 1u);
    // The stored 20:00 plus ten hours is 06:00 on the next day, which in this leap year is 1
    // March.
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
    // The camera's id depends on the model: 63, 127 or -376. The last two cases show that neither
    // the number 63 nor a negative id is enough by itself to mean a camera.
    const TCase cases[] = {
        {"K6 camera", 5, 63, true},         {"K9 X camera", 10, 127, true}, {"K9 FX camera", 13, 127, true},
        {"K8 camera", 17, -376, true},      {"63 on a K9 FX is a series", 13, 63, false},
        {"-1 on a K4 is a series", 8, -1, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLoggerProfile profile;
        const TStoreFolder store(profile, c.Type);
        // A sample is stored under the camera id too, so an empty result means that the id was
        // handed over and not that there was nothing to find.
        store.Samples(202401, c.Id, {{At(2024, 1, 2), 1}});
        const TSamplesFetchResult r = FetchSamples(profile, c.Id, At(2024, 1, 1), At(2024, 1, 31), {});
        EXPECT_EQ(r.Camera, c.Camera);
        EXPECT_EQ(r.Rows.size(), c.Camera ? 0u : 1u);
    }
}

TEST_F(SamplesFetchStoreTest, UnreadableMonthStopsWithAnErrorAndKeepsEarlierRows)
{
    const TStoreFolder store(FProfile, 5);
    store.Samples(202311, 3, {{At(2023, 11, 2), 1}});
    // The name follows the store's month_id pattern, so the fetch for id 3 meets this file in
    // December. The length 8 is given because the text contains zero bytes, at the first of which
    // a plain C string would end.
    store.Raw("202312_3.dat", QByteArray("VTLS\x01\x00\x01\x00", 8) + QByteArray(16, '\xFF'));
    store.Samples(202401, 3, {{At(2024, 1, 2), 1}});
    const TSamplesFetchResult r = FetchSamples(FProfile, 3, At(2023, 11, 1), At(2024, 1, 31), {});
    EXPECT_FALSE(r.Status.Ok());
    EXPECT_TRUE(r.Status.Message.contains("202312_3.dat")) << r.Status.Message.toStdString();
    // November's row survives the error. January has a readable file, but its row is missing
    // because the walk ends at the month that failed.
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
    // The K9 FX searches the stored times 00:00 to 02:00 and lists them ten hours later. Its 11:00
    // entry has no picture bytes and is listed all the same. The K9 X searches 10:00 to 12:00 as
    // stored and finds two.
    const TCase cases[] = {
        {"K9 FX, ten hours ahead: stored 00:00 to 02:00 listed as 10:00 to 12:00", 13, 1,
         {At(2024, 7, 1, 10), At(2024, 7, 1, 11), At(2024, 7, 1, 12)}},
        {"K9 X is never shifted", 10, 1, {At(2024, 7, 1, 10), At(2024, 7, 1, 12)}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLoggerProfile profile;
        const TStoreFolder store(profile, c.Type);
        // The last picture is one millisecond past the end, so it is left out even where nothing
        // is shifted.
        store.Images(202407, 127,
                     {{At(2024, 7, 1, 0), jpeg}, {At(2024, 7, 1, 1), {}}, {At(2024, 7, 1, 2), jpeg},
                      {At(2024, 7, 1, 10), jpeg}, {At(2024, 7, 1, 12), jpeg}, {At(2024, 7, 1, 12) + 1, jpeg}});
        // The shifted period starts at midnight on 1 July exactly, so this picture from an hour
        // earlier must stay out.
        store.Images(202406, 127, {{At(2024, 6, 30, 23), jpeg}});
        // No id is passed: the fetch works from the profile, and the pictures were stored under
        // 127, the camera id of both models.
        const TCameraFetch r = FetchCameraImages(profile, At(2024, 7, 1, 10), At(2024, 7, 1, 12), {c.TimeOption, kPlusTen});
        ASSERT_TRUE(r.Status.Ok()) << r.Status.Message.toStdString();
        std::vector<qint64> listed;
        for (const TCameraRow& row : r.Rows)
            listed.push_back(row.GridTime);
        EXPECT_EQ(listed, c.Listed);
    }
}

// Where each model keeps channel k's (0-based) name and unit: byte of
// channel 1's name, of its unit (-1: none) and the record length.
struct TNamePlace {
    int Type;
    int Channels;
    int NameAt;
    int UnitAt;
    // Name and unit move on by the same step. Channel 2 of the K8, for instance, has its name at
    // 4544 + 108 = 4652 and its unit at 4565 + 108 = 4673.
    int Stride;
};
constexpr TNamePlace kNamePlaces[] = {
    {5, 6, 98, -1, 164},     {8, 4, 10, -1, 164},     {11, 4, 262, -1, 164},
    {10, 20, 2002, 2066, 400}, {12, 6, 64, 80, 72},     {13, 20, 2608, 2628, 200},
    {14, 6, 372, 392, 80},   {15, 10, 56, 88, 40},    {17, 50, 4544, 4565, 108},
    {18, 50, 4544, 4565, 108},
};

// A profile of the type whose channel n is named "C<n>" with the unit "u<n>".
void NameEveryChannel(TLoggerProfile& p, int type, int16_t logFlags = 0)
{
    p.SetLoggerType(type);
    p.LogFlags = logFlags;
    // A type without a row in the table, such as 16, gets its type and flags but no names.
    for (const TNamePlace& place : kNamePlaces) {
        if (place.Type != type)
            continue;
        // k counts from 0 and the names from 1. Channel 20 of the K9 FX has k = 19, so "C20" goes
        // to 2608 + 200 * 19 = 6408 and "u20" to 6428.
        for (int k = 0; k < place.Channels; ++k) {
            PutText(p, place.NameAt + place.Stride * k, "C" + QByteArray::number(k + 1));
            if (place.UnitAt >= 0)
                PutText(p, place.UnitAt + place.Stride * k, "u" + QByteArray::number(k + 1));
        }
    }
}

TEST(SamplesFetchTitlesTest, EveryModelNamesTheSensorTheSeriesBelongsTo)
{
    struct TCase {
        const char* Name;
        int Type;
        int16_t LogFlags;
        int Id;
        QString Chart;
        QString Series;
        // False where the axis title is to be left alone. True with an empty Axis, as for a
        // battery, means that the axis title is set to nothing.
        bool SetsAxis;
        QString Axis;
    };
    // Ids come in blocks, one per kind of value. Types 5, 8 and 11 use blocks of ten (12 is
    // channel 2's minimum), types 17 and 18 blocks of fifty (75 - 50 = channel 25), the others
    // blocks of twenty (67 - 60 = channel 7). On the K9 FX flag 8, the sampler, changes the upper
    // blocks: 91 is channel 11 without it and channel 1 with it, and 116 is channel 16 or channel
    // 6.
    const TCase cases[] = {
        {"K6 channel 2", 5, 0, 2, "C2", "C2", false, ""},
        {"K6 channel 2 minimum", 5, 0, 12, "C2", "C2", false, ""},
        {"K6 channel 6 flow/total", 5, 0, 46, "C6", "C6", false, ""},
        {"K6 battery", 5, 0, 7, "Battery Voltage", "Battery Voltage", false, ""},
        {"K6 internal temperature", 5, 0, 9, "Internal Temperature", "Internal Temperature", false, ""},
        {"K4 channel 4 deviation", 8, 0, 34, "C4", "C4", false, ""},
        {"K4 supply", 8, 0, 8, "Supply Voltage", "Supply Voltage", false, ""},
        {"Brellow supply under 7", 11, 0, 7, "Supply Voltage", "Supply Voltage", false, ""},
        {"Brellow RSSI under 8", 11, 0, 8, "RSSI", "RSSI", false, ""},
        {"Brellow channel 3 maximum", 11, 0, 23, "C3", "C3", false, ""},
        {"K9 X channel 20", 10, 0, 20, "C20", "C20 (u20)", true, "u20"},
        {"K9 X channel 1 minimum", 10, 0, 21, "C1", "C1 (u1)", true, "u1"},
        {"K9 X channel 20 flow/total", 10, 0, 100, "C20", "C20 (u20)", true, "u20"},
        {"K4 FX channel 1 minimum", 12, 0, 21, "C1", "C1", true, "u1"},
        {"K4 FX channel 6 check count", 12, 0, 106, "C6", "C6", true, "u6"},
        {"K4 FX battery has no channel unit", 12, 0, 7, "Battery Voltage", "Battery Voltage", true, ""},
        {"K4 FX internal temperature", 12, 0, 9, "Internal Temperature", "Internal Temperature", true, ""},
        {"K9 FX channel 1 minimum", 13, 0, 21, "C1", "C1 (u1)", true, "u1"},
        {"K9 FX channel 7 deviation", 13, 0, 67, "C7", "C7 (u7)", true, "u7"},
        {"K9 FX 91 without sampler: channel 11 flow/total", 13, 0, 91, "C11", "C11 (u11)", true, "u11"},
        {"K9 FX 91 with sampler: channel 1 on trigger", 13, 8, 91, "C1", "C1 (u1)", true, "u1"},
        {"K9 FX 81 with sampler: channel 1 on sample", 13, 8, 81, "C1", "C1 (u1)", true, "u1"},
        {"K9 FX 116 with sampler: channel 6 bottle first", 13, 8, 116, "C6", "C6 (u6)", true, "u6"},
        {"K9 FX 116 without sampler: channel 16 check count", 13, 0, 116, "C16", "C16 (u16)", true, "u16"},
        {"K9 FX 85 with sampler: channel 5 flow/total", 13, 8, 85, "C5", "C5 (u5)", true, "u5"},
        {"K9 FX SMS received", 13, 0, 121, "SMS Received", "SMS Received", true, ""},
        {"K9 FX voice call", 13, 0, 122, "Voice Call", "Voice Call", true, ""},
        {"K9 FX image taken", 13, 0, 123, "Image Taken", "Image Taken", true, ""},
        {"Brellow FX channel 6 deviation", 14, 0, 66, "C6", "C6 (u6)", true, "u6"},
        {"Brellow FX supply under 7", 14, 0, 7, "Supply Voltage", "Supply Voltage", true, ""},
        {"Brellow FX SMS received", 14, 0, 121, "SMS Received", "SMS Received", true, ""},
        {"Brellow FX latitude", 14, 0, 124, "Latitude", "Latitude", true, ""},
        {"Brellow FX altitude", 14, 0, 126, "Altitude", "Altitude", true, ""},
        {"Quendal FX channel 7 is a channel", 15, 0, 7, "C7", "C7", true, "u7"},
        {"Quendal FX channel 10 minimum", 15, 0, 30, "C10", "C10", true, "u10"},
        {"Quendal FX channel 10 check count", 15, 0, 110, "C10", "C10", true, "u10"},
        {"K8 channel 25", 17, 0, 25, "C25", "C25 (u25)", true, "u25"},
        {"K8 channel 25 minimum", 17, 0, 75, "C25", "C25 (u25)", true, "u25"},
        {"K8 channel 49 deviation", 17, 0, 249, "C49", "C49 (u49)", true, "u49"},
        {"Pindrel channel 50 flow/total", 18, 0, 200, "C50", "C50 (u50)", true, "u50"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLoggerProfile p;
        // Every channel has its own number in its name and unit, so a title taken from the wrong
        // channel shows which one was read.
        NameEveryChannel(p, c.Type, c.LogFlags);
        const TSeriesTitles t = SeriesTitles(p, c.Id);
        EXPECT_FALSE(t.ClearTitles);
        EXPECT_TRUE(t.Set);
        EXPECT_EQ(t.ChartTitle, c.Chart);
        EXPECT_EQ(t.SeriesTitle, c.Series);
        EXPECT_EQ(t.SetsAxisTitle, c.SetsAxis);
        EXPECT_EQ(t.AxisTitle, c.Axis);
    }
}

TEST(SamplesFetchTitlesTest, IdsOutsideTheTitledRangeAndTypesWithoutNames)
{
    struct TCase {
        const char* Name;
        int Type;
        int Id;
        bool Clear;
        bool Set;
    };
    // Clear and Set are separate answers. Ids outside the titled range ask for the titles to be
    // cleared; 250 is the first after 249, which still has a title on the K8. The Brellow GT gives
    // neither, so whatever titles are there stay.
    const TCase cases[] = {
        {"id 0 clears the titles", 13, 0, true, false},
        {"id 250 clears the titles", 17, 250, true, false},
        {"camera id -376 clears the titles", 17, -376, true, false},
        {"Brellow GT leaves titles", 16, 1, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLoggerProfile p;
        p.SetLoggerType(c.Type);
        const TSeriesTitles t = SeriesTitles(p, c.Id);
        EXPECT_EQ(t.ClearTitles, c.Clear);
        EXPECT_EQ(t.Set, c.Set);
        EXPECT_TRUE(t.ChartTitle.isEmpty());
    }
}

TEST(SamplesFetchTitlesTest, ValuesTakeTheFormatOfTheirSensor)
{
    struct TCase {
        const char* Name;
        int Type;
        int16_t LogFlags;
        int Id;
        // One zero per integer digit, the point, then one zero per decimal. The point stays when
        // there are no decimals, as in "00.".
        const char* Format;
    };
    // Format bytes: K8 channel n's at 4576 + 108(n-1) (digits * 16 +
    // decimals); K9 FX channel n's word at 2686 + 200(n-1).
    const TCase cases[] = {
        {"K8 channel 5", 17, 0, 5, "0.0"},
        {"K8 channel 25 is not channel 5", 17, 0, 25, "000.000"},
        {"K8 channel 25 minimum", 17, 0, 75, "000.000"},
        {"K8 channel 20", 17, 0, 20, "00."},
        {"K9 FX channel 1 on trigger with sampler", 13, 8, 91, "0.0"},
        {"K9 FX channel 11 flow/total", 13, 0, 91, "00.0000"},
        {"K9 FX SMS received", 13, 0, 121, "00.00"},
        {"K4 FX battery keeps its own row", 12, 0, 7, "00.00"},
        {"K4 FX internal temperature keeps its own row", 12, 0, 9, "00.0"},
        {"Brellow FX RSSI keeps its own row", 14, 0, 8, "00."},
        {"logger restarts", 17, 0, 0, "00.00"},
        {"K8 camera", 17, 0, -376, "00.00"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLoggerProfile p;
        p.SetLoggerType(c.Type);
        p.LogFlags = c.LogFlags;
        // Only these two types get format bytes. The cases of types 12 and 14 ask for battery,
        // temperature and RSSI, which have formats of their own. The offsets use n - 1: channel 5
        // of the K8 is at 4576 + 108 * 4 = 5008, and 0x33 there means three digits and three
        // decimals.
        if (c.Type == 17) {
            (*p.ModelImage())[4576 + 108 * 4] = char(0x11);  // channel 5: 0.0
            (*p.ModelImage())[4576 + 108 * 24] = char(0x33); // channel 25: 000.000
            (*p.ModelImage())[4576 + 108 * 19] = char(0x20); // channel 20: 00.
        } else if (c.Type == 13) {
            // Channels 1 and 11 get different formats because id 91 means one or the other
            // depending on the sampler flag: "0.0" with it, "00.0000" without.
            PutWord(p, 2686, 0x11);            // channel 1: 0.0
            PutWord(p, 2686 + 200 * 10, 0x24); // channel 11: 00.0000
        }
        // The id is first traced to its sensor, so 75 on the K8 takes channel 25's format. Ids
        // that belong to no channel, such as 0 or the camera's -376, give "00.00".
        EXPECT_EQ(SeriesDisplayFormat(p, c.Id), c.Format);
    }
}

} // namespace

} // namespace samples_fetch_test
