/*
 * Describes, purely as compile-time data, where the settings of the configuration image lie. A row
 * ties a control's name to a byte offset, a storage form and, where given, a range or a list of
 * choices. Sensor, alarm and FTP settings repeat, so each group has its own table with offsets
 * counted from the start of its record, and kFields places those tables in the image with Records.
 * kBrellowFXLayout joins the rows to the image size, and the static_asserts stop the build when
 * the two disagree.
 */
#include "BrellowFXImage.h"

#include "ImageChoices.h"
#include "ImageGroups.h"
#include "ModelPlans.h"

namespace {

using namespace ImageRow;

// In the choice tables the number is the value stored in the image and the string is what the list
// shows.
constexpr TImageChoice kModemBandChoices[] = {{0, "Automatic"}, {1, "850MHz"}, {2, "2100MHz"}};

// These numbers differ from the ones in BrellowImage.cpp: 5 is a change of state here but a
// database location there, so the two tables cannot be shared.
constexpr TImageChoice kSourceChoices[] = {
    {0, "0. Disabled"},        {1, "1. Analog In"},          {2, "2. Pulse In"},
    {3, "3. Auto Pulse"},      {4, "4. Frequency"},          {5, "5. Change of State"},
    {6, "6. Database Loc."},   {7, "7. FP Database Loc."},   {8, "8. RSSI"},
    {9, "9. Supply"},          {10, "10. Temperature"},      {11, "11. Modbus 2 Byte Short"},
    {12, "12. Modbus 4 Byte Float"}, {13, "13. Day To Now Total"}, {14, "14. Year To Date Total "},
    {15, "15. Running Total"},
};

constexpr TImageChoice kFileTypeChoices[] = {
    {0, "0. Disabled"}, {1, "1. CSV"}, {2, "2. TXT"}, {3, "3. XML"}, {4, "4. Custom"},
};

// Choosing a source turns a multiplier of 0 into 1, and a pulse source
// (counting from zero) sets the offsets to 0.
constexpr const char* kFromSource[] = {"cboSensorSource"};
// The announcement follows the "permanent" connection the user sets.
constexpr const char* kFromForceConnect[] = {"chkForceConnect"};

// Offsets count from the start of an 80-byte record. Sensor 3 begins at 364 + 2 x 80 = 524, so its
// edtMultiplier lies at 524 + 40 = 564. The word at 68 is split into single bits, of which bit 2
// has no row, while cbxSMSEnable has the word at 70 to itself.
constexpr TImageField kSensor[] = {
    List("cboSensorSource", 0, kSourceChoices),
    List("cboSensorProcessMode", 2, kProcessModeLongChoices),
    List("cboDisplayFormat", 4, kDisplayFormatChoices),
    I16("spnSampleRate", 6, 0, 1440),
    Text("edtSensorName", 8, 20),
    Text("edtUnits", 28, 8),
    I16("spnNormalLogRate", 36, 0, 1440),
    // 0 only for an event-logged pulse sensor without routine logging; the
    // editor gives the control the minimum 1 for every other sensor.
    I16("spnAlarmLogRate", 38, 0, 32767),
    Dependent(F32("edtMultiplier", 40), kFromSource),
    Dependent(F32("edtOffset", 44), kFromSource),
    Dependent(F32("edtCalibOffset", 48), kFromSource),
    F32("edtRejectLow", 52),
    F32("edtRejectHigh", 56),
    F32("edtCounterLimit", 60),
    F32("edtLogHysteresis", 64),
    Bit("cbxLogMin", 68, 0),
    Bit("cbxLogMax", 68, 1),
    Bit("cbxLogFlow", 68, 3),
    Bit("cbxLogCheckCount", 68, 4),
    Flag("cbxSMSEnable", 70),
    I16("spnFirstDeltaLogHour", 72, 0, 23),
    I16("spnDeltaLogRate", 74, 0, 1440),
    List("cboAnalogueInputRange", 76, kInputRangeChoices),
};

// One row of the alarm grid; "Call" shows bit 0 inverted.
constexpr TImageField kAlarm[] = {
    Flag("Enable", 0),
    I16("DurMins", 2, 0, 1440),
    F32("Trigger", 4),
    F32("Reset", 8),
    I16("Sensor", 12, 0, 6),
    WithFlags(Bit("Call", 14, 0), kFieldInverted),
    Bit("SMS", 14, 1),
    I16("CommsIntMins", 16, 0, 1440),
};

// The FTP fields come from a shared builder that is given this model's file types. kFields lays
// the result out twice, 200 bytes apart.
constexpr auto kFTP = FTPBlockFields(kFileTypeChoices);

// Offsets are bytes and a register is two bytes, so offset 64 (edtAPN) is register 1960 + 32 =
// 1992. The repeated blocks must end where the next row starts: six sensors of 80 bytes from 364
// end at 844, six alarms of 20 from 852 end at 972, and two FTP blocks of 200 from 1172 end at
// 1572. Bytes 58-63, 358-363 and 1588-1611 have no row. edtUTCOffset is held in minutes; its range
// of -720 to 840 is -12 to 14 hours at the scale of 60.
constexpr TImageField kFields[] = {
    // General section (mask 0x01)
    Text("edtSiteName", 0, 20),
    I16("spnDayTotalStartHour", 20, 0, 23),
    List("cbxPowerMode", 22, kPowerModeRS232Choices),
    Hhmm("dtpPowerStart", 24),
    Hhmm("dtpPowerEnd", 26),
    I16("spnPowerDuration", 28, 0, 1440),
    I16("spnPowerOnInterval", 30, 0, 1440),
    I16("spnPowerOffInterval", 32, 0, 1440),
    I16("spnPowerAlarmInterval", 34, 0, 1440),
    List("cboYearTotalStartMonth", 36, kMonthChoices),
    WithScale(I16("edtUTCOffset", 38, -720, 840), 60),
    WithFlags(List("cboDateFormat", 40, kDateFormatChoices), kFieldUnknownFirst),
    List("cboLanguage", 42, kLanguageChoices),
    // Comms section (mask 0x08)
    List("cbxRS232Speed", 44, kSpeedTo38400Choices),
    List("cbxHostType", 46, kHostTypeChoices),
    I16("spnDataForwardChar", 48, 0, 32767),
    I16("spnDataForwardTime", 50, 0, 32767),
    Flag("chkTerminalEcho", 52),
    Flag("chkInhibitUserPrompts", 54),
    Flag("chkForwardSMS", 56),
    Text("edtAPN", 64, 40),
    Text("edtUsername", 104, 40),
    WithFlags(Text("edtPassword", 144, 40), kFieldSecret),
    Text("edtPrimaryHostName", 184, 40),
    U16("spnPrimaryPort", 224),
    Text("edtSecondaryHostName", 226, 40),
    U16("spnSecondaryPort", 266),
    Hhmm("dtpCommsStart", 268),
    Hhmm("dtpCommsEnd", 270),
    I16("spnCommsDuration", 272, 0, 32767),
    I16("spnCommsOnInterval", 274, 0, 1440),
    I16("spnCommsOffInterval", 276, 0, 1440),
    I16("spnCommsAlarmInterval", 278, 5, 1440),
    Flag("chkDualBaseMode", 280),
    List("cbxConnectionMode", 282, kConnectionModeChoices),
    List("cbxIPMode", 284, kIPModeFTPChoices),
    FlagPositive("chkConnectOnStart", 286),
    Flag("chkForceConnect", 288),
    Flag("chkDINConnectReq", 290),
    Flag("chkAddressFromSerNum", 292),
    I16("spnAddressOffset", 294, 0, 32767),
    I16("spnBaseAddress", 296, 0, 32767),
    Dependent(Flag("chkInhibitAnnouncement", 298), kFromForceConnect),
    I16("spnTCPServerUpTime", 300, 0, 1440),
    Flag("chkTCPServerModeOnly", 302),
    I16("spnGatewayOffset", 304, 0, 32767),
    Flag("chkLogCommsDiags", 306),
    Repeat(IPv4("edtIPAccept#", 308), 5),
    WithFlags(I16("spnSIMPIN", 328, 0, 9999), kFieldSecret),
    List("cbxModemBand", 330, kModemBandChoices),
    FlagPositive("chkPrimaryUseDNS", 332),
    FlagPositive("chkSecondaryUseDNS", 334),
    Flag("cbxInterPortGateway", 336),
    I16("spnGatewayRange", 338, 1, 10000),
    Flag("cbxRS232OnlyGateway", 340),
    Text("edtGDSPSMSNo", 342, 16),
    // Sensor records 1-3 (mask 0x10) and 4-6 (mask 0x20)
    Records("Sensor", 364, 6, 80, kSensor),
    I16("spnRSSILogRate", 844, 0, 1440),
    I16("spnSupplyLogRate", 846, 0, 1440),
    I16("spnTempLogRate", 848, 0, 1440),
    I16("spnSlaveLogDataCheckRate", 850, 0, 1440),
    // Alarm records (mask 0x40)
    Records("Alarm", 852, 6, 20, kAlarm),
    // User values and SMS numbers (mask 0x02)
    Repeat(I16("spnUserCfg#", 972, 0, 32767), 20),
    Repeat(Text("edtSMS#", 1012, 16), 10),
    // FTP blocks (mask 0x80)
    Named(Records("FTP#", 1172, 2, 200, kFTP), kFTPBlockNames),
    // Tail (mask 0x04)
    Flag("chkNetworkClockSync", 1572),
    Hhmm("dtpGPSStart", 1574),
    Hhmm("dtpGPSEnd", 1576),
    I16("spnGPSDuration", 1578, 0, 1440),
    I16("spnGPSOnInterval", 1580, 0, 1440),
    WithFlags(I16("GPSOffInterval", 1582), kFieldDisplayOnly),
    I16("spnGPSAlarmInterval", 1584, 0, 1440),
    I16("spnGPSLogRate", 1586, 0, 1440),
    WithFlags(U32("lblConfigurationVersion", 1612), kFieldStamp),
};

} // namespace

// A constexpr object at namespace scope has internal linkage by default; the extern declaration in
// the included header is what lets other files link to this one.
constexpr TImageLayout kBrellowFXLayout{"Brellow FX", "TfrCfgBrellowFX", kBrellowFXImageSize, kFields};
static_assert(kBrellowFXLayout.Size == 1616, "the Brellow FX image is 1,616 bytes");
// The last row starts at 1612 and takes four bytes, so it ends exactly at the image size.
static_assert(LayoutInBounds(kBrellowFXLayout), "a Brellow FX field lies outside its record or image");
