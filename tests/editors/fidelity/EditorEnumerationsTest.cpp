// ctest-label: regional
// ctest-regional-skip: EditorFidelity.
// These enumerations switch the regional settings and zones themselves:
// the suite's German and US reruns would only repeat them.
// In this file: the enumeration of every page and widget (EditorFidelity),
// what the user takes back and what a page refuses (TakenBackAndRefused...),
// and Discard and Send following an edit (EditorEnabling). The editors and
// loggers they drive are in EditorHarness.h.
// Every configuration editor keeps what the logger holds, driven through its
// widgets: the tree (every node, so every sensor, device and alarm record
// it lists, and every tab of each page) and every control the field table
// binds. The images: each model's reference, all zeros, all 0xFF, three
// random images, and for every row of the field table the reference with
// that field just outside its range (its minimum - 1 and maximum + 1), on a
// list code the list does not hold, and, for a flag, on a word that is
// neither 0 nor 1. The settings: UTC and Europe/Berlin, the C and the German
// regional settings, switched for the editor and for the process.
//
// For each image:
//   (a) showing every page and then leaving writes nothing and asks nothing;
//   (b) every bound control shows the stored value (what it shows, read back
//       through the binder, gives the field's stored bytes), or says the
//       value is held; what it shows, and the K8's fields its frame shows
//       itself, are judged by the second reading too (lists, numbers, reals,
//       addresses, times), and so is each report line, a held control's
//       included;
//   (c) a bound control changed alone to another valid value and saved: the
//       file differs from what the editor held only in that field's bytes and
//       in what the field table declares to follow it;
//   (d) after such a change Discard gives back the image and every block the
//       editor keeps beside it, byte for byte, and stays where the user was:
//       the node and tab on show before, with the changed control (unless a
//       rule refused the change and led to the field that mends it);
//   (e) that change sent to the simulated logger (the Brellow GT through the
//       cellular module's emulator, the K8 as delta records) leaves the
//       logger holding the saved image and blocks; once per model a text on
//       the page typed while the send waits stays shown and is either what
//       the logger then holds or still a change;
//   (g) every grid's cells of a row opened and left without a change write
//       nothing, and a cell typed into each grid and saved changes only its
//       own field.
// A control the user cannot change again after Discard (the unsafe values
// are locked again until the box is ticked) misses (c) and (e); the output
// counts such controls.
// No image is excused from a check because the editor warned about it.
//
// The whole product is too slow for every run: each run takes a sample
// chosen by a seed (printed; VANTELO_FIDELITY_SEED repeats a run, and
// VANTELO_FIDELITY_FULL=1 drives every image under every setting and every
// control). The sample: every editor; the reference under all four
// settings; the other fixed images and a share of the field images each
// under one setting; changes (c)-(e) on every changeable control of the
// reference in one setting and on a few controls of every other image.
#include "EditorHarness.h"
#include "EditorSequences.h"

namespace editor_fidelity {

bool FullProduct()
{
    return qEnvironmentVariable("VANTELO_FIDELITY_FULL") == QLatin1String("1");
}

// ---------------------------------------------------------------------------
// A report's lines of fields, with the headings they stand under.

struct TReportLine {
    QString Path;  // heading, section, subsection and label above it, joined by "/"
    QString Label; // "UTC Offset:"
    QString Value; // what follows the label's column
};

std::vector<TReportLine> ReportLines(const TReport& report)
{
    std::vector<TReportLine> lines;
    QString levels[4];
    for (const TReportBlock& block : report.Blocks()) {
        const auto* p = std::get_if<TReportParagraph>(&block);
        if (!p || p->Text.isEmpty())
            continue;
        const int level = p->Style == TReportStyle::Heading      ? 0
                          : p->Style == TReportStyle::Section    ? 1
                          : p->Style == TReportStyle::Subsection ? 2
                          : p->Style == TReportStyle::Label      ? 3
                                                                 : -1;
        if (level >= 0 && !(p->Style == TReportStyle::Subsection && p->Text.contains(u':'))) {
            levels[level] = p->Text;
            for (int below = level + 1; below < 4; ++below)
                levels[below].clear();
            continue;
        }
        if (p->Style != TReportStyle::Body)
            continue;
        // A body line: the label padded to 40 characters, then the value.
        const qsizetype colon = p->Text.indexOf(u':');
        if (colon < 0)
            continue;
        QStringList path;
        for (const QString& l : levels)
            if (!l.isEmpty())
                path << l;
        lines.push_back({path.join(u'/'), p->Text.left(colon + 1).trimmed(),
                         p->Text.mid(std::max<qsizetype>(40, colon + 1)).trimmed()});
    }
    return lines;
}

// A report line and the control of the page that shows the same field:
// the line under Path ('#' stands for the sensor on show, "2: Level" for
// the second) with Label, its value without Suffix.
struct TReportRow {
    const char* Model;
    const char* Path;
    const char* Label;
    const char* Control;
    const char* Suffix;
};

// clang-format off
const TReportRow kReportRows[] = {
    {"BrellowFX", "General", "Site Name:", "edtSiteName", ""},
    {"BrellowFX", "General", "UTC Offset:", "edtUTCOffset", " hours"},
    {"BrellowFX", "General", "Date Format:", "cboDateFormat", ""},
    {"BrellowFX", "General", "Day Totals Start:", "spnDayTotalStartHour", " (hour in day)"},
    {"BrellowFX", "General", "YTD Totals Start:", "cboYearTotalStartMonth", ""},
    {"BrellowFX", "General", "Language:", "cboLanguage", ""},
    {"BrellowFX", "General", "Sync clock from network:", "chkNetworkClockSync", ""},
    {"BrellowFX", "Power", "Power Mode:", "cbxPowerMode", ""},
    {"BrellowFX", "Power", "Start Time:", "dtpPowerStart", ""},
    {"BrellowFX", "Power", "End Time:", "dtpPowerEnd", ""},
    {"BrellowFX", "Power", "Duration:", "spnPowerDuration", " secs"},
    {"BrellowFX", "Power", "On Interval:", "spnPowerOnInterval", " mins"},
    {"BrellowFX", "Power", "Off Interval:", "spnPowerOffInterval", " mins"},
    {"BrellowFX", "Power", "Alarm Interval:", "spnPowerAlarmInterval", " mins"},
    {"BrellowFX", "Comms/Addressing", "Serial No. as Address:", "chkAddressFromSerNum", ""},
    {"BrellowFX", "Comms/Addressing", "Address Offset:", "spnAddressOffset", ""},
    {"BrellowFX", "Comms/Addressing", "Base Address:", "spnBaseAddress", ""},
    {"BrellowFX", "Comms/Addressing", "Gateway Offset:", "spnGatewayOffset", ""},
    {"BrellowFX", "Comms/Modem", "APN:", "edtAPN", ""},
    {"BrellowFX", "Comms/Modem/Primary Base", "Use DNS for IP address:", "chkPrimaryUseDNS", ""},
    {"BrellowFX", "Comms/Modem/Primary Base", "Port:", "spnPrimaryPort", ""},
    {"BrellowFX", "Comms/Modem/Secondary Base", "Use DNS for IP address:", "chkSecondaryUseDNS", ""},
    {"BrellowFX", "Comms/Modem/Secondary Base", "Port:", "spnSecondaryPort", ""},
    {"BrellowFX", "Comms/Modem/Secondary Base", "Connection Mode:", "cbxConnectionMode", ""},
    {"BrellowFX", "Comms/Modem/Secondary Base", "Dual Base Mode:", "chkDualBaseMode", ""},
    {"BrellowFX", "Comms/Modem/Secondary Base", "Connect on Startup:", "chkConnectOnStart", ""},
    {"BrellowFX", "Comms/Modem/Secondary Base", "Log Modem Comms Diagnostics:", "chkLogCommsDiags", ""},
    {"BrellowFX", "Comms/Schedule", "Start Time:", "dtpCommsStart", ""},
    {"BrellowFX", "Comms/Schedule", "End Time:", "dtpCommsEnd", ""},
    {"BrellowFX", "Comms/Schedule", "Duration:", "spnCommsDuration", " seconds"},
    {"BrellowFX", "Comms/Schedule", "On Interval:", "spnCommsOnInterval", " minutes"},
    {"BrellowFX", "Comms/Schedule", "Off Interval:", "spnCommsOffInterval", " minutes"},
    {"BrellowFX", "Comms/Schedule", "Alarm Level:", "spnCommsAlarmInterval", " minutes"},
    {"BrellowFX", "Comms/Miscellaneous/IP Acceptance", "Modem Band:", "cbxModemBand", ""},
    {"BrellowFX", "Comms/Miscellaneous/IP Acceptance", "Connect on DIN Request:", "chkDINConnectReq", ""},
    {"BrellowFX", "RS232", "RS232 Port Speed (bps):", "cbxRS232Speed", ""},
    {"BrellowFX", "RS232", "Host Type:", "cbxHostType", ""},
    {"BrellowFX", "RS232", "Data Forward Character:", "spnDataForwardChar", ""},
    {"BrellowFX", "RS232", "Data Forward Time:", "spnDataForwardTime", ""},
    {"BrellowFX", "RS232", "Terminal Echo:", "chkTerminalEcho", ""},
    {"BrellowFX", "RS232", "Inhibit User Prompts:", "chkInhibitUserPrompts", ""},
    {"BrellowFX", "RS232", "Forward SMS Message:", "chkForwardSMS", ""},
    {"BrellowFX", "RS232", "Slave Log Data Chack Rate:", "spnSlaveLogDataCheckRate", ""},
    {"BrellowFX", "Sensors/#/General", "Name:", "edtSensorName", ""},
    {"BrellowFX", "Sensors/#/General", "Units:", "edtUnits", ""},
    {"BrellowFX", "Sensors/#/General", "Format:", "cboDisplayFormat", ""},
    {"BrellowFX", "Sensors/#/General", "Source:", "cboSensorSource", ""},
    {"BrellowFX", "Sensors/#/Logging", "Sample Rate:", "spnSampleRate", " secs"},
    {"BrellowFX", "Sensors/#/Logging", "Process Mode:", "cboSensorProcessMode", ""},
    {"BrellowFX", "Sensors/#/Logging", "Normal Log Rate:", "spnNormalLogRate", " mins"},
    {"BrellowFX", "Sensors/#/Logging", "Alarm Log Rate:", "spnAlarmLogRate", " mins"},
    {"BrellowFX", "Sensors/#/Logging/Auxiliary Logging Control", "Log Minimum:", "cbxLogMin", ""},
    {"BrellowFX", "Sensors/#/Logging/Auxiliary Logging Control", "Log Maximum:", "cbxLogMax", ""},
    {"BrellowFX", "GPS", "GPS Log Rate (mins):", "spnGPSLogRate", ""},
    {"BrellowFX", "GPS", "Start Time:", "dtpGPSStart", ""},
    {"BrellowFX", "GPS", "End Time:", "dtpGPSEnd", ""},
    {"BrellowFX", "GPS", "Duration:", "spnGPSDuration", " secs"},
    {"BrellowFX", "GPS", "On Interval:", "spnGPSOnInterval", " mins"},
    {"BrellowFX", "GPS", "Alarm Interval:", "spnGPSAlarmInterval", " mins"},
    {"K4FX", "General", "Site Name:", "edtSiteName", ""},
    {"K4FX", "General", "UTC Offset:", "edtUTCOffset", " hours"},
    {"K4FX", "General", "Date Format:", "cboDateFormat", ""},
    {"K4FX", "General", "Day Totals Start:", "spnDayTotalStartHour", " (hour in day)"},
    {"K4FX", "General", "YTD Totals Start:", "cboYearTotalStartMonth", ""},
    {"K4FX", "General", "LCD Title Mode:", "cboLCDMode", ""},
    {"K4FX", "General", "Language:", "cboLanguage", ""},
    {"K4FX", "General", "User Timeout:", "spnUserTimeout", " seconds"},
    {"K4FX", "Power", "Scan Mode:", "cbxScanMode", ""},
    {"K4FX", "Power", "Scan Rate:", "spnScanRate", " seconds"},
    {"K4FX", "Comms/Addressing/Schedule", "Serial Number as Address:", "chkAddressFromSerNum", ""},
    {"K4FX", "Comms/Addressing/Schedule", "Address Offset:", "spnAddressOffset", ""},
    {"K4FX", "Comms/Addressing/Schedule", "Base Address:", "spnBaseAddress", ""},
    {"K4FX", "Comms/Addressing/Schedule", "Gateway Offset:", "spnGatewayOffset", ""},
    {"K4FX", "Digital Output/DIO", "Output Mode:", "cbxDIOMode", ""},
    {"K4FX", "Digital Output/DIO", "Polarity:", "cbxDIOPolarity", ""},
    {"K4FX", "Digital Output/DIO/Schedule", "Start Time:", "dtpDIOStart", ""},
    {"K4FX", "Digital Output/DIO/Schedule", "End Time:", "dtpDIOEnd", ""},
    {"K4FX", "Digital Output/DIO/Schedule", "Duration:", "spnDIODuration", " seconds"},
    {"K4FX", "Digital Output/DIO/Schedule", "On Interval:", "spnDIOOnInterval", " minutes"},
    {"K4FX", "Digital Output/DIO/Schedule", "Off Interval:", "spnDIOOffInterval", " minutes"},
    {"K4FX", "Digital Output/DIO/Schedule", "Alarm Interval:", "spnDIOAlarmInterval", " minutes"},
    {"K4FX", "Sensors/#/General", "Name:", "edtSensorName", ""},
    {"K4FX", "Sensors/#/General", "Units:", "edtUnits", ""},
    {"K4FX", "Sensors/#/General", "Format:", "cboDisplayFormat", ""},
    {"K4FX", "Sensors/#/General", "Source:", "cboSensorSource", ""},
    {"K4FX", "Sensors/#/Logging", "Process Mode:", "cboSensorProcessMode", ""},
    {"K4FX", "Sensors/#/Logging", "Normal Log Rate:", "spnNormalLogRate", " mins"},
    {"K4FX", "Sensors/#/Logging", "Alarm Log Rate:", "spnAlarmLogRate", " mins"},
    {"K9FX", "General", "Site Name:", "edtSiteName", ""},
    {"K9FX", "General", "UTC Offset:", "edtUTCOffset", " hours"},
    {"K9FX", "General", "Date Format:", "cboDateFormat", ""},
    {"K9FX", "General", "Day Totals Start:", "spnDayTotalStartHour", " (hour in day)"},
    {"K9FX", "General", "YTD Totals Start:", "cboYearTotalStartMonth", ""},
    {"K9FX", "General", "User Timeout:", "spnUserTimeout", " seconds"},
    {"K9FX", "General", "Language:", "cboLanguage", ""},
    {"K9FX", "General", "Log Service Events:", "cbxLogServiceEvents", ""},
    {"K9FX", "General", "LCD Auto-Scroll:", "cbxEnableLCDAutoScroll", ""},
    {"K9FX", "Power", "Power Mode:", "cbxPowerMode", ""},
    {"K9FX", "Power", "Power Source:", "cbxPowerSource", ""},
    {"K9FX", "Power", "Start Time:", "dtpPowerStart", ""},
    {"K9FX", "Power", "End Time:", "dtpPowerEnd", ""},
    {"K9FX", "Power", "Duration:", "spnPowerDuration", " secs"},
    {"K9FX", "Power", "On Interval:", "spnPowerOnInterval", " mins"},
    {"K9FX", "Power", "Off Interval:", "spnPowerOffInterval", " mins"},
    {"K9FX", "Power", "Alarm Interval:", "spnPowerAlarmInterval", " mins"},
    {"K9FX", "Comms/Addressing", "Serial No. as Address:", "chkAddressFromSerNum", ""},
    {"K9FX", "Comms/Addressing", "Address Offset:", "spnAddressOffset", ""},
    {"K9FX", "Comms/Addressing", "Base Address:", "spnBaseAddress", ""},
    {"K9FX", "Comms/Addressing", "Gateway Offset:", "spnGatewayOffset", ""},
    {"K9FX", "Comms/Addressing", "Gateway Range:", "spnGatewayRange", ""},
    {"K9FX", "Comms/Addressing", "Inter Port Gateway:", "cbxInterPortGateway", ""},
    {"K9FX", "Comms/Addressing", "RS232 Only Gateway:", "cbxRS232OnlyGateway", ""},
    {"K9FX", "Comms/Addressing", "Dual comms mode call in via:", "cboCallInPort", ""},
    {"K9FX", "Comms/Modem", "APN:", "edtAPN", ""},
    {"K9FX", "Comms/Modem", "Username:", "edtUsername", ""},
    {"K9FX", "Comms/Modem/Primary Base", "Use DNS for IP address:", "chkPrimaryUseDNS", ""},
    {"K9FX", "Comms/Modem/Primary Base", "IP Address:", "edtPrimaryHostName", ""},
    {"K9FX", "Comms/Modem/Primary Base", "Port:", "spnPrimaryPort", ""},
    {"K9FX", "Comms/Modem/Secondary Base", "Use DNS for IP address:", "chkSecondaryUseDNS", ""},
    {"K9FX", "Comms/Modem/Secondary Base", "IP Address:", "edtSecondaryHostName", ""},
    {"K9FX", "Comms/Modem/Secondary Base", "Port:", "spnSecondaryPort", ""},
    {"K9FX", "Comms/Modem/Secondary Base", "Connection Mode:", "cbxConnectionMode", ""},
    {"K9FX", "Comms/Modem/Secondary Base", "IP Mode:", "cbxIPMode", ""},
    {"K9FX", "Comms/Modem/Secondary Base", "Inhibit UDP Announce:", "chkInhibitAnnouncement", ""},
    {"K9FX", "Comms/Modem/Secondary Base", "UDP 'Permanent' Connection:", "chkForceConnect", ""},
    {"K9FX", "Comms/Modem/Secondary Base", "TCP Server Up Time:", "spnTCPServerUpTime", " minutes"},
    {"K9FX", "Comms/Modem/Secondary Base", "TCP Server Mode Only:", "chkTCPServerModeOnly", ""},
    {"K9FX", "Comms/Modem/Secondary Base", "Dual Base Mode:", "chkDualBaseMode", ""},
    {"K9FX", "Comms/Modem/Secondary Base", "Connect on Startup:", "chkConnectOnStart", ""},
    {"K9FX", "Comms/Schedule", "Start Time:", "dtpCommsStart", ""},
    {"K9FX", "Comms/Schedule", "End Time:", "dtpCommsEnd", ""},
    {"K9FX", "Comms/Schedule", "Duration:", "spnCommsDuration", " seconds"},
    {"K9FX", "Comms/Schedule", "On Interval:", "spnCommsOnInterval", " minutes"},
    {"K9FX", "Comms/Schedule", "Off Interval:", "spnCommsOffInterval", " minutes"},
    {"K9FX", "Comms/Schedule", "Alarm Level:", "spnCommsAlarmInterval", " minutes"},
    {"K9FX", "Comms/Miscellaneous/IP Acceptance", "RS232 Port Speed (bps):", "cbxRS232Speed", ""},
    {"K9FX", "Comms/Miscellaneous/IP Acceptance", "RS232 Lead-In:", "spnRS232LeadInDelay", ""},
    {"K9FX", "Comms/Miscellaneous/IP Acceptance", "Clock Sync Rate (Iridium only):", "cbxIridiumSyncRate", ""},
    {"K9FX", "Comms/Miscellaneous/IP Acceptance", "Num Samples to Report:", "spnNumSamplesToReport", ""},
    {"K9FX", "Comms/Miscellaneous/IP Acceptance", "Data Block Format:", "spnDataBlockFormat", ""},
    {"K9FX", "Comms/Miscellaneous/IP Acceptance", "Max Voice Cycles:", "spnMaxVoiceCycles", ""},
    {"K9FX", "Comms/Modbus", "Mode:", "cboModbusMode", ""},
    {"K9FX", "Comms/Modbus", "Address:", "spnModbusAddress", ""},
    {"K9FX", "Comms/Modbus", "Parity:", "cboModbusParity", ""},
    {"K9FX", "Comms/Modbus", "Write Timeout:", "spnModbusWriteTimeout", ""},
    {"K9FX", "Comms/Modbus", "Invalid Value (2 Byte):", "spnModbusInvalidValue", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO1", "Output Mode:", "cbxDIO1Mode", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO1", "Polarity:", "cbxDIO1Polarity", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO1/Schedule", "Start Time:", "dtpDIO1Start", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO1/Schedule", "End Time:", "dtpDIO1End", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO1/Schedule", "Duration:", "spnDIO1Duration", " seconds"},
    {"K9FX", "I/O/Digital Ins/Outs/DIO1/Schedule", "On Interval:", "spnDIO1OnInterval", " minutes"},
    {"K9FX", "I/O/Digital Ins/Outs/DIO1/Schedule", "Off Interval:", "spnDIO1OffInterval", " minutes"},
    {"K9FX", "I/O/Digital Ins/Outs/DIO1/Schedule", "Alarm Interval:", "spnDIO1AlarmInterval", " minutes"},
    {"K9FX", "I/O/Digital Ins/Outs/DIO2", "Output Mode:", "cbxDIO2Mode", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO2", "Polarity:", "cbxDIO2Polarity", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO2/Schedule", "Start Time:", "dtpDIO2Start", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO2/Schedule", "End Time:", "dtpDIO2End", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO2/Schedule", "Duration:", "spnDIO2Duration", " seconds"},
    {"K9FX", "I/O/Digital Ins/Outs/DIO2/Schedule", "On Interval:", "spnDIO2OnInterval", " minutes"},
    {"K9FX", "I/O/Digital Ins/Outs/DIO2/Schedule", "Off Interval:", "spnDIO2OffInterval", " minutes"},
    {"K9FX", "I/O/Digital Ins/Outs/DIO2/Schedule", "Alarm Interval:", "spnDIO2AlarmInterval", " minutes"},
    {"K9FX", "I/O/Digital Ins/Outs/DIO3", "Output Mode:", "cbxDIO3Mode", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO3", "Polarity:", "cbxDIO3Polarity", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO3/Schedule", "Start Time:", "dtpDIO3Start", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO3/Schedule", "End Time:", "dtpDIO3End", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO3/Schedule", "Duration:", "spnDIO3Duration", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO3/Schedule", "On Interval:", "spnDIO3OnInterval", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO3/Schedule", "Off Interval:", "spnDIO3OffInterval", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO3/Schedule", "Alarm Interval:", "spnDIO3AlarmInterval", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO4", "Output Mode:", "cbxDIO4Mode", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO4", "Polarity:", "cbxDIO4Polarity", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO4/Schedule", "Start Time:", "dtpDIO4Start", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO4/Schedule", "End Time:", "dtpDIO4End", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO4/Schedule", "Duration:", "spnDIO4Duration", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO4/Schedule", "On Interval:", "spnDIO4OnInterval", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO4/Schedule", "Off Interval:", "spnDIO4OffInterval", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO4/Schedule", "Alarm Interval:", "spnDIO4AlarmInterval", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO4/Analogue Out", "Source:", "cboAOutSource", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO4/Analogue Out", "Mode:", "cboAOutMode", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO4/Analogue Out", "Zero:", "edtAOutZero", ""},
    {"K9FX", "I/O/Digital Ins/Outs/DIO4/Analogue Out", "Span:", "edtAOutSpan", ""},
    {"K9FX", "Sensors/#/General", "Name:", "edtSensorName", ""},
    {"K9FX", "Sensors/#/General", "Units:", "edtUnits", ""},
    {"K9FX", "Sensors/#/General", "Format:", "cboDisplayFormat", ""},
    {"K9FX", "Sensors/#/General", "Source:", "cboSensorSource", ""},
    {"K9FX", "Sensors/#/General", "Range:", "cboAnalogueInputRange", ""},
    {"K9FX", "Sensors/#/General", "SDI-12 Device:", "cboSDI12Device", ""},
    {"K9FX", "Sensors/#/General", "Variable:", "cboSDI12Variable", ""},
    {"K9FX", "Sensors/#/General", "Multiplier:", "edtMultiplier", ""},
    {"K9FX", "Sensors/#/General", "Offset:", "edtOffset", ""},
    {"K9FX", "Sensors/#/General", "Calibration (User) Offset:", "edtCalibOffset", ""},
    {"K9FX", "Sensors/#/General", "Linearisation:", "cboLinearisation", ""},
    {"K9FX", "Sensors/#/General", "Counter Limit:", "edtCounterLimit", ""},
    {"K9FX", "Sensors/#/General", "Include in SMS responses:", "cbxSMSEnable", ""},
    {"K9FX", "Sensors/#/General", "Include in Voice Reports (V9ADA):", "cbxVoiceEnable", ""},
    {"K9FX", "Sensors/#/General", "Warm Up Time:", "spnWarmUpTime", " secs"},
    {"K9FX", "Sensors/#/Logging", "Sample Rate:", "spnSampleRate", " secs"},
    {"K9FX", "Sensors/#/Logging", "Process Mode:", "cboSensorProcessMode", ""},
    {"K9FX", "Sensors/#/Logging", "Normal Log Rate:", "spnNormalLogRate", " mins"},
    {"K9FX", "Sensors/#/Logging", "Alarm Log Rate:", "spnAlarmLogRate", " mins"},
    {"K9FX", "Sensors/#/Logging/Delta logging (Non Pulse Source)", "First Routine Log (hour):", "spnFirstDeltaLogHour", ""},
    {"K9FX", "Sensors/#/Logging/Delta logging (Non Pulse Source)", "Routine Log Rate:", "spnDeltaLogRate", " mins"},
    {"K9FX", "Sensors/#/Logging/Auxiliary Logging Control", "Log Minimum:", "cbxLogMin", ""},
    {"K9FX", "Sensors/#/Logging/Auxiliary Logging Control", "Log Maximum:", "cbxLogMax", ""},
    {"K9FX", "Sensors/#/Logging/Auxiliary Logging Control", "Log Standard Deviation:", "cbxLogDev", ""},
    {"K9FX", "Sensors/#/Logging/Auxiliary Logging Control", "Log Calculated Flow/Total:", "cbxLogFlow", ""},
    {"K9FX", "Sensors/#/Logging/Auxiliary Logging Control", "Log Check Count:", "cbxLogCheckCount", ""},
    {"K9FX", "Sensors/#/Logging/Auxiliary Logging Control", "Log Min/Max at actual times:", "cbxLogMinMaxTimes", ""},
    {"K9FX", "Tamrix-CAM", "Resolution:", "cbxCameraResolution", ""},
    {"K9FX", "Tamrix-CAM", "Take Picture on Alarm:", "chkCameraUseAlarms", ""},
    {"K9FX", "Tamrix-CAM", "Alarms Enabled Schedule:", "chkCameraAlarmsEnaSchedule", ""},
    {"K9FX", "Tamrix-CAM", "DIO4 Control:", "chkCameraDIO4Control", ""},
    {"K9FX", "Tamrix-CAM/Schedule", "Start Time:", "dtpCameraStart", ""},
    {"K9FX", "Tamrix-CAM/Schedule", "End Time:", "dtpCameraEnd", ""},
    {"K9FX", "Tamrix-CAM/Schedule", "Duration:", "spnCameraDuration", " secs"},
    {"K9FX", "Tamrix-CAM/Schedule", "On Interval:", "spnCameraOnInterval", " mins"},
    {"K9FX", "Tamrix-CAM/Schedule", "Off Interval:", "spnCameraOffInterval", " mins"},
    {"K9FX", "Tamrix-CAM/Schedule", "Alarm Interval:", "spnCameraAlarmInterval", " mins"},
};

// clang-format on

std::vector<TImageRow> FixedImages(const TModelRow& model, quint32 seed)
{
    const int size = int(model.Layout.Size);
    std::vector<TImageRow> rows = {
        {QStringLiteral("reference"), model.Reference(), true},
        {QStringLiteral("all zero"), QByteArray(size, '\0'), true},
        {QStringLiteral("all 0xFF"), QByteArray(size, '\xFF'), true},
    };
    for (int k = 1; k <= 3; ++k) {
        const quint32 imageSeed = seed * 3 + quint32(k);
        QRandomGenerator random(imageSeed);
        QByteArray image(size, '\0');
        for (char& byte : image)
            byte = char(random.bounded(256));
        rows.push_back({QStringLiteral("random (seed %1)").arg(imageSeed), image, true});
    }
    return rows;
}

// The K8 sensor record a field of the enumeration belongs to ("Sensor36":
// 35), or -1. A sensor whose source is a measurement slot (65 and up) whose
// measurement-map entry names no device (an owner key other than 2-73)
// shows "Disabled", and the next write-back of that sensor stores 0 there:
// saving a change of any of the sensor's fields may clear those two bytes.
constexpr int kK8SensorRecords = 4528;

constexpr int kK8SensorRecordSize = 108;

constexpr int kK8SourceInRecord = 12;

constexpr int kK8MeasurementMap = 14680;

QSet<int> K8DisabledSourceBytes(const QString& record, const QByteArray& before, const QByteArray& saved)
{
    static const QRegularExpression sensorRecord(QStringLiteral("^Sensor(\\d+)$"));
    const QRegularExpressionMatch match = sensorRecord.match(record);
    if (!match.hasMatch())
        return {};
    const int sensor = match.captured(1).toInt() - 1;
    const int at = kK8SensorRecords + kK8SensorRecordSize * sensor + kK8SourceInRecord;
    if (sensor < 0 || sensor >= 50 || at + 2 > before.size() || at + 2 > saved.size())
        return {};
    const auto u16 = [](const QByteArray& image, int offset) {
        return int(quint8(image[offset])) | int(quint8(image[offset + 1])) << 8;
    };
    const int slot = u16(before, at) - 65;
    if (slot < 0 || u16(saved, at) != 0)
        return {};
    for (int entry = 0; entry < 64; ++entry) {
        const int base = kK8MeasurementMap + 8 * entry;
        const qint32 key = qint32(quint32(u16(before, base)) | quint32(u16(before, base + 2)) << 16);
        const int first = quint8(before[base + 4]);
        const int count = quint8(before[base + 5]);
        if (key == 0 || slot < first || slot >= first + count)
            continue;
        if (key >= 2 && key <= 73)
            return {};
        return {at, at + 1};
    }
    return {};
}

// A field's own bytes in image; of a Bits row only its bits (the written-zero
// bits of its word follow any write of the record).
QByteArray OwnBytes(const QByteArray& image, const TFieldAt& at)
{
    QByteArray bytes = image.mid(int(at.Offset), int(FieldWidth(*at.Field)));
    if (at.Field->Kind == TFieldKind::Bits) {
        const quint64 mask = ((quint64{1} << at.Field->BitCount) - 1) << at.Field->BitShift;
        for (int k = 0; k < bytes.size(); ++k)
            bytes[k] = char(quint8(bytes[k]) & quint8(mask >> (8 * k)));
    }
    return bytes;
}

// Whether the binder writes the control of a field at all (labels, fields
// only shown, a union's disabled meaning are never written).
bool Written(const TBound& bound, const QString& name, const TFieldAt& at)
{
    const QWidget* control = bound.Binder->Control(name);
    return !NeverWritten(*at.Field) && !qobject_cast<const QLabel*>(control) &&
           !(at.Field->Has(kFieldUnion) && !control->isEnabled());
}

// ---------------------------------------------------------------------------
// What a control must show for a stored value, from the second reading: its
// range, its list, its number format and its check box. A value the reading
// says the control can show is shown exactly, unmarked; one it says the
// control cannot show is marked held (HeldValues.h), whatever the binder
// thinks of it.

struct TReadingShows {
    enum class TVerdict { NoRow, Shows, Marked };
    TVerdict Verdict = TVerdict::NoRow;
    const SecondReading::TReadField* Row = nullptr;
    QString Stored; // the stored value, as a fault names it
    QString Text;   // what the control shows when it can
    bool Compare = false; // whether Text is compared
    // The control shows a form the reading gives the stored value (an empty
    // address as "0.0.0.0"), not the value itself: it writes nothing until
    // the user changes it, so it is not read back.
    bool Form = false;
    // A stored text whole, as a report prints it (a held text's page shows
    // only what its edit takes).
    QString Whole;
    // A decimal real: the control shows a text that reads back as exactly
    // this single, or marks it held.
    std::optional<float> Real;
};

// The row of the primary base a secondary base's row refers to ("as the
// primary address"), or the row itself.
const SecondReading::TReadField& PrimaryOf(const SecondReading::TReadField& r)
{
    const QString primary = QString::fromUtf8(r.Control).replace(QLatin1String("Secondary"), QLatin1String("Primary"));
    for (const SecondReading::TReadField& other : SecondReading::kFields)
        if (std::string(other.Model) == r.Model && QString::fromUtf8(other.Control) == primary)
            return other;
    return r;
}

// The reading's "Shows" of a row; a secondary base's box is shown "as the
// primary address".
QString ShowsOf(const SecondReading::TReadField& r)
{
    const QString shows = QString::fromUtf8(r.Shows);
    return shows.startsWith(QLatin1String("as the primary")) ? QString::fromUtf8(PrimaryOf(r).Shows) : shows;
}

// The reading's "Rule" of a row; a secondary base's is "as the primary
// address".
QString RuleOf(const SecondReading::TReadField& r)
{
    const QString rule = QString::fromUtf8(r.Rule);
    return rule.startsWith(QLatin1String("as the primary")) ? QString::fromUtf8(PrimaryOf(r).Rule) : rule;
}

// The form the reading says an empty text shows ("empty shows \"0.0.0.0\""),
// if it names one.
std::optional<QString> EmptyShows(const SecondReading::TReadField& r)
{
    static const QRegularExpression form(QStringLiteral("empty (?:text |field )?shows \"([^\"]*)\""));
    const QRegularExpressionMatch m = form.match(ShowsOf(r));
    return m.hasMatch() ? std::optional(m.captured(1)) : std::nullopt;
}

// The text a control shows now, as a user reads it.
QString ShownText(const QWidget* control)
{
    if (const auto* box = qobject_cast<const QComboBox*>(control))
        return box->currentText();
    if (const auto* spin = qobject_cast<const QSpinBox*>(control))
        return QString::number(spin->value());
    if (const auto* time = qobject_cast<const QTimeEdit*>(control))
        return time->time().toString(time->displayFormat());
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(control))
        return spin->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* check = qobject_cast<const QCheckBox*>(control))
        return check->checkState() == Qt::Checked     ? QStringLiteral("on")
               : check->checkState() == Qt::Unchecked ? QStringLiteral("off")
                                                      : QStringLiteral("partly");
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    return QString();
}

// Hours of a UTC offset held in minutes as the pages write them ("0.0#":
// one or two decimals), or nothing when that text, typed back (hours x 60
// cut toward zero), would not give the stored minutes (779 shows 12.98,
// which gives 778).
std::optional<QString> OffsetHours(qint64 minutes, int scale, const QLocale& locale)
{
    // Hundredths of an hour, rounded half away from zero as the text is.
    const qint64 scaled = minutes * 100;
    const qint64 hundredths = (scaled >= 0 ? scaled + scale / 2 : scaled - scale / 2) / scale;
    if (hundredths * scale / 100 != minutes)
        return std::nullopt;
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = plain.toString(double(hundredths) / 100.0, 'f', 2);
    if (hundredths % 10 == 0)
        text.chop(1);
    return text;
}

TReadingShows ReadingShows(const TImageLayout& layout, const TFieldAt& at, const QByteArray& image,
                           const QWidget* control, const QLocale& locale)
{
    using SecondReading::kNoMax;
    using SecondReading::kNoMin;
    using TVerdict = TReadingShows::TVerdict;
    TReadingShows out;
    const TImageField& f = *at.Field;
    const char* model = ReadingModel(layout);
    if (!model || qobject_cast<const QLabel*>(control) || NeverWritten(f))
        return out;
    const bool wholeByte = f.Kind == TFieldKind::Bits && f.BitCount == 8 && f.BitShift % 8 == 0;
    const bool bitRow = f.Kind == TFieldKind::Bits && !wholeByte;
    const qint64 startBit = qint64(at.Offset) * 8 + (f.Kind == TFieldKind::Bits ? f.BitShift : 0);
    const SecondReading::TReadField* r = SecondReadingLookup::RowAtBit(model, startBit, bitRow ? f.BitCount : 0);
    if (!r || !*r->Control)
        return out;
    const std::string kind = r->Kind;
    const bool k8 = kind == "k8param";
    const bool readBits = SecondReadingLookup::IsBitRow(*r);
    out.Row = r;
    // The stored value, read by the reading's row.
    // A K8 parameter is a text or a number as the dictionary has it.
    const bool textRow = kind == "text" || (k8 && (f.Kind == TFieldKind::Text || f.Kind == TFieldKind::TextFull));
    // A single (a K8 real is one too): what is shown must read back as it;
    // an infinity or a NaN is not judged here.
    if ((kind == "float32" || (k8 && f.Kind == TFieldKind::Float32)) && r->Width == 4
        && qobject_cast<const QLineEdit*>(control)) {
        const quint32 offset = quint32(startBit / 8);
        const quint32 bits = k8 ? K8ReadU32(QByteArray(image), int(offset))
                                : quint32(ReadUnsigned(image, offset, 4).value_or(0));
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value))
            return TReadingShows{};
        out.Verdict = TVerdict::Shows;
        out.Real = value;
        out.Stored = QString::number(double(value), 'g', 9);
        return out;
    }
    // An address of four bytes shows as four octets, the most significant
    // (the last byte) first.
    if (kind == "ipv4" && qobject_cast<const QLineEdit*>(control)) {
        const quint32 offset = quint32(startBit / 8);
        const QByteArray b = image.mid(int(offset), 4);
        if (b.size() != 4)
            return TReadingShows{};
        out.Verdict = TVerdict::Shows;
        out.Compare = true;
        out.Text = QStringLiteral("%1.%2.%3.%4").arg(quint8(b[3])).arg(quint8(b[2])).arg(quint8(b[1])).arg(quint8(b[0]));
        out.Stored = out.Text;
        return out;
    }
    if (k8 && !textRow && !IsIntegerKind(f.Kind))
        return TReadingShows{};
    if (textRow) {
        // A text that fills its field without a zero byte is the whole field.
        const QByteArray bytes = image.mid(int(startBit / 8), r->Width);
        const qsizetype nul = bytes.indexOf('\0');
        const QByteArray text = nul < 0 ? bytes : bytes.left(nul);
        out.Stored = QStringLiteral("text of %1 characters").arg(text.size());
        out.Whole = FromWindows1252(text); // the devices' code page
        // A byte no key types: a control byte, the five bytes the code page
        // leaves undefined, the soft hyphen, which shows as nothing.
        const auto untypeable = [](char c) {
            const auto b = quint8(c);
            return b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D || b == 0xAD;
        };
        if (text.size() > r->Max || std::any_of(text.begin(), text.end(), untypeable)) {
            out.Verdict = TVerdict::Marked;
            return out;
        }
        out.Verdict = TVerdict::Shows;
        out.Compare = std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
        out.Text = QString::fromLatin1(text);
        if (const std::optional<QString> form = EmptyShows(*r); form && text.isEmpty()) {
            out.Text = *form;
            out.Form = true;
        } else if (const QString control = QString::fromUtf8(r->Control);
                   (control.contains(QLatin1String("HostName")) || control.endsWith(QLatin1String("IP")))
                   && (ShowsOf(*r) + RuleOf(*r)).contains(QLatin1String("blanks removed"))
                   && text.contains(' ')) {
            // A base address is shown without its blanks, written only once
            // the user changes it.
            out.Text.remove(u' ');
            out.Form = true;
        }
        return out;
    }
    static const std::set<std::string> integers = {"int8",  "uint8",  "int16", "uint16", "int32",
                                                   "uint32", "flag", "bits",  "hhmm",   "seconds"};
    if (!integers.count(kind) && !k8)
        return TReadingShows{};
    qint64 value = 0;
    if (readBits) {
        const quint64 word = ReadUnsigned(image, at.Offset, FieldWidth(f)).value_or(0);
        value = qint64((word >> f.BitShift) & ((quint64{1} << r->BitCount) - 1));
    } else {
        const quint32 width = quint32(r->Width);
        const quint64 raw = ReadUnsigned(image, quint32(startBit / 8), width).value_or(0);
        // The settled differences of kind are ports kept unsigned; a K8
        // parameter is signed as its dictionary entry.
        const bool signedKind = SecondReadingLookup::IsSettled(*r, "kind")
                                    ? false
                                    : k8 ? IsSignedKind(f.Kind)
                                         : kind == "int8" || kind == "int16" || kind == "int32" || kind == "flag"
                                               || kind == "hhmm";
        value = qint64(raw);
        if (signedKind && width < 8 && (raw >> (width * 8 - 1)) & 1)
            value -= qint64{1} << (width * 8);
    }
    out.Stored = QString::number(value);
    const auto verdict = [&out](bool shows, const QString& text) {
        out.Verdict = shows ? TVerdict::Shows : TVerdict::Marked;
        out.Compare = shows;
        out.Text = text;
        return out;
    };
    if (const auto* check = qobject_cast<const QCheckBox*>(control)) {
        (void)check;
        // A bit shows as it is; the reading's row may say the box follows
        // the whole byte.
        if (readBits) {
            if (QString::fromUtf8(r->Shows).contains(QStringLiteral("checked when the byte is not 0")))
                return verdict(true, image.at(int(startBit / 8)) != 0 ? QStringLiteral("on") : QStringLiteral("off"));
            const bool inverted = QString::fromUtf8(r->Shows).contains(QStringLiteral("checked when the bit is clear"));
            return verdict(true, (value != 0) != inverted ? QStringLiteral("on") : QStringLiteral("off"));
        }
        return verdict(value == 0 || value == 1, value ? QStringLiteral("on") : QStringLiteral("off"));
    }
    if (const auto* time = qobject_cast<const QTimeEdit*>(control)) {
        (void)time;
        if (kind == "seconds")
            return verdict(value >= 0 && value < 86400,
                           QTime(0, 0).addSecs(int(value)).toString(QStringLiteral("HH:mm:ss")));
        const bool valid = value >= 0 && value / 100 < 24 && value % 100 < 60;
        return verdict(valid, valid ? QTime(int(value / 100), int(value % 100)).toString(QStringLiteral("HH:mm"))
                                    : QString());
    }
    if (qobject_cast<const QComboBox*>(control)) {
        if (!*r->Codes || SecondReadingLookup::IsSettled(*r, "codes"))
            return TReadingShows{};
        for (const TImageChoice& c : ReadingChoices(*r))
            if (c.Value == value)
                return verdict(true, QString::fromUtf8(c.English));
        return verdict(false, QString());
    }
    // A number: the reading's range, unless its difference is settled.
    qint64 lo = r->Min;
    qint64 hi = r->Max;
    if (SecondReadingLookup::IsSettled(*r, "range") || lo == kNoMin || hi == kNoMax) {
        const TImageField expected = Expected(layout, at);
        lo = lo == kNoMin || SecondReadingLookup::IsSettled(*r, "range") ? FieldMin(expected) : lo;
        hi = hi == kNoMax || SecondReadingLookup::IsSettled(*r, "range") ? FieldMax(expected) : hi;
    }
    const bool inRange = value >= lo && value <= hi;
    const int scale = std::max(1, r->Scale);
    if (qobject_cast<const QSpinBox*>(control))
        return verdict(inRange && value % scale == 0, QString::number(value / scale));
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
        // A text longer than the edit takes cannot be shown whole (-718
        // minutes are "-11.97" hours, six letters in a five-letter edit).
        const auto fits = [edit](const QString& text) { return text.size() <= edit->maxLength(); };
        QLocale plain = locale;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        if (scale == 1) {
            const QString text = plain.toString(value);
            return verdict(inRange && fits(text), text);
        }
        const std::optional<QString> hours = OffsetHours(value, scale, locale);
        return verdict(inRange && hours && fits(*hours), hours.value_or(QString()));
    }
    return TReadingShows{};
}

// The result of reading one control back through its binder.
enum class TReadBack { Same, Differs, Refused, NotWritten };

// A read back writes what follows the fields read (their declared
// dependents) and shows the rule's result in those controls; with the
// block put back, they show the stored values again.
void ShowAgain(const TBound& bound, const QStringList& read)
{
    QSet<QString> following;
    for (const QString& name : read)
        for (const QString& dependent : DependentsOf(*bound.Layout, name))
            following.insert(dependent);
    for (const QString& dependent : following)
        bound.Binder->Refill(dependent);
}

TReadBack ReadBack(const TBound& bound, const QString& name, const TFieldAt& at, QByteArray* shown)
{
    if (!Written(bound, name, at))
        return TReadBack::NotWritten;
    QByteArray& block = *bound.Block;
    const QByteArray before = block;
    bound.Binder->SetUntouched(name, false);
    const QList<TBindError> errors = bound.Binder->Read();
    const QByteArray after = block;
    block = before;
    bound.Binder->SetUntouched(name, true);
    ShowAgain(bound, {name});
    // The binder checks every control before any rule of a field that
    // follows them runs: a refusal under another field's path is that rule's
    // result (a GT address from the serial number and an offset beyond the
    // address's range), which says nothing of what this control shows.
    if (!errors.isEmpty())
        return std::any_of(errors.begin(), errors.end(), [&at](const TBindError& e) { return e.Path == at.Path; })
                   ? TReadBack::Refused
                   : TReadBack::NotWritten;
    if (shown)
        *shown = OwnBytes(after, at);
    return OwnBytes(after, at) == OwnBytes(before, at) ? TReadBack::Same : TReadBack::Differs;
}

// Whether a number edit whose read back wrote other bytes than the stored
// ones (written) shows the stored value all the same: its text, read as a
// number, gives the stored bytes again, and what the read back wrote is
// what the editor holds as the logger's. The read back takes the edit as
// typed; a text the logger's value shows in too (a 0 that counts as 1 shows
// as 1.0, as a stored 1.0 does) typed again sets the field back to what
// the logger holds, as a value set back does. Left as shown it writes
// nothing (the page show's own read judges that).
bool ShowsStoredTypedBackAsLoaded(const TBound& bound, const TFieldAt& at, const QWidget* control,
                                  const QByteArray& written, const QLocale& locale)
{
    const auto* edit = qobject_cast<const QLineEdit*>(control);
    const TImageField& f = *at.Field;
    const QByteArray& loaded = bound.Binder->Loaded();
    if (!edit || (f.Kind != TFieldKind::Float32 && f.Kind != TFieldKind::DecimalFloat) ||
        loaded.size() != bound.Block->size() ||
        written != OwnBytes(loaded, at))
        return false;
    bool ok = false;
    double read = locale.toDouble(edit->text(), &ok);
    if (!ok)
        read = QLocale::c().toDouble(edit->text(), &ok);
    QByteArray typed = *bound.Block;
    return ok && WriteField(typed, f, at.Offset, TFieldValue(read)) == TFieldResult::Ok &&
           OwnBytes(typed, at) == OwnBytes(*bound.Block, at);
}

// Whether a text field of image holds a control character (a line break
// among them), which the module's text of one line per field cannot carry.
bool HoldsControlCharacter(const TImageLayout& layout, const QByteArray& image)
{
    for (const TFieldAt& f : FlattenFields(layout)) {
        const TFieldValue value = ReadField(image, *f.Field, f.Offset);
        if (const auto* text = std::get_if<QString>(&value))
            for (const QChar c : *text)
                if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                    return true;
    }
    return false;
}

// A grid of values (a lookup table, an alarm grid) whose cells the user edits.
bool IsGrid(const QWidget* control)
{
    const auto* view = qobject_cast<const QAbstractItemView*>(control);
    if (!view || qobject_cast<const QTreeWidget*>(control) || !view->model() || view->model()->rowCount() == 0)
        return false;
    for (const QWidget* up = control->parentWidget(); up; up = up->parentWidget())
        if (qobject_cast<const QComboBox*>(up))
            return false;
    return view->editTriggers() != QAbstractItemView::NoEditTriggers;
}

// Edits one cell of a grid as the user does (F2, keys, Enter): the first
// editable cell from one chosen by random. False when none opens an editor.
bool ChangeGridCell(QAbstractItemView* view, const QLocale& locale, QRandomGenerator& random)
{
    const QAbstractItemModel* model = view->model();
    const int rows = model->rowCount();
    const int columns = model->columnCount();
    if (!view->isVisible() || rows == 0 || columns == 0)
        return false;
    const int start = random.bounded(rows * columns);
    for (int k = 0; k < rows * columns; ++k) {
        const int cell = (start + k) % (rows * columns);
        const QModelIndex index = model->index(cell / columns, cell % columns);
        if (!(model->flags(index) & Qt::ItemIsEditable))
            continue;
        const QVariant before = model->data(index);
        QWidget* editor = OpenCellEditor<QWidget>(*view, index.row(), index.column());
        if (!editor)
            continue;
        QString text;
        if (auto* spin = qobject_cast<QSpinBox*>(editor))
            text = QString::number(spin->value() < spin->maximum() ? spin->value() + 1 : spin->value() - 1);
        else if (bool whole = false; (void)locale.toLongLong(before.toString(), &whole), whole)
            // A whole number one up: a table of whole numbers takes it, and
            // its rows still rise.
            text = QString::number(locale.toLongLong(before.toString()) + 1);
        else
            text = locale.toString(before.toString() == locale.toString(1.5, 'f', 1) ? 2.5 : 1.5, 'f', 1);
        TypeAndEnter(editor, text);
        if (model->data(index) != before)
            return true;
    }
    return false;
}

// Opens every editable cell of one row of a grid (F2) and leaves it (Enter)
// without a change, as a user looking at the cells does. The row: one chosen
// by random. Returns the number of cells opened.
int OpenAndLeaveGridRow(QAbstractItemView* view, QRandomGenerator& random)
{
    const QAbstractItemModel* model = view->model();
    if (!view->isVisible() || model->rowCount() == 0)
        return 0;
    const int row = random.bounded(model->rowCount());
    int opened = 0;
    for (int column = 0; column < model->columnCount(); ++column) {
        if (!(model->flags(model->index(row, column)) & Qt::ItemIsEditable))
            continue;
        QWidget* editor = OpenCellEditor<QWidget>(*view, row, column);
        if (!editor)
            continue;
        ++opened;
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    return opened;
}

// The stand-in row of a control no field is bound to: its own limits.
TImageField RowOfOwnControl(const QWidget* control)
{
    TImageField f;
    f.ObjectName = "";
    if (const auto* spin = qobject_cast<const QSpinBox*>(control)) {
        f.Kind = TFieldKind::Int32;
        f.Min = spin->minimum();
        f.Max = spin->maximum();
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(control);
               edit && edit->findChild<TNumericEditFilter*>()) {
        f.Kind = TFieldKind::Float32;
    } else if (qobject_cast<const QLineEdit*>(control)) {
        f.Kind = TFieldKind::Text;
        f.Width = 64;
        f.Max = 63;
    } else if (qobject_cast<const QTimeEdit*>(control)) {
        f.Kind = TFieldKind::Seconds;
    } else {
        f.Kind = TFieldKind::Int32;
    }
    return f;
}

QList<int> TEnumeration::Differences(const QByteArray& a, const QByteArray& b) const
{
    if (M.Type != 17) {
        QList<int> offsets = ImageDifferences(a, b);
        if (a.size() != b.size())
            offsets << -1;
        return offsets;
    }
    QList<int> offsets;
    for (int index = 0; index < kK8ParameterCount; ++index) {
        const TK8Field field = *K8FieldAt(index);
        if (field.Kind == TK8Kind::Text) {
            // A K8 text is compared by its value, up to its NUL: a shorter
            // text written over a longer one keeps the old tail after the
            // NUL in the image ("1357\0" over "Level1" leaves "1"), as the
            // text fields do, but the delta file and the logger carry a text
            // only up to its NUL, so that tail is no part of what was saved
            // or sent.
            const auto text = [&field](const QByteArray& image) {
                const QByteArray bytes = image.mid(field.Offset, field.Size);
                const qsizetype nul = bytes.indexOf('\0');
                return nul < 0 ? bytes : bytes.left(nul);
            };
            const QByteArray ta = text(a);
            const QByteArray tb = text(b);
            if (ta == tb)
                continue;
            const int end = field.Offset + std::min<int>(field.Size, int(std::max(ta.size(), tb.size())) + 1);
            for (int at = field.Offset; at < end; ++at)
                if (at < a.size() && at < b.size() && a[at] != b[at])
                    offsets << at;
            continue;
        }
        for (int at = field.Offset; at < field.Offset + field.Size; ++at)
            if (at < a.size() && at < b.size() && a[at] != b[at])
                offsets << at;
    }
    return offsets;
}

QList<QTreeWidgetItem*> TEnumeration::Nodes(QTreeWidget& tree)
{
    tree.expandAll();
    QList<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        const int data = NodeData(*it);
        if (M.Type == 17 && (data == K8Node::AddSensor || data == K8Node::AddAlarm ||
                             data == K8Node::AddSdi12Device || data == K8Node::AddModbusDevice))
            continue;
        nodes << *it;
    }
    return nodes;
}

// (b) on the pages on show: every bound control shows the stored value or
// says it is held.
void TEnumeration::CheckShown(TDriven& editor, const QString& where)
{
    const QList<QWidget*> pages = editor.PagesOnShow();
    for (const TBound& bound : editor.Bound()) {
        // What the controls hold that the next page check would write (a
        // value a page put into a control after the binder filled it) goes
        // in first, as that check does: it is a write of showing the page.
        const QByteArray held = *bound.Block;
        const QList<TBindError> pending = bound.Binder->Read();
        if (const QList<int> written = ImageDifferences(held, *bound.Block); !written.isEmpty()) {
            QStringList fields;
            for (const TFieldAt& f : FlattenFields(*bound.Layout))
                if (FieldBytes(f).contains(written.front()))
                    fields << f.Path;
            Faults.Add('a', bound.BlockName + fields.value(0, QStringLiteral("@%1").arg(written.front())),
                       QStringLiteral("showing the page put a value into a control that the next page check writes "
                                      "(%1 byte(s), first @%2)")
                           .arg(written.size())
                           .arg(written.front()),
                       where);
        }
        QSet<QString> refused;
        for (const TBindError& error : pending)
            refused.insert(error.Name);
        std::vector<std::pair<QString, TFieldAt>> probes;
        for (const QString& name : bound.Binder->BoundNames()) {
            QWidget* control = bound.Binder->Control(name);
            if (!control || std::none_of(pages.begin(), pages.end(), [&](QWidget* p) { return p->isAncestorOf(control); }))
                continue;
            const std::optional<TFieldAt> at = FieldOnShow(*bound.Layout, *bound.Binder, name);
            if (!at)
                continue;
            ++Figures.Widgets;
            // Held is what the user sees marked, never the binder's word for
            // it; whether the stored value must be held is the reading's.
            const bool marked = IsHeld(control);
            const bool form = CheckReadingShows(*bound.Layout, *at, *bound.Block, control, marked,
                              bound.BlockName + (bound.BlockName.isEmpty() ? "" : "/") + at->Path
                                  + QStringLiteral(" @%1").arg(at->Offset),
                              where);
            // A control the binder refuses keeps every other from being read
            // back on its own: only the refused ones count then.
            if (!pending.isEmpty() && !refused.contains(name) && !marked) {
                ++Figures.Unreadable;
                continue;
            }
            if (marked || form) {
                ++Figures.Held;
                continue;
            }
            if (!Written(bound, name, *at)) {
                ++Figures.Unreadable;
                continue;
            }
            probes.push_back({name, *at});
        }
        // One read of all of them; a control whose bytes then differ (or
        // every one, after a refusal) is read again on its own, so neither a
        // rule run for another control nor another's refusal stands for it.
        QSet<QString> again;
        {
            QByteArray& block = *bound.Block;
            const QByteArray before = block;
            for (const auto& [name, at] : probes)
                bound.Binder->SetUntouched(name, false);
            const bool read = bound.Binder->Read().isEmpty();
            const QByteArray after = block;
            block = before;
            QStringList names;
            for (const auto& [name, at] : probes) {
                bound.Binder->SetUntouched(name, true);
                names << name;
                if (!read || OwnBytes(after, at) != OwnBytes(before, at))
                    again.insert(name);
            }
            ShowAgain(bound, names);
        }
        for (const auto& [name, at] : probes) {
            if (!again.contains(name))
                continue;
            QByteArray shown;
            const TReadBack result = ReadBack(bound, name, at, &shown);
            const QString field = bound.BlockName + (bound.BlockName.isEmpty() ? "" : "/") + at.Path +
                                  QStringLiteral(" @%1").arg(at.Offset);
            switch (result) {
            case TReadBack::Same:
                break;
            case TReadBack::NotWritten:
                ++Figures.Unreadable;
                break;
            case TReadBack::Refused:
                Faults.Add('b', field, QStringLiteral("shows a value the binder refuses to read back, not marked held"),
                           where);
                break;
            case TReadBack::Differs:
                if (ShowsStoredTypedBackAsLoaded(bound, at, bound.Binder->Control(name), shown, Setting->Locale)) {
                    ++Figures.ShownAsLoaded;
                    break;
                }
                Faults.Add('b', field,
                           QStringLiteral("shows %1 for the stored %2, not marked held")
                               .arg(QString::fromLatin1(shown.toHex()),
                                    QString::fromLatin1(OwnBytes(*bound.Block, at).toHex())),
                           where);
                break;
            }
        }
    }
}

// The image byte of a K8 reading row's first instance and the distance
// between instances, from its source ("byte 4540 (+108 per instance)").
std::pair<int, int> K8RowBytes(const SecondReading::TReadField& r)
{
    static const QRegularExpression bytes(QStringLiteral("^byte (\\d+)(?: \\(\\+(\\d+) per instance\\))?"));
    const QRegularExpressionMatch m = bytes.match(QString::fromUtf8(r.Source));
    return m.hasMatch() ? std::pair(m.captured(1).toInt(), m.captured(2).toInt()) : std::pair(-1, 0);
}

// The record a K8 field the frame shows itself belongs to.
QString K8CompositeRecord(const QString& name)
{
    if (name == QLatin1String("cboSensorSource") || name == QLatin1String("cboSiblingSensor")
        || name == QLatin1String("cboSensorProcessMode"))
        return QStringLiteral("Sensor");
    if (name == QLatin1String("cbxSDI12Address") || name.startsWith(QLatin1String("dtpMeasure"))
        || name.startsWith(QLatin1String("dtpCustom")))
        return QStringLiteral("Sdi12Device");
    if (name.startsWith(QLatin1String("dtpComms")))
        return QStringLiteral("CommsModule");
    if (name == QLatin1String("edtSSIWriteRegVal"))
        return QStringLiteral("ModbusDevice");
    return QString();
}

// Whether a list's shown text is what the reading's entry says: the date
// format's "s" is the separator the byte names, and a process mode of 2 is
// either of the two period averages its entry names.
bool ListTextMatches(const QString& name, const QString& entry, const QString& shown, quint8 dateByte)
{
    if (name == QLatin1String("cboDateFormat")) {
        const int sep = dateByte & 3;
        const QString s = sep == 2 ? QStringLiteral(".") : sep == 1 ? QStringLiteral("-") : QStringLiteral("/");
        QString expected = entry;
        expected.replace(QLatin1String(" s "), s);
        return shown == expected;
    }
    if (entry.contains(QLatin1String(" / ")))
        return entry.split(QLatin1String(" / ")).contains(shown);
    return shown == entry;
}

void TEnumeration::CheckComposites(TDriven& editor, const QString& where)
{
    if (M.Type != 17)
        return;
    const TImageBinder& binder = *editor.Bound().front().Binder;
    const QByteArray image = editor.Working();
    const QList<QWidget*> pages = editor.PagesOnShow();
    for (const QString& name : binder.CompositeNames()) {
        QWidget* control = editor.Frame().findChild<QWidget*>(name);
        // On a page on show, on its tab or not, shown or hidden by a rule
        // (the related sensor for a wind average only): what it holds is
        // what Save would write.
        if (!control
            || std::none_of(pages.begin(), pages.end(), [&](QWidget* p) { return p->isAncestorOf(control); }))
            continue;
        std::vector<const SecondReading::TReadField*> rows;
        for (const SecondReading::TReadField& r : SecondReading::kFields)
            if (std::string(r.Model) == "K8" && QLatin1String(r.Control) == name)
                rows.push_back(&r);
        if (rows.empty())
            continue;
        const QString record = K8CompositeRecord(name);
        const int instance = record.isEmpty() ? 0 : binder.RecordInstance(record);
        // A row per slot (no instances), or rows of one record's instances.
        const SecondReading::TReadField* first = rows.front();
        auto [at, stride] = K8RowBytes(*first);
        if (stride == 0 && instance > 0) {
            if (std::size_t(instance) >= rows.size())
                continue;
            first = rows[std::size_t(instance)];
            rows = {first};
            at = K8RowBytes(*first).first;
        }
        if (at < 0)
            continue;
        at += stride * instance;
        if (at + first->Width > image.size())
            continue;
        ++Figures.ReadingRows;
        ++Figures.Composites;
        const bool marked = IsHeld(control);
        const QString shown = ShownText(control);
        const QString field = QStringLiteral("%1 @%2").arg(name).arg(at);
        if (Trace())
            std::printf("trace: %s: %s of instance %d shows \"%s\"%s\n", qPrintable(where), qPrintable(field), instance,
                        qPrintable(ShownText(control)), marked ? " held" : "");
        const QString rowText = QStringLiteral(" [reading row {\"K8\", %1, \"%2\"}]").arg(first->Offset).arg(first->Label);
        const auto fault = [&](char kind, const QString& what) { Faults.Add(kind, field, what + rowText, where); };
        if (qobject_cast<const QComboBox*>(control)) {
            qint64 code = 0;
            if (name == QLatin1String("cboDateFormat"))
                code = (quint8(image[at]) >> 2) | 0x10; // bit 6 is written always, read never
            else if (first->Width == 4)
                code = qint32(K8ReadU32(image, at));
            else if (first->Width == 2)
                code = K8ReadU16(image, at);
            else
                code = quint8(image[at]);
            const std::span<const TImageChoice> choices = ReadingChoices(*first);
            const auto listed = std::find_if(choices.begin(), choices.end(),
                                             [code](const TImageChoice& c) { return c.Value == code; });
            // A measurement slot (source 65 + k) and a related sensor show
            // what the frame finds there, never nothing.
            const bool found = (name == QLatin1String("cboSensorSource") && code >= 65 && code < 65 + 192)
                               || (name == QLatin1String("cboSiblingSensor") && code >= 1
                                   && code <= kK8SensorCount && code != instance + 1);
            if (listed != choices.end() && !found) {
                const QString entry = QString::fromUtf8(listed->English);
                // A code that names none ("0=none") may show no entry.
                if (code == 0 && shown.isEmpty() && !marked)
                    continue;
                if (marked || !ListTextMatches(name, entry, shown, quint8(image[at])))
                    fault('s', QStringLiteral("shows \"%1\"%2 for the stored %3; the reading shows \"%4\"")
                                   .arg(shown, marked ? QStringLiteral(" held") : QString())
                                   .arg(code)
                                   .arg(entry));
            } else if (shown.trimmed().isEmpty()) {
                fault('b', QStringLiteral("shows nothing for the stored %1").arg(code));
            } else if (!found && !marked) {
                fault('b', QStringLiteral("shows \"%1\" for the stored %2 without a held marker; the reading's list "
                                          "cannot show it")
                               .arg(shown)
                               .arg(code));
            }
            continue;
        }
        if (const auto* time = qobject_cast<const QTimeEdit*>(control)) {
            const int h = quint8(image[at]);
            const int m = quint8(image[at + 1]);
            // The seconds: the row after the minute's, or a row of their own
            // ("DO Schedule Start (hour, minute)" has "DO Start second").
            int secondAt = rows.size() >= 3 ? at + 2 : -1;
            if (const QString label = QString::fromUtf8(first->Label);
                secondAt < 0 && label.contains(QLatin1String(" Schedule ")))
                for (const SecondReading::TReadField& r : SecondReading::kFields)
                    if (std::string(r.Model) == "K8"
                        && QString::fromUtf8(r.Label)
                               == QString(label).remove(QLatin1String(" Schedule")).replace(QLatin1String(" (hour, minute)"),
                                                                                           QLatin1String(" second")))
                        secondAt = K8RowBytes(r).first;
            const bool seconds = secondAt >= 0 && secondAt < image.size();
            const int s = seconds ? quint8(image[secondAt]) : 0;
            const bool valid = h < 24 && m < 60 && s < 60;
            if (valid == marked) {
                fault('b', QStringLiteral("shows \"%1\"%2 for the stored %3:%4:%5")
                               .arg(shown, marked ? QStringLiteral(" held") : QStringLiteral(" unmarked"))
                               .arg(h)
                               .arg(m)
                               .arg(s));
                continue;
            }
            if (!valid)
                continue;
            // An interval is shown as it is; a time of day shifted by whole
            // minutes to local time keeps its seconds.
            const QTime stored(h, m, s);
            const bool interval = name.contains(QLatin1String("Interval"));
            if ((interval && time->time() != stored) || (!interval && time->time().second() != s))
                fault('s', QStringLiteral("shows \"%1\" for the stored %2").arg(shown, stored.toString(QStringLiteral("HH:mm:ss"))));
            continue;
        }
        if (qobject_cast<const QLineEdit*>(control)) {
            // The write value: the single or the integer of its four bytes;
            // "0" while the device has no registers.
            if (marked || shown == QLatin1String("0"))
                continue;
            const quint32 bits = K8ReadU32(image, at);
            float single = 0;
            std::memcpy(&single, &bits, sizeof single);
            bool ok = false;
            double read = Setting->Locale.toDouble(shown, &ok);
            if (!ok)
                read = QLocale::c().toDouble(shown, &ok);
            const bool same = ok && (float(read) == single || read == double(bits) || read == double(qint32(bits))
                                     || read == double(bits & 0xFFFF) || read == double(qint16(bits & 0xFFFF)));
            if (!same)
                fault('s', QStringLiteral("shows \"%1\" for the stored bytes %2 (a single %3, an integer %4)")
                               .arg(shown, QString::number(bits, 16), QString::number(double(single), 'g', 9))
                               .arg(bits));
        }
    }
}

// Whether a control shows a single-precision field of the layout.
bool IsFloatControl(const TImageBinder& binder, const TImageLayout* layout, const char* control)
{
    if (!layout)
        return false;
    const std::optional<TFieldAt> at = FieldOnShow(*layout, binder, QLatin1String(control));
    return at && at->Field->Kind == TFieldKind::Float32;
}

// Whether two texts read as the same single, each in the setting's locale
// or in C's.
bool SameSingle(const QString& a, const QString& b, const QLocale& locale)
{
    const auto read = [&locale](const QString& text) -> std::optional<float> {
        bool ok = false;
        double value = locale.toDouble(text, &ok);
        if (!ok)
            value = QLocale::c().toDouble(text, &ok);
        return ok ? std::optional(float(value)) : std::nullopt;
    };
    const std::optional<float> x = read(a);
    const std::optional<float> y = read(b);
    return x && y && *x == *y;
}

void TEnumeration::CheckReport(TDriven& editor, const QString& where)
{
    const char* model = ReadingModel(M.Layout);
    const std::optional<TReport> report = model ? editor.Report(Setting->Locale) : std::nullopt;
    if (!report)
        return;
    static const bool dump = qEnvironmentVariable("VANTELO_FIDELITY_REPORT_DUMP") == QLatin1String("1");
    const std::vector<TReportLine> lines = ReportLines(*report);
    if (dump)
        for (const TReportLine& l : lines)
            std::printf("report %s | %s | %s | %s\n", model, qPrintable(l.Path), qPrintable(l.Label), qPrintable(l.Value));
    const QList<QWidget*> pages = editor.PagesOnShow();
    const TImageBinder& binder = *editor.Bound().front().Binder;
    // The sensor on show is the report's section "n: name".
    const QString sensor = QString::number(binder.RecordInstance(QStringLiteral("Sensor")) + 1) + u':';
    static const QRegularExpression stored(QStringLiteral("\\(stored: ([^)]*)\\)"));
    for (const TReportRow& row : kReportRows) {
        if (std::string(row.Model) != model)
            continue;
        QWidget* control = binder.Control(QLatin1String(row.Control));
        if (!control || std::none_of(pages.begin(), pages.end(), [&](QWidget* p) { return p->isAncestorOf(control); }))
            continue;
        // A box partly checked holds a value that is neither 0 nor 1.
        const auto* check = qobject_cast<const QCheckBox*>(control);
        const bool partly = check && check->checkState() == Qt::PartiallyChecked;
        const std::optional<QString> shown = partly ? std::optional(QString()) : PageValue(control);
        if (!shown)
            continue;
        const QString path = QString::fromLatin1(row.Path);
        for (const TReportLine& line : lines) {
            QStringList parts = line.Path.split(u'/');
            if (path.contains(u'#') && parts.size() > 1) {
                if (!parts[1].startsWith(sensor))
                    continue;
                parts[1] = QStringLiteral("#");
            }
            if (parts.join(u'/') != path || line.Label != QLatin1String(row.Label))
                continue;
            ++Figures.ReportLines;
            QString printed = line.Value;
            const QString suffix = QString::fromLatin1(row.Suffix).trimmed();
            if (!suffix.isEmpty() && printed.endsWith(suffix))
                printed = printed.chopped(suffix.size()).trimmed();
            // A held value shows "(stored: n)": the report prints n, or the
            // same words. A held text or number without them (a text cut to
            // its edit, a box partly checked) says itself that it is not the
            // stored value: the report prints the stored value, as the
            // second reading reads it.
            const QRegularExpressionMatch held = stored.match(*shown);
            if ((IsHeld(control) || partly) && !held.hasMatch()) {
                const TImageLayout* layout = editor.Bound().front().Layout;
                const std::optional<TFieldAt> at = FieldOnShow(*layout, binder, QLatin1String(row.Control));
                if (!at)
                    break;
                const TReadingShows reading =
                    ReadingShows(*layout, *at, *editor.Bound().front().Block, control, Setting->Locale);
                if (reading.Verdict == TReadingShows::TVerdict::NoRow)
                    break;
                const bool text = !reading.Whole.isNull();
                if (!text && (reading.Real || std::max(1, reading.Row->Scale) != 1))
                    break;
                const QString whole = text ? reading.Whole.trimmed() : reading.Stored;
                ++Figures.HeldReportLines;
                if (printed == whole)
                    break;
                if (SecondReadingLookup::IsSettledReport(model, row.Control)) {
                    Figures.SettledSeen.insert(QStringLiteral("%1 %2 report").arg(QLatin1String(model), QLatin1String(row.Control)));
                    break;
                }
                Faults.Add('p', QString::fromLatin1(row.Control),
                           QStringLiteral("the report prints \"%1\" under %2 \"%3\" for a held control; the stored "
                                          "value is \"%4\" (the page shows \"%5\")")
                               .arg(line.Value, line.Path, line.Label, whole, ShownText(control)),
                           where);
                break;
            }
            if (printed == shown->trimmed() || (held.hasMatch() && printed == held.captured(1)))
                break;
            // A single the report prints with 15 significant digits and the
            // page in its shortest form ("2.67424750328064", "2.6742475")
            // is the same value when both read back as that single.
            if (IsFloatControl(binder, editor.Bound().front().Layout, row.Control)
                && SameSingle(printed, shown->trimmed(), Setting->Locale))
                break;
            if (SecondReadingLookup::IsSettledReport(model, row.Control)) {
                Figures.SettledSeen.insert(QStringLiteral("%1 %2 report").arg(QLatin1String(model), QLatin1String(row.Control)));
                break;
            }
            Faults.Add('p', QString::fromLatin1(row.Control),
                       QStringLiteral("the report prints \"%1\" under %2 \"%3\"; the page shows \"%4\"")
                           .arg(line.Value, line.Path, line.Label, *shown),
                       where);
            break;
        }
    }
}

bool TEnumeration::CheckReadingShows(const TImageLayout& layout, const TFieldAt& at, const QByteArray& image,
                                     const QWidget* control, bool marked, const QString& field, const QString& where)
{
    using TVerdict = TReadingShows::TVerdict;
    const TReadingShows reading = ReadingShows(layout, at, image, control, Setting->Locale);
    if (reading.Verdict == TVerdict::NoRow)
        return false;
    ++Figures.ReadingRows;
    const SecondReading::TReadField& r = *reading.Row;
    const QString shown = ShownText(control);
    const QString row = QStringLiteral(" [reading row {\"%1\", %2, %3}]").arg(r.Model).arg(r.Offset).arg(r.BitShift);
    const auto settled = [this, &r, &image](const char* what) {
        if (!SecondReadingLookup::IsSettledShows(r, what))
            return false;
        // The usual line of a K8 Modbus port stands for its stored words only
        // while the port is never set (no data bits at 736).
        if (std::string(r.Model) == "K8" && r.Offset >= 324 && r.Offset <= 330 && image.size() >= 740 &&
            qint32(K8ReadU32(image, 736)) > 0)
            return false;
        // So does the usual line of a comms module's serial port (no data
        // bits at 8 into the slot's port record).
        if (std::string(r.Model) == "K8" && r.Offset >= 304 && r.Offset < 324 && (r.Offset - 304) % 10 < 7) {
            const int dataBits = 664 + 32 * ((r.Offset - 304) / 10) + 8;
            if (image.size() < dataBits + 4 || K8ReadU32(image, dataBits) != 0)
                return false;
        }
        Figures.SettledSeen.insert(QStringLiteral("%1@%2/%3 %4").arg(r.Model).arg(r.Offset).arg(r.BitShift).arg(what));
        return true;
    };
    if (reading.Verdict == TVerdict::Marked && !marked) {
        if (settled("held"))
            return true;
        Faults.Add('b', field,
                   QStringLiteral("shows \"%1\" for the stored %2 without a held marker; the reading's range and "
                                  "list cannot show it%3")
                       .arg(shown, reading.Stored, row),
                   where);
        return false;
    }
    if (reading.Real) {
        // A real is shown by digits that read back as the stored single,
        // in the setting's form or C's; it is held only where the edit is
        // too short for them, or a zero stands for one.
        const auto* edit = qobject_cast<const QLineEdit*>(control);
        char digits[64];
        const auto chars = std::to_chars(digits, digits + sizeof digits, *reading.Real);
        const bool fits = chars.ec == std::errc() && edit && chars.ptr - digits <= edit->maxLength();
        if (marked) {
            if (*reading.Real != 0 && fits && !settled("held"))
                Faults.Add('b', field,
                           QStringLiteral("holds the stored real %1 (\"%2\"), which its edit can show%3")
                               .arg(reading.Stored, shown, row),
                           where);
            return false;
        }
        bool ok = false;
        double read = Setting->Locale.toDouble(shown, &ok);
        if (!ok)
            read = QLocale::c().toDouble(shown, &ok);
        if (!ok || float(read) != *reading.Real) {
            ++Figures.ShowsDiffer;
            if (!settled("shows"))
                Faults.Add('s', field,
                           QStringLiteral("shows \"%1\" for the stored real %2, unmarked; it reads back as %3%4")
                               .arg(shown, reading.Stored, ok ? QString::number(read, 'g', 9) : QStringLiteral("no number"), row),
                           where);
        }
        return false;
    }
    if (reading.Verdict == TVerdict::Shows && marked) {
        if (!settled("held"))
            Faults.Add('b', field,
                       QStringLiteral("holds the stored %1 (\"%2\"), which the reading's range and list can "
                                      "show%3")
                           .arg(reading.Stored, shown, row),
                       where);
        return false;
    }
    if (reading.Verdict == TVerdict::Shows && reading.Compare && shown != reading.Text) {
        ++Figures.ShowsDiffer;
        if (settled("shows"))
            return true;
        Faults.Add('s', field,
                   QStringLiteral("shows \"%1\" for the stored %2; the reading shows \"%3\"%4")
                       .arg(shown, reading.Stored, reading.Text, row),
                   where);
        return false;
    }
    return reading.Form;
}

void TEnumeration::ChangeOne(TDriven& editor, const TBound& bound, const QString& name, const QString& where)
{
    QWidget* control = bound.Binder->Control(name);
    const std::optional<TFieldAt> at = FieldOnShow(*bound.Layout, *bound.Binder, name);
    if (!control || !at || NeverWritten(*at->Field) || qobject_cast<QLabel*>(control))
        return;
    BringOnShow(editor, control);
    // The unsafe values open only once the user allows changes to them;
    // Discard closes them again, so the user ticks the box again before the
    // next change.
    const auto allowUnsafe = [&editor, control] {
        if (!control->isEnabled() ||
            (qobject_cast<QLineEdit*>(control) && qobject_cast<QLineEdit*>(control)->isReadOnly()))
            for (QCheckBox* gate : editor.Frame().findChildren<QCheckBox*>())
                if (gate->objectName().startsWith(QLatin1String("cbxSaveUnsafeValues")) && gate->isVisible() &&
                    !gate->isChecked())
                    Click(gate, QPoint(8, gate->height() / 2));
    };
    allowUnsafe();
    const QString field = bound.BlockName + (bound.BlockName.isEmpty() ? "" : "/") + at->Path +
                          QStringLiteral(" @%1").arg(at->Offset);
    const QString here = where + QStringLiteral(", control ") + name;
    const int node = editor.Tree().currentItem() ? NodeData(editor.Tree().currentItem()) : -1;

    // What the editor holds before: every page written back.
    Prompter.Calls.clear();
    bool checked = false;
    {
        TPhase phase("CheckPages");
        checked = editor.CheckPages();
    }
    if (!checked) {
        Faults.Add('c', field, QStringLiteral("the page check refused before any change: ") +
                                   Prompter.Texts().join(u'|').left(160), here);
        return;
    }
    const QByteArray profileImage = Logger.ProfileImage();
    const QByteArray profileSide = Logger.ProfileSide();
    QByteArray before = editor.Working();
    const QByteArray sideBefore = editor.SideCopies();

    // (d) A change, then Discard: everything as the profile holds it.
    Prompter.Calls.clear();
    if (!ChangeControl(control, M.Layout, *at, Setting->Locale, editor.Tree())) {
        ++Figures.Unchangeable;
        // What the keys reached on the way is taken back.
        { TPhase phase("DiscardChanges"); (void)editor.Run(kActionDiscardChanges); }
        if (const QList<int> left = Differences(editor.Working(), profileImage); !left.isEmpty())
            Faults.Add('d', field,
                       QStringLiteral("Discard after a change the control did not take left %1 byte(s) (first @%2)")
                           .arg(left.size())
                           .arg(left.front()),
                       here);
        return;
    }
    // A change a rule of the page refused is taken back by Discard too.
    const bool refused = !Prompter.Calls.empty();
    if (refused) {
        ++Figures.Refused;
        // A rule may refuse only for a value the user set: one that leads to
        // a control holding what the logger has (held) blamed the logger's
        // value, or its marker, for the user's change.
        for (const QWidget* named = editor.Frame().focusWidget(); named; named = named->parentWidget())
            if (named != control && IsHeld(named)) {
                Faults.Add('r', field,
                           QStringLiteral("a rule refused the change naming the held control %1: ")
                                   .arg(named->objectName()) +
                               Prompter.Texts().join(u'|').left(160),
                           here);
                break;
            }
    } else {
        ++Figures.Changed;
    }
    Prompter.Calls.clear();
    { TPhase phase("DiscardChanges"); (void)editor.Run(kActionDiscardChanges); }
    if (Differences(editor.Working(), profileImage) != QList<int>() || editor.SideCopies() != profileSide) {
        const QList<int> left = Differences(editor.Working(), profileImage);
        Faults.Add('d', field,
                   QStringLiteral("Discard left %1 byte(s) of the image (first @%2)%3%4")
                       .arg(left.size())
                       .arg(left.value(0, -1))
                       .arg(editor.SideCopies() != profileSide ? QStringLiteral(" and a changed side block") : QString(),
                            refused ? QStringLiteral(" after a refused change") : QString()),
                   here);
        return;
    }
    if (refused)
        return;
    // Discard stays on the node and tab the user was on: the control changed
    // is still on show, without a click.
    if (const int nodeAfter = editor.Tree().currentItem() ? NodeData(editor.Tree().currentItem()) : -1;
        nodeAfter != node || !control->isVisible()) {
        ++Figures.NotOnShowAfterDiscard;
        Faults.Add('d', field,
                   QStringLiteral("Discard took the control off the page (node %1 shown, the user was on %2)")
                       .arg(nodeAfter)
                       .arg(node),
                   here);
    }
    // (c) The same change, saved: only the field and what follows it.
    BringOnShow(editor, control);
    allowUnsafe();
    if (!ChangeControl(control, M.Layout, *at, Setting->Locale, editor.Tree())) {
        // The control cannot be changed again after Discard: (c) and (e) are
        // left out for it, and the output counts it. A text typed while Send
        // waits is driven once all the same, from the control's node.
        ++Figures.NotAgainAfterDiscard;
        --Figures.Changed;
        if (Trace())
            std::printf("trace: not changeable again after Discard: %s (node %d before, %d now; visible %d "
                        "enabled %d)\n",
                        qPrintable(here), node,
                        editor.Tree().currentItem() ? NodeData(editor.Tree().currentItem()) : -1,
                        int(control->isVisible()), int(control->isEnabled()));
        { TPhase phase("DiscardChanges"); (void)editor.Run(kActionDiscardChanges); }
        if (!FTypedWhileSending) {
            if (QTreeWidgetItem* again = FindNode(editor.Tree(), node); again && editor.Tree().currentItem() != again)
                ClickNode(editor.Tree(), again);
            TPhase phase("TypeWhileSending");
            TypeWhileSending(editor, control, *at, field, here);
        }
        return;
    }
    Prompter.Calls.clear();
    const int nodeBefore = editor.Tree().currentItem() ? NodeData(editor.Tree().currentItem()) : -1;
    const QString path = Logger.Rig.Base.filePath(QStringLiteral("fidelity%1").arg(++SaveCount));
    Prompter.SavePath = path;
    { TPhase phase("SaveConfig"); (void)editor.Run(kActionSaveConfig); }
    QByteArray saved = ReadAll(path);
    if (M.Type == 17 && !saved.isEmpty()) {
        QByteArray image = before;
        for (int index = 0; index < kK8ParameterCount; ++index) {
            const TK8Field p = *K8FieldAt(index);
            image.replace(p.Offset, p.Size, QByteArray(p.Size, '\0'));
        }
        saved = ApplyDeltaFile(saved, image) >= 0 ? image : QByteArray();
    }
    if (saved.isEmpty()) {
        // A rule of the page that refuses the new value (a log rate that is
        // no multiple of the sample rate) shows its message on that page: the
        // value chosen was not one the model takes. A refusal that leads
        // elsewhere is for a field the user did not touch.
        const int nodeAfter = editor.Tree().currentItem() ? NodeData(editor.Tree().currentItem()) : -1;
        if (!Prompter.Calls.empty() && nodeAfter == nodeBefore) {
            ++Figures.Refused;
            --Figures.Changed;
        } else {
            Faults.Add('c', field, QStringLiteral("Save wrote nothing: ") + Prompter.Texts().join(u'|').left(160),
                       here);
        }
        { TPhase phase("DiscardChanges"); (void)editor.Run(kActionDiscardChanges); }
        return;
    }
    QSet<int> allowed = FieldBytes(*at);
    if (!bound.BlockName.isEmpty())
        allowed.clear(); // a sampler field: the image stays as it was
    allowed.unite(StampBytes());
    if (bound.BlockName.isEmpty())
        allowed.unite(FollowingBytes(*bound.Layout, *at));
    if (M.Type == 17)
        allowed.unite(K8DisabledSourceBytes(RecordOf(*at), before, saved));
    QList<int> stray;
    for (const int offset : Differences(saved.left(before.size()), before))
        if (!allowed.contains(offset))
            stray << offset;
    // The change itself reaches the file: a control changed to another
    // value that saves the field's bytes as they were, with nothing said
    // (a page check may refuse it, told: an SDI-12 address another device
    // has), lost the user's edit.
    if (Prompter.Calls.empty()) {
        const QByteArray& block = bound.BlockName.isEmpty() ? saved : editor.SideCopies();
        const QByteArray& was = bound.BlockName.isEmpty() ? before : sideBefore;
        if (OwnBytes(block, *at) == OwnBytes(was, *at))
            Faults.Add('c', field, QStringLiteral("the change did not reach the saved file (still %1)")
                                       .arg(QString::fromLatin1(OwnBytes(was, *at).toHex())),
                       here);
    }
    if (!stray.isEmpty())
        Faults.Add('c', field,
                   QStringLiteral("saving a change of this field alone changed %1 other byte(s): @%2")
                       .arg(stray.size())
                       .arg(QString::number(stray.front())),
                   here);
    if (!bound.BlockName.isEmpty()) {
        QSet<int> sideAllowed = FieldBytes(*at);
        for (const int offset : ImageDifferences(editor.SideCopies(), sideBefore))
            if (!sideAllowed.contains(offset))
                Faults.Add('c', field, QStringLiteral("the %1 block changed at @%2").arg(bound.BlockName).arg(offset),
                           here);
    }

    // (e) Sent: the logger holds what was saved.
    Prompter.Calls.clear();
    const QByteArray heldBefore = Logger.Held();
    { TPhase phase("SendConfig"); (void)editor.Run(kActionSendConfig); }
    if (Trace())
        std::printf("trace: %s: change %s, sent: %s\n", qPrintable(here), qPrintable(field),
                    qPrintable(Prompter.Texts().join(u'|').left(80)));
    if (M.Type == 17)
        WaitFor(Logger.Rig.Clock, 100, 10);
    if (editor.Modified()) {
        // The module's text has one line per field: a text holding a control
        // character (a line break) cannot travel, and is refused before
        // anything is sent, with the field named.
        if (M.Logger == TLoggerKind::Module && HoldsControlCharacter(M.Layout, saved) &&
            Logger.Held() == heldBefore && Prompter.Texts().size() == 1 &&
            Prompter.Texts().front().contains(QLatin1String(" holds a line break or another control character"))) {
            ++Figures.Refused;
            --Figures.Changed;
        } else {
            Faults.Add('e', field, QStringLiteral("Send did not go through: ") + Prompter.Texts().join(u'|').left(200),
                       here);
        }
        { TPhase phase("DiscardChanges"); (void)editor.Run(kActionDiscardChanges); }
        return;
    }
    QList<int> unlike;
    const QByteArray held = Logger.Held();
    if (M.Logger == TLoggerKind::Module) {
        // The module keeps a text of one line per field; a text line is read
        // back cut to what its field holds with a zero byte (19 of the site
        // name's 20 bytes, 39 of 40; the SIM PIN's 4 whole). So a text that
        // fills its field without a zero byte, which only a file can bring
        // (the editor takes no longer text), comes back one character short.
        for (const TFieldAt& f : FlattenFields(M.Layout)) {
            if (f.Field->Has(kFieldStamp))
                continue;
            TFieldValue expected = ReadField(saved, *f.Field, f.Offset);
            if (auto* text = std::get_if<QString>(&expected); text && f.Field->Kind == TFieldKind::Text &&
                                                              text->size() >= f.Field->Width) {
                text->truncate(f.Field->Width - 1);
                ++Figures.CutTexts;
            }
            if (ReadField(held, *f.Field, f.Offset) != expected)
                unlike << int(f.Offset);
        }
    } else {
        for (const int offset : Differences(held, saved.left(held.size())))
            if (!StampBytes().contains(offset) && Logger.Carried(offset))
                unlike << offset;
    }
    if (!unlike.isEmpty())
        Faults.Add('e', field,
                   QStringLiteral("after Send the logger differs from the saved image in %1 byte(s), first @%2")
                       .arg(unlike.size())
                       .arg(unlike.front()),
                   here);
    if (Logger.HeldSide() != editor.SideCopies() && !editor.SideCopies().isEmpty())
        Faults.Add('e', field, QStringLiteral("after Send the logger's side block differs from the editor's"), here);
    if (!FTypedWhileSending && unlike.isEmpty()) {
        TPhase phase("TypeWhileSending");
        TypeWhileSending(editor, control, *at, field, here);
    }
}

void TEnumeration::TypeWhileSending(TDriven& editor, QWidget* control, const TFieldAt& at, const QString& field,
                                    const QString& here)
{
    BringOnShow(editor, control);
    // What Send and Discard said before is no refusal of this change.
    Prompter.Calls.clear();
    if (!ChangeControl(control, M.Layout, at, Setting->Locale, editor.Tree()) || !Prompter.Calls.empty()) {
        { TPhase phase("DiscardChanges"); (void)editor.Run(kActionDiscardChanges); }
        return;
    }
    // A text of the image on the page on show, other than the control, that
    // the user can type into after the change.
    QPointer<QLineEdit> text;
    QString textName;
    TFieldAt textAt;
    for (const TBound& bound : editor.Bound()) {
        if (!bound.BlockName.isEmpty() || text)
            continue;
        for (const QString& name : bound.Binder->BoundNames()) {
            auto* edit = qobject_cast<QLineEdit*>(bound.Binder->Control(name));
            const std::optional<TFieldAt> f = FieldOnShow(*bound.Layout, *bound.Binder, name);
            if (!edit || edit == control || !f || f->Field->Kind != TFieldKind::Text || f->Field->Has(kFieldSecret) ||
                NeverWritten(*f->Field) || !edit->isVisible() || !edit->isEnabled() || edit->isReadOnly() ||
                FieldWidth(*f->Field) < 5)
                continue;
            text = edit;
            textName = name;
            textAt = *f;
            break;
        }
    }
    if (!text) {
        { TPhase phase("DiscardChanges"); (void)editor.Run(kActionDiscardChanges); }
        return;
    }
    FTypedWhileSending = true;
    const QString typed = text->text() == QLatin1String("Late") ? QStringLiteral("Soon") : QStringLiteral("Late");
    const QByteArray heldBefore = Logger.Held();
    // Typed from the event loop the send waits in: the send has begun, and
    // what it has put into the logger by then is noted.
    bool typedDuringSend = false;
    bool loggerChangedBeforeTyping = false;
    QTimer::singleShot(0, text.data(), [&] {
        loggerChangedBeforeTyping = Logger.Held() != heldBefore;
        text->setFocus();
        text->selectAll();
        QTest::keyClick(text, Qt::Key_Delete);
        QTest::keyClicks(text, typed);
        typedDuringSend = true;
    });
    { TPhase phase("SendConfig"); (void)editor.Run(kActionSendConfig); }
    const bool typedBeforeSendReturned = typedDuringSend;
    const QStringList said = Prompter.Texts();
    // The K8's logger takes its delta records after the reply.
    if (M.Type == 17)
        WaitFor(Logger.Rig.Clock, 100, 10);
    QCoreApplication::processEvents();
    const TFieldValue held = ReadField(Logger.Held(), *textAt.Field, textAt.Offset);
    const auto* heldText = std::get_if<QString>(&held);
    const bool sent = heldText && *heldText == typed;
    // What the page shows now: the typed text (the same control, or the one
    // a page built again binds).
    QString shown;
    for (const TBound& bound : editor.Bound())
        if (bound.BlockName.isEmpty())
            if (auto* edit = qobject_cast<QLineEdit*>(bound.Binder->Control(textName)))
                shown = edit->text();
    if (!typedBeforeSendReturned) {
        // A send that went to the logger without waiting for it cannot have
        // been typed into; one refused (said so) is no send.
        if (said.isEmpty() && Logger.Held() != heldBefore)
            Faults.Add('e', field,
                       QStringLiteral("Send returned without waiting, so nothing could be typed while it waited"), here);
    } else if (shown != typed && !sent) {
        Faults.Add('e', field,
                   QStringLiteral("a text typed while Send waited (%1) is no longer shown and was not sent (shows "
                                  "\"%2\")")
                       .arg(textAt.Path, shown),
                   here);
    } else if (!sent && !editor.Modified()) {
        Faults.Add('e', field,
                   QStringLiteral("a text typed while Send waited (%1) is neither sent nor still a change").arg(textAt.Path),
                   here);
    } else {
        ++(sent ? Figures.TypedAndSent : Figures.TypedAndStillChanged);
        if (Trace())
            std::printf("trace: %s: typed %s while Send waited (the logger %s changed by then): %s\n",
                        qPrintable(here), qPrintable(textAt.Path), loggerChangedBeforeTyping ? "had" : "had not",
                        sent ? "sent" : "still a change");
    }
    { TPhase phase("DiscardChanges"); (void)editor.Run(kActionDiscardChanges); }
}

void TEnumeration::SaveTypedCell(TDriven& editor, const QAbstractItemView& grid, const QString& here)
{
    const QByteArray before = Logger.ProfileImage();
    const QByteArray sideBefore = Logger.ProfileSide();
    const QString path = Logger.Rig.Base.filePath(QStringLiteral("fidelity%1").arg(++SaveCount));
    Prompter.SavePath = path;
    { TPhase phase("SaveConfig"); (void)editor.Run(kActionSaveConfig); }
    const QByteArray saved = ReadAll(path);
    const QString where = QStringLiteral("(grid %1)").arg(grid.objectName());
    if (saved.isEmpty()) {
        // A table check that refuses the typed value (a lookup table's rows
        // must rise) says so: the value was not one the model takes.
        if (!Prompter.Calls.empty()) {
            ++Figures.Refused;
            --Figures.OwnChanged;
        } else {
            Faults.Add('g', where, QStringLiteral("Save after a typed cell wrote nothing and said nothing"), here);
        }
        return;
    }
    ++Figures.GridCellsSaved;
    QList<int> written;
    for (const int offset : Differences(saved.left(before.size()), before))
        if (!StampBytes().contains(offset))
            written << offset;
    if (written.isEmpty()) {
        if (editor.SideCopies() == sideBefore)
            Faults.Add('g', where, QStringLiteral("a typed cell did not reach the saved file"), here);
        return;
    }
    // The cell's field: the one that holds the first byte written.
    for (const TFieldAt& f : FlattenFields(M.Layout)) {
        QSet<int> allowed = FieldBytes(f);
        if (!allowed.contains(written.front()))
            continue;
        allowed.unite(FollowingBytes(M.Layout, f));
        QList<int> stray;
        for (const int offset : written)
            if (!allowed.contains(offset))
                stray << offset;
        if (!stray.isEmpty())
            Faults.Add('g', where,
                       QStringLiteral("a typed cell saved (%1) changed %2 byte(s) outside its field, first @%3")
                           .arg(f.Path)
                           .arg(stray.size())
                           .arg(stray.front()),
                       here);
        return;
    }
    Faults.Add('g', where, QStringLiteral("a typed cell saved changed @%1, which no field holds").arg(written.front()),
               here);
}

void TEnumeration::DiscardOne(TDriven& editor, QWidget* control, const QString& where)
{
    BringOnShow(editor, control);
    const TImageField row = RowOfOwnControl(control);
    TFieldAt at;
    at.Field = &row;
    const QString here = where + QStringLiteral(", control ") + control->objectName();
    Prompter.Calls.clear();
    auto* grid = qobject_cast<QAbstractItemView*>(control);
    const bool changed = grid ? ChangeGridCell(grid, Setting->Locale, Random)
                              : ChangeControl(control, M.Layout, at, Setting->Locale, editor.Tree());
    if (grid)
        editor.Tree().setFocus();
    // A control that did not take the change may still have stored what the
    // keys reached on the way: Discard takes that back too.
    const bool refused = !Prompter.Calls.empty();
    ++(!changed ? Figures.Unchangeable : refused ? Figures.Refused : Figures.OwnChanged);
    if (grid && changed && !refused && M.Type != 17)
        SaveTypedCell(editor, *grid, here);
    {
        TPhase phase("DiscardChanges");
        (void)editor.Run(kActionDiscardChanges);
    }
    const QList<int> left = Differences(editor.Working(), Logger.ProfileImage());
    if (!left.isEmpty() || editor.SideCopies() != Logger.ProfileSide()) {
        QStringList fields;
        for (const TFieldAt& f : FlattenFields(M.Layout))
            if (!left.isEmpty() && FieldBytes(f).contains(left.front()))
                fields << f.Path;
        Faults.Add('d', QStringLiteral("(page control %1)").arg(control->objectName()),
                   QStringLiteral("Discard after a change of it left %1 byte(s) of the image (first @%2 %3)%4")
                       .arg(left.size())
                       .arg(left.value(0, -1))
                       .arg(fields.value(0))
                       .arg(editor.SideCopies() != Logger.ProfileSide() ? QStringLiteral(" and a changed side block")
                                                                       : QString()),
                   here);
    }
}

// The sample of a run: every editor; the reference under the four settings,
// with changes on kReferenceChanges bound controls under one of them and on
// a few under the others; each other fixed image under one setting with a
// few changes; kFieldImages field images, each under one setting with two
// changes. VANTELO_FIDELITY_FULL=1 drives the whole product.
constexpr int kReferenceChanges = 90;
constexpr int kFewChanges = 3;
constexpr int kFieldImages = 12;

void TEnumeration::Drive(const TImageRow& row, const TSetting& setting, int changes, QRandomGenerator& random)
{
    Setting = &setting;
    const QString where = row.Name + QStringLiteral(", ") + QString::fromLatin1(setting.Name);
    QByteArray side;
    if (M.Type == 13)
        side = row.Fixed && row.Name != QLatin1String("reference") ? row.Image.left(int(kK9FXSamplerBlockSize))
                                                                  : K9FXTest::FixtureSampler();
    if (M.Type == 10) {
        // Two rows of the lookup table (2 -> 10, 5 -> 20): its grid has
        // cells to open.
        side = QByteArray(int(kK9XLookupBlockSize), '\0');
        side[0] = 2;
        side[4] = 10;
        side[8] = 5;
        side[12] = 20;
        side[kK9XLookupCountOffset] = 2;
    }
    // The Brellow GT's profile: with the address its image holds, or none.
    const int address = M.Type == 16 ? (Figures.Opened % 2 == 0 ? -3 : Get16(row.Image, 242)) : TDeviceRig::kAddress;
    if (!Logger.Hold(row.Image, side, address)) {
        Faults.Add('e', QStringLiteral("(logger)"), QStringLiteral("the simulated logger did not take the image"), where);
        return;
    }
    const QByteArray opened = Logger.ProfileImage();
    const QByteArray openedSide = Logger.ProfileSide();
    Prompter.Calls.clear();
    Prompter.AnswerYes = false;
    std::unique_ptr<TDriven> editor;
    {
        TPhase phase("open");
        editor = Logger.Open(Prompter, setting);
    }
    ++Figures.Opened;

    if (Trace() && Figures.Opened == 1) {
        QElapsedTimer timer;
        timer.start();
        const bool checked = editor->CheckPages();
        std::printf("trace: %s: %lld objects in the frame; a page check takes %lld ms (%d)\n", M.Name,
                    qint64(editor->Frame().findChildren<QObject*>().size()), qint64(timer.elapsed()), int(checked));
    }
    // (a) and (b): every node, every tab.
    QTreeWidget& tree = editor->Tree();
    const QList<QTreeWidgetItem*> nodes = Nodes(tree);
    // The controls to change later: each with the node that shows it.
    struct TCandidate {
        int Node; // its data: a send or Discard may build the tree again
        QString Where;
        TBound Bound; // no binder: a control of the page's own (only Discard is checked)
        QString Name;
        QPointer<QWidget> Control = nullptr;
    };
    std::vector<TCandidate> candidates;
    for (QTreeWidgetItem* node : nodes) {
        const QString caption = node->text(0);
        const QString here = where + QStringLiteral(", node \"%1\" (%2)").arg(caption, QString::number(NodeData(node)));
        const int from = tree.currentItem() ? NodeData(tree.currentItem()) : -1;
        const qsizetype said = Prompter.Calls.size();
        ClickNode(tree, node);
        // A group node may open its first child, or (without a page of its
        // own, as the K8's Wind Device) leave the page on show as it is.
        const bool group = node->childCount() > 0 && Prompter.Calls.size() == std::size_t(said);
        if (tree.currentItem() != node && NodeData(tree.currentItem()) != NodeData(node) && !group) {
            Faults.Add('a', QStringLiteral("node %1").arg(NodeData(node)),
                       QStringLiteral("the page could not be shown, the page check of node %1 refused "
                                      "(node %3 selected): %2")
                           .arg(from)
                           .arg(Prompter.Texts().mid(said).join(u'|').left(200))
                           .arg(tree.currentItem() ? NodeData(tree.currentItem()) : -1),
                       here);
            continue;
        }
        ++Figures.Pages;
        TPhase phase("walk and read back");
        // Each of the node's pages (the K8 shows them as tabs of a bar), and
        // every tab of the pages of tabs on them.
        QTabBar* pageTabs = editor->PageTabs();
        const int pageCount = pageTabs && pageTabs->isVisible() ? pageTabs->count() : 1;
        for (int page = 0; page < pageCount; ++page) {
            if (page > 0) {
                Click(pageTabs, pageTabs->tabRect(page).center());
                ++Figures.Pages;
            }
            for (const auto& [bar, index] : TabsOf(editor->PagesOnShow())) {
                if (!bar->isVisible())
                    continue;
                Click(bar, bar->tabRect(index).center());
                ++Figures.Pages;
            }
        }
        // Every grid on the page: a row's cells opened and left without a
        // change write nothing, say nothing and count as no change.
        for (QWidget* page : editor->PagesOnShow())
            for (QAbstractItemView* view : page->findChildren<QAbstractItemView*>()) {
                if (!IsGrid(view) || !view->isVisible())
                    continue;
                const QByteArray image = editor->Working();
                const QByteArray sideCopies = editor->SideCopies();
                const bool modified = editor->Modified();
                const qsizetype asked = Prompter.Calls.size();
                const int cells = OpenAndLeaveGridRow(view, random);
                if (cells == 0)
                    continue;
                Figures.GridCells += cells;
                if (const QList<int> written = Differences(editor->Working(), image);
                    !written.isEmpty() || editor->SideCopies() != sideCopies || Prompter.Calls.size() != std::size_t(asked)
                    || editor->Modified() != modified)
                    Faults.Add('g', view->objectName(),
                               QStringLiteral("cells opened and left without a change wrote %1 byte(s) (first @%2)%3%4")
                                   .arg(written.size())
                                   .arg(written.value(0, -1))
                                   .arg(editor->SideCopies() != sideCopies ? QStringLiteral(", a side block") : QString(),
                                        Prompter.Calls.size() != std::size_t(asked)
                                            ? QStringLiteral(", said: ") + Prompter.Texts().mid(asked).join(u'|').left(120)
                                            : QString()),
                               here);
            }
        CheckShown(*editor, here);
        CheckComposites(*editor, here);
        CheckReport(*editor, here);
        if (tree.currentItem() != node)
            continue;
        const QList<QWidget*> pages = editor->PagesOnShow();
        QSet<QWidget*> bound;
        for (const TBound& b : editor->Bound())
            for (const QString& name : b.Binder->BoundNames()) {
                QWidget* control = b.Binder->Control(name);
                bound.insert(control);
                if (control && std::any_of(pages.begin(), pages.end(), [&](QWidget* p) { return p->isAncestorOf(control); }))
                    candidates.push_back({NodeData(node), here, b, name});
            }
        // The page's other controls: any change on any page is taken back by Discard.
        for (QWidget* page : pages)
            for (QWidget* control : page->findChildren<QWidget*>())
                if ((IsInput(control) || IsGrid(control)) && !bound.contains(control))
                    candidates.push_back({NodeData(node), here, TBound{nullptr, nullptr, nullptr, QString()},
                                          control->objectName(), control});
    }
    // Back to the first page, then leave: nothing written, nothing asked.
    if (!nodes.isEmpty())
        ClickNode(tree, nodes.first());
    // What opening and the pages said (a warning is no fault by itself;
    // a page that could not be shown, a write or a question is).
    const QString said = Prompter.Texts().join(u'|').left(200);
    Prompter.Calls.clear();
    const bool left = editor->CanLeave();
    if (!left || !Prompter.Calls.empty())
        Faults.Add('a', QStringLiteral("(leaving)"),
                   QStringLiteral("leaving after showing every page %1: %2")
                       .arg(left ? QStringLiteral("asked") : QStringLiteral("was refused"),
                            Prompter.Texts().join(u'|').left(200)),
                   where);
    const QList<int> written = Differences(editor->Working(), opened);
    if (!written.isEmpty()) {
        QStringList fields;
        for (const TFieldAt& at : FlattenFields(M.Layout))
            if (FieldBytes(at).contains(written.front()))
                fields << at.Path;
        Faults.Add('a', fields.value(0, QStringLiteral("@%1").arg(written.front())),
                   QStringLiteral("showing every page wrote %1 byte(s) of the image, first @%2 (said: %3)")
                       .arg(written.size())
                       .arg(written.front())
                       .arg(said),
                   where);
    }
    if (editor->SideCopies() != openedSide)
        Faults.Add('a', QStringLiteral("(side block)"), QStringLiteral("showing every page changed a side block"), where);
    if (Logger.ProfileImage() != opened)
        Faults.Add('a', QStringLiteral("(profile)"), QStringLiteral("the profile's copy changed without a send"), where);

    // (c), (d), (e): changes through the controls, node by node.
    Prompter.AnswerYes = true;
    if (changes >= 0) {
        std::vector<TCandidate> chosen;
        // The image with many changes types into every grid too.
        if (changes > kFewChanges)
            for (auto c = candidates.begin(); c != candidates.end();)
                if (!c->Bound.Binder && c->Control && IsGrid(c->Control)) {
                    chosen.push_back(*c);
                    c = candidates.erase(c);
                } else {
                    ++c;
                }
        for (int k = 0; k < changes && !candidates.empty(); ++k) {
            const int pick = random.bounded(int(candidates.size()));
            chosen.push_back(candidates[std::size_t(pick)]);
            candidates.erase(candidates.begin() + pick);
        }
        candidates = std::move(chosen);
    }
    for (const TCandidate& c : candidates) {
        QTreeWidgetItem* node = FindNode(tree, c.Node);
        if (!node)
            continue;
        ClickNode(tree, node);
        if (tree.currentItem() != node)
            continue;
        if (!c.Bound.Binder) {
            if (c.Control)
                DiscardOne(*editor, c.Control, c.Where);
            continue;
        }
        // The binder of the sampler page is made when the page is filled.
        const std::vector<TBound> bound = editor->Bound();
        for (const TBound& b : bound)
            if (b.BlockName == c.Bound.BlockName)
                ChangeOne(*editor, b, c.Name, c.Where);
    }
    Prompter.AnswerYes = false;
    editor.reset();
}

// The suite runs the regional tests again with the process in German and
// US settings; this test switches settings itself, so those runs take a
// smaller sample of their own seed: the fixed images, fewer changes, no
// field images.
bool RegionalRerun()
{
    const QByteArray locale = qgetenv("LC_ALL");
    return !locale.isEmpty() && locale != "C" && locale != "POSIX";
}

void TEnumeration::Run()
{
    const quint32 seed = RunSeed() ^ quint32(M.Type * 7919);
    QRandomGenerator random(seed);
    const bool full = FullProduct();
    const std::vector<TImageRow> fixed = FixedImages(M, RunSeed());
    std::vector<TImageRow> fields = FieldImages(M, seed);
    const int total = int(fields.size());
    std::vector<TImageRow> sample;
    if (full) {
        sample = fields;
    } else {
        for (int k = 0; k < (RegionalRerun() ? 0 : kFieldImages) && !fields.empty(); ++k) {
            const int pick = random.bounded(int(fields.size()));
            sample.push_back(fields[std::size_t(pick)]);
            fields.erase(fields.begin() + pick);
        }
    }
    Figures.Images = int(fixed.size() + sample.size());
    Seen.push_back(QStringLiteral("%1 of %2 field images").arg(sample.size()).arg(total));
    const QString only = qEnvironmentVariable("VANTELO_FIDELITY_ONLY");
    for (const TImageRow& row : fixed) {
        if (!only.isEmpty() && !row.Name.startsWith(only))
            continue;
        const bool reference = row.Name == QLatin1String("reference");
        const std::size_t one = random.bounded(int(Settings().size()));
        for (std::size_t s = 0; s < Settings().size(); ++s) {
            if (!full && !reference && s != one)
                continue;
            const TSetting& setting = Settings()[s];
            TSettingScope scope(setting);
            if (!scope.Ok())
                ADD_FAILURE() << "setting " << setting.Name;
            const int referenceChanges = RegionalRerun() ? kReferenceChanges / 4 : kReferenceChanges;
            Drive(row, setting, full ? -1 : reference && s == one ? referenceChanges : kFewChanges, random);
        }
    }
    for (const TImageRow& row : sample) {
        if (!only.isEmpty() && !row.Name.startsWith(only))
            continue;
        const TSetting& setting = Settings()[std::size_t(random.bounded(int(Settings().size())))];
        TSettingScope scope(setting);
        Drive(row, setting, full ? -1 : 2, random);
    }
}

class EditorFidelity : public testing::TestWithParam<int> {};

TEST_P(EditorFidelity, EveryPageAndEveryWidgetKeepWhatTheLoggerHolds)
{
    const TModelRow& model = Models()[std::size_t(GetParam())];
    TEnumeration run(model);
    QElapsedTimer timer;
    timer.start();
    run.Run();
    const TFigures& f = run.Figures;
    std::printf("EditorFidelity %s: seed %u%s; %d images, %d editors opened, %d pages and tabs shown, %d widgets "
                "read back (%d held, %d never written), %d changed and saved, discarded and sent, %d other controls "
                "changed and discarded, %d refused by a rule, %d not changeable there; %s; %lld ms\n",
                model.Name, RunSeed(), FullProduct() ? " (full product)" : " (sample)", f.Images, f.Opened, f.Pages,
                f.Widgets, f.Held, f.Unreadable, f.Changed, f.OwnChanged, f.Refused, f.Unchangeable,
                run.Seen.empty() ? "" : run.Seen.front().toLocal8Bit().constData(), qint64(timer.elapsed()));
    std::printf("EditorFidelity %s: %d K8 fields of the frame's own and %d report lines of held controls judged\n",
                model.Name, f.Composites, f.HeldReportLines);
    std::printf("EditorFidelity %s: %d controls judged by the second reading's range, list and format; %d shown "
                "otherwise than the reading says (settled or faults)\n",
                model.Name, f.ReadingRows, f.ShowsDiffer);
    if (f.ReportLines > 0)
        std::printf("EditorFidelity %s: %d report lines compared with what their page shows\n", model.Name,
                    f.ReportLines);
    if (f.ShownAsLoaded > 0)
        std::printf("EditorFidelity %s: %d number edits showed the stored value in a text the logger's value shows "
                    "in too, which typed again gives the logger's bytes\n",
                    model.Name, f.ShownAsLoaded);
    for (const QString& seen : f.SettledSeen)
        std::printf("EditorFidelity %s: settled difference met: %s\n", model.Name, qPrintable(seen));
    if (f.GridCells > 0)
        std::printf("EditorFidelity %s: %d grid cells opened and left without a change, %d typed and saved\n",
                    model.Name, f.GridCells, f.GridCellsSaved);
    if (f.NotOnShowAfterDiscard > 0)
        std::printf("EditorFidelity %s: %d changed controls were not on show after Discard (another page shown)\n",
                    model.Name, f.NotOnShowAfterDiscard);
    if (f.NotAgainAfterDiscard > 0)
        std::printf("EditorFidelity %s: %d changed controls could not be changed again after Discard: not saved "
                    "and sent\n",
                    model.Name, f.NotAgainAfterDiscard);
    if (f.TypedAndSent + f.TypedAndStillChanged > 0)
        std::printf("EditorFidelity %s: a text typed while Send waited: %s\n", model.Name,
                    f.TypedAndSent > 0 ? "sent" : "not sent, still a change");
    if (f.CutTexts > 0)
        std::printf("EditorFidelity %s: %d sent texts filled their field without a zero byte and came back one "
                    "character short, as the module's text carries them\n",
                    model.Name, f.CutTexts);
    if (Trace())
        for (const auto& [phase, ms] : PhaseTimes())
            std::printf("trace: %s: %lld ms\n", phase.c_str(), ms);
    EXPECT_TRUE(run.Faults.Empty()) << "seed " << RunSeed() << "\n" << run.Faults.Report(model.Name);
}

class TTakeBack {
public:
    explicit TTakeBack(const TModelRow& model) : M(model), Logger(model) {}

    // The reference image, and (for a model whose comms address may come
    // from its serial number) the reference with that box flipped, so that
    // the offset is changed and set back with the box on too.
    void Run()
    {
        const TSetting& setting = Settings().front();
        TSettingScope scope(setting);
        Setting = &setting;
        std::vector<std::pair<QString, QByteArray>> images = {{QStringLiteral("reference"), M.Reference()}};
        for (const TFieldAt& at : FlattenFields(M.Layout))
            if (at.Name == QLatin1String("chkAddressFromSerNum") || at.Name == QLatin1String("chkSerialNumAsAddress")) {
                QByteArray flipped = images.front().second;
                // The K8's box is bit 0 of a little-endian word.
                const bool on = M.Type == 17 ? (K8ReadU16(flipped, int(at.Offset)) & 1) != 0
                                             : Get16(flipped, int(at.Offset)) != 0;
                if (M.Type == 17)
                    K8WriteU16(flipped, int(at.Offset), quint16((K8ReadU16(flipped, int(at.Offset)) & ~1) | (on ? 0 : 1)));
                else
                    Put16(flipped, int(at.Offset), on ? 0 : 1);
                images.emplace_back(QStringLiteral("reference, serial number as address %1").arg(on ? "off" : "on"),
                                    flipped);
            }
        for (const auto& [name, image] : images) {
            TakeBack(name, image);
            Refuse(name, image);
        }
    }

    std::set<QString> SettledSeen; // settled values met in (f)
    int TakenBack = 0;   // (f) controls changed and set back
    int Derived = 0;     // of those, sources of a derived value
    int Candidates = 0;  // (g) values fed to a control
    int Refusals = 0;    // of those, refused by a page's check
    TFaults Faults;

private:
    struct TControl {
        int Node;
        QString Name;
        QPointer<QWidget> Control;
        TFieldAt At;
    };

    std::unique_ptr<TDriven> Open(const QByteArray& image, const QString& where)
    {
        // The Brellow GT's profile has the address its image holds.
        const int address = M.Type == 16 ? Get16(image, 242) : TDeviceRig::kAddress;
        if (!Logger.Hold(image, Side(image), address)) {
            Faults.Add('f', QStringLiteral("(logger)"), QStringLiteral("the simulated logger did not take the image"),
                       where);
            return nullptr;
        }
        Prompter.Calls.clear();
        Prompter.AnswerYes = true;
        return Logger.Open(Prompter, *Setting);
    }
    QByteArray Side(const QByteArray& image) const
    {
        if (M.Type == 13)
            return K9FXTest::FixtureSampler();
        if (M.Type == 10)
            return QByteArray(int(kK9XLookupBlockSize), '\0');
        (void)image;
        return QByteArray();
    }
    // The bound controls the user can set on the node's pages.
    std::vector<TControl> ControlsOf(TDriven& editor, int node)
    {
        std::vector<TControl> controls;
        const QList<QWidget*> pages = editor.PagesOnShow();
        for (const TBound& b : editor.Bound()) {
            if (!b.BlockName.isEmpty())
                continue;
            for (const QString& name : b.Binder->BoundNames()) {
                QWidget* control = b.Binder->Control(name);
                const std::optional<TFieldAt> at = FieldOnShow(*b.Layout, *b.Binder, name);
                if (!control || !at || NeverWritten(*at->Field) || qobject_cast<QLabel*>(control) || IsHeld(control))
                    continue;
                if (std::none_of(pages.begin(), pages.end(), [&](QWidget* p) { return p->isAncestorOf(control); }))
                    continue;
                controls.push_back({node, name, control, *at});
            }
        }
        return controls;
    }
    QList<QTreeWidgetItem*> Nodes(QTreeWidget& tree) const
    {
        tree.expandAll();
        QList<QTreeWidgetItem*> nodes;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
            const int data = NodeData(*it);
            if (M.Type == 17 && (data == K8Node::AddSensor || data == K8Node::AddAlarm ||
                                 data == K8Node::AddSdi12Device || data == K8Node::AddModbusDevice))
                continue;
            nodes << *it;
        }
        return nodes;
    }
    // Brings the control's node and tabs on show; false when it is not there.
    bool Reach(TDriven& editor, const TControl& c)
    {
        QTreeWidgetItem* node = FindNode(editor.Tree(), c.Node);
        if (!node || !c.Control)
            return false;
        if (editor.Tree().currentItem() != node)
            ClickNode(editor.Tree(), node);
        if (editor.Tree().currentItem() != node)
            return false;
        BringOnShow(editor, c.Control);
        return c.Control->isVisible() && c.Control->isEnabled();
    }
    // The comms address the editor would send, when it keeps one apart
    // from the image.
    std::optional<int> Target(TDriven& editor) const
    {
        if (auto* fixed = qobject_cast<TfrFixedEditor*>(&editor.Frame()); fixed && fixed->Session())
            return int(fixed->Session()->TargetCommsAddress);
        return std::nullopt;
    }
    // The working copy, side blocks and address as the logger's: what differs.
    QString Unlike(TDriven& editor, QStringList* fields = nullptr)
    {
        QStringList unlike;
        if (const QList<int> left = Differences(editor.Working(), Logger.ProfileImage()); !left.isEmpty()) {
            QString field;
            for (const TFieldAt& at : FlattenFields(M.Layout)) {
                if (FieldBytes(at).contains(left.front()))
                    field = at.Path;
                if (fields)
                    for (const int offset : left)
                        if (FieldBytes(at).contains(offset) && !fields->contains(at.Path))
                            *fields << at.Path;
            }
            unlike << QStringLiteral("%1 byte(s) of the image (first @%2 %3)").arg(left.size()).arg(left.front()).arg(field);
        }
        if (editor.SideCopies() != Logger.ProfileSide()) {
            unlike << QStringLiteral("a side block");
            if (fields)
                *fields << QStringLiteral("(side block)");
        }
        if (const std::optional<int> target = Target(editor);
            target && Logger.Rig.Profile.CommsAddr >= 0 && *target != Logger.Rig.Profile.CommsAddr) {
            unlike << QStringLiteral("the comms address (%1, the logger's %2)").arg(*target).arg(Logger.Rig.Profile.CommsAddr);
            if (fields)
                *fields << QStringLiteral("(comms address)");
        }
        return unlike.join(QStringLiteral(", "));
    }
    QList<int> Differences(const QByteArray& a, const QByteArray& b) const
    {
        QList<int> offsets = ImageDifferences(a, b);
        if (M.Type == 17) {
            // A K8 text is compared up to its NUL (the tail is no part of it).
            offsets.clear();
            for (int index = 0; index < kK8ParameterCount; ++index) {
                const TK8Field field = *K8FieldAt(index);
                const auto value = [&field](const QByteArray& image) {
                    QByteArray bytes = image.mid(field.Offset, field.Size);
                    if (field.Kind == TK8Kind::Text && bytes.indexOf('\0') >= 0)
                        bytes.truncate(bytes.indexOf('\0'));
                    return bytes;
                };
                if (value(a) != value(b))
                    offsets << field.Offset;
            }
        }
        return offsets;
    }
    // Values a change of another control brings that do not go back when
    // that control is set back (as "cause control -> field row"), with why
    // they stand; a fault naming one is counted, not failed. None now:
    // what a chosen source brings (a multiplier of 1 for a stored 0, a
    // pulse source's offsets of 0) goes back with the source on every
    // model.
    static const std::vector<std::pair<QRegularExpression, const char*>>& Settled()
    {
        static const std::vector<std::pair<QRegularExpression, const char*>> settled = {};
        return settled;
    }
    const char* SettledWhy(const QString& cause, const QString& field) const
    {
        const QString key = QString::fromLatin1(M.Type == 13 ? "K9FX" : "Other") + QStringLiteral(": ") + cause +
                            QStringLiteral(" -> ") + field;
        for (const auto& [pattern, why] : Settled())
            if (pattern.match(key).hasMatch())
                return why;
        return nullptr;
    }

    static bool IsSource(const QString& name)
    {
        return name == QLatin1String("chkAddressFromSerNum") || name == QLatin1String("chkSerialNumAsAddress") ||
               name == QLatin1String("spnAddressOffset");
    }

    // (f)
    void TakeBack(const QString& image, const QByteArray& bytes)
    {
        const QString where = image + QStringLiteral(", ") + QString::fromLatin1(Setting->Name);
        std::unique_ptr<TDriven> editor = Open(bytes, where);
        if (!editor)
            return;
        const QByteArray held = Logger.Held();
        const int address = Logger.Rig.Profile.CommsAddr;
        // By their data: a change may build the tree again.
        QList<int> nodes;
        for (QTreeWidgetItem* node : Nodes(editor->Tree()))
            nodes << NodeData(node);
        for (const int data : nodes) {
            QTreeWidgetItem* node = FindNode(editor->Tree(), data);
            if (!node)
                continue;
            ClickNode(editor->Tree(), node);
            if (!editor->Tree().currentItem() || NodeData(editor->Tree().currentItem()) != data)
                continue;
            for (const TControl& c : ControlsOf(*editor, data)) {
                if (!Reach(*editor, c))
                    continue;
                const QString here = where + QStringLiteral(", node %1, control %2").arg(data).arg(c.Name);
                const QVariant state = ShownState(c.Control);
                Prompter.Calls.clear();
                if (!ChangeControl(c.Control, M.Layout, c.At, Setting->Locale, editor->Tree()))
                    continue;
                ++TakenBack;
                if (IsSource(c.Name))
                    ++Derived;
                // The change as a page change checks and stores it (or a rule refuses it).
                (void)editor->CheckPages();
                if (!Reach(*editor, c) || !SetShown(c.Control, state, editor->Tree())) {
                    // A control the change took off the page, or that cannot show its value again: Discard.
                    (void)editor->Run(kActionDiscardChanges);
                    continue;
                }
                Prompter.Calls.clear();
                const bool checked = editor->CheckPages();
                QStringList fields;
                const QString unlike = Unlike(*editor, &fields);
                // Only settled values of another field stay: counted.
                const bool settled = checked && !fields.isEmpty() &&
                                     std::all_of(fields.begin(), fields.end(), [&](const QString& field) {
                                         return SettledWhy(c.Name, field) != nullptr;
                                     });
                if (settled) {
                    for (const QString& field : fields)
                        SettledSeen.insert(c.Name + QStringLiteral(" -> ") +
                                           (field.contains(u'/') ? field.section(u'/', 1) : field) +
                                           QStringLiteral(": ") + QString::fromLatin1(SettledWhy(c.Name, field)));
                    (void)editor->Run(kActionDiscardChanges);
                } else if (!checked || !unlike.isEmpty()) {
                    Faults.Add('f', c.At.Path,
                               !checked ? QStringLiteral("set back, the page check refused: ") +
                                              Prompter.Texts().join(u'|').left(160)
                                        : QStringLiteral("changed and set back, still differs: ") + unlike,
                               here);
                    (void)editor->Run(kActionDiscardChanges);
                }
            }
        }
        // Nothing is a change: leaving asks nothing, and Send leaves the
        // logger holding what it held, at its address.
        if (const QList<QTreeWidgetItem*> all = Nodes(editor->Tree()); !all.isEmpty())
            ClickNode(editor->Tree(), all.first());
        Prompter.Calls.clear();
        Prompter.AnswerYes = false;
        const bool left = editor->CanLeave();
        if (!left || !Prompter.Calls.empty())
            Faults.Add('f', QStringLiteral("(leaving)"),
                       QStringLiteral("every change set back, leaving asked: ") + Prompter.Texts().join(u'|').left(160),
                       where);
        Prompter.AnswerYes = true;
        Prompter.Calls.clear();
        if (editor->Modified())
            (void)editor->Run(kActionSendConfig);
        if (M.Type == 17)
            WaitFor(Logger.Rig.Clock, 100, 10);
        QList<int> moved;
        const QByteArray now = Logger.Held();
        for (const int offset : Differences(now, held))
            if ((M.Stamp < 0 || offset < M.Stamp || offset >= M.Stamp + 4) && Logger.Carried(offset))
                moved << offset;
        if (!moved.isEmpty())
            Faults.Add('f', QStringLiteral("(send)"),
                       QStringLiteral("every change set back, Send changed %1 byte(s) of the logger (first @%2)")
                           .arg(moved.size())
                           .arg(moved.front()),
                       where);
        if (Logger.Rig.Profile.CommsAddr != address || Logger.Rig.Sim.Device.Address != TDeviceRig::kAddress)
            Faults.Add('f', QStringLiteral("(send)"),
                       QStringLiteral("every change set back, Send moved the logger (it answers at %1, the profile "
                                      "holds %2; it was at %3)")
                           .arg(Logger.Rig.Sim.Device.Address)
                           .arg(Logger.Rig.Profile.CommsAddr)
                           .arg(address),
                       where);
        editor.reset();
    }
    // What is fed to a control in (g): every other entry of a list, a spin
    // box's least and greatest values, the first and last minute of the
    // day, the other state of a check box. Texts are kept as typed when
    // refused (to be mended) and are not fed.
    static std::vector<QVariant> Fed(const QWidget* control)
    {
        std::vector<QVariant> values;
        constexpr int kMostEntries = 64;
        if (const auto* spin = qobject_cast<const QSpinBox*>(control)) {
            if (!spin->isReadOnly())
                for (const int v : {spin->minimum(), spin->maximum()})
                    if (v != spin->value())
                        values.emplace_back(v);
        } else if (const auto* box = qobject_cast<const QComboBox*>(control)) {
            for (int i = 0; i < std::min(box->count(), kMostEntries); ++i)
                if (i != box->currentIndex())
                    values.emplace_back(i);
        } else if (const auto* check = qobject_cast<const QCheckBox*>(control)) {
            values.emplace_back(check->checkState() == Qt::Checked ? int(Qt::Unchecked) : int(Qt::Checked));
        } else if (const auto* time = qobject_cast<const QTimeEdit*>(control)) {
            if (!time->isReadOnly())
                for (const QTime v : {QTime(0, 0), QTime(23, 59)})
                    if (v != time->time())
                        values.emplace_back(v);
        }
        return values;
    }

    // (g)
    void Refuse(const QString& image, const QByteArray& bytes)
    {
        const QString where = image + QStringLiteral(", ") + QString::fromLatin1(Setting->Name);
        std::unique_ptr<TDriven> editor = Open(bytes, where);
        if (!editor)
            return;
        // By their data: a change may build the tree again.
        QList<int> nodes;
        for (QTreeWidgetItem* node : Nodes(editor->Tree()))
            nodes << NodeData(node);
        for (const int data : nodes) {
            QTreeWidgetItem* node = FindNode(editor->Tree(), data);
            if (!node)
                continue;
            ClickNode(editor->Tree(), node);
            if (!editor->Tree().currentItem() || NodeData(editor->Tree().currentItem()) != data)
                continue;
            for (const TControl& c : ControlsOf(*editor, data)) {
                if (!Reach(*editor, c) || qobject_cast<QLineEdit*>(c.Control.data()))
                    continue;
                const QString here = where + QStringLiteral(", node %1, control %2").arg(data).arg(c.Name);
                const QVariant first = ShownState(c.Control);
                for (const QVariant& value : Fed(c.Control)) {
                    if (!Reach(*editor, c))
                        break;
                    ++Candidates;
                    const QByteArray stored = editor->Working();
                    const QByteArray side = editor->SideCopies();
                    const std::optional<int> target = Target(*editor);
                    const QVariant shown = ShownState(c.Control);
                    Prompter.Calls.clear();
                    (void)SetShown(c.Control, value, editor->Tree());
                    const QVariant typed = ShownState(c.Control);
                    // The page change: its check stores the page or refuses.
                    const bool checked = editor->CheckPages();
                    if (checked && Prompter.Calls.empty())
                        continue;
                    // Told, but with nothing refused: a warning, or a
                    // question the user answered Yes (the K8's "Enabling
                    // SMS ... Are you sure?"), after which the page took it.
                    if (checked && Prompter.Calls.size() == 1 && Prompter.Calls.front().Type == TDialogType::Warning)
                        continue;
                    if (checked && Prompter.AnswerYes &&
                        std::all_of(Prompter.Calls.begin(), Prompter.Calls.end(),
                                    [](const auto& call) { return (call.Buttons & TButton::Yes) != 0; }))
                        continue;
                    ++Refusals;
                    const QString told = Prompter.Texts().join(u'|').left(120);
                    const QVariant after = c.Control ? ShownState(c.Control) : QVariant();
                    const bool storedNothing = editor->Working() == stored && editor->SideCopies() == side &&
                                               Target(*editor) == target;
                    // Shown again as stored, a page change stores nothing;
                    // the refused entry kept for mending keeps the page
                    // refusing; anything else is a value nobody chose.
                    Prompter.Calls.clear();
                    const bool again = editor->CheckPages();
                    const bool storedStill = editor->Working() == stored && editor->SideCopies() == side &&
                                             Target(*editor) == target;
                    QString fault;
                    if (!storedNothing || !storedStill)
                        fault = QStringLiteral("a refused value (\"%1\"), then a page change: the stored value changed")
                                    .arg(told);
                    else if (after == shown && !again)
                        fault = QStringLiteral("the stored value shown again, a page change is still refused: %1")
                                    .arg(Prompter.Texts().join(u'|').left(120));
                    else if (after != shown && after != typed)
                        fault = QStringLiteral("a refused value (\"%1\") shows neither the stored value nor the entry")
                                    .arg(told);
                    else if (after == typed && after != shown && again)
                        fault = QStringLiteral("a refused value (\"%1\") is shown and the next page change stores it")
                                    .arg(told);
                    if (!fault.isEmpty()) {
                        Faults.Add('g', c.At.Path, fault, here);
                        (void)editor->Run(kActionDiscardChanges);
                        break;
                    }
                    if (after != shown && Reach(*editor, c))
                        (void)SetShown(c.Control, shown, editor->Tree());
                }
                // Back to what it showed, for the next control.
                if (Reach(*editor, c) && ShownState(c.Control) != first) {
                    (void)SetShown(c.Control, first, editor->Tree());
                    Prompter.Calls.clear();
                    if (!editor->CheckPages())
                        (void)editor->Run(kActionDiscardChanges);
                }
            }
        }
        Prompter.AnswerYes = false;
        editor.reset();
    }

    const TModelRow& M;
    TLogger Logger;
    TRecordingPrompter Prompter;
    const TSetting* Setting = nullptr;
};

TEST_P(EditorFidelity, TakenBackAndRefusedLeaveTheLoggerAsItWas)
{
    const TModelRow& model = Models()[std::size_t(GetParam())];
    TTakeBack run(model);
    run.Run();
    std::printf("EditorFidelity %s: (f) %d controls changed and set back (%d sources of a derived address); (g) %d "
                "values fed, %d refused by a page's check\n",
                model.Name, run.TakenBack, run.Derived, run.Candidates, run.Refusals);
    for (const QString& seen : run.SettledSeen)
        std::printf("EditorFidelity %s: settled, set back and kept: %s\n", model.Name, qPrintable(seen));
    EXPECT_TRUE(run.Faults.Empty()) << run.Faults.Report(model.Name);
}

INSTANTIATE_TEST_SUITE_P(EveryEditor, EditorFidelity, testing::Range(0, 10), [](const testing::TestParamInfo<int>& info) {
    std::string name = Models()[std::size_t(info.param)].Name;
    std::erase(name, ' ');
    return name;
});

// ---------------------------------------------------------------------------
// Discard and Send follow the difference as the user edits, on the page and
// before anything is written: a list entry picked offers both at once, the
// entry the list showed at load picked back takes both away at once, and a
// text typed and typed back does the same. On every model, the first list
// and the first text (in tree order) whose edit the editor counts.

class EditorEnabling : public testing::TestWithParam<int> {};

template <typename TControl>
QList<TControl*> InputsOnShow(TDriven& editor)
{
    QList<TControl*> inputs;
    for (QWidget* page : editor.PagesOnShow())
        for (TControl* control : page->findChildren<TControl*>())
            if (control->isVisible() && control->isEnabled())
                inputs << control;
    return inputs;
}

TEST_P(EditorEnabling, DiscardAndSendFollowAnEditAndItsSetBackOnThePage)
{
    const TModelRow& model = Models()[std::size_t(GetParam())];
    TLogger logger(model);
    const QByteArray image = model.Reference();
    const QByteArray side = model.Type == 13   ? K9FXTest::FixtureSampler()
                            : model.Type == 10 ? QByteArray(int(kK9XLookupBlockSize), '\0')
                                               : QByteArray();
    ASSERT_TRUE(logger.Hold(image, side, model.Type == 16 ? Get16(image, 242) : TDeviceRig::kAddress));
    TRecordingPrompter prompter;
    prompter.AnswerYes = true;
    std::unique_ptr<TDriven> editor = logger.Open(prompter, Settings().front());
    ASSERT_TRUE(editor);
    QWidget* window = editor->Frame().window();
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window);
    ASSERT_EQ(OfferedNow(*editor), "--");

    bool listTried = false;
    bool textTried = false;
    QTreeWidget& tree = editor->Tree();
    tree.expandAll();
    std::vector<int> nodes;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        nodes.push_back(NodeData(*it));
    for (const int data : nodes) {
        if (listTried && textTried)
            break;
        QTreeWidgetItem* node = FindNode(tree, data);
        if (!node)
            continue;
        ClickNode(tree, node);
        for (QComboBox* box : listTried ? QList<QComboBox*>() : InputsOnShow<QComboBox>(*editor)) {
            if (box->count() < 2 || box->isEditable())
                continue;
            const int shown = box->currentIndex();
            const Qt::Key away = shown + 1 < box->count() ? Qt::Key_Down : Qt::Key_Up;
            const Qt::Key back = away == Qt::Key_Down ? Qt::Key_Up : Qt::Key_Down;
            box->setFocus();
            QTest::keyClick(box, away);
            if (box->currentIndex() == shown)
                continue;
            if (!Offered(*editor, kActionDiscardChanges)) {
                QTest::keyClick(box, back); // a list the editor does not count
                continue;
            }
            const std::string where = model.Name + std::string(": ") + box->objectName().toStdString();
            EXPECT_EQ(OfferedNow(*editor), "DS") << where << " picked";
            QTest::keyClick(box, back);
            ASSERT_EQ(box->currentIndex(), shown) << where;
            EXPECT_EQ(OfferedNow(*editor), "--") << where << " picked back";
            listTried = true;
            break;
        }
        for (QLineEdit* edit : textTried ? QList<QLineEdit*>() : InputsOnShow<QLineEdit>(*editor)) {
            if (edit->isReadOnly() || edit->echoMode() != QLineEdit::Normal ||
                qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
                continue;
            const QString shown = edit->text();
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_End);
            QTest::keyClicks(edit, QStringLiteral("7"));
            if (edit->text() == shown)
                continue;
            if (!Offered(*editor, kActionDiscardChanges)) {
                QTest::keyClick(edit, Qt::Key_Backspace);
                continue;
            }
            const std::string where = model.Name + std::string(": ") + edit->objectName().toStdString();
            EXPECT_EQ(OfferedNow(*editor), "DS") << where << " typed";
            QTest::keyClick(edit, Qt::Key_Backspace);
            ASSERT_EQ(edit->text(), shown) << where;
            EXPECT_EQ(OfferedNow(*editor), "--") << where << " typed back";
            textTried = true;
            break;
        }
    }
    EXPECT_TRUE(listTried) << model.Name << ": no list the editor counts";
    EXPECT_TRUE(textTried) << model.Name << ": no text the editor counts";
    // Nothing was written that the user did not change.
    EXPECT_TRUE(editor->CheckPages());
    EXPECT_EQ(OfferedNow(*editor), "--");
}

// A number box holding what the image stores out of its range: the user's
// first value typed into it is a change at once (the box lets go of the held
// value only after the editor has heard of the edit), and the page stores it.
// On an all-0xFF image, the first such box in tree order.
TEST_P(EditorEnabling, AValueTypedIntoAHeldNumberIsAChangeAtOnce)
{
    const TModelRow& model = Models()[std::size_t(GetParam())];
    TLogger logger(model);
    const QByteArray image(model.Reference().size(), '\xFF');
    const QByteArray side = model.Type == 13   ? K9FXTest::FixtureSampler()
                            : model.Type == 10 ? QByteArray(int(kK9XLookupBlockSize), '\0')
                                               : QByteArray();
    ASSERT_TRUE(logger.Hold(image, side, TDeviceRig::kAddress));
    TRecordingPrompter prompter;
    prompter.AnswerYes = true;
    std::unique_ptr<TDriven> editor = logger.Open(prompter, Settings().front());
    ASSERT_TRUE(editor);
    QWidget* window = editor->Frame().window();
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window);
    ASSERT_EQ(OfferedNow(*editor), "--");

    QTreeWidget& tree = editor->Tree();
    tree.expandAll();
    std::vector<int> nodes;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        nodes.push_back(NodeData(*it));
    for (const int data : nodes) {
        QTreeWidgetItem* node = FindNode(tree, data);
        if (!node)
            continue;
        ClickNode(tree, node);
        for (QSpinBox* spin : InputsOnShow<QSpinBox>(*editor)) {
            if (spin->isReadOnly() || !IsHeld(spin) || spin->minimum() + 1 > spin->maximum())
                continue;
            // The marker sits one below the field's own lowest value.
            const int typed = spin->minimum() + 1;
            const QByteArray loaded = editor->Working();
            spin->setFocus();
            spin->selectAll();
            QTest::keyClick(spin, Qt::Key_Delete);
            QTest::keyClicks(spin, spin->locale().toString(typed).remove(spin->locale().groupSeparator()));
            if (spin->value() != typed || IsHeld(spin))
                continue;
            const std::string where = model.Name + std::string(": ") + spin->objectName().toStdString();
            EXPECT_EQ(OfferedNow(*editor), "DS") << where << " typed " << typed;
            ASSERT_TRUE(editor->CheckPages()) << where;
            EXPECT_NE(editor->Working(), loaded) << where << ": the page stored nothing";
            EXPECT_EQ(OfferedNow(*editor), "DS") << where << " stored";
            return;
        }
    }
    GTEST_SKIP() << model.Name << ": no number box holds a value of the all-0xFF image";
}

INSTANTIATE_TEST_SUITE_P(EveryEditor, EditorEnabling, testing::Range(0, 10), [](const testing::TestParamInfo<int>& info) {
    std::string name = Models()[std::size_t(info.param)].Name;
    std::erase(name, ' ');
    return name;
});

} // namespace editor_fidelity
