#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

class TSimDevice;

// The data each model of simulated logger holds beyond the shared map:
// its configuration registers and memory, identity texts, log flags, live
// values, SDI-12 records, K8 calibration registers, logged records and
// camera images. Everything is made from a seed, so a test knows what the
// program must read back. The layouts are written out here on their own
// (not taken from the program's tables), so a wrong table in the program
// shows as a difference.

// The configuration a model holds, as the program's profile must hold it
// after a configuration read.
struct TSimModelConfig {
    QByteArray Image;
    QByteArray LookupBlock;  // Tamrix K9 X
    QByteArray SamplerBlock; // Tamrix K9 FX with a sampler
};

// Fills the device of its LoggerType with everything above except logged
// data. sampler sets bit 3 of the log flags of a Tamrix K9 FX and gives it a
// sampler block. The K8 family and the Brellow GT keep no register image:
// see InstallDeltaWindow and SimGTConfigText.
TSimModelConfig LoadSimModel(TSimDevice& device, int seed, bool sampler = false);

// Puts channel n (1-20) of a Tamrix K9 FX in use with a name and a unit and
// no derived series: record at image byte 2600 + 200(n-1), in-use word at
// +0, name at +8, unit at +28; image byte b is register 3000 + b/2.
void PutSimK9FXChannel(TSimDevice& device, int n, const QByteArray& name, const QByteArray& unit);

// The model text LoadSimModel writes at the start of the calibration block;
// null for a type without one.
[[nodiscard]] const char* SimModelText(int loggerType);
// The K8 family's active firmware in its version block: 1.6.5 as
// major x 10000 + minor x 100 + patch, as the calibration block's text says.
inline constexpr quint32 kSimK8FirmwareVersion = 10605;

// Identity texts LoadSimModel writes into the calibration block.
inline constexpr const char* kSimImei = "356938035643809";
inline constexpr const char* kSimImsi = "310150123456789";

// The live values LoadSimModel puts in each entry of the model's layout.
[[nodiscard]] float SimLiveValue1(int entry, int seed);
[[nodiscard]] float SimLiveValue2(int entry);
[[nodiscard]] bool SimLiveFlag(int entry);
// The 1,000 bytes of SDI-12 device records (registers 9000-9499).
[[nodiscard]] QByteArray SimSdi12Records(int seed);
// The 100 bytes of the K8 calibration table (registers 1025-1074), its
// serial-number field empty.
[[nodiscard]] QByteArray SimK8CalibrationTable(int seed);

// A field of the K8 parameter dictionary as the device encodes it.
struct TSimDeltaField {
    std::uint16_t Id = 0;
    int Offset = 0;
    int Size = 0;
    bool Text = false; // sent up to its first zero byte
};
// The device's delta records of a whole image: length byte 3 + n, id
// (little-endian), n bytes; blocks of blockSize keep a zero byte after their
// last record.
[[nodiscard]] std::vector<QByteArray> EncodeSimDeltaBlocks(const QByteArray& image,
                                                          const std::vector<TSimDeltaField>& fields, int blockSize);
// Register 58 as a window: an empty write there rewinds, each read gives the
// next block, then the blocks commits applied since, in order (zeros past the
// last). configId goes to registers 59-60.
void InstallDeltaWindow(TSimDevice& device, std::vector<QByteArray> blocks, std::uint32_t configId);

// The Brellow GT configuration text (CfgStart and 23 lines) and the
// 260-byte image it stands for.
struct TSimGTConfig {
    QByteArray Text;
    QByteArray Image;
};
[[nodiscard]] TSimGTConfig SimGTConfigText(int seed, bool crlf);

// count records cycling over data ids 1..ids, one minute apart per round,
// values i * 0.5; appended after what the device holds.
void LoadSimRecords(TSimDevice& device, int count, int ids, std::uint32_t firstSeconds = 820'000'000u);
// count camera images, one hour apart, sizes crossing the 480-byte block.
void LoadSimImages(TSimDevice& device, int count, std::uint32_t firstSeconds = 820'000'000u);
