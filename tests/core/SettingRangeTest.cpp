#include "SettingRange.h"

#include <gtest/gtest.h>

#include <limits>

namespace setting_range_test {

// A time in seconds from a file becomes milliseconds without wrapping: a
// wrapped, negative time-out would be taken as no time-out at all.
TEST(SettingRangeTest, SecondsBecomeMillisecondsWithoutWrapping)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    const struct {
        const char* Name;
        int Seconds;
        int Ms;
    } cases[] = {
        {"the dialog's largest reply time", 120, 120000},
        {"zero", 0, 0},
        {"the largest that fits", kMax / 1000, (kMax / 1000) * 1000},
        {"three million seconds", 3000000, kMax},
        {"the largest int", kMax, kMax},
        {"negative", -5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(SecondsToMs(c.Seconds), c.Ms);
    }
}

} // namespace setting_range_test
