/*
 * Builds an in-memory profile for one entry of kOfflineModels. The index is checked first, then
 * the logger type is set, and the later steps fill in the firmware text, sampler settings, default
 * values and module codes. A model or K8 image that is absent or too short for a value is passed
 * over, not grown.
 */
#include "OfflineProfile.h"

#include "ProfileTypes.h"
#include "TLoggerProfile.h"

#include <QtEndian>

#include <cstring>

namespace {

// Where the two comms-module codes sit in the K8 image (signed 32-bit,
// little-endian): the image's last two parameters.
constexpr int kDBAOffset = 15624;
constexpr int kDBBOffset = 15628;

void WriteCode(QByteArray& image, int offset, int code)
{
    // A code is written whole or not at all: the one at 15628 needs an image of at least 15632
    // bytes.
    if (offset + 4 <= image.size())
        qToLittleEndian<qint32>(code, image.data() + offset);
}

} // namespace

int K8ModuleCode(int index)
{
    // Codes do not follow the index: 2 gives 3. An index outside 1 to 3 gives 0, which the
    // builder's if statements take as nothing to write.
    switch (index) {
    case 1: return 1; // Cellular
    case 2: return 3; // Ethernet
    case 3: return 4; // Serial
    default: return 0;
    }
}

bool IsK8FamilyIndex(int deviceIndex)
{
    return deviceIndex == kOfflineK8Index || deviceIndex == kOfflinePindrelIndex;
}

std::unique_ptr<TLoggerProfile> BuildBlankOfflineProfile(const TOfflineChoice& choice)
{
    if (choice.DeviceIndex < 0 || choice.DeviceIndex >= int(kOfflineModels.size()))
        return nullptr;
    const TOfflineModel& model = kOfflineModels[choice.DeviceIndex];
    auto profile = std::make_unique<TLoggerProfile>();
    profile->Offline = true;
    profile->CommsAddr = 1;
    profile->SetLoggerType(model.LoggerType);
    if (IsK8FamilyIndex(choice.DeviceIndex))
        std::memcpy(profile->CalibrationBlock.data() + kFirmwareVersionOffset, kOfflineK8Firmware,
                    sizeof(kOfflineK8Firmware) - 1);
    if (choice.DeviceIndex == kOfflineK9FXIndex && choice.Sampler) {
        profile->LogFlags = kSamplerLogFlag;
        profile->SamplerBlock = std::make_unique<QByteArray>(kSamplerBlockSize, '\0');
    } else {
        profile->LogFlags = 0;
    }
    // For logger type 12 this writes 60 at offset 30 and 1 at 802, the latter needing 804 bytes.
    if (QByteArray* image = profile->ModelImage())
        for (const TOfflineImageDefault& d : kOfflineImageDefaults)
            if (d.LoggerType == model.LoggerType && d.Offset + 2 <= image->size())
                qToLittleEndian<qint16>(d.Value, image->data() + d.Offset);
    if (IsK8FamilyIndex(choice.DeviceIndex) && profile->K8Image) {
        if (const int dba = K8ModuleCode(choice.DBAIndex))
            WriteCode(*profile->K8Image, kDBAOffset, dba);
        if (model.LoggerType == TLoggerType::K8)
            if (const int dbb = K8ModuleCode(choice.DBBIndex))
                WriteCode(*profile->K8Image, kDBBOffset, dbb);
    }
    return profile;
}
