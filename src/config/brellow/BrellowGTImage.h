#pragma once

#include "ImageField.h"

// Field table of the Brellow GT configuration image (260 bytes; kept on the
// cellular module as a text, not in registers).
extern const TImageLayout kBrellowGTLayout;
