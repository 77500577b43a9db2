#include "ReportValues.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <limits>

#include "TestSupport.h"

TEST(ReportValues, GeneralNumberTextHasFifteenDigitsAndAShortExponent)
{
    const struct {
        const char* Name;
        double Value;
        const char* Text;
    } cases[] = {
        {"float tenth", double(0.1f), "0.100000001490116"},
        {"float 2.54", double(2.54f), "2.53999996185303"},
        {"2^-15", 1.0 / 32768, "3.0517578125E-5"},
        {"float 1e-6", double(1e-6f), "9.99999997475243E-7"},
        {"float 1e-4", double(0.0001f), "9.99999974737875E-5"},
        {"exactly 1e-4", 0.0001, "0.0001"},
        {"one", 1, "1"},
        {"minus one and a half", -1.5, "-1.5"},
        {"zero", 0, "0"},
        {"1e15", 1e15, "1E15"},
        {"below 1e15", 999999999999999.0, "999999999999999"},
        {"infinity", std::numeric_limits<double>::infinity(), "INF"},
    };
    // The text follows the report's locale, never the C library's: a
    // German environment leaves the process's number formats on a comma.
    for (const char* processLocale : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(processLocale);
        const TProcessNumberLocale process(processLocale);
        ASSERT_TRUE(process.Ok());
        for (const auto& c : cases) {
            SCOPED_TRACE(c.Name);
            EXPECT_EQ(ReportGeneralNumber(c.Value, QLocale::c()), QLatin1String(c.Text));
        }
        EXPECT_EQ(ReportGeneralNumber(0.5, QLocale(QLocale::German)), QStringLiteral("0,5"));
    }
}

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
