#pragma once

#include <QIcon>

// The pictures every configuration editor shares: the icons of the
// configuration tree's pages (indexes 0 to 17) and of the Scaling
// Calculator button. Drawn in code, 16 x 16, on first use.

inline constexpr int kConfigTreeIconCount = 18;

// The tree icon of an index; a null icon for an index without a picture.
[[nodiscard]] QIcon ConfigTreeIcon(int index);
[[nodiscard]] QIcon ScalingButtonIcon();
