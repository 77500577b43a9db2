/*
 * Judges a sensor's sample rate against its log rates and finds the first SDI-12 device set up,
 * keeping no state.
 */
#include "K9FXRules.h"

TSampleRateWarning SampleRateWarning(int normalLogMinutes, int alarmLogMinutes, int sampleSeconds)
{
    constexpr int kSecondsPerMinute = 60;
    const int normal = normalLogMinutes * kSecondsPerMinute;
    const int alarm = alarmLogMinutes * kSecondsPerMinute;
    if (normal < sampleSeconds || alarm < sampleSeconds)
        return TSampleRateWarning::TooHigh;
    // The zero test keeps the remainders from dividing by zero. Log rates of 1 and 5 minutes with
    // 45 seconds give 60 % 45 = 15, hence NotFactor.
    if (sampleSeconds > 0 && (normal % sampleSeconds != 0 || alarm % sampleSeconds != 0))
        return TSampleRateWarning::NotFactor;
    return TSampleRateWarning::None;
}

QString NoSDI12DeviceText()
{
    return QStringLiteral("No SDI-12 device is set up: set one up under SDI-12 Devices before a sensor reads "
                          "SDI-12, or choose another source.");
}

std::optional<int> FirstSDI12DeviceSetUp(const std::function<int(int device)>& shownAddress)
{
    constexpr int kSDI12Devices = 10;
    for (int d = 0; d < kSDI12Devices; ++d)
        if (shownAddress(d) >= 0)
            return d;
    return std::nullopt;
}
