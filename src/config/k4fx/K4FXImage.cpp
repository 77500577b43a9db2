#include "K4FXImage.h"

#include "ImageChoices.h"
#include "ModelPlans.h"

namespace {

using namespace ImageRow;

constexpr TImageChoice kLCDModeChoices[] = {{0, "Standard"}, {1, "Metering"}};
constexpr TImageChoice kDIOModeChoices[] = {
    {0, "Disabled"}, {1, "Schedule"}, {2, "Schedule Plus"}, {3, "Alarm"}, {4, "Remote"}, {5, "On Transmit"},
};
constexpr TImageChoice kSourceChoices[] = {
    {0, "0. Disabled"},            {1, "1. Analog In 1"},           {2, "2. Analog In 2"},
    {3, "3. Pulse In 1"},          {4, "4. Pulse In 2"},            {5, "5. Auto Pulse 1"},
    {6, "6. Auto Pulse 2"},        {7, "7. Frequency 1"},           {8, "8. Frequency 2 "},
    {9, "9. Up/Down Encoder"},     {10, "10. Database Loc."},       {11, "11. FP Database Loc"},
    {12, "12. SDI-12"},            {13, "13. Supply"},              {14, "14. Temperature"},
    {15, "15. Change of State 1"}, {16, "16. Change of State 2"},   {17, "17. Day to Now Total 1"},
    {18, "18. Day to Now Total 2"}, {19, "19. Year to Date Total 1"}, {20, "20. Year to Date Total 2"},
    {21, "21. Running Total 1"},   {22, "22. Running Total 2"},
};

// Picking a source turns a multiplier of 0 into 1; a pulse source has no
// calibration offset (0); an SDI-12 source reads a device that is on.
constexpr const char* kFromSource[] = {"cboSensorSource"};

constexpr TImageField kSensor[] = {
    List("cboSensorSource", 0, kSourceChoices),
    Dependent(I16("cboSDI12Device", 2, 0, 3), kFromSource),
    List("cboSDI12Variable", 4, kVariable1To20Choices),
    List("cboSensorProcessMode", 6, kProcessModeLongChoices),
    Text("edtSensorName", 8, 16),
    Text("edtUnits", 24, 6),
    I16("spnSampleRate", 30, 0, 1440),
    Dependent(F32("edtMultiplier", 32), kFromSource),
    F32("edtOffset", 36),
    Dependent(F32("edtCalibOffset", 40), kFromSource),
    F32("edtRejectLow", 44),
    F32("edtRejectHigh", 48),
    F32("edtCounterLimit", 52),
    F32("edtLogHysteresis", 56),
    I16("spnNormalLogRate", 60, 0, 1440),
    I16("spnAlarmLogRate", 62, 0, 32767),
    Bit("cbxLogMin", 64, 0),
    Bit("cbxLogMax", 64, 1),
    Bit("cbxLogFlow", 64, 3),
    Bit("cbxLogCheckCount", 64, 4),
    List("cboDisplayFormat", 66, kDisplayFormatChoices),
    I16("spnFirstDeltaLogHour", 68, 0, 23),
    I16("spnDeltaLogRate", 70, 0, 1440),
};

// One row of the alarm table, all six shown at once (AlarmEnable1 to
// AlarmEnable6); "Call" shows bit 0 inverted.
constexpr TImageField kAlarm[] = {
    Flag("AlarmEnable#", 0),
    I16("AlarmDuration#", 2, 0, 1440),
    F32("AlarmTrigger#", 4),
    F32("AlarmReset#", 8),
    I16("AlarmSensor#", 12, 0, 6),
    WithFlags(Bit("AlarmCall#", 14, 0), kFieldInverted),
    Bit("AlarmLog#", 14, 1),
};

// What a change of a device's other rows also writes. A device keeps a
// measure command: an empty one takes the "M" its page shows. Its name is
// only ever what the user typed: an empty one stays empty ("[Undefined]" is
// the page's label for no name). A logger whose four SDI-12 addresses are
// all 0 has no device set up: the editor reads each as disabled, and a
// device the user changes takes -1 (or the address picked) with the change.
constexpr const char* kAddressFollows[] = {"dtpCustomStartTime", "dtpCustomInterval", "dtpMeasureStartTime",
                                           "dtpMeasureInterval", "edtCustomCommand",  "edtMeasureCommand",
                                           "edtSDI12SensorName"};
constexpr const char* kMeasureFollows[] = {"dtpCustomStartTime", "dtpCustomInterval", "dtpMeasureStartTime",
                                           "dtpMeasureInterval", "cboSDI12Address",   "edtCustomCommand",
                                           "edtSDI12SensorName"};

constexpr TImageField kSDI12Device[] = {
    Seconds("dtpCustomStartTime", 0),
    Seconds("dtpCustomInterval", 4),
    Seconds("dtpMeasureStartTime", 8),
    Seconds("dtpMeasureInterval", 12),
    Dependent(List("cboSDI12Address", 16, kSDI12AddressOrDisabledChoices), kAddressFollows),
    Text("edtCustomCommand", 20, 6),
    Dependent(Text("edtMeasureCommand", 26, 4), kMeasureFollows),
    Text("edtSDI12SensorName", 30, 18),
};

constexpr TImageField kFields[] = {
    Text("edtSiteName", 0, 20),
    WithFlags(I16("spnPINCode", 20, 0, 9999), kFieldSecret),
    List("cbxScanMode", 22, kScanModeChoices),
    I16("spnScanRate", 24, 0, 3600),
    WithScale(I16("edtUTCOffset", 26, -720, 840), 60),
    WithFlags(List("cboDateFormat", 28, kDateFormatChoices), kFieldUnknownFirst),
    I16("spnUserTimeout", 30, 60, 32767),
    List("cbxRS232Speed", 32, kSpeedTo115200Choices),
    // The comms schedule is kept as read and printed by the report.
    WithFlags(Hhmm("CommsScheduleStart", 34), kFieldDisplayOnly),
    WithFlags(Hhmm("CommsScheduleEnd", 36), kFieldDisplayOnly),
    WithFlags(I16("CommsDuration", 38), kFieldDisplayOnly),
    WithFlags(I16("CommsOnInterval", 40), kFieldDisplayOnly),
    WithFlags(I16("CommsOffInterval", 42), kFieldDisplayOnly),
    WithFlags(I16("CommsAlarmLevel", 44), kFieldDisplayOnly),
    Flag("chkAddressFromSerNum", 46),
    I16("spnAddressOffset", 48, 0, 32767),
    I16("spnBaseAddress", 50, 0, 32767),
    I16("spnGatewayOffset", 52, 0, 32767),
    Records("Sensor", 56, 6, 72, kSensor),
    I16("spnBatteryLogRate", 488, 0, 1440),
    I16("spnSupplyLogRate", 490, 0, 1440),
    I16("spnTempLogRate", 492, 0, 1440),
    List("cboLCDMode", 494, kLCDModeChoices),
    Records("Alarm", 496, 6, 16, kAlarm),
    Records("SDI12Device", 592, 4, 48, kSDI12Device),
    List("cbxDIOPolarity", 784, kPolarityChoices),
    List("cbxDIOMode", 786, kDIOModeChoices),
    Hhmm("dtpDIOStart", 788),
    Hhmm("dtpDIOEnd", 790),
    I16("spnDIODuration", 792, 0, 1440),
    I16("spnDIOOnInterval", 794, 0, 1440),
    I16("spnDIOOffInterval", 796, 0, 1440),
    I16("spnDIOAlarmInterval", 798, 0, 1440),
    I16("spnDayTotalStartHour", 800, 0, 23),
    List("cboYearTotalStartMonth", 802, kMonthChoices),
    List("cboLanguage", 804, kLanguageChoices),
    WithFlags(U32("lblConfigurationVersion", 808), kFieldStamp),
};

} // namespace

constexpr TImageLayout kK4FXLayout{"Tamrix K4 FX", "TfrCfgTamrixK4FX", kK4FXImageSize, kFields};
static_assert(kK4FXLayout.Size == 812, "the K4 FX image is 812 bytes");
static_assert(LayoutInBounds(kK4FXLayout), "a K4 FX field lies outside its record or image");
