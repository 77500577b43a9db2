#pragma once

#include "ImageField.h"

// Field table of the Tamrix K9FX configuration image (11,400 bytes; bytes
// 0-7399 are registers 3000-6699, the two lookup tables device memory).
extern const TImageLayout kK9FXLayout;

// Field table of the K9FX sampler block (140 bytes, registers 9900-9969),
// present when the device has a sampler.
extern const TImageLayout kK9FXSamplerLayout;
