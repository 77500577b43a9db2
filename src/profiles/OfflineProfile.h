#pragma once

#include <QtGlobal>

#include <array>
#include <memory>

class TLoggerProfile;

// The models an offline configuration can be prepared for, in the order of
// the wizard's list; the index is also the model index of the configuration
// file filters.
struct TOfflineModel {
    const char* Text;
    int LoggerType;
    int ContentId; // the model's configuration editor
    int ImageSize; // bytes a fixed-image file holds; 0 for the K8 family's delta files
};

inline constexpr std::array<TOfflineModel, 11> kOfflineModels{{
    {"TamrixK8", 17, 27, 0},
    {"Tamrix PD", 18, 27, 0},
    {"TamrixK9X", 10, 11, 10000},
    {"TamrixK9FX", 13, 16, 11400},
    {"TamrixK4", 8, 12, 768},
    {"TamrixK4FX", 12, 13, 812},
    {"Brellow", 11, 14, 1280},
    {"BrellowFX", 14, 17, 1616},
    {"BrellowGT", 16, 26, 260},
    {"TamrixK6", 5, 15, 1280},
    {"QuendalFX", 15, 18, 812},
}};

inline constexpr int kOfflineK8Index = 0;
inline constexpr int kOfflinePindrelIndex = 1;
inline constexpr int kOfflineK9FXIndex = 3;

// The K8 family's comms-module (DBA, DBB) choices: "None", "Cellular",
// "Ethernet", "Serial".
inline constexpr int kModuleChoiceCount = 4;
// The code an index writes into the image; 0 for "None" (nothing written).
[[nodiscard]] int K8ModuleCode(int index);
// Firmware version an offline K8-family profile claims, bytes 38 to 42 of the
// calibration block.
inline constexpr char kOfflineK8Firmware[] = "1.6.5";
inline constexpr int kFirmwareVersionOffset = 38;
inline constexpr int kSamplerBlockSize = 140;
inline constexpr int kSamplerLogFlag = 8;

struct TOfflineChoice {
    int DeviceIndex = 0; // into kOfflineModels
    int DBAIndex = 1;    // module choices, K8 family only
    int DBBIndex = 0;    // Tamrix K8 only
    bool Sampler = false; // Tamrix K9 FX only
};

[[nodiscard]] bool IsK8FamilyIndex(int deviceIndex);

// The fields of a blank configuration that zero does not fit (no month, a
// timeout below its least): the wizard writes the editor's own first value,
// so that a new configuration shows every field as it is. 16-bit, stored
// little-endian at Offset.
struct TOfflineImageDefault {
    int LoggerType;
    int Offset;
    qint16 Value;
};
inline constexpr std::array<TOfflineImageDefault, 5> kOfflineImageDefaults{{
    {12, 30, 60}, // Tamrix K4 FX user timeout, 60 to 32767 seconds
    {12, 802, 1}, // Tamrix K4 FX year-total start: "1 January"
    {13, 446, 1}, // Tamrix K9 FX year-total start
    {14, 36, 1},  // Brellow FX year-total start
    {15, 28, 1},  // Quendal FX year-total start
}};

// A new profile of the chosen model with a blank (zeroed) configuration
// but for kOfflineImageDefaults: comms address 1, the module codes in a
// K8-family image, the sampler flag and block of a K9 FX. Null for an index
// outside the list.
[[nodiscard]] std::unique_ptr<TLoggerProfile> BuildBlankOfflineProfile(const TOfflineChoice& choice);
