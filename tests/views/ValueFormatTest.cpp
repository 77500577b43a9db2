#include "ValueFormat.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(ValueFormatTest, SensorFormats)
{
    struct TCase {
        const char* Name;
        double Value;
        const char* Format;
        const char* Text;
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
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(FormatSampleValue(c.Value, QString::fromLatin1(c.Format)), QString::fromLatin1(c.Text));
    }
}

} // namespace
