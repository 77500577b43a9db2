#pragma once

// Rules of the K9FX sensor page that need no widget.

enum class TSampleRateWarning { None, TooHigh, NotFactor };

// Whether a sensor's sample rate suits its log rates: it may not be longer
// than either, and both should be whole multiples of it. The warnings never
// block the values. Log rates in minutes, the sample rate in seconds; a
// sample rate of 0 suits any rates.
[[nodiscard]] TSampleRateWarning SampleRateWarning(int normalLogMinutes, int alarmLogMinutes, int sampleSeconds);
