#include "K9FXReport.h"

#include "ConfigHelpers.h"
#include "ImageCodec.h"
#include "PdfWriter.h"
#include "ReportValues.h"
#include "RtfWriter.h"
#include "TReport.h"

#include <QDateTime>
#include <QTime>

#include <cstring>
#include <exception>
#include <span>
#include <stdexcept>

namespace {

constexpr qsizetype kImageSize = 11400;
constexpr int kLabelWidth = 40;
constexpr int kStampLabelWidth = 43;
constexpr int kSDI12Base = 2000;
constexpr int kSDI12Size = 60;
constexpr int kSDI12Count = 10;
constexpr int kSensorBase = 2600;
constexpr int kSensorSize = 200;
constexpr int kSensorCount = 20;
constexpr int kAlarmBase = 6600;
constexpr int kAlarmSize = 20;
constexpr int kAlarmCount = 40;
constexpr int kLookupBase[] = {7400, 9400};
constexpr int kLookupMaxEntries = 249;
constexpr int kFTPBase[] = {1600, 1800};
constexpr int kDIOBase = 332;
constexpr int kDIOSize = 16;

const char* const kYesNo[] = {"NO", "YES"};
const char* const kDisplayMasks[] = {"0",    "0.0",    "0.00",    "0.000",    "00",    "00.0",    "00.00",
                                     "00.000", "000",  "000.0",   "000.00",   "000.000", "0000",  "0000.0",
                                     "0000.00", "0000.000", "00000", "00000.0", "00000.00", "00000.000"};
const char* const kSources[] = {
    "0. Disabled",            "1. Analog In 1",         "2. Analog In 2",          "3. Analog In 3",
    "4. Analog In 4",         "5. Pulse In 1",          "6. Pulse In 2",           "7. Pulse In 3",
    "8. Pulse In 4",          "9. Auto Pulse 1",        "10. Auto Pulse 2",        "11. Auto Pulse 3",
    "12. Auto Pulse 4",       "13. Frequency 1",        "14. Frequency 2",         "15. Up/Down Encoder",
    "16. [Unavailable]",      "17 Database Loc.",       "18. FP Database Loc",     "19. SDI-12",
    "20. Quadrature",         "21. DC Power Input",     "22. Battery",             "23. Supply",
    "24. Temperature",        "25. RSSI",               "26. Derived",             "27. Change of State 1",
    "28. Change of State 2",  "29. Change of State 3",  "30. Change of State 4",   "31. Modbus 2 Byte Short",
    "32. Modbus 4 Byte Float", "33. Day to Now 1",      "34. Day to Now 2",        "35. Day to Now 3",
    "36. Day to Now 4",       "37. Year to Date 1",     "38. Year to Date 2",      "39. Year to Date 3",
    "40. Year to Date 4",     "41. Running Total 1",    "42. Running Total 2",     "43. Running Total 3",
    "44. Running Total 4"};
const char* const kLinearisations[] = {"None (Linear)", "Polynomial (User defined)", "CS107", "CS615 Lo EC",
                                       "CS615 Hi EC",   "CS616 Lo EC",               "CS616 Hi EC"};
const char* const kAdcRanges[] = {"5.0 V", "2.5 V", "1.25 V"};
const char* const kProcessModes[] = {"Instant (latest sample only)", "Period Average", "Event (pulse sources only)",
                                     "Scalar Average", "1 min Average"};
const char* const kSyncRates[] = {"Never", "Daily", "Weekly"};

QString Padded(const QString& label, int width = kLabelWidth)
{
    return label.leftJustified(width, QLatin1Char(' '));
}

class TK9FXReportWriter {
public:
    TK9FXReportWriter(TReport& report, QByteArrayView image, const TK9FXReportControls& controls,
                      const TK9FXReportFormat& format)
        : R(report), FImage(image), C(controls), F(format)
    {
    }

    void Build();

private:
    [[nodiscard]] qint16 Int(int at) const { return qint16(ReadUnsigned(FImage, quint32(at), 2).value_or(0)); }
    [[nodiscard]] quint16 Word(int at) const { return quint16(Int(at)); }
    [[nodiscard]] qint32 Long(int at) const { return qint32(ReadUnsigned(FImage, quint32(at), 4).value_or(0)); }
    [[nodiscard]] QString Num(int at) const { return QString::number(Int(at)); }
    [[nodiscard]] QString Text(int at, int width) const { return ReadText(FImage, quint32(at), quint32(width)); }
    [[nodiscard]] QString Float(int at) const
    {
        const quint32 bits = quint32(Long(at));
        float value = 0;
        static_assert(sizeof value == sizeof bits);
        std::memcpy(&value, &bits, sizeof value);
        return ReportGeneralNumber(double(value), F.Locale);
    }
    [[nodiscard]] QString YesNo(int at) const { return ReportEntry(kYesNo, Int(at)); }
    [[nodiscard]] static QString YesNo(bool on) { return QLatin1String(kYesNo[on ? 1 : 0]); }
    [[nodiscard]] QString Hhmm(int at, const QString& fieldName) const
    {
        const qint16 hhmm = Int(at);
        const QTime time = F.Prompter ? TimeFromHHMM(hhmm, fieldName, *F.Prompter)
                                      : TimeFromHhmm(hhmm).value_or(QTime(0, 0));
        return time.toString(QStringLiteral("HH")) + F.TimeSeparator + time.toString(QStringLiteral("mm"));
    }
    [[nodiscard]] QString Seconds(int at) const
    {
        // Anything that is no time of day (negative, a day or more) prints as midnight.
        const QTime time = TimeFromSeconds(Long(at)).value_or(QTime(0, 0));
        const QString sep = F.TimeSeparator;
        return time.toString(QStringLiteral("HH")) + sep + time.toString(QStringLiteral("mm")) + sep +
               time.toString(QStringLiteral("ss"));
    }

    void Append(const QString& line)
    {
        if (F.BeforeLine)
            F.BeforeLine(line);
        R.AppendLine(line);
    }
    void Line(const QString& label, const QString& value, int width = kLabelWidth)
    {
        Append(Padded(label, width) + value);
    }
    void Heading(const QString& text) { R.AddReportHeading(text); }
    // A time line of an SDI-12 device: when it cannot be built or added, the
    // midnight fallback takes its place; a failure of the fallback too ends
    // the report.
    void TimingLine(const QString& label, int at)
    {
        try {
            Line(label, Seconds(at) + QStringLiteral(" HH:mm:ss"));
        } catch (...) {
            Append(Padded(label) + QStringLiteral("00:00:00"));
        }
    }
    void Schedule(int at, const QString& fieldPrefix, const QString& secs, const QString& mins,
                  const QString& lastLabel)
    {
        Line(QStringLiteral("Start Time:"), Hhmm(at, fieldPrefix + QStringLiteral(".StartTime")));
        Line(QStringLiteral("End Time:"), Hhmm(at + 2, fieldPrefix + QStringLiteral(".EndTime")));
        Line(QStringLiteral("Duration:"), Num(at + 4) + secs);
        Line(QStringLiteral("On Interval:"), Num(at + 6) + mins);
        Line(QStringLiteral("Off Interval:"), Num(at + 8) + mins);
        Line(lastLabel, Num(at + 10) + mins);
    }

    void General();
    void Power();
    void Comms();
    void Miscellaneous();
    void FTP();
    void IO();
    void SDI12Devices();
    void Sensors();
    void Sensor(int n, int at);
    void Alarms();
    void Camera();
    void Lists();
    void LookupTables();

    TReport& R;
    QByteArrayView FImage;
    const TK9FXReportControls& C;
    const TK9FXReportFormat& F;
};

void TK9FXReportWriter::Build()
{
    R.StartReport(QStringLiteral("Configuration for TamrixK9 FX"));
    const QDateTime stamp = WallClockFromStamp(quint32(Long(596)));
    QString when = F.Locale.toString(stamp.date(), F.DateFormat);
    if (stamp.time() != QTime(0, 0))
        when += QLatin1Char(' ') + F.Locale.toString(stamp.time(), F.TimeFormat);
    R.AddReportSubsection(Padded(QStringLiteral("Configuration Last Changed:"), kStampLabelWidth) + when);
    General();
    Power();
    Comms();
    Miscellaneous();
    FTP();
    IO();
    SDI12Devices();
    Sensors();
    Alarms();
    Camera();
    Lists();
    LookupTables();
}

void TK9FXReportWriter::General()
{
    Heading(QStringLiteral("General"));
    R.AddReportLine();
    Line(QStringLiteral("Site Name:"), Text(0, 20));
    Line(QStringLiteral("PIN Code:"), Int(20) == 0 ? QStringLiteral("0") : kReportMask);
    // Hours with their minutes: 330 minutes are 5.5 hours, not 5.
    Line(QStringLiteral("UTC Offset:"), ReportUtcHours(Int(38), F.Locale) + QStringLiteral(" hours"));
    Line(QStringLiteral("Date Format:"), C.DateFormat);
    Line(QStringLiteral("Day Totals Start:"), Num(444) + QStringLiteral(" (hour in day)"));
    Line(QStringLiteral("YTD Totals Start:"), C.YearTotalStart);
    Line(QStringLiteral("Security String:"), ReportMasked(C.SecurityString));
    Line(QStringLiteral("User Timeout:"), Num(42) + QStringLiteral(" seconds"));
    Line(QStringLiteral("Language:"), C.Language);
    Line(QStringLiteral("Log Service Events:"), YesNo(460));
    Line(QStringLiteral("LCD Auto-Scroll:"), YesNo(462));
}

void TK9FXReportWriter::Power()
{
    Heading(QStringLiteral("Power"));
    R.AddReportLine();
    Line(QStringLiteral("Power Mode:"), C.PowerMode);
    Line(QStringLiteral("Power Source:"), C.PowerSource);
    Schedule(24, QStringLiteral("PowerSchedule"), QStringLiteral(" secs"), QStringLiteral(" mins"),
             QStringLiteral("Alarm Interval:"));
}

void TK9FXReportWriter::Comms()
{
    Heading(QStringLiteral("Comms"));
    R.AddReportSection(QStringLiteral("Addressing"));
    R.AddReportLine();
    Line(QStringLiteral("Serial No. as Address:"), YesNo(268));
    Line(QStringLiteral("Address Offset:"), Num(270));
    Line(QStringLiteral("Comms Address:"), QString::number(C.CommsAddress));
    Line(QStringLiteral("Base Address:"), Num(272));
    Line(QStringLiteral("Gateway Offset:"), Num(280));
    Line(QStringLiteral("Gateway Range:"), Num(320));
    Line(QStringLiteral("Inter Port Gateway:"), YesNo(318));
    Line(QStringLiteral("RS232 Only Gateway:"), YesNo(322));
    Line(QStringLiteral("Dual comms mode call in via:"),
         Int(324) != 0 ? QStringLiteral("RS232 Port") : QStringLiteral("IP / Modem"));

    R.AddReportSection(QStringLiteral("Modem"));
    R.AddReportLine();
    Line(QStringLiteral("APN:"), Text(44, 40));
    Line(QStringLiteral("Username:"), Text(84, 40));
    Line(QStringLiteral("Password:"), ReportMasked(Text(124, 40)));
    struct TBase {
        const char* Title;
        int Dns, Host, Port;
    };
    for (const TBase& base : {TBase{"Primary Base", 310, 164, 204}, TBase{"Secondary Base", 312, 206, 246}}) {
        R.AddReportLabel(QLatin1String(base.Title));
        R.AddReportLine();
        Line(QStringLiteral("Use DNS for IP address:"), YesNo(base.Dns));
        Line(QStringLiteral("IP Address:"), Text(base.Host, 40));
        Line(QStringLiteral("Port:"), QString::number(Word(base.Port)));
    }
    R.AddReportLine();
    Line(QStringLiteral("Connection Mode:"), C.ConnectionMode);
    if (C.ConnectionModeIndex == 0) {
        Line(QStringLiteral("IP Mode:"), C.IPMode);
        if (C.IPModeIndex != 0) {
            Line(QStringLiteral("Inhibit UDP Announce:"), YesNo(274));
            Line(QStringLiteral("UDP 'Permanent' Connection:"), YesNo(266));
        } else {
            Line(QStringLiteral("TCP Server Up Time:"), Num(276) + QStringLiteral(" minutes"));
            Line(QStringLiteral("TCP Server Mode Only:"), YesNo(278));
        }
        Line(QStringLiteral("Dual Base Mode:"), YesNo(260));
    }
    Line(QStringLiteral("Connect on Startup:"), YesNo(314));
    Line(QStringLiteral("SIM PIN:"), Int(304) == 0 ? QStringLiteral("0") : kReportMask);
    Line(QStringLiteral("Allow changes to unsafe values:"), YesNo(C.SaveUnsafeValues));

    R.AddReportSection(QStringLiteral("Schedule"));
    R.AddReportLine();
    Schedule(248, QStringLiteral("CommsSchedule"), QStringLiteral(" seconds"), QStringLiteral(" minutes"),
             QStringLiteral("Alarm Level:"));
}

void TK9FXReportWriter::Miscellaneous()
{
    R.AddReportSection(QStringLiteral("Miscellaneous"));
    R.AddReportSubsection(QStringLiteral("IP Acceptance"));
    R.AddReportLine();
    for (int n = 1; n <= 5; ++n) {
        const int at = 284 + 4 * (n - 1);
        const auto byte = [this](int i) { return quint8(ReadUnsigned(FImage, quint32(i), 1).value_or(0)); };
        Line(QStringLiteral("IP Address %1:").arg(n),
             QStringLiteral("%1.%2.%3.%4").arg(byte(at + 3)).arg(byte(at + 2)).arg(byte(at + 1)).arg(byte(at)));
    }
    Line(QStringLiteral("RS232 Port Speed (bps):"), C.RS232Speed);
    Line(QStringLiteral("RS232 Lead-In:"), Num(316));
    Line(QStringLiteral("Clock Sync Rate (Iridium only):"),
         C.IridiumSyncIndex >= 0 && C.IridiumSyncIndex < 3 ? QLatin1String(kSyncRates[C.IridiumSyncIndex])
                                                            : QStringLiteral("???"));
    Line(QStringLiteral("Num Samples to Report:"), Num(396));
    Line(QStringLiteral("Data Block Format:"), Num(398));
    Line(QStringLiteral("Max Voice Cycles:"), Num(400));

    R.AddReportSection(QStringLiteral("Modbus"));
    R.AddReportLine();
    Line(QStringLiteral("Mode:"), C.ModbusMode);
    Line(QStringLiteral("Address:"), Num(452));
    Line(QStringLiteral("Parity:"), C.ModbusParity);
    Line(QStringLiteral("Write Timeout:"), Num(456));
    Line(QStringLiteral("Invalid Value (2 Byte):"), Num(458));
}

void TK9FXReportWriter::FTP()
{
    R.AddReportSection(QStringLiteral("FTP"));
    bool any = false;
    for (std::size_t b = 0; b < 2; ++b) {
        const int at = kFTPBase[b];
        if (Int(at + 180) == 0)
            continue;
        any = true;
        R.AddReportSubsection(b == 0 ? QStringLiteral("Primary FTP") : QStringLiteral("Secondary FTP"));
        R.AddReportLine();
        const std::array<bool, 6>& flags = C.FTPFlags[b];
        Line(QStringLiteral("File Type:"), C.FTPFileType[b]);
        Line(b == 0 ? QStringLiteral("Base File Name:") : QStringLiteral("File Name:"), Text(at + 140, 40));
        Line(QStringLiteral("Include Serial Number in File Name:"), YesNo(flags[0]));
        Line(QStringLiteral("Include Site Name in File Name:"), YesNo(flags[1]));
        Line(QStringLiteral("Include Date/Time in File Name:"), YesNo(flags[2]));
        Line(QStringLiteral("Include Header Line in CSV/TXT Files:"), YesNo(flags[3]));
        Line(QStringLiteral("Apply UTC Offset to Sample Timestamps:"), YesNo(flags[4]));
        Line(QStringLiteral("Use Passive FTP Mode:"), YesNo(flags[5]));
        Line(QStringLiteral("Host Name:"), Text(at + 60, 40));
        Line(QStringLiteral("Username:"), Text(at, 30));
        Line(QStringLiteral("Password:"), ReportMasked(Text(at + 30, 30)));
        Line(QStringLiteral("Path:"), Text(at + 100, 40));
    }
    if (!any) {
        R.AddReportLine();
        Append(QStringLiteral("[No FTP information to display]"));
    }
}

void TK9FXReportWriter::IO()
{
    Heading(QStringLiteral("I/O"));
    R.AddReportLine();
    R.AddReportSection(QStringLiteral("Digital Ins/Outs"));
    for (int n = 1; n <= 4; ++n) {
        const int at = kDIOBase + kDIOSize * (n - 1);
        R.AddReportSubsection(QStringLiteral("DIO%1").arg(n));
        R.AddReportLine();
        if (Int(at + 2) == 0) {
            Append(QStringLiteral("[DIO%1 set to input mode]").arg(n));
            continue;
        }
        const auto i = std::size_t(n - 1);
        Line(QStringLiteral("Output Mode:"), C.DIOMode[i]);
        Line(QStringLiteral("Polarity:"), C.DIOPolarity[i]);
        R.AddReportLabel(QStringLiteral("Schedule"));
        R.AddReportLine();
        const bool units = n <= 2;
        Schedule(at + 4, QStringLiteral("DigOut%1.Schedule").arg(n), units ? QStringLiteral(" seconds") : QString(),
                 units ? QStringLiteral(" minutes") : QString(), QStringLiteral("Alarm Interval:"));
    }
    R.AddReportLabel(QStringLiteral("Analogue Out"));
    R.AddReportLine();
    Line(QStringLiteral("Source:"), C.AOutSource);
    Line(QStringLiteral("Mode:"), C.AOutMode);
    Line(QStringLiteral("Zero:"), Float(436));
    Line(QStringLiteral("Span:"), Float(440));
}

void TK9FXReportWriter::SDI12Devices()
{
    Heading(QStringLiteral("SDI-12 Devices"));
    bool any = false;
    for (int k = 0; k < kSDI12Count; ++k) {
        const int at = kSDI12Base + kSDI12Size * k;
        R.AddReportLine();
        const qint16 address = Int(at + 16);
        if (address == -1)
            continue;
        any = true;
        const QString name = Text(at + 40, 20);
        R.AddReportSection(QStringLiteral("%1: %2").arg(k + 1).arg(name));
        R.AddReportLine();
        Line(QStringLiteral("Device Name:"), name);
        Line(QStringLiteral("SDI-12 Enable/Address:"), QString::number(address));
        Line(QStringLiteral("Measure Command:"), Text(at + 34, 6));
        TimingLine(QStringLiteral("First Measurement at:"), at + 8);
        TimingLine(QStringLiteral("Measurement Interval:"), at + 12);
        Line(QStringLiteral("Custom Command:"), Text(at + 20, 14));
        TimingLine(QStringLiteral("First Command at:"), at + 0);
        TimingLine(QStringLiteral("Command Interval:"), at + 4);
    }
    if (!any)
        Append(QStringLiteral("[No Device information to display]"));
}

void TK9FXReportWriter::Sensors()
{
    Heading(QStringLiteral("Sensors"));
    // Unused sensors are listed only until the first sensor in use.
    bool noneListed = true;
    for (int n = 1; n <= kSensorCount; ++n) {
        const int at = kSensorBase + kSensorSize * (n - 1);
        R.AddReportLine();
        if (Int(at) == 0) {
            if (noneListed)
                Append(QStringLiteral("[Sensor %1 not used]").arg(n));
            continue;
        }
        Sensor(n, at);
        noneListed = false;
    }
}

void TK9FXReportWriter::Sensor(int n, int at)
{
    const qint16 source = Int(at);
    const QString name = Text(at + 8, 20);
    const QString units = Text(at + 28, 8);
    R.AddReportSection(QStringLiteral("%1: %2").arg(n).arg(name));
    R.AddReportSubsection(QStringLiteral("General"));
    R.AddReportLine();
    Line(QStringLiteral("Name:"), name);
    Line(QStringLiteral("Units:"), units);
    Line(QStringLiteral("Format:"), ReportEntry(kDisplayMasks, UnpackChannelCode(Int(at + 86))));
    Line(QStringLiteral("Source:"), ReportEntry(kSources, source));
    if (source >= 1 && source <= 4)
        Line(QStringLiteral("Range:"), ReportEntry(kAdcRanges, Int(at + 84)));
    if (source == 26) {
        Line(QStringLiteral("Selected Look Up Table:"), QString::number(Int(at + 128) + 1));
        const qint16 j = Int(at + 130);
        // Only 0 to 19 name a sensor record.
        Line(QStringLiteral("Look Up Source:"),
             j >= 0 && j < kSensorCount ? Text(kSensorBase + kSensorSize * j + 8, 20) : QString::number(j));
    }
    if (source == 19) {
        const qint16 d = Int(at + 2);
        Line(QStringLiteral("SDI-12 Device:"),
             d >= 0 && d < kSDI12Count ? Text(kSDI12Base + kSDI12Size * d + 40, 20) : QString::number(d));
        Line(QStringLiteral("Variable:"), QString::number(Int(at + 4) + 1));
    }
    Line(QStringLiteral("Multiplier:"), Float(at + 40));
    Line(QStringLiteral("Offset:"), Float(at + 44));
    Line(QStringLiteral("Calibration (User) Offset:"), Float(at + 48));
    Line(QStringLiteral("Linearisation:"), ReportEntry(kLinearisations, Int(at + 74)));
    if (Int(at + 74) == 1) {
        for (int k = 0; k < 10; ++k) {
            R.AddReportLine();
            Line(QStringLiteral("Coefficients %1:").arg(k), Float(at + 88 + 4 * k));
        }
    }
    Line(QStringLiteral("Counter Limit:"), Float(at + 60));
    Line(QStringLiteral("Include in SMS responses:"), YesNo(at + 78));
    Line(QStringLiteral("Include in Voice Reports (V9ADA):"), YesNo(at + 76));
    Line(QStringLiteral("Warm Up Time:"), Num(at + 70) + QStringLiteral(" secs"));

    R.AddReportSubsection(QStringLiteral("Logging"));
    R.AddReportLine();
    Line(QStringLiteral("Sample Rate:"), Num(at + 68) + QStringLiteral(" secs"));
    Line(QStringLiteral("Process Mode:"), ReportEntry(kProcessModes, Int(at + 6)));
    Line(QStringLiteral("Normal Log Rate:"), Num(at + 36) + QStringLiteral(" mins"));
    Line(QStringLiteral("Alarm Log Rate:"), Num(at + 38) + QStringLiteral(" mins"));
    Line(QStringLiteral("Reject Below (Low):"), Float(at + 52) + QLatin1Char(' ') + units);
    Line(QStringLiteral("Reject Above (High):"), Float(at + 56) + QLatin1Char(' ') + units);
    R.AddReportLabel(QStringLiteral("Delta logging (Non Pulse Source)"));
    R.AddReportLine();
    Line(QStringLiteral("Log if delta exceeds +/-:"), Float(at + 64) + QLatin1Char(' ') + units);
    Line(QStringLiteral("First Delta Log (hour):"), Num(at + 80));
    Line(QStringLiteral("Routine Log Rate:"), Num(at + 82) + QStringLiteral(" mins"));
    R.AddReportLabel(QStringLiteral("Auxiliary Logging Control"));
    R.AddReportLine();
    const quint16 flags = Word(at + 72);
    const char* const auxLabels[] = {"Log Minimum:", "Log Maximum:", "Log Standard Deviation:",
                                     "Log Calculated Flow/Total:", "Log Check Count:",
                                     "Log Min/Max at actual times:"};
    for (int bit = 0; bit < 6; ++bit)
        Line(QLatin1String(auxLabels[bit]), YesNo((flags & (1u << bit)) != 0));
}

void TK9FXReportWriter::Alarms()
{
    Heading(QStringLiteral("Alarms"));
    bool any = false;
    for (int n = 1; n <= kAlarmCount; ++n) {
        const int at = kAlarmBase + kAlarmSize * (n - 1);
        if (Int(at) == 0)
            continue;
        any = true;
        R.AddReportLine();
        const qint16 sensor = Int(at + 12);
        // Only 1 to 20 name a sensor record.
        const QString sensorName = sensor >= 1 && sensor <= kSensorCount
                                       ? Text(kSensorBase + kSensorSize * (sensor - 1) + 8, 20)
                                       : (sensor == 0 ? QStringLiteral("None") : QString::number(sensor));
        Line(QStringLiteral("Alarm:"), QString::number(n));
        Line(QStringLiteral("Sensor:"), sensorName);
        Line(QStringLiteral("Trigger:"), Float(at + 4));
        Line(QStringLiteral("Reset:"), Float(at + 8));
        Line(QStringLiteral("Duration:"), Num(at + 2));
        Line(QStringLiteral("Comms:"), Num(at + 16));
        // The device's own label: five blanks and a tab close it, 36 characters.
        Append(QStringLiteral("User Message Number:     \t          ") + Num(at + 18));
        Line(QStringLiteral("Action Enable Flag:"), Num(at + 14));
    }
    if (!any) {
        R.AddReportLine();
        Append(QStringLiteral("[No Alarms defined]"));
    }
}

void TK9FXReportWriter::Camera()
{
    Heading(QStringLiteral("Tamrix-CAM"));
    R.AddReportLine();
    if (Int(402) == 0) {
        Append(QStringLiteral("[Tamrix-CAM Camera not used]"));
        return;
    }
    Line(QStringLiteral("Resolution:"), C.CameraResolution);
    Line(QStringLiteral("Take Picture on Alarm:"), YesNo(418));
    Line(QStringLiteral("Alarms Enabled Schedule:"), YesNo(416));
    Line(QStringLiteral("DIO4 Control:"), YesNo(420));
    R.AddReportLabel(QStringLiteral("Schedule"));
    R.AddReportLine();
    Schedule(404, QStringLiteral("CameraSchedule"), QStringLiteral(" secs"), QStringLiteral(" mins"),
             QStringLiteral("Alarm Interval:"));
}

void TK9FXReportWriter::Lists()
{
    struct TList {
        const char* Heading;
        int Count, Base, Size;
        bool IsText;
        const char* Empty;
    };
    const TList lists[] = {
        {"SMS Numbers", 10, 640, 16, true, "[SMS Messages not used]"},
        {"User Configuration", 20, 600, 2, false, "[No information to display for User Configuration]"},
        {"User Messages", 20, 800, 40, true, "[No User Messages to display]"},
    };
    for (const TList& list : lists) {
        Heading(QLatin1String(list.Heading));
        R.AddReportLine();
        bool any = false;
        for (int n = 1; n <= list.Count; ++n) {
            const int at = list.Base + list.Size * (n - 1);
            const QString value = list.IsText ? Text(at, list.Size) : (Int(at) == 0 ? QString() : Num(at));
            if (value.isEmpty())
                continue;
            any = true;
            Line(QStringLiteral("%1:").arg(n, 2, 10, QLatin1Char('0')), value);
        }
        if (!any)
            Append(QLatin1String(list.Empty));
    }
}

void TK9FXReportWriter::LookupTables()
{
    Heading(QStringLiteral("Lookup Tables"));
    for (int t = 1; t <= 2; ++t) {
        const int at = kLookupBase[t - 1];
        R.AddReportSection(QStringLiteral("Lookup Table %1").arg(t));
        R.AddReportLine();
        const qint16 count = Int(at);
        if (count == 0) {
            Append(QStringLiteral("[Lookup Table %1 not used]").arg(t));
            continue;
        }
        Append(QStringLiteral("Number Entries: ") + QString::number(count));
        R.AddReportSubsection(QStringLiteral("Table Pairs"));
        Append(QStringLiteral("    Input     Output"));
        // A table holds 249 pairs at most, whatever its count says.
        const int entries = std::min<int>(count, kLookupMaxEntries);
        for (int i = 0; i < entries; ++i) {
            R.AddReportLine();
            Append(QString::number(i + 1) + QStringLiteral(":    ") + Float(at + 8 + 8 * i));
            Append(QStringLiteral("     ") + Float(at + 12 + 8 * i));
        }
    }
}

} // namespace

void BuildK9FXReport(TReport& report, QByteArrayView image, const TK9FXReportControls& controls,
                     const TK9FXReportFormat& format)
{
    if (image.size() < kImageSize)
        throw std::runtime_error("The configuration holds " + std::to_string(image.size()) +
                                 " bytes; a K9FX configuration holds 11400.");
    TK9FXReportWriter(report, image, controls, format).Build();
}

TReportWriteResult WriteK9FXReport(const QString& path, QByteArrayView image, const TK9FXReportControls& controls,
                                   const TK9FXReportFormat& format)
{
    TReport report;
    try {
        BuildK9FXReport(report, image, controls, format);
    } catch (const std::exception& failure) {
        return {TReportWriteCode::CannotWrite, QString::fromLocal8Bit(failure.what())};
    } catch (...) {
        return {TReportWriteCode::CannotWrite, QStringLiteral("The report could not be built.")};
    }
    if (path.right(3).compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
        TPdfOptions pdf;
        pdf.MarginMm = 12.7;
        pdf.Title = kK9FXReportTitle;
        pdf.Creator = QStringLiteral("Dravelin");
        return WritePdf(report, path, pdf);
    }
    return WriteRtf(report, path);
}
