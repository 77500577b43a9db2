#include "QuendalFXImage.h"

#include "ImageChoices.h"
#include "ModelPlans.h"

namespace {

using namespace ImageRow;

// The SDI-12 address is kept as the character code of the digit.
constexpr TImageChoice kSDI12AddressChoices[] = {
    {48, "0"}, {49, "1"}, {50, "2"}, {51, "3"}, {52, "4"}, {53, "5"}, {54, "6"}, {55, "7"}, {56, "8"}, {57, "9"},
};
constexpr TImageChoice kProbeTypeChoices[] = {{0, "INW PT12"}, {1, "INW CT2X"}};
constexpr TImageChoice kDeviceModeChoices[] = {{0, "SDI-12 Device"}, {1, "Datalogger"}};
constexpr TImageChoice kParityChoices[] = {{0, "None"}, {1, "Even"}, {2, "Odd"}};
constexpr TImageChoice kPressureUnitChoices[] = {{0, "Undefined!"}, {1, "kPa"}, {2, "PSI"}, {3, "mH2O"}};
constexpr TImageChoice kSourceChoices[] = {
    {0, "0. Disabled"},           {1, "1. Analog In "},         {2, "2. Pulse In "},
    {3, "3. Auto Pulse"},         {4, "4. Frequency"},          {5, "5. Raw Pressure "},
    {6, "6. Compensated Level"},  {7, "7. Barometric Pressure"}, {8, "8. Water Temperature"},
    {9, "9. Air Temperature"},    {10, "10. Linear Conductivity"}, {11, "11. Non Linear Conductivity"},
    {12, "12. Supply Volts"},     {13, "13. Change of State"},  {14, "14. Day to Now"},
    {15, "15. Year to Date"},     {16, "16. Running Total"},
};

// A multiplier stored as 0 shows as 1.0 (held) and takes the 1.0 when the
// user chooses a source: the logger would log only the offset.
constexpr const char* kFromSource[] = {"cboSensorSource"};

// Byte 39 holds the logging and input flags. The editor rebuilds the whole
// byte from its check boxes, so the three bits no control names go back as 0.
constexpr TImageField kSensor[] = {
    Text("edtSensorName", 0, 16),
    List("cboSensorSource", 16, kSourceChoices, TFieldKind::UInt8),
    List("cboDisplayFormat", 17, kDisplayFormatChoices, TFieldKind::UInt8),
    I16("spnNormalLogRate", 18, 0, 1440),
    Dependent(F32("edtMultiplier", 20), kFromSource),
    F32("edtOffset", 24),
    F32("edtCalibOffset", 28),
    Text("edtUnits", 32, 6),
    List("cboSensorProcessMode", 38, kProcessModeLongChoices, TFieldKind::UInt8),
    Bit("cbxLogMin", 39, 0, 1),
    Bit("cbxLogMax", 39, 1, 1),
    Bit("cbxLogFlow", 39, 3, 1),
    Bit("cbxLogCheckCount", 39, 4, 1),
    Bit("cbxInputDebounce", 39, 7, 1),
    WithFlags(Bit("SensorFlagsBit2", 39, 2, 1), kFieldWrittenZero),
    WithFlags(Bits("SensorFlagsBits5To6", 39, 5, 2, 1), kFieldWrittenZero),
};

// One row of the alarm grid, all six shown at once (AlarmEnable1 to
// AlarmEnable6); the sensor is 0 for none or the sensor's number.
constexpr TImageField kAlarm[] = {
    Flag("AlarmEnable#", 0),
    I16("AlarmDuration#", 2, 0, 1440),
    F32("AlarmTrigger#", 4),
    F32("AlarmReset#", 8),
    I16("AlarmSensor#", 12, 0, 10),
};

constexpr TImageField kFields[] = {
    Text("edtSiteName", 0, 20),
    WithScale(I16("edtUTCOffset", 20, -720, 840), 60),
    List("cbxDateFormat", 22, kDateFormatChoices),
    List("cboUserSDI12Address", 24, kSDI12AddressChoices),
    I16("spnDayTotalStartHour", 26, 0, 23),
    List("cboYearTotalStartMonth", 28, kMonthChoices),
    List("cboLevelProbeType", 30, kProbeTypeChoices),
    List("cbxRS232Speed", 32, kSpeedTo115200Choices),
    Flag("chkAddressFromSerNum", 46),
    I16("spnAddressOffset", 48, 0, 32767),
    I16("spnBaseAddress", 50, 0, 32767),
    I16("spnGatewayOffset", 52, 0, 32767),
    I16("spnRS232LeadInDelay", 54, 0, 255),
    Records("Sensor", 56, 10, 40, kSensor),
    Records("Alarm", 456, 6, 16, kAlarm),
    F32("edtUserFactor", 552),
    F32("edtUserOffset", 556),
    F32("edtAirTempOffset", 560),
    Seconds("dtpMeasureStartTime", 564),
    Seconds("dtpMeasureInterval", 568),
    List("cboDeviceMode", 572, kDeviceModeChoices),
    List("cboModbusMode", 574, kModbusModeChoices),
    I16("spnModbusAddress", 576, 1, 247),
    List("cboModbusParity", 578, kParityChoices),
    I16("spnModbusWriteTimeout", 580, 0, 1440),
    I16("spnModbusInvalidValue", 582),
    I16("spnLevelProbeAddress", 584, 1, 255),
    List("cboPressureUnits", 586, kPressureUnitChoices),
    WithFlags(U32("lblConfigurationVersion", 596), kFieldStamp),
};

} // namespace

constexpr TImageLayout kQuendalFXLayout{"Quendal FX", "TfrCfgQuendalFX", kQuendalFXImageSize, kFields};
static_assert(kQuendalFXLayout.Size == 812, "the Quendal FX image is 812 bytes");
static_assert(LayoutInBounds(kQuendalFXLayout), "a Quendal FX field lies outside its record or image");
