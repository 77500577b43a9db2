#pragma once

// A valid Quendal FX configuration image for the editor's tests, built by
// hand with the offsets of the Quendal FX image.

#include "ImageBytes.h"

#include <QByteArray>


namespace QuendalFXTest {

constexpr int kImageSize = 812;
constexpr int kSiteName = 0;
constexpr int kUTCOffset = 20;
constexpr int kSDI12Address = 24; // the character code of the digit
constexpr int kSensor1 = 56;
constexpr int kSensorStride = 40;
constexpr int kAlarm1 = 456;
constexpr int kAlarmStride = 16;
constexpr int kModbusAddress = 576;
constexpr int kStamp = 596;
constexpr int kProgramOnly = 600; // bytes 600-811 stay in the program

// A Quendal FX image as the sensor sends it: sensor 1 a compensated level,
// every multiplier 1, alarm 1 on sensor 1.
inline QByteArray FixtureImage()
{
    QByteArray image(kImageSize, '\0');
    PutText(image, kSiteName, "Bore 7");
    Put16(image, kUTCOffset, 570);
    Put16(image, kSDI12Address, '3');
    Put16(image, 28, 7); // year totals start in July
    for (int k = 0; k < 10; ++k) {
        const int record = kSensor1 + kSensorStride * k;
        PutText(image, record, k == 0 ? "Level" : "");
        image[record + 16] = char(k == 0 ? 6 : 0);
        image[record + 17] = char(0x10); // display format "0"
        Put16(image, record + 18, 15);
        PutFloat(image, record + 20, 1.0f);
    }
    Put16(image, kAlarm1, 1);
    Put16(image, kAlarm1 + 12, 1);
    PutFloat(image, 552, 1.0f); // user density factor
    Put32(image, 568, 900);     // measure every 15 minutes
    Put16(image, kModbusAddress, 1);
    Put16(image, 584, 1); // probe Modbus address
    Put32(image, kStamp, 1700000000);
    return image;
}

} // namespace QuendalFXTest
