/*
 * Describes the K4 image as constant rows that tie a control name to a byte offset, a type and,
 * where needed, limits or choices. Offsets in kSensor count from the start of a sensor record, and
 * kFields places four such records in the image. kK4Layout joins the rows to the image size, which
 * is checked at compile time.
 */
#include "K4Image.h"

#include "ImageChoices.h"
#include "ImageGroups.h"
#include "ModelPlans.h"

namespace {

using namespace ImageRow;

// The codes are this model's own: Alarm is 2 here but 6 in the K6 table.
constexpr TImageChoice kDIOModeChoices[] = {
    {0, "Disabled"}, {1, "Schedule"}, {2, "Alarm"}, {3, "Permanent ON"}, {4, "On Transmit"},
};
constexpr TImageChoice kSourceChoices[] = {
    {0, "0. Disabled"},         {1, "1. Analog In 1"},       {2, "2. Analog In 2"},    {3, "3. Pulse Input 1"},
    {4, "4. Pulse Input 2"},    {5, "5. Auto Pulse on DI1"}, {6, "6. Auto Pulse on DI2"}, {7, "7. Freq Input 1"},
    {8, "8. Freq Input 2"},     {9, "9. Up/Down Counter"},   {10, "10. Database Loc"}, {11, "11. DC power"},
    {12, "12. SDI-12"},         {13, "13. Supply Voltage"},
};

// Bytes 14 and 15 are one word: the mode in the low byte, the logging flags
// in bits 0-3 of the high byte; bits 4-7 of that byte are kept.
// Picking a source turns a multiplier of 0 into 1.
constexpr const char* kFromSource[] = {"cboSensorSource"};

// Sensor n, counted from 0, starts at 8 + 164 * n, so the second sensor's name lies at 8 + 164 + 2
// = 174.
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
    List("cboSDI12Address", 162, kDigitChoices, TFieldKind::UInt8),
    List("cboSDI12Variable", 163, kVariable1To10Choices, TFieldKind::UInt8),
};

// Has to match the name of the mode row in kFields; rename both together.
constexpr const char* kFromDIOMode[] = {"cbxDIOMode"};

// The UTC offset limits are in the stored unit: -720 and 840 divided by the scale of 60 are -12
// and 14.
constexpr TImageField kFields[] = {
    WithFlags(I16("spnPINCode", 2, 0, 9999), kFieldSecret),
    List("cbxScanMode", 4, kScanModeChoices),
    I16("spnScanRate", 6, 0, 1440),
    Records("Sensor", 8, 4, 164, kSensor),
    Text("edtSiteName", 664, 20),
    // 1 while the digital output mode at 726 is not Disabled.
    // 1 for any mode but Disabled: set when the mode is.
    WithFlags(Dependent(Flag("DIOEnabled", 722), kFromDIOMode), kFieldDerived),
    List("cbxDIOPolarity", 724, kPolarityChoices),
    List("cbxDIOMode", 726, kDIOModeChoices),
    I16("spnDIODuration", 728, 0, 1440),
    I16("spnDIOInterval", 730, 0, 1440),
    Hhmm("dtpDIOStart", 732),
    Hhmm("dtpDIOEnd", 734),
    WithScale(I16("edtUTCOffset", 740, -720, 840), 60),
    WithFlags(List("cboDateFormat", 742, kDateFormatChoices), kFieldUnknownFirst),
    List("cbxRS232Speed", 744, kSpeedTo38400Choices),
    I16("spnBaseAddress", 746, 0, 32767),
    I16("spnGatewayOffset", 748, 0, 32767),
    I16("spnSupplyLogRate", 752, 0, 1440),
    I16("spnTempLogRate", 754, 0, 1440),
    WithFlags(U32("lblConfigurationVersion", 760), kFieldStamp),
};

} // namespace

// The extern declaration in the header gives this constexpr object external linkage; without it
// the name would be local to this file.
constexpr TImageLayout kK4Layout{"Tamrix K4", "TfrCfgTamrixK4", kK4ImageSize, kFields};
static_assert(kK4Layout.Size == 768, "the K4 image is 768 bytes");
// A fifth sensor, for example, would end at 8 + 5 * 164 = 828, past the image, and stop the build.
static_assert(LayoutInBounds(kK4Layout), "a K4 field lies outside its record or image");
