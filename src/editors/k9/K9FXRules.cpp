#include "K9FXRules.h"

TSampleRateWarning SampleRateWarning(int normalLogMinutes, int alarmLogMinutes, int sampleSeconds)
{
    constexpr int kSecondsPerMinute = 60;
    const int normal = normalLogMinutes * kSecondsPerMinute;
    const int alarm = alarmLogMinutes * kSecondsPerMinute;
    if (normal < sampleSeconds || alarm < sampleSeconds)
        return TSampleRateWarning::TooHigh;
    if (sampleSeconds > 0 && (normal % sampleSeconds != 0 || alarm % sampleSeconds != 0))
        return TSampleRateWarning::NotFactor;
    return TSampleRateWarning::None;
}
