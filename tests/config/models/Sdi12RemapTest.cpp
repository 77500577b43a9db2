/*
 * Checks how the K8 image's measurement map is kept in step when an SDI-12 device changes its
 * address or its number of measurements. Small helpers build an image with device records, map
 * entries and sensor sources. A test then edits a device record, calls RemapSdi12Sensors with the
 * device index and its old address, and inspects the map, the sensor sources, the returned changes
 * and the log lines. The device record must hold its new state before that call. Address codes,
 * the free-block search and the dated log are tested on their own, and random images check that
 * nothing else is touched.
 */
#include "Sdi12Remap.h"

#include "ImageBytes.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <random>

#include "SmallFilesOnly.h"

#include <gtest/gtest.h>

namespace sdi12_remap_test {

namespace {

// Places in the K8 image, as the image's layout gives them.
constexpr int kImageSize = 15636;
// Device records are 48 bytes each. Ten of them, 0 to 9, fill the space up to the sensor records
// at 4528.
int DeviceAddress(int d) { return 4048 + 48 * d; }
int DeviceCount(int d) { return 4048 + 48 * d + 24; }
int SensorSource(int n) { return 4528 + 108 * n + 12; } // n 0-based
// There are 64 entries of 8 bytes, so the map ends at 14680 + 512 = 15192.
int MapEntry(int e) { return 14680 + 8 * e; }

// One map entry: the device's address code and the run of measurements it owns, counted from 0.
// {4, 2, 3} gives the device at address '2' measurements 2, 3 and 4. Code 0 marks a free entry.
struct TEntry {
    qint32 Code;
    int First;
    int Count;
    bool operator==(const TEntry&) const = default;
};

TEntry Entry(const QByteArray& image, int e)
{
    const int at = MapEntry(e);
    // Little-endian. The casts to quint8 stop a negative char from spreading its sign over the
    // other bytes, and the top byte is widened to quint32 so that its shift cannot run into the
    // sign bit of an int.
    const qint32 code = qint32(quint8(image[at]) | quint8(image[at + 1]) << 8 | quint8(image[at + 2]) << 16 |
                               quint32(quint8(image[at + 3])) << 24);
    return {code, quint8(image[at + 4]), quint8(image[at + 5])};
}

// Writes six of the entry's eight bytes and leaves the last two as they are.
void SetEntry(QByteArray& image, int e, TEntry entry)
{
    Put32(image, MapEntry(e), entry.Code);
    image[MapEntry(e) + 4] = char(entry.First);
    image[MapEntry(e) + 5] = char(entry.Count);
}

// Edits the device record alone. The map still describes the old state afterwards, which is the
// mismatch the remapping has to resolve.
void SetDevice(QByteArray& image, int d, char address, int count)
{
    image[DeviceAddress(d)] = address;
    Put32(image, DeviceCount(d), count);
}

// Device 0 at address '1' (code 3) owns measurements 0-1; sensors 1 and 4
// log them. A second device (address '2', code 4) owns 2-4, and sensor 2
// logs measurement 2.
QByteArray TwoDeviceImage()
{
    QByteArray image(kImageSize, '\0');
    SetDevice(image, 0, '1', 2);
    SetDevice(image, 1, '2', 3);
    SetEntry(image, 0, {3, 0, 2});
    SetEntry(image, 1, {4, 2, 3});
    // A source is 65 plus the measurement number: 65 and 66 are measurements 0 and 1 of the first
    // device, 67 is measurement 2, the first one of the second device.
    Put16(image, SensorSource(0), 65);
    Put16(image, SensorSource(3), 66);
    Put16(image, SensorSource(1), 67);
    return image;
}

} // namespace

TEST(Sdi12Remap, AddressCharactersAndCodes)
{
    struct TCase {
        const char* Name;
        quint8 Character;
        int Code;
    };
    // Both ends of the three ranges: digits are 2-11, capitals 12-37 and small letters 38-63.
    const TCase cases[] = {
        {"digit 0", '0', 2}, {"digit 9", '9', 11}, {"A", 'A', 12}, {"Z", 'Z', 37}, {"a", 'a', 38}, {"z", 'z', 63},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Sdi12CharToCode(c.Character), c.Code);
        EXPECT_EQ(Sdi12CodeToChar(c.Code), c.Character);
    }
    // Mostly the characters directly beside those ranges, where an off-by-one comparison would
    // show. Code 0 means not an address.
    for (const quint8 other : {quint8(' '), quint8('#'), quint8('/'), quint8(':'), quint8('@'), quint8('['),
                               quint8('`'), quint8('{'), quint8(0xFF)}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(Sdi12CharToCode(other), 0);
    }
    for (const int code : {0, 1, 64, 73, -1}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(Sdi12CodeToChar(code), 0xFF);
    }
}

TEST(Sdi12Remap, NewAddressWithTheSameCountOnlyRecodesTheEntry)
{
    QByteArray image = TwoDeviceImage();
    // The entry already has the count that the device is about to get, so the address is the one
    // difference left: '1' is code 3, '5' is code 7.
    SetEntry(image, 0, {3, 0, 3});
    SetDevice(image, 0, '5', 3);
    const QByteArray before = image;
    QStringList lines;
    const auto changes = RemapSdi12Sensors(image, 0, '1', [&](const QString& l) { lines.append(l); });
    EXPECT_EQ(Entry(image, 0), (TEntry{7, 0, 3}));
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_TRUE(lines.isEmpty());
    // Codes 3 and 7 differ in the lowest byte alone, so restoring that byte must make the whole
    // image equal again.
    image[MapEntry(0)] = before[MapEntry(0)];
    EXPECT_EQ(image, before); // nothing else changed
}

TEST(Sdi12Remap, AGrowingDeviceMovesEverySensorOfItsBlock)
{
    QByteArray image = TwoDeviceImage();
    Put16(image, SensorSource(6), 66); // sensor 7 logs the same measurement as sensor 4
    // The device cannot grow in place, because measurements 2-4 belong to its neighbour. Its block
    // moves to 5-8 in the first free entry, and each source moves by 5: 65 to 70, 66 to 71.
    SetDevice(image, 0, '1', 4);
    QStringList lines;
    const auto changes = RemapSdi12Sensors(image, 0, '1', [&](const QString& l) { lines.append(l); });

    EXPECT_EQ(Entry(image, 0), (TEntry{0, 0, 0}));  // old entry freed
    EXPECT_EQ(Entry(image, 1), (TEntry{4, 2, 3}));  // the other device untouched
    EXPECT_EQ(Entry(image, 2), (TEntry{3, 5, 4}));  // new block after the other device's
    EXPECT_EQ(Get16(image, SensorSource(0)), 70);
    EXPECT_EQ(Get16(image, SensorSource(3)), 71);
    EXPECT_EQ(Get16(image, SensorSource(6)), 71);
    EXPECT_EQ(Get16(image, SensorSource(1)), 67);
    EXPECT_EQ(lines, (QStringList{"Updated Sensor 1 from 65 to 70", "Updated Sensor 4 from 66 to 71",
                                  "Updated Sensor 7 from 66 to 71"}));
    ASSERT_EQ(changes.size(), 3);
    // Sensor is numbered from 1 here, so 4 is the record at SensorSource(3).
    EXPECT_EQ(changes[1].Sensor, 4);
    EXPECT_EQ(changes[1].OldSource, 66);
    EXPECT_EQ(changes[1].NewSource, 71);
}

TEST(Sdi12Remap, AShrinkingDeviceKeepsItsStartAndTakesSensorsOffReleasedMeasurements)
{
    QByteArray image = TwoDeviceImage();
    // Going from two measurements to one keeps measurement 0 and gives up measurement 1, which
    // source 66 stood for.
    SetDevice(image, 0, '1', 1);
    QStringList lines;
    const auto changes = RemapSdi12Sensors(image, 0, '1', [&](const QString& l) { lines.append(l); });
    EXPECT_EQ(Entry(image, 0), (TEntry{3, 0, 1}));
    EXPECT_EQ(Get16(image, SensorSource(0)), 65);
    EXPECT_EQ(Get16(image, SensorSource(3)), 0); // was on measurement 1, which the device gave up
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].Sensor, 4);
    EXPECT_EQ(changes[0].OldSource, 66);
    EXPECT_EQ(changes[0].NewSource, 0);
    EXPECT_EQ(lines.size(), 1);
}

// Address and count changed in one write-back: the block stays where it
// is, under the new address, so the sensors that keep their measurements
// still find their device.
TEST(Sdi12Remap, AShrinkingDeviceWithANewAddressKeepsItsBlockUnderThatAddress)
{
    QByteArray image = TwoDeviceImage();
    // The record now says '5', so the old address '1' passed below is what ties the device to its
    // entry with code 3.
    SetDevice(image, 0, '5', 1);
    (void)RemapSdi12Sensors(image, 0, '1');
    EXPECT_EQ(Entry(image, 0), (TEntry{7, 0, 1}));
    EXPECT_EQ(Get16(image, SensorSource(0)), 65);
}

TEST(Sdi12Remap, NoRoomLeavesTheImageUnchanged)
{
    struct TCase {
        const char* Name;
        std::function<void(QByteArray&)> Prepare;
    };
    // Each case blocks one resource. The first fills entries 2-63 with count 0, so measurements
    // remain but no entry does; entry 0, which a move would free, does not count as room. The
    // second takes measurements 5-191, leaving none of the 192 free.
    const TCase cases[] = {
        {"every map entry in use",
         [](QByteArray& image) {
             for (int e = 2; e < 64; ++e)
                 SetEntry(image, e, {64, 100, 0});
         }},
        {"no run of measurements long enough", [](QByteArray& image) { SetEntry(image, 2, {5, 5, 187}); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = TwoDeviceImage();
        c.Prepare(image);
        SetDevice(image, 0, '1', 4);
        // Copied after the device's count was raised, so the comparison covers the map and the
        // sources while the edited record keeps its 4.
        const QByteArray before = image;
        int lines = 0;
        EXPECT_TRUE(RemapSdi12Sensors(image, 0, '1', [&](const QString&) { ++lines; }).isEmpty());
        EXPECT_EQ(image, before);
        EXPECT_EQ(lines, 0);
    }
}

TEST(Sdi12Remap, ANewDeviceGetsABlockAndAnUnknownOneWithNoMeasurementsNothing)
{
    QByteArray image = TwoDeviceImage();
    // 'B' is code 13, and the first free run after measurements 0-4 starts at 5. No sensor logs
    // the new block, so the returned list is empty although the map did change.
    SetDevice(image, 2, 'B', 2);
    EXPECT_TRUE(RemapSdi12Sensors(image, 2, 'B').isEmpty());
    EXPECT_EQ(Entry(image, 2), (TEntry{13, 5, 2}));

    QByteArray empty = TwoDeviceImage();
    SetDevice(empty, 2, 'C', 0);
    const QByteArray before = empty;
    (void)RemapSdi12Sensors(empty, 2, 'C');
    EXPECT_EQ(empty, before);
}

TEST(Sdi12Remap, BadImagesAndRecordsChangeNothing)
{
    QByteArray shortImage(1000, '\0');
    EXPECT_TRUE(RemapSdi12Sensors(shortImage, 0, '1').isEmpty());
    EXPECT_EQ(shortImage, QByteArray(1000, '\0'));

    QByteArray image = TwoDeviceImage();
    // With 192 measurements in total, 500 can never fit. The second call below uses index 10, one
    // past the last device.
    SetDevice(image, 0, '1', 500); // more measurements than exist
    const QByteArray before = image;
    (void)RemapSdi12Sensors(image, 0, '1');
    (void)RemapSdi12Sensors(image, 10, '1');
    EXPECT_EQ(image, before);
}

TEST(Sdi12Remap, FreeBlockSearch)
{
    QByteArray image(kImageSize, '\0');
    // Takes measurements 0-189 and leaves two, so a request for three fails and one for two
    // succeeds.
    SetEntry(image, 0, {3, 0, 190});
    EXPECT_EQ(FindFreeMeasurementBlock(image, 9, 3, MeasurementUsage(image)), -1);
    // The search also claims what it finds: it returns the entry's index and has already written
    // code, start and count into it.
    EXPECT_EQ(FindFreeMeasurementBlock(image, 9, 2, MeasurementUsage(image)), 1);
    EXPECT_EQ(Entry(image, 1), (TEntry{9, 190, 2}));

    QByteArray full(kImageSize, '\0');
    for (int e = 0; e < 64; ++e)
        SetEntry(full, e, {64, 0, 0});
    const QByteArray before = full;
    EXPECT_EQ(FindFreeMeasurementBlock(full, 9, 1, MeasurementUsage(full)), -1);
    EXPECT_EQ(full, before);
}

TEST(Sdi12Remap, DatedLogLinesAreAppendedToTheLogOfTheDay)
{
    QTemporaryDir dir;
    const QString logs = dir.filePath("Logs");
    const QDateTime morning(QDate(2026, 3, 9), QTime(8, 5, 7));
    // The Logs directory does not exist yet, so this first append has to create it.
    ASSERT_TRUE(AppendDatedLog("Updated Sensor 1 from 65 to 70", "TempLogging", logs, morning));
    // The ü is expected as the single byte 0xFC, so the log is written in Latin-1 and not in
    // UTF-8.
    ASSERT_TRUE(AppendDatedLog("Station Zürich", "TempLogging", logs, morning.addSecs(60)));
    EXPECT_EQ(ReadAll(logs + "/TempLogging_20260309.log"),
              QByteArray("09/03/2026 08:05:07 Updated Sensor 1 from 65 to 70\r\n"
                         "09/03/2026 08:06:07 Station Z\xfcrich\r\n"));
    EXPECT_EQ(DatedLogPath(logs, "TempLogging", morning.addDays(1)), logs + "/TempLogging_20260310.log");

    // A plain file stands where the log directory should be, so appending must report failure.
    ASSERT_TRUE(WriteAll(dir.filePath("file"), "x"));
    EXPECT_FALSE(AppendDatedLog("x", "TempLogging", dir.filePath("file"), morning));

    // A disk that fills while the line goes out.
    const TSmallFilesOnly full;
    // If the limit could not be set, the failure expected next would prove nothing. It comes last
    // so that the earlier writes are not affected.
    ASSERT_TRUE(full.Set());
    EXPECT_FALSE(AppendDatedLog(QString(200, QLatin1Char('x')), "TempLogging", logs, morning.addDays(2)));
}

TEST(Sdi12Remap, RandomImagesChangeOnlyTheMapAndSensorSources)
{
    // A fixed seed gives the same images on each run, so a failing round can be repeated.
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        QByteArray image(kImageSize, '\0');
        for (char& byte : image)
            byte = char(random());
        // Small counts and codes now and then, so the re-mapping gets past its first checks.
        if (round % 2 == 0) {
            // The ranges go slightly past what is valid: codes up to 79 where 63 is the last
            // address, and starts up to 199 where 191 is the last measurement.
            for (int e = 0; e < 64; ++e)
                SetEntry(image, e, {qint32(random() % 80), int(random() % 200), int(random() % 8)});
            SetDevice(image, round % 10, char('0' + random() % 10), int(random() % 12));
        }
        const QByteArray before = image;
        (void)RemapSdi12Sensors(image, int(random() % 12) - 1, quint8(random()));
        ASSERT_EQ(image.size(), kImageSize);
        for (int i = 0; i < kImageSize; ++i) {
            if (image[i] == before[i])
                continue;
            const bool inMap = i >= MapEntry(0) && i < MapEntry(64);
            // Distance from the start of the nearest source field at or below i. Only 0 and 1, the
            // two bytes of a source, may change: byte 4649 gives 109 % 108 = 1, the second byte of
            // sensor 2's source.
            const int sensorOffset = (i - SensorSource(0)) % 108;
            const bool inSource =
                i >= SensorSource(0) && i < SensorSource(50) && (sensorOffset == 0 || sensorOffset == 1);
            ASSERT_TRUE(inMap || inSource) << "byte " << i;
        }
    }
}

} // namespace sdi12_remap_test
