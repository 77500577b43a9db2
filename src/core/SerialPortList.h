#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Serial ports by number. Profiles and the quick-connect settings keep a
// port as its number ("COM3" is 3); the device map gives each number a
// device path. Automatic numbers follow the kernel's port names:
// ttyS<k> is k + 1, ttyUSB<k> is 33 + k, ttyACM<k> is 65 + k, any other
// port takes the next free number from 97 in name order. The settings
// sub-key "SerialPorts" maps a number to any path ("COM7" = "/dev/pts/4"),
// which replaces the automatic port of that number.

// One port of the device map: Name is the kernel side ("\Device\ttyUSB0"),
// Data the port name ("COM33").
struct TSerialPortEntry {
    QString Name;
    QString Data;
};

// Line forms of GetComDevicesList.
namespace TComListMode {
inline constexpr int Data = 0;                  // COM3
inline constexpr int ShortNameEqualsData = 1;   // \ttyS2=COM3
inline constexpr int NumberEqualsShortName = 2; // 3 = \ttyS2
inline constexpr int ShortName = 3;             // \ttyS2
inline constexpr int DataEqualsNumber = 4;      // COM3=3
} // namespace TComListMode

// Fills list from the device map entries (nullopt: there is no map).
// sorted: appends the lines of ports numbered exactly 0 to 100, in number
// order, the first entry of a number only; otherwise list becomes every
// line in map order. Returns the lowest port number from 1 to 100, or 0.
quint16 FillComDevicesList(const std::optional<std::vector<TSerialPortEntry>>& deviceMap, QStringList& list,
                           int mode, bool sorted);

// The same over this machine's device map.
void GetComDevicesList(QStringList& list, quint16& firstPort, int mode, bool sorted);

// The port number of one device-map entry by its short name ("\ttyS2" ->
// "3"); empty when there is none.
[[nodiscard]] QString GetCommNumberByKey(const QString& key);

// This machine's device map: the serial ports Qt finds, numbered as above,
// with the settings' overrides. Ordered by number.
[[nodiscard]] std::vector<TSerialPortEntry> SerialDeviceMap();

// The device path of a port number, or empty when no port has it.
[[nodiscard]] QString ComPortDevicePath(int number);

// Maps a number to a path in the settings; an empty path removes the entry.
void SetComPortOverride(int number, const QString& path);

// A port the system lists, with its number.
struct TNumberedPort {
    int Number = 0;
    QString PortName; // "ttyUSB0"
    QString Location; // "/dev/ttyUSB0"
};

// The automatic numbering of the ports the system lists (name and device
// path), before the settings' overrides. Ordered by number.
[[nodiscard]] std::vector<TNumberedPort> NumberSerialPorts(const std::vector<std::pair<QString, QString>>& ports);
