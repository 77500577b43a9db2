#pragma once

#include <QByteArray>
#include <QStringList>

// The one rule for the records of a K8 image that point at other records:
// a sensor at a measurement (and so at the device whose block holds it), a
// measurement-map entry at its SDI-12 or Modbus device, an alarm at its
// sensor, and a vector-wind sensor at its partner.
//
// Checked over one step of the editor (a delete, an add, a copy, a Load),
// from the image before it to the image after it:
// - no pointer names a freed slot, unless it already did before the step
//   (a value the logger holds, which the editor keeps and shows held);
// - no pointer the step left alone names another record than it did before
//   (a new block or record put into a slot something points at, or a block
//   handed to another device);
// - no two blocks of the measurement map share a measurement, unless they
//   already did.
// Returns one line per fault, naming the record and the slot; empty when
// the rule holds. sensorCapacity and alarmCapacity are the model's (50 and
// 100 for a K8, 20 and 40 for a Pindrel).
[[nodiscard]] QStringList K8PointerFaults(const QByteArray& before, const QByteArray& after, int sensorCapacity,
                                          int alarmCapacity);
