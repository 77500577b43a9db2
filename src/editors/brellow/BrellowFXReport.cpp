#include "BrellowFXReport.h"

#include "ConfigHelpers.h"
#include "ImageCodec.h"
#include "ReportValues.h"
#include "TReport.h"

#include <QDateTime>
#include <QTime>

#include <cmath>
#include <cstring>
#include <span>

namespace {

constexpr int kLabelWidth = 40;
constexpr int kStampLabelWidth = 43;
constexpr int kSensorCount = 6;
constexpr int kSensorBase = 364;
constexpr int kSensorSize = 80;
constexpr int kAlarmCount = 6;
constexpr int kAlarmBase = 852;
constexpr int kAlarmSize = 20;
constexpr int kFTPBase[] = {1172, 1372};

const char* const kNumberFormats[] = {"0",    "0.0",    "0.00",    "0.000",    "00",    "00.0",    "00.00",
                                      "00.000", "000",  "000.0",   "000.00",   "000.000", "0000",  "0000.0",
                                      "0000.00", "0000.000", "00000", "00000.0", "00000.00", "00000.000"};
const char* const kSources[] = {"0. Disabled",         "1. Analog In",           "2. Pulse In",
                                "3. Auto Pulse",       "4. Frequency",           "5. Change of State",
                                "6. Database Loc.",    "7. FP Database Loc.",    "8. RSSI",
                                "9. Supply",           "10. Temperature",        "11. Modbus 2 Byte Short",
                                "12. Modbus 4 Byte Short", "13. Day To Now Total", "14. Year To Date Total",
                                "15. Running Total"};
const char* const kRanges[] = {"5.0 V", "2.5 V", "1.25 V"};
const char* const kProcessModes[] = {"Instant (latest sample only)", "Period Average", "Event (pulse sources only)",
                                     "Scalar Average", "1 min Average"};
const char* const kYesNo[] = {"NO", "YES"};

class TFXReportWriter {
public:
    TFXReportWriter(TReport& report, QByteArrayView image, const TBrellowFXReportControls& controls,
                    const TBrellowFXReportFormat& format)
        : R(report), FImage(image), C(controls), F(format)
    {
    }

    void Build();

private:
    [[nodiscard]] qint16 Int(int at) const
    {
        return at + 2 <= FImage.size() ? qint16(ReadUnsigned(FImage, quint32(at), 2).value_or(0)) : 0;
    }
    [[nodiscard]] quint16 Word(int at) const { return quint16(Int(at)); }
    [[nodiscard]] QString Text(int at, int width) const
    {
        return at + width <= FImage.size() ? ReadText(FImage, quint32(at), quint32(width)) : QString();
    }
    [[nodiscard]] QString Float(int at) const
    {
        const quint32 bits = quint32(ReadUnsigned(FImage, quint32(at), 4).value_or(0));
        float value = 0;
        static_assert(sizeof value == sizeof bits);
        std::memcpy(&value, &bits, sizeof value);
        return ReportFloat(double(value), F.Locale);
    }
    [[nodiscard]] QString YesNo(int at) const { return ReportEntry(kYesNo, Int(at)); }
    [[nodiscard]] static QString YesNo(bool on) { return QLatin1String(kYesNo[on ? 1 : 0]); }
    [[nodiscard]] QString Time(int at, const char* fieldName) const
    {
        const qint16 hhmm = Int(at);
        QTime time;
        if (F.Prompter)
            time = TimeFromHHMM(hhmm, QLatin1String(fieldName), *F.Prompter);
        else
            time = TimeFromHhmm(hhmm).value_or(QTime(0, 0));
        return time.toString(QStringLiteral("HH:mm"));
    }

    void Line(const QString& label, const QString& value, int width = kLabelWidth)
    {
        R.AppendLine(label.leftJustified(width, QLatin1Char(' ')) + value);
    }
    void Plain(const QString& label, const QString& value)
    {
        R.AddReportLine();
        Line(label, value);
    }

    void General();
    void Power();
    void Comms();
    void FTP();
    void RS232();
    void Sensors();
    void Alarms();
    void SMSNumbers();
    void UserConfiguration();
    void GPS();

    TReport& R;
    QByteArrayView FImage;
    const TBrellowFXReportControls& C;
    const TBrellowFXReportFormat& F;
};

void TFXReportWriter::Build()
{
    R.StartReport(QStringLiteral("Configuration for Brellow FX"));
    const QDateTime stamp = WallClockFromStamp(quint32(ReadUnsigned(FImage, 1612, 4).value_or(0)));
    QString when = F.Locale.toString(stamp.date(), F.DateFormat);
    if (stamp.time() != QTime(0, 0))
        when += QLatin1Char(' ') + F.Locale.toString(stamp.time(), F.TimeFormat);
    R.AddReportSubsection(QStringLiteral("Configuration Last Changed:").leftJustified(kStampLabelWidth) + when);
    General();
    Power();
    Comms();
    RS232();
    Sensors();
    Alarms();
    SMSNumbers();
    UserConfiguration();
    GPS();
}

void TFXReportWriter::General()
{
    R.AddReportHeading(QStringLiteral("General"));
    R.AddReportLine();
    Line(QStringLiteral("Site Name:"), Text(0, 20));
    // Hours with their minutes: 330 minutes are 5.5 hours, not 5.
    Line(QStringLiteral("UTC Offset:"), ReportUtcHours(Int(38), F.Locale) + QStringLiteral(" hours"));
    Line(QStringLiteral("Date Format:"), C.DateFormat);
    Line(QStringLiteral("Day Totals Start:"), QString::number(Int(20)) + QStringLiteral(" (hour in day)"));
    Line(QStringLiteral("YTD Totals Start:"), C.YearTotalStart);
    Line(QStringLiteral("Security String:"), ReportMasked(C.SecurityString));
    Line(QStringLiteral("Language:"), C.Language);
    Line(QStringLiteral("Sync clock from network:"), YesNo(1572));
}

void TFXReportWriter::Power()
{
    R.AddReportHeading(QStringLiteral("Power"));
    R.AddReportLine();
    Line(QStringLiteral("Power Mode:"), C.PowerMode);
    Line(QStringLiteral("Start Time:"), Time(24, "PowerSchedule.StartTime"));
    Line(QStringLiteral("End Time:"), Time(26, "PowerSchedule.EndTime"));
    Line(QStringLiteral("Duration:"), QString::number(Int(28)) + QStringLiteral(" secs"));
    Line(QStringLiteral("On Interval:"), QString::number(Int(30)) + QStringLiteral(" mins"));
    Line(QStringLiteral("Off Interval:"), QString::number(Int(32)) + QStringLiteral(" mins"));
    Line(QStringLiteral("Alarm Interval:"), QString::number(Int(34)) + QStringLiteral(" mins"));
}

void TFXReportWriter::Comms()
{
    R.AddReportHeading(QStringLiteral("Comms"));
    R.AddReportSection(QStringLiteral("Addressing"));
    R.AddReportLine();
    Line(QStringLiteral("Serial No. as Address:"), YesNo(292));
    Line(QStringLiteral("Address Offset:"), QString::number(Int(294)));
    Line(QStringLiteral("Comms Address:"), QString::number(C.CommsAddress));
    Line(QStringLiteral("Base Address:"), QString::number(Int(296)));
    Line(QStringLiteral("Gateway Offset:"), QString::number(Int(304)));

    R.AddReportSection(QStringLiteral("Modem"));
    R.AddReportLine();
    Line(QStringLiteral("APN:"), Text(64, 40));
    Line(QStringLiteral("Username:"), Text(104, 40));
    Line(QStringLiteral("Password:"), ReportMasked(Text(144, 40)));
    for (const auto& [title, dns, host, port] :
         {std::tuple{"Primary Base", 332, 184, 224}, std::tuple{"Secondary Base", 334, 226, 266}}) {
        R.AddReportLabel(QLatin1String(title));
        R.AddReportLine();
        Line(QStringLiteral("Use DNS for IP address:"), YesNo(dns));
        Line(QStringLiteral("IP Address:"), Text(host, 40));
        Line(QStringLiteral("Port:"), QString::number(Int(port)));
    }
    R.AddReportLine();
    Line(QStringLiteral("Connection Mode:"), C.ConnectionMode);
    if (C.ConnectionModeIndex == 0) {
        Line(QStringLiteral("IP Mode:"), C.IPMode);
        if (C.IPModeIndex == 0) {
            Line(QStringLiteral("TCP Server Up Time:"), QString::number(Int(300)) + QStringLiteral(" minutes"));
            Line(QStringLiteral("TCP Server Mode Only:"), YesNo(302));
        } else if (C.IPModeIndex == 1) {
            Line(QStringLiteral("Inhibit UDP Announcement:"), YesNo(298));
            Line(QStringLiteral("UDP 'Permanent' Connection:"), YesNo(288));
        }
        Line(QStringLiteral("Dual Base Mode:"), YesNo(280));
    }
    Line(QStringLiteral("Connect on Startup:"), YesNo(286));
    Line(QStringLiteral("Log Modem Comms Diagnostics:"), YesNo(306));
    Line(QStringLiteral("SIM PIN:"), Int(328) == 0 ? QStringLiteral("0") : kReportMask);
    Line(QStringLiteral("Allow changes to unsafe values:"), YesNo(C.SaveUnsafeValues));

    R.AddReportSection(QStringLiteral("Schedule"));
    R.AddReportLine();
    Line(QStringLiteral("Start Time:"), Time(268, "Modem.Schedule.StartTime"));
    Line(QStringLiteral("End Time:"), Time(270, "Modem.Schedule.EndTime"));
    Line(QStringLiteral("Duration:"), QString::number(Int(272)) + QStringLiteral(" seconds"));
    Line(QStringLiteral("On Interval:"), QString::number(Int(274)) + QStringLiteral(" minutes"));
    Line(QStringLiteral("Off Interval:"), QString::number(Int(276)) + QStringLiteral(" minutes"));
    Line(QStringLiteral("Alarm Level:"), QString::number(Int(278)) + QStringLiteral(" minutes"));

    R.AddReportSection(QStringLiteral("Miscellaneous"));
    R.AddReportSubsection(QStringLiteral("IP Acceptance"));
    R.AddReportLine();
    for (int n = 1; n <= 5; ++n) {
        const int at = 304 + 4 * n;
        Line(QStringLiteral("IP Address %1:").arg(n), QStringLiteral("%1.%2.%3.%4")
                                                          .arg(quint8(FImage[at + 3]))
                                                          .arg(quint8(FImage[at + 2]))
                                                          .arg(quint8(FImage[at + 1]))
                                                          .arg(quint8(FImage[at])));
    }
    Line(QStringLiteral("Modem Band:"), C.ModemBand);
    Line(QStringLiteral("Connect on DIN Request:"), YesNo(290));
    FTP();
}

void TFXReportWriter::FTP()
{
    R.AddReportSection(QStringLiteral("FTP"));
    bool any = false;
    for (int b = 0; b < 2; ++b) {
        const int at = kFTPBase[b];
        if (Int(at + 180) == 0)
            continue;
        any = true;
        R.AddReportSubsection(b == 0 ? QStringLiteral("Primary FTP") : QStringLiteral("Secondary FTP"));
        R.AddReportLine();
        const std::array<bool, 6>& flags = C.FTPFlags[std::size_t(b)];
        Line(QStringLiteral("File Type:"), C.FTPFileType[std::size_t(b)]);
        Line(QStringLiteral("Base File Name:"), Text(at + 140, 40));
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
    if (!any)
        Plain(QStringLiteral("[No FTP information to display]"), QString());
}

void TFXReportWriter::RS232()
{
    R.AddReportHeading(QStringLiteral("RS232"));
    R.AddReportLine();
    Line(QStringLiteral("RS232 Port Speed (bps):"), C.RS232Speed);
    Line(QStringLiteral("Host Type:"), C.HostType);
    Line(QStringLiteral("Data Forward Character:"), QString::number(Int(48)));
    Line(QStringLiteral("Data Forward Time:"), QString::number(Int(50)));
    Line(QStringLiteral("Terminal Echo:"), YesNo(52));
    Line(QStringLiteral("Inhibit User Prompts:"), YesNo(54));
    Line(QStringLiteral("Forward SMS Message:"), YesNo(56));
    Line(QStringLiteral("Slave Log Data Check Rate:"), QString::number(Int(850)));
}

void TFXReportWriter::Sensors()
{
    R.AddReportHeading(QStringLiteral("Sensors"));
    bool any = false;
    for (int n = 1; n <= kSensorCount; ++n) {
        const int at = kSensorBase + kSensorSize * (n - 1);
        const qint16 source = Int(at);
        if (source == 0)
            continue;
        any = true;
        const QString name = Text(at + 8, 20);
        const QString units = Text(at + 28, 8);
        R.AddReportSection(QStringLiteral("%1: %2").arg(n).arg(name));
        R.AddReportSubsection(QStringLiteral("General"));
        R.AddReportLine();
        Line(QStringLiteral("Name:"), name);
        Line(QStringLiteral("Units:"), units);
        Line(QStringLiteral("Format:"), ReportEntry(kNumberFormats, UnpackChannelCode(Int(at + 4))));
        Line(QStringLiteral("Source:"), ReportEntry(kSources, source));
        if (source == 1)
            Line(QStringLiteral("Range:"), ReportEntry(kRanges, Int(at + 76)));
        Line(QStringLiteral("Multiplier:"), Float(at + 40));
        Line(QStringLiteral("Offset:"), Float(at + 44));
        Line(QStringLiteral("Calibration (User) Offset:"), Float(at + 48));
        Line(QStringLiteral("Counter Limit:"), Float(at + 60));
        Line(QStringLiteral("Include in SMS response:"), YesNo(at + 70));
        R.AddReportSubsection(QStringLiteral("Logging"));
        R.AddReportLine();
        Line(QStringLiteral("Sample Rate:"), QString::number(Int(at + 6)) + QStringLiteral(" secs"));
        Line(QStringLiteral("Process Mode:"), ReportEntry(kProcessModes, Int(at + 2)));
        Line(QStringLiteral("Normal Log Rate:"), QString::number(Int(at + 36)) + QStringLiteral(" mins"));
        Line(QStringLiteral("Alarm Log Rate:"), QString::number(Int(at + 38)) + QStringLiteral(" mins"));
        Line(QStringLiteral("Reject Below (Low):"), Float(at + 52) + QLatin1Char(' ') + units);
        Line(QStringLiteral("Reject Above (High):"), Float(at + 56) + QLatin1Char(' ') + units);
        R.AddReportLabel(QStringLiteral("Delta logging (Non Pulse Source)"));
        R.AddReportLine();
        Line(QStringLiteral("Log if delta exceeds +/-:"), Float(at + 64) + QLatin1Char(' ') + units);
        Line(QStringLiteral("First Routine Log (hour):"), QString::number(Int(at + 72)));
        Line(QStringLiteral("Routine Log Rate:"), QString::number(Int(at + 74)) + QStringLiteral(" mins"));
        R.AddReportLabel(QStringLiteral("Auxiliary Logging Control"));
        R.AddReportLine();
        const quint16 flags = Word(at + 68);
        Line(QStringLiteral("Log Minimum:"), YesNo((flags & 0x01) != 0));
        Line(QStringLiteral("Log Maximum:"), YesNo((flags & 0x02) != 0));
        Line(QStringLiteral("Log Calculated Flow/Total:"), YesNo((flags & 0x08) != 0));
        Line(QStringLiteral("Log Check Count:"), YesNo((flags & 0x10) != 0));
    }
    if (!any)
        Plain(QStringLiteral("[No Sensor information to display]"), QString());
    R.AddReportSection(QStringLiteral("Misc Settings"));
    R.AddReportLine();
    Line(QStringLiteral("Supply Log Rate:"), QString::number(Int(846)) + QStringLiteral(" (Array Id is 7)"));
    Line(QStringLiteral("RSSI Log Rate:"), QString::number(Int(844)) + QStringLiteral(" (Array Id is 8)"));
    Line(QStringLiteral("Temp Log Rate:"), QString::number(Int(848)) + QStringLiteral(" (Array Id is 9)"));
}

void TFXReportWriter::Alarms()
{
    R.AddReportHeading(QStringLiteral("Alarms"));
    bool any = false;
    for (int n = 1; n <= kAlarmCount; ++n) {
        const int at = kAlarmBase + kAlarmSize * (n - 1);
        if (Int(at) == 0)
            continue;
        any = true;
        R.AddReportLine();
        const qint16 sensor = Int(at + 12);
        // Only 1 to 6 name a sensor record.
        const QString sensorName = sensor >= 1 && sensor <= kSensorCount
                                       ? Text(kSensorBase + kSensorSize * (sensor - 1) + 8, 20)
                                       : (sensor == 0 ? QStringLiteral("None") : QString::number(sensor));
        Line(QStringLiteral("Alarm:"), QString::number(n));
        Line(QStringLiteral("Sensor:"), sensorName);
        Line(QStringLiteral("Trigger:"), Float(at + 4));
        Line(QStringLiteral("Reset:"), Float(at + 8));
        Line(QStringLiteral("Duration:"), QString::number(Int(at + 2)));
        Line(QStringLiteral("Comms:"), QString::number(Int(at + 16)));
        Line(QStringLiteral("Action Enable Flag:"), QString::number(Int(at + 14)));
    }
    if (!any)
        Plain(QStringLiteral("[No Alarms defined]"), QString());
}

void TFXReportWriter::SMSNumbers()
{
    R.AddReportHeading(QStringLiteral("SMS Numbers"));
    bool any = false;
    for (int n = 1; n <= 10; ++n) {
        const int at = 1012 + 16 * (n - 1);
        if (FImage[at] == '\0')
            continue;
        any = true;
        Plain(QStringLiteral("%1:").arg(n, 2, 10, QLatin1Char('0')), Text(at, 16));
    }
    if (!any)
        Plain(QStringLiteral("[SMS Messages not used]"), QString());
}

void TFXReportWriter::UserConfiguration()
{
    R.AddReportHeading(QStringLiteral("User Configuration"));
    bool any = false;
    for (int n = 1; n <= 20; ++n) {
        const qint16 value = Int(972 + 2 * (n - 1));
        if (value == 0)
            continue;
        any = true;
        Plain(QStringLiteral("%1:").arg(n, 2, 10, QLatin1Char('0')), QString::number(value));
    }
    if (!any)
        Plain(QStringLiteral("[No information to display for User Configuration]"), QString());
}

void TFXReportWriter::GPS()
{
    R.AddReportHeading(QStringLiteral("GPS"));
    R.AddReportLine();
    Line(QStringLiteral("GPS Log Rate (mins):"), QString::number(Int(1586)));
    Line(QStringLiteral("Start Time:"), Time(1574, "GPSSchedule.StartTime"));
    Line(QStringLiteral("End Time:"), Time(1576, "GPSSchedule.EndTime"));
    Line(QStringLiteral("Duration:"), QString::number(Int(1578)) + QStringLiteral(" secs"));
    Line(QStringLiteral("On Interval:"), QString::number(Int(1580)) + QStringLiteral(" mins"));
    Line(QStringLiteral("Off Interval:"), QString::number(Int(1582)) + QStringLiteral(" mins"));
    Line(QStringLiteral("Alarm Interval:"), QString::number(Int(1584)) + QStringLiteral(" mins"));
}

} // namespace

QString ReportFloat(double value, const QLocale& locale)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    const double magnitude = std::fabs(value);
    QString text;
    if (value != 0 && (magnitude >= 1e15 || magnitude < 1e-5)) {
        // Mantissa, "E", exponent without plus sign or leading zeros.
        text = QString::number(value, 'e', 14);
        const qsizetype e = text.indexOf(QLatin1Char('e'));
        QString mantissa = text.left(e);
        const int exponent = text.mid(e + 1).toInt();
        if (mantissa.contains(QLatin1Char('.'))) {
            while (mantissa.endsWith(QLatin1Char('0')))
                mantissa.chop(1);
            if (mantissa.endsWith(QLatin1Char('.')))
                mantissa.chop(1);
        }
        text = mantissa + QLatin1Char('E') + QString::number(exponent);
    } else {
        text = QString::number(value, 'g', 15);
    }
    return text.replace(QLatin1Char('.'), locale.decimalPoint());
}

void BuildBrellowFXReport(TReport& report, QByteArrayView image, const TBrellowFXReportControls& controls,
                          const TBrellowFXReportFormat& format)
{
    constexpr qsizetype kImageSize = 1616;
    if (image.size() < kImageSize) {
        report.StartReport(QStringLiteral("Configuration for Brellow FX"));
        return;
    }
    TFXReportWriter(report, image, controls, format).Build();
}
