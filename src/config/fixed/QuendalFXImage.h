#pragma once

#include "ImageField.h"

// Field table of the Quendal FX configuration image (812 bytes; bytes 0-599 are registers 850-1149).
extern const TImageLayout kQuendalFXLayout;
