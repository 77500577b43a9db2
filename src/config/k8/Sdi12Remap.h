#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <functional>

// Keeps a K8 image's sensors on the measurements of their SDI-12 device when
// the device's address or its number of measurements changes. Each device
// owns one block of the 192 measurements through an entry of the
// measurement map; a sensor logs measurement i with the source 65 + i.

// The first sensor source that names a measurement.
inline constexpr int kK8MeasurementSource = 65;

// SDI-12 address characters and the codes the image stores: '0'-'9' are
// 2-11, 'A'-'Z' 12-37, 'a'-'z' 38-63.
[[nodiscard]] quint8 Sdi12CodeToChar(int code);     // 0xFF for codes outside 2-63
[[nodiscard]] int Sdi12CharToCode(quint8 character); // 0 for any other character

// One measurement as a re-mapping sees it: whether a device block holds it
// and which sensors (1-based numbers, in sensor order) log it.
struct TMeasurementUse {
    bool Used = false;
    QList<int> Sensors;
};
using TMeasurementUsage = std::array<TMeasurementUse, 192>;

// The device code of the first map entry whose block holds measurement i
// (0-191); 0 when no block does or the image is too short.
[[nodiscard]] qint32 MeasurementDeviceCode(const QByteArray& image, int measurement);

// Usage of every measurement by the blocks of the map and by the sensors.
[[nodiscard]] TMeasurementUsage MeasurementUsage(const QByteArray& image);

// Whether a block may not be given a measurement: a block holds it, or a
// sensor still reads it (loggers hold sensors on measurements no device
// owns; a new block there would hand them values nobody chose for them).
[[nodiscard]] bool MeasurementTaken(const TMeasurementUse& use);

// usage with the measurements of a block that is moving given back: the
// block and the sensors that read it go to the new place together.
[[nodiscard]] TMeasurementUsage UsageWithoutBlock(TMeasurementUsage usage, int first, int count);

// Gives a device the first free map entry and the lowest run of count
// measurements of which none is taken (MeasurementTaken). Returns the entry's index, or -1 with
// the image unchanged when no entry or no run is free.
int FindFreeMeasurementBlock(QByteArray& image, quint8 deviceCode, int count, const TMeasurementUsage& usage);

// A sensor whose source a re-mapping changed; NewSource 0 means the sensor
// was taken off a measurement its device gave up.
struct TSensorSourceChange {
    int Sensor = 0; // 1-based
    int OldSource = 0;
    int NewSource = 0;
};

// Receives one line for the change log; the caller decides where it goes
// (AppendDatedLog in normal use).
using TChangeLog = std::function<void(const QString& line)>;

// Follows a change of device record d (0-9), which already holds the new
// address and the new number of measurements; previousAddress is the
// address it had before. An unchanged count only re-codes the device's map
// entry. A larger count (or a device without a block) gets a new block that
// does not overlap the old one where room is free elsewhere (else it may
// take the old one's slots again); every sensor on the old block, not only the
// first on each measurement, moves to the same place in the new one, and the
// old entry is freed. A smaller count keeps the block's start; sensors on
// the measurements given up are taken off them (source 0), so they cannot
// log another device's values once those measurements are given away. Each
// changed sensor gets a log line. With no free entry or room, or an image
// too short, nothing changes.
QList<TSensorSourceChange> RemapSdi12Sensors(QByteArray& image, int device, quint8 previousAddress,
                                             const TChangeLog& log = {});

// Whether SDI-12 device record d (0-9) owns the measurements its number of
// variables asks for: the first map entry under its address holds exactly
// that many. A device without an address character, or without variables,
// needs none. RemapSdi12Sensors changes nothing when no room is free; this
// tells such a change from one that went through.
[[nodiscard]] bool Sdi12DeviceOwnsItsMeasurements(const QByteArray& image, int device);

// The file the change log of a day goes to: <logsFolder>/<logName>_yyyymmdd.log.
[[nodiscard]] QString DatedLogPath(const QString& logsFolder, const QString& logName, const QDateTime& now);

// Appends "dd/mm/yyyy hh:nn:ss <text>" and CR LF, in the images' 8-bit
// character set, to the log of the day, creating the file when needed.
// now is the PC's local time. False when the file cannot be written.
[[nodiscard]] bool AppendDatedLog(const QString& text, const QString& logName, const QString& logsFolder, const QDateTime& now);
