#include "K4FXReport.h"

#include "ConfigHelpers.h"
#include "ImageChoices.h"
#include "ImageCodec.h"
#include "K4FXImage.h"
#include "PdfWriter.h"
#include "ReportValues.h"
#include "RtfWriter.h"
#include "TReport.h"

#include <QTime>

#include <cmath>
#include <cstring>
#include <iterator>

namespace K4FX {

namespace {

constexpr int kCaptionWidth = 40;

constexpr const char* kReportYesNo[] = {"NO", "YES"};
// The report's own spelling of the sources, which differs from the sensor
// page's list in entries 8, 10 and 11.
constexpr const char* kSensorSourceNames[] = {
    "0. Disabled",       "1. Analog In 1",          "2. Analog In 2",           "3. Pulse In 1",
    "4. Pulse In 2",     "5. Auto Pulse 1",         "6. Auto Pulse 2",          "7. Frequency 1",
    "8. Frequency 2",    "9. Up/Down Encoder",      "10 Database Loc.",         "11. FP Database Loc.",
    "12. SDI-12",        "13. Supply",              "14. Temperature",          "15. Change of State 1",
    "16. Change of State 2", "17. Day to Now Total 1", "18. Day to Now Total 2", "19. Year to Date Total 1",
    "20. Year to Date Total 2", "21. Running Total 1", "22. Running Total 2",
};

// The image, read field by field; every read is bounds-checked.
class TImageReader {
public:
    explicit TImageReader(const QByteArray& image) : FImage(image) {}
    [[nodiscard]] qint16 I16(int offset) const
    {
        return qint16(quint16(ReadUnsigned(FImage, quint32(offset), 2).value_or(0)));
    }
    [[nodiscard]] quint16 U16(int offset) const { return quint16(ReadUnsigned(FImage, quint32(offset), 2).value_or(0)); }
    [[nodiscard]] quint32 U32(int offset) const { return quint32(ReadUnsigned(FImage, quint32(offset), 4).value_or(0)); }
    [[nodiscard]] double F32(int offset) const
    {
        const quint32 bits = U32(offset);
        float value = 0;
        static_assert(sizeof value == sizeof bits);
        std::memcpy(&value, &bits, sizeof value);
        return double(value);
    }
    [[nodiscard]] QString Text(int offset, int width) const { return ReadText(FImage, quint32(offset), quint32(width)); }

private:
    const QByteArray& FImage;
};

QString Value(const char* caption, const QString& value, const QString& suffix = QString())
{
    return QString::fromLatin1(caption).leftJustified(kCaptionWidth, u' ') + value + suffix;
}

// Entry index of a table, or the index itself when the table has no such entry.
template <typename TTable>
QString Entry(const TTable& table, int index, auto text)
{
    return index >= 0 && index < int(std::size(table)) ? text(table[std::size_t(index)]) : QString::number(index);
}

QString Name(const char* const& name) { return QString::fromUtf8(name); }
QString ChoiceName(const TImageChoice& choice) { return QString::fromUtf8(choice.English); }

// The text the list of a top-level field shows for its code, or the code.
QString ListText(const char* field, int code)
{
    const std::optional<TFieldAt> at = FindField(kK4FXLayout, QLatin1String(field));
    const qsizetype index = at ? ChoiceIndex(*at->Field, code) : -1;
    return index >= 0 ? ChoiceText(kK4FXLayout, *at->Field, index) : QString::number(code);
}

QString YesNo(int value)
{
    return Entry(kReportYesNo, value, Name);
}

QString Hhmm(const TReportInputs& in, qint16 value, const char* name)
{
    const std::optional<QTime> time = TimeFromHhmm(value);
    if (!time && in.Prompter)
        (void)TimeFromHHMM(value, QLatin1String(name), *in.Prompter);
    return time.value_or(QTime(0, 0)).toString(QStringLiteral("hh:mm"));
}

QString Seconds(quint32 value)
{
    return TimeFromSeconds(value).value_or(QTime(0, 0)).toString(QStringLiteral("hh:mm:ss"));
}

void AddGeneral(TReport& report, const TReportInputs& in, const TImageReader& image)
{
    report.AddReportHeading(QStringLiteral("General"));
    report.AddReportLine();
    report.AppendLine(Value("Site Name:", image.Text(0, 20)));
    // The device's PIN and terminal password never go into a file in clear.
    report.AppendLine(Value("PIN Code:", image.I16(20) == 0 ? QStringLiteral("0") : QStringLiteral("********")));
    // Hours with their minutes: 330 minutes are 5.5 hours, not 5.
    report.AppendLine(Value("UTC Offset:", ReportUtcHours(image.I16(26), in.Locale), QStringLiteral(" hours")));
    report.AppendLine(Value("Date Format:", ListText("cboDateFormat", image.I16(28))));
    report.AppendLine(Value("Day Totals Start:", QString::number(image.I16(800)), QStringLiteral(" (hour in day)")));
    report.AppendLine(Value("YTD Totals Start:", ListText("cboYearTotalStartMonth", image.I16(802))));
    report.AppendLine(Value("LCD Title Mode:", ListText("cboLCDMode", image.I16(494))));
    report.AppendLine(Value("Language:", ListText("cboLanguage", image.I16(804))));
    report.AppendLine(Value("Security String:", in.SecurityString.isEmpty() ? QString() : QStringLiteral("********")));
    report.AppendLine(Value("User Timeout:", QString::number(image.I16(30)), QStringLiteral(" seconds")));

    report.AddReportHeading(QStringLiteral("Power"));
    report.AddReportLine();
    const int scanMode = image.I16(22);
    report.AppendLine(Value("Scan Mode:", ListText("cbxScanMode", scanMode)));
    if (scanMode == 2)
        report.AppendLine(Value("Scan Rate:", QString::number(image.I16(24)), QStringLiteral(" seconds")));
    else if (scanMode == 3)
        report.AppendLine(Value("RS232 Port Speed (bps):", ListText("cbxRS232Speed", image.I16(32))));

    report.AddReportHeading(QStringLiteral("Comms"));
    report.AddReportSection(QStringLiteral("Addressing"));
    report.AddReportSubsection(QStringLiteral("Schedule"));
    report.AddReportLine();
    report.AppendLine(Value("Start Time:", Hhmm(in, image.I16(34), "Comms.Schedule.StartTime")));
    report.AppendLine(Value("End Time:", Hhmm(in, image.I16(36), "Comms.Schedule.EndTime")));
    report.AppendLine(Value("Duration:", QString::number(image.I16(38)), QStringLiteral(" seconds")));
    report.AppendLine(Value("On Interval:", QString::number(image.I16(40)), QStringLiteral(" minutes")));
    report.AppendLine(Value("Off Interval:", QString::number(image.I16(42)), QStringLiteral(" minutes")));
    report.AppendLine(Value("Alarm Level:", QString::number(image.I16(44)), QStringLiteral(" minutes")));
    report.AppendLine(Value("Serial Number as Address:", YesNo(image.I16(46))));
    report.AppendLine(Value("Address Offset:", QString::number(image.I16(48))));
    report.AppendLine(Value("Comms Address:", QString::number(in.CommsAddress)));
    report.AppendLine(Value("Base Address:", QString::number(image.I16(50))));
    report.AppendLine(Value("Gateway Offset:", QString::number(image.I16(52))));

    report.AddReportHeading(QStringLiteral("Digital Output"));
    report.AddReportSection(QStringLiteral("DIO"));
    report.AddReportLine();
    report.AppendLine(Value("Output Mode:", ListText("cbxDIOMode", image.I16(786))));
    report.AppendLine(Value("Polarity:", ListText("cbxDIOPolarity", image.I16(784))));
    report.AddReportLabel(QStringLiteral("Schedule"));
    report.AddReportLine();
    report.AppendLine(Value("Start Time:", Hhmm(in, image.I16(788), "DigOut.Schedule.StartTime")));
    report.AppendLine(Value("End Time:", Hhmm(in, image.I16(790), "DigOut.Schedule.EndTime")));
    report.AppendLine(Value("Duration:", QString::number(image.I16(792)), QStringLiteral(" seconds")));
    report.AppendLine(Value("On Interval:", QString::number(image.I16(794)), QStringLiteral(" minutes")));
    report.AppendLine(Value("Off Interval:", QString::number(image.I16(796)), QStringLiteral(" minutes")));
    report.AppendLine(Value("Alarm Interval:", QString::number(image.I16(798)), QStringLiteral(" minutes")));
}

void AddDevices(TReport& report, const TImageReader& image)
{
    report.AddReportHeading(QStringLiteral("SDI-12 Devices"));
    bool any = false;
    const QString timeSuffix = QStringLiteral(" HH:mm:ss");
    for (int n = 0; n < 4; ++n) {
        report.AddReportLine();
        const int d = 592 + 48 * n;
        if (image.I16(d + 16) == -1)
            continue;
        any = true;
        const QString name = image.Text(d + 30, 18);
        report.AddReportSection(QStringLiteral("%1: %2").arg(n + 1).arg(name));
        report.AddReportLine();
        report.AppendLine(Value("Device Name:", name));
        report.AppendLine(Value("SDI-12 Enable/Address:", QString::number(image.I16(d + 16))));
        report.AppendLine(Value("Measure Command:", image.Text(d + 26, 4)));
        report.AppendLine(Value("First Measurement at:", Seconds(image.U32(d + 8)), timeSuffix));
        report.AppendLine(Value("Measurement Interval:", Seconds(image.U32(d + 12)), timeSuffix));
        report.AppendLine(Value("Custom Command:", image.Text(d + 20, 6)));
        report.AppendLine(Value("First Command at:", Seconds(image.U32(d + 0)), timeSuffix));
        report.AppendLine(Value("Command Interval:", Seconds(image.U32(d + 4)), timeSuffix));
    }
    if (!any)
        report.AppendLine(QStringLiteral("[No Device information to display]"));
}

void AddSensors(TReport& report, const TReportInputs& in, const TImageReader& image)
{
    const QLocale& locale = in.Locale;
    report.AddReportHeading(QStringLiteral("Sensors"));
    bool any = false;
    for (int i = 0; i < 6; ++i) {
        report.AddReportLine();
        const int s = 56 + 72 * i;
        const int source = image.I16(s);
        if (source == 0)
            continue;
        any = true;
        const QString name = image.Text(s + 8, 16);
        const QString units = QLatin1Char(' ') + image.Text(s + 24, 6);
        report.AddReportSection(QStringLiteral("%1: %2").arg(i + 1).arg(name));
        report.AddReportSubsection(QStringLiteral("General"));
        report.AddReportLine();
        report.AppendLine(Value("Name:", name));
        report.AppendLine(Value("Units:", image.Text(s + 24, 6)));
        const qint16 format = image.I16(s + 66);
        const int formatIndex = UnpackChannelCode(format);
        report.AppendLine(Value("Format:", formatIndex < int(std::size(kDisplayFormatChoices))
                                               ? ChoiceName(kDisplayFormatChoices[formatIndex])
                                               : QString::number(format)));
        report.AppendLine(Value("Source:", Entry(kSensorSourceNames, source, Name)));
        if (source == 12) {
            const int device = image.I16(s + 2);
            report.AppendLine(Value("SDI-12 Device:", device >= 0 && device < 4 ? image.Text(622 + 48 * device, 18)
                                                                                 : QString::number(device)));
            report.AppendLine(Value("Variable:", QString::number(image.I16(s + 4) + 1)));
        }
        report.AppendLine(Value("Multiplier:", ReportFloat(image.F32(s + 32), locale)));
        report.AppendLine(Value("Offset:", ReportFloat(image.F32(s + 36), locale)));
        report.AppendLine(Value("Calibration (User) Offset:", ReportFloat(image.F32(s + 40), locale)));
        report.AppendLine(Value("Counter Limit:", ReportFloat(image.F32(s + 52), locale)));
        report.AddReportSubsection(QStringLiteral("Logging"));
        report.AddReportLine();
        report.AppendLine(Value("Sample Rate:", QString::number(image.I16(s + 30)), QStringLiteral(" secs")));
        report.AppendLine(Value("Process Mode:", Entry(kProcessModeLongChoices, image.I16(s + 6), ChoiceName)));
        report.AppendLine(Value("Normal Log Rate:", QString::number(image.I16(s + 60)), QStringLiteral(" mins")));
        report.AppendLine(Value("Alarm Log Rate:", QString::number(image.I16(s + 62)), QStringLiteral(" mins")));
        report.AppendLine(Value("Reject Below (Low):", ReportFloat(image.F32(s + 44), locale), units));
        report.AppendLine(Value("Reject Above (High):", ReportFloat(image.F32(s + 48), locale), units));
        report.AddReportLabel(QStringLiteral("Delta logging (Non Pulse Source)"));
        report.AddReportLine();
        report.AppendLine(Value("Log if delta exceeds +/-:", ReportFloat(image.F32(s + 56), locale), units));
        report.AppendLine(Value("First Routine Log (hour):", QString::number(image.I16(s + 68))));
        report.AppendLine(Value("Routine Log Rate:", QString::number(image.I16(s + 70)), QStringLiteral(" mins")));
        report.AddReportLabel(QStringLiteral("Auxiliary Logging Control"));
        report.AddReportLine();
        const quint16 flags = image.U16(s + 64);
        report.AppendLine(Value("Log Minimum:", YesNo(flags & 1)));
        report.AppendLine(Value("Log Maximum:", YesNo((flags >> 1) & 1)));
        report.AppendLine(Value("Log Calculated Flow/Total:", YesNo((flags >> 3) & 1)));
        report.AppendLine(Value("Log Check Count:", YesNo((flags >> 4) & 1)));
    }
    if (!any)
        report.AppendLine(QStringLiteral("[No Sensor information to display]"));
    report.AddReportSection(QStringLiteral("Misc Settings"));
    report.AddReportLine();
    report.AppendLine(Value("Battery Log Rate:", QString::number(image.I16(488)), QStringLiteral(" (Array Id is 7)")));
    report.AppendLine(Value("Supply Log Rate:", QString::number(image.I16(490)), QStringLiteral(" (Array Id is 8)")));
    report.AppendLine(Value("Temp Log Rate:", QString::number(image.I16(492)), QStringLiteral(" (Array Id is 9)")));
}

void AddAlarms(TReport& report, const TReportInputs& in, const TImageReader& image)
{
    report.AddReportHeading(QStringLiteral("Alarms"));
    bool any = false;
    for (int n = 0; n < 6; ++n) {
        report.AddReportLine();
        const int a = 496 + 16 * n;
        if (image.I16(a) == 0)
            continue;
        any = true;
        const int sensor = image.I16(a + 12);
        const QString name = sensor < 1 ? QStringLiteral("None")
                             : sensor <= 6 ? image.Text(56 + 72 * (sensor - 1) + 8, 16)
                                           : QString::number(sensor);
        report.AppendLine(Value("Alarm:", QString::number(n + 1)));
        report.AppendLine(Value("Sensor:", name));
        report.AppendLine(Value("Trigger:", ReportFloat(image.F32(a + 4), in.Locale)));
        report.AppendLine(Value("Reset:", ReportFloat(image.F32(a + 8), in.Locale)));
        report.AppendLine(Value("Duration:", QString::number(image.I16(a + 2))));
        const QString flags = QStringLiteral("%1").arg(image.U16(a + 14), 4, 16, QLatin1Char('0')).toUpper();
        report.AppendLine(Value("Action Enable Flags:", QStringLiteral("0x") + flags));
    }
    if (!any)
        report.AppendLine(QStringLiteral("[No Alarm information to display]"));
}

} // namespace

QString ReportFloat(double value, const QLocale& locale)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    QString text = QString::asprintf("%.15G", value);
    const qsizetype e = text.indexOf(u'E');
    if (e >= 0)
        text = text.left(e + 1) + QString::number(text.mid(e + 1).toInt());
    return text.replace(u'.', locale.decimalPoint());
}

TReport BuildReport(const TReportInputs& inputs)
{
    const TImageReader image(inputs.Image);
    TReport report;
    report.StartReport(QStringLiteral("Configuration for TamrixK4 FX"));
    AddGeneral(report, inputs, image);
    AddDevices(report, image);
    AddSensors(report, inputs, image);
    AddAlarms(report, inputs, image);
    return report;
}

TReportWriteResult WriteReport(const TReport& report, const QString& path, TReportFormat format)
{
    if (format == TReportFormat::Rtf)
        return WriteRtf(report, path);
    TPdfOptions options;
    options.MarginMm = 12.7;
    options.Creator = QStringLiteral("Dravelin");
    options.Title = QStringLiteral("Tamrix K4FX Configuration");
    return WritePdf(report, path, options);
}

} // namespace K4FX
