/*
 * Maps the controls of the K8 editor to bytes of the K8 image, as constant tables. A row names a
 * control and gives its offset and type, often with a range or a choice table. Rows of a record
 * table count offsets from the start of one record, and a Records row in kFields repeats them
 * across the image. The layout at the end joins kFields with the image size and is checked while
 * compiling.
 */
#include "K8EditorLayout.h"

#include "ImageChoices.h"
#include "K8Image.h"

namespace {

using namespace ImageRow;

// Each pair holds the stored value and the text shown for it. Values need not follow the list
// position: the first entry here stores 3.
constexpr TImageChoice kDateSeparatorChoices[] = {{3, " /"}, {2, " ."}, {1, " -"}};
constexpr TImageChoice kDecimalSeparatorChoices[] = {{0, " ."}, {1, " ,"}};
constexpr TImageChoice kPowerModeChoices[] = {
    {0, "Backlight off after timeout, LEDs always active"},
    {1, "Backlight always on, LEDs always active"},
    {2, "Both off after timeout"},
};
constexpr TImageChoice kChargeSourceChoices[] = {{0, "Solar"}, {1, "Mains"}};
constexpr TImageChoice kBatteryTypeChoices[] = {{0, "SLA"}, {1, "LiIon"}, {2, "Custom"}};
constexpr TImageChoice kAnalogueInputChoices[] = {
    {0, "Unknown"}, {1, "0 - 20 mA"}, {2, "4 - 20 mA"}, {3, "0 - 100 mV"}, {4, "0 - 5 V"}, {5, "0 - 30 V"},
};
// The output mode byte holds 2 for current, 0 for voltage.
constexpr TImageChoice kAnalogueOutputChoices[] = {{0, "0 - 5V"}, {2, "4 - 20mA"}};
// Has the same values as kDOModeChoices and differs only in the text of 0, where this line serves
// as an input.
constexpr TImageChoice kDIOModeChoices[] = {
    {0, "Disabled (Input)"}, {1, "Schedule"},     {2, "Schedule Plus"}, {3, "Alarm"}, {4, "Remote"},
    {5, "Online (DBA)"},     {6, "Online (DBB)"}, {7, "On"},            {8, "Off"},
};
constexpr TImageChoice kDOModeChoices[] = {
    {0, "Disabled"},     {1, "Schedule"},     {2, "Schedule Plus"}, {3, "Alarm"}, {4, "Remote"},
    {5, "Online (DBA)"}, {6, "Online (DBB)"}, {7, "On"},            {8, "Off"},
};
constexpr TImageChoice kPolarityChoices[] = {
    {0, "Pull-Down"}, {1, "Inverted Pull-Down"}, {2, "Pull-Up"}, {3, "Inverted Pull-Up"},
};
constexpr TImageChoice kSSIModeChoices[] = {{0, "RS-232"}, {1, "RS-485"}};
// The stored value is an index, not the rate: 3 stands for 9600.
constexpr TImageChoice kBaudRateChoices[] = {
    {0, "1200"}, {1, "2400"}, {2, "4800"}, {3, "9600"}, {4, "19200"}, {5, "38400"}, {6, "57600"}, {7, "115200"},
};
// Here the stored value is the number of bits itself.
constexpr TImageChoice kDataBitsChoices[] = {{7, "7"}, {8, "8"}, {9, "9"}};
constexpr TImageChoice kSSIParityChoices[] = {{0, "None"}, {1, "Odd"}, {2, "Even"}};
constexpr TImageChoice kStopBitsChoices[] = {{1, "1"}, {2, "2"}};
// Stored as 64 or 128, so a list position must not be written in its place.
constexpr TImageChoice kSSIProtocolChoices[] = {{64, "Modbus RTU"}, {128, "Modbus TCP"}};
constexpr TImageChoice kSensorProcessModeChoices[] = {
    {0, "Instant (latest sample only)"}, {1, "Event (pulse sources only)"},       {2, "Period Average"},
    {3, "Scalar Average"},               {4, "Vector Wind Speed Average"},        {5, "Vector Wind Direction Average"},
};
// SDI-12 measurement commands: M is the plain one, C runs concurrently with other sensors, and CC
// adds a CRC to C.
constexpr TImageChoice kMeasureCommandChoices[] = {{0, "M"}, {1, "C"}, {2, "CC"}};
constexpr TImageChoice kChannelChoices[] = {{0, "Disabled"}, {1, "DBA"}, {2, "DBB"}, {3, "SSI"}};
constexpr TImageChoice kEndiannessChoices[] = {{0, "Little"}, {1, "Big"}};
constexpr TImageChoice kRoleChoices[] = {{0, "Master"}, {1, "Slave"}};
// The Modbus code itself is stored, so the list jumps from 7 to 15.
constexpr TImageChoice kFunctionCodeChoices[] = {
    {1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}, {5, "5"}, {6, "6"}, {7, "7"}, {15, "15"}, {16, "16"}, {17, "17"}, {23, "23"},
};

// Offsets within one sensor record. Rows sit tightly where texts meet: the name fills bytes 16 to
// 36, the units 37 to 47, and the format follows at 48, so widening a text would run into its
// neighbour. Bytes 49 to 75 belong to no row.
constexpr TImageField kSensor[] = {
    F32("edtCalibOffset", 0),
    F32("edtOffset", 4),
    F32("edtMultiplier", 8),
    Text("edtSensorName", 16, 21),
    Text("edtUnits", 37, 11),
    List("cboDisplayFormat", 48, kDisplayFormatChoices, TFieldKind::UInt8),
    F32("edtRejectLow", 76),
    F32("edtRejectHigh", 80),
    F32("edtLogHysteresis", 84),
    U16("spnSampleRate", 88),
    U16("spnNormalLogRate", 90),
    U16("spnAlarmLogRate", 92),
    U16("spnDuration", 94),
    U16("spnFirstDeltaLogHour", 96, 0, 23),
    U16("spnDeltaLogRate", 98),
    List("cboSensorProcessMode", 104, kSensorProcessModeChoices, TFieldKind::Int32),
};

// The sensor list (0 none, 1.. sensor number) is filled by the frame.
constexpr TImageField kAlarm[] = {
    F32("edtTrigger", 0),
    F32("edtReset", 4),
    U16("spnComms", 8),
    U16("spnAlarmDuration", 10),
    U8("cboAlarmSensor", 12, 0, kK8SensorCount),
    Bit("cbxEnabled", 14, 0, 1),
    Bit("cbxCall", 14, 1, 1),
    Text("edtAlarmName", 15, 21, 19),
};

constexpr TImageField kSdi12Device[] = {
    Text("edtSDI12Name", 1, 16),
    List("cboMeasureCommand", 20, kMeasureCommandChoices, TFieldKind::Int32),
    Text("edtCustomCommand", 34, 8),
};

// Slave addresses stop at 247, the highest Modbus allows for a single device; 0 is its broadcast
// address and is excluded. With base 776 and size 68, the record at index 3 starts at 980 and its
// slave address lies at 1004.
constexpr TImageField kModbusDevice[] = {
    List("cboSSIChannel", 4, kChannelChoices, TFieldKind::UInt8),
    I32("spnPollInterval", 8, 0, 86400),
    I32("spnStartOffset", 12, 0, 86400),
    List("cboEndianness", 16, kEndiannessChoices, TFieldKind::Int32),
    List("cboAuthorityRole", 20, kRoleChoices, TFieldKind::Int32),
    I16("spnSlaveAddress", 24, 1, 247),
    U16("spnStartRegister", 28, 1, 9999),
    List("cboFunctionCode", 30, kFunctionCodeChoices, TFieldKind::UInt8),
    Text("edtSSIDeviceName", 51, 14),
};

// Offsets count from the start of the image. The limits of edtUTCOffset are in stored units: with
// a scale of 60, -720 and 840 minutes are -12 and 14 hours. The date separator needs only the two
// low bits of byte 10, which hold its values 1 to 3. The ten SMS numbers lie 21 bytes apart, the
// last at 13628 + 9 * 21 = 13817. The inverted flag turns the last row around: a ticked
// cbxDisableUnlistedSMS stores 0.
constexpr TImageField kFields[] = {
    // System
    WithFlags(I16("spnPINCode", 4, 0, 9999), kFieldSecret),
    WithScale(I16("edtUTCOffset", 6, -720, 840), 60),
    I16("spnUserTimeout", 8, 60, 32767),
    WithChoices(Bits("cboDateSep", 10, 0, 2, 1), kDateSeparatorChoices),
    List("cboDecimalSep", 11, kDecimalSeparatorChoices, TFieldKind::UInt8),
    U8("spnDayTotalStartHour", 12, 0, 23),
    List("cboYearTotalStartMonth", 13, kMonthChoices, TFieldKind::UInt8),
    Text("edtSiteName", 14, 21, 20),
    // Power
    List("cbxPowerMode", 48, kPowerModeChoices, TFieldKind::Int32),
    List("cbxChargeSource", 15592, kChargeSourceChoices, TFieldKind::UInt8),
    List("cbxBatteryType", 15593, kBatteryTypeChoices, TFieldKind::UInt8),
    // Addressing
    I16("spnAddressOffset", 56, 0, 32767),
    I16("spnCommsAddress", 58, 1, 32767),
    Bit("chkAddressFromSerNum", 72, 0, 1),
    // Wi-Fi
    U16("spnWiFiTimeout", 600, 60, 32767),
    WithFlags(Text("edtWiFiPassword", 618, 32), kFieldSecret),
    // SSI
    List("cboSSIMode", 728, kSSIModeChoices, TFieldKind::Int32),
    List("cboSSIBaudRate", 732, kBaudRateChoices, TFieldKind::Int32),
    List("cboSSIDataBits", 736, kDataBitsChoices, TFieldKind::Int32),
    List("cboSSIParity", 740, kSSIParityChoices, TFieldKind::Int32),
    List("cboSSIStopBits", 744, kStopBitsChoices, TFieldKind::Int32),
    List("cboSSIProtocol", 752, kSSIProtocolChoices, TFieldKind::Int32),
    Records("ModbusDevice", 776, 10, 68, kModbusDevice),
    // Digital outputs, the digital input/output, the digital inputs
    I16("spnDODuration", 3968, 0, 1440),
    I16("spnDOOnInterval", 3970, 0, 1440),
    I16("spnDOOffInterval", 3972, 0, 1440),
    I16("spnDOAlarmInterval", 3974, 0, 1440),
    I16("spnDIODuration", 3980, 0, 1440),
    I16("spnDIOOnInterval", 3982, 0, 1440),
    I16("spnDIOOffInterval", 3984, 0, 1440),
    I16("spnDIOAlarmInterval", 3986, 0, 1440),
    List("cbxDOMode", 3992, kDOModeChoices, TFieldKind::Int32),
    List("cbxDIOMode", 3996, kDIOModeChoices, TFieldKind::Int32),
    List("cbxDOPolarity", 4000, kPolarityChoices, TFieldKind::Int32),
    List("cbxDIOPolarity", 4004, kPolarityChoices, TFieldKind::Int32),
    U8("spnDI1Debounce", 4020, 0, 31),
    U8("spnDI2Debounce", 4021, 0, 31),
    U8("spnDIODebounce", 4022, 0, 31),
    // Analogue
    U16("edtAOutSpan", 4030),
    List("cboAIN1", 4036, kAnalogueInputChoices, TFieldKind::Int32),
    List("cboAIN2", 4040, kAnalogueInputChoices, TFieldKind::Int32),
    List("cboAOutMode", 4045, kAnalogueOutputChoices, TFieldKind::UInt8),
    Records("Sdi12Device", kK8Sdi12DeviceBase, kK8Sdi12DeviceCount, kK8Sdi12DeviceSize, kSdi12Device),
    Records("Sensor", kK8SensorBase, kK8SensorCount, kK8SensorSize, kSensor),
    Records("Alarm", kK8AlarmBase, kK8AlarmCount, kK8AlarmSize, kAlarm),
    // SMS numbers; the byte at 15632 is 1 while SMS from unlisted numbers are allowed.
    Repeat(Text("edtSMS#", 13628, 21, 15), 10, 21),
    WithFlags(Bit("cbxDisableUnlistedSMS", 15632, 0, 1), kFieldInverted),
};

} // namespace

constexpr TImageLayout kK8EditorLayout{"K8", "TfrCfgTamrixK8", kK8ImageSize, kFields};
// Stops the build when a row reaches too far. In a 68-byte Modbus record, for example, a text at
// 51 can be 17 bytes wide at most.
static_assert(LayoutInBounds(kK8EditorLayout), "a K8 editor field lies outside its record or image");
