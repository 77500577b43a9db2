#include "K4FXReport.h"

#include "ImageChoices.h"
#include "ImageCodec.h"
#include "K4FXImage.h"
#include "PdfWriter.h"
#include "ReportValues.h"
#include "ReportKit.h"
#include "RtfWriter.h"
#include "TReport.h"

#include <array>
#include <iterator>
#include <optional>

namespace K4FX {

namespace {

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
const std::array<const char*, std::size(kProcessModeLongChoices)> kProcessModeNames = [] {
    std::array<const char*, std::size(kProcessModeLongChoices)> names{};
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = kProcessModeLongChoices[i].English;
    return names;
}();
constexpr TReportSensorLayout::TAuxLine kAuxLines[] = {
    {"Log Minimum:", 0}, {"Log Maximum:", 1}, {"Log Calculated Flow/Total:", 3}, {"Log Check Count:", 4}};

// Six sensor records of 72 bytes from 56.
const TReportSensorLayout kSensors = [] {
    TReportSensorLayout s;
    s.Base = 56;
    s.Size = 72;
    s.Count = 6;
    s.Source = 0;
    s.ProcessMode = 6;
    s.Name = 8;
    s.NameWidth = 16;
    s.Units = 24;
    s.UnitsWidth = 6;
    s.SampleRate = 30;
    s.Multiplier = 32;
    s.Offset = 36;
    s.CalibOffset = 40;
    s.RejectLow = 44;
    s.RejectHigh = 48;
    s.Delta = 56;
    s.NormalLogRate = 60;
    s.AlarmLogRate = 62;
    s.AuxFlags = 64;
    s.Format = 66;
    s.FirstDeltaHour = 68;
    s.DeltaLogRate = 70;
    s.Sources = kSensorSourceNames;
    s.ProcessModes = kProcessModeNames;
    s.AuxLines = kAuxLines;
    return s;
}();

// Four SDI-12 device records of 48 bytes from 592.
const TReportDeviceLayout kDevices = [] {
    TReportDeviceLayout d;
    d.Base = 592;
    d.Size = 48;
    d.Count = 4;
    d.CustomCommand = 20;
    d.CustomWidth = 6;
    d.MeasureCommand = 26;
    d.MeasureWidth = 4;
    d.Name = 30;
    d.NameWidth = 18;
    return d;
}();

class TK4FXReportWriter {
public:
    TK4FXReportWriter(TReportKit& kit, const TReportInputs& inputs) : K(kit), In(inputs) {}

    void General();
    void Sensors();
    void Alarms();

private:
    [[nodiscard]] const TReportImage& I() const { return K.Image(); }
    void Value(const char* label, const QString& value, const char* suffix = "")
    {
        K.Value(QLatin1String(label), value, QLatin1String(suffix));
    }
    // What the named list shows: the editor's own text, or the entry of the
    // image's code when no editor is at hand.
    [[nodiscard]] QString List(const char* list, int at) const
    {
        if (In.ListText)
            return In.ListText(QLatin1String(list));
        const int code = I().I16(at);
        const std::optional<TFieldAt> field = FindField(kK4FXLayout, QLatin1String(list));
        const qsizetype index = field ? ChoiceIndex(*field->Field, code) : -1;
        return index >= 0 ? ChoiceText(kK4FXLayout, *field->Field, index) : QString::number(code);
    }

    TReportKit& K;
    const TReportInputs& In;
};

void TK4FXReportWriter::General()
{
    K.Heading(QStringLiteral("General"));
    K.Body();
    Value("Site Name:", K.Text(0, 20));
    // The device's PIN and terminal password never go into a file in clear.
    Value("PIN Code:", I().I16(20) == 0 ? QStringLiteral("0") : kReportMask);
    // Hours with their minutes: 330 minutes are 5.5 hours, not 5.
    Value("UTC Offset:", K.UtcHours(26), " hours");
    Value("Date Format:", List("cboDateFormat", 28));
    Value("Day Totals Start:", K.Int(800), " (hour in day)");
    Value("YTD Totals Start:", List("cboYearTotalStartMonth", 802));
    Value("LCD Title Mode:", List("cboLCDMode", 494));
    Value("Language:", List("cboLanguage", 804));
    Value("Security String:", ReportMasked(In.SecurityString));
    Value("User Timeout:", K.Int(30), " seconds");

    K.Heading(QStringLiteral("Power"));
    K.Body();
    const int scanMode = I().I16(22);
    Value("Scan Mode:", List("cbxScanMode", 22));
    if (scanMode == 2)
        Value("Scan Rate:", K.Int(24), " seconds");
    else if (scanMode == 3)
        Value("RS232 Port Speed (bps):", List("cbxRS232Speed", 32));

    K.Heading(QStringLiteral("Comms"));
    K.Section(QStringLiteral("Addressing"));
    K.Subsection(QStringLiteral("Schedule"));
    K.Body();
    K.Schedule({34, QStringLiteral("Comms.Schedule"), QStringLiteral(" seconds"), QStringLiteral(" minutes"),
                QStringLiteral("Alarm Level:")});
    Value("Serial Number as Address:", K.YesNo(46));
    Value("Address Offset:", K.Int(48));
    Value("Comms Address:", QString::number(In.CommsAddress));
    Value("Base Address:", K.Int(50));
    Value("Gateway Offset:", K.Int(52));

    K.Heading(QStringLiteral("Digital Output"));
    K.Section(QStringLiteral("DIO"));
    K.Body();
    Value("Output Mode:", List("cbxDIOMode", 786));
    Value("Polarity:", List("cbxDIOPolarity", 784));
    K.Label(QStringLiteral("Schedule"));
    K.Body();
    K.Schedule({788, QStringLiteral("DigOut.Schedule"), QStringLiteral(" seconds"), QStringLiteral(" minutes"),
                QStringLiteral("Alarm Interval:")});
}

void TK4FXReportWriter::Sensors()
{
    K.Heading(QStringLiteral("Sensors"));
    const auto at = [](int n) { return kSensors.Base + kSensors.Size * (n - 1); };
    K.Records(
        kSensors.Count, [&](int n) { return I().I16(at(n)) != 0; },
        [&](int n) {
            K.SensorHead(n, at(n), kSensors);
            if (I().I16(at(n)) == 12) {
                const int device = I().I16(at(n) + 2);
                // Only the four device records are read.
                Value("SDI-12 Device:", device >= 0 && device < kDevices.Count
                                            ? K.Text(kDevices.Base + kDevices.Size * device + kDevices.Name,
                                                     kDevices.NameWidth)
                                            : QString::number(device));
                Value("Variable:", QString::number(I().I16(at(n) + 4) + 1));
            }
            K.SensorScaling(at(n), kSensors);
            Value("Counter Limit:", K.Number(at(n) + 52));
            K.SensorLogging(at(n), kSensors);
        },
        QStringLiteral("[No Sensor information to display]"));
    K.Section(QStringLiteral("Misc Settings"));
    K.Body();
    Value("Battery Log Rate:", K.Int(488), " (Array Id is 7)");
    Value("Supply Log Rate:", K.Int(490), " (Array Id is 8)");
    Value("Temp Log Rate:", K.Int(492), " (Array Id is 9)");
}

void TK4FXReportWriter::Alarms()
{
    K.Heading(QStringLiteral("Alarms"));
    const auto at = [](int n) { return 496 + 16 * (n - 1); };
    K.Records(
        6, [&](int n) { return I().I16(at(n)) != 0; },
        [&](int n) {
            K.AlarmHead(n, at(n), {}, kSensors);
            const QString flags = QStringLiteral("%1").arg(I().U16(at(n) + 14), 4, 16, QLatin1Char('0')).toUpper();
            Value("Action Enable Flags:", QStringLiteral("0x") + flags);
        },
        QStringLiteral("[No Alarm information to display]"));
}

} // namespace

TReport BuildReport(const TReportInputs& inputs)
{
    TReport report;
    TReportKit kit(report, inputs.Image, inputs.Settings);
    kit.Title(QStringLiteral("Configuration for TamrixK4 FX"));
    TK4FXReportWriter writer(kit, inputs);
    writer.General();
    kit.Devices(kDevices);
    writer.Sensors();
    writer.Alarms();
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
