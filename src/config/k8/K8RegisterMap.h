#pragma once

#include <QByteArray>
#include <QList>

#include <array>

// The Modbus register map of a K8 image: 192 16-bit entries at 1456, one per
// Modbus variable holding its data type, the devices' variables one after
// the other in device order. Each device's block says how many registers
// (not variables) it reads (u16 at +26): types 0-3 take one register,
// types 4 and above two. The editor keeps one list of data types per device
// and rebuilds the map from the lists before a send.

inline constexpr int kK8RegisterMapOffset = 1456;
inline constexpr int kK8RegisterMapEntries = 192;
inline constexpr int kK8ModbusDeviceCount = 10;

using TK8RegisterList = QByteArray; // one data-type byte per variable
using TK8RegisterLists = std::array<TK8RegisterList, kK8ModbusDeviceCount>;
// Each device's map words (data type in the low byte), in list order.
using TK8RegisterWords = std::array<QList<quint16>, kK8ModbusDeviceCount>;

// Registers a data type takes.
[[nodiscard]] int RegistersOfType(int dataType);

// The devices' lists taken from the map: for each device with a non-zero
// register count c, entries from the running position on until their
// registers add up to c or c entries were taken. No list and no position
// goes past the 192 map entries, whatever counts the image holds.
[[nodiscard]] TK8RegisterLists K8RegisterLists(const QByteArray& image);

// Writes the map from the lists: zeroes it, then for each device with a
// non-zero register count copies its list until the registers add up to the
// count or count entries were copied; an entry whose data type stays keeps
// the word it held (the high byte no list shows). Stops at the map's 192
// entries; the result is the number of variables that did not fit (0 when
// all did).
int RebuildK8RegisterMap(QByteArray& image, const TK8RegisterLists& lists);

// The devices' words as K8RegisterLists reads their lists: the whole word
// of each entry, the high byte no list shows too.
[[nodiscard]] TK8RegisterWords K8RegisterWords(const QByteArray& image);

// As above, but a device's variable keeps the word words gives it (its own
// word where it stood before, wherever the device's variables stand now)
// while its data type stays; another variable gets its data type alone.
int RebuildK8RegisterMap(QByteArray& image, const TK8RegisterLists& lists, const TK8RegisterWords& words);

// Whether the map already holds the lists: read with the image's register
// counts it gives them back, so a rebuild would only clear words no device
// reads.
[[nodiscard]] bool K8RegisterMapHolds(const QByteArray& image, const TK8RegisterLists& lists);
