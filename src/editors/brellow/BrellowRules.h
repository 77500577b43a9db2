#pragma once

#include <QString>

#include <optional>

// The highest comms address a Brellow logger takes.
inline constexpr int kBrellowMaxCommsAddress = 32767;

// The comms address a logger gets when its serial number is its address:
// the whole number of serial characters 5 to 8 (0 when they are no whole
// number) plus offset. nullopt when the sum is no address (above 32767).
[[nodiscard]] std::optional<int> SerialCommsAddress(const QString& serialNo, int offset);
