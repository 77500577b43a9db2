#pragma once

#include <QByteArray>
#include <QStringList>

// The one rule for the records of a fixed-table image that point at other
// records, one entry point per model:
// - K4 FX: an SDI-12 sensor at its SDI-12 device; an alarm at its sensor;
// - K9 FX: an SDI-12 sensor at its SDI-12 device, a derived sensor at its
//   source sensor, an alarm and the analogue output at their sensors;
// - K9 X: the analogue output at its sensor;
// - Brellow FX and Quendal FX: an alarm at its sensor.
//
// Checked over one step of an editor (a Load, a Discard, a change of a
// source, an address or a list), from the image before it to the image after
// it, with the offsets read from the model's field table:
// - no pointer names a slot outside its table (a foreign slot);
// - a pointer whose list offers only records in use (the SDI-12 device of a
//   sensor, the source of a derived sensor) names a record in use: a sensor
//   whose source is not 0, a device with an address while SDI-12 is set up
//   (all addresses 0 is a logger on which it never was);
// unless the image before the step held the same pointer at the same slot in
// the same state (a value the logger holds, which the editor keeps and shows
// held). Alarms and the analogue output may watch a sensor that is switched
// off: their lists offer every sensor.
//
// For a Load, before is the image as the file or the logger holds it and
// after the working image the editor made of it.
//
// Returns one line per fault, naming the record and the slot; empty when the
// step keeps the rule. Images of another size than the model's are a fault.
[[nodiscard]] QStringList K4FXPointerFaults(const QByteArray& before, const QByteArray& after);
[[nodiscard]] QStringList K9FXPointerFaults(const QByteArray& before, const QByteArray& after);
[[nodiscard]] QStringList K9XPointerFaults(const QByteArray& before, const QByteArray& after);
[[nodiscard]] QStringList BrellowFXPointerFaults(const QByteArray& before, const QByteArray& after);
[[nodiscard]] QStringList QuendalFXPointerFaults(const QByteArray& before, const QByteArray& after);
