// ctest-label: regional
#include "StoredRange.h"

#include "ViewsFixtures.h"

#include <gtest/gtest.h>

namespace stored_range_test {

namespace {

using TOutcome = TStoredRange::TOutcome;

TEST(StoredRangeTest, FirstAndLastMonthsOnlyOverEverySeries)
{
    TLoggerProfile profile;
    const TStoreFolder store(profile, 10);
    // First month: the earliest first record is in a later-listed file.
    store.Samples(202401, 1, {{At(2024, 1, 3, 8), 1}, {At(2024, 1, 20), 1}});
    store.Samples(202401, 22, {{At(2024, 1, 2, 8), 1}});
    // Middle month, decoys both ways: never opened.
    store.Samples(202402, 1, {{At(2020, 1, 1), 1}, {At(2030, 1, 1), 1}});
    store.Raw("202402_5.dat", "not a store file");
    // Last month: the camera pictures count like any series.
    store.Samples(202403, 1, {{At(2024, 3, 1), 1}, {At(2024, 3, 20, 6), 1}});
    store.Images(202403, 127, {{At(2024, 3, 21, 6), QByteArray("\xFF\xD8\xFF\xD9", 4)}});

    const TStoredRange r = ScanStoredRange(profile, {});
    ASSERT_EQ(r.Outcome, TOutcome::Found) << r.Error.toStdString();
    EXPECT_EQ(r.Start, At(2024, 1, 2, 8));
    EXPECT_EQ(r.End, At(2024, 3, 21, 6));
}

TEST(StoredRangeTest, OneMonthOrOneFile)
{
    struct TCase {
        const char* Name;
        std::vector<std::pair<int, std::vector<TSampleRecord>>> Files; // id, records (all in May 2024)
        qint64 Start;
        qint64 End;
    };
    const TCase cases[] = {
        {"single file", {{1, {{At(2024, 5, 2), 1}, {At(2024, 5, 9), 1}}}}, At(2024, 5, 2), At(2024, 5, 9)},
        {"one month, the first file listed holds both ends",
         {{0, {{At(2024, 5, 1), 1}, {At(2024, 5, 31), 1}}}, {1, {{At(2024, 5, 4), 1}}}, {7, {{At(2024, 5, 6), 1}}}},
         At(2024, 5, 1), At(2024, 5, 31)},
        {"an empty file takes no part",
         {{1, {}}, {2, {{At(2024, 5, 4), 1}, {At(2024, 5, 5), 1}}}, {3, {}}}, At(2024, 5, 4), At(2024, 5, 5)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLoggerProfile profile;
        const TStoreFolder store(profile, 8);
        for (const auto& [id, records] : c.Files)
            store.Samples(202405, id, records);
        const TStoredRange r = ScanStoredRange(profile, {});
        ASSERT_EQ(r.Outcome, TOutcome::Found) << r.Error.toStdString();
        EXPECT_EQ(r.Start, c.Start);
        EXPECT_EQ(r.End, c.End);
    }
}

TEST(StoredRangeTest, NothingStored)
{
    TLoggerProfile noFolder;
    const TStoreFolder unused(noFolder, 5);
    EXPECT_EQ(ScanStoredRange(noFolder, {}).Outcome, TOutcome::NoRecords);

    TLoggerProfile onlyEmpty;
    const TStoreFolder store(onlyEmpty, 5);
    store.Samples(202401, 1, {});
    EXPECT_EQ(ScanStoredRange(onlyEmpty, {}).Outcome, TOutcome::NoRecords);

    TLoggerProfile badName;
    badName.SerialNo = "..";
    badName.SetLoggerType(5);
    EXPECT_EQ(ScanStoredRange(badName, {}).Outcome, TOutcome::NoRecords);
}

// Files the store never wrote in its folder (a desktop's folder settings, a
// thumbnail cache, a note, a copy) are passed by, whatever their names sort
// before or after; a damaged file of the store's own is still refused.
TEST(StoredRangeTest, FilesTheStoreNeverWroteArePassedBy)
{
    const char* const strays[] = {".directory", "desktop.ini", "Thumbs.db", "notes.txt", "202401_1.dat.bak",
                                  "2024_1.dat", "202413_1.dat", "0202401_1.dat", "202401_01.dat", "~202401_1.dat"};
    TLoggerProfile profile;
    const TStoreFolder store(profile, 5);
    store.Samples(202401, 1, {{At(2024, 1, 3), 1}});
    store.Samples(202403, 2, {{At(2024, 3, 9), 1}});
    for (const char* name : strays)
        store.Raw(name, "[stray]\r\n");
    TStoredRange r = ScanStoredRange(profile, {});
    ASSERT_EQ(r.Outcome, TOutcome::Found) << r.Error.toStdString();
    EXPECT_EQ(r.Start, At(2024, 1, 3));
    EXPECT_EQ(r.End, At(2024, 3, 9));

    // Months of years before 1000 have shorter names: by time, not by name.
    store.Samples(99912, 1, {{At(999, 12, 1), 1}});
    r = ScanStoredRange(profile, {});
    ASSERT_EQ(r.Outcome, TOutcome::Found) << r.Error.toStdString();
    EXPECT_EQ(r.Start, At(999, 12, 1));
    EXPECT_EQ(r.End, At(2024, 3, 9));

    store.Raw("202403_7.dat", "not a store file");
    r = ScanStoredRange(profile, {});
    EXPECT_EQ(r.Outcome, TOutcome::Failed);
    EXPECT_TRUE(r.Error.contains("202403_7.dat")) << r.Error.toStdString();
}

TEST(StoredRangeTest, LoggerUtcModelsShowLocalTime)
{
    TLoggerProfile profile;
    const TStoreFolder store(profile, 13);
    store.Samples(202406, 1, {{At(2024, 6, 3, 0), 1}, {At(2024, 6, 4, 0), 1}});
    const TStoredRange shifted = ScanStoredRange(profile, {1, QTimeZone(10 * 3600)});
    EXPECT_EQ(shifted.Start, At(2024, 6, 3, 10));
    EXPECT_EQ(shifted.End, At(2024, 6, 4, 10));
    const TStoredRange asStored = ScanStoredRange(profile, {0, QTimeZone(10 * 3600)});
    EXPECT_EQ(asStored.Start, At(2024, 6, 3, 0));
}

} // namespace

} // namespace stored_range_test
