// ctest-label: regional
#include "ShownTime.h"

#include "SamplesFetch.h"
#include "ViewsFixtures.h"

#include <gtest/gtest.h>

namespace shown_time_test {

namespace {

// Every quarter hour of 2024 and the stored times around each change of
// offset, shown as StoredToShown shows each by itself, for each time option,
// for a model that stores the logger's UTC clock and for one that does not;
// also when the times come out of order.
TEST(ShownTimeTest, AgreesWithStoredToShownAcrossAYearOfOffsetChanges)
{
    struct TCase {
        const char* Name;
        int Type;
    };
    const TCase models[] = {{"K9 FX: logger UTC", 13}, {"K9 X: as stored", 10}};
    for (const TCase& model : models) {
        TLoggerProfile profile;
        profile.Type = model.Type;
        for (const char* name : {"Europe/Berlin", "Australia/Sydney", "America/St_Johns", "UTC"}) {
            for (const int option : {0, 1, 2}) {
                SCOPED_TRACE(std::string(model.Name) + ", " + name + ", time option " + std::to_string(option));
                const TTimeView view{option, QTimeZone(name)};
                ASSERT_TRUE(view.Zone.isValid());
                TShownTime shown(StoresLoggerUtc(model.Type), option, view.Zone);
                int mismatches = 0;
                const auto check = [&](qint64 t) {
                    if (shown.Shown(t) != StoredToShown(profile, t, view) && ++mismatches < 5)
                        ADD_FAILURE() << StoreTime::ToDateTime(t).toString(Qt::ISODateWithMs).toStdString();
                };
                for (qint64 t = At(2024, 1, 1); t < At(2025, 1, 1); t += 15 * 60 * 1000)
                    check(t);
                for (const qint64 t : {At(2024, 10, 27, 1, 0, 0, 1), At(2024, 3, 31, 0, 59, 59, 999), At(2024, 3, 31, 1),
                                       At(2024, 10, 27, 0, 59, 59, 999), At(2024, 7, 1), At(2024, 1, 1)})
                    check(t);
                EXPECT_EQ(mismatches, 0);
            }
        }
    }
}

} // namespace

} // namespace shown_time_test
