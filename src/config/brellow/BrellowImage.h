#pragma once

#include "ImageField.h"

// Field table of the Brellow configuration image (1,280 bytes, registers 1920-2559).
extern const TImageLayout kBrellowLayout;
