/*
 * Lays out a configuration image as named byte offsets and fills one with known values for tests
 * to read back. Offsets come in two kinds: absolute positions in the image, and positions inside a
 * sensor, alarm or SDI-12 device record, which must be added to the record's start. The fixture
 * starts from zeros, gives the six sensors common values, then overwrites or adds what is
 * particular to single records. Each call builds a fresh image, so a test can alter its own copy
 * freely.
 */
#pragma once

// A Tamrix K4 FX configuration image for the editor's tests, built by hand
// with the byte offsets of the 812-byte K4 FX image.

#include "ImageBytes.h"

#include <QByteArray>

namespace K4FXTest {

constexpr int kImageSize = 812;
constexpr int kSiteName = 0;
constexpr int kPINCode = 20;
constexpr int kScanMode = 22;
constexpr int kScanRate = 24;
constexpr int kUTCOffset = 26;
constexpr int kDateFormat = 28;
constexpr int kUserTimeout = 30;
constexpr int kRS232Speed = 32;
// Neighbouring settings sit two bytes apart because each is a 16-bit word.
constexpr int kCommsScheduleStart = 34;
constexpr int kAddressFromSerNum = 46;
constexpr int kAddressOffset = 48;
constexpr int kBaseAddress = 50;
constexpr int kGatewayOffset = 52;
constexpr int kReserved54 = 54;
constexpr int kSensor1 = 56;
// Six records of 72 bytes fill 56 to 487, so the next field starts at 488.
constexpr int kSensorStride = 72;
constexpr int kBatteryLogRate = 488;
constexpr int kTempLogRate = 492;
constexpr int kLCDMode = 494;
constexpr int kAlarm1 = 496;
constexpr int kAlarmStride = 16;
constexpr int kDevice1 = 592;
constexpr int kDeviceStride = 48;
constexpr int kDIOPolarity = 784;
constexpr int kDIOMode = 786;
constexpr int kDIOStart = 788;
constexpr int kDIOEnd = 790;
constexpr int kDIODuration = 792;
constexpr int kDayTotalStartHour = 800;
constexpr int kYearTotalStartMonth = 802;
constexpr int kLanguage = 804;
constexpr int kReserved806 = 806;
constexpr int kStamp = 808;

// Offsets inside a sensor record.
constexpr int kSource = 0;
constexpr int kSDI12Device = 2;
constexpr int kSDI12Variable = 4;
constexpr int kProcessMode = 6;
// The name has 16 bytes before the units at 24, and the units have 6 before the sample rate at 30.
constexpr int kSensorName = 8;
constexpr int kUnits = 24;
constexpr int kSampleRate = 30;
constexpr int kMultiplier = 32;
constexpr int kOffset = 36;
constexpr int kCalibOffset = 40;
constexpr int kRejectLow = 44;
constexpr int kRejectHigh = 48;
constexpr int kCounterLimit = 52;
constexpr int kLogHysteresis = 56;
constexpr int kNormalLogRate = 60;
constexpr int kAlarmLogRate = 62;
constexpr int kAuxLogFlags = 64;
constexpr int kDisplayFormat = 66;
constexpr int kFirstDeltaLogHour = 68;
constexpr int kDeltaLogRate = 70;

// Offsets inside an alarm record.
constexpr int kAlarmEnable = 0;
constexpr int kAlarmDuration = 2;
constexpr int kAlarmTrigger = 4;
constexpr int kAlarmReset = 8;
constexpr int kAlarmSensor = 12;
constexpr int kAlarmFlags = 14;

// Offsets inside an SDI-12 device record.
constexpr int kCustomStartTime = 0;
constexpr int kCustomInterval = 4;
constexpr int kMeasureStartTime = 8;
constexpr int kMeasureInterval = 12;
constexpr int kSDI12Address = 16;
// The custom command has 6 bytes before 26, and the measure command after it has 4 before 30.
constexpr int kCustomCommand = 20;
constexpr int kMeasureCommand = 26;
constexpr int kSDI12SensorName = 30;

// The index counts from zero and is not checked: Sensor(2) is 56 + 72 * 2 = 200, the third sensor,
// while Sensor(6) would give 488, the battery log rate.
inline int Sensor(int k) { return kSensor1 + kSensorStride * k; }
// Valid indexes are 0 to 5; Alarm(6) would be 592, the first device record.
inline int Alarm(int k) { return kAlarm1 + kAlarmStride * k; }
// Valid indexes are 0 to 3; Device(4) would be 784, the digital output polarity.
inline int Device(int k) { return kDevice1 + kDeviceStride * k; }

// A K4 FX image as a logger sends it: sensor 1 an analog stage, sensor 2 a
// rain gauge on pulse input 1, sensor 3 an SDI-12 temperature from device
// 2; SDI-12 devices 1 and 2 on addresses 0 and 3, 3 and 4 off; alarm 1 on
// sensor 1; a scheduled digital output; reserved bytes and bits set.
inline QByteArray FixtureImage()
{
    // Zero fill gives every field not written below a defined value; alarms 3 to 6, for example,
    // stay entirely zero.
    QByteArray image(kImageSize, '\0');
    PutText(image, kSiteName, "Weir Pool");
    Put16(image, kPINCode, 1234);
    Put16(image, kScanMode, 2);
    Put16(image, kScanRate, 15);
    Put16(image, kUTCOffset, 600);
    Put16(image, kDateFormat, 1);
    Put16(image, kUserTimeout, 120);
    Put16(image, kRS232Speed, 3);
    Put16(image, kCommsScheduleStart, 800);
    // The schedule area runs from 34 to 45; only its first two words are set and the other eight
    // bytes stay zero.
    Put16(image, kCommsScheduleStart + 2, 1700);
    Put16(image, kBaseAddress, 200);
    Put16(image, kGatewayOffset, 5);
    // A nonzero pattern makes the image differ if code under test clears or drops these bytes.
    Put16(image, kReserved54, 0x5A5A);
    const char* const names[] = {"Stage", "Rain", "Temp", "", "", ""};
    const char* const units[] = {"m", "mm", "C", "", "", ""};
    const int sources[] = {1, 3, 12, 0, 0, 0};
    // The unused sensors 4 to 6 also get rates, a multiplier and a display format, so a source of
    // 0 does not mean an all-zero record.
    for (int k = 0; k < 6; ++k) {
        const int s = Sensor(k);
        Put16(image, s + kSource, sources[k]);
        PutText(image, s + kSensorName, names[k]);
        PutText(image, s + kUnits, units[k]);
        Put16(image, s + kSampleRate, 60);
        PutFloat(image, s + kMultiplier, 1.0f);
        Put16(image, s + kNormalLogRate, 15);
        Put16(image, s + kAlarmLogRate, 5);
        Put16(image, s + kDisplayFormat, 0x12);
    }
    // These writes must follow the loop, which would otherwise put the multiplier back to 1.0;
    // sensor 3 keeps that value.
    PutFloat(image, Sensor(0) + kMultiplier, 1.5f);
    PutFloat(image, Sensor(0) + kOffset, 0.25f);
    PutFloat(image, Sensor(0) + kRejectLow, -10.0f);
    PutFloat(image, Sensor(0) + kRejectHigh, 100.0f);
    PutFloat(image, Sensor(0) + kLogHysteresis, 0.5f);
    Put16(image, Sensor(0) + kAuxLogFlags, 0x0005); // log minimum and reserved bit 2
    Put16(image, Sensor(0) + kFirstDeltaLogHour, 6);
    Put16(image, Sensor(0) + kDeltaLogRate, 60);
    PutFloat(image, Sensor(1) + kMultiplier, 0.2f);
    PutFloat(image, Sensor(1) + kCalibOffset, 2.5f);
    PutFloat(image, Sensor(1) + kCounterLimit, 9999.0f);
    Put16(image, Sensor(1) + kProcessMode, 2);
    // The device number is stored from zero, so 1 selects device 2, the record at Device(1).
    Put16(image, Sensor(2) + kSDI12Device, 1);
    Put16(image, Sensor(2) + kSDI12Variable, 2);
    Put16(image, kBatteryLogRate, 60);
    // The second battery word, at 490, has no constant of its own; the temperature log rate
    // follows at 492.
    Put16(image, kBatteryLogRate + 2, 60);
    Put16(image, kTempLogRate, 60);
    Put16(image, kLCDMode, 1);
    Put16(image, Alarm(0) + kAlarmEnable, 1);
    Put16(image, Alarm(0) + kAlarmDuration, 10);
    PutFloat(image, Alarm(0) + kAlarmTrigger, 5.5f);
    PutFloat(image, Alarm(0) + kAlarmReset, 4.5f);
    // Unlike the device number above, this counts from one: 1 means the sensor at Sensor(0).
    Put16(image, Alarm(0) + kAlarmSensor, 1);
    Put16(image, Alarm(0) + kAlarmFlags, 0x0002);
    // Alarm 2 has its lowest and highest flag bits set while its enable word stays 0, so flags
    // occur on an alarm that is not enabled.
    Put16(image, Alarm(1) + kAlarmFlags, 0x8001);
    Put16(image, Device(0) + kSDI12Address, 0);
    PutText(image, Device(0) + kSDI12SensorName, "Probe A");
    PutText(image, Device(0) + kMeasureCommand, "M");
    Put32(image, Device(0) + kMeasureInterval, 300);
    Put16(image, Device(1) + kSDI12Address, 3);
    PutText(image, Device(1) + kSDI12SensorName, "Probe B");
    PutText(image, Device(1) + kMeasureCommand, "M1");
    PutText(image, Device(1) + kCustomCommand, "XA");
    Put32(image, Device(1) + kCustomStartTime, 3600);
    Put32(image, Device(1) + kCustomInterval, 600);
    // Address 0 is in use by device 1, so an unused device needs -1; leaving the zero fill would
    // read as address 0.
    Put16(image, Device(2) + kSDI12Address, -1);
    Put16(image, Device(3) + kSDI12Address, -1);
    Put16(image, kDIOPolarity, 1);
    Put16(image, kDIOMode, 1);
    Put16(image, kDIOStart, 600);
    Put16(image, kDIOEnd, 1800);
    Put16(image, kDIODuration, 30);
    Put16(image, kDayTotalStartHour, 9);
    Put16(image, kYearTotalStartMonth, 7);
    Put16(image, kLanguage, 1);
    Put16(image, kReserved806, 0x1234);
    // These last four bytes, 808 to 811, end exactly at the image size of 812.
    Put32(image, kStamp, 1700000000);
    return image;
}

} // namespace K4FXTest
