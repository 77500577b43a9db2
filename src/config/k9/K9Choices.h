#pragma once

#include "ImageField.h"

// List entries that the K9X and K9FX images share, with their stored codes.

// Digital I/O input wiring and output modes.
inline constexpr TImageChoice kDIOPolarityChoices[] = {
    {0, "Pull-Down"}, {1, "Inverted Pull-Down"}, {2, "Pull-Up"}, {3, "Inverted Pull-Up"},
};
inline constexpr TImageChoice kDIOModeChoices[] = {
    {0, "Disabled (Input)"}, {1, "Schedule"}, {2, "Schedule Plus"}, {3, "Alarm"}, {4, "Remote"}, {5, "Online"},
};
