/*
 * Pins a six-byte decimal number format in both directions, along with the doubles that have no
 * stored form. Four bytes hold eight decimal digits, two to a byte, followed by a sign byte and an
 * exponent byte offset by 0x80, so a value reads as 0.dddddddd times a power of ten. Encoding
 * gives an empty optional on refusal, while decoding gives a plain double. The main table checks
 * each direction against fixed bytes, so matching mistakes in both functions cannot cancel out.
 */
#include "DecimalFloat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace decimal_float_test {

namespace {

// Decoded is separate from Value because digits past the eighth are lost. The rows fit rounding to
// nine digits and then cutting to eight: 9.9999999996 becomes 10.0, yet 3.14159265 ends in 26, not
// 27.
struct TCodecRow {
    const char* Name;
    double Value;
    TDecimalFloatBytes Bytes;
    double Decoded; // what the bytes read back as
};

// Worked examples and the ends of the range, in both directions.
const TCodecRow kCodecRows[] = {
    {"twelve and a half", 12.5, {0x12, 0x50, 0x00, 0x00, 0x00, 0x82}, 12.5},
    {"negative thousandth", -0.001, {0x10, 0x00, 0x00, 0x00, 0x01, 0x7E}, -0.001},
    {"ninth digit cut", 3.14159265, {0x31, 0x41, 0x59, 0x26, 0x00, 0x81}, 3.1415926},
    {"zero", 0.0, {0, 0, 0, 0, 0, 0}, 0.0},
    {"eighth digit after point dropped", 1234.56789, {0x12, 0x34, 0x56, 0x78, 0x00, 132}, 1234.5678},
    {"rounding carries into the exponent", 9.9999999996, {0x10, 0x00, 0x00, 0x00, 0x00, 0x82}, 10.0},
    {"two thirds", 2.0 / 3.0, {0x66, 0x66, 0x66, 0x66, 0x00, 0x80}, 0.66666666},
    {"small fraction", 0.123456789, {0x12, 0x34, 0x56, 0x78, 0x00, 0x80}, 0.12345678},
    {"one", 1.0, {0x10, 0x00, 0x00, 0x00, 0x00, 0x81}, 1.0},
    {"negative integer", -273.0, {0x27, 0x30, 0x00, 0x00, 0x01, 0x83}, -273.0},
    {"largest magnitude", 9.9999999e126, {0x99, 0x99, 0x99, 0x99, 0x00, 0xFF}, 9.9999999e126},
    {"smallest magnitude", 1.0e-129, {0x10, 0x00, 0x00, 0x00, 0x00, 0x00}, 1.0e-129},
    {"negative largest", -9.9999999e126, {0x99, 0x99, 0x99, 0x99, 0x01, 0xFF}, -9.9999999e126},
};

TEST(DecimalFloatTest, EncodesAndDecodesTheTable)
{
    for (const auto& row : kCodecRows) {
        SCOPED_TRACE(row.Name);
        const auto encoded = EncodeDecimalFloat(row.Value);
        // Fatal, because the next check dereferences the optional.
        ASSERT_TRUE(encoded.has_value());
        EXPECT_EQ(*encoded, row.Bytes);
        // Bit-exact: the decoded value is the nearest double to the stored digits.
        EXPECT_EQ(DecodeDecimalFloat(row.Bytes), row.Decoded);
    }
}

TEST(DecimalFloatTest, RefusesWhatCannotBeStored)
{
    // The exponent byte sets both limits: 1.0e127 is 0.1e128 and would need 128 + 128 = 256, while
    // 9.9e-130 is 0.99e-129 and would need -1. Values too small are refused, not stored as zero.
    const struct {
        const char* Name;
        double Value;
    } rows[] = {
        {"NaN", std::numeric_limits<double>::quiet_NaN()},
        {"plus infinity", std::numeric_limits<double>::infinity()},
        {"minus infinity", -std::numeric_limits<double>::infinity()},
        {"exponent 127", 1.0e127},
        {"rounds up to exponent 127", 9.999999999e126},
        {"largest double", std::numeric_limits<double>::max()},
        {"exponent -130", 9.9e-130},
        {"negative exponent -130", -1.0e-130},
        {"smallest normal double", std::numeric_limits<double>::min()},
        {"subnormal", std::numeric_limits<double>::denorm_min()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_FALSE(EncodeDecimalFloat(row.Value).has_value());
    }
}

TEST(DecimalFloatTest, NegativeZeroIsSixZeroBytes)
{
    // -0.0 compares equal to 0.0 as a double, so only the bytes can show that the sign is dropped.
    const auto encoded = EncodeDecimalFloat(-0.0);
    ASSERT_TRUE(encoded.has_value());
    EXPECT_EQ(*encoded, (TDecimalFloatBytes{0, 0, 0, 0, 0, 0}));
}

TEST(DecimalFloatTest, DecodesOddBytes)
{
    const struct {
        const char* Name;
        TDecimalFloatBytes Bytes;
        double Expected;
    } rows[] = {
        {"zero first byte wins over sign and exponent", {0x00, 0x99, 0x12, 0x34, 0x01, 0x90}, 0.0},
        {"any non-zero sign byte is negative", {0x12, 0x50, 0x00, 0x00, 0xFF, 0x82}, -12.5},
        // A nibble above 9 counts with its value: 0x1A is 10 + 10 = 20.
        {"nibble above nine", {0x1A, 0x00, 0x00, 0x00, 0x00, 0x81}, 2.0},
        {"exponent byte zero", {0x25, 0x00, 0x00, 0x00, 0x00, 0x00}, 2.5e-129},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(DecodeDecimalFloat(row.Bytes), row.Expected);
    }
}

TEST(DecimalFloatTest, EightDigitNumbersSurviveARoundTrip)
{
    // None has more than eight significant digits, so the cut loses nothing. 0.3 lies slightly
    // below three tenths in binary; cutting it without rounding first would store 0.29999999.
    const double values[] = {1.0, -1.0, 0.5, 99999999.0, -12345678.0, 1.2345678e-100, 8.7654321e100, 0.1, 0.3,
                             6.0221407e23, -1.6021766e-19};
    for (const double v : values) {
        SCOPED_TRACE(v);
        const auto encoded = EncodeDecimalFloat(v);
        ASSERT_TRUE(encoded.has_value());
        EXPECT_EQ(DecodeDecimalFloat(*encoded), v);
    }
}

} // namespace

} // namespace decimal_float_test
