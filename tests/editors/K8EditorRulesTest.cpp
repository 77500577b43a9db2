// ctest-label: regional
// The K8 editor's rules that need no widget: the comms-module words from the
// log flags, the firmware test, the comms address from a serial number, the
// date byte and the Modbus register map.
#include "K8EditorRules.h"
#include "K8Image.h"
#include "K8RegisterMap.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace k8_editor_rules_test {

namespace {

// Image offsets: the module words, the Modbus device blocks and their
// register counts, the register map and what follows it.
constexpr int kModuleWord1 = 15624;
constexpr int kModuleWord2 = 15628;
constexpr int kModbusBlocks = 776;
// Ten blocks of 68 bytes from 776 end at 1456, exactly where the register map begins, so a larger
// block size or more devices would run into the map.
constexpr int kModbusBlockSize = 68;
constexpr int kRegisterCount = 26;
constexpr int kRegisterMap = 1456;
// 1456 plus 192 entries of two bytes gives 1840, the first byte that a write to the map must leave
// alone.
constexpr int kAfterRegisterMap = 1840;

// Devices count from 0, so device 1's count lies at 776 + 68 + 26 = 870. The count is cut to 16
// bits, which makes 65535 the largest that can be set.
void SetRegisterCount(QByteArray& image, int device, int count)
{
    K8WriteU16(image, kModbusBlocks + kModbusBlockSize * device + kRegisterCount, quint16(count));
}

// Whole words are read straight from the image, not through K8RegisterLists, so a test also sees
// the high bytes and the entries that no device's count covers.
std::vector<int> MapEntries(const QByteArray& image, int count)
{
    std::vector<int> entries;
    for (int k = 0; k < count; ++k)
        entries.push_back(K8ReadU16(image, kRegisterMap + 2 * k));
    return entries;
}

} // namespace

// Bit 10 (0x0400) lets the lowest nibble choose word 1, and bit 11 (0x0800) lets the next nibble
// choose word 2. With 0x0CEC both bits are set: nibble 12 gives 4 in word 1 and nibble 14 gives 2
// in word 2. A word whose bit is clear is not written.
TEST(K8EditorRules, ModuleWordsFollowTheLogFlags)
{
    struct TCase {
        const char* Name;
        int LogFlags;
        quint32 Word1;
        quint32 Word2;
    };
    // The image starts with 9 in both words.
    const TCase cases[] = {
        {"bit 10, nibble 12: serial", 0x040C, 4, 9},
        {"bit 10, nibble 15: modem", 0x040F, 1, 9},
        {"bit 10, nibble 5: none", 0x0405, 0, 9},
        {"bit 11, nibble 13: Ethernet", 0x08D0, 9, 3},
        {"both bits", 0x0CEC, 4, 2},
        {"neither bit keeps the image's words", 0x00FF, 9, 9},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image(kK8ImageSize, '\0');
        // No case expects a 9 from a set bit, so a 9 found afterwards shows that the word was left
        // as it was.
        K8WriteU32(image, kModuleWord1, 9);
        K8WriteU32(image, kModuleWord2, 9);
        SetModuleWordsFromLogFlags(image, qint16(c.LogFlags));
        EXPECT_EQ(K8ReadU32(image, kModuleWord1), c.Word1);
        EXPECT_EQ(K8ReadU32(image, kModuleWord2), c.Word2);
    }
}

// The parts are compared as numbers, not as text: 1.10.0 is later than 1.6.4 although "1" sorts
// before "6", and 1.06.5 equals 1.6.5. A higher early part decides without the later ones, as in
// 1.7 or 2, and an empty version counts as unsupported.
TEST(K8EditorRules, ManualSdi12SettingsNeedFirmwareAfter164)
{
    struct TCase {
        const char* Version;
        bool Supported;
    };
    const TCase cases[] = {
        {"1.6.5", true}, {"1.7", true},    {"2", true},      {"1.10.0", true}, {"1.06.5", true},
        {"1.6.4", false}, {"1.6", false}, {"1.5.9", false}, {"", false},      {"1.6b", false}, {"0.9.9", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Version);
        EXPECT_EQ(IsSdi12ConfigSupported(QString::fromLatin1(c.Version)), c.Supported);
    }
}

// The version field of the calibration block (10 bytes at 38) ends at a NUL
// or where its bytes were never written (0xFF).
TEST(K8EditorRules, TheFirmwareVersionEndsWhereItsFieldWasNeverWritten)
{
    struct TCase {
        const char* Name;
        // Exactly ten bytes in each case, because replacing ten bytes with fewer would shorten the
        // block and move what follows the field.
        QByteArray Field;
        const char* Version;
        bool Supported;
    };
    const TCase cases[] = {
        {"after a NUL", QByteArray("1.6.5").leftJustified(10, '\0'), "1.6.5", true},
        {"erased after it", QByteArray("1.6.5").leftJustified(10, '\xFF'), "1.6.5", true},
        {"all of it erased", QByteArray(10, '\xFF'), "", false},
        {"its full width", QByteArray("1.10.12345"), "1.10.12345", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray calibration(64, '\0');
        calibration.replace(38, 10, c.Field);
        const QString version = K8FirmwareVersion(calibration);
        EXPECT_EQ(version, QString::fromLatin1(c.Version));
        // The parsed text goes on into the firmware test, since erased bytes left at its end could
        // spoil the comparison and an erased field must turn the feature off.
        EXPECT_EQ(IsSdi12ConfigSupported(version), c.Supported);
    }
}

// The number in the serial is added to the offset: 0983 + 1000 = 1983. The limits are tried from
// both sides, as 9999 + 22768 = 32767 still fits and one more does not.
TEST(K8EditorRules, CommsAddressFromTheSerialNumberStaysInTheField)
{
    struct TCase {
        const char* Serial;
        int Offset;
        // Empty when the sum is not usable as an address, so a caller has to test it before
        // storing anything.
        std::optional<int> Address;
    };
    const TCase cases[] = {
        {"TK8-0983-A", 1000, 1983},
        {"TK8-ABCD-A", 25, 25},      // no number: the offset alone
        {"TK8-9999-A", 22768, 32767},
        {"TK8-9999-A", 22769, std::nullopt}, // past the signed 16-bit field
        {"TK8-0000-A", 0, std::nullopt},     // address 0 is no address
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 + %2").arg(QLatin1String(c.Serial)).arg(c.Offset).toStdString());
        EXPECT_EQ(CommsAddressFromSerial(QString::fromLatin1(c.Serial), c.Offset), c.Address);
    }
}

// The low two bits hold the separator: 1 in 0x4D is a dash, 2 in 0xC6 a dot and 3 in 0xCB a slash.
// Reading is not one to one, since 0x00 and 0x4D both give format 2.
TEST(K8EditorRules, DateByteRoundTrip)
{
    struct TCase {
        const char* Name;
        int Byte;
        int FormatId;
    };
    const TCase cases[] = {
        {"0x4D: dash, d-m-yyyy", 0x4D, 2},
        {"0xCB: slash, mm/dd/yyyy", 0xCB, 3},
        {"0xC6: dot, yyyy.mm.dd", 0xC6, 5},
        {"0x00: day first, single digits", 0x00, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(K8DateFormatId(quint8(c.Byte)), c.FormatId);
    }
    // The separator comes first and the format id second, so (1, 2) is a dash with format 2, the
    // byte 0x4D read above.
    EXPECT_EQ(K8DateByte(3, 3), 0xCB);
    EXPECT_EQ(K8DateByte(1, 2), 0x4D);
    // Here the order is the other way round: format 4, then separator 2, the dot. Swapped
    // arguments would still compile, both being plain numbers.
    EXPECT_EQ(K8DateFormatText(4, 2), QStringLiteral("m.d.yyyy"));
}

// In the first case type 4 uses two registers and type 0 one, which fills device 0's count of 3,
// so its second 0 is not taken. Device 1's type 6 fills its count of 2 and follows directly,
// giving 4, 0, 6. Devices are packed without gaps, so one with count 0 leaves the next to start at
// entry 0.
TEST(K8RegisterMap, ListsAndMapFollowTheRegisterCounts)
{
    struct TCase {
        const char* Name;
        std::vector<int> Counts;          // per device
        std::vector<QByteArray> Lists;    // per device
        std::vector<int> Map;             // entries expected, then zeros
    };
    const TCase cases[] = {
        {"types 4,0,0 and 6,1 with counts 3 and 2", {3, 2}, {QByteArray("\x04\x00\x00", 3), QByteArray("\x06\x01", 2)},
         {4, 0, 6}},
        {"count 3 of two-register types takes 3 entries", {3}, {QByteArray("\x05\x05\x05\x05", 4)}, {5, 5, 5}},
        {"a device without a count takes nothing", {0, 1}, {QByteArray("\x02", 1), QByteArray("\x03", 1)}, {3}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image(kK8ImageSize, '\0');
        TK8RegisterLists lists;
        for (size_t d = 0; d < c.Counts.size(); ++d) {
            SetRegisterCount(image, int(d), c.Counts[d]);
            lists[d] = c.Lists[d];
        }
        // The result is 0 even in the first case, where variables are left out because the
        // device's count is used up. Only variables that find no room in the map itself are
        // counted.
        EXPECT_EQ(RebuildK8RegisterMap(image, lists), 0);
        std::vector<int> expected = c.Map;
        // Padding to the full map makes the comparison also prove that every entry after the last
        // one taken is zero.
        expected.resize(kK8RegisterMapEntries, 0);
        EXPECT_EQ(MapEntries(image, kK8RegisterMapEntries), expected);
        // Read back, the lists hold what the map took.
        const TK8RegisterLists reread = K8RegisterLists(image);
        int taken = 0;
        for (size_t d = 0; d < c.Counts.size(); ++d)
            taken += int(reread[d].size());
        EXPECT_EQ(taken, int(c.Map.size()));
    }
}

// A map read from a logger may hold words whose high byte no data type
// shows: an entry that keeps its type keeps its word, one whose type the
// user changed takes the type alone, and words past the devices' counts
// are cleared only when the map is written again.
TEST(K8RegisterMap, AnEntryThatKeepsItsTypeKeepsItsWord)
{
    QByteArray image(kK8ImageSize, '\0');
    SetRegisterCount(image, 0, 3); // types 4 and 1: three registers
    // The low byte is the data type: 0x0D04 reads as type 4 and 0xFF01 as type 1, and the lists
    // carry these types alone.
    K8WriteU16(image, kRegisterMap, 0x0D04);
    K8WriteU16(image, kRegisterMap + 2, 0xFF01);
    K8WriteU16(image, kRegisterMap + 4, 0x7777); // no device reads it
    TK8RegisterLists lists = K8RegisterLists(image);
    ASSERT_EQ(lists[0], QByteArray("\x04\x01", 2));
    // The map counts as holding the lists despite the stray 0x7777, which lies past the registers
    // that device 0 counts.
    EXPECT_TRUE(K8RegisterMapHolds(image, lists));

    lists[0][1] = '\x02';
    EXPECT_FALSE(K8RegisterMapHolds(image, lists));
    EXPECT_EQ(RebuildK8RegisterMap(image, lists), 0);
    // Entry 0 kept type 4 and so its 0x0D, entry 1 went from type 1 to 2 and lost its 0xFF, and
    // the stray third word is now cleared.
    EXPECT_EQ(MapEntries(image, 3), (std::vector<int>{0x0D04, 0x0002, 0}));
}

TEST(K8RegisterMap, CountsFromTheImageNeverReachPastTheMap)
{
    QByteArray image(kK8ImageSize, '\0');
    // Every device claims far more than the map holds, so the reading has to be bounded by the
    // map's end and not by the counts.
    for (int d = 0; d < kK8ModbusDeviceCount; ++d)
        SetRegisterCount(image, d, 65535);
    for (int k = 0; k < kK8RegisterMapEntries; ++k)
        K8WriteU16(image, kRegisterMap + 2 * k, 1);
    // A marker just behind the map, which shows whether rebuilding writes past the last entry.
    image[kAfterRegisterMap] = '\x5A';

    TK8RegisterLists lists = K8RegisterLists(image);
    int total = 0;
    for (const TK8RegisterList& list : lists)
        total += int(list.size());
    EXPECT_EQ(total, kK8RegisterMapEntries);
    // Device 0 comes first and uses up all the entries, which leaves empty lists for the devices
    // after it.
    EXPECT_EQ(lists[0].size(), kK8RegisterMapEntries);

    lists[1] = QByteArray(40, '\x01');
    EXPECT_EQ(RebuildK8RegisterMap(image, lists), 40) << "the 40 variables beyond 192 are refused";
    EXPECT_EQ(image[kAfterRegisterMap], '\x5A');
}

TEST(K8EditorRules, TheSdi12DumpOfAnEmptyAndOfAFilledConfiguration)
{
    const QByteArray empty(kK8ImageSize, '\0');
    const QStringList lines = K8Sdi12DumpLines(empty);
    ASSERT_EQ(lines.size(), 38);
    // Four dashed rules are part of the 38 lines, so the fixed indexes below depend on them as
    // well as on the headings.
    EXPECT_EQ(lines.count(QString(68, QLatin1Char('-'))), 4);
    EXPECT_EQ(lines[1], QStringLiteral("SDI12_Device structure:"));
    EXPECT_EQ(lines[2], QStringLiteral("SID: 0 - Name:  - Variables: 0"));
    EXPECT_EQ(lines[14], QStringLiteral("SID: 64 - Name:  - Variables: 0"));
    EXPECT_EQ(lines[23], QStringLiteral("SID: 73 - Name:  - Variables: 0"));
    EXPECT_EQ(lines[26], QStringLiteral("SensorID: 0 - First Entry: 0 - Number of Entries: 0"));
    EXPECT_EQ(lines.back(), QStringLiteral("Sensors :"));

    // SDI-12 entry 0 at 4048 (address '3', name at +1, variables at +24),
    // map entry 0 at 14680, sensor 2 at 4528 + 108 (source +12, name +16).
    QByteArray image = empty;
    // The address is stored as a character and the dump prints its code, so '3' appears as SID 51.
    image[4048] = '3';
    image.replace(4049, 5, "Probe");
    K8WriteU32(image, 4048 + 24, 4);
    K8WriteU32(image, 14680, 5);
    image[14680 + 4] = 10;
    image[14680 + 5] = 4;
    K8WriteU16(image, 4528 + 108 + 12, 77);
    image.replace(4528 + 108 + 16, 5, "Level");
    const QStringList filled = K8Sdi12DumpLines(image);
    // One line more than the empty dump: sensors, unlike devices and map entries, are listed only
    // when set up, so sensor 2 alone adds a line.
    ASSERT_EQ(filled.size(), 39);
    EXPECT_EQ(filled[2], QStringLiteral("SID: 51 - Name: Probe - Variables: 4"));
    EXPECT_EQ(filled[26], QStringLiteral("SensorID: 5 - First Entry: 10 - Number of Entries: 4"));
    EXPECT_EQ(filled.back(), QStringLiteral("Sensor: Level - Source: 77"));
}

// Backslashes become slashes, runs of them shrink to one and a leading slash is added, while a
// trailing one stays. The last case is cut to 39 characters, the added slash included, so 38 of
// its 40 digits remain.
TEST(K8EditorRules, FtpPathsAreNormalised)
{
    struct TCase {
        const char* In;
        const char* Out;
    };
    const TCase cases[] = {
        {"data\\logs//x", "/data/logs/x"}, {"///", "/"}, {"", "/"}, {"/a/b/", "/a/b/"}, {"a\\\\\\b", "/a/b"},
        {"0123456789012345678901234567890123456789", "/01234567890123456789012345678901234567"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.In);
        EXPECT_EQ(NormaliseFtpPath(QString::fromLatin1(c.In)), QString::fromLatin1(c.Out));
    }
}

TEST(K8EditorRules, ModbusWriteValuesAreReadByTheFirstVariablesType)
{
    struct TCase {
        const char* Text;
        int FirstType; // 0 U_INT16, 1 S_INT16, 6 FLOAT
        // Four bytes, lowest first, whatever the type: 12.5 is the single 0x41480000, and -5 is
        // sign-extended to FB FF FF FF. Text that gives no value yields nothing, as do 12.5 for an
        // integer type and 4294967296, one past the 32-bit range.
        std::optional<QByteArray> Stored;
    };
    const TCase cases[] = {
        {"12.5", 6, QByteArray("\x00\x00\x48\x41", 4)},
        {"abc", 6, std::nullopt},
        {"0x1F", 0, QByteArray("\x1F\x00\x00\x00", 4)},
        {"0x1FZ9", 0, QByteArray("\x1F\x00\x00\x00", 4)},
        {"0x0", 0, std::nullopt},
        {"0xZZ", 0, std::nullopt},
        {"-5", 1, QByteArray("\xFB\xFF\xFF\xFF", 4)},
        {"12.5", 0, std::nullopt},
        {"4294967296", 0, std::nullopt},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ParseModbusWriteValue(QString::fromLatin1(c.Text), c.FirstType), c.Stored);
    }
    EXPECT_EQ(ModbusWriteValueText(QByteArray("\x00\x00\x48\x41", 4), 6), QStringLiteral("12.5"));
    EXPECT_EQ(ModbusWriteValueText(QByteArray("\xFB\xFF\xFF\xFF", 4), 1), QStringLiteral("-5"));
    // The same bytes as -5 above, read unsigned over all four: 4294967296 - 5.
    EXPECT_EQ(ModbusWriteValueText(QByteArray("\xFB\xFF\xFF\xFF", 4), 0), QStringLiteral("4294967291"));

    // A FLOAT in the regional form, shown as the single's shortest text.
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(ParseModbusWriteValue(QStringLiteral("12,5"), 6, german), QByteArray("\x00\x00\x48\x41", 4));
    EXPECT_EQ(ModbusWriteValueText(QByteArray("\x00\x00\x48\x41", 4), 6, german), QStringLiteral("12,5"));
    // These bytes are the single nearest to 0.1. Printed with a double's digits they would read
    // about 0.10000000149.
    EXPECT_EQ(ModbusWriteValueText(QByteArray("\xCD\xCC\xCC\x3D", 4), 6), QStringLiteral("0.1"));
}

} // namespace k8_editor_rules_test
