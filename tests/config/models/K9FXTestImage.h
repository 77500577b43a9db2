#pragma once

// A typical K9FX configuration image built in code, with its offsets as the
// image's description gives them.

#include "ImageBytes.h"

#include <QByteArray>
#include <QtEndian>

namespace K9FXTest {

inline constexpr int kImageSize = 11400;
inline constexpr int kSiteName = 0;
inline constexpr int kPowerStart = 24;
inline constexpr int kPowerEnd = 26;
inline constexpr int kPrimaryPort = 204;
inline constexpr int kAddressFromSerial = 268;
inline constexpr int kAddressOffset = 270;
inline constexpr int kIPAccept1 = 284;
inline constexpr int kStamp = 596;
inline constexpr int kSDI12Device1 = 2000; // 60 bytes each
inline constexpr int kSDI12Stride = 60;
inline constexpr int kSDI12Address = 16;
inline constexpr int kSDI12CustomCommand = 20; // 14 bytes
inline constexpr int kSDI12Name = 40;
inline constexpr int kSensor1 = 2600; // 200 bytes each
inline constexpr int kSensorSource = 0;
inline constexpr int kSensorName = 8;
inline constexpr int kLookupTable1 = 7400;
inline constexpr int kLookupTable2 = 9400;
inline constexpr int kSamplerSize = 140;

inline QByteArray FixtureImage()
{
    QByteArray image(kImageSize, '\0');
    PutText(image, kSiteName, "Gauge Hill");
    Put16(image, kPowerStart, 600);
    Put16(image, kPowerEnd, 1800);
    Put16(image, kPrimaryPort, 5000);
    // Devices 1 and 2 on addresses 0 and 3, the rest disabled.
    for (int d = 0; d < 10; ++d)
        Put16(image, kSDI12Device1 + kSDI12Stride * d + kSDI12Address, d == 0 ? 0 : d == 1 ? 3 : -1);
    PutText(image, kSDI12Device1 + kSDI12Name, "Level");
    PutText(image, kSDI12Device1 + kSDI12Stride + kSDI12Name, "Rain");
    Put16(image, kSensor1 + kSensorSource, 1); // analogue input 1
    PutText(image, kSensor1 + kSensorName, "Stage");
    // Lookup table 1: three rows.
    Put16(image, kLookupTable1, 3);
    const float rows[3][2] = {{0.f, 0.f}, {1.5f, 10.f}, {2.5f, 30.f}};
    for (int r = 0; r < 3; ++r) {
        PutFloat(image, kLookupTable1 + 8 + 8 * r, rows[r][0]);
        PutFloat(image, kLookupTable1 + 12 + 8 * r, rows[r][1]);
    }
    return image;
}

inline QByteArray FixtureSampler()
{
    QByteArray sampler(kSamplerSize, '\0');
    Put16(sampler, 8, 24); // maximum bottles
    return sampler;
}

} // namespace K9FXTest
