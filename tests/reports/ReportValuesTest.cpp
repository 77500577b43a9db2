// ctest-label: regional
#include "ReportValues.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <limits>

#include "TestSupport.h"

namespace report_values_test {

// ReportNumber rounds to 15 significant digits and drops trailing zeros, so a float widened to
// double shows its binary error (0.1f gives 0.100000001490116) while 1 stays "1". The exponent is
// written without a plus sign or leading zeros.
TEST(ReportValues, NumbersHaveFifteenDigitsAndAShortExponent)
{
    const struct {
        const char* Name;
        double Value;
        // Smallest decimal exponent still written in fixed notation. 1/32768 is 3.05E-5, so a
        // limit of -4 gives the exponent form and -5 the fixed one. The exponent counts after
        // rounding: 0.000099999999999999999 rounds to 1E-4 and is therefore fixed under -4. At the
        // upper end, fixed notation stops below 1E15.
        int FixedFrom;
        const char* Text;
    } cases[] = {
        {"float tenth", double(0.1f), -4, "0.100000001490116"},
        {"float 2.54", double(2.54f), -4, "2.53999996185303"},
        {"2^-15", 1.0 / 32768, -4, "3.0517578125E-5"},
        {"2^-15 fixed from 1E-5", 1.0 / 32768, -5, "0.000030517578125"},
        {"float 1e-6", double(1e-6f), -4, "9.99999997475243E-7"},
        {"float 1e-4", double(0.0001f), -4, "9.99999974737875E-5"},
        {"float 1e-4 fixed from 1E-5", double(0.0001f), -5, "0.0000999999974737875"},
        {"exactly 1e-4", 0.0001, -4, "0.0001"},
        {"exactly 1e-5 fixed from 1E-5", 0.00001, -5, "0.00001"},
        {"exactly 1e-5", 0.00001, -4, "1E-5"},
        {"float 5e-5 fixed from 1E-5", double(5e-5f), -5, "0.0000499999987368938"},
        {"float -5e-5 fixed from 1E-5", double(-5e-5f), -5, "-0.0000499999987368938"},
        {"float 5e-5", double(5e-5f), -4, "4.99999987368938E-5"},
        {"rounds up into fixed", 0.000099999999999999999, -4, "0.0001"},
        {"one", 1, -4, "1"},
        {"minus one and a half", -1.5, -4, "-1.5"},
        {"zero", 0, -5, "0"},
        {"negative zero", -0.0, -4, "0"},
        {"1e15", 1e15, -4, "1E15"},
        {"rounds up to 1e15", 999999999999999.9, -4, "1E15"},
        {"below 1e15", 999999999999999.0, -4, "999999999999999"},
        {"float 1e20", double(1e20f), -4, "1.00000002004088E20"},
        {"negative tiny", -2.5e-300, -4, "-2.5E-300"},
        {"infinity", std::numeric_limits<double>::infinity(), -4, "INF"},
        {"minus infinity", -std::numeric_limits<double>::infinity(), -4, "-INF"},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), -4, "NAN"},
        {"negative NaN", -std::numeric_limits<double>::quiet_NaN(), -4, "-NAN"},
    };
    // The text follows the report's locale, never the C library's: a
    // German environment leaves the process's number formats on a comma.
    for (const char* processLocale : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(processLocale);
        const TProcessNumberLocale process(processLocale);
        // Without the German locale the second pass would prove nothing, so the test stops here
        // instead of passing.
        ASSERT_TRUE(process.Ok());
        for (const auto& c : cases) {
            SCOPED_TRACE(c.Name);
            EXPECT_EQ(ReportNumber(c.Value, QLocale::c(), c.FixedFrom), QLatin1String(c.Text));
        }
        // The decimal comma comes from the QLocale argument alone, so it must also appear while
        // the process runs on the C locale.
        EXPECT_EQ(ReportNumber(0.5, QLocale(QLocale::German)), QStringLiteral("0,5"));
        EXPECT_EQ(ReportNumber(double(5e-5f), QLocale(QLocale::German), -5), QStringLiteral("0,0000499999987368938"));
        // Called without a limit, 3.05E-5 takes the exponent form, so the default limit lies above
        // -5.
        EXPECT_EQ(ReportNumber(1.0 / 32768, QLocale(QLocale::German)), QStringLiteral("3,0517578125E-5"));
    }
}

// Offsets are stored in minutes and shown as decimal hours: 345 / 60 gives 5.75. Whole hours keep
// one decimal, "14.0", unlike ReportNumber, which writes "1" for one.
TEST(ReportValues, UtcHoursKeepTheirMinutes)
{
    const struct {
        int Minutes;
        const char* Text;
    } cases[] = {{330, "5.5"}, {-90, "-1.5"}, {345, "5.75"}, {0, "0.0"}, {840, "14.0"}, {-720, "-12.0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Minutes);
        EXPECT_EQ(ReportUtcHours(qint16(c.Minutes), QLocale::c()), QLatin1String(c.Text));
    }
    EXPECT_EQ(ReportUtcHours(330, QLocale(QLocale::German)), QStringLiteral("5,5"));
}

} // namespace report_values_test
