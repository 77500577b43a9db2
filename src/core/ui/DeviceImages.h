#pragma once

// The device picture of a logger type: an index into the shared device image
// list, or -1 when the model has none. The programming view also shows the K9
// picture for the former K9 model (type 9); the logger overview does not.
enum class TImageUser { LoggerOverview, ProgrammingView };

inline constexpr int kDeviceImageCount = 8;

[[nodiscard]] int DeviceImageIndex(int loggerType, TImageUser user);

// The family name drawn on the placeholder picture of an index.
[[nodiscard]] const char* DeviceImageFamily(int index);
