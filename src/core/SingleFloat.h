#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

// The single-precision number a double rounds to, or nothing when it rounds
// to an infinity or is none. A number just past the largest single, below
// the half step to the next power of two, is the largest single: that is
// how the largest single's own shortest text ("3.4028235e+38") reads back.
[[nodiscard]] inline std::optional<float> SingleFromDouble(double d)
{
    constexpr double kLargest = std::numeric_limits<float>::max();
    const double roundsToInfinity = kLargest + std::ldexp(1.0, std::numeric_limits<float>::max_exponent - 25);
    if (!std::isfinite(d) || std::fabs(d) >= roundsToInfinity)
        return std::nullopt;
    if (std::fabs(d) > kLargest)
        d = std::copysign(kLargest, d);
    return float(d);
}
