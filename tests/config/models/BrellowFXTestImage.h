#pragma once

// A valid Brellow FX configuration image for the editor's tests, built by
// hand with the offsets of the Brellow FX image (registers 1960-2767).

#include "ImageBytes.h"

#include <QByteArray>


namespace BrellowFXTest {

constexpr int kImageSize = 1616;
constexpr int kSiteName = 0;
constexpr int kUTCOffset = 38;
constexpr int kPowerStart = 24;
constexpr int kPowerEnd = 26;
constexpr int kPrimaryHost = 184;
constexpr int kPrimaryPort = 224;
constexpr int kSecondaryHost = 226;
constexpr int kSecondaryPort = 266;
constexpr int kCommsStart = 268;
constexpr int kCommsEnd = 270;
constexpr int kConnectionMode = 282;
constexpr int kIPMode = 284;
constexpr int kForceConnect = 288;
constexpr int kInhibitAnnouncement = 298;
constexpr int kIPAccept1 = 308;
constexpr int kSecondaryUseDNS = 334;
constexpr int kGDSP = 342;
constexpr int kSensor1 = 364;
constexpr int kSensorStride = 80;
constexpr int kAlarm1 = 852;
constexpr int kAlarmStride = 20;
constexpr int kUserCfg1 = 972;
constexpr int kSMS1 = 1012;
constexpr int kFTPPrimary = 1172;
constexpr int kGPSStart = 1574;
constexpr int kGPSEnd = 1576;
constexpr int kStamp = 1612;
constexpr quint16 kFirstRegister = 1960;

// A Brellow FX as a site might run it: sensor 1 a level on the analogue
// input, sensor 4 a rain gauge, alarm 1 on sensor 1, a TCP connection to
// an address and a named second base, one FTP upload.
inline QByteArray FixtureImage()
{
    QByteArray image(kImageSize, '\0');
    PutText(image, kSiteName, "Weir 3");
    Put16(image, 20, 9);             // day totals from 09:00
    Put16(image, 22, 1);             // power mode Partial
    Put16(image, kPowerStart, 800);
    Put16(image, kPowerEnd, 1700);
    Put16(image, 28, 60);
    Put16(image, 36, 7);             // year totals from 1 July
    Put16(image, kUTCOffset, 570);   // 9.5 hours
    Put16(image, 40, 1);             // dd/mm/yyyy
    Put16(image, 44, 3);             // 9600 bit/s
    PutText(image, 64, "apn.internet");
    PutText(image, kPrimaryHost, "10.1.2.3");
    Put16(image, kPrimaryPort, 50000);
    PutText(image, kSecondaryHost, "base2.example");
    Put16(image, kSecondaryPort, 4001);
    Put16(image, kCommsStart, 0);
    Put16(image, kCommsEnd, 2359);
    Put16(image, 278, 15);           // comms alarm interval
    Put16(image, kConnectionMode, 0);
    Put16(image, kIPMode, 0);        // TCP
    Put16(image, 300, 10);
    Put16(image, 338, 1);            // gateway range
    image[kIPAccept1] = char(20);
    image[kIPAccept1 + 1] = char(1);
    image[kIPAccept1 + 2] = char(168);
    image[kIPAccept1 + 3] = char(192);
    Put16(image, kSecondaryUseDNS, 1);
    PutText(image, kGDSP, "310000202");
    image[58] = char(0x5A);          // reserved bytes the editor must carry
    for (int k = 0; k < 6; ++k) {
        const int record = kSensor1 + kSensorStride * k;
        Put16(image, record + 4, 0x12);   // "0.00"
        Put16(image, record + 38, 1);     // alarm log rate
        PutFloat(image, record + 40, 1.0f);
        image[record + 78] = char(0x33);
    }
    PutText(image, kSensor1 + 8, "Level");
    Put16(image, kSensor1, 1);
    Put16(image, kSensor1 + 6, 30);
    Put16(image, kSensor1 + 36, 15);
    Put16(image, kSensor1 + 38, 5);
    PutText(image, kSensor1 + 28, "m");
    const int sensor4 = kSensor1 + 3 * kSensorStride;
    PutText(image, sensor4 + 8, "Rain");
    Put16(image, sensor4, 2);
    Put16(image, sensor4 + 36, 60);
    PutFloat(image, sensor4 + 40, 0.2f);
    Put16(image, 846, 60);           // supply log rate
    Put16(image, kAlarm1, 1);
    Put16(image, kAlarm1 + 2, 5);
    PutFloat(image, kAlarm1 + 4, 2.5f);
    PutFloat(image, kAlarm1 + 8, 1.5f);
    Put16(image, kAlarm1 + 12, 1);
    Put16(image, kAlarm1 + 14, 2);   // call and SMS
    Put16(image, kAlarm1 + 2 * kAlarmStride + 14, 1 | 0x80); // alarm 3: no call, a reserved bit
    Put16(image, kUserCfg1 + 2, 42);
    PutText(image, kSMS1, "0412345678");
    PutText(image, kFTPPrimary, "ftp user");
    PutText(image, kFTPPrimary + 30, "s3cret");
    PutText(image, kFTPPrimary + 60, "ftp.example");
    PutText(image, kFTPPrimary + 100, "/data in");
    Put16(image, kFTPPrimary + 180, 1);            // CSV
    Put16(image, kFTPPrimary + 182, 0x0008 | 0x8000); // header line, a reserved bit
    Put16(image, kGPSStart, 600);
    Put16(image, kGPSEnd, 1800);
    Put16(image, 1582, 30);          // GPS off interval: no control
    Put32(image, kStamp, 1700000000);
    return image;
}

} // namespace BrellowFXTest
