#pragma once

#include <QtGlobal>

#include <array>
#include <optional>

// The six-byte decimal real number that several device families keep in
// their configuration images: eight packed decimal digits (bytes 0-3, high
// nibble first), a sign byte (0 positive, anything else negative) and the
// decimal exponent of the first digit biased by 129. Six zero bytes, or any
// bytes with byte 0 zero, stand for 0.
using TDecimalFloatBytes = std::array<quint8, 6>;

// The value of the six bytes, rounded to the nearest double. Never fails; a
// nibble above 9 counts with its value, as the devices do.
[[nodiscard]] double DecodeDecimalFloat(const TDecimalFloatBytes& b);

// The six bytes for value: rounded to nine significant digits, then cut to
// eight. nullopt for NaN, the infinities and magnitudes whose decimal
// exponent lies outside -129 ... 126 (their exponent byte would not fit),
// so that a caller never stores a different number without knowing.
[[nodiscard]] std::optional<TDecimalFloatBytes> EncodeDecimalFloat(double value);
