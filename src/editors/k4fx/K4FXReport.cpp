/*
 * Turns a K4 FX configuration image into a printable document and, as a separate step, writes that
 * document to an RTF or PDF file. Constant layouts give the byte offsets of the sensor, device and
 * alarm records, a shared kit prints from them, and a small writer adds the fields peculiar to
 * this logger. Which SDI-12 devices count as disabled is settled on a copy of the image before
 * anything is printed, so the caller's image stays as it is.
 */
#include "K4FXReport.h"

#include "ImageChoices.h"
#include "ImageCodec.h"
#include "K4FXImage.h"
#include "K4FXRules.h"
#include "PdfWriter.h"
#include "Prompter.h"
#include "ReportValues.h"
#include "ReportKit.h"
#include "ReportWords.h"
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
// Sized from the choice table, so a mode added there reaches the report by itself.
const std::array<const char*, std::size(kProcessModeLongChoices)> kProcessModeNames = [] {
    std::array<const char*, std::size(kProcessModeLongChoices)> names{};
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = kProcessModeLongChoices[i].English;
    return names;
}();
constexpr TReportSensorLayout::TAuxLine kAuxLines[] = {
    {"Log Minimum:", 0}, {"Log Maximum:", 1}, {"Log Calculated Flow/Total:", 3}, {"Log Check Count:", 4}};

// Six sensor records of 72 bytes from 56.
constexpr TReportSensorLayout kSensors = {
    .Base = 56, .Size = 72, .Count = 6,
    .Source = 0, .ProcessMode = 6, .Format = 66,
    .Name = 8, .NameWidth = 16, .Units = 24, .UnitsWidth = 6,
    .SampleRate = 30, .NormalLogRate = 60, .AlarmLogRate = 62,
    .Multiplier = 32, .Offset = 36, .CalibOffset = 40, .RejectLow = 44, .RejectHigh = 48, .Delta = 56,
    .FirstDeltaHour = 68, .DeltaLogRate = 70, .AuxFlags = 64,
    .Sources = kSensorSourceNames, .ProcessModes = kProcessModeNames, .AuxLines = kAuxLines};

// Four SDI-12 device records of 48 bytes from 592.
constexpr TReportDeviceLayout kDevices = {.Base = 592, .Size = 48, .Count = 4,
                                          .CustomCommand = 20, .CustomWidth = 6,
                                          .MeasureCommand = 26, .MeasureWidth = 4,
                                          .Name = 30, .NameWidth = 18};

// Six alarm records of 16 bytes from 496.
constexpr TReportKit::TAlarmLayout kAlarms = {
    .Base = 496, .Size = 16, .Count = 6, .None = "[No Alarm information to display]"};
// The offsets follow straight on the sensor records (56 + 6 * 72 = 488); the last number is the
// array id the Sensor Misc page shows beside the same rate.
constexpr TReportKit::TLogRate kLogRates[] = {
    {"Battery Log Rate:", 488, 7}, {"Supply Log Rate:", 490, 8}, {"Temp Log Rate:", 492, 9}};

// Keeps references to the kit and the inputs, so both must outlive it.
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
        // The callback's text is taken as it comes, even when empty; the image is not consulted
        // then.
        if (In.ListText)
            return In.ListText(QLatin1String(list));
        // The list name picks the choices and the offset picks the code, so a call must give both
        // for the same field.
        const int code = I().I16(at);
        const std::optional<TFieldAt> field = FindField(kK4FXLayout, QLatin1String(list));
        const qsizetype index = field ? ChoiceIndex(*field->Field, code) : -1;
        // An index of 0 or more implies the field was found, so it can be dereferenced; an unknown
        // name, or a code its list lacks, prints as the bare number.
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
    Value("PIN Code:", K.Pin(20));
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
    // Only the setting the mode uses is printed: a scan rate for 2, a port speed for 3, neither
    // for other modes. The test goes by the image's code, not by the text List gives.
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
    K.Addressing({.SerialLabel = "Serial Number as Address:", .Serial = 46, .Offset = 48, .Base = 50, .Gateway = 52},
                 In.CommsAddress);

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
    // The callbacks work from the start of a sensor's record: for the second sensor that is 56 +
    // 72 = 128, with its device number at 130 and its variable at 132. The variable is stored from
    // 0 and shown from 1.
    K.Sensors(kSensors, {.General =
                             [&](int, int at) {
                                 if (I().I16(at) != 12)
                                     return;
                                 Value("SDI-12 Device:", K.DeviceName(I().I16(at + 2), kDevices));
                                 Value("Variable:", QString::number(I().I16(at + 4) + 1));
                             },
                         .Scaled = [&](int, int at) { Value("Counter Limit:", K.Number(at + 52)); }});
    K.LogRates(kLogRates);
}

void TK4FXReportWriter::Alarms()
{
    K.Alarms(kAlarms, kSensors, [&](int, int at) {
        // Read unsigned, so a set top bit gives no minus sign. Upper-casing comes before the
        // prefix is joined, which keeps its x small: 10 becomes 000a, then 000A, then 0x000A.
        const QString flags = QStringLiteral("%1").arg(I().U16(at + 14), 4, 16, QLatin1Char('0')).toUpper();
        Value("Action Enable Flags:", QStringLiteral("0x") + flags);
    });
}

} // namespace

TReport BuildReport(const TReportInputs& inputs)
{
    TReport report;
    TReportSettings settings = inputs.Settings;
    // Set on a copy of the settings, replacing whatever the caller had there.
    settings.UnsignedWord = UnsignedWordsOf(kK4FXLayout);
    // A device the pages show as disabled is printed as one: a logger with
    // no device set up holds four addresses 0, which are no devices in use
    // at address 0.
    QByteArray image = inputs.Image;
    // Asked once, before the loop writes -1 into the same copy: with device 0 switched off the
    // four zeros would be gone, and devices 1 to 3 would print as set up at address 0.
    const bool noneSetUp = SDI12NeverSetUp(image);
    for (int device = 0; device < kSDI12DeviceCount; ++device) {
        // Where there is a callback, its answer alone counts. Without one, only the zeros of an
        // image never set up are turned off; a stored -1 needs no change.
        const bool disabled = inputs.DeviceDisabled ? inputs.DeviceDisabled(device)
                                                    : noneSetUp && SDI12Address(image, device) == 0;
        if (disabled)
            (void)SetSDI12Address(image, device, -1); // (false only for an image too short to hold the device)
    }
    TReportKit kit(report, image, settings);
    kit.Title(QStringLiteral("Configuration for TamrixK4 FX"));
    TK4FXReportWriter writer(kit, inputs);
    writer.General();
    kit.Devices(kDevices);
    writer.Sensors();
    writer.Alarms();
    return report;
}

TReportWriteResult WriteReport(const TReport& report, const QString& path, TReportFormat format,
                               TPrompter* prompter)
{
    // The prompter is not used for RTF, which has no options to ask for.
    if (format == TReportFormat::Rtf)
        return WriteRtf(report, path);
    TPdfOptions options;
    options.MarginMm = 12.7;
    options.Creator = QStringLiteral("Dravelin");
    options.Title = QStringLiteral("Tamrix K4FX Configuration");
    if (prompter) {
        const std::optional<QStringList> chosen =
            prompter->InputFields(QStringLiteral("PDF Export Options"),
                                  {{QStringLiteral("Title:"), options.Title}, {QStringLiteral("Creator:"), options.Creator}});
        // Fewer than two answers count as a cancel too, which keeps both at() calls below in
        // range.
        if (!chosen || chosen->size() < 2)
            return {TReportWriteCode::Cancelled, {}};
        // Answers are read by position, so they must stay in the order the fields are asked in:
        // title, then creator.
        options.Title = chosen->at(0);
        options.Creator = chosen->at(1);
    }
    return WritePdf(report, path, options);
}

} // namespace K4FX
