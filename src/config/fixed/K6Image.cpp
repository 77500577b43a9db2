/*
 * Describes the K6 image as constant rows of control name, byte offset, type and limits. Three
 * record tables, for sensors, digital outputs and measured channels, hold offsets relative to
 * their own record, and kFields sets where each group starts and how often it repeats. kK6Layout
 * joins the result to the image size, and the build fails if a row does not fit.
 */
#include "K6Image.h"

#include "ImageChoices.h"
#include "ImageGroups.h"
#include "ModelPlans.h"

namespace {

using namespace ImageRow;

// Code 0 is a working mode here, not Disabled as in the K4 table, so each output has an enable
// flag of its own in kDIO.
constexpr TImageChoice kDIOModeChoices[] = {
    {0, "Link"},  {1, "Schedule"},          {2, "Remote"},       {3, "Sensor 1 Lo Trig"},
    {4, "Sensor 1 Hi Trig"}, {5, "Permanent ON"}, {6, "Alarm"},
};
// The numbers are stored in the image and differ from the K4 list: SDI-12 is 15 here and 12 there.
constexpr TImageChoice kSourceChoices[] = {
    {0, "0. Disabled"},     {1, "1. Analog In 1"},    {2, "2. Analog In 2"},       {3, "3. Analog In 3"},
    {4, "4. Analog In 4"},  {5, "5. Pulse In 1"},     {6, "6. Pulse In 2"},        {7, "7. Auto Pulse 1"},
    {8, "8. Auto Pulse 2"}, {9, "9. Frequency 1"},    {10, "10. Frequency 2 "},    {11, "11. Up/Down Encoder"},
    {12, "12. High-Speed Serial"}, {13, "13. Database Loc."}, {14, "14. RSSI"},   {15, "15. SDI-12"},
    {16, "16. Quadrature"}, {17, "17. DC Power Input"},
};

// Takes the place of the # in the channel rows, in record order: Batt at 1236, Supply at 1250,
// Temp at 1264. The order and the count of three have to match the channel records in kFields.
constexpr const char* kChannelNames[] = {"Batt", "Supply", "Temp"};

// Picking a source turns a multiplier of 0 into 1.
constexpr const char* kFromSource[] = {"cboSensorSource"};

// The mode is a single byte because byte 15 beside it holds the logging flags; a two-byte mode
// would overwrite them. The two alarm records fill 92 to 159, directly before the voice flag at
// 160.
constexpr TImageField kSensor[] = {
    List("cboSensorSource", 0, kSourceChoices),
    Text("edtSensorName", 2, 12),
    List("cboSensorMode", 14, kProcessModeChoices, TFieldKind::UInt8),
    Bit("cbxLogMin", 15, 0, 1),
    Bit("cbxLogMax", 15, 1, 1),
    Bit("cbxLogDev", 15, 2, 1),
    Bit("cbxLogFlow", 15, 3, 1),
    Dependent(DecF("edtMultiplier", 18), kFromSource),
    DecF("edtOffset", 24),
    DecF("edtReject", 62),
    I16("spnLogRate", 82, 0, 1440),
    I16("spnLogMult", 84, 1, 32767),
    Records("Alarm", 92, 2, 34, kDecimalAlarmFields),
    Flag("cbxVoiceEnable", 160),
    List("cboSDI12Address", 162, kDigitChoices, TFieldKind::UInt8),
    List("cboSDI12Variable", 163, kVariable1To10Choices, TFieldKind::UInt8),
};

// Offsets count from the start of one output's record. The second record starts at 1158 + 14 =
// 1172, so its mode lies at 1176.
constexpr TImageField kDIO[] = {
    Flag("chkDIO#Enable", 0),
    List("cbxDIO#Polarity", 2, kPolarityChoices),
    List("cbxDIO#Mode", 4, kDIOModeChoices),
    I16("spnDIO#Duration", 6, 0, 1440),
    I16("spnDIO#Interval", 8, 0, 1440),
    Hhmm("dtpDIO#Start", 10),
    Hhmm("dtpDIO#End", 12),
};

// Battery volts (array id 7), supply volts (8) and temperature (9).
constexpr TImageField kChannel[] = {
    DecF("edt#Offset", 0),
    I16("spn#LogRate", 6, 0, 1440),
    I16("spn#Trigger", 8, 0, 32767),
    I16("spn#Reset", 10, 0, 32767),
    Flag("chk#VoiceEnable", 12),
};

// The two ports are unsigned because port numbers go up to 65535, above the 32767 that a signed
// 16-bit row can hold.
constexpr TImageField kFields[] = {
    WithFlags(I16("spnPINCode", 2, 0, 9999), kFieldSecret),
    List("cbxPowerMode", 4, kPowerModeChoices),
    Text("edtAPN", 6, 30),
    Text("edtPrimaryIP", 36, 16),
    U16("spnPrimaryPort", 52),
    I16("spnBaseAddress", 54, 0, 32767),
    Text("edtSecondaryIP", 56, 16),
    U16("spnSecondaryPort", 72),
    I16("spnMaxVoiceCycles", 74, 0, 10),
    Flag("chkForceConnect", 76),
    I16("spnCommsDuration", 78, 0, 32767),
    I16("spnCommsInterval", 80, 0, 1440),
    Hhmm("dtpCommsStart", 82),
    Hhmm("dtpCommsEnd", 84),
    List("cbxConnectionMode", 88, kConnectionModeChoices),
    I16("spnCommsAlarmInterval", 90, 0, 1440),
    I16("spnGatewayOffset", 92, 0, 32767),
    WithFlags(List("cbxDateFormat", 94, kDateFormatChoices), kFieldUnknownFirst),
    Records("Sensor", 96, 6, 164, kSensor),
    Text("edtSiteName", 1082, 20),
    Repeat(IPv4("edtIPAccept#", 1102), 5),
    Records("DIO#", 1158, 2, 14, kDIO),
    WithFlags(I16("spnSIMPIN", 1188, 0, 9999), kFieldSecret),
    Text("edtSMSPrimary", 1190, 16),
    List("cbxIPMode", 1206, kIPModeChoices),
    Text("edtSMSSecondary", 1208, 16),
    I16("spnNumSamplesToReport", 1224, 0, 32767),
    WithScale(I16("edtUTCOffset", 1226, -720, 840), 60),
    I16("spnDataBlockFormat", 1228, 0, 15),
    List("cbxRS232Speed", 1230, kSpeedTo38400Choices),
    List("cbxPowerSource", 1232, kPowerSourceChoices),
    List("cbxCameraResolution", 1234, kCameraResolutionChoices),
    Named(Records("Channel#", 1236, 3, 14, kChannel), kChannelNames),
    Flag("chkWXT5x0", 1278),
};

} // namespace

// Visible to other source files only because the included header declares it extern; a constexpr
// object is otherwise local to its file.
constexpr TImageLayout kK6Layout{"Tamrix K6", "TfrCfgTamrixK6", kK6ImageSize, kFields};
static_assert(kK6Layout.Size == 1280, "the K6 image is 1,280 bytes");
// A fourth channel record, for example, would end at 1236 + 4 * 14 = 1292, past the 1280 bytes,
// and be caught here.
static_assert(LayoutInBounds(kK6Layout), "a K6 field lies outside its record or image");
