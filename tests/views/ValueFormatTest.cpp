// ctest-label: regional
#include "ValueFormat.h"

#include <gtest/gtest.h>

#include <limits>

namespace value_format_test {

namespace {

// Zeros before the point in a format pad the integer part and those after it fix the decimals, so
// 3.14159 under 00.00 gives 03.14. The sign takes no digit place: -1.5 under 00.0 gives -01.5.
TEST(ValueFormatTest, SensorFormats)
{
    struct TCase {
        const char* Name;
        double Value;
        const char* Format;
        const char* Text;
        // Rows that omit the last initializer get a dot here.
        char16_t Point = u'.';
    };
    const TCase cases[] = {
        {"fallback two integer digits", 3.14159, "00.00", "03.14"},
        {"three decimals", 12.5, "00.000", "12.500"},
        {"rounding", 2.0049, "0.00", "2.00"},
        {"no integer digits", 0.25, ".00", ".25"},
        {"no decimals", 7.6, "0.", "8"},
        {"negative", -1.5, "00.0", "-01.5"},
        {"negative rounding to zero has no sign", -0.001, "0.00", "0.00"},
        {"empty format", 1.25, "", "1.25"},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), "00.00", "NAN"},
        {"infinity", std::numeric_limits<double>::infinity(), "00.00", "INF"},
        {"minus infinity", -std::numeric_limits<double>::infinity(), "", "-INF"},
        {"regional comma", -1.5, "00.00", "-01,50", u','},
        {"regional comma, shortest form", 1.25, "", "1,25", u','},
        {"regional comma, no decimals", 7.6, "0.", "8", u','},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every failing row
        // under its traced name.
        EXPECT_EQ(FormatSampleValue(c.Value, QString::fromLatin1(c.Format), QChar(c.Point)), QString::fromLatin1(c.Text));
    }
}

} // namespace

} // namespace value_format_test
