// ctest-label: regional
#include <QByteArray>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <span>

#include "ImageCodec.h"

namespace image_codec_test {

namespace {

using namespace ImageRow;

// Builds an image from int literals, so 0xFF or 0x9C can be listed without a narrowing error.
// Appending one char at a time also keeps zero bytes, which a C string would end at.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (const int v : values)
        out.append(char(v));
    return out;
}

qint64 IntOf(const TFieldValue& v)
{
    EXPECT_TRUE(std::holds_alternative<qint64>(v));
    return std::holds_alternative<qint64>(v) ? std::get<qint64>(v) : -999999;
}

QString TextOf(const TFieldValue& v)
{
    // On a wrong type the empty string returned could equal an expected empty text, but the
    // failure has already been recorded here.
    EXPECT_TRUE(std::holds_alternative<QString>(v));
    return std::holds_alternative<QString>(v) ? std::get<QString>(v) : QString();
}

} // namespace

// Each row is checked in both directions. Bytes 40 9C give 0x40 + 0x9C * 256 = 40000 as uint16,
// and 40000 - 65536 = -25536 as int16, so the same bytes tell the two kinds apart.
TEST(ImageCodecTest, IntegersOfEveryWidthAndSignAreLittleEndian)
{
    struct Row {
        const char* Name;
        TImageField Field;
        QByteArray Stored;
        qint64 Value;
    };
    const Row rows[] = {
        {"uint8", U8("f", 0), Bytes({0xFF}), 255},
        {"int8", I8("f", 0), Bytes({0xFF}), -1},
        {"uint16 port 40000 stays positive", U16("f", 0), Bytes({0x40, 0x9C}), 40000},
        {"int16 of the same bytes", I16("f", 0), Bytes({0x40, 0x9C}), -25536},
        {"int16 UTC -210", I16("f", 0), Bytes({0x2E, 0xFF}), -210},
        {"uint32 low word first", U32("f", 0), Bytes({0x78, 0x56, 0x34, 0x12}), 0x12345678},
        {"uint32 top", U32("f", 0), Bytes({0xFF, 0xFF, 0xFF, 0xFF}), 4294967295LL},
        {"int32 negative", I32("f", 0), Bytes({0xFE, 0xFF, 0xFF, 0xFF}), -2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(IntOf(ReadField(row.Stored, row.Field, 0)), row.Value);
        // The image is exactly as long as the stored value and starts at zero, so a byte the write
        // left out shows up in the comparison.
        QByteArray image(row.Stored.size(), '\0');
        EXPECT_EQ(WriteField(image, row.Field, 0, TFieldValue{row.Value}), TFieldResult::Ok);
        EXPECT_EQ(image, row.Stored);
    }
}

// Covers the reasons for which a write is refused, and that a refusal is complete: an address that
// fails at its last part must not leave its first octets behind.
TEST(ImageCodecTest, WritesCheckLimitsAndValueTypes)
{
    struct Row {
        const char* Name;
        TImageField Field;
        TFieldValue Value;
        TFieldResult Expected;
    };
    // The int16 rows with limits 0 to 1440 and 1 to 32767 show the row's own range at work; the
    // ones without limits fall back on the kind's range. A group of 8 bits holds 0 to 255, so 256
    // is the first value refused.
    const Row rows[] = {
        {"inside the row's range", I16("f", 0, 0, 1440), qint64{1440}, TFieldResult::Ok},
        {"above the row's range", I16("f", 0, 0, 1440), qint64{1441}, TFieldResult::OutOfRange},
        {"below the row's range", I16("f", 0, 1, 32767), qint64{0}, TFieldResult::OutOfRange},
        {"uint16 refuses 65536", U16("f", 0), qint64{65536}, TFieldResult::OutOfRange},
        {"uint16 refuses -1", U16("f", 0), qint64{-1}, TFieldResult::OutOfRange},
        {"int16 refuses 32768", I16("f", 0), qint64{32768}, TFieldResult::OutOfRange},
        {"bits wider than the group", Bits("f", 0, 0, 8), qint64{256}, TFieldResult::OutOfRange},
        {"text into an integer", I16("f", 0), QString("12"), TFieldResult::WrongValueType},
        {"number into a text", Text("f", 0, 4), qint64{1}, TFieldResult::WrongValueType},
        {"float too large for float32", F32("f", 0), 1e39, TFieldResult::Unrepresentable},
        {"NaN into float32", F32("f", 0), std::numeric_limits<double>::quiet_NaN(), TFieldResult::Unrepresentable},
        {"NaN into a decimal float", DecF("f", 0), std::numeric_limits<double>::quiet_NaN(),
         TFieldResult::Unrepresentable},
        {"null time", Hhmm("f", 0), QTime(), TFieldResult::Unrepresentable},
        {"three-part address", IPv4("f", 0), QString("1.2.3"), TFieldResult::Unrepresentable},
        {"octet above 255", IPv4("f", 0), QString("300.1.1.1"), TFieldResult::Unrepresentable},
        {"five parts", IPv4("f", 0), QString("1.2.3.4.5"), TFieldResult::Unrepresentable},
        {"blank before the address", IPv4("f", 0), QString(" 1.2.3.4"), TFieldResult::Unrepresentable},
        {"signed octet", IPv4("f", 0), QString("1.+2.3.4"), TFieldResult::Unrepresentable},
        {"letters", IPv4("f", 0), QString("a.b.c.d"), TFieldResult::Unrepresentable},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        // Eight bytes hold every field of this table, the widest being the six-byte decimal float,
        // so no refusal here comes from the image being too short. The filler 0xA5 is not zero, so
        // a stray zero byte would be seen too.
        QByteArray image(8, char(0xA5));
        const QByteArray before = image;
        const TFieldResult result = WriteField(image, row.Field, 0, row.Value);
        EXPECT_EQ(result, row.Expected);
        // The one accepted row is meant to change the image, so it is left out of this comparison.
        if (result != TFieldResult::Ok) {
            EXPECT_EQ(image, before) << "a refused write must leave the image as it was";
        }
    }
}

// Checks three things for each text: the bytes written, the old bytes that must stay, and what
// reads back. The bytes behind the NUL are kept on purpose, so an edit changes no more of the
// image than it has to.
TEST(ImageCodecTest, TextsStopAtTheirNulAndNeverLeaveTheirField)
{
    struct Row {
        const char* Name;
        TImageField Field;
        QByteArray Before;  // whole image, field at offset 1
        QString Written;
        QByteArray After;
        QString ReadBack;
    };
    // X and Y are guards around the six bytes at offsets 1 to 6; a write that starts too early or
    // runs too far hits one of them.
    const QByteArray abcdef = Bytes({'X', 'a', 'b', 'c', 'd', 'e', 'f', 'Y'});
    // A Text field of width 6 takes at most five characters and a NUL, so "1234567890" becomes
    // "12345". With an editor limit of 3 the NUL lands right after "123", and e and f stay.
    // TextFull may use its whole width: four characters in width 4 leave no NUL, two characters
    // are followed by one. The Windows-1252 row writes three characters as the three bytes 80 E9
    // 8A, though they take seven bytes in UTF-8.
    const Row rows[] = {
        {"shorter text keeps the old tail after its NUL", Text("f", 1, 6), abcdef, "Hi",
         Bytes({'X', 'H', 'i', 0, 'd', 'e', 'f', 'Y'}), "Hi"},
        {"longer text is cut and keeps its NUL", Text("f", 1, 6), abcdef, "1234567890",
         Bytes({'X', '1', '2', '3', '4', '5', 0, 'Y'}), "12345"},
        {"editor limit below the width", Text("f", 1, 6, 3), abcdef, "1234567890",
         Bytes({'X', '1', '2', '3', 0, 'e', 'f', 'Y'}), "123"},
        {"empty text writes only the NUL", Text("f", 1, 6), abcdef, "",
         Bytes({'X', 0, 'b', 'c', 'd', 'e', 'f', 'Y'}), ""},
        {"a full-width text fills the field with no NUL", TextFull("f", 1, 4), abcdef, "1234",
         Bytes({'X', '1', '2', '3', '4', 'e', 'f', 'Y'}), "1234"},
        {"a longer full-width text is cut at the width", TextFull("f", 1, 4), abcdef, "123456",
         Bytes({'X', '1', '2', '3', '4', 'e', 'f', 'Y'}), "1234"},
        {"a shorter full-width text ends with a NUL", TextFull("f", 1, 4), abcdef, "12",
         Bytes({'X', '1', '2', 0, 'd', 'e', 'f', 'Y'}), "12"},
        {"Windows-1252 characters", Text("f", 1, 6), abcdef, QString::fromUtf8("\xE2\x82\xAC\xC3\xA9\xC5\xA0"),
         Bytes({'X', 0x80, 0xE9, 0x8A, 0, 'e', 'f', 'Y'}), QString::fromUtf8("\xE2\x82\xAC\xC3\xA9\xC5\xA0")},
        {"an embedded NUL ends the text", Text("f", 1, 6), abcdef, QString("ab") + QChar(0) + "cd",
         Bytes({'X', 'a', 'b', 0, 'd', 'e', 'f', 'Y'}), "ab"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        QByteArray image = row.Before;
        // ASSERT leaves the whole test, not just this row: after a refused write the two checks
        // below would say nothing useful.
        ASSERT_EQ(WriteField(image, row.Field, row.Field.Offset, row.Written), TFieldResult::Ok);
        EXPECT_EQ(image, row.After);
        EXPECT_EQ(TextOf(ReadField(image, row.Field, row.Field.Offset)), row.ReadBack);
    }
    // A field with no NUL reads as its whole width and not a byte more.
    EXPECT_EQ(TextOf(ReadField(abcdef, Text("f", 1, 4), 1)), "abcd");
    // A letter outside the code page is refused, never written as '?':
    // nothing of the text is written, in either kind of text.
    for (const TImageField& field : {Text("f", 1, 6), TextFull("f", 1, 4)}) {
        // Both refused writes go to the same copy, which must still equal the original after the
        // two of them.
        QByteArray image = abcdef;
        // The literal is split before "a" because a hex escape takes in as many hex digits as
        // follow, and a is one. The same goes for the d in the next text.
        EXPECT_EQ(WriteField(image, field, field.Offset, QString::fromUtf8("\xE2\x86\x92" "a")),
                  TFieldResult::NotInCodePage);
        // The second letter here does have a Windows-1252 code while the first and last do not, so
        // a text with some valid letters is refused as a whole.
        EXPECT_EQ(WriteField(image, field, field.Offset, QString::fromUtf8("\xC5\x81\xC3\xB3" "d\xC5\xBA")),
                  TFieldResult::NotInCodePage);
        EXPECT_EQ(image, abcdef);
    }
}

// Decodes the kinds that are more than a plain number and, where the stored form can be rebuilt
// from the value alone, encodes it again.
TEST(ImageCodecTest, TimesAddressesFlagsAndBitsDecode)
{
    struct Row {
        const char* Name;
        TImageField Field;
        QByteArray Stored;
        TFieldValue Value;
    };
    // An hhmm time is the decimal number hour * 100 + minute: 0x0532 is 1330, so 13:30, and 0x003C
    // is 60, whose minute part is out of range. Seconds count from midnight, so 0x1517F = 86399 is
    // 23:59:59 and one more is no time. A number that is no time decodes to a null QTime, not to
    // an empty value. Bit 9 of the word 0x0200 is bit 1 of its second byte.
    const Row rows[] = {
        {"hhmm 13:30", Hhmm("f", 0), Bytes({0x32, 0x05}), QTime(13, 30)},
        {"hhmm 23:59", Hhmm("f", 0), Bytes({0x37, 0x09}), QTime(23, 59)},
        {"hhmm 24:60 is no time", Hhmm("f", 0), Bytes({0x9C, 0x09}), QTime()},
        {"hhmm minute 60 is no time", Hhmm("f", 0), Bytes({0x3C, 0x00}), QTime()},
        {"negative hhmm is no time", Hhmm("f", 0), Bytes({0xFF, 0xFF}), QTime()},
        {"seconds 86399", Seconds("f", 0), Bytes({0x7F, 0x51, 0x01, 0x00}), QTime(23, 59, 59)},
        {"seconds 86400 is no time", Seconds("f", 0), Bytes({0x80, 0x51, 0x01, 0x00}), QTime()},
        {"negative seconds are no time", Seconds("f", 0), Bytes({0xFF, 0xFF, 0xFF, 0xFF}), QTime()},
        {"IPv4 stored d,c,b,a", IPv4("f", 0), Bytes({20, 1, 168, 192}), QString("192.168.1.20")},
        {"IPv4 zero", IPv4("f", 0), Bytes({0, 0, 0, 0}), QString("0.0.0.0")},
        {"flag: any non-zero is on", Flag("f", 0), Bytes({0xFF, 0xFF}), qint64{1}},
        {"flag on when positive: -1 is off", FlagPositive("f", 0), Bytes({0xFF, 0xFF}), qint64{0}},
        {"flag on when positive: 2 is on", FlagPositive("f", 0), Bytes({0x02, 0x00}), qint64{1}},
        {"bit 9 of a word", Bit("f", 0, 9), Bytes({0x00, 0x02}), qint64{1}},
        {"low byte of a word", Bits("f", 0, 0, 8), Bytes({0x02, 0x0A}), qint64{2}},
        {"inverted bit clear reads on", WithFlags(Bit("f", 0, 0), kFieldInverted), Bytes({0x02, 0x00}), qint64{1}},
        {"float32 2.5", F32("f", 0), Bytes({0x00, 0x00, 0x20, 0x40}), 2.5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(ReadField(row.Stored, row.Field, 0), row.Value);
        // A null time cannot be written, as the refusal test shows, so those rows are decoded
        // only.
        const bool valid = !std::holds_alternative<QTime>(row.Value) || std::get<QTime>(row.Value).isValid();
        // Flags and bit groups lose information on reading. 0xFFFF reads as 1 but is written as
        // 0x0001, and the low byte of 0x0A02 reads as 2 and would give 0x0002 in a zeroed image,
        // so neither can be compared with the stored bytes.
        const bool canonical = !(row.Field.Kind == TFieldKind::Flag || row.Field.Kind == TFieldKind::FlagPositive
                                 || row.Field.Kind == TFieldKind::Bits);
        if (valid && canonical) {
            QByteArray image(row.Stored.size(), '\0');
            EXPECT_EQ(WriteField(image, row.Field, 0, row.Value), TFieldResult::Ok);
            EXPECT_EQ(image, row.Stored);
        }
    }
}

// A flag takes over its whole word, while a bit group changes its own bits and leaves the rest,
// which other rows may own.
TEST(ImageCodecTest, FlagsAndBitsWriteOnlyTheirOwnBits)
{
    struct Row {
        const char* Name;
        TImageField Field;
        QByteArray Before;
        qint64 Value;
        QByteArray After;
    };
    // Bit 11 is bit 3 of the second byte, mask 0x08: setting it turns F0 into F8, clearing it
    // turns FF into F7. Bit 7 of the single byte 05 gives 85, and the 99 behind it must stay. For
    // the inverted bit, writing 1 means clearing, so 03 becomes 02.
    const Row rows[] = {
        {"flag writes 1 for any non-zero", Flag("f", 0), Bytes({0x00, 0x00}), 5, Bytes({0x01, 0x00})},
        {"flag writes 0", Flag("f", 0), Bytes({0xFF, 0xFF}), 0, Bytes({0x00, 0x00})},
        {"bit 11 set, neighbours kept", Bit("f", 0, 11), Bytes({0x34, 0xF0}), 1, Bytes({0x34, 0xF8})},
        {"bit 11 cleared, neighbours kept", Bit("f", 0, 11), Bytes({0xFF, 0xFF}), 0, Bytes({0xFF, 0xF7})},
        {"mode byte replaced, flags kept", Bits("f", 0, 0, 8), Bytes({0x02, 0x0A}), 4, Bytes({0x04, 0x0A})},
        {"bit of a single byte", Bit("f", 0, 7, 1), Bytes({0x05, 0x99}), 1, Bytes({0x85, 0x99})},
        {"inverted: on clears the bit", WithFlags(Bit("f", 0, 0), kFieldInverted), Bytes({0x03, 0x00}), 1,
         Bytes({0x02, 0x00})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        QByteArray image = row.Before;
        EXPECT_EQ(WriteField(image, row.Field, 0, TFieldValue{row.Value}), TFieldResult::Ok);
        EXPECT_EQ(image, row.After);
    }
}

// These values need not return bit for bit, so they are compared after a round trip and not as
// stored bytes.
TEST(ImageCodecTest, DecimalFloatsGoThroughTheDeviceCodec)
{
    for (const double value : {0.0, 1.0, -3.25, 12345678.0, 0.001}) {
        SCOPED_TRACE(value);
        QByteArray image(6, char(0xA5));
        ASSERT_EQ(WriteField(image, DecF("f", 0), 0, value), TFieldResult::Ok);
        const TFieldValue back = ReadField(image, DecF("f", 0), 0);
        // std::get would throw on another type, so the type is settled first.
        ASSERT_TRUE(std::holds_alternative<double>(back));
        // The tolerance is relative: about 1.2 for 12345678 and 1e-10 for 0.001. For 0.0 it is
        // zero, so zero must come back exactly.
        EXPECT_NEAR(std::get<double>(back), value, std::fabs(value) * 1e-7);
    }
    // Six zero bytes are 0.0.
    EXPECT_EQ(ReadField(QByteArray(6, '\0'), DecF("f", 0), 0), TFieldValue{0.0});
}

// Reads must give no value and writes must be refused when the field does not fit in the image,
// whatever the offset.
TEST(ImageCodecTest, HostileImagesNeverLeadOutsideTheBuffer)
{
    struct Row {
        const char* Name;
        TImageField Field;
        // Passed to the codec apart from the offset inside Field, which is 0 in these rows.
        quint32 Offset;
        qsizetype ImageSize;
    };
    // The offsets near the limit are picked to wrap in 32-bit sums: 0xFFFFFFFE + 4 gives 2 and
    // 0xFFFFFFF0 + 20 gives 4, which would both seem to lie inside the eight bytes. A bounds check
    // must therefore not add offset and width in 32 bits. The int16 at 7 needs byte 8, one past
    // the end.
    const Row rows[] = {
        {"int16 past the end", I16("f", 0), 7, 8},
        {"text running past the end", Text("f", 0, 20), 0, 8},
        {"offset near the 32-bit limit", U32("f", 0), 0xFFFFFFFEu, 8},
        {"text with offset near the limit", Text("f", 0, 20), 0xFFFFFFF0u, 8},
        {"empty image", DecF("f", 0), 0, 0},
        {"record rows are not values", Records("r", 0, 1, 2, {}), 0, 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        QByteArray image(row.ImageSize, char(0x5A));
        const QByteArray before = image;
        EXPECT_TRUE(std::holds_alternative<std::monostate>(ReadField(image, row.Field, row.Offset)));
        // A text row gets a text, so that its refusal cannot come from a wrong value type.
        const TFieldValue value = row.Field.Kind == TFieldKind::Text ? TFieldValue{QString("x")} : TFieldValue{qint64{1}};
        EXPECT_NE(WriteField(image, row.Field, row.Offset, value), TFieldResult::Ok);
        EXPECT_EQ(image, before);
    }
    // The helpers keep the same bounds themselves: four bytes do not fit in three, and a text of
    // width 4 at offset 2 comes back empty even though one of its bytes exists.
    EXPECT_FALSE(ReadUnsigned(QByteArray(3, '\0'), 0, 4).has_value());
    EXPECT_TRUE(ReadText(QByteArray(3, 'a'), 2, 4).isEmpty());
}

// The stored number is the shown one times the scale, here hours times 60 to minutes. 5.999 h is
// 359.94 and is cut to 359, so the remedy for products just below a whole number must not turn
// into rounding.
TEST(ImageCodecTest, ScaledFieldsConvertTowardZero)
{
    const TImageField utc = WithScale(I16("edtUTCOffset", 0, -720, 840), 60);
    struct Row {
        double Hours;
        std::optional<qint64> Minutes;
    };
    // 14.01 h is 840.6 minutes. Cut to 840 it would fit the limit, yet it is refused, so the range
    // has to be tested before the fraction is dropped. Infinity has no stored form.
    const Row rows[] = {
        {5.75, 345}, {-3.5, -210}, {5.999, 359}, {-3.75, -225}, {14.0, 840}, {-12.0, -720},
        // Decimals whose nearest binary number times 60 falls a hair short.
        {8.45, 507}, {-8.45, -507}, {2.05, 123}, {-4.1, -246}, {8.2, 492},
        {14.01, std::nullopt}, {-12.5, std::nullopt}, {std::numeric_limits<double>::infinity(), std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Hours);
        EXPECT_EQ(StoredFromDisplay(utc, row.Hours), row.Minutes);
    }
    EXPECT_DOUBLE_EQ(DisplayFromStored(utc, -210), -3.5);
}

// Flattening turns nested record rows into one entry for each concrete field, with # replaced by
// the instance's number or side name. Offsets add up level by level: Sensor2/Alarm1/spnDuration1
// is 8 + 12 + 4 + 0 + 2 = 26.
TEST(ImageCodecTest, FlattenedPathsNameEveryInstance)
{
    static constexpr TImageField kInner[] = {Flag("cbxEnable#", 0), I16("spnDuration#", 2)};
    static constexpr TImageField kOuter[] = {Text("edtName", 0, 4), Records("Alarm", 4, 2, 4, kInner)};
    static constexpr const char* kSides[] = {"Primary", "Secondary"};
    static constexpr TImageField kNamed[] = {Text("edtFTP#Path", 0, 2)};
    static constexpr TImageField kRows[] = {
        Repeat(IPv4("edtIPAccept#", 0), 2),
        Records("Sensor", 8, 2, 12, kOuter),
        Named(Records("FTP#", 32, 2, 2, kNamed), kSides),
        Repeat(F32("Input", 36), 2, 8),
    };
    static constexpr TImageLayout kLayout{"t", "Unit", 64, kRows};
    // Checked while compiling. The furthest field is the second Input at 36 + 8 = 44, which ends
    // at 48 of the 64 bytes.
    static_assert(LayoutInBounds(kLayout));

    struct Row {
        const char* Path;
        const char* Name;
        quint32 Offset;
    };
    const Row rows[] = {
        {"edtIPAccept1", "edtIPAccept1", 0},
        {"edtIPAccept2", "edtIPAccept2", 4},
        {"Sensor1/edtName", "edtName", 8},
        {"Sensor1/Alarm2/cbxEnable2", "cbxEnable2", 16},
        {"Sensor2/Alarm1/spnDuration1", "spnDuration1", 26},
        {"FTPSecondary/edtFTPSecondaryPath", "edtFTPSecondaryPath", 34},
        {"Input[2]", "Input", 44},
    };
    const auto all = FlattenFields(kLayout);
    // Two addresses, two sensors of five fields each (a name and two alarms of two fields), two
    // FTP paths and two inputs: 16. Record rows themselves are not counted.
    EXPECT_EQ(all.size(), 2u + 2u * 5u + 2u + 2u);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Path);
        const auto at = FindField(kLayout, row.Path);
        ASSERT_TRUE(at.has_value());
        EXPECT_EQ(at->Name, row.Name);
        EXPECT_EQ(at->Offset, row.Offset);
    }
    const auto alarm = FindField(kLayout, "Sensor2/Alarm1/spnDuration1");
    ASSERT_TRUE(alarm.has_value());
    // Index counts from zero with the outermost record first, while paths count from one: Sensor2
    // is 1 and Alarm1 is 0.
    EXPECT_EQ(alarm->Index[0], 1);
    EXPECT_EQ(alarm->Index[1], 0);
    EXPECT_FALSE(FindField(kLayout, "Sensor3/edtName").has_value());

    QByteArray image(64, '\0');
    EXPECT_EQ(WriteField(image, kLayout, "Sensor2/Alarm1/spnDuration1", qint64{300}), TFieldResult::Ok);
    EXPECT_EQ(ReadField(image, kLayout, "Sensor2/Alarm1/spnDuration1"), TFieldValue{qint64{300}});
    // A path the layout does not know is reported as out of bounds, not as a wrong value.
    EXPECT_EQ(WriteField(image, kLayout, "NoSuchField", qint64{1}), TFieldResult::OutOfBounds);
}

namespace {

// Looks a path up in a layout built on this call's stack: the calls below
// build theirs at one address, over different tables.
std::optional<TFieldAt> FindInStackLayout(std::span<const TImageField> rows, const char* path)
{
    const TImageLayout layout{"stack", "Unit", 16, rows};
    return FindField(layout, QString::fromLatin1(path));
}

} // namespace

TEST(ImageCodecTest, FieldsAreFoundInTheLayoutAskedAndTheFirstOfAPathWins)
{
    // Two tables that name a field alike at different offsets; each layout
    // answers with its own, however often either was asked before.
    static constexpr TImageField kFirst[] = {I16("spnRate", 2), I16("spnOnlyFirst", 4)};
    static constexpr TImageField kSecond[] = {I16("spnRate", 10)};
    // The tables take turns, so a result remembered under the layout's address alone would give
    // itself away by returning offset 2 for the second table, where 10 is right.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const auto first = FindInStackLayout(kFirst, "spnRate");
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->Offset, 2u);
        EXPECT_TRUE(FindInStackLayout(kFirst, "spnOnlyFirst").has_value());
        const auto second = FindInStackLayout(kSecond, "spnRate");
        ASSERT_TRUE(second.has_value());
        EXPECT_EQ(second->Offset, 10u);
        // A name known to the first table must stay unknown in the second, even straight after it
        // was found in the first.
        EXPECT_FALSE(FindInStackLayout(kSecond, "spnOnlyFirst").has_value());
    }

    // A path two rows resolve to is the first row's, in table order.
    static constexpr TImageField kTwice[] = {I16("spnLevel", 6), I16("spnLevel", 0)};
    static constexpr TImageLayout kLayout{"t", "Unit", 8, kTwice};
    const auto level = FindField(kLayout, "spnLevel");
    ASSERT_TRUE(level.has_value());
    // The winning row comes first in the table although its offset is the higher one, so a search
    // ordered by offset would return 0 here.
    EXPECT_EQ(level->Offset, 6u);
    QByteArray image(8, '\0');
    EXPECT_EQ(WriteField(image, kLayout, "spnLevel", qint64{513}), TFieldResult::Ok);
    // 513 is 0x0201, so the bytes are 01 02. They show that the write by path chose the same row
    // as FindField.
    EXPECT_EQ(image.mid(6, 2), QByteArray("\x01\x02", 2));
    // Flattening still lists both rows; only the lookup by path prefers one.
    EXPECT_EQ(FlattenFields(kLayout).size(), 2u);
}

TEST(ImageCodecTest, ChoicesKeepTheirCodesAndTexts)
{
    // Code 2 is left out on purpose, so that a code and its position in the list differ: code 3
    // sits at index 2.
    static constexpr TImageChoice kDates[] = {{0, "dd Mth yyyy"}, {1, "dd/mm/yyyy"}, {3, "dd/mm/yy"}};
    static constexpr TImageField kRows[] = {List("cboDateFormat", 0, kDates)};
    static constexpr TImageLayout kLayout{"t", "TfrTest", 2, kRows};
    const TImageField& f = kRows[0];
    EXPECT_EQ(ChoiceIndex(f, 3), 2);
    EXPECT_EQ(ChoiceIndex(f, 2), -1);
    EXPECT_EQ(ChoiceText(kLayout, f, 2), "dd/mm/yy");
    // ChoiceText takes a position, not a code. 3 is a valid code but lies past the end of the
    // list, which gives an empty text, as does the -1 that ChoiceIndex returns for an unknown
    // code.
    EXPECT_TRUE(ChoiceText(kLayout, f, 3).isEmpty());
    EXPECT_TRUE(ChoiceText(kLayout, f, -1).isEmpty());
    EXPECT_EQ(FieldMin(f), 0);
    // The range runs from the lowest to the highest code, so it also spans 2, which has no entry.
    EXPECT_EQ(FieldMax(f), 3);
}

TEST(ImageCodecTest, StampsCountTheWallClockAsIfItWereUtc)
{
    struct Row {
        const char* Name;
        QDate Date;
        QTime Time;
        quint32 Stamp;
    };
    // The afternoon row adds 50400 + 300 + 9 = 50709 seconds to midnight. The last row is 2^32 -
    // 1, which a signed 32-bit stamp could not hold.
    const Row rows[] = {
        {"epoch", QDate(1970, 1, 1), QTime(0, 0), 0},
        {"turn of the century", QDate(2000, 1, 1), QTime(0, 0), 946684800u},
        {"afternoon", QDate(2000, 1, 1), QTime(14, 5, 9), 946684800u + 14 * 3600 + 5 * 60 + 9},
        {"last second of 32 bits", QDate(2106, 2, 7), QTime(6, 28, 15), 4294967295u},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        // The zone of the given date-time plays no part: its wall-clock fields count.
        for (const Qt::TimeSpec spec : {Qt::LocalTime, Qt::UTC}) {
            EXPECT_EQ(StampFromWallClock(QDateTime(row.Date, row.Time, spec)), row.Stamp);
        }
        // Only date and time are compared, because the time spec of the result is not part of what
        // this test fixes.
        const QDateTime back = WallClockFromStamp(row.Stamp);
        EXPECT_EQ(back.date(), row.Date);
        EXPECT_EQ(back.time(), row.Time);
    }
}

} // namespace image_codec_test
