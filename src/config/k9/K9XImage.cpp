/*
 * Maps the K9X configuration image and its separate lookup-table block in constant tables of
 * offsets, codes and ranges. Records nest here: the image holds 20 sensors, and each sensor holds
 * its own six alarms, so an alarm's address is the sum of three offsets. Choice lists and record
 * tables come first because kFields and the two layouts are built from them at compile time. Some
 * names also occur in the K9FX tables with other offsets and codes; the unnamed namespace keeps
 * the two sets apart.
 */
#include "K9XImage.h"

#include "ImageChoices.h"
#include "K9Choices.h"
#include "ModelPlans.h"

namespace {

// An end time before its start is set to the start at the page check
// (the user is told): each end follows its start.
constexpr const char* kFromPowerStart[] = {"dtpPowerStart"};
constexpr const char* kFromCommsStart[] = {"dtpCommsStart"};
constexpr const char* kFromCameraStart[] = {"dtpCameraStart"};
// Spelled with the # exactly as the start row in kDigOut, so that each output's end time refers to
// its own start.
constexpr const char* kFromDIOStart[] = {"dtpDIO#Start"};

using namespace ImageRow;

constexpr TImageChoice kPowerModeChoices[] = {{0, "None"}, {1, "Partial Save"}, {2, "Full Save"}, {3, "RS232 Only"}};
constexpr TImageChoice kAOutSourceChoices[] = {
    {0, "Fixed"},      {1, "Sensor 1"},   {2, "Sensor 2"},   {3, "Sensor 3"},   {4, "Sensor 4"},   {5, "Sensor 5"},
    {6, "Sensor 6"},   {7, "Sensor 7"},   {8, "Sensor 8"},   {9, "Sensor 9"},   {10, "Sensor 10"}, {11, "Sensor 11"},
    {12, "Sensor 12"}, {13, "Sensor 13"}, {14, "Sensor 14"}, {15, "Sensor 15"}, {16, "Sensor 16"}, {17, "Sensor 17"},
    {18, "Sensor 18"}, {19, "Sensor 19"}, {20, "Sensor 20"},
};
// Only two codes exist here, without a choice of voltage or current; codes 2 and 3 of the K9FX
// list have no entry.
constexpr TImageChoice kAOutModeChoices[] = {{0, "Current Value"}, {1, "Last Logged"}};
constexpr TImageChoice kSourceChoices[] = {
    {0, "0. Disabled"},           {1, "1. Analog In 1"},        {2, "2. Analog In 2"},
    {3, "3. Analog In 3"},        {4, "4. Analog In 4"},        {5, "5. Pulse In 1"},
    {6, "6. Pulse In 2"},         {7, "7. Pulse In 3"},         {8, "8. Pulse In 4"},
    {9, "9. Auto Pulse 1"},       {10, "10. Auto Pulse 2"},     {11, "11. Auto Pulse 3"},
    {12, "12. Auto Pulse 4"},     {13, "13. Frequency 1"},      {14, "14. Frequency 2 "},
    {15, "15. Up/Down Encoder"},  {16, "16. High-Speed Serial"}, {17, "17. Database Loc."},
    {18, "18. FP Database Loc"},  {19, "19. SDI-12"},           {20, "20. Quadrature"},
    {21, "21. DC Power Input"},   {22, "22. Battery"},          {23, "23. Supply"},
    {24, "24. Temperature"},      {25, "25. RSSI"},             {26, "26. Derived"},
    {27, "27. Change of State 1"}, {28, "28. Change of State 2"}, {29, "29. Change of State 3"},
    {30, "30. Change of State 4"},
};

// The rows start at byte 2; bytes 0-1 of the 14-byte record have no row. Four records from byte
// 100 end at 156, where the APN text begins. The start time of the second output lies at 100 + 14
// + 10 = 124.
constexpr TImageField kDigOut[] = {
    List("cboDIO#Polarity", 2, kDIOPolarityChoices),
    List("cboDIO#Mode", 4, kDIOModeChoices),
    I16("spnDIO#Duration", 6, 0, 32767),
    I16("spnDIO#Interval", 8, 0, 1440),
    Hhmm("dtpDIO#Start", 10),
    Dependent(Hhmm("dtpDIO#End", 12), kFromDIOStart),
};

// The two reals are six-byte decimals, not four-byte floats, so the trigger fills bytes 4-9 and
// the reset level 10-15. In that format 25.5 is stored as hex 25 50 00 00 00 82: the digits, a
// zero sign byte and the exponent 1 + 129 = 130. The third alarm of the second sensor starts at
// 2000 + 400 + 160 + 2 x 40 = 2640.
constexpr TImageField kAlarm[] = {
    Flag("cbxEnable#", 0),
    DecF("edtTrigger#", 4),
    DecF("edtReset#", 10),
    I16("spnDuration#", 16, 0, 1440),
};

// The word at +22 holds the mode in bits 0-7 and the logging flags in bits
// 8-11 (12-15 kept); the word at +62 the SDI-12 address (low byte) and
// variable (high byte).
// Picking a source turns a multiplier of 0 into 1.
constexpr const char* kFromSource[] = {"cboSensorSource"};

// Fields that share a word must be written without disturbing their neighbours. At 22, mode code 2
// with minimum and deviation logging is 2 + 256 + 1024 = 1282; at 62, an address value of 3 with a
// variable value of 1 is 3 + 256 = 259. The six alarms of 40 bytes start at 160 and end at 400,
// the exact record size, so neither the count nor the alarm size can grow without moving the next
// sensor.
constexpr TImageField kSensor[] = {
    List("cboSensorSource", 0, kSourceChoices),
    Text("edtSensorName", 2, 20),
    WithChoices(Bits("cboSensorMode", 22, 0, 8), kProcessModeChoices),
    Bit("cbxLogMin", 22, 8),
    Bit("cbxLogMax", 22, 9),
    Bit("cbxLogDev", 22, 10),
    Bit("cbxLogFlow", 22, 11),
    Dependent(DecF("edtMultiplier", 24), kFromSource),
    DecF("edtOffset", 30),
    I16("spnLogRate", 42, 0, 1440),
    DecF("edtRejectLow", 44),
    DecF("edtRejectHigh", 50),
    DecF("edtLogHysteresis", 56),
    WithChoices(Bits("cboSDI12Address", 62, 0, 8), kDigitChoices),
    WithChoices(Bits("cboSDI12Variable", 62, 8, 8), kVariable1To10Choices),
    Flag("cbxVoiceEnable", 64),
    Text("edtUnits", 66, 8),
    I16("spnDailyEventLogHour", 74, 0, 23),
    I16("spnLogMult", 78, 1, 32767),
    Records("Alarm", 160, 6, 40, kAlarm),
};

// Spin edits of the general pages: all start at 0; intervals are minutes
// up to a day, durations seconds (the camera's up to 1440).
constexpr TImageField kFields[] = {
    // At most 19 characters and the NUL, so bytes 20-21 are never written.
    Text("edtSiteName", 0, 22, 19),
    WithFlags(I16("spnPINCode", 22, 0, 9999), kFieldSecret),
    List("cboPowerMode", 24, kPowerModeChoices),
    List("cboPowerSource", 26, kPowerSourceChoices),
    Records("DigOut#", 100, 4, 14, kDigOut),
    Text("edtAPN", 156, 30),
    Text("edtUsername", 186, 30),
    WithFlags(Text("edtPassword", 216, 30), kFieldSecret),
    Text("edtPrimaryIP", 246, 16),
    U16("spnPrimaryPort", 262),
    I16("spnBaseAddress", 264, 0, 32767),
    Text("edtSecondaryIP", 266, 16),
    U16("spnSecondaryPort", 282),
    I16("spnMaxVoiceCycles", 284, 0, 10),
    I16("spnCommsDuration", 288, 0, 32767),
    I16("spnCommsInterval", 290, 0, 1440),
    Hhmm("dtpCommsStart", 292),
    Dependent(Hhmm("dtpCommsEnd", 294), kFromCommsStart),
    List("cboConnectionMode", 298, kConnectionModeChoices),
    I16("spnCommsAlarmInterval", 300, 0, 1440),
    I16("spnGatewayOffset", 302, 0, 32767),
    Flag("chkSerialNumAsAddress", 304),
    I16("spnAddressOffset", 306, 0, 32767),
    Flag("chkDualBaseMode", 308),
    List("cboIPMode", 310, kIPModeChoices),
    // One word, two meanings chosen by the IP mode at 310.
    WithFlags(I16("spnTCPServerUpTime", 312, 0, 1440), kFieldUnion),
    WithFlags(Flag("chkInhibitUDPAnnouncement", 312), kFieldUnion),
    Flag("chkTCPServerModeOnly", 314),
    WithFlags(List("cboDateFormat", 506, kDateFormatChoices), kFieldUnknownFirst),
    List("cboRS232Speed", 510, kSpeedTo38400Choices),
    WithFlags(I16("spnSIMPIN", 514, 0, 9999), kFieldSecret),
    Repeat(IPv4("edtIPAccept#", 516), 5),
    Text("edtSMSPrimary", 536, 16),
    Text("edtSMSSecondary", 552, 16),
    I16("spnNumSamplesToReport", 568, 0, 32767),
    WithScale(I16("edtUTCOffset", 570, -720, 840), 60),
    I16("spnDataBlockFormat", 572, 0, 15),
    List("cboCameraResolution", 574, kCameraResolutionChoices),
    I16("spnPowerDuration", 576, 0, 32767),
    I16("spnPowerInterval", 578, 0, 1440),
    Hhmm("dtpPowerStart", 580),
    Dependent(Hhmm("dtpPowerEnd", 582), kFromPowerStart),
    List("cboAOutSource", 584, kAOutSourceChoices),
    List("cboAOutMode", 586, kAOutModeChoices),
    DecF("edtAOutZero", 588),
    DecF("edtAOutSpan", 594),
    Flag("chkCameraUseAlarms", 600),
    I16("spnCameraDuration", 602, 0, 1440),
    I16("spnCameraInterval", 604, 0, 1440),
    Hhmm("dtpCameraStart", 606),
    Dependent(Hhmm("dtpCameraEnd", 608), kFromCameraStart),
    Flag("chkLogCommsDiagnostics", 610),
    Flag("chkCameraAlmsEnableSchedule", 612),
    Flag("chkCameraDIO4Control", 614),
    WithFlags(U32("lblConfigurationVersion", 616), kFieldStamp),
    Repeat(I16("spnUserCfg#", 620, 0, 32767), 10),
    Repeat(Text("edtSMS#", 640, 16), 10),
    Repeat(Text("edtUserMsg#", 800, 40), 20),
    Records("Sensor", 2000, 20, 400, kSensor),
};

// At most 319 rows of an input and an output value; the row count sits at the end.
constexpr TImageField kRow[] = {
    I32("Input", 0),
    I32("Output", 4),
};

// 319 rows of 8 bytes take bytes 0-2551, bytes 2552-2557 have no row, and the count fills the last
// word of the block. The limit of the count must stay equal to the number of records, or it could
// name rows that do not exist.
constexpr TImageField kLookupFields[] = {
    Records("Row", 0, 319, 8, kRow),
    I16("RowCount", 2558, 0, 319),
};

} // namespace

constexpr TImageLayout kK9XLayout{"Tamrix K9X", "TfrCfgTamrixK9X", kK9XImageSize, kFields};
// Registers 3000-7999 are 5,000 words of two bytes. The sensors end on the same figure: 2000 + 20
// x 400 = 10000.
static_assert(kK9XLayout.Size == 10000, "the K9X image is 10,000 bytes");
// With the sensors filling the image to its last byte, a 21st record would end at 10400, the kind
// of change this stops at compile time.
static_assert(LayoutInBounds(kK9XLayout), "a K9X field lies outside its record or image");

constexpr TImageLayout kK9XLookupLayout{"Tamrix K9X lookup table", "TfrCfgTamrixK9X", kK9XLookupBlockSize,
                                        kLookupFields};
static_assert(kK9XLookupLayout.Size == 2560, "the K9X lookup block is 2,560 bytes");
static_assert(LayoutInBounds(kK9XLookupLayout), "a lookup-table field lies outside the block");
