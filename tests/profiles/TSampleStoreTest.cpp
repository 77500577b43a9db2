// ctest-label: regional
#include "TSampleStore.h"

#include "ProfileTree.h"
#include "Prompter.h"
#include "StoreTime.h"
#include "TLoggerProfile.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>

#include <sys/wait.h>
#include <unistd.h>

namespace t_sample_store_test {

namespace {

// Builds a store time from a UTC date, so the expected values do not shift with the time zone of
// the machine. The result counts milliseconds: the tests add 1000 for a second and 3'600'000 for
// an hour.
qint64 At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return StoreTime::FromDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC));
}

// Writes a signed 16-bit divisor, low byte first, into a logger image. The image is taken by
// reference because data() detaches a shared QByteArray, and the bytes must land in the caller's
// own copy. Nothing checks the offset: at and at + 1 must lie inside the image.
void PutDivisor(QByteArray& image, int at, int16_t v)
{
    qToLittleEndian<int16_t>(v, reinterpret_cast<uchar*>(image.data()) + at);
}

// Gives each test a fresh temporary folder and a profile with serial number 1234, so its month
// files lie in 1234/Data. No logger type is set here; tests whose result depends on the type set
// it themselves, before they save.
class TSampleStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FProfile.SetBaseFolder(FDir.path() + "/");
        FProfile.Name = "River";
        FProfile.SerialNo = "1234";
    }
    QString Data(const QString& file) const { return FDir.filePath("1234/Data/" + file); }
    // Reads one month through a store object that took no part in the save, so the records come
    // from what was written and not from the saving object. A failed read is noted as a test
    // failure, yet the records are still returned and the test goes on.
    std::vector<TSampleRecord> Stored(int id, int month) const
    {
        const auto read = TSampleStore(FProfile).ReadSamples(id, month);
        EXPECT_TRUE(read.Status.Ok()) << read.Status.Message.toStdString();
        return read.Records;
    }
    TSampleStore::TSaveResult Save(const std::vector<TSample>& samples)
    {
        return TSampleStore(FProfile).SaveSamples(samples, {}, FPrompter);
    }

    QTemporaryDir FDir;
    TLoggerProfile FProfile;
    TScriptedPrompter FPrompter;
};

TEST_F(TSampleStoreTest, MergesOverwritesByTimeAndSplitsMonths)
{
    // t1 lies in the last minute of January and t2 is the first instant of February, so rows a
    // minute apart must end up in two month files.
    const qint64 t1 = At(2024, 1, 31, 23, 59), t2 = At(2024, 2, 1), t3 = At(2024, 2, 1, 0, 15);
    auto first = Save({{3, t2, 20}, {3, t1, 10}, {3, t2, 21}}); // later row of one time wins
    EXPECT_TRUE(first.Ok());
    EXPECT_EQ(first.FilesWritten, 2);
    EXPECT_EQ(Stored(3, 202401), std::vector<TSampleRecord>({{t1, 10}}));
    EXPECT_EQ(Stored(3, 202402), std::vector<TSampleRecord>({{t2, 21}}));

    // This save has to merge with the file on disk: t2 changes from 21 to 25 and t3 is added
    // behind it, while January, which gets no new row, keeps its record. Series 4 shares the
    // instant t2 but has a file of its own.
    EXPECT_TRUE(Save({{3, t3, 30}, {3, t2, 25}, {4, t2, 1}}).Ok());
    EXPECT_EQ(Stored(3, 202402), std::vector<TSampleRecord>({{t2, 25}, {t3, 30}}));
    EXPECT_EQ(Stored(3, 202401), std::vector<TSampleRecord>({{t1, 10}}));
    EXPECT_EQ(Stored(4, 202402), std::vector<TSampleRecord>({{t2, 1}}));
    EXPECT_TRUE(QFile::exists(Data("202401_3.dat")));
    EXPECT_TRUE(QFile::exists(Data("202402_4.dat")));

    // The end of a range is excluded: t3 is stored with 30 but is missing from the result, while
    // t1, the start, is included.
    const auto range = TSampleStore(FProfile).ReadSampleRange(3, t1, t3);
    EXPECT_EQ(range.Records, std::vector<TSampleRecord>({{t1, 10}, {t2, 25}}));
}

TEST_F(TSampleStoreTest, OpenEndedRangesReadEverythingInTimeOrder)
{
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    // Store time 0 is 1899-12-30, so year1 is a negative time and old, a day and a half after
    // zero, a small positive one. Together with the last second of year 9999 they cover both ends
    // of what a month file name can express.
    const qint64 year1 = At(1, 1, 1, 6), old = At(1899, 12, 31, 12), jan = At(2024, 1, 10), feb = At(2024, 2, 1),
                 later = At(2030, 6, 30, 23, 59, 59), last = At(9999, 12, 31, 23, 59, 59);
    // The rows are given out of time order, so the order read back is the store's own work. Series
    // 13 and -3 share a month with series 3, and their file names also end in "3.dat"; a loose
    // name match would bring in the values 99 and 98.
    ASSERT_TRUE(Save({{3, last, 6}, {3, feb, 4}, {3, year1, 1}, {3, later, 5}, {3, old, 2}, {3, jan, 3},
                      {13, jan, 99}, {-3, jan, 98}})
                    .Ok());
    // Files of no month are never read as one.
    ASSERT_TRUE(WriteAll(Data("notes_3.dat"), "not a store file"));
    // 202413 has six digits and falls between stored months when compared as a number, but there
    // is no month 13. If the file were opened, its text would fail to parse and spoil the status
    // of the read.
    ASSERT_TRUE(WriteAll(Data("202413_3.dat"), "not a store file"));
    const std::vector<TSampleRecord> all = {{year1, 1}, {old, 2}, {jan, 3}, {feb, 4}, {later, 5}, {last, 6}};

    struct TCase {
        const char* Label;
        qint64 From;
        qint64 To;
        std::vector<TSampleRecord> Expected;
    };
    // The expected lists are slices of all, which is in time order: begin() + 3 is feb, so "from a
    // time on" includes it and "up to a time" stops before it. The year-end row matters because
    // month numbers do not run on by one there: 202312 is followed by 202401. A reversed range is
    // an empty result, not an error.
    const TCase cases[] = {
        {"0 to the end of time: everything from 1899-12-30 on", 0, kMax, {all.begin() + 1, all.end()}},
        {"the whole of time", kMin, kMax, all},
        {"from a time on", feb, kMax, {all.begin() + 3, all.end()}},
        {"up to a time", kMin, feb, {all.begin(), all.begin() + 3}},
        {"after the last year there is nothing", StoreTime::MonthEnd(999912), kMax, {}},
        {"a few months across a year end", At(2023, 12, 1), At(2024, 1, 20), {{jan, 3}}},
        {"empty and reversed ranges", kMax, kMin, {}},
    };
    const TSampleStore store(FProfile);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        const auto read = store.ReadSampleRange(3, c.From, c.To);
        EXPECT_TRUE(read.Status.Ok()) << read.Status.Message.toStdString();
        EXPECT_EQ(read.Records, c.Expected);
    }
}

TEST_F(TSampleStoreTest, RangeOverManyMonthsReadsEveryRecordOnceAndInOrder)
{
    // A sample every seven hours from November 2022 to April 2025: 30 month
    // files, each read straight onto the end of the one before.
    std::vector<TSample> rows;
    std::vector<TSampleRecord> all;
    // Seven hours do not divide a day, so the samples drift through the hours and month edges are
    // met at varying distances. The loop covers 912 days, which gives 3127 samples; the indices 40
    // and 3000 used below depend on there being that many.
    for (qint64 t = At(2022, 11, 1); t < At(2025, 5, 1); t += 7 * 3'600'000) {
        // The values are multiples of 1/8, which a double holds exactly, so the records can be
        // compared with == after their trip through the file.
        rows.push_back({3, t, double(t % 997) / 8});
        all.push_back({t, double(t % 997) / 8});
    }
    ASSERT_TRUE(Save(rows).Ok());
    ASSERT_EQ(QDir(FDir.filePath("1234/Data")).entryList({"*_3.dat"}, QDir::Files).size(), 30);
    // Works out the expected records from memory with the same half-open rule, from <= time < to,
    // and never touches the files, so it is an independent check on the range read.
    const auto within = [&](qint64 from, qint64 to) {
        std::vector<TSampleRecord> expected;
        std::copy_if(all.begin(), all.end(), std::back_inserter(expected),
                     [&](const TSampleRecord& r) { return r.Time >= from && r.Time < to; });
        return expected;
    };
    struct TCase {
        const char* Label;
        qint64 From;
        qint64 To;
    };
    // In "ends on a sample time" the sample at index 40 is included and the one at 3000 is not,
    // which leaves 2960 records. The "whole months" row ends exactly where February 2024 starts,
    // so nothing of that month may appear.
    const TCase cases[] = {
        {"everything", 0, std::numeric_limits<qint64>::max()},
        {"both end months cut inside", At(2022, 12, 15, 12), At(2025, 3, 3, 1)},
        {"whole months, the end excluded", StoreTime::MonthStart(202302), StoreTime::MonthStart(202402)},
        {"ends on a sample time", all[40].Time, all[3000].Time},
        {"inside one month", At(2024, 6, 3), At(2024, 6, 5)},
    };
    const TSampleStore store(FProfile);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        const auto read = store.ReadSampleRange(3, c.From, c.To);
        EXPECT_TRUE(read.Status.Ok()) << read.Status.Message.toStdString();
        EXPECT_EQ(read.Records, within(c.From, c.To));
    }

    // A damaged month among them is refused as before: its error, naming the
    // file, and the records of every other month.
    ASSERT_TRUE(WriteAll(Data("202312_3.dat"), TStoreFile::FormatSamples({{At(2023, 12, 2), 1}, {At(2023, 12, 1), 2}}, 0)));
    // The file for December 2023 is complete, but its two records run backwards, from 2 December
    // to 1 December. Rising time order is a rule of the format, so that alone makes it damaged,
    // and none of its records may reach the result.
    const auto read = store.ReadSampleRange(3, 0, std::numeric_limits<qint64>::max());
    EXPECT_EQ(read.Status.Code, TStoreError::Damaged);
    EXPECT_TRUE(read.Status.Message.startsWith(Data("202312_3.dat") + ": ")) << read.Status.Message.toStdString();
    // What is expected is everything before December 2023 followed directly by everything from
    // January 2024 on: the damaged month leaves a gap and does not end the read.
    std::vector<TSampleRecord> others = within(0, StoreTime::MonthStart(202312));
    const std::vector<TSampleRecord> after = within(StoreTime::MonthStart(202401), std::numeric_limits<qint64>::max());
    others.insert(others.end(), after.begin(), after.end());
    EXPECT_EQ(read.Records, others);
}

// Each row saves one raw reading under a logger type and reads back the value that was stored. A
// divisor comes from the logger's image or is fixed for the id: type 8 stores 1234 of id 2 as
// 123.4 with a divisor of 10 in the image, and 1234 of id 8 as 12.34 with a fixed 100. The divisor
// is signed, so 7 divided by -2 gives -3.5.
TEST_F(TSampleStoreTest, ScaleTable)
{
    struct TCase {
        const char* Label;
        int Type;
        int Id;
        int DivisorAt; // -1: none written
        int16_t Divisor;
        double Raw;
        double Stored;
        // True where the id has a divisor in the image but that divisor is 0, so the raw value had
        // to be kept. An id that has no divisor at all, such as 21 on type 10, also keeps its
        // value but is not marked.
        bool Unscaled;
    };
    const TCase cases[] = {
        {"K4 id 2 divisor 10 at byte 256", 8, 2, 256, 10, 1234, 123.4, false},
        {"K4 id 1 at byte 92", 8, 1, 92, 4, 10, 2.5, false},
        {"K4 supply voltage", 8, 8, -1, 0, 1234, 12.34, false},
        {"K4 temperature", 8, 9, -1, 0, 215, 21.5, false},
        {"K6 id 9", 5, 9, -1, 0, 215, 21.5, false},
        {"K6 id 7", 5, 7, -1, 0, 1200, 12, false},
        {"K6 id 5 at byte 836", 5, 5, 836, -2, 7, -3.5, false},
        {"K9 X id 20 at byte 9678", 10, 20, 9678, 100, 5, 0.05, false},
        {"K9 X id 7 is divided like a channel", 10, 7, 4478, 2, 9, 4.5, false},
        {"K9 X id 21 has no divisor", 10, 21, -1, 0, 9, 9, false},
        {"Brellow id 3 at byte 672", 11, 3, 672, 8, 4, 0.5, false},
        {"Brellow id 7", 11, 7, -1, 0, 500, 5, false},
        {"Brellow id 8 unchanged", 11, 8, -1, 0, 77, 77, false},
        {"Brellow id 9", 11, 9, -1, 0, 215, 21.5, false},
        {"id 0", 8, 0, -1, 0, 3, 3, false},
        {"model without factors", 12, 1, -1, 0, 3, 3, false},
        {"zero divisor stores the raw value", 8, 2, -1, 0, 1234, 1234, true},
        {"zero divisor on K9 X", 10, 1, -1, 0, 6, 6, true},
        {"NaN stays NaN", 11, 8, -1, 0, NAN, NAN, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        QTemporaryDir dir;
        TLoggerProfile p(dir.path());
        p.SerialNo = "9";
        p.SetLoggerType(c.Type);
        // The type is set before the image is asked for, since the image belongs to the model.
        // Rows with -1 leave the image as SetLoggerType made it, and the zero-divisor rows rely on
        // the bytes at their divisor being zero there.
        if (c.DivisorAt >= 0)
            PutDivisor(*p.ModelImage(), c.DivisorAt, c.Divisor);
        TSampleStore store(p);
        const auto result = store.SaveSamples({{c.Id, At(2024, 3, 1, 12), c.Raw}}, {}, FPrompter);
        ASSERT_TRUE(result.Ok());
        EXPECT_EQ(result.UnscaledIds.contains(c.Id), c.Unscaled);
        const auto read = store.ReadSamples(c.Id, 202403);
        ASSERT_EQ(read.Records.size(), 1u);
        // NaN is unequal to itself, so an equality check would fail even on the right result; it
        // has to be tested for by kind.
        if (std::isnan(c.Stored)) {
            EXPECT_TRUE(std::isnan(read.Records[0].Value));
        } else {
            EXPECT_DOUBLE_EQ(read.Records[0].Value, c.Stored);
        }
        // Dividing 1234 by a zero divisor in floating point raises no error but yields infinity,
        // which would then be stored as if it were a reading.
        EXPECT_FALSE(std::isinf(read.Records[0].Value));
        // The mark is kept in the file as well as in the save result, so a later reader can still
        // tell raw values from scaled ones.
        EXPECT_EQ((read.Flags & TStoreFile::kFlagUnscaled) != 0, c.Unscaled);
    }
}

TEST_F(TSampleStoreTest, CameraRowsAreSkipped)
{
    struct TCase {
        int Type;
        int Id;
        bool Stored;
    };
    // Which id is skipped depends on the type: 63 on type 5, 127 on types 10 and 13. The same
    // number on another type is an ordinary channel and must be stored, as 63 on type 13 and 127
    // on type 5 show. Type 17 has the camera id -376, so its 127 is a channel too.
    const TCase cases[] = {
        {5, 63, false}, {10, 127, false}, {13, 127, false}, {13, 63, true}, {5, 127, true}, {17, 127, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.Type << " id " << c.Id);
        QTemporaryDir dir;
        TLoggerProfile p(dir.path());
        p.SerialNo = "9";
        p.SetLoggerType(c.Type);
        TSampleStore store(p);
        const TSampleStore::TCsvOptions csv{true, dir.filePath("csv"), QDateTime(QDate(2024, 3, 2), QTime(1, 2, 3)),
                                            QLocale::c()};
        ASSERT_TRUE(QDir().mkpath(csv.CSVFolder));
        // A skipped camera row is not an error: the save succeeds although it stores nothing. The
        // CSV copy must leave the row out as well, or the two would disagree.
        EXPECT_TRUE(store.SaveSamples({{c.Id, At(2024, 3, 1), 5}}, csv, FPrompter).Ok());
        EXPECT_EQ(QFile::exists(store.MonthFilePath(202403, c.Id)), c.Stored);
        EXPECT_EQ(ReadAll(dir.filePath("csv/2024-03-02 01-02-03 9.csv")).isEmpty(), !c.Stored);
    }
}

TEST_F(TSampleStoreTest, FolderFromSerialOrNameAndNeverOutsideTheBase)
{
    struct TCase {
        const char* Label;
        const char* Name;
        const char* Serial;
        const char* Folder; // nullptr: nothing may be written
        const char* Lock = nullptr;
    };
    const TCase cases[] = {
        {"serial number", "River", "1234", "base/1234/Data/202403_1.dat", "base/1234/Writes.lock"},
        {"no serial number: the name", "River", "", "base/River/Data/202403_1.dat", "base/River/Writes.lock"},
        {"escaping serial", "River", "../x", nullptr},
        {"serial with separator", "River", "a/b", nullptr},
        {"dot-dot name", "..", "", nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        QTemporaryDir dir;
        ASSERT_TRUE(QDir().mkpath(dir.filePath("csv")));
        // The base folder does not exist yet, so a refused row also shows that no empty folder is
        // left behind for a name that was turned down.
        TLoggerProfile p(dir.filePath("base"));
        p.Name = c.Name;
        p.SerialNo = c.Serial;
        const auto result = TSampleStore(p).SaveSamples(
            {{1, At(2024, 3, 1), 5}},
            {true, dir.filePath("csv"), QDateTime(QDate(2024, 3, 2), QTime(0, 0)), QLocale::c()}, FPrompter);
        EXPECT_EQ(result.Ok(), c.Folder != nullptr);
        const TTree tree = ReadTree(dir.path());
        if (c.Folder) {
            EXPECT_EQ(tree.count(c.Folder), 1u);
            EXPECT_EQ(tree.count(c.Lock), 1u);
            // The sample file, the lock its writers took turns on beside the
            // store, and the CSV copy.
            EXPECT_EQ(tree.size(), 3u) << Describe(tree);
        } else {
            // Nothing but the empty csv folder made above may remain. The CSV folder itself was
            // usable, so this also proves that a refused profile folder stops the copy, not just
            // the store.
            EXPECT_EQ(Describe(tree), "csv/: \n");
        }
    }
}

// Samples are stored only where the data view of a listed profile finds
// them: the folder the profile's serial number (or, without one, its name)
// gives must be a listed profile of this logger.
TEST_F(TSampleStoreTest, StoresOnlyWhereAListedProfileFindsTheSamples)
{
    // The folders 5678 and Pond have complete profile files but are missing from the [Profiles]
    // section, so being on disk is not enough. temp88 is the opposite case: it is listed, yet
    // refused, because a working profile without a serial number gives the samples no lasting
    // home.
    const TTree listed = {{"ProfileList.ini", "[Profiles]\r\n1234=\r\nDam=\r\ntemp88=\r\n"
                                              "[1234]\r\nName=River\r\n[Dam]\r\nSerialNo=\r\n[temp88]\r\nSerialNo=\r\n"},
                          {"1234/1234.ini", "[Logger]\r\nName=River\r\nSerialNo=1234\r\n"},
                          {"Dam/Dam.ini", "[Logger]\r\nName=Dam\r\nSerialNo=\r\n"},
                          {"temp88/temp88.ini", "[Logger]\r\nName=temp88\r\nSerialNo=\r\n"},
                          {"5678/5678.ini", "[Logger]\r\nName=Lake\r\nSerialNo=5678\r\n"},
                          {"Pond/Pond.ini", "[Logger]\r\nName=Pond\r\nSerialNo=9999\r\n"}};
    struct TCase {
        const char* Label;
        const char* Name;
        const char* Serial;
        const char* Refusal; // a part of the refusal; "" stores
    };
    const TCase cases[] = {
        {"a profile filed under its serial number", "River", "1234", ""},
        {"a profile known by its name, logger without serial number", "Dam", "", ""},
        {"a working profile, logger without serial number", "temp88", "", "reports no serial number"},
        {"a serial number no listed profile names", "River", "4321", "\"4321\", which no listed profile names"},
        {"a folder of the serial number that is not listed", "Lake", "5678", "\"5678\", which no listed profile"},
        {"a name no listed profile has", "Creek", "", "\"Creek\", which no listed profile names"},
        {"a serial number that is no folder name", "River", "12/34", "\"12/34\" cannot be used as a profile folder"},
        {"a serial number with a trailing blank", "River", "1234 ", "\"1234 \" cannot be used"},
    };
    MakeTree(FDir.path(), listed);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        TLoggerProfile profile(FDir.path() + "/");
        profile.Name = c.Name;
        profile.SerialNo = c.Serial;
        // An empty text means that samples may be stored; otherwise it is the reason to show. The
        // serial number with a trailing blank must be refused and not trimmed, or "1234 " would
        // pass for the listed profile 1234.
        const QString refusal = TSampleStore(profile).StoreRefusal();
        if (*c.Refusal == '\0')
            EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        else
            EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.Refusal))) << refusal.toStdString();
    }
    // A listed name whose file names another logger's serial number.
    MakeTree(FDir.path(), {{"ProfileList.ini", "[Profiles]\r\nPond=\r\n[Pond]\r\nSerialNo=\r\n"}});
    // The new list names Pond without a serial number, and the name asked for matches it.
    // Pond/Pond.ini is still there from the first tree and says 9999, so the check has to look
    // into the profile's own file and not stop at the list.
    TLoggerProfile pond(FDir.path() + "/");
    pond.Name = "Pond";
    EXPECT_TRUE(TSampleStore(pond).StoreRefusal().contains("listed for another logger (9999)"))
        << TSampleStore(pond).StoreRefusal().toStdString();
}

TEST_F(TSampleStoreTest, DataFolderThatCannotBeMadeWritesNothing)
{
    // A plain file with the name of the profile folder makes creating 1234/Data impossible. The
    // save must then fail as a whole, with one message to the user, and must not remove the file
    // to make room.
    ASSERT_TRUE(WriteAll(FDir.filePath("1234"), "a file in the way"));
    const auto result = Save({{1, At(2024, 3, 1), 5}});
    EXPECT_FALSE(result.DataFolderMade);
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(FPrompter.Messages(), QStringList({"An error occurred creating the Data storage folder. Change Data "
                                                 "Storage Location in Preferences and try again."}));
    EXPECT_EQ(ReadAll(FDir.filePath("1234")), "a file in the way");
}

TEST_F(TSampleStoreTest, DamagedFileIsReportedAndNeverReplaced)
{
    ASSERT_TRUE(QDir().mkpath(FDir.filePath("1234/Data")));
    // The first 30 bytes of a well-formed file with two records: it starts correctly and breaks
    // off before its end.
    const QByteArray damaged = TStoreFile::FormatSamples({{1, 1}, {2, 2}}, 0).left(30);
    ASSERT_TRUE(WriteAll(Data("202403_1.dat"), damaged));
    // The two series go to separate files, so the damaged one costs one error while series 2 is
    // still written. Ok() is false although part of the data was saved; FilesWritten tells the two
    // outcomes apart. Replacing the damaged file would lose whatever could still be recovered from
    // it.
    const auto result = Save({{1, At(2024, 3, 1), 5}, {2, At(2024, 3, 1), 6}});
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.Errors.size(), 1);
    EXPECT_EQ(result.FilesWritten, 1);
    EXPECT_EQ(ReadAll(Data("202403_1.dat")), damaged);
    EXPECT_EQ(Stored(2, 202403).size(), 1u);
}

TEST_F(TSampleStoreTest, InterruptedWriterLeavesThePreviousFileIntact)
{
    std::vector<TSample> first;
    for (int i = 0; i < 100; ++i)
        first.push_back({1, At(2024, 3, 1) + i * 1000, double(i)});
    ASSERT_TRUE(Save(first).Ok());
    const QByteArray before = ReadAll(Data("202403_1.dat"));

    // Big enough to take several write blocks.
    std::vector<TSample> second;
    for (int i = 0; i < 20000; ++i)
        second.push_back({1, At(2024, 3, 2) + i * 1000, double(i)});

    // Stopped by the caller after the first block.
    int polls = 0;
    // Answers false on the first call and true from the second on, so the save gets under way and
    // is then stopped inside the write. The new rows start on 2 March, in the same month file as
    // the first hundred, so a finished save would have changed that file.
    const auto stop = [&polls] { return ++polls > 1; };
    const auto result = TSampleStore(FProfile).SaveSamples(second, {}, FPrompter, stop);
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(ReadAll(Data("202403_1.dat")), before);

    // The process dies in the middle of the write.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int calls = 0;
        // Ends the child at the third call. _exit runs no destructors, so nothing half done gets
        // tidied up, just as when a process is killed.
        const auto die = [&calls] {
            if (++calls > 2)
                _exit(0);
            return false;
        };
        (void)TSampleStore(FProfile).SaveSamples(second, {}, FPrompter, die);
        // Reached when the save returns without a third call. The exit code 1 lets the parent tell
        // a test that never interrupted the write from one that did.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the writer did not reach the point of dying";
    EXPECT_EQ(ReadAll(Data("202403_1.dat")), before);
    // Whatever the dead writer left in the folder must not disturb a reader: the hundred records
    // of the first save are still found.
    EXPECT_EQ(Stored(1, 202403).size(), 100u);
}

TEST_F(TSampleStoreTest, CsvCopyUsesAPointWhateverTheLocale)
{
    ASSERT_TRUE(QDir().mkpath(FDir.filePath("csv")));
    FProfile.SetLoggerType(8);
    PutDivisor(*FProfile.K4Image, 256, 10);
    // A German locale writes a decimal comma, and "123,4" would split into two fields of a
    // comma-separated row. The date does follow the locale, day first, so the locale cannot simply
    // be ignored.
    const TSampleStore::TCsvOptions csv{true, FDir.filePath("csv"), QDateTime(QDate(2024, 3, 2), QTime(10, 20, 30)),
                                        QLocale(QLocale::German, QLocale::Germany)};
    TSampleStore store(FProfile);
    ASSERT_TRUE(store.SaveSamples({{2, At(2024, 3, 1, 12, 30, 5), 1234}, {9, At(2024, 3, 1), 215}}, csv, FPrompter).Ok());
    // The file is named after the stamp of the unload and the serial number, not after the sample
    // times, which is why two saves with one stamp share a file.
    const QString file = FDir.filePath("csv/2024-03-02 10-20-30 1234.csv");
    // Midnight keeps its time: one date-time form for the whole column.
    EXPECT_EQ(ReadAll(file), QByteArray("2,01.03.2024 12:30:05,123.4\r\n9,01.03.2024 00:00:00,21.5\r\n"));

    // A second unload of the same second appends; an empty one leaves the file as it is.
    ASSERT_TRUE(store.SaveSamples({{9, At(2024, 3, 1, 1), 200}}, csv, FPrompter).Ok());
    ASSERT_TRUE(store.SaveSamples({}, csv, FPrompter).Ok());
    EXPECT_EQ(ReadAll(file), QByteArray("2,01.03.2024 12:30:05,123.4\r\n9,01.03.2024 00:00:00,21.5\r\n"
                                        "9,01.03.2024 01:00:00,20\r\n"));

    // An unload that stored nothing (a failed one) makes no empty file.
    TSampleStore::TCsvOptions other = csv;
    // A stamp not used before names a file that does not exist yet; with the old one an empty save
    // could not show whether it creates a file.
    other.Stamp = QDateTime(QDate(2024, 3, 3), QTime(0, 0));
    ASSERT_TRUE(store.SaveSamples({}, other, FPrompter).Ok());
    EXPECT_FALSE(QFile::exists(FDir.filePath("csv/2024-03-03 00-00-00 1234.csv")));
}

TEST_F(TSampleStoreTest, ImagesMergeByTimePerMonth)
{
    FProfile.SetLoggerType(17);
    TSampleStore store(FProfile);
    const qint64 a = At(2024, 1, 31, 23), b = At(2024, 2, 1, 1), c = At(2024, 2, 1, 2);
    EXPECT_TRUE(store.SaveImages({{b, "jpeg-b"}, {a, "jpeg-a"}}).Ok());
    // Pictures follow the same merge rule as samples: the new bytes for b replace the old ones, c
    // is added after it, and January is left alone. They are filed under the camera id of the
    // type, -376, hence the minus sign in the file name.
    EXPECT_TRUE(store.SaveImages({{c, "jpeg-c"}, {b, "jpeg-b2"}}).Ok());
    EXPECT_TRUE(QFile::exists(Data("202401_-376.dat")));
    EXPECT_EQ(store.ReadImages(202401).Records, std::vector<TImageRecord>({{a, "jpeg-a"}}));
    EXPECT_EQ(store.ReadImages(202402).Records, std::vector<TImageRecord>({{b, "jpeg-b2"}, {c, "jpeg-c"}}));
    EXPECT_TRUE(store.SaveImages({}).Ok());
}

// A save reports as stored every instant whose stored record it changed:
// one new to the store, and one the store held with another value (a logger
// whose clock was set back logs that instant again; the later record wins
// and the export owes it). The same records unloaded again with the same
// values (by another window or run, or a repeat after a failure) bring
// nothing, so nothing of them is owed to the export twice. What changed is
// handed over, under the folder's lock, before any file is replaced; a
// refusal there writes nothing.
TEST_F(TSampleStoreTest, ASaveReportsEveryInstantWhoseStoredRecordItChangedAndHandsItOverFirst)
{
    using TInstants = std::map<int, std::vector<qint64>>;
    const qint64 t1 = At(2024, 1, 31, 23), t2 = At(2024, 2, 1), t3 = At(2024, 2, 1, 0, 15), t4 = At(2024, 3, 5);
    // A plain comparison would call a stored NaN changed each time it is unloaded again, since NaN
    // never equals NaN, and the same instant would be owed to the export over and over.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each row saves onto what the rows before it stored: 1 = 1 at t1, 2 at
    // t2, NaN at t3 and 2 = 5 at t1 once the first rows are through.
    const struct {
        const char* Label;
        std::vector<TSample> Samples;
        TInstants Changed;
    } cases[] = {
        {"the first unload: nothing stored yet", {{1, t2, 2}, {1, t1, 1}}, {{1, {t1, t2}}}},
        {"the same instants with the same values", {{1, t1, 1}, {1, t2, 2}}, {}},
        {"one instant again with another value, one with the same", {{1, t1, 1}, {1, t2, 20}}, {{1, {t2}}}},
        {"the value stored before comes back", {{1, t2, 2}}, {{1, {t2}}}},
        {"a new instant and another series at a stored instant", {{1, t3, nan}, {2, t1, 5}}, {{1, {t3}}, {2, {t1}}}},
        {"a value that is no number, fetched again", {{1, t3, nan}}, {}},
        {"a value given twice in one unload: the later one counts", {{2, t1, 6}, {2, t1, 5}}, {}},
        {"the later of two values of one instant is another", {{2, t1, 5}, {2, t1, 7}}, {{2, {t1}}}},
    };
    // One store serves all rows and they build on each other, so their order matters. Times are
    // expected in rising order per series whatever the order of the samples: the first row saves
    // t2 before t1 and expects {t1, t2}.
    TSampleStore store(FProfile);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        TInstants handed;
        // Records what is handed over and agrees to the save by returning true. handed starts
        // empty for each row, so a save that changes nothing passes whether or not it makes this
        // call.
        const auto take = [&](const TInstants& fresh, QString&) {
            handed = fresh;
            return true;
        };
        const auto saved = store.SaveSamples(c.Samples, {}, FPrompter, {}, take);
        EXPECT_TRUE(saved.Ok());
        EXPECT_EQ(saved.Stored, c.Changed);
        EXPECT_EQ(handed, c.Changed);
    }
    EXPECT_EQ(Stored(1, 202401), std::vector<TSampleRecord>({{t1, 1}}));
    const std::vector<TSampleRecord> february = Stored(1, 202402);
    ASSERT_EQ(february.size(), 2u);
    EXPECT_EQ(february[0], (TSampleRecord{t2, 2})) << "the later record replaces the value";
    EXPECT_TRUE(std::isnan(february[1].Value));
    EXPECT_EQ(Stored(2, 202401), std::vector<TSampleRecord>({{t1, 7}}));

    // What is handed over is what the store held before any file changed.
    const auto before = [&](const TInstants&, QString&) { return Stored(1, 202401).front().Value == 1; };
    // The callback agrees only while the file still holds 1 at t1. Had the file been replaced
    // first, it would read 10, refuse, and leave Stored empty.
    EXPECT_EQ(store.SaveSamples({{1, t1, 10}}, {}, FPrompter, {}, before).Stored, (TInstants{{1, {t1}}}));

    // One sample would create the file for March and the other would replace a record in January,
    // so both ways of writing are shown to wait for the callback. Its error text has to reach the
    // caller through Errors.
    const auto refused = store.SaveSamples({{1, t4, 4}, {1, t1, 11}}, {}, FPrompter, {}, [](const TInstants&, QString& error) {
        error = QStringLiteral("cannot note");
        return false;
    });
    EXPECT_FALSE(refused.Ok());
    EXPECT_TRUE(refused.Errors.contains(QStringLiteral("cannot note")));
    EXPECT_TRUE(refused.Stored.empty());
    EXPECT_FALSE(QFile::exists(Data("202403_1.dat")));
    // Still 10, from the save before, and not the refused 11.
    EXPECT_EQ(Stored(1, 202401), std::vector<TSampleRecord>({{t1, 10}}));

    // The camera's pictures: the same rule over the picture's bytes.
    FProfile.SetLoggerType(17);
    const struct {
        const char* Label;
        std::vector<TCameraImage> Images;
        TInstants Changed;
    } pictures[] = {
        {"the first pictures", {{t1, "a"}, {t2, "b"}}, {{-376, {t1, t2}}}},
        {"one fetched again, one new", {{t2, "b"}, {t3, "c"}}, {{-376, {t3}}}},
        {"another picture under a stored instant", {{t1, "a2"}, {t2, "b"}}, {{-376, {t1}}}},
    };
    for (const auto& c : pictures) {
        SCOPED_TRACE(c.Label);
        TInstants handed;
        const auto saved = store.SaveImages(c.Images, {}, [&](const TInstants& fresh, QString&) {
            handed = fresh;
            return true;
        });
        EXPECT_EQ(saved.Stored, c.Changed);
        EXPECT_EQ(handed, c.Changed);
    }
    EXPECT_EQ(store.ReadImages(202401).Records, std::vector<TImageRecord>({{t1, "a2"}}));
}

TEST(TSampleStoreNamesTest, FileNamesAndCameraIds)
{
    EXPECT_EQ(TSampleStore::MonthFileName(202403, 7), "202403_7.dat");
    EXPECT_EQ(TSampleStore::MonthFileName(202403, -376), "202403_-376.dat");
    // The camera id depends on the type alone. Types 8 and 0 give -1, so a caller has to treat -1
    // as no camera and not as a series to store.
    const std::pair<int, int> ids[] = {{5, 63}, {10, 127}, {13, 127}, {17, -376}, {18, -376}, {8, -1}, {0, -1}};
    for (const auto& [type, id] : ids)
        EXPECT_EQ(TSampleStore::CameraDataId(type), id) << type;
}

} // namespace

} // namespace t_sample_store_test
