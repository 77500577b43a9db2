#pragma once

// A valid Brellow configuration image for the editor's tests, built by hand
// with the offsets of the Brellow image.

#include "ImageBytes.h"

#include <QByteArray>

namespace BrellowTest {

constexpr int kImageSize = 1280;
// Offsets in the Brellow image.
constexpr int kSiteName = 0;
constexpr int kAPN = 24;
constexpr int kPrimaryIP = 54;
constexpr int kSecondaryIP = 74;
constexpr int kWord92 = 92; // TCP server up time, or the inhibit-UDP flag
constexpr int kCommsStart = 100;
constexpr int kCommsEnd = 102;
constexpr int kRS232Speed = 172;
constexpr int kUTCOffset = 238;
constexpr int kSensor1 = 260;
constexpr int kSensorStride = 164;
constexpr int kPowerStart = 940;
constexpr int kPowerEnd = 942;
constexpr int kIPMode = 964;
constexpr int kGDSP = 1172;
constexpr int kStamp = 1276;

inline void Blank(QByteArray& image, int offset, int count)
{
    for (int i = 0; i < count; ++i)
        image[offset + i] = '\0';
}

// A valid Brellow image as a logger sends it: every list holds one of its
// codes, times are times, each sensor logs with a multiplier of 1.
inline QByteArray FixtureImage()
{
    QByteArray image(kImageSize, '\0');
    PutText(image, kSiteName, "River Gauge");
    PutText(image, kAPN, "internet");
    PutText(image, kPrimaryIP, "10.1.2.3");
    PutText(image, kSecondaryIP, "10.1.2.4");
    Put16(image, 70, 40000); // primary port
    Put16(image, kWord92, 30);
    Put16(image, kCommsStart, 800);
    Put16(image, kCommsEnd, 1730);
    Put16(image, kRS232Speed, 4); // 9600
    for (int k = 0; k < 5; ++k) {
        image[182 + 4 * k] = char(1 + k); // d, c, b, a
        image[183 + 4 * k] = 0;
        image[184 + 4 * k] = char(168);
        image[185 + 4 * k] = char(192);
    }
    Put16(image, kUTCOffset, 600);
    for (int k = 0; k < 4; ++k) {
        const int record = kSensor1 + kSensorStride * k;
        Put16(image, record, k == 0 ? 1 : 0); // sensor 1 is an analog input
        PutText(image, record + 2, k == 0 ? "Level" : "");
        Put16(image, record + 82, 15);        // log rate
        Put16(image, record + 84, 1);         // log multiplier
    }
    Put16(image, kPowerStart, 600);
    Put16(image, kPowerEnd, 1800);
    PutText(image, kGDSP, "310000202");
    Put32(image, kStamp, 1700000000);
    return image;
}

} // namespace BrellowTest
