/*
 * Checks that time-ordered sample and image files survive formatting, parsing, reading from disk
 * and batch writing, and that damaged ones are refused with no records. The byte-level tests build
 * a good file in memory, alter single bytes or cut it, and parse the result; the disk tests write
 * such bytes to a temporary folder and compare a whole read with a read for a period. The rule
 * behind most of them is that times in a file rise strictly. SortUnique and Merge are tested for
 * producing that order, and the batch writers for replacing a file completely or keeping its old
 * bytes.
 */
#include "TStoreFile.h"

#include "HeapReuse.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <random>

namespace t_store_file_test {

namespace {

// Pins the byte layout, so that a change to it shows up even when writer and parser change
// together and still agree. The time 0x0102030405060708 has eight different bytes, which exposes
// the byte order: it must appear as 08 07 .. 01, low byte first.
TEST(TStoreFileTest, SampleFileLayoutIsAsDocumented)
{
    const QByteArray bytes = TStoreFile::FormatSamples({{1, 0.5}, {0x0102030405060708LL, -2}}, 1);
    // The header takes 24 bytes: magic at 0, version at 4, kind at 6, flags at 8, four zero bytes
    // at 12 and the count at 16. A record takes 16, the time and then the double, so two records
    // make 56 bytes. The value 0.5 is 0x3FE0000000000000 and is therefore stored as 00 .. e0 3f.
    const QByteArray expected = QByteArray::fromHex("56544c53"         // magic
                                                    "0100" "0100"      // version 1, kind samples
                                                    "01000000" "00000000"
                                                    "0200000000000000" // count
                                                    "0100000000000000" "000000000000e03f"
                                                    "0807060504030201" "00000000000000c0");
    // Compared as hex text so that a failure prints readable bytes.
    EXPECT_EQ(bytes.toHex(), expected.toHex());
    const auto parsed = TStoreFile::ParseSamples(bytes);
    ASSERT_TRUE(parsed.Status.Ok());
    EXPECT_EQ(parsed.Flags, 1u);
    EXPECT_EQ(parsed.Records, std::vector<TSampleRecord>({{1, 0.5}, {0x0102030405060708LL, -2}}));
}

// Each case spoils one property of a file and expects the matching code. Problems in the first 24
// bytes give BadHeader or WrongKind; a count, size or order that does not fit the records gives
// Damaged.
TEST(TStoreFileTest, DamagedFilesAreRefused)
{
    const QByteArray good = TStoreFile::FormatSamples({{1, 1}, {2, 2}}, 0);
    QByteArray wrongCount = good;
    // Offset 16 is the low byte of the count: it now claims 3 records, or 72 bytes, while the file
    // has 56.
    wrongCount[16] = 3;
    // FormatSamples writes records in the order given and does not sort them, which is what lets
    // the test build files with times out of order or equal.
    QByteArray unsorted = TStoreFile::FormatSamples({{2, 1}, {1, 2}}, 0);
    QByteArray duplicate = TStoreFile::FormatSamples({{1, 1}, {1, 2}}, 0);
    QByteArray version = good;
    version[4] = 2;
    QByteArray hugeCount = good;
    // Offset 23 is the top byte of the count, making it 0x7F00000000000002. Multiplied by the 16
    // bytes of a record this overflows 64 bits, so a size check must not rely on that product.
    hugeCount[23] = char(0x7F);
    struct TCase {
        const char* Label;
        QByteArray Bytes;
        TStoreError Code;
    };
    const TCase cases[] = {
        {"empty", {}, TStoreError::BadHeader},
        {"short header", good.left(10), TStoreError::BadHeader},
        {"other magic", "XXXX" + good.mid(4), TStoreError::BadHeader},
        {"unknown version", version, TStoreError::BadHeader},
        {"image file", TStoreFile::FormatImages({}, 0), TStoreError::WrongKind},
        {"truncated record", good.left(good.size() - 1), TStoreError::Damaged},
        {"count too large", wrongCount, TStoreError::Damaged},
        {"huge count", hugeCount, TStoreError::Damaged},
        {"extra bytes", good + "x", TStoreError::Damaged},
        {"out of order", unsorted, TStoreError::Damaged},
        {"equal times", duplicate, TStoreError::Damaged},
    };
    // A file read whole or for a period is refused alike, the error naming it.
    QTemporaryDir dir;
    const QString path = dir.filePath("202601_1.dat");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        const auto parsed = TStoreFile::ParseSamples(c.Bytes);
        EXPECT_EQ(parsed.Status.Code, c.Code);
        EXPECT_TRUE(parsed.Records.empty());
        ASSERT_TRUE(WriteAll(path, c.Bytes));
        const auto whole = TStoreFile::ReadSamples(path);
        // The widest possible period, so that the limits themselves cannot be the reason for an
        // empty result.
        const auto range = TStoreFile::ReadSampleRange(path, std::numeric_limits<qint64>::min(),
                                                       std::numeric_limits<qint64>::max());
        EXPECT_EQ(range.Status.Code, c.Code);
        EXPECT_EQ(range.Status.Message, whole.Status.Message);
        EXPECT_TRUE(range.Status.Message.startsWith(path + QStringLiteral(": "))) << range.Status.Message.toStdString();
        EXPECT_TRUE(range.Records.empty());
    }
    // The one image record starts at offset 24 with its 8-byte time, which puts its length at 32.
    QByteArray longImage = TStoreFile::FormatImages({{1, "abc"}}, 0);
    longImage[32] = 9; // length 9, only 3 bytes follow
    EXPECT_EQ(TStoreFile::ParseImages(longImage).Status.Code, TStoreError::Damaged);
    EXPECT_EQ(TStoreFile::ParseImages(TStoreFile::FormatSamples({}, 0)).Status.Code, TStoreError::WrongKind);
}

// Damages good files at random and checks what the parsers may still return. Damage can leave a
// file valid, for example when only a sample's value changes, so success is allowed but must agree
// with the bytes.
TEST(TStoreFileTest, RandomDamageNeverGivesUnsortedOrInventedRecords)
{
    // A fixed seed gives the same damage on each run, so a failing round can be repeated.
    std::mt19937 rng(3);
    std::vector<TSampleRecord> samples;
    std::vector<TImageRecord> images;
    for (int i = 0; i < 20; ++i) {
        samples.push_back({i * 10, i * 0.5});
        // Image i holds i bytes, so the seed covers lengths 0 to 19, the empty image included.
        images.push_back({i * 10, QByteArray(i, char('a' + i))});
    }
    const QByteArray seeds[] = {TStoreFile::FormatSamples(samples, 0), TStoreFile::FormatImages(images, 0)};
    for (int round = 0; round < 3000; ++round) {
        // Even rounds damage the sample file and odd ones the image file; both parsers then get
        // the result, so each also meets the other kind.
        QByteArray b = seeds[round % 2];
        // One to four edits a round, each either overwriting a byte or cutting the file to a
        // length from 0 up to its present size.
        for (int e = 0, n = 1 + int(rng() % 4); e < n; ++e) {
            if (rng() % 2)
                b[int(rng() % b.size())] = char(rng());
            else
                b.truncate(int(rng() % (b.size() + 1)));
            // A cut may leave nothing, and the next edit would then take a remainder by a size of
            // zero.
            if (b.isEmpty())
                break;
        }
        const auto s = TStoreFile::ParseSamples(b);
        const auto im = TStoreFile::ParseImages(b);
        // Checked whatever the status. Starting at 1 keeps the index i - 1 valid and skips lists
        // of none or one.
        for (size_t i = 1; i < s.Records.size(); ++i)
            ASSERT_LT(s.Records[i - 1].Time, s.Records[i].Time);
        for (size_t i = 1; i < im.Records.size(); ++i)
            ASSERT_LT(im.Records[i - 1].Time, im.Records[i].Time);
        if (s.Status.Ok()) {
            // With records of fixed size the count must account for the whole file: 20 samples
            // need 24 + 20 * 16 = 344 bytes.
            ASSERT_EQ(qsizetype(TStoreFile::kHeaderSize + s.Records.size() * TStoreFile::kSampleRecordSize), b.size());
        }
        if (im.Status.Ok()) {
            // Image records vary in length, so no simple product gives the size. Formatting the
            // parsed records again must give back the same bytes, which rules out an invented,
            // lost or altered record.
            ASSERT_EQ(TStoreFile::FormatImages(im.Records, im.Flags), b);
        }
    }
}

// A period includes its start and excludes its end. With records at 0, 10, .. 9990, the period
// 0..10 gives only the record at 0, 5..25 gives 10 and 20, and -100..0 gives none. An empty period
// such as 50..50 succeeds without records.
TEST(TStoreFileTest, RangeReadFindsTheEdges)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("f.dat");
    std::vector<TSampleRecord> records;
    for (int i = 0; i < 1000; ++i)
        records.push_back({i * 10, double(i)});
    ASSERT_TRUE(TStoreFile::WriteSamples(path, records, 0).Ok());
    struct TCase {
        qint64 From, To;
        size_t Count;
        qint64 First;
    };
    const TCase cases[] = {
        {0, 10, 1, 0}, {5, 25, 2, 10}, {-100, 0, 0, 0}, {9990, 20000, 1, 9990}, {0, 100000, 1000, 0}, {50, 50, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.From << ".." << c.To);
        const auto read = TStoreFile::ReadSampleRange(path, c.From, c.To);
        ASSERT_TRUE(read.Status.Ok());
        ASSERT_EQ(read.Records.size(), c.Count);
        if (c.Count) {
            EXPECT_EQ(read.Records[0].Time, c.First);
        }
    }
    EXPECT_EQ(TStoreFile::ReadSampleRange(dir.filePath("none.dat"), 0, 1).Status.Code, TStoreError::Missing);
    // The right magic, but only 12 bytes, half a header.
    ASSERT_TRUE(WriteAll(path, "VTLS garbage"));
    EXPECT_FALSE(TStoreFile::ReadSampleRange(path, 0, 1).Status.Ok());
}

// Most of a month of samples a second apart, larger than any buffer the heap
// hands out again: a period of it gives the same records, and a damaged one
// the same errors naming the file, as a whole read, also where the damage
// lies outside the period.
TEST(TStoreFileTest, LargeFileRangeReadsMatchWholeReads)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("202601_1.dat");
    std::vector<TSampleRecord> records;
    // 25 days of 86400 seconds make 2,160,000 records, or 34,560,024 bytes with the header. Record
    // t has the time t * 1000.
    for (qint64 t = 0; t < 25 * 86400; ++t)
        records.push_back({t * 1000, double(t % 977)});
    const QByteArray good = TStoreFile::FormatSamples(records, 0);
    // The cases below depend on this size; with a smaller file they would pass without testing a
    // large buffer.
    ASSERT_GT(good.size(), kLargestReusedBlock) << "a file of a second's samples";
    const qsizetype at = TStoreFile::kHeaderSize + 50'000 * TStoreFile::kSampleRecordSize; // record 50000
    QByteArray unsorted = good;
    // Copies the 8 time bytes of record 49999 over those of record 50000, so both now say
    // 49,999,000. Equal times already break the strict order. Calling data() detaches the copy, so
    // good keeps its bytes.
    std::memcpy(unsorted.data() + at, good.constData() + at - TStoreFile::kSampleRecordSize, 8);
    struct TCase {
        const char* Label;
        QByteArray Bytes;
        qint64 From, To;
        TStoreError Code;
    };
    // The damage sits near 50,000,000, so the three periods for it lie around, before and after
    // that point. The truncated file lacks 3 bytes at its end while the period wants only the
    // first record. The last case puts an image header on sample records and must be refused for
    // its kind.
    const TCase cases[] = {
        {"an hour", good, 40'000'000, 43'600'000, TStoreError::None},
        {"all of it", good, 0, 31LL * 86400 * 1000, TStoreError::None},
        {"times out of order", unsorted, 49'000'000, 51'000'000, TStoreError::Damaged},
        {"times out of order after the range", unsorted, 40'000'000, 43'600'000, TStoreError::Damaged},
        {"times out of order before the range", unsorted, 60'000'000, 63'600'000, TStoreError::Damaged},
        {"truncated", good.left(good.size() - 3), 0, 1000, TStoreError::Damaged},
        {"wrong kind", TStoreFile::FormatImages({}, 0) + good.mid(TStoreFile::kHeaderSize), 0, 1000,
         TStoreError::WrongKind},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        ASSERT_TRUE(WriteAll(path, c.Bytes));
        const auto range = TStoreFile::ReadSampleRange(path, c.From, c.To);
        EXPECT_EQ(range.Status.Code, c.Code);
        if (c.Code != TStoreError::None) {
            EXPECT_EQ(range.Status.Message, TStoreFile::ReadSamples(path).Status.Message);
            EXPECT_TRUE(range.Records.empty());
            continue;
        }
        std::vector<TSampleRecord> expected;
        // The expected records come from the source list by the same half-open rule, not from
        // another read.
        std::copy_if(records.begin(), records.end(), std::back_inserter(expected),
                     [&](const TSampleRecord& r) { return r.Time >= c.From && r.Time < c.To; });
        EXPECT_EQ(range.Records, expected);
    }
}

// Both readers are run on each file, so a good file of one kind is also the WrongKind case of the
// other. The flags 3 and 2 must come back unchanged.
TEST(TStoreFileTest, WholeFileReadsGiveTheRecordsOrAnErrorNamingTheFile)
{
    QTemporaryDir dir;
    const QByteArray samples = TStoreFile::FormatSamples({{1, 0.5}, {2, 1.5}}, 3);
    const QByteArray images = TStoreFile::FormatImages({{7, "jpeg"}}, 2);
    struct TCase {
        const char* Label;
        std::optional<QByteArray> Bytes; // none: no file at all
        TStoreError SamplesCode;
        TStoreError ImagesCode;
    };
    const TCase cases[] = {
        {"missing", std::nullopt, TStoreError::Missing, TStoreError::Missing},
        {"garbage", QByteArray("VTLS garbage"), TStoreError::BadHeader, TStoreError::BadHeader},
        {"sample file", samples, TStoreError::None, TStoreError::WrongKind},
        {"image file", images, TStoreError::WrongKind, TStoreError::None},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        const QString path = dir.filePath(QString::fromLatin1(c.Label) + QStringLiteral(".dat"));
        // Without bytes nothing is written, and the path stays absent for the Missing case.
        if (c.Bytes) {
            ASSERT_TRUE(WriteAll(path, *c.Bytes));
        }
        const auto readSamples = TStoreFile::ReadSamples(path);
        const auto readImages = TStoreFile::ReadImages(path);
        EXPECT_EQ(readSamples.Status.Code, c.SamplesCode);
        EXPECT_EQ(readImages.Status.Code, c.ImagesCode);
        for (const TStoreStatus* status : {&readSamples.Status, &readImages.Status}) {
            if (!status->Ok()) {
                EXPECT_TRUE(status->Message.startsWith(path + QStringLiteral(": "))) << status->Message.toStdString();
            }
        }
        if (readSamples.Status.Ok()) {
            EXPECT_EQ(readSamples.Flags, 3u);
            EXPECT_EQ(readSamples.Records, std::vector<TSampleRecord>({{1, 0.5}, {2, 1.5}}));
        } else {
            EXPECT_TRUE(readSamples.Records.empty());
        }
        if (readImages.Status.Ok()) {
            EXPECT_EQ(readImages.Flags, 2u);
            EXPECT_EQ(readImages.Records, std::vector<TImageRecord>({{7, "jpeg"}}));
        } else {
            EXPECT_TRUE(readImages.Records.empty());
        }
    }
}

// In the added list the later {5, 51} beats {5, 50}. Merge then lets the added {1, 10} replace the
// old {1, 1}, while 0 and 7, present only in the old list, remain. Both lists go into Merge in
// ascending order.
TEST(TStoreFileTest, MergeLetsNewRecordsWin)
{
    std::vector<TSampleRecord> added = {{5, 50}, {1, 10}, {5, 51}, {9, 90}};
    TStoreFile::SortUnique(added);
    EXPECT_EQ(added, std::vector<TSampleRecord>({{1, 10}, {5, 51}, {9, 90}}));
    EXPECT_EQ(TStoreFile::Merge({{0, 0}, {1, 1}, {7, 7}}, added),
              std::vector<TSampleRecord>({{0, 0}, {1, 10}, {5, 51}, {7, 7}, {9, 90}}));
}

// Which record counts as last is decided by its place in the given list, not by its value. In
// "repeat apart" the two records at 2 are separated by one at 1, so sorting must not lose their
// original order: {2, 22} stays and {2, 20} goes.
TEST(TStoreFileTest, SortUniqueKeepsTheLastOfEqualTimesWhateverTheOrder)
{
    struct TCase {
        const char* Label;
        std::vector<TSampleRecord> Given;
        std::vector<TSampleRecord> Expected;
    };
    const TCase cases[] = {
        {"ascending", {{1, 10}, {2, 20}, {3, 30}}, {{1, 10}, {2, 20}, {3, 30}}},
        {"ascending with a repeat", {{1, 10}, {2, 20}, {2, 21}, {3, 30}}, {{1, 10}, {2, 21}, {3, 30}}},
        {"descending", {{3, 30}, {2, 20}, {1, 10}}, {{1, 10}, {2, 20}, {3, 30}}},
        {"repeat apart", {{2, 20}, {1, 10}, {2, 22}}, {{1, 10}, {2, 22}}},
        {"empty", {}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        std::vector<TSampleRecord> records = c.Given;
        TStoreFile::SortUnique(records);
        EXPECT_EQ(records, c.Expected);
    }
}

// The statuses come back in the order of the files given, one for each, also for files not reached
// after a stop.
TEST(TStoreFileTest, BatchReplacesEachFileOrLeavesItAsItWas)
{
    QTemporaryDir dir;
    const auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    for (const char* name : {"a.dat", "b.dat", "c.dat"})
        ASSERT_TRUE(WriteAll(path(name), QByteArray("old ") + name));

    // A file that cannot be written fails alone.
    const std::vector<TStoreStatus> mixed = TStoreFile::WriteBatch(
        {{path("a.dat"), "new a"}, {path("missing/x.dat"), "new x"}, {path("b.dat"), "new b"}});
    ASSERT_EQ(mixed.size(), 3u);
    EXPECT_TRUE(mixed[0].Ok());
    EXPECT_EQ(mixed[1].Code, TStoreError::WriteFailed);
    EXPECT_TRUE(mixed[1].Message.contains("missing/x.dat"));
    EXPECT_TRUE(mixed[2].Ok());
    EXPECT_EQ(ReadAll(path("a.dat")), "new a");
    EXPECT_EQ(ReadAll(path("b.dat")), "new b");

    // Stopped while the second file is written: the first is in place, the
    // second and third keep their old bytes.
    int polls = 0;
    // The callback returns true to stop. Its first call gives 1 > 1, false, and its second 2 > 1,
    // true.
    const std::vector<TStoreStatus> stopped = TStoreFile::WriteBatch(
        {{path("a.dat"), "newer a"}, {path("b.dat"), "newer b"}, {path("c.dat"), "newer c"}},
        [&polls] { return ++polls > 1; });
    ASSERT_EQ(stopped.size(), 3u);
    EXPECT_TRUE(stopped[0].Ok());
    EXPECT_EQ(stopped[1].Code, TStoreError::Cancelled);
    EXPECT_EQ(stopped[2].Code, TStoreError::Cancelled);
    EXPECT_EQ(ReadAll(path("a.dat")), "newer a");
    EXPECT_EQ(ReadAll(path("b.dat")), "new b");
    EXPECT_EQ(ReadAll(path("c.dat")), "old c.dat");
    // Exactly the three files remain, so neither the failed write nor the stopped one leaves a
    // temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"a.dat", "b.dat", "c.dat"}));
}

// Sample files are laid out block by block as they are written (4096 records
// to a 64 KiB block): whatever the count, the file holds exactly the bytes of
// the documented layout, and a stop between blocks keeps the old file.
TEST(TStoreFileTest, SampleBatchWritesTheLayoutAcrossBlocks)
{
    QTemporaryDir dir;
    const auto records = [](size_t count) {
        std::vector<TSampleRecord> out;
        // Times start at -5 to cover a negative one, and thirds fill the low bits of the doubles,
        // so rounding on the way to disk would show.
        for (size_t i = 0; i < count; ++i)
            out.push_back({qint64(i) * 60000 - 5, double(i) / 3});
        return out;
    };
    std::vector<TStoreFile::TSampleFile> files;
    // The counts lie on both sides of a block's edge: 4095 falls one short, 4096 fills it exactly
    // and 4097 starts a second block with one record. 10000 takes two full blocks and 1808 records
    // more.
    for (const size_t count : {0, 1, 4095, 4096, 4097, 10000})
        files.push_back({dir.filePath(QString::number(count) + ".dat"), records(count), TStoreFile::kFlagUnscaled});
    const std::vector<TStoreStatus> written = TStoreFile::WriteSampleBatch(files);
    ASSERT_EQ(written.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].Records.size());
        EXPECT_TRUE(written[i].Ok()) << written[i].Message.toStdString();
        const QByteArray bytes = ReadAll(files[i].Path);
        // Written with plain numbers, not the class's constants, so a changed constant fails here:
        // 10000 records must give 160024 bytes.
        EXPECT_EQ(bytes.size(), 24 + 16 * qsizetype(files[i].Records.size()));
        EXPECT_EQ(bytes, TStoreFile::FormatSamples(files[i].Records, TStoreFile::kFlagUnscaled));
        const TStoreFile::TSamples read = TStoreFile::ReadSamples(files[i].Path);
        EXPECT_TRUE(read.Status.Ok());
        EXPECT_EQ(read.Records, files[i].Records);
    }

    const QString path = dir.filePath("10000.dat");
    const QByteArray before = ReadAll(path);
    int polls = 0;
    // 9000 records span three blocks, 4096 + 4096 + 808, and the third poll asks to stop. The
    // count of 3 afterwards shows that polling ends with the first true. The new content differs
    // from the old in count and flags, so a partial replacement would be noticed.
    const std::vector<TStoreStatus> stopped =
        TStoreFile::WriteSampleBatch({{path, records(9000), 0}}, [&polls] { return ++polls > 2; });
    EXPECT_EQ(stopped.front().Code, TStoreError::Cancelled);
    EXPECT_EQ(polls, 3);
    EXPECT_EQ(ReadAll(path), before);
}

} // namespace

} // namespace t_store_file_test
