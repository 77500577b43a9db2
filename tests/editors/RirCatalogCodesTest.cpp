/*
 * Builds K8 images in memory and checks two readers of their sensor records: the RIR code list,
 * which is also saved back, and the list of sensor numbers with names and source texts. RirRows
 * turns an image into rows, a test changes their Codes, FindDuplicateRirCode compares what would
 * be stored, and SaveRirCodes writes the rows into the image or returns the duplicate. A sensor is
 * in use when its source word is not 0, so the tests switch sensors on with UseSensor.
 */
#include "K8SensorIds.h"
#include "RirCatalogCodes.h"

#include "ImageBytes.h"

#include <gtest/gtest.h>

namespace rir_catalog_codes_test {

namespace {

// Places in a K8 sensor record (sensor n from 1), as the image's layout gives them.
constexpr int kImageSize = 15636;
int Record(int sensor) { return 4528 + 108 * (sensor - 1); }
int SourceAt(int sensor) { return Record(sensor) + 12; }
int NameAt(int sensor) { return Record(sensor) + 16; }
int FlagsAt(int sensor) { return Record(sensor) + 100; }
// Code, Code (Min), Code (Max), Code (Flow), Code (Std Dev).
const int kCodeOffsets[] = {50, 55, 60, 70, 65};

// Exactly name.size() bytes are replaced, so the image keeps its length and no terminating zero is
// added; what follows the name stays as the fill left it.
void UseSensor(QByteArray& image, int sensor, int source, const QByteArray& name, int flags)
{
    Put16(image, SourceAt(sensor), source);
    image.replace(NameAt(sensor), name.size(), name);
    Put16(image, FlagsAt(sensor), flags);
}

} // namespace

// The stored R012 wins over the default 0012. Sensor 3 has nothing stored and gets defaults for
// its code and for the series its flags turn on; its other columns stay empty.
TEST(RirCatalogCodes, RowsOfSensorsInUseWithStoredOrDefaultCodes)
{
    QByteArray image(kImageSize, '\0');
    UseSensor(image, 3, 1, "Level", 0b0101);  // minimum and flow series
    UseSensor(image, 12, 2, "Rain", 0b1111);
    image.replace(Record(12) + 50, 4, "R012");
    const QList<TRirRow> rows = RirRows(image);
    ASSERT_EQ(rows.size(), 2);

    EXPECT_EQ(rows[0].Sensor, 3);
    EXPECT_EQ(rows[0].Name, "Level");
    const std::array<QString, 5> third = {"0003", "MN03", "", "FL03", ""};
    EXPECT_EQ(rows[0].Codes, third);
    const std::array<bool, 5> thirdSeries = {true, true, false, true, false};
    EXPECT_EQ(rows[0].HasSeries, thirdSeries);

    const std::array<QString, 5> twelfth = {"R012", "MN12", "MX12", "FL12", "DV12"};
    EXPECT_EQ(rows[1].Codes, twelfth);

    EXPECT_TRUE(RirRows(QByteArray(kImageSize, '\0')).isEmpty());
    EXPECT_TRUE(RirRows(QByteArray(100, '\1')).isEmpty());
}

TEST(RirCatalogCodes, DefaultCodesFitTheirFieldAndDifferForEverySensor)
{
    struct TCase {
        TRirColumn Column;
        int Sensor;
        const char* Code;
    };
    const TCase cases[] = {
        {TRirColumn::Code, 7, "0007"},   {TRirColumn::Code, 23, "0023"}, {TRirColumn::Min, 7, "MN07"},
        {TRirColumn::Min, 12, "MN12"},   {TRirColumn::Max, 50, "MX50"},  {TRirColumn::Flow, 9, "FL09"},
        {TRirColumn::StdDev, 10, "DV10"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Code);
        EXPECT_EQ(DefaultRirCode(c.Column, c.Sensor), c.Code);
    }
    // All fifty sensors with every series: no two defaults are stored alike.
    QByteArray image(kImageSize, '\0');
    for (int sensor = 1; sensor <= 50; ++sensor)
        UseSensor(image, sensor, 1, "", 0b1111);
    EXPECT_EQ(FindDuplicateRirCode(RirRows(image)), std::nullopt);
}

TEST(RirCatalogCodes, ShortCodesArePaddedWithZeros)
{
    EXPECT_EQ(PadRirCode("7"), "0007");
    EXPECT_EQ(PadRirCode("12"), "0012");
    EXPECT_EQ(PadRirCode("AB"), "00AB");
    EXPECT_EQ(PadRirCode("ABCD"), "ABCD");
    EXPECT_EQ(PadRirCode(""), "");
}

// Codes are compared by their first four characters, since that is all a field stores: MN012 and
// MN013 both become MN01. The two codes sit in different columns of different sensors, so the
// search has to cross both. Two empty codes are no duplicate.
TEST(RirCatalogCodes, DuplicatesAreFoundOnWhatWouldBeStored)
{
    struct TCase {
        const char* Name;
        QString First;
        QString Second;
        std::optional<QString> Duplicate;
    };
    const TCase cases[] = {
        {"equal codes", "0001", "0001", QString("0001")},
        {"alike in their first four characters", "MN012", "MN013", QString("MN01")},
        {"case differs", "abcd", "ABCD", std::nullopt},
        {"different", "0001", "0002", std::nullopt},
        {"both empty", "", "", std::nullopt},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRirRow a;
        a.Sensor = 1;
        a.Codes[0] = c.First;
        TRirRow b;
        b.Sensor = 2;
        b.Codes[2] = c.Second;
        EXPECT_EQ(FindDuplicateRirCode({a, b}), c.Duplicate);
    }
    EXPECT_EQ(RirDuplicateMessage("0001"), "There are multiple entries of the same code:\n\n0001");
}

TEST(RirCatalogCodes, SavingWritesFourBytesAndAZeroIntoEachField)
{
    QByteArray image(kImageSize, '\x55');
    // The 0x55 fill would make every sensor look in use; clearing the sources leaves sensor 12
    // alone in the list.
    for (int sensor = 1; sensor <= 50; ++sensor)
        Put16(image, SourceAt(sensor), 0);
    UseSensor(image, 12, 3, "Flow", 0b0001);
    QList<TRirRow> rows = RirRows(image);
    ASSERT_EQ(rows.size(), 1);
    rows[0].Codes = {"AB", "MN12", "", "", ""};
    const QByteArray before = image;
    ASSERT_EQ(SaveRirCodes(image, rows), std::nullopt);

    // AB is stored as it is, without the leading zeros PadRirCode would add, and the rest of its
    // five bytes is cleared of the fill.
    const QByteArray expected[] = {QByteArray("AB\0\0\0", 5), QByteArray("MN12\0", 5), QByteArray(5, '\0'),
                                   QByteArray(5, '\0'), QByteArray(5, '\0')};
    for (int c = 0; c < 5; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(image.mid(Record(12) + kCodeOffsets[c], 5), expected[c]);
    }
    // Nothing outside the code fields moved.
    QByteArray outside = image;
    // The five fields get their old bytes back in a copy, so a difference that remains is a write
    // outside them.
    for (const int offset : kCodeOffsets)
        outside.replace(Record(12) + offset, 5, before.mid(Record(12) + offset, 5));
    EXPECT_EQ(outside, before);
}

TEST(RirCatalogCodes, ADuplicateStopsSavingWithTheImageUnchanged)
{
    QByteArray image(kImageSize, '\0');
    UseSensor(image, 1, 1, "A", 0);
    UseSensor(image, 2, 1, "B", 0);
    QList<TRirRow> rows = RirRows(image);
    // Sensor 1 has no stored code, so its row carries the default 0001; that default clashes like
    // a typed code and nothing is written.
    rows[1].Codes[0] = "0001";
    const QByteArray before = image;
    EXPECT_EQ(SaveRirCodes(image, rows), QString("0001"));
    EXPECT_EQ(image, before);
}

TEST(K8SensorIds, RowsWithNamesAndSourceTexts)
{
    QByteArray image(kImageSize, '\0');
    // Measurement map entries (14680 + 8e): an SDI-12 device on 0-1, a Modbus device on 2-3.
    const auto setEntry = [&image](int e, int code, int first, int count) {
        image[14680 + 8 * e] = char(code);
        image[14680 + 8 * e + 4] = char(first);
        image[14680 + 8 * e + 5] = char(count);
    };
    setEntry(0, 3, 0, 2);
    setEntry(1, 64, 2, 2);
    setEntry(2, 80, 4, 1);
    UseSensor(image, 1, 5, "Battery", 0);
    UseSensor(image, 2, 66, "Stage", 0);
    UseSensor(image, 4, 67, "", 0);
    UseSensor(image, 5, 69, "Odd", 0);
    UseSensor(image, 6, 100, "Free", 0);
    UseSensor(image, 9, 5, "Beyond the model", 0);

    const auto text = [](int id) { return QString("source %1").arg(id); };
    const QList<TK8SensorIdRow> rows = K8SensorIdRows(image, 8, text);
    struct TRow {
        int Number;
        const char* Name;
        const char* Source;
    };
    // Counted from 65, source 66 falls in entry 0 and is given as 65, and 67 falls in entry 1 and
    // is given as 66. 69 meets code 80, which is neither device, and gives 0; 100 has no entry and
    // gives 65. Sensor 9 is left out because only 8 sensors are asked for.
    const TRow expected[] = {
        {1, "Battery", "source 5"},  {2, "Stage", "source 65"}, {4, "<empty>", "source 66"},
        {5, "Odd", "source 0"},      {6, "Free", "source 65"},
    };
    ASSERT_EQ(rows.size(), std::size(expected));
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].Number, expected[i].Number);
        EXPECT_EQ(rows[i].Name, expected[i].Name);
        EXPECT_EQ(rows[i].Source, expected[i].Source);
    }
    EXPECT_TRUE(K8SensorIdRows(QByteArray(kImageSize, '\0'), 50, text).isEmpty());
}

} // namespace rir_catalog_codes_test
