#pragma once

#include <QtGlobal>

// Registers and memory of the loggers that the device operations read,
// beyond the shared map of the packet protocol (clock, pointers, calibration
// block, type letter).
namespace DeviceMap {

// Identification reads registers 104-110 in one request: the record
// capacity (104-105, u32 low word first, 0 when the device does not report
// it) and the log flags (110).
inline constexpr int kRecordCapacityRegister = 104;
inline constexpr int kLogFlagsRegister = 110;
// Writing 0 here erases the logged records.
inline constexpr int kClearLogsRegister = 111;
// The K8 command console: its mode written to the first register enters
// command mode, the resume value written to the second leaves it.
inline constexpr int kEnterCommandModeRegister = 214;
inline constexpr int kLeaveCommandModeRegister = 215;
// Bit of the log flags that says a Tamrix K9 FX has its sampler.
inline constexpr int kSamplerFlag = 0x0008;

// Live values: a block of registers from 200, laid out per model.
inline constexpr int kLiveValuesRegister = 200;
inline constexpr int kLiveValuesBufferSize = 512;

// Tamrix K9 FX SDI-12 device records: 1,000 bytes from register 9000.
inline constexpr int kSdi12DevicesRegister = 9000;
inline constexpr int kSdi12DevicesSize = 1000;

// K8 family: the delta window of the configuration transfer, the 100-byte
// calibration table (50 registers from 1025) and the configuration identifier.
inline constexpr int kK8DeltaRegister = 58;
inline constexpr int kK8CalibrationRegister = 1025;
inline constexpr int kK8CalibrationTableSize = 100;
// The table's serial-number field: its first 8 bytes (registers 1025-1028).
inline constexpr int kK8TableSerialSize = 8;
// The board's manufacture date (u16, packed as the block's) and PCB revision
// (4 bytes of text) the factory writes with the number.
inline constexpr int kK8TableManufactureDate = 92;
inline constexpr int kK8TablePCBRev = 96;
inline constexpr int kK8ConfigIdRegister = 59;
// K8 family: registers 101-102 hold the service-log size, so a K8 keeps its
// data pointers in a block of their own: start 106-107, end 108-109 (each
// u32 low word first), inside the block the identification reads (104-110).
// Every other model keeps them at 100-103.
inline constexpr int kK8DataPointerRegister = 106;
inline constexpr int kDataPointerRegister = 100;
[[nodiscard]] constexpr int DataPointerRegister(int loggerType)
{
    return loggerType == 17 || loggerType == 18 ? kK8DataPointerRegister : kDataPointerRegister;
}

// Offsets in the 256-byte calibration block.
inline constexpr int kCalModelText = 0;
inline constexpr int kCalPCBRev = 16;
inline constexpr int kCalPCBRevSize = 4;
inline constexpr int kCalManufactureDate = 20;
inline constexpr int kCalSerialText = 22;
inline constexpr int kCalSerialSize = 16;
inline constexpr int kCalCommsAddress = 46;
inline constexpr int kCalSoftwareVersion = 210;
inline constexpr int kCalImei = 224;
inline constexpr int kCalImsi = 240;
inline constexpr int kCalTextSize = 16;
// The serial-number field in device memory (calibration block at 1024 + 22).
inline constexpr int kSerialNumberMemory = 1046;

// The first register of the two that hold a model's configuration identifier
// (low word first), or -1 for the models that keep none. For the models whose
// image mirrors registers this is where the image keeps its time of last change.
[[nodiscard]] constexpr int ConfigIdRegister(int loggerType)
{
    switch (loggerType) {
    case 11: return 1920 + 1276 / 2; // Brellow
    case 12: return 850 + 808 / 2;   // Tamrix K4 FX
    case 13: return 3000 + 596 / 2;  // Tamrix K9 FX
    case 14: return 1960 + 1612 / 2; // Brellow FX
    case 15: return 850 + 596 / 2;   // Quendal FX: the last two words it mirrors
    case 17:
    case 18: return kK8ConfigIdRegister;
    default: return -1;
    }
}

} // namespace DeviceMap
