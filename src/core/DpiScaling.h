#pragma once

// Scales a pixel size designed at 96 pixels per inch to pixelsPerInch,
// rounding up: 20 at 120 gives 25, 10 at 120 gives 13.
[[nodiscard]] int ScaleForDpi(int value, int pixelsPerInch);

// The same for the primary screen's logical pixels per inch as read at the
// first call (96 when there is no screen).
[[nodiscard]] int ScaleForDpi(int value);
