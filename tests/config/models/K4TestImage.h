#pragma once

// A valid Tamrix K4 configuration image for the editor's tests, built by
// hand with the offsets of the K4 image.

#include "ImageBytes.h"

#include <QByteArray>

namespace K4Test {

constexpr int kImageSize = 768;
constexpr int kPINCode = 2;
constexpr int kScanMode = 4;
constexpr int kScanRate = 6;
constexpr int kSensor1 = 8;
constexpr int kSensorStride = 164;
constexpr int kSiteName = 664;
constexpr int kSiteNameBytes = 20;
constexpr int kDIOEnabled = 722;
constexpr int kDIOMode = 726;
constexpr int kDIOStart = 732;
constexpr int kDIOEnd = 734;
constexpr int kUTCOffset = 740;
constexpr int kDateFormat = 742;
constexpr int kBaseAddress = 746;
constexpr int kStamp = 760;

// A K4 image as a logger sends it: sensor 1 an analog input, a timed scan,
// a scheduled digital output.
inline QByteArray FixtureImage()
{
    QByteArray image(kImageSize, '\0');
    Put16(image, kPINCode, 1234);
    Put16(image, kScanMode, 2);
    Put16(image, kScanRate, 15);
    for (int k = 0; k < 4; ++k) {
        const int record = kSensor1 + kSensorStride * k;
        Put16(image, record, k == 0 ? 1 : 0);
        PutText(image, record + 2, k == 0 ? "Stage" : "");
        Put16(image, record + 82, 15); // log rate
        Put16(image, record + 84, 1);  // log multiplier
    }
    PutText(image, kSiteName, "Weir Pool");
    Put16(image, kDIOEnabled, 1);
    Put16(image, kDIOMode, 1);
    Put16(image, kDIOStart, 600);
    Put16(image, kDIOEnd, 1800);
    Put16(image, kUTCOffset, 600);
    Put16(image, 744, 3); // 9600
    Put32(image, kStamp, 1700000000);
    return image;
}

} // namespace K4Test
