/*
 * Holds the field table of the Brellow image, built from row helpers like those of the FX table
 * but with its own offsets and storage forms. Sensor records contain alarm records, so the
 * position of an alarm setting is a sum of nested offsets. The table is constant data:
 * kBrellowLayout publishes it, and the static_asserts check it during the build.
 */
#include "BrellowImage.h"

#include "ImageChoices.h"
#include "ImageGroups.h"
#include "ModelPlans.h"

namespace {

using namespace ImageRow;

constexpr TImageChoice kSourceChoices[] = {
    {0, "0. Disabled"},  {1, "1. Analog In"},      {2, "2. Pulse In"},          {3, "3. Auto Pulse"},
    {4, "4. Frequency"}, {5, "5. Database Loc."}, {6, "6. F.P. Database Loc."},
};

// The RS232 speed is stored as the list index + 1.
constexpr TImageChoice kSpeedChoices[] = {
    {1, "1200"}, {2, "2400"}, {3, "4800"}, {4, "9600"}, {5, "19200"}, {6, "38400"},
};

// The word at 14 holds the processing mode in its low byte and the logging
// flags in bits 8-11; bits 12-15 are kept.
// Picking a source turns a multiplier of 0 into 1.
constexpr const char* kFromSource[] = {"cboSensorSource"};

// Offsets count from the start of a 164-byte sensor record, and the alarms nest inside it: alarm 2
// of sensor 2 starts at 260 + 164 + 92 + 34 = 550. The two alarms end at 92 + 68 = 160, where
// cbxVoiceEnable follows. In the word at 14, mode 2 with cbxLogMin and cbxLogFlow set is 2 + 256 +
// 2048 = 0x0902.
constexpr TImageField kSensor[] = {
    List("cboSensorSource", 0, kSourceChoices),
    Text("edtSensorName", 2, 12),
    WithChoices(Bits("cboSensorMode", 14, 0, 8), kProcessModeChoices),
    Bit("cbxLogMin", 14, 8),
    Bit("cbxLogMax", 14, 9),
    Bit("cbxLogDev", 14, 10),
    Bit("cbxLogFlow", 14, 11),
    Dependent(DecF("edtMultiplier", 18), kFromSource),
    DecF("edtOffset", 24),
    DecF("edtReject", 62),
    I16("spnLogRate", 82, 0, 1440),
    I16("spnLogMult", 84, 1, 32767),
    Records("Alarm", 92, 2, 34, kDecimalAlarmFields),
    Flag("cbxVoiceEnable", 160),
};

// Shared by the two rows at offset 92, so that a change of cbxIPMode reaches both.
constexpr const char* kFromIPMode[] = {"cbxIPMode"};

// Offsets are bytes, two to a register, so the sensors at 260 start at register 1920 + 130 = 2050.
// Four records of 164 bytes end at 916. Not every byte has a row: 916-933, 970-1171 and 1188-1275
// are the larger gaps.
constexpr TImageField kFields[] = {
    Text("edtSiteName", 0, 20),
    List("cbxPowerMode", 22, kPowerModeChoices),
    Text("edtAPN", 24, 30),
    Text("edtPrimaryIP", 54, 16),
    U16("spnPrimaryPort", 70),
    I16("spnBaseAddress", 72, 0, 32767),
    Text("edtSecondaryIP", 74, 16),
    U16("spnSecondaryPort", 90),
    // One word, two meanings chosen by the IP mode at 964: choosing a mode
    // writes the word in the meaning of that mode.
    WithFlags(Dependent(I16("spnTCPServerUpTime", 92, 0, 1440), kFromIPMode), kFieldUnion),
    WithFlags(Dependent(Flag("chkInhibitUDPAnnouncement", 92), kFromIPMode), kFieldUnion),
    I16("spnCommsDuration", 94, 0, 32767),
    I16("spnCommsOnInterval", 96, 0, 1440),
    I16("spnCommsOffInterval", 98, 0, 1440),
    Hhmm("dtpCommsStart", 100),
    Hhmm("dtpCommsEnd", 102),
    Flag("chkConnectOnStart", 104),
    List("cbxConnectionMode", 106, kConnectionModeChoices),
    I16("spnGatewayOffset", 108, 0, 32767),
    Text("edtUsername", 110, 30),
    WithFlags(Text("edtPassword", 140, 30), kFieldSecret),
    List("cbxHostType", 170, kHostTypeChoices),
    List("cbxRS232Speed", 172, kSpeedChoices),
    WithFlags(List("cboDateFormat", 178, kDateFormatChoices), kFieldUnknownFirst),
    Repeat(IPv4("edtIPAccept#", 182), 5),
    Text("edtSMSPrimary", 202, 18, 15),
    Text("edtSMSSecondary", 220, 18, 15),
    WithScale(I16("edtUTCOffset", 238, -720, 840), 60),
    WithFlags(I16("spnSIMPIN", 240, 0, 9999), kFieldSecret),
    Flag("chkSerialNumAsAddress", 246),
    I16("spnAddressOffset", 248, 0, 32767),
    Flag("chkDualBaseMode", 250),
    I16("spnSupplyLogRate", 252, 0, 1440),
    I16("spnRSSILogRate", 254, 0, 1440),
    I16("spnTempLogRate", 256, 0, 1440),
    Flag("chkDiagLogEnable", 258),
    Records("Sensor", 260, 4, 164, kSensor),
    I16("spnPowerDuration", 934, 0, 1440),
    I16("spnPowerOnInterval", 936, 0, 1440),
    I16("spnPowerOffInterval", 938, 0, 1440),
    Hhmm("dtpPowerStart", 940),
    Hhmm("dtpPowerEnd", 942),
    Repeat(I16("spnUserCfg#", 944, 0, 32767), 10),
    List("cbxIPMode", 964, kIPModeChoices),
    Flag("chkDINConnectReq", 968),
    Text("edtGDSPSMSNo", 1172, 16),
    WithFlags(U32("lblConfigurationVersion", 1276), kFieldStamp),
};

} // namespace

// Needs the extern declaration from BrellowImage.h to be visible here, since constexpr alone would
// keep the object private to this file.
constexpr TImageLayout kBrellowLayout{"Brellow", "TfrCfgBrellow", kBrellowImageSize, kFields};
// Registers 1920 to 2559 are 640 registers of two bytes, which gives the 1,280.
static_assert(kBrellowLayout.Size == 1280, "the Brellow image is 1,280 bytes");
static_assert(LayoutInBounds(kBrellowLayout), "a Brellow field lies outside its record or image");
