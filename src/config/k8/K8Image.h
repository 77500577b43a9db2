#pragma once

#include <QByteArray>

#include <cstdint>
#include <span>
#include <vector>

// Layout constants of the configuration image shared by the K8 and the
// Pindrel (logger types 17 and 18). All numbers in the image are
// little-endian; texts are single-byte, NUL-terminated inside their field.

inline constexpr int kK8ImageSize = 15636;

// Time of last change: signed 32-bit Unix seconds (UTC). Not a parameter.
inline constexpr int kK8StampOffset = 0;
// The logger's comms address, unsigned 16-bit (parameter id 31).
inline constexpr int kK8CommsAddressOffset = 58;

// Records the editor's pages and dialogs address by offset.
inline constexpr int kK8Sdi12DeviceBase = 4048;
inline constexpr int kK8Sdi12DeviceSize = 48;
inline constexpr int kK8Sdi12DeviceCount = 10;
// Within an SDI-12 device entry: the address character (0 = not in use) and
// the 32-bit number of variables, which is re-derived from the measurement map.
inline constexpr int kK8Sdi12AddressField = 0;
inline constexpr int kK8Sdi12VariablesField = 24;

inline constexpr int kK8SensorBase = 4528;
inline constexpr int kK8SensorSize = 108;
inline constexpr int kK8SensorCount = 50;
// Within a sensor record: the 16-bit source (0 = not in use; 65 + i logs
// measurement i of the map below) and the NUL-ended 8-bit name.
inline constexpr int kK8SensorSourceField = 12;
inline constexpr int kK8SensorNameField = 16;
inline constexpr int kK8SensorNameWidth = 21;

inline constexpr int kK8AlarmBase = 9928;
inline constexpr int kK8AlarmSize = 36;
inline constexpr int kK8AlarmCount = 100;

// Measurement map: 64 entries dividing 192 measurement slots among the SDI-12
// and Modbus devices. Within an entry: +0 owner (32-bit), +4 first slot,
// +5 number of slots.
inline constexpr int kK8MapBase = 14680;
inline constexpr int kK8MapEntrySize = 8;
inline constexpr int kK8MapEntryCount = 64;
inline constexpr int kK8MapFirstSlotField = 4;
inline constexpr int kK8MapSlotCountField = 5;
inline constexpr int kK8MeasurementSlots = 192;

// The Modbus device records: ten of 68 bytes, and within a record the
// channel field.
inline constexpr int kK8ModbusDeviceBase = 776;
inline constexpr int kK8ModbusDeviceSize = 68;
inline constexpr int kK8ModbusDevices = 10;
inline constexpr int kK8ModbusChannelField = 4;

// Type of comms module fitted in slot 1 and slot 2 (32-bit; 0 none, 1 modem,
// 2 Iridium, 3 Ethernet, 4 serial).
inline constexpr int kK8ModuleWord1Offset = 15624;
inline constexpr int kK8ModuleWord2Offset = 15628;

// Delta blocks: files use 480-byte blocks, the device transfer 400-byte ones.
inline constexpr int kK8FileBlockSize = 480;
inline constexpr int kK8TransferBlockSize = 400;
// Every parameter encoded once takes at most 24,193 bytes of records, about
// 62 transfer blocks; a reader that loops over blocks from a device or a file
// stops after this many so that a peer that never ends cannot hold it.
inline constexpr int kK8MaxDeltaBlocks = 128;

// Parameter indexes (0 to 3,128) of the fields to send or save. Filled by
// DiffConfigImages and consumed from the back by BuildDeltaRecords.
using TK8ChangeList = std::vector<std::int32_t>;

// Byte views of a QByteArray for the codec (the mutable one detaches).
[[nodiscard]] inline std::span<const std::uint8_t> K8Bytes(const QByteArray& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}
[[nodiscard]] inline std::span<std::uint8_t> K8MutableBytes(QByteArray& bytes)
{
    return {reinterpret_cast<std::uint8_t*>(bytes.data()), static_cast<std::size_t>(bytes.size())};
}

// Little-endian accessors that read 0 and write nothing outside the buffer.
[[nodiscard]] std::uint32_t K8ReadU32(const QByteArray& image, int offset);
[[nodiscard]] std::uint16_t K8ReadU16(const QByteArray& image, int offset);
void K8WriteU32(QByteArray& image, int offset, std::uint32_t value);
void K8WriteU16(QByteArray& image, int offset, std::uint16_t value);

// The image's time stamp (Unix seconds, UTC).
[[nodiscard]] std::int32_t K8Stamp(const QByteArray& image);
void SetK8Stamp(QByteArray& image, std::int64_t unixSeconds);

// The comms address parameter (id 31).
[[nodiscard]] std::uint16_t K8CommsAddress(const QByteArray& image);
