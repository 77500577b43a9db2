/*
 * Runs SampleRateWarning over a table of normal and alarm log rates in minutes and a sample rate
 * in seconds. A rate of 61 exceeds a one-minute alarm rate, giving TooHigh, and 7 does not divide
 * 60, giving NotFactor. Sample rate 0 gives None, even beside log rates of 0.
 */
#include "K9FXRules.h"

#include <gtest/gtest.h>

namespace k9_fx_rules_test {

TEST(K9FXRules, TheSampleRateMustSuitTheLogRates)
{
    const struct {
        const char* Name;
        int Normal; // minutes
        int Alarm;  // minutes
        int Sample; // seconds
        TSampleRateWarning Warning;
    } cases[] = {
        {"no sample rate", 1, 1, 0, TSampleRateWarning::None},
        {"one minute each", 1, 1, 60, TSampleRateWarning::None},
        {"five minutes into both", 15, 5, 300, TSampleRateWarning::None},
        {"seven seconds into a minute", 1, 1, 7, TSampleRateWarning::NotFactor},
        {"longer than the alarm rate", 5, 1, 61, TSampleRateWarning::TooHigh},
        {"log rate 0", 0, 1, 10, TSampleRateWarning::TooHigh},
        {"both 0 and no sample rate", 0, 0, 0, TSampleRateWarning::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(SampleRateWarning(c.Normal, c.Alarm, c.Sample), c.Warning);
    }
}

} // namespace k9_fx_rules_test
