#include "K8EditorLayout.h"

#include "ImageChoices.h"
#include "K8Image.h"

namespace {

using namespace ImageRow;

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
constexpr TImageChoice kBaudRateChoices[] = {
    {0, "1200"}, {1, "2400"}, {2, "4800"}, {3, "9600"}, {4, "19200"}, {5, "38400"}, {6, "57600"}, {7, "115200"},
};
constexpr TImageChoice kDataBitsChoices[] = {{7, "7"}, {8, "8"}, {9, "9"}};
constexpr TImageChoice kSSIParityChoices[] = {{0, "None"}, {1, "Odd"}, {2, "Even"}};
constexpr TImageChoice kStopBitsChoices[] = {{1, "1"}, {2, "2"}};
constexpr TImageChoice kSSIProtocolChoices[] = {{64, "Modbus RTU"}, {128, "Modbus TCP"}};
constexpr TImageChoice kMeasureCommandChoices[] = {{0, "M"}, {1, "C"}, {2, "CC"}};
constexpr TImageChoice kChannelChoices[] = {{0, "Disabled"}, {1, "DBA"}, {2, "DBB"}, {3, "SSI"}};
constexpr TImageChoice kEndiannessChoices[] = {{0, "Little"}, {1, "Big"}};
constexpr TImageChoice kRoleChoices[] = {{0, "Master"}, {1, "Slave"}};
constexpr TImageChoice kFunctionCodeChoices[] = {
    {1, "0x01 - Read Coils"},
    {2, "0x02 - Read Discrete Inputs"},
    {3, "0x03 - Read Holding Registers"},
    {4, "0x04 - Read Input Registers"},
    {5, "0x05 - Write Single Coil"},
    {6, "0x06 - Write Single Register"},
    {7, "0x07 - Read Exception Status"},
    {15, "0x0F - Write Multiple Coils"},
    {16, "0x10 - Write Multiple Registers"},
    {17, "0x11 - Report Slave ID"},
    {23, "0x17 - Read and Write Registers"},
};

// A Period Average's duration is the normal log rate: it follows the rate
// and the choice of the mode (the sensor's process mode, a field of the
// frame's own, which tells the two period averages apart).
constexpr const char* kFromRateAndMode[] = {"spnNormalLogRate", "cboSensorProcessMode"};
// A newly chosen source (the frame's field of the source list and the
// device and variable lists) brings a zero multiplier to 1.0.
constexpr const char* kFromSource[] = {"cboSensorSource"};

constexpr TImageField kSensor[] = {
    F32("edtCalibOffset", 0),
    F32("edtOffset", 4),
    Dependent(F32("edtMultiplier", 8), kFromSource),
    // The page takes 19 characters of a name and 7 of the units; a longer
    // stored text is held.
    Text("edtSensorName", 16, 21, 19),
    Text("edtUnits", 37, 11, 7),
    List("cboDisplayFormat", 48, kDisplayFormatChoices, TFieldKind::UInt8),
    F32("edtRejectLow", 76),
    F32("edtRejectHigh", 80),
    F32("edtLogHysteresis", 84),
    U16("spnSampleRate", 88, 0, 3600),
    U16("spnNormalLogRate", 90, 0, 1440),
    U16("spnAlarmLogRate", 92, 0, 1440),
    Dependent(U16("spnDuration", 94, 0, 1440), kFromRateAndMode),
    U16("spnFirstDeltaLogHour", 96, 0, 23),
    U16("spnDeltaLogRate", 98, 0, 1440),
    Bit("cbxLogMin", 100, 0),
    Bit("cbxLogMax", 100, 1),
    Bit("cbxLogFlow", 100, 2),
    Bit("cbxLogDev", 100, 3),
    Bit("cbxSMSEnable", 100, 5),
    Bit("cbxLogMinMaxTimes", 100, 6),
    // The series' catalogue codes have a dialog of their own; a sensor the
    // pages write gets the default of each empty code it uses, and each code
    // so touched ends with a NUL.
    WithFlags(Text("RirCodeValue", 50, 5, 4), kFieldDerived | kFieldWithRecord),
    WithFlags(Text("RirCodeMin", 55, 5, 4), kFieldDerived | kFieldWithRecord),
    WithFlags(Text("RirCodeMax", 60, 5, 4), kFieldDerived | kFieldWithRecord),
    WithFlags(Text("RirCodeDev", 65, 5, 4), kFieldDerived | kFieldWithRecord),
    WithFlags(Text("RirCodeFlow", 70, 5, 4), kFieldDerived | kFieldWithRecord),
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
    Text("edtSDI12DeviceName", 1, 16),
    List("cbxSDI12MeasureCmd", 20, kMeasureCommandChoices, TFieldKind::Int32),
    Text("edtCustomCommand", 34, 8),
};

constexpr TImageField kModbusDevice[] = {
    List("cboSerialChanSrc", 4, kChannelChoices, TFieldKind::UInt8),
    I32("spnSSIPollInt", 8, 0, 86400),
    I32("spnSSIStartOffset", 12, 0, 86400),
    List("cboSSIEndianness", 16, kEndiannessChoices, TFieldKind::Int32),
    List("cboAuthorityRole", 20, kRoleChoices, TFieldKind::Int32),
    I16("spnSSIAddress", 24, 1, 247),
    U16("spnSSIStartRegister", 28, 1, 9999),
    List("cboSSIFunctionCode", 30, kFunctionCodeChoices, TFieldKind::UInt8),
    Text("edtSSIName", 51, 14),
};

// Comms-module records, one per slot: the modem record, the serial port,
// the GOES alarm values, the two FTP servers and the Ethernet record.
constexpr TImageChoice kSerialDataBitsChoices[] = {{5, "5"}, {6, "6"}, {7, "7"}, {8, "8"}, {9, "9"}};
constexpr TImageChoice kSerialParityChoices[] = {{0, "None"}, {1, "Even"}, {2, "Odd"}};
constexpr TImageChoice kFlowControlChoices[] = {{0, "None"}, {1, "Hardware"}};
constexpr TImageChoice kSerialProtocolChoices[] = {{1, "Torvesk"}, {64, "Modbus RTU"}, {128, "Modbus TCP"}, {23, "GOES"}};
constexpr TImageChoice kFileTypeChoices[] = {{0, "CSV"}, {1, "ZRXP"}, {2, "MIS"}};
constexpr TImageChoice kFtpModeChoices[] = {{0, "Active"}, {1, "Passive"}};
constexpr TImageChoice kIPConfigChoices[] = {{0, "Static"}, {1, "DHCP"}};
constexpr TImageChoice kChannelModeChoices[] = {{0, "Disabled"}, {2, "TCP"}, {3, "UDP"}};
constexpr TImageChoice kChannelRoleChoices[] = {{0, "Server"}, {1, "Client"}};
constexpr TImageChoice kChannelProtocolChoices[] = {{1, "Torvesk"}, {128, "Modbus TCP"}};

// A secondary base only behind a primary: a primary the user takes away
// (no host, "0.0.0.0" or port 0) takes the secondary with it.
constexpr const char* kFromPrimaryBase[] = {"edtPrimaryHostName", "spnPrimaryPort"};

constexpr TImageField kCommsModule[] = {
    WithFlags(I16("spnSIMPIN1", 0, 0, 9999), kFieldSecret),
    U16("spnPrimaryPort", 4),
    Dependent(U16("spnSecondaryPort", 6), kFromPrimaryBase),
    Text("edtPrimaryHostName", 8, 32),
    Dependent(Text("edtSecondaryHostName", 40, 32), kFromPrimaryBase),
    Text("edtSNTPServerAddr", 72, 32),
    Text("edtAPN1", 104, 32),
    Text("edtUsername1", 136, 32),
    WithFlags(Text("edtPassword1", 168, 32), kFieldSecret),
    Bit("chkModemEnableSMS", 249, 2, 1),
    Bit("chkConnectOnStart1", 249, 4, 1),
    WithFlags(Bit("cbxTCPEnable", 249, 5, 1), kFieldInverted),
    I16("spnCommsDuration", 250, 0, 32767),
    I16("spnCommsOnInterval", 252, 0, 1440),
    I16("spnCommsOffInterval", 254, 0, 1440),
    I16("spnCommsAlarmInterval", 256, 0, 1440),
};

constexpr TImageField kSerialPort[] = {
    List("cboSerialMode", 0, kSSIModeChoices, TFieldKind::Int32),
    List("cboSerialBaudRate", 4, kBaudRateChoices, TFieldKind::Int32),
    List("cboSerialDataBits", 8, kSerialDataBitsChoices, TFieldKind::Int32),
    List("cboSerialParity", 12, kSerialParityChoices, TFieldKind::Int32),
    List("cboSerialStopBits", 16, kStopBitsChoices, TFieldKind::Int32),
    List("cboSerialFlowControl", 20, kFlowControlChoices, TFieldKind::Int32),
    List("cboSerialProtocol", 24, kSerialProtocolChoices, TFieldKind::Int32),
    U8("spnLeadingChars", 28),
    U8("spnTrailingChars", 29),
};

constexpr TImageField kGoesAlarm[] = {
    I32("spnGOESAlarmBufSize", 0, 0, 255),
    I32("spnGOESAlarmTimeout", 4, 0, 3600),
};

// A byte written 0 or 1, any non-zero byte reading as ticked.
constexpr TImageField ByteFlag(const char* name, quint32 offset)
{
    return Bits(name, offset, 0, 8, 1);
}

// The primary FTP server at +0 of a slot's pair, the secondary at +216.
constexpr TImageField kFtpServers[] = {
    List("cboFTPPrimaryFileType", 0, kFileTypeChoices, TFieldKind::Int32),
    Text("edtFTPPrimaryFileName", 4, 40),
    ByteFlag("cbxFTPPrimaryUseSerialNumber", 44),
    ByteFlag("cbxFTPPrimaryUseSiteName", 45),
    ByteFlag("cbxFTPPrimaryIncludeDateTime", 46),
    ByteFlag("cbxFTPPrimaryIncludeHeader", 47),
    ByteFlag("cbxFTPPrimaryUTCOffset", 48),
    List("rgpFTP1Mode", 49, kFtpModeChoices, TFieldKind::UInt8),
    Text("edtFTPPrimaryHostName", 56, 40),
    Text("edtFTPPrimaryUserName", 96, 30),
    WithFlags(Text("edtFTPPrimaryPassword", 126, 30), kFieldSecret),
    Text("edtFTPPrimaryPath", 156, 40),
    Bit("cbxPrimaryFTPEnable", 200, 0, 1),
    List("cboFTPSecondaryFileType", 216, kFileTypeChoices, TFieldKind::Int32),
    Text("edtFTPSecondaryFileName", 220, 40),
    ByteFlag("cbxFTPSecondaryUseSerialNumber", 260),
    ByteFlag("cbxFTPSecondaryUseSiteName", 261),
    ByteFlag("cbxFTPSecondaryIncludeDateTime", 262),
    ByteFlag("cbxFTPSecondaryIncludeHeader", 263),
    ByteFlag("cbxFTPSecondaryUTCOffset", 264),
    List("rgpFTP2Mode", 265, kFtpModeChoices, TFieldKind::UInt8),
    Text("edtFTPSecondaryHostName", 272, 40),
    Text("edtFTPSecondaryUserName", 312, 30),
    WithFlags(Text("edtFTPSecondaryPassword", 342, 30), kFieldSecret),
    Text("edtFTPSecondaryPath", 372, 40),
    Bit("cbxSecondaryFTPEnable", 416, 0, 1),
};

constexpr TImageField kEthernet[] = {
    // 4 whenever the editor writes any field of the comms slot, whatever its module.
    WithFlags(I32("EthRecordType", 0), kFieldDerived | kFieldWithRecord),
    List("cboEthIPConfig", 4, kIPConfigChoices, TFieldKind::Int32),
    Text("edtEthStaticIP", 8, 40),
    Text("edtEthStaticNetmask", 48, 40),
    Text("edtEthStaticGateway", 88, 40),
    // Modes 1 and 4 are older forms of "Disabled": they show as it, and are kept until a mode is picked.
    WithFlags(List("cboEthCh1Mode", 128, kChannelModeChoices, TFieldKind::Int32), kFieldUnknownFirst),
    List("cboEthCh1Role", 132, kChannelRoleChoices, TFieldKind::Int32),
    Text("edtEthCh1IP", 136, 40),
    U16("spnEthCh1Port", 176),
    List("cboEthCh1Protocol", 240, kChannelProtocolChoices, TFieldKind::Int32),
    WithFlags(List("cboEthCh2Mode", 244, kChannelModeChoices, TFieldKind::Int32), kFieldUnknownFirst),
    List("cboEthCh2Role", 248, kChannelRoleChoices, TFieldKind::Int32),
    Text("edtEthCh2IP", 252, 40),
    U16("spnEthCh2Port", 292),
    List("cboEthCh2Protocol", 356, kChannelProtocolChoices, TFieldKind::Int32),
};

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
    Records("CommsModule", 76, 2, 262, kCommsModule),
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
    Records("SerialPort", 664, 2, 32, kSerialPort),
    Records("GoesAlarm", 760, 2, 8, kGoesAlarm),
    Records("ModbusDevice", 776, 10, 68, kModbusDevice),
    Records("FtpServers", 1840, 2, 432, kFtpServers),
    Records("Ethernet", 3248, 2, 360, kEthernet),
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
    // SMS numbers. The byte at 15632 is 1 while SMS from unlisted numbers
    // are allowed: "Ignore" is ticked only for a 0 byte, and a tick writes
    // 0, no tick 1; any other byte reads as allowed and is kept until changed.
    Repeat(Text("edtSMS#", 13628, 21, 15), 10, 21),
    WithFlags(Bits("cbxDisableUnlistedSMS", 15632, 0, 8, 1), kFieldInverted),
};

} // namespace

constexpr TImageLayout kK8EditorLayout{"K8", "TfrCfgTamrixK8", kK8ImageSize, kFields};
static_assert(LayoutInBounds(kK8EditorLayout), "a K8 editor field lies outside its record or image");
