// ctest-label: regional
#include <QTimeZone>

#include <cstdio>

#include <gtest/gtest.h>

#include "RegionalText.h"
#include "TestSupport.h"

namespace regional_text_test {

namespace {

// What a user reads: the regional forms without a zone name, AM/PM where
// the locale uses it, a four-digit year where we ask for one.
TEST(RegionalText, DatesAndTimesWithoutZoneNames)
{
    const QTimeZone sydney("Australia/Sydney");
    ASSERT_TRUE(sydney.isValid());
    const QDateTime morning(QDate(2026, 1, 1), QTime(10, 0, 5), sydney); // summer: AEDT
    const QDateTime midnight(QDate(2026, 1, 1), QTime(0, 0), sydney);
    struct TCase {
        const char* Label;
        QLocale Locale;
        const char* DateTime;
        const char* Midnight;
        const char* FullYearDate;
        QChar DateSeparator;
        QChar TimeSeparator;
    } const cases[] = {
        {"German", QLocale(QLocale::German, QLocale::Germany), "01.01.2026 10:00:05", "01.01.2026", "01.01.2026", u'.',
         u':'},
        {"US English", QLocale(QLocale::English, QLocale::UnitedStates), "1/1/2026 10:00:05 AM", "1/1/2026",
         "1/1/2026", u'/', u':'},
        {"Australian English", QLocale(QLocale::English, QLocale::Australia), "1/1/2026 10:00:05 AM", "1/1/2026",
         "1/1/2026", u'/', u':'},
        {"Finnish", QLocale(QLocale::Finnish, QLocale::Finland), "1.1.2026 10.00.05", "1.1.2026", "1.1.2026", u'.',
         u'.'},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(RegionalDateTimeText(morning, c.Locale), QString::fromUtf8(c.DateTime));
        EXPECT_EQ(RegionalDateTimeText(midnight, c.Locale), QString::fromUtf8(c.Midnight));
        EXPECT_EQ(c.Locale.toString(morning.date(), ShortDateFormatFullYear(c.Locale)), QString::fromUtf8(c.FullYearDate));
        EXPECT_EQ(RegionalDateSeparator(c.Locale), c.DateSeparator);
        EXPECT_EQ(RegionalTimeSeparator(c.Locale), c.TimeSeparator);
        EXPECT_FALSE(RegionalDateTimeText(morning, c.Locale).contains(QStringLiteral("AEDT")));
    }
}

TEST(RegionalText, MachineNumberFormatsUndoTheEnvironmentsDecimalComma)
{
    const TProcessNumberLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.Ok());
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 10.5);
    ASSERT_STREQ(text, "10,5"); // as the application object leaves it under a German environment
    UseMachineNumberFormats();
    std::snprintf(text, sizeof text, "%.1f", 10.5);
    EXPECT_STREQ(text, "10.5");
}

// A number typed or read from a user's file: a comma or a point is the
// decimal sign of the regional form or of the C form, never a group
// separator, whatever the process locale.
TEST(RegionalText, UserNumbersNeverTakeAGroupSeparator)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale french(QLocale::French, QLocale::France);
    const struct {
        const char* Text;
        QLocale Locale;
        std::optional<double> Expected;
    } rows[] = {
        {"0,125", german, 0.125},
        {"2,250", german, 2.25},
        {"1.500", german, 1.5},
        {"-3,5", german, -3.5},
        {" 7,25 ", german, 7.25},
        {"1.234,5", german, std::nullopt},
        {"1,500", english, std::nullopt},
        {"1.500", english, 1.5},
        {"0,125", english, std::nullopt},
        {"1e3", english, 1000.0},
        {"0,125", french, 0.125},
        {"1.5", french, 1.5},
        {"1 500", french, std::nullopt},
        {"1,5", QLocale::c(), std::nullopt},
        {"inf", QLocale::c(), std::nullopt},
        {"nan", german, std::nullopt},
        {"", german, std::nullopt},
        {"12abc", german, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.Text) + " " + row.Locale.name().toStdString());
        EXPECT_EQ(NumberFromUserText(QString::fromLatin1(row.Text), row.Locale), row.Expected);
    }
}

} // namespace

} // namespace regional_text_test
