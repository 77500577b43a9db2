/*
 * Maps the K9FX configuration image and its sampler block in constant tables: where a setting
 * lies, how its bytes are read and which codes or range it takes. Choice lists feed field rows,
 * rows form the tables of one device, sensor, alarm or lookup record, and kFields repeats those
 * tables at fixed strides. Offsets in a record table count from the start of the record, those in
 * kFields from the start of the image. The two layouts at the end join a field table to a name and
 * a size. Everything is built at compile time, so there is no state and no order of calls to keep.
 */
#include "K9FXImage.h"

#include "ImageChoices.h"
#include "K9Choices.h"
#include "ImageGroups.h"
#include "ModelPlans.h"

namespace {

// An end time before its start is set to the start at the page check
// (the user is told): each end follows its start.
constexpr const char* kFromPowerStart[] = {"dtpPowerStart"};
constexpr const char* kFromCommsStart[] = {"dtpCommsStart"};
constexpr const char* kFromCameraStart[] = {"dtpCameraStart"};
// The name must match the start row in kDIO character for character, including the # that stands
// in the names of repeated fields, so that an end time is tied to the start of its own record.
constexpr const char* kFromDIOStart[] = {"dtpDIO#Start"};

using namespace ImageRow;

constexpr TImageChoice kCallInPortChoices[] = {{0, "IP / Modem"}, {1, "RS232"}};
// The editor shows sensors by number and name; these are the codes.
constexpr TImageChoice kAOutSourceChoices[] = {
    {0, "Fixed (Disabled)"},      {1, "Sensor 1"},   {2, "Sensor 2"},   {3, "Sensor 3"},   {4, "Sensor 4"},   {5, "Sensor 5"},
    {6, "Sensor 6"},   {7, "Sensor 7"},   {8, "Sensor 8"},   {9, "Sensor 9"},   {10, "Sensor 10"}, {11, "Sensor 11"},
    {12, "Sensor 12"}, {13, "Sensor 13"}, {14, "Sensor 14"}, {15, "Sensor 15"}, {16, "Sensor 16"}, {17, "Sensor 17"},
    {18, "Sensor 18"}, {19, "Sensor 19"}, {20, "Sensor 20"},
};
// The codes form two pairs: 0 and 1 give 0-5 V, 2 and 3 give 4-20 mA, and the odd code of a pair
// takes the last logged value. Code 3 is thus the last logged value at 4-20 mA.
constexpr TImageChoice kAOutModeChoices[] = {
    {0, "Immediate Value (0-5V)"}, {1, "Last Logged Value (0-5V)"},
    {2, "Immediate Value (4-20mA)"}, {3, "Last Logged Value (4-20mA)"},
};
// One code sets data bits, parity and stop bits together, although the field that uses it is named
// for parity alone. Codes 1 and 2 are the ones with seven data bits.
constexpr TImageChoice kModbusFramingChoices[] = {{0, "8,n,1"}, {1, "7,e,1"}, {2, "7,o,1"}, {3, "8,e,1"}, {4, "8,o,1"}};
constexpr TImageChoice kIridiumSyncChoices[] = {{0, "Never"}, {1, "Daily"}, {2, "Weekly"}};
// The number before the stored code is repeated in the label, so both must change together. The
// K9X has its own list: there code 16 is a usable source and the list stops at 30, so the two
// lists cannot be merged.
constexpr TImageChoice kSourceChoices[] = {
    {0, "0. Disabled"},            {1, "1. Analog In 1"},         {2, "2. Analog In 2"},
    {3, "3. Analog In 3"},         {4, "4. Analog In 4"},         {5, "5. Pulse In 1"},
    {6, "6. Pulse In 2"},          {7, "7. Pulse In 3"},          {8, "8. Pulse In 4"},
    {9, "9. Auto Pulse 1"},        {10, "10. Auto Pulse 2"},      {11, "11. Auto Pulse 3"},
    {12, "12. Auto Pulse 4"},      {13, "13. Frequency 1"},       {14, "14. Frequency 2 "},
    {15, "15. Up/Down Encoder"},   {16, "16. [Unavailable]"},     {17, "17. Database Loc."},
    {18, "18. FP Database Loc"},   {19, "19. SDI-12"},            {20, "20. Quadrature"},
    {21, "21. DC Power Input"},    {22, "22. Battery"},           {23, "23. Supply"},
    {24, "24. Temperature"},       {25, "25. RSSI"},              {26, "26. Derived"},
    {27, "27. Change of State 1"}, {28, "28. Change of State 2"}, {29, "29. Change of State 3"},
    {30, "30. Change of State 4"}, {31, "31. Modbus 2 Byte Short"}, {32, "32. Modbus 4 Byte Float"},
    {33, "33. Day to Now 1"},      {34, "34. Day to Now 2"},      {35, "35. Day to Now 3"},
    {36, "36. Day to Now 4"},      {37, "37. Year to Date 1"},    {38, "38. Year to Date 2"},
    {39, "39. Year to Date 3"},    {40, "40. Year to Date 4"},    {41, "41. Running Total 1"},
    {42, "42. Running Total 2"},   {43, "43. Running Total 3"},   {44, "44. Running Total 4"},
};
constexpr TImageChoice kLinearisationChoices[] = {
    {0, "None (Linear)"}, {1, "Polynomial (User defined)"}, {2, "CS107"}, {3, "CS615 Lo EC"},
    {4, "CS615 Hi EC"},   {5, "CS616 Lo EC"},               {6, "CS616 Hi EC"},
};
// The derivation table: 1 is table 2, any other value table 1.
constexpr TImageChoice kTableChoices[] = {{0, "Table 1"}, {1, "Table 2"}};
constexpr TImageChoice kSPContextChoices[] = {
    {0, "Level (mm)"}, {1, "Volume (m3)"}, {2, "Time (mins)"}, {3, "Turbidity (NTU)"},
};

// One name for each of the ten coefficients in kSensor, counted from 0: the value at byte 88 is
// named 0 and the one at 88 + 9 x 4 = 124 is named 9. The number of names has to stay equal to the
// repeat count there.
constexpr const char* kCoefficientNames[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

// Eight two-byte words fill the 16 bytes that kFields gives each record. The four records start at
// bytes 332, 348, 364 and 380 and end at 396, where the next field begins, so the end time of the
// second one lies at 348 + 6 = 354.
constexpr TImageField kDIO[] = {
    List("cbxDIO#Polarity", 0, kDIOPolarityChoices),
    List("cbxDIO#Mode", 2, kDIOModeChoices),
    Hhmm("dtpDIO#Start", 4),
    Dependent(Hhmm("dtpDIO#End", 6), kFromDIOStart),
    I16("spnDIO#Duration", 8, 0, 32767),
    I16("spnDIO#OnInterval", 10, 0, 1440),
    I16("spnDIO#OffInterval", 12, 0, 1440),
    I16("spnDIO#AlarmInterval", 14, 0, 1440),
};

// The helper returns the rows of one FTP block, with the file types it is to offer passed in.
// kFields places two blocks of 200 bytes, at 1600 and 1800, which end exactly where the SDI-12
// devices start.
constexpr auto kFTP = FTPBlockFields(kFTPFileTypeChoices);

// A logger whose ten SDI-12 addresses are all 0 has no device set up: the
// editor reads each as disabled, and a device the user changes takes -1 (or
// the address picked) with the change.
constexpr const char* kFromDevicePage[] = {"dtpCustomStartTime", "dtpCustomInterval", "dtpMeasureStartTime",
                                           "dtpMeasureInterval", "edtCustomCommand", "edtMeasureCommand",
                                           "edtSDI12SensorName"};

// The address depends on the seven other fields of the record, all listed in kFromDevicePage; a
// field added here needs its name there too if a change to it is to enable the device. The last
// text ends at 40 + 20 = 60, the record size. A sensor picks one of the ten records by an index
// from 0, so device 3 starts at 2000 + 3 x 60 = 2180.
constexpr TImageField kSDI12Device[] = {
    Seconds("dtpCustomStartTime", 0),
    Seconds("dtpCustomInterval", 4),
    Seconds("dtpMeasureStartTime", 8),
    Seconds("dtpMeasureInterval", 12),
    Dependent(List("cboSDI12Address", 16, kSDI12AddressOrDisabledChoices), kFromDevicePage),
    Text("edtCustomCommand", 20, 14),
    Text("edtMeasureCommand", 34, 6),
    Text("edtSDI12SensorName", 40, 20),
};

// Fields that choosing a source sets: the SDI-12 device of an SDI-12
// sensor (device 0 when none is chosen), and the offsets, linearisation and
// warm-up time of a pulse sensor (0).
constexpr const char* kFromSource[] = {"cboSensorSource"};
// The announcement follows the "permanent" connection the user sets.
constexpr const char* kFromForceConnect[] = {"chkForceConnect"};
// The times of the minimum and maximum are logged only with one of them.
constexpr const char* kFromMinMax[] = {"cbxLogMin", "cbxLogMax"};

// The rows cover bytes 0-131 of a 200-byte record. The word at 72 is shared by six logging bits,
// so setting one must leave the others as they are: minimum, maximum and their times together are
// 1 + 2 + 32 = 35. The ten coefficients run from 88 to 127, directly before the table choice at
// 128. The derivation source counts the 20 sensors from 0 to 19, whereas the analogue output list
// counts them from 1 and keeps 0 for a fixed value.
constexpr TImageField kSensor[] = {
    List("cboSensorSource", 0, kSourceChoices),
    Dependent(I16("cboSDI12Device", 2, 0, 9), kFromSource),
    List("cboSDI12Variable", 4, kVariable1To20Choices),
    List("cboSensorProcessMode", 6, kProcessModeLongChoices),
    Text("edtSensorName", 8, 20),
    Text("edtUnits", 28, 8),
    I16("spnNormalLogRate", 36, 0, 1440),
    I16("spnAlarmLogRate", 38, 0, 1440),
    Dependent(F32("edtMultiplier", 40), kFromSource),
    Dependent(F32("edtOffset", 44), kFromSource),
    Dependent(F32("edtCalibOffset", 48), kFromSource),
    F32("edtRejectLow", 52),
    F32("edtRejectHigh", 56),
    F32("edtCounterLimit", 60),
    F32("edtLogHysteresis", 64),
    I16("spnSampleRate", 68, 0, 3600),
    Dependent(I16("spnWarmUpTime", 70, 0, 1440), kFromSource),
    Bit("cbxLogMin", 72, 0),
    Bit("cbxLogMax", 72, 1),
    Bit("cbxLogDev", 72, 2),
    Bit("cbxLogFlow", 72, 3),
    Bit("cbxLogCheckCount", 72, 4),
    Dependent(Bit("cbxLogMinMaxTimes", 72, 5), kFromMinMax),
    Dependent(List("cboLinearisation", 74, kLinearisationChoices), kFromSource),
    Flag("cbxVoiceEnable", 76),
    Flag("cbxSMSEnable", 78),
    I16("spnFirstDeltaLogHour", 80, 0, 23),
    I16("spnDeltaLogRate", 82, 0, 1440),
    // A range code the list has no entry for shows as "5.0 V" and stays until another is picked.
    WithFlags(List("cboAnalogueInputRange", 84, kInputRangeChoices), kFieldUnknownFirst),
    List("cboDisplayFormat", 86, kDisplayFormatChoices),
    Named(Repeat(F32("edtCoefficient#", 88), 10), kCoefficientNames),
    List("rbtTable", 128, kTableChoices),
    // A sensor made derived takes a source sensor in use (the editor's rule).
    Dependent(I16("cboDerivationSourceSensor", 130, 0, 19), kFromSource),
};

// One row of the alarm grid; "Call" shows bit 0 inverted.
constexpr TImageField kAlarm[] = {
    Flag("Enable", 0),
    I16("DurMins", 2, 0, 1440),
    F32("Trigger", 4),
    F32("Reset", 8),
    I16("SourceSensor", 12, 0, 20),
    WithFlags(Bit("Call", 14, 0), kFieldInverted),
    Bit("SMS", 14, 1),
    Bit("Log", 14, 2),
    I16("CommsIntMins", 16, 0, 1440),
    I16("MsgId", 18, 0, 20),
};

// Up to 249 pairs of input and output values.
constexpr TImageField kLookupTable[] = {
    I16("Count", 0, 0, 249),
    Repeat(F32("Input", 8), 249, 8),
    Repeat(F32("Output", 12), 249, 8),
};

// Rows stand in byte order, and from byte 1600 on the record groups follow one another without a
// gap: 1600 + 2 x 200 = 2000, + 10 x 60 = 2600, + 20 x 200 = 6600, + 40 x 20 = 7400, + 2 x 2000 =
// 11400. Changing a count or a record size therefore shifts everything behind it away from the
// device's own addresses. As an example, the multiplier of the fifth sensor lies at 2600 + 4 x 200
// + 40 = 3440, which is register 3000 + 3440 / 2 = 4720.
constexpr TImageField kFields[] = {
    Text("edtSiteName", 0, 20),
    WithFlags(I16("spnPINCode", 20), kFieldSecret),
    List("cbxPowerMode", 22, kPowerModeRS232Choices),
    Hhmm("dtpPowerStart", 24),
    Dependent(Hhmm("dtpPowerEnd", 26), kFromPowerStart),
    I16("spnPowerDuration", 28),
    I16("spnPowerOnInterval", 30),
    I16("spnPowerOffInterval", 32),
    I16("spnPowerAlarmInterval", 34),
    List("cbxPowerSource", 36, kPowerSourceChoices),
    WithScale(I16("edtUTCOffset", 38, -720, 840), 60),
    WithFlags(List("cboDateFormat", 40, kDateFormatChoices), kFieldUnknownFirst),
    I16("spnUserTimeout", 42),
    Text("edtAPN", 44, 40),
    Text("edtUsername", 84, 40),
    WithFlags(Text("edtPassword", 124, 40), kFieldSecret),
    Text("edtPrimaryHostName", 164, 40),
    U16("spnPrimaryPort", 204),
    Text("edtSecondaryHostName", 206, 40),
    U16("spnSecondaryPort", 246),
    Hhmm("dtpCommsStart", 248),
    Dependent(Hhmm("dtpCommsEnd", 250), kFromCommsStart),
    I16("spnCommsDuration", 252),
    I16("spnCommsOnInterval", 254),
    I16("spnCommsOffInterval", 256),
    I16("spnCommsAlarmInterval", 258),
    Flag("chkDualBaseMode", 260),
    List("cbxConnectionMode", 262, kConnectionModeChoices),
    List("cbxIPMode", 264, kIPModeFTPChoices),
    Flag("chkForceConnect", 266),
    Flag("chkAddressFromSerNum", 268),
    I16("spnAddressOffset", 270),
    I16("spnBaseAddress", 272),
    Dependent(Flag("chkInhibitAnnouncement", 274), kFromForceConnect),
    I16("spnTCPServerUpTime", 276, 0, 1440),
    Flag("chkTCPServerModeOnly", 278),
    I16("spnGatewayOffset", 280),
    Repeat(IPv4("edtIPAccept#", 284), 5),
    WithFlags(I16("spnSIMPIN", 304), kFieldSecret),
    List("cbxRS232Speed", 308, kSpeedTo115200Choices),
    FlagPositive("chkPrimaryUseDNS", 310),
    FlagPositive("chkSecondaryUseDNS", 312),
    FlagPositive("chkConnectOnStart", 314),
    I16("spnRS232LeadInDelay", 316),
    Flag("cbxInterPortGateway", 318),
    I16("spnGatewayRange", 320),
    Flag("cbxRS232OnlyGateway", 322),
    List("cboCallInPort", 324, kCallInPortChoices),
    Records("DIO#", 332, 4, 16, kDIO),
    I16("spnNumSamplesToReport", 396),
    I16("spnDataBlockFormat", 398),
    I16("spnMaxVoiceCycles", 400),
    List("cbxCameraResolution", 402, kCameraResolutionChoices),
    Hhmm("dtpCameraStart", 404),
    Dependent(Hhmm("dtpCameraEnd", 406), kFromCameraStart),
    I16("spnCameraDuration", 408),
    I16("spnCameraOnInterval", 410),
    I16("spnCameraOffInterval", 412),
    I16("spnCameraAlarmInterval", 414),
    Flag("chkCameraAlarmsEnaSchedule", 416),
    Flag("chkCameraUseAlarms", 418),
    Flag("chkCameraDIO4Control", 420),
    List("cboAOutSource", 432, kAOutSourceChoices),
    List("cboAOutMode", 434, kAOutModeChoices),
    F32("edtAOutZero", 436),
    F32("edtAOutSpan", 440),
    I16("spnDayTotalStartHour", 444, 0, 23),
    List("cboYearTotalStartMonth", 446, kMonthChoices),
    List("cboLanguage", 448, kLanguageChoices),
    List("cboModbusMode", 450, kModbusModeChoices),
    I16("spnModbusAddress", 452),
    List("cboModbusParity", 454, kModbusFramingChoices),
    I16("spnModbusWriteTimeout", 456),
    I16("spnModbusInvalidValue", 458),
    Flag("cbxLogServiceEvents", 460),
    Flag("cbxEnableLCDAutoScroll", 462),
    Text("edtGDSPSMSNo", 464, 20, 15),
    List("cbxIridiumSyncRate", 484, kIridiumSyncChoices),
    WithFlags(U32("lblConfigurationVersion", 596), kFieldStamp),
    Repeat(I16("spnUserCfg#", 600), 20),
    Repeat(Text("edtSMS#", 640, 16), 10),
    Repeat(Text("edtUserMsg#", 800, 40), 20),
    Named(Records("FTP#", 1600, 2, 200, kFTP), kFTPBlockNames),
    Records("SDI12Device", 2000, 10, 60, kSDI12Device),
    Records("Sensor", 2600, 20, 200, kSensor),
    Records("Alarm", 6600, 40, 20, kAlarm),
    Records("LookupTable#", 7400, 2, 2000, kLookupTable),
};

// The two switches are check boxes written 1 or 0; a word the user does not
// click keeps whatever value it holds.
constexpr TImageField kSamplerFields[] = {
    Flag("cbxEnable", 0),
    Flag("cbxSamplerOnTrigger", 2),
    List("cboSPContext", 4, kSPContextChoices),
    I16("edtInhibitSP", 6),
    I16("edtMaxBottles", 8),
    I16("edtSamplesPerBottle", 10),
    I16("edtTimeSP", 12),
    I16("edtRemoteSamplerAddr", 14),
    F32("edtTriggerLevel", 16),
    F32("edtResetLevel", 20),
    F32("edtVolumeSP", 24),
    F32("edtTurbidTrigger", 28),
    Repeat(F32("edtSP#", 32), 24),
    F32("edtTurbidReset", 128),
};

} // namespace

// A constexpr object at namespace scope has internal linkage by default. The extern declaration in
// the included header makes this one visible to other source files, so that include has to stay.
constexpr TImageLayout kK9FXLayout{"Tamrix K9FX", "TfrCfgTamrixK9FX", kK9FXImageSize, kFields};
// The sum behind the figure: 3,700 registers of two bytes make 7,400 bytes, and two lookup tables
// of 2,000 bytes add 4,000. A change to the size constant alone stops the build here.
static_assert(kK9FXLayout.Size == 11400, "the K9FX image is 11,400 bytes");
// Evaluated by the compiler, so a row moved or widened past its record fails the build instead of
// reaching memory outside the image at run time.
static_assert(LayoutInBounds(kK9FXLayout), "a K9FX field lies outside its record or image");

// The sampler block is a separate image with offsets from its own byte 0, not a part of kFields.
// Its 24 set points fill bytes 32-127, the turbidity reset level follows at 128, and bytes 132-139
// have no row.
constexpr TImageLayout kK9FXSamplerLayout{"Tamrix K9FX sampler", "TfrCfgTamrixK9FX", kK9FXSamplerBlockSize,
                                          kSamplerFields};
static_assert(kK9FXSamplerLayout.Size == 140, "the K9FX sampler block is 140 bytes");
static_assert(LayoutInBounds(kK9FXSamplerLayout), "a sampler field lies outside the block");
