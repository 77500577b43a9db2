#pragma once

#include "ImageField.h"

// Field table of the Tamrix K4 FX configuration image (812 bytes, registers 850-1255).
extern const TImageLayout kK4FXLayout;
