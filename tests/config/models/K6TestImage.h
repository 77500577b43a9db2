#pragma once

// A valid Tamrix K6 configuration image for the editor's tests, built by
// hand with the offsets of the K6 image.

#include "ImageBytes.h"

#include <QByteArray>

namespace K6Test {

constexpr int kImageSize = 1280;
constexpr int kAPN = 6;
constexpr int kPrimaryIP = 36;
constexpr int kSecondaryIP = 56;
constexpr int kCommsStart = 82;
constexpr int kCommsEnd = 84;
constexpr int kDateFormat = 94;
constexpr int kSensor1 = 96;
constexpr int kSensorStride = 164;
constexpr int kSiteName = 1082;
constexpr int kIPAccept1 = 1102; // four octets each, least significant first
constexpr int kDIO1 = 1158;
constexpr int kDIOStride = 14;
constexpr int kSIMPIN = 1188;
constexpr int kUTCOffset = 1226;
constexpr int kCameraResolution = 1234;
constexpr int kBattery = 1236;
constexpr int kChannelStride = 14;

// A K6 image as a logger sends it: sensor 1 an analog input, addresses and
// schedules set, and a camera code (2) that no list entry shows.
inline QByteArray FixtureImage()
{
    QByteArray image(kImageSize, '\0');
    PutText(image, kAPN, "internet");
    PutText(image, kPrimaryIP, "10.1.2.3");
    PutText(image, kSecondaryIP, "10.1.2.4");
    Put16(image, kCommsStart, 600);
    Put16(image, kCommsEnd, 1800);
    for (int k = 0; k < 6; ++k) {
        const int record = kSensor1 + kSensorStride * k;
        Put16(image, record, k == 0 ? 1 : 0);
        PutText(image, record + 2, k == 0 ? "Rain" : "");
        Put16(image, record + 84, 1); // log multiplier
    }
    PutText(image, kSiteName, "Hill Top");
    for (int k = 0; k < 5; ++k) {
        image[kIPAccept1 + 4 * k] = char(1 + k);
        image[kIPAccept1 + 4 * k + 2] = char(168);
        image[kIPAccept1 + 4 * k + 3] = char(192);
    }
    for (int n = 0; n < 2; ++n) {
        Put16(image, kDIO1 + kDIOStride * n + 10, 800);  // start
        Put16(image, kDIO1 + kDIOStride * n + 12, 1700); // end
    }
    Put16(image, kUTCOffset, 600);
    Put16(image, kCameraResolution, 2);
    return image;
}

} // namespace K6Test
