// ctest-label: regional
#include "ChartTime.h"

#include "ViewsFixtures.h"

#include <gtest/gtest.h>

namespace chart_time_test {

namespace {

// Every half hour of 2024, and the instants around each change of offset,
// placed as the zone itself places them.
TEST(ChartTimeTest, AgreesWithTheZoneAcrossAYearOfOffsetChanges)
{
    // London and Sydney change their clocks in opposite halves of the year, St John's has an
    // offset that is not a whole number of hours, and UTC never changes.
    for (const char* name : {"Europe/London", "Australia/Sydney", "America/St_Johns", "UTC"}) {
        SCOPED_TRACE(name);
        const QTimeZone zone(name);
        ASSERT_TRUE(zone.isValid());
        TChartTime chart(zone);
        int mismatches = 0;
        for (qint64 t = At(2024, 1, 1); t < At(2025, 1, 1); t += 30 * 60 * 1000) {
            // The fields of t are taken as wall time and placed anew in the zone, so Qt's own
            // choice for skipped and repeated local times is the reference.
            const QDateTime fields = StoreTime::ToDateTime(t);
            const qint64 expected = QDateTime(fields.date(), fields.time(), zone).toMSecsSinceEpoch();
            // Every mismatch is counted, but only the first four are printed.
            if (chart.ToEpochMs(t) != expected && ++mismatches < 5)
                ADD_FAILURE() << fields.toString(Qt::ISODate).toStdString();
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(ChartTimeTest, OrderOfLookUpsDoesNotMatter)
{
    const QTimeZone zone("Europe/Berlin");
    TChartTime chart(zone);
    // One converter serves dates out of order: summer, winter, half an hour before Berlin's
    // repeated hour, and the end of its skipped one.
    for (const qint64 t : {At(2024, 7, 1, 12), At(2024, 1, 1, 12), At(2024, 10, 27, 1, 30), At(2024, 3, 31, 3)}) {
        const QDateTime fields = StoreTime::ToDateTime(t);
        EXPECT_EQ(chart.ToEpochMs(t), QDateTime(fields.date(), fields.time(), zone).toMSecsSinceEpoch())
            << fields.toString(Qt::ISODate).toStdString();
    }
}

} // namespace

} // namespace chart_time_test
