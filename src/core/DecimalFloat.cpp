#include "DecimalFloat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
constexpr int kExponentBias = 129;
// M holds eight digits, so the value is M x 10^(e - 129 - 7).
constexpr int kMantissaShift = kExponentBias + 7;
} // namespace

double DecodeDecimalFloat(const TDecimalFloatBytes& b)
{
    if (b[0] == 0)
        return 0.0;
    quint64 mantissa = 0;
    for (int i = 0; i < 4; ++i)
        mantissa = mantissa * 100 + 10u * (b[i] >> 4) + (b[i] & 0x0F);
    const int exponent = int(b[5]) - kMantissaShift;
    // Reading "M e exponent" as a decimal text gives the correctly rounded
    // double, which a product with an inexact power of ten would not always.
    const std::string text = std::to_string(mantissa) + 'e' + std::to_string(exponent);
    double magnitude = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), magnitude);
    return b[4] != 0 ? -magnitude : magnitude;
}

std::optional<TDecimalFloatBytes> EncodeDecimalFloat(double value)
{
    TDecimalFloatBytes bytes{};
    if (!std::isfinite(value))
        return std::nullopt;
    if (value == 0.0)
        return bytes;
    // "d.dddddddde+XX": nine significant digits, rounded, independent of the
    // process locale (the C runtime's printf would use its decimal comma).
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 8);
    if (ec != std::errc())
        return std::nullopt;
    const char* p = text;
    if (*p == '-') {
        bytes[4] = 1;
        ++p;
    }
    // p: digit, '.', eight digits, 'e', sign, exponent digits.
    if (end - p < 13 || p[1] != '.' || p[10] != 'e')
        return std::nullopt;
    int exponent = 0;
    const char* expText = p + 11;
    if (*expText == '+')
        ++expText;
    const auto parsed = std::from_chars(expText, end, exponent);
    if (parsed.ec != std::errc() || parsed.ptr != end)
        return std::nullopt;
    const int stored = exponent + kExponentBias;
    if (stored < 0 || stored > 255)
        return std::nullopt;
    bytes[5] = quint8(stored);
    // d1 before the point, d2..d8 the first seven after it; the eighth digit
    // after the point is dropped, not rounded.
    const int digits[8] = {p[0] - '0', p[2] - '0', p[3] - '0', p[4] - '0',
                           p[5] - '0', p[6] - '0', p[7] - '0', p[8] - '0'};
    for (int i = 0; i < 4; ++i)
        bytes[i] = quint8(digits[2 * i] * 16 + digits[2 * i + 1]);
    return bytes;
}
