#pragma once

#include "ImageField.h"

// Field table of the Brellow FX configuration image (1,616 bytes, registers 1960-2767).
extern const TImageLayout kBrellowFXLayout;

