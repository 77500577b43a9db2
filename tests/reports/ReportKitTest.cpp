// ctest-label: regional
#include "ReportKit.h"

#include "ImageCodec.h"

#include "TReport.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QLocale>

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace report_kit_test {

// Checks the separator both directly and through ReportSettingsOf, so the two can't drift apart.
// Finnish is the case that would expose a hard-coded colon.
TEST(ReportKit, TheTimeSeparatorIsTheRegionalOne)
{
    const struct {
        const char* Name;
        QLocale Locale;
        const char* Separator;
    } cases[] = {
        {"C", QLocale::c(), ":"},
        {"German", QLocale(QLocale::German, QLocale::Germany), ":"},
        {"Finnish", QLocale(QLocale::Finnish, QLocale::Finland), "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ReportTimeSeparator(c.Locale), QLatin1String(c.Separator));
        EXPECT_EQ(ReportSettingsOf(c.Locale, nullptr).TimeSeparator, QLatin1String(c.Separator));
    }
}

// A read must fit wholly inside the six bytes (offsets 0 to 5); otherwise it gives zero or an
// empty string, not a partial value.
TEST(ReportKit, FieldsOutsideTheImageReadAsNothing)
{
    QByteArray bytes(6, '\0');
    // Low byte first, FE FF is 0xFFFE: 65534 unsigned, -2 signed.
    bytes[0] = char(0xFE);
    bytes[1] = char(0xFF);
    std::memcpy(bytes.data() + 2, "ab", 2);
    const TReportImage image(bytes);
    EXPECT_EQ(image.I16(0), -2);
    EXPECT_EQ(image.U16(0), 0xFFFE);
    EXPECT_EQ(image.I16(5), 0);    // one byte short
    // Needs bytes 4 to 7, but the image ends at 5.
    EXPECT_EQ(image.U32(4), 0u);
    EXPECT_EQ(image.I16(-2), 0);
    // Bytes 2 to 5 just fit, and the text stops at the first zero byte after "ab".
    EXPECT_EQ(image.Text(2, 4), QStringLiteral("ab"));
    EXPECT_EQ(image.Text(2, 5), QString());  // runs past the end
}

TEST(ReportKit, TimesTakeTheSeparatorAndAFailedTimingLineItsFallback)
{
    QByteArray bytes(8, '\0');
    // Low byte first this is 0x0712, decimal 1810, shown as 18.10.
    bytes[0] = char(0x12); // 1810 as hhmm
    bytes[1] = char(0x07);
    TReportSettings settings;
    settings.TimeSeparator = QStringLiteral(".");
    TReport report;
    // The hook is set and cleared on settings after this point and must still take effect, so the
    // kit has to see the caller's object, which must outlive it.
    TReportKit kit(report, bytes, settings);
    EXPECT_EQ(kit.Hhmm(0, QStringLiteral("Test.StartTime")), QStringLiteral("18.10"));
    // 23400 = 6 * 3600 + 30 * 60.
    EXPECT_EQ(kit.Seconds(23400), QStringLiteral("06.30.00"));
    // One past the day's last second, 86399. Like -1 below it shows zeros; wrapping would turn -1
    // into 23.59.59.
    EXPECT_EQ(kit.Seconds(86400), QStringLiteral("00.00.00"));
    EXPECT_EQ(kit.Seconds(-1), QStringLiteral("00.00.00"));

    // Only a line ending in the unit suffix throws, so the normal line fails while the fallback,
    // which lacks that suffix, gets through.
    settings.BeforeLine = [](const QString& line) {
        if (line.endsWith(QLatin1String("HH:mm:ss")))
            throw std::runtime_error("no room");
    };
    kit.TimingLine(QStringLiteral("First Command at:"), 23400);
    settings.BeforeLine = {};
    kit.TimingLine(QStringLiteral("Command Interval:"), 23400);
    // The fallback keeps its colons; the normal line takes the regional separator.
    EXPECT_EQ(report.PlainLines(), (QStringList{"First Command at:                       00:00:00",
                                                "Command Interval:                       06.30.00 HH:mm:ss"}));
}

// The last-change stamp is shown with a four-digit year and its seconds in
// the regional forms, like every other shown date.
TEST(ReportKit, TheLastChangeDateHasAFourDigitYear)
{
    const quint32 stamp = StampFromWallClock(QDateTime(QDate(2030, 7, 1), QTime(12, 0, 5), Qt::UTC));
    QByteArray bytes(4, '\0');
    ASSERT_TRUE(WriteUnsigned(bytes, 0, 4, stamp));
    const struct {
        const char* Name;
        QLocale Locale;
        const char* Shown;
    } cases[] = {
        {"C", QLocale::c(), "1 Jul 2030 12:00:05"},
        {"German", QLocale(QLocale::German, QLocale::Germany), "01.07.2030 12:00:05"},
        {"US", QLocale(QLocale::English, QLocale::UnitedStates), "7/1/2030 12:00:05"},
    };
    // The stamp is the logger's wall clock: it reads the same in every zone.
    for (const char* zoneId : kTestZones) {
        const TScopedTimeZone zone(zoneId);
        ASSERT_TRUE(zone.Ok());
        // A fresh report for each case keeps last() from finding an earlier case's line.
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(zoneId) + ", " + c.Name);
            TReport report;
            const TReportSettings settings = ReportSettingsOf(c.Locale, nullptr);
            TReportKit kit(report, bytes, settings);
            kit.StampLine(0);
            const QStringList lines = report.PlainLines();
            // Must stop the test here, as last() needs a non-empty list.
            ASSERT_FALSE(lines.isEmpty());
            EXPECT_TRUE(lines.last().contains(QString::fromUtf8(c.Shown))) << lines.last().toStdString();
        }
    }
}

} // namespace report_kit_test
