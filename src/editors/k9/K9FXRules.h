#pragma once

// Rules of the K9FX sensor page that need no widget.

#include <QString>

#include <functional>
#include <optional>

enum class TSampleRateWarning { None, TooHigh, NotFactor };

// Whether a sensor's sample rate suits its log rates: it may not be longer
// than either, and both should be whole multiples of it. The warnings never
// block the values. Log rates in minutes, the sample rate in seconds; a
// sample rate of 0 suits any rates.
[[nodiscard]] TSampleRateWarning SampleRateWarning(int normalLogMinutes, int alarmLogMinutes, int sampleSeconds);

// The message for a sensor given the SDI-12 source while no device is set up.
[[nodiscard]] QString NoSDI12DeviceText();
// The first of the ten SDI-12 devices whose shown address code is set up
// (0 or more), if any.
[[nodiscard]] std::optional<int> FirstSDI12DeviceSetUp(const std::function<int(int device)>& shownAddress);
