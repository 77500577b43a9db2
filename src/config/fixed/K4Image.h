#pragma once

#include "ImageField.h"

// Field table of the Tamrix K4 configuration image (768 bytes, registers 768-1151).
extern const TImageLayout kK4Layout;
