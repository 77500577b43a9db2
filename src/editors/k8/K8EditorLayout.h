#pragma once

#include "ImageField.h"

// Field table of the K8 editor's pages over the K8/Pindrel image: the
// system, power, I/O, SMS, Wi-Fi, addressing and SSI fields, and the
// sensor, alarm, SDI-12 device and Modbus device records shown one at a
// time. Fields a page derives (the date format byte, the schedule times,
// the sensor source and process mode, the SDI-12 address) are the frame's
// own rules.
extern const TImageLayout kK8EditorLayout;
