// The service log: reading it from the simulated K8 in chunks, appending to
// it, the names and texts of its entries and the evaluation of validations.
#include "ServiceLog.h"

#include "DeviceRig.h"
#include "ServiceLogFixtures.h"
#include "PmWire.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace service_log_test {

namespace {

// Serves both as the key of the simulated device's store and as the database number that marks a
// log request.
constexpr quint16 kServiceLogDatabase = 0x8888;

// Values run from 1 to 251 and are never 0, so no payload byte can pass for part of the zero time
// that ends a chunk. The seed shifts the sequence: seed 0 starts 1, 8, 15 and seed 1 starts 2, 9,
// 16, so swapped payloads do not compare equal.
QByteArray Filler(int size, int seed)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + seed) % 251 + 1);
    return b;
}

struct TRead {
    std::vector<TServiceLogEntry> Entries;
    QStringList Texts;
    // Counted apart from the finished entries, so that an entry announced twice, or begun and
    // lost, shows.
    int Begun = 0;
    TResultCode Result = TResultCode::Done;
};

// The handlers fill the result by reference while ReadServiceLog runs, so they must be set before
// the call. Entries and Texts grow together and share an index.
TRead ReadAll(TDeviceRig& rig, QChar separator = QLatin1Char('.'))
{
    TRead read;
    TServiceLogHandler handler;
    handler.OnEntryBegun = [&](const QDateTime&, quint16, int) { ++read.Begun; };
    handler.OnEntryComplete = [&](const TServiceLogEntry& e, const QString& text) {
        read.Entries.push_back(e);
        read.Texts << text;
    };
    read.Result = ReadServiceLog(rig.Comms, handler, separator);
    return read;
}

// The (offset, count) of every service-log chunk request the logger got.
std::vector<std::pair<int, int>> ChunkRequests(const TDeviceRig& rig)
{
    std::vector<std::pair<int, int>> chunks;
    for (const TPmFrame& f : rig.Sim.Logger.RequestLog) {
        // A chunk request carries the log's database as source, the byte offset in DestIntDB and a
        // two-byte count as body. Testing the size first also keeps the 16-bit read inside the
        // body.
        if (f.SrcIntDB == kServiceLogDatabase && f.Body.size() == 2)
            chunks.emplace_back(f.DestIntDB, qFromLittleEndian<quint16>(f.Body.constData()));
    }
    return chunks;
}

// Each test gets a fixture object of its own, hence a fresh rig and log. A failed connection in
// SetUp keeps the test body from running.
class ServiceLogRead : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Rig.ConnectAs(17)); }
    void Store(const QByteArray& log) { Rig.Sim.Device.Databases[kServiceLogDatabase] = log; }
    TDeviceRig Rig{17, TSimTransport::TcpClient};
};

TEST_F(ServiceLogRead, ChunkBoundaries)
{
    // Each case lists its entries as (payload size); entries get times
    // 1000 + i and code 1, so payload i is Filler(size, i).
    struct TCase {
        const char* Name;
        std::vector<int> Payloads;
        // The expected requests. An odd remainder is asked for as the next even count: 489 - 480 =
        // 9 becomes 10, and 490 - 473 = 17 becomes 18.
        std::vector<std::pair<int, int>> Chunks;
    };
    const TCase cases[] = {
        // 200 + 200 + 200 + 200 + 161 = 961 bytes, read as 962: the third
        // entry spans the first two chunks, the last spans the last two.
        {"size 961 in chunks of 480, 480 and 2", {193, 193, 193, 193, 154}, {{0, 480}, {480, 480}, {960, 2}}},
        // Entries end at 235 and 471; the next header lies at 472-478 and
        // its payload runs on into the next chunk.
        {"an entry ending at 471 keeps the chunk", {229, 229, 10}, {{0, 480}, {480, 10}}},
        // Entries end at 235 and 472: the next read starts at 473 and the
        // 7 bytes put back become 8.
        {"an entry ending at 472 restarts after it", {229, 230, 10}, {{0, 480}, {473, 18}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Without this the chunks of the case before would be counted too.
        Rig.Sim.Logger.RequestLog.clear();
        QByteArray log;
        for (size_t i = 0; i < c.Payloads.size(); ++i)
            log += ServiceLogRecord(1000 + quint32(i), 1, Filler(c.Payloads[i], int(i)));
        Store(log);

        const TRead read = ReadAll(Rig);
        EXPECT_EQ(read.Result, TResultCode::Done);
        EXPECT_EQ(ChunkRequests(Rig), c.Chunks);
        ASSERT_EQ(read.Entries.size(), c.Payloads.size());
        // An entry split over two chunks, or met again after a restart, must still be announced
        // once.
        EXPECT_EQ(read.Begun, int(c.Payloads.size()));
        for (size_t i = 0; i < c.Payloads.size(); ++i) {
            EXPECT_EQ(read.Entries[i].Time.toSecsSinceEpoch(), 1000 + qint64(i));
            EXPECT_EQ(read.Entries[i].Payload, Filler(c.Payloads[i], int(i))) << "entry " << i;
        }
    }
}

TEST_F(ServiceLogRead, AnEmptyLogMakesNoChunkRequest)
{
    // With a size of 0 there is nothing to fetch, and the reading still ends as Done.
    Store(QByteArray());
    const TRead read = ReadAll(Rig);
    EXPECT_EQ(read.Result, TResultCode::Done);
    EXPECT_TRUE(read.Entries.empty());
    EXPECT_TRUE(ChunkRequests(Rig).empty());
}

TEST_F(ServiceLogRead, AZeroTimeEndsTheChunkEvenWithBytesAfterIt)
{
    QByteArray log = ServiceLogRecord(5000, 1, "first");
    // mid(4) cuts off the second record's time and four zeros take its place, so its code, length
    // and payload stay well formed and only the zero time can stop the reader.
    log += QByteArray(4, '\0') + ServiceLogRecord(6000, 1, "hidden").mid(4);
    Store(log);
    const TRead read = ReadAll(Rig);
    ASSERT_EQ(read.Entries.size(), 1u);
    EXPECT_EQ(read.Texts, QStringList{QStringLiteral("first")});
}

TEST_F(ServiceLogRead, AppendsReadBackAsTheyWereWritten)
{
    // The writer splits a 255-byte payload into a 0xFF record of 254 bytes
    // and a record of 1; the reader joins them into one entry. An empty
    // payload is one bare header, complete at once.
    const QByteArray big = Filler(255, 3);
    const QByteArray pairs = Floats({1.0f, 1.01f, 2.0f, 1.99f});
    ASSERT_EQ(Rig.Comms.WriteServiceLogEntry(7000, 1006, 255, big), TResultCode::Done);
    ASSERT_EQ(Rig.Comms.WriteServiceLogEntry(7001, 1, 0, QByteArray()), TResultCode::Done);
    ASSERT_EQ(Rig.Comms.WriteServiceLogEntry(7002, 1006, quint8(pairs.size()), pairs), TResultCode::Done);

    // As the device holds them: 7 + 254, 7 + 1, 7, 7 + 16 bytes.
    const QByteArray stored = Rig.Sim.Device.Databases[kServiceLogDatabase];
    ASSERT_EQ(stored.size(), 261 + 8 + 7 + 23);
    // The length byte is at offset 6 of a record, and the first three records start at 0, 261 and
    // 269. 0xFF says that 254 bytes follow and the entry goes on in the next record.
    EXPECT_EQ(quint8(stored[6]), 0xFF);
    EXPECT_EQ(quint8(stored[261 + 6]), 1);
    EXPECT_EQ(quint8(stored[269 + 6]), 0);

    const TRead read = ReadAll(Rig);
    EXPECT_EQ(read.Result, TResultCode::Done);
    ASSERT_EQ(read.Entries.size(), 3u);
    EXPECT_EQ(read.Entries[0].Code, 1006);
    EXPECT_EQ(read.Entries[0].Payload, big);
    // 255 / 8 gives 31 whole pairs; the 7 bytes left over are not counted.
    EXPECT_EQ(read.Texts[0], QStringLiteral("31 Validation pairs"));
    EXPECT_EQ(read.Entries[1].Time.toSecsSinceEpoch(), 7001);
    EXPECT_TRUE(read.Entries[1].Payload.isEmpty());
    EXPECT_EQ(read.Entries[2].Payload, pairs);
}

TEST_F(ServiceLogRead, ZeroLengthEntriesAtTheEndOfAChunk)
{
    // Bare headers packed up to the chunk's end: the last ones end at 475
    // and 482, so the reading restarts and hands each over once.
    QByteArray log;
    // 69 headers of 7 bytes make 483, three past a chunk. Times start at 100 because a zero time
    // would end the reading, and they differ so that an entry skipped or handed over twice is
    // seen.
    for (int i = 0; i < 69; ++i)
        log += ServiceLogRecord(100 + quint32(i), 2, QByteArray());
    Store(log);
    const TRead read = ReadAll(Rig);
    ASSERT_EQ(read.Entries.size(), 69u);
    for (int i = 0; i < 69; ++i) {
        EXPECT_EQ(read.Entries[size_t(i)].Time.toSecsSinceEpoch(), 100 + i);
        EXPECT_TRUE(read.Entries[size_t(i)].Payload.isEmpty());
    }
}

TEST_F(ServiceLogRead, ASilentLoggerEndsTheReadingWithNoReply)
{
    Store(ServiceLogRecord(1, 1, Filler(600 - 7, 1)));
    Rig.Sim.Logger.Faults.AnswerLimit = 1; // the size, then silence
    const TRead read = ReadAll(Rig);
    // The silence must reach the caller as the result; ending as Done would make it look like an
    // empty log.
    EXPECT_EQ(read.Result, TResultCode::NoReply);
    EXPECT_TRUE(read.Entries.empty());
}

TEST(ServiceLogText, NamesAndDataTexts)
{
    struct TCase {
        const char* Name;
        quint16 Code;
        QByteArray Payload;
        const char* CodeName;
        const char* Text;
    };
    // Counts come from the payload length. Input codes take 8 bytes a pair, so 20 bytes under 1012
    // give 2 and leave 4 over. Output codes take 4 bytes a reading, so 12 bytes under 1015 give 3
    // and 84 under 1018 give 21. Code 1019 has no name but is counted by 8: 24 bytes give 3.
    const TCase cases[] = {
        {"manufacture date", 1, "12/03/2024", "Manufacture Date", "12/03/2024"},
        {"firmware 10075", 3, QByteArray("\x5B\x27\x00\x00", 4), "FW Activated", "1,0,75"},
        {"a two-byte firmware payload", 2, QByteArray("\x10\x27", 2), "FW Downloaded", "1,0,0"},
        {"16 bytes under 1006", 1006, QByteArray(16, '\1'), "AIN1 5V", "2 Validation pairs"},
        {"12 bytes under 1015", 1015, QByteArray(12, '\1'), "AOUT 5V", "3 Validation pairs"},
        {"20 bytes under 1012", 1012, QByteArray(20, '\1'), "VIN", "2 Validation pairs"},
        {"1016 shares the name", 1016, QByteArray(4, '\1'), "AOUT 5V", "1 Validation pairs"},
        {"1017 shares the name", 1017, QByteArray(), "AOUT 5V", "0 Validation pairs"},
        {"1019 counts pairs", 1019, QByteArray(24, '\1'), "UNKNOWN", "3 Validation pairs"},
        {"code 7", 7, "text", "UNKNOWN", ""},
        {"420mA", 1018, QByteArray(84, '\1'), "AOUT 420mA", "21 Validation pairs"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ServiceLogCodeName(c.Code), QString::fromLatin1(c.CodeName));
        // The comma proves that the given separator is used and not a fixed point: 10075 gives
        // 1,0,75.
        EXPECT_EQ(ServiceLogEntryText(c.Code, c.Payload, QLatin1Char(',')), QString::fromLatin1(c.Text));
    }
}

TEST(ServiceLogEvaluation, FlagsReadingsOutsideTheirTolerance)
{
    struct TCase {
        const char* Name;
        quint16 Code;
        QByteArray Payload;
        // One value per item. Input payloads alternate reference and logger items, and a logger
        // item carries the next step's nominal, so the first 4-20 mA pair lists 4 and 12. Output
        // payloads have one item a reading.
        std::vector<double> Nominals;
        std::vector<bool> Flags;
    };
    // In the first case three pairs cover 4 to 20, so the step is 16 / 2 = 8. A reference is
    // compared with its nominal and a logger reading with its reference: 4.1 is 0.1 from 4 and
    // passes, 8.15 is 3.85 from 12 and fails, 8.4 is 0.25 from 8.15 and fails. In the 10-byte case
    // the two whole readings set a step of 5; the two added items read 0, which fails at nominal
    // 10 and passes at 0.
    const TCase cases[] = {
        {"4-20 mA pairs: step 8, tol 0.2, logger tol 0.201", 1010,
         Floats({4.1f, 4.15f, 8.15f, 8.4f, 12.3f, 12.0f}),
         {4, 12, 12, 20, 20, 28},
         {false, false, true, true, true, true}},
        {"output readings: step 1, tol 0.05", 1015, Floats({0.0f, 1.0f, 2.03f, 3.0f, 4.06f, 5.0f}),
         {0, 1, 2, 3, 4, 5},
         {false, false, false, false, true, false}},
        {"100 mV: tolerance 2", 1000, Floats({0, 0, 51.9f, 51.9f, 100, 100}), {0, 50, 50, 100, 100, 150},
         {false, false, false, false, false, false}},
        {"100 mV: 52.1 at 50 is out", 1000, Floats({0, 0, 52.1f, 52.1f, 100, 100}), {0, 50, 50, 100, 100, 150},
         {false, false, true, false, false, false}},
        {"an output reading that is not a number fails its point", 1015,
         Floats({std::numeric_limits<float>::quiet_NaN(), 5.0f}), {0, 5}, {true, false}},
        {"a logger reading that is not a number fails its point", 1010,
         Floats({4.1f, std::numeric_limits<float>::quiet_NaN(), 12.0f, 12.05f, 20.1f, 20.0f}),
         {4, 12, 12, 20, 20, 28},
         {false, true, false, false, false, false}},
        {"a meter reading that is not a number fails its pair", 1010,
         Floats({4.1f, 4.15f, std::numeric_limits<float>::quiet_NaN(), 12.0f, 20.1f, 20.0f}),
         {4, 12, 12, 20, 20, 28},
         {false, false, true, true, false, false}},
        {"an infinite reading fails its point", 1015,
         Floats({0.0f, std::numeric_limits<float>::infinity()}), {0, 5}, {false, true}},
        {"one step has no width: its nominal is the bottom", 1012, Floats({12.0f, 12.5f}), {12, 12},
         {false, true}},
        {"one output reading", 1018, Floats({0.1f}), {0}, {false}},
        {"a length not a multiple of 4 gives two zero items", 1015, Floats({0.0f, 5.0f}) + QByteArray(2, '\0'),
         {0, 5, 10, 0}, {false, false, true, false}},
        {"codes without a range are not evaluated", 1019, Floats({1, 2}), {}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TValidationResult r = EvaluateValidationEntry(c.Code, c.Payload);
        ASSERT_EQ(r.Items.size(), c.Nominals.size());
        // Worked out from the expected flags and not from the result, so the entry's own flag is
        // checked independently; with no items it must be false.
        bool any = false;
        for (size_t i = 0; i < r.Items.size(); ++i) {
            EXPECT_NEAR(r.Items[i].Nominal, c.Nominals[i], 1e-9) << "item " << i;
            EXPECT_EQ(r.Items[i].Flagged, c.Flags[i]) << "item " << i;
            any = any || c.Flags[i];
        }
        EXPECT_EQ(r.Flagged, any);
    }
}

TEST(ServiceLogEvaluation, ReadingsExactlyOnTheToleranceAreNotFlagged)
{
    // 1000: bottom 0, top 100, tol 0.02 x 100 = 2 exactly, two pairs with
    // nominals 0 and 100.
    const TValidationResult r = EvaluateValidationEntry(1000, Floats({2.0f, 0.0f, 98.0f, 98.0f}));
    // Items 0 and 2 are references, 1 and 3 logger readings. 2 and 98 are exact in single
    // precision, so the limit is hit exactly, and a difference equal to the tolerance must pass.
    ASSERT_EQ(r.Items.size(), 4u);
    EXPECT_FALSE(r.Items[0].Flagged) << "0 + 2 exactly";
    EXPECT_FALSE(r.Items[2].Flagged) << "100 - 2 exactly";
    EXPECT_FALSE(r.Items[1].Flagged) << "logger 0 against reference 2 with tol 0.02 * 102 = 2.04";
}

} // namespace

} // namespace service_log_test
