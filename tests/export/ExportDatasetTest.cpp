// ctest-label: regional
#include <QTimeZone>

#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "ExportFixture.h"

namespace export_dataset_test {

namespace {

using TValues = std::vector<std::optional<double>>;

// Blanks become underscores and the id is appended, but first one suffix is cut short together
// with the blank before it: "Stage (Flow/Total)" with id 64 gives "Stage(FT)_64". Only one kind of
// suffix is shortened per name, wherever it occurs. In "A (Flow/Total) (Deviation)" that is the
// deviation, so the order within the text does not decide.
TEST(ExportColumnNameTest, AbbreviatesTheFirstSuffixAndJoinsTheId)
{
    struct TCase {
        const char* Label;
        const char* Text;
        int Id;
        const char* Name;
    } const cases[] = {
        {"unit kept", "Stage (m)", 4, "Stage_(m)_4"},
        {"flow total shortened", "Stage (Flow/Total)", 64, "Stage(FT)_64"},
        {"max not in the table", "Stage (Max)", 44, "Stage_(Max)_44"},
        {"only the earlier suffix", "A (Flow/Total) (Deviation)", 5, "A_(Flow/Total)(D)_5"},
        {"same suffix twice", "A (Deviation) B (Deviation)", 6, "A(D)_B(D)_6"},
        {"no leading space", "A(Deviation)", 5, "A(Deviation)_5"},
        {"other letter case", "A (deviation)", 5, "A_(deviation)_5"},
        {"empty text", "", 4, "_4"},
        {"negative id", "Camera", -376, "Camera_-376"},
        {"bottle first", "Flow (Bottle First Sample)", 90, "Flow(BFS)_90"},
        {"tab stays", "A\tB", 1, "A\tB_1"},
        {"bracket stays", "Level ]x[", 7, "Level_]x[_7"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(ExportColumnName(QString::fromUtf8(c.Text), c.Id), QString::fromUtf8(c.Name));
    }
}

// The caption loses "_3" or "_-64", sign included, and the underscores left over turn into blanks.
// "Stage(FT)" shows none, as the short form has no blank before it.
TEST(ExportColumnNameTest, CaptionDropsTheIdAndShowsBlanks)
{
    EXPECT_EQ(ExportColumnCaption({"Water_Level_(m)_3", 3}), "Water Level (m)");
    EXPECT_EQ(ExportColumnCaption({"Stage(FT)_-64", -64}), "Stage(FT)");
}

// Rain is not ticked and Camera has the id passed as the camera's, so ids 1, 3 and 4 fill columns
// 0 to 2. A column's index is therefore not its index in the list.
TEST(ExportColumnsTest, CameraAndUntickedItemsLeaveNoGap)
{
    const std::vector<TExportSeries> list{
        {"Stage (m)", 1, true, true, 2},
        {"Rain", 2, false, false},
        {"Camera", 127, true, false},
        {"Temp (C)", 3, true, true, 1},
        {"Battery Voltage", 4, true, false},
    };
    const auto columns = ExportColumns(list, 127);
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0].Name, "Stage_(m)_1");
    EXPECT_EQ(columns[1].Name, "Temp_(C)_3");
    EXPECT_TRUE(columns[1].UnitFlag);
    EXPECT_EQ(columns[1].Decimals, 1);
    EXPECT_FALSE(columns[2].UnitFlag);
    // A model without a camera: every ticked item makes a column.
    EXPECT_EQ(ExportColumns(list, -1).size(), 4u);
}

TEST(ExportColumnsTest, ManyK8ItemsKeepListOrder)
{
    std::vector<TExportSeries> list;
    for (int i = 0; i < 251; ++i)
        list.push_back({QString("Channel %1").arg(i), i * 50 + 1, i % 3 != 1, i % 2 == 0});
    list.push_back({"Camera", -376, true, false});
    const auto columns = ExportColumns(list, -376);
    // Of i = 0 to 250, the 84 values 1, 4, ... 250 are not ticked, which leaves 251 - 84 = 167.
    // The camera is ticked but adds none.
    ASSERT_EQ(columns.size(), 167u);
    // Counts columns while i counts list items, so it moves on only for ticked ones: i = 2 is
    // columns[1], with id 101.
    size_t k = 0;
    for (int i = 0; i < 251; ++i) {
        if (i % 3 == 1)
            continue;
        SCOPED_TRACE(i);
        EXPECT_EQ(columns[k].DataId, i * 50 + 1);
        EXPECT_EQ(columns[k].UnitFlag, i % 2 == 0);
        ++k;
    }
}

// A row holds one slot per series, in series order, and a series without a sample at that time
// leaves its slot empty. With times 1000 and 2000 in the first series and 1000 in the second, the
// row at 2000 is {2.0, nullopt}.
TEST(MergeExportSeriesTest, OneRowPerDistinctTime)
{
    const double nan = std::nan("");
    struct TCase {
        const char* Label;
        std::vector<std::vector<TSampleRecord>> Series;
        std::vector<qint64> Times;
        std::vector<TValues> Values;
    } const cases[] = {
        {"no series", {}, {}, {}},
        {"empty series", {{}, {}}, {}, {}},
        {"gap in the second",
         {{{1000, 1}, {2000, 2}}, {{1000, 10}}},
         {1000, 2000},
         {{1.0, 10.0}, {2.0, std::nullopt}}},
        {"interleaved times",
         {{{1000, 1}, {3000, 3}}, {{2000, 20}, {4000, 40}}},
         {1000, 2000, 3000, 4000},
         {{1.0, std::nullopt}, {std::nullopt, 20.0}, {3.0, std::nullopt}, {std::nullopt, 40.0}}},
        {"same time in both, not summed", {{{5000, 2}}, {{5000, 3}}}, {5000}, {{2.0, 3.0}}},
        {"a millisecond apart stays two rows", {{{5000, 2}}, {{5001, 3}}}, {5000, 5001},
         {{2.0, std::nullopt}, {std::nullopt, 3.0}}},
        {"negative times", {{{-2000, 1}, {0, 2}}}, {-2000, 0}, {{1.0}, {2.0}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        const auto rows = MergeExportSeries(c.Series);
        ASSERT_EQ(rows.size(), c.Times.size());
        for (size_t r = 0; r < rows.size(); ++r) {
            EXPECT_EQ(rows[r].Time, c.Times[r]);
            EXPECT_EQ(rows[r].Values, c.Values[r]);
        }
    }
    // NaN is a value, not a missing one.
    const auto rows = MergeExportSeries({{{1000, nan}}, {}});
    ASSERT_EQ(rows.size(), 1u);
    // NaN does not compare equal to itself, so the value is tested with isnan, and only after
    // has_value, because the optional is dereferenced.
    ASSERT_TRUE(rows[0].Values[0].has_value());
    EXPECT_TRUE(std::isnan(*rows[0].Values[0]));
    EXPECT_FALSE(rows[0].Values[1].has_value());
}

using BuildExportDatasetTest = TExportStoreFixture;

// The first and last samples of series 1 lie one millisecond outside the period, those on its two
// bounds belong to it. Four distinct times remain: the series meet on 10 April, and series 2
// stands alone on 1 May.
TEST_F(BuildExportDatasetTest, ReadsThePeriodAcrossMonthsWithInclusiveBounds)
{
    FProfile.SetLoggerType(5);
    Put(1, {{At(2024, 3, 14, 23, 59, 59, 999), 1}, {At(2024, 3, 15), 2}, {At(2024, 4, 10, 12), 3},
            {At(2024, 5, 2, 12), 4}, {At(2024, 5, 2, 12, 0, 0, 1), 5}});
    Put(2, {{At(2024, 4, 10, 12), 30}, {At(2024, 5, 1), 40}});
    const std::vector<TExportSeries> list{{"Level", 1, true}, {"Rain", 2, true}};
    const TSampleStore store(FProfile);
    const auto data = BuildExportDataset(store, list, 63, {At(2024, 3, 15), At(2024, 5, 2, 12)}, {});
    ASSERT_TRUE(data.Error.isEmpty());
    ASSERT_EQ(data.Rows.size(), 4u);
    EXPECT_EQ(data.Rows[0].Time, At(2024, 3, 15));
    EXPECT_EQ(data.Rows[0].Values, (TValues{2.0, std::nullopt}));
    EXPECT_EQ(data.Rows[1].Values, (TValues{3.0, 30.0}));
    EXPECT_EQ(data.Rows[2].Values, (TValues{std::nullopt, 40.0}));
    EXPECT_EQ(data.Rows[3].Time, At(2024, 5, 2, 12));
    EXPECT_EQ(data.Rows[3].Values, (TValues{4.0, std::nullopt}));
}

// The sample of 10 March lies between the two bounds, so a build that swapped them would return a
// row. The column comes from the ticked list and needs no sample.
TEST_F(BuildExportDatasetTest, StartAfterEndGivesColumnsWithoutRows)
{
    FProfile.SetLoggerType(5);
    Put(1, {{At(2024, 3, 10), 1}});
    const TSampleStore store(FProfile);
    const auto data = BuildExportDataset(store, {{"Level", 1, true}}, 63, {At(2024, 3, 20), At(2024, 3, 1)}, {});
    EXPECT_EQ(data.Columns.size(), 1u);
    EXPECT_TRUE(data.Rows.empty());
}

TEST_F(BuildExportDatasetTest, DamagedFileIsReportedAndEmptyFileSkipped)
{
    FProfile.SetLoggerType(5);
    Put(1, {{At(2024, 3, 10), 1}});
    const TSampleStore store(FProfile);
    // Put writes files only for months that have samples, so the empty February file is made
    // directly, in the folder Put has just created.
    ASSERT_TRUE(TStoreFile::WriteSamples(store.MonthFilePath(202402, 1), {}, 0).Ok());
    auto data = BuildExportDataset(store, {{"Level", 1, true}}, 63, {At(2024, 2, 1), At(2024, 3, 31)}, {});
    EXPECT_TRUE(data.Error.isEmpty());
    EXPECT_EQ(data.Rows.size(), 1u);

    // WriteOnly truncates, so the text takes the place of the good March file.
    QFile damaged(store.MonthFilePath(202403, 1));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a store file at all, just text");
    damaged.close();
    data = BuildExportDataset(store, {{"Level", 1, true}}, 63, {At(2024, 2, 1), At(2024, 3, 31)}, {});
    EXPECT_FALSE(data.Error.isEmpty());
}

// At() counts in UTC, so a shown time is the PC's clock reading encoded the same way, not another
// instant. Option 2 adds the offset valid at the sample (00:00 becomes 10:00 in July, 11:00 in
// December), option 1 the standard offset even in December. Type 16 is not shifted even with
// option 2.
TEST_F(BuildExportDatasetTest, LoggerTimeUsesTheOffsetInForceAtEachSample)
{
    // Logger clock in UTC; PC zone with daylight-saving time (+10:00, +11:00 from 6 October 2024).
    const QTimeZone sydney("Australia/Sydney");
    ASSERT_TRUE(sydney.isValid());
    struct TCase {
        const char* Label;
        int Type;
        int Option;
        qint64 Stored;
        qint64 Shown;
    } const cases[] = {
        {"K9 FX standard offset in winter", 13, 2, At(2024, 7, 1, 0), At(2024, 7, 1, 10)},
        {"K9 FX daylight offset in summer", 13, 2, At(2024, 12, 1, 0), At(2024, 12, 1, 11)},
        {"K8 standard-only mode in summer", 17, 1, At(2024, 12, 1, 0), At(2024, 12, 1, 10)},
        {"mode 0 leaves times alone", 13, 0, At(2024, 12, 1, 0), At(2024, 12, 1, 0)},
        {"type 16 stores PC times", 16, 2, At(2024, 12, 1, 0), At(2024, 12, 1, 0)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        // A new folder per case keeps samples of earlier cases out. Folder and type must be set
        // before Put, which builds its store from the profile.
        QTemporaryDir dir;
        FProfile.SetBaseFolder(dir.path() + "/");
        FProfile.SetLoggerType(c.Type);
        Put(1, {{c.Stored, 7}});
        const TExportTimeBase base{IsLoggerTimeModel(c.Type), c.Option, sydney};
        // The period is given as stored instants; the rows show PC time.
        const auto data = BuildExportDataset(TSampleStore(FProfile), {{"Level", 1, true}}, -1,
                                             {c.Stored, c.Stored}, base);
        // Start and end are the same instant, so the row appears only if both bounds are inclusive
        // and compared with the stored time. The first case's shown time, 10:00, would fall
        // outside.
        ASSERT_EQ(data.Rows.size(), 1u);
        EXPECT_EQ(data.Rows[0].Time, c.Shown);
    }
}

TEST_F(BuildExportDatasetTest, AutumnClockChangeKeepsEverySample)
{
    // Berlin leaves summer time at 01:00 UTC on 25 October 2026: the
    // instants 00:00-00:45 UTC and 01:00-01:45 UTC both show as 02:00-02:45.
    const QTimeZone berlin("Europe/Berlin");
    ASSERT_TRUE(berlin.isValid());
    std::vector<TSampleRecord> level;
    std::vector<TSampleRecord> flow;
    for (int i = 0; i < 10; ++i) {
        // Steps of 15 minutes: i = 2 is 00:00 UTC, shown as 02:00 at +02:00, and i = 6 is 01:00
        // UTC, shown as 02:00 again at +01:00.
        const qint64 t = At(2026, 10, 24, 23, 30) + qint64(i) * 15 * 60 * 1000;
        level.push_back({t, double(i)});
        flow.push_back({t, 100.0 + i});
    }
    // The shown times step back once, since rows keep the order of the stored instants. Merging on
    // the shown time would leave 6 rows instead of 10.
    const std::vector<qint64> shown{At(2026, 10, 25, 1, 30), At(2026, 10, 25, 1, 45), At(2026, 10, 25, 2),
                                    At(2026, 10, 25, 2, 15),  At(2026, 10, 25, 2, 30), At(2026, 10, 25, 2, 45),
                                    At(2026, 10, 25, 2),      At(2026, 10, 25, 2, 15), At(2026, 10, 25, 2, 30),
                                    At(2026, 10, 25, 2, 45)};
    for (const int type : {13, 17}) {
        SCOPED_TRACE(type);
        QTemporaryDir dir;
        FProfile.SetBaseFolder(dir.path() + "/");
        FProfile.SetLoggerType(type);
        Put(1, level);
        Put(2, flow);
        const TExportTimeBase base{true, 2, berlin};
        const auto data = BuildExportDataset(TSampleStore(FProfile), {{"Level", 1, true}, {"Flow", 2, true}}, -1,
                                             {At(2026, 10, 24, 22), At(2026, 10, 25, 3)}, base);
        ASSERT_TRUE(data.Error.isEmpty());
        ASSERT_EQ(data.Rows.size(), shown.size());
        for (size_t r = 0; r < shown.size(); ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(data.Rows[r].Time, shown[r]);
            // The values number the samples, so rows with equal shown times can be told apart:
            // rows 2 and 6 both show 02:00 but must hold 2 and 102, and 6 and 106.
            EXPECT_EQ(data.Rows[r].Values, (TValues{double(r), 100.0 + double(r)}));
        }
    }
}

TEST_F(BuildExportDatasetTest, ProgressTextsOfReadingAppendingAndMerging)
{
    FProfile.SetLoggerType(5);
    std::vector<TSampleRecord> level;
    for (int i = 0; i < 2500; ++i)
        level.push_back({At(2024, 3, 1) + qint64(i) * 60000, double(i)});
    Put(1, level);
    Put(2, {{At(2024, 3, 1), 5}});
    Put(3, {{At(2024, 3, 1), 5}}); // a file of the Data folder no tick reads
    const std::vector<TExportSeries> list{{"Level", 1, true}, {"Rain", 2, true}, {"Temp", 3, false}};
    QStringList shown;
    const auto data = BuildExportDataset(TSampleStore(FProfile), list, 63, {At(2024, 3, 1), At(2024, 3, 31)}, {},
                                         [&shown](const QString& text) { shown << text; });
    ASSERT_TRUE(data.Error.isEmpty());
    // Reading reports after every 1000 samples and at the end of a file, and counts against all
    // three files of the folder though two are read. The merge runs to 2500, not 2501, because the
    // one Rain sample shares the first Level time. An empty text ends the sequence.
    EXPECT_EQ(shown, (QStringList{"Processing File 1 / 3 Processing Sample 1000 / 2500",
                                  "Processing File 1 / 3 Processing Sample 2000 / 2500",
                                  "Processing File 1 / 3 Processing Sample 2500 / 2500",
                                  "Processing File 2 / 3 Processing Sample 1 / 1",
                                  "Appending Data 0%",
                                  "Appending Data 50%",
                                  "Appending Data 100%",
                                  "Appending Data 100%",
                                  "Merging Data 1000 / 2500",
                                  "Merging Data 2000 / 2500",
                                  "Merging Data 2500 / 2500",
                                  "Merging Data 2500 / 2500",
                                  ""}));

    // The callback appends, so the texts of the first run have to go. No file covers May, and then
    // not even the closing empty text is sent.
    shown.clear();
    const auto none = BuildExportDataset(TSampleStore(FProfile), list, 63, {At(2024, 5, 1), At(2024, 5, 31)}, {},
                                         [&shown](const QString& text) { shown << text; });
    EXPECT_TRUE(none.Rows.empty());
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
}

// Neither item makes a column, yet the pictures are read. The first lies exactly on the start of
// the period; the third shares the April file with the second but comes after the end, so pictures
// are picked by time and not by month.
TEST_F(BuildExportDatasetTest, CameraOnlyChoiceStillLoadsPictures)
{
    FProfile.SetLoggerType(10);
    const TSampleStore store(FProfile);
    // Put is not used here, so the test creates the data folder itself.
    ASSERT_TRUE(QDir().mkpath(store.DataFolder()));
    const std::vector<TImageRecord> images{{At(2024, 3, 1, 9), "jpeg-a"}, {At(2024, 4, 2, 9), "jpeg-b"},
                                           {At(2024, 4, 30, 9), "jpeg-c"}};
    ASSERT_TRUE(TStoreFile::WriteImages(store.MonthFilePath(202403, 127), {images[0]}, 0).Ok());
    ASSERT_TRUE(TStoreFile::WriteImages(store.MonthFilePath(202404, 127), {images[1], images[2]}, 0).Ok());
    const auto data = BuildExportDataset(store, {{"Camera", 127, true}, {"Level", 1, false}}, 127,
                                         {At(2024, 3, 1, 9), At(2024, 4, 10)}, {});
    EXPECT_TRUE(data.Columns.empty());
    ASSERT_EQ(data.Images.size(), 2u);
    EXPECT_EQ(data.Images[0].Jpeg, "jpeg-a");
    EXPECT_EQ(data.Images[1].Jpeg, "jpeg-b");
}

} // namespace

} // namespace export_dataset_test
