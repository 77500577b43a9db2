#pragma once

#include "Sdi12Remap.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A Modbus device d (0-9) owns one block of the measurement map under the
// key 64 + d, one slot per variable of its register list; a sensor reading
// variable i of the device has the source 65 + first slot + i.

inline constexpr int kK8ModbusKeyBase = 64;

// Keeps device d's block at wanted slots. An unchanged count changes
// nothing; no block and no variables neither. A smaller count lowers the
// block's count in place; sensors on the slots given up are taken off them
// (source 0), so they never read what a later block puts there. A device
// without a block gets the first free entry and run; a larger count gets a
// new block (the old slots still count as taken while it is sought, and
// are taken again only when no other run is free), every
// sensor on the old block moves to the same place in the new one and the
// old entry is freed. Each changed sensor gets a log line. With no free
// entry or run, or an image too short, nothing changes.
QList<TSensorSourceChange> RemapModbusSensors(QByteArray& image, int device, int wanted,
                                              const TChangeLog& log = {});

// Gives up Modbus device d's measurements, as a device that is no longer in
// use (its serial channel "Disabled") owns none: every map entry under its
// key is freed and every sensor on one of their slots is taken off it
// (source 0), so none reads what a block put there later measures. Each
// sensor taken off gets a log line.
QList<TSensorSourceChange> ReleaseModbusBlock(QByteArray& image, int device, const TChangeLog& log = {});

// Whether Modbus device d owns the measurements its wanted variables ask
// for: the first map entry under its key holds exactly that many (none are
// needed for no variables). RemapModbusSensors changes nothing when no room
// is free; this tells such a change from one that went through.
[[nodiscard]] bool ModbusDeviceOwnsItsMeasurements(const QByteArray& image, int device, int wanted);

// Gives Modbus device d back the blocks of the measurement map it owns in
// loaded (the image the logger holds), each in its own entry and on its own
// measurements: for a device set back to what the logger holds after it
// gave its block up. Each entry must be free in image (a device holding no
// block there) and each measurement taken by no block nor read by a sensor;
// else, and where image already holds a block under d's key, false with
// image unchanged. A device the logger holds without a block gets none.
[[nodiscard]] bool RestoreLoadedModbusBlocks(QByteArray& image, const QByteArray& loaded, int device);

// Whether another Modbus device is the Slave on the serial channel of
// device d, which is set to channel (a device on "Disabled", 0, counts as
// on "DBA", 1).
[[nodiscard]] bool OtherSlaveOnChannel(const QByteArray& image, int device, int channel);

// The hexadecimal form of a write value as typed: "0x" and at least two
// upper-case digits, eight two's-complement digits for a negative value;
// empty when the text is not a 32-bit integer.
[[nodiscard]] QString ModbusWriteValueHex(const QString& text);
