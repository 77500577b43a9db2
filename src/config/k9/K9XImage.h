#pragma once

#include "ImageField.h"

// Field table of the Tamrix K9X configuration image (10,000 bytes, registers 3000-7999).
extern const TImageLayout kK9XLayout;

// Field table of the K9X lookup-table block (2,560 bytes, device memory 0x7400).
extern const TImageLayout kK9XLookupLayout;
