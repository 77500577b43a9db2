// The records behind the K8 editor's dynamic tree: which nodes an image
// gives, and what adding, copying and deleting do to the image and the slots.
#include "K8Image.h"
#include "TK8Records.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace tk8_records_test {

namespace {

// Record layouts: sensors 108 bytes at 4528 (source +12, related +14, name
// +16, process mode +104); alarms 36 bytes at 9928 (sensor +12, name +15);
// SDI-12 devices 48 bytes at 4048 (address +0, name +1, first measurement
// +28..+30); Modbus devices 68 bytes at 776 (channel +4, name +51, 14
// bytes); the measurement map 8-byte entries at 14680 (key +0, first +4,
// count +5); the UTC offset at 6.
constexpr int kSensor = 4528;
constexpr int kSensorSize = 108;
constexpr int kAlarm = 9928;
constexpr int kAlarmSize = 36;
constexpr int kSdi12 = 4048;
constexpr int kSdi12Size = 48;
constexpr int kModbus = 776;
constexpr int kModbusSize = 68;
constexpr int kMap = 14680;
constexpr int kUtcOffset = 6;

void AddSensor(QByteArray& image, int i, const QByteArray& name, int mode = 0, int related = 0)
{
    const int base = kSensor + kSensorSize * i;
    // A nonzero source is enough to make a slot count as used: sensor 3 of the fixture has no
    // name, mode 0 and no partner, and is still listed as node 103.
    K8WriteU16(image, base + 12, 1);
    K8WriteU16(image, base + 14, quint16(related));
    // Replacing exactly name.size() bytes keeps the image length, so no later record shifts. No
    // terminator is written; the zero-filled image supplies it.
    image.replace(base + 16, name.size(), name);
    K8WriteU32(image, base + 104, quint32(mode));
}

void AddAlarm(QByteArray& image, int j, int sensor, const QByteArray& name)
{
    const int base = kAlarm + kAlarmSize * j;
    image[base + 12] = char(sensor);
    image.replace(base + 15, name.size(), name);
}

void AddSdi12(QByteArray& image, int d, char address, const QByteArray& name)
{
    const int base = kSdi12 + kSdi12Size * d;
    image[base] = address;
    image.replace(base + 1, name.size(), name);
}

void AddModbus(QByteArray& image, int m, const QByteArray& name)
{
    const int base = kModbus + kModbusSize * m;
    // Any nonzero channel would do here. It keeps a device with an empty name in use, so that the
    // fallback caption "<Device 1>" can be tested.
    image[base + 4] = 3;
    image.replace(base + 51, name.size(), name);
}

// Gives the device with this key a run of count measurements starting at first. Bytes 6 and 7 of
// the entry stay untouched, which is why the tests compare six bytes and not eight.
void SetMapEntry(QByteArray& image, int e, qint32 key, int first, int count)
{
    K8WriteU32(image, kMap + 8 * e, quint32(key));
    image[kMap + 8 * e + 4] = char(first);
    image[kMap + 8 * e + 5] = char(count);
}

// "data:caption" per node, children in brackets.
QString Describe(const std::vector<TK8TreeNode>& nodes)
{
    QStringList parts;
    for (const TK8TreeNode& node : nodes) {
        // The number goes in first and the caption last, so a percent sign in a caption cannot be
        // taken for a placeholder.
        QString part = QStringLiteral("%1:%2").arg(node.Data).arg(node.Caption);
        if (!node.Children.empty())
            part += QLatin1Char('[') + Describe(node.Children) + QLatin1Char(']');
        parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

// Leaves gaps on purpose: sensor slot 1, alarm slot 1, SDI-12 slot 0 and Modbus slots 1 to 3 are
// free, so a search for the lowest free slot differs from appending. Related numbers count from 1:
// slot 2 names 5, which is slot 4, and slot 4 names 3, which is slot 2.
QByteArray Fixture()
{
    QByteArray image(kK8ImageSize, '\0');
    AddSensor(image, 0, "Level");
    AddSensor(image, 2, "Speed", 4, 5);
    AddSensor(image, 3, "");
    AddSensor(image, 4, "Direction", 5, 3);
    AddAlarm(image, 0, 1, "High");
    AddAlarm(image, 2, 3, "");
    AddSdi12(image, 1, '3', "Probe");
    AddModbus(image, 0, "");
    AddModbus(image, 4, "Pump");
    return image;
}

} // namespace

TEST(TK8Records, NodesOfAnImage)
{
    QByteArray image = Fixture();
    // The records work on this very image and not on a copy, so the tests call a method and then
    // read the bytes here. The second argument is the number of sensor slots.
    TK8Records records(image, 50, 100);
    // Data is a family base plus the slot: 100 for sensors, 200 for alarms, 300 for SDI-12 and 400
    // for Modbus devices. Node 61 groups a wind sensor with its partner and stands where the first
    // of them would, so slot 4 comes ahead of slot 3.
    EXPECT_EQ(Describe(records.Nodes(TK8Family::Sensor)),
              QStringLiteral("100:Level 61:[102:Speed 104:Direction] 103:<no name>"));
    // Alarm 2 is listed with an empty caption; alarms get no substitute text here, unlike sensors
    // and Modbus devices.
    EXPECT_EQ(Describe(records.Nodes(TK8Family::Alarm)), QStringLiteral("200:High 202:"));
    EXPECT_EQ(Describe(records.Nodes(TK8Family::Sdi12Device)), QStringLiteral("301:Probe"));
    EXPECT_EQ(Describe(records.Nodes(TK8Family::ModbusDevice)), QStringLiteral("400:<Device 1> 404:Pump"));
    // A device without a name is captioned by its number; the image keeps
    // the empty name.
    EXPECT_EQ(image, Fixture());
}

TEST(TK8Records, RelatedSensorNumbersThatNameNoPartnerCountAsNone)
{
    struct TCase {
        const char* Name;
        int Related;
        int Capacity;
        const char* Nodes;
    };
    // The wind sensor is in slot 0, so its own number is 1 and a related 1 means itself. With 20
    // slots, 25 is out of range although the image has room for it. In the last case slot 1 is all
    // zeros, and is listed just because sensor 0 names it.
    const TCase cases[] = {
        {"itself", 1, 50, "61:[100:Wind]"},
        {"beyond the sensor table", 104, 50, "61:[100:Wind]"},
        {"beyond a Pindrel's 20", 25, 20, "61:[100:Wind]"},
        {"none", 0, 50, "61:[100:Wind]"},
        {"a partner", 2, 50, "61:[100:Wind 101:<no name>]"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image(kK8ImageSize, '\0');
        AddSensor(image, 0, "Wind", 4, c.Related);
        TK8Records records(image, c.Capacity, 40);
        EXPECT_EQ(Describe(records.Nodes(TK8Family::Sensor)), QString::fromLatin1(c.Nodes));
    }
}

TEST(TK8Records, AddCopyAndDeleteTakeTheLowestFreeSlot)
{
    QByteArray image = Fixture();
    TK8Records records(image, 50, 100);

    // Sensors 0, 2, 3 and 4 are in use: the next is 1, then 5.
    EXPECT_EQ(records.Add(TK8Family::Sensor), 1);
    EXPECT_EQ(records.AddedCaption(TK8Family::Sensor, 1, false), QStringLiteral("Disabled"));
    // The second argument is the slot to copy. Slot 1 was taken by the Add before, so the copy
    // lands in 5. The whole record must match, name included: sensors get no "_copy" suffix.
    EXPECT_EQ(records.Add(TK8Family::Sensor, 0), 5);
    EXPECT_EQ(image.mid(kSensor + kSensorSize * 5, kSensorSize), image.mid(kSensor, kSensorSize));

    // Deleting sensor 4 frees it and clears the related number naming it.
    records.Delete(TK8Family::Sensor, 4);
    // Slot 2 held 5, the number of slot 4. Left in place, it would pair the speed sensor with
    // whatever takes slot 4 next, as the Add below does.
    EXPECT_EQ(K8ReadU16(image, kSensor + kSensorSize * 2 + 14), 0);
    EXPECT_EQ(image.mid(kSensor + kSensorSize * 4, kSensorSize), QByteArray(kSensorSize, '\0'));
    EXPECT_EQ(records.Add(TK8Family::Sensor), 4);

    // A new alarm keeps its slot's bytes; its caption is its number.
    EXPECT_EQ(records.Add(TK8Family::Alarm), 1);
    EXPECT_EQ(records.AddedCaption(TK8Family::Alarm, 1, false), QStringLiteral("<Alarm 2>"));
    EXPECT_EQ(records.AddedCaption(TK8Family::Alarm, 1, true), QStringLiteral("Disabled"));
}

// A copy reads what its original reads, unless no device owns it (a wind
// sensor's copy keeps naming its original's partner).
TEST(TK8Records, ACopiedSensorTakesNoFreedMeasurement)
{
    struct TCase {
        const char* Name;
        int Source;  // the original's
        int Related; // the original's partner number
        int CopySource;
    };
    // Measurements 0-1 belong to the device at address '3'; 2 to none.
    const TCase cases[] = {
        {"a measurement a device owns", 65 + 1, 0, 65 + 1},
        {"a measurement no device owns", 65 + 2, 0, 0},
        {"past the measurements", 65 + 192, 0, 65 + 192},
        {"an analogue input", 1, 0, 1},
        {"a wind sensor with its partner", 1, 2, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image(kK8ImageSize, '\0');
        AddSdi12(image, 0, '3', "Probe");
        SetMapEntry(image, 0, 5, 0, 2);
        AddSensor(image, 0, "Stage", c.Related ? 4 : 0, c.Related);
        // Overwrites the source 1 that AddSensor wrote.
        K8WriteU16(image, kSensor + 12, quint16(c.Source));
        if (c.Related)
            AddSensor(image, 1, "Dir", 5, 1);
        // QByteArray shares its data until one side is written, so this keeps the old bytes while
        // Add changes image.
        const QByteArray before = image;
        TK8Records records(image, 50, 100);
        const std::optional<int> copy = records.Add(TK8Family::Sensor, 0);
        // The partner, where there is one, fills slot 1 and pushes the copy to slot 2. This has to
        // be an ASSERT, as the next line dereferences the optional.
        ASSERT_EQ(copy, c.Related ? 2 : 1);
        const int base = kSensor + kSensorSize * *copy;
        EXPECT_EQ(K8ReadU16(image, base + 12), c.CopySource);
        EXPECT_EQ(K8ReadU16(image, base + 14), c.Related);
        EXPECT_EQ(image.mid(base + 16, 5), QByteArray("Stage"));
        // The original and its partner are as they were.
        EXPECT_EQ(image.left(base), before.left(base));
        // Holds for the copy whose source became 0 too: its name is still there, so the slot is
        // not given out again.
        EXPECT_FALSE(records.IsFree(TK8Family::Sensor, *copy));
    }
}

TEST(TK8Records, CopiedDevicesGetASuffixedNameCutToTheField)
{
    struct TCase {
        const char* Name;
        TK8Family Family;
        QByteArray SourceName;
        QByteArray Stored; // the whole name field of the copy
    };
    // The lengths are explicit because the literals contain zero bytes. "PumpStation01" has 13
    // characters, so just "_" of the suffix fits in 14 and the field ends without a terminator.
    // "Pump_copy" takes 9 and leaves 5 zeros.
    const TCase cases[] = {
        {"Modbus Pump", TK8Family::ModbusDevice, "Pump", QByteArray("Pump_copy\0\0\0\0\0", 14)},
        {"Modbus PumpStation01", TK8Family::ModbusDevice, "PumpStation01", QByteArray("PumpStation01_", 14)},
        {"SDI-12 Level", TK8Family::Sdi12Device, "Level", QByteArray("Level_copy\0\0\0\0\0\0", 16)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image(kK8ImageSize, '\0');
        const bool modbus = c.Family == TK8Family::ModbusDevice;
        if (modbus)
            AddModbus(image, 0, c.SourceName);
        else
            AddSdi12(image, 0, '3', c.SourceName);
        TK8Records records(image, 50, 100);
        ASSERT_EQ(records.Add(c.Family, 0), 1);
        const int base = modbus ? kModbus + kModbusSize : kSdi12 + kSdi12Size;
        EXPECT_EQ(image.mid(base + (modbus ? 51 : 1), c.Stored.size()), c.Stored);
        // Two devices on one SDI-12 bus cannot share an address, and the measurement map is keyed
        // by it, so a copied address would also claim the original's block.
        if (!modbus) {
            EXPECT_EQ(image[base], '\0') << "a copied SDI-12 device has no address";
        }
    }
}

TEST(TK8Records, ANewSdi12DeviceStartsMeasuringAtLocalMidnight)
{
    struct TCase {
        int UtcOffset;
        QByteArray Time;
    };
    // The first byte is the hour: 600 / 60 = 10 is 0x0A, and -300 / 60 = -5 wraps to 19, which is
    // 0x13.
    const TCase cases[] = {{600, QByteArray("\x0A\x00\x00", 3)},
                           {-300, QByteArray("\x13\x00\x00", 3)},
                           {0, QByteArray("\x00\x00\x00", 3)}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.UtcOffset);
        QByteArray image(kK8ImageSize, '\0');
        // The offset is signed but stored in 16 unsigned bits: -300 is written as 65236 and has to
        // be read back as signed.
        K8WriteU16(image, kUtcOffset, quint16(qint16(c.UtcOffset)));
        TK8Records records(image, 50, 100);
        ASSERT_EQ(records.Add(TK8Family::Sdi12Device), 0);
        EXPECT_EQ(image.mid(kSdi12 + 28, 3), c.Time);
    }
}

TEST(TK8Records, DeletingADeviceFreesItsMeasurementBlock)
{
    QByteArray image = Fixture();
    SetMapEntry(image, 0, 5, 0, 3);      // SDI-12 address '3' has code 5
    // Modbus keys are 64 plus the slot, which sets them apart from the SDI-12 codes taken from the
    // address.
    SetMapEntry(image, 1, 64 + 4, 3, 2); // Modbus device 4
    SetMapEntry(image, 2, 64 + 0, 5, 1); // Modbus device 0
    TK8Records records(image, 50, 100);

    records.Delete(TK8Family::ModbusDevice, 4);
    // The entry is zeroed where it stands and the later ones do not move up, so device 0 is still
    // found in entry 2.
    EXPECT_EQ(image.mid(kMap + 8, 6), QByteArray(6, '\0'));
    EXPECT_EQ(K8ReadU32(image, kMap + 16), 64u) << "other devices keep their blocks";
    records.Delete(TK8Family::Sdi12Device, 1);
    EXPECT_EQ(image.mid(kMap, 6), QByteArray(6, '\0'));
    EXPECT_EQ(image.mid(kSdi12 + kSdi12Size, kSdi12Size), QByteArray(kSdi12Size, '\0'));
    EXPECT_TRUE(records.IsFree(TK8Family::Sdi12Device, 1));
}

TEST(TK8Records, AFullFamilyRefusesAnAdd)
{
    QByteArray image(kK8ImageSize, '\0');
    for (int i = 0; i < 20; ++i)
        AddSensor(image, i, "S");
    TK8Records pindrel(image, 20, 40);
    EXPECT_EQ(pindrel.Add(TK8Family::Sensor), std::nullopt);
    // Same image, larger capacity: the limit comes from the constructor argument and not from the
    // bytes, so slot 20 is now on offer.
    TK8Records k8(image, 50, 100);
    EXPECT_EQ(k8.Add(TK8Family::Sensor), 20);
}

TEST(TK8Records, TheWindWizardPairsTheTwoLowestFreeSlots)
{
    QByteArray image = Fixture(); // sensors 0, 2, 3, 4 in use
    TK8Records records(image, 50, 100);
    const auto pair = records.AddWindPair(QStringLiteral("Wind Speed"), QStringLiteral("Wind Direction"));
    ASSERT_TRUE(pair);
    EXPECT_EQ(*pair, (std::pair{1, 5}));
    const int speed = kSensor + kSensorSize * 1;
    const int direction = kSensor + kSensorSize * 5;
    EXPECT_EQ(image.mid(speed + 16, 11), QByteArray("Wind Speed\0", 11));
    EXPECT_EQ(K8ReadU32(image, speed + 104), 4u);
    // The link is stored as slot + 1, so slot 5 is written as 6 and the speed's slot 1 as 2. Zero
    // is left to mean no partner.
    EXPECT_EQ(K8ReadU16(image, speed + 14), 6) << "sensor number of the direction";
    EXPECT_EQ(K8ReadU32(image, direction + 104), 5u);
    EXPECT_EQ(K8ReadU16(image, direction + 14), 2) << "sensor number of the speed";
    EXPECT_EQ(K8ReadU16(image, speed + 12), 0) << "the sources stay Disabled";

    QByteArray nearlyFull(kK8ImageSize, '\0');
    // Leaves slot 19 as the one free slot, enough for a single sensor but not for a pair.
    for (int i = 0; i < 19; ++i)
        AddSensor(nearlyFull, i, "S");
    TK8Records pindrel(nearlyFull, 20, 40);
    EXPECT_EQ(pindrel.AddWindPair(QStringLiteral("a"), QStringLiteral("b")), std::nullopt);
    EXPECT_EQ(pindrel.LowestFree(TK8Family::Sensor), 19) << "a refused pair takes no slot";
}

TEST(TK8Records, ScannedDevicesFillTheFreeSlotsAndGetTheirBlocks)
{
    QByteArray image(kK8ImageSize, '\0');
    // Takes slots 0 to 7 of the ten. These devices have no map entries, so the first scanned block
    // starts at measurement 0.
    for (int d = 0; d < 8; ++d)
        AddSdi12(image, d, char('0' + d), "Old");
    TK8Records records(image, 50, 100);
    struct TRow {
        char Address;
        const char* Model;
        int Variables;
        const char* Command;
    };
    const TRow rows[] = {{'A', "WL-PT200 Level Sensor", 3, "C"}, {'B', "TB4", 2, "CC"}, {'C', "Spare", 1, "M"}};
    QList<std::optional<int>> added;
    for (const TRow& row : rows)
        added << records.AddScannedSdi12Device(row.Address, QString::fromLatin1(row.Model), row.Variables,
                                               QString::fromLatin1(row.Command));
    EXPECT_EQ(added, (QList<std::optional<int>>{8, 9, std::nullopt})) << "the third row finds no slot";

    const int first = kSdi12 + kSdi12Size * 8;
    EXPECT_EQ(image[first], 'A');
    // The 21-character model is cut to 15 so that the 16-byte field keeps a terminating zero.
    EXPECT_EQ(image.mid(first + 1, 16), QByteArray("WL-PT200 Level \0", 16));
    // The command is stored as a number, "C" as 1 and "CC" as 2; the variable count follows at
    // +24.
    EXPECT_EQ(K8ReadU32(image, first + 20), 1u);
    EXPECT_EQ(K8ReadU32(image, first + 24), 3u);
    EXPECT_EQ(K8ReadU32(image, kSdi12 + kSdi12Size * 9 + 20), 2u);
    // Blocks: 'A' (code 12) takes slots 0-2, 'B' (code 13) slots 3-4.
    EXPECT_EQ(image.mid(kMap, 6), QByteArray("\x0C\0\0\0\0\x03", 6));
    // The block of 'B' begins at 3 because 'A' took 0 + 3 measurements. The key's low byte comes
    // first.
    EXPECT_EQ(image.mid(kMap + 8, 6), QByteArray("\x0D\0\0\0\x03\x02", 6));
}

} // namespace tk8_records_test
