#pragma once

#include "Texts.h"

// The unit label beside the editors' UTC offset field. Translates.
// Placeholders are printf style and filled in order by the code that shows
// the text.
namespace Genstr {
inline constexpr TText Hours{"Genstr", "Hours", "hours"};

inline constexpr const TText* All[] = {
    &Hours
};
} // namespace Genstr
