/*
 * Turns a configuration image and a set of control values into a readable report. The entry
 * function checks the image's length, adjusts a copy of the number settings and sets up a report
 * kit; a short-lived writer then emits the sections one after another through that kit. Most
 * values are read from the image at fixed byte offsets, while those the caller already holds as
 * text or as a choice come from the controls. Nothing is written back to the image, and the order
 * of the calls is the order of the report.
 */
#include "BrellowFXReport.h"

#include "BrellowFXImage.h"
#include "ReportValues.h"
#include "ReportWords.h"
#include "TReport.h"

namespace {

// The stamp is the last field read: it starts at 1612, and its four bytes end exactly at 1616.
constexpr qsizetype kImageSize = 1616;
// Start of each destination's block in the image. The position here is also the index into the
// controls' FTPFileType and FTPFlags, so the three must keep the same order.
constexpr int kFTPBase[] = {1172, 1372};

// An entry's position has to equal the number it starts with, because Sensors() also tests the
// stored source word against 1 for "1. Analog In". New sources go at the end.
const char* const kSources[] = {"0. Disabled",         "1. Analog In",           "2. Pulse In",
                                "3. Auto Pulse",       "4. Frequency",           "5. Change of State",
                                "6. Database Loc.",    "7. FP Database Loc.",    "8. RSSI",
                                "9. Supply",           "10. Temperature",        "11. Modbus 2 Byte Short",
                                "12. Modbus 4 Byte Short", "13. Day To Now Total", "14. Year To Date Total",
                                "15. Running Total"};
const char* const kRanges[] = {"5.0 V", "2.5 V", "1.25 V"};
const char* const kProcessModes[] = {"Instant (latest sample only)", "Period Average", "Event (pulse sources only)",
                                     "Scalar Average", "1 min Average"};
// The numbers skip 2, so they are not positions in this list and must be kept when a line is added
// or moved.
constexpr TReportSensorLayout::TAuxLine kAuxLines[] = {
    {"Log Minimum:", 0}, {"Log Maximum:", 1}, {"Log Calculated Flow/Total:", 3}, {"Log Check Count:", 4}};

// Six sensor records of 80 bytes from 364.
constexpr TReportSensorLayout kSensors = {
    .Base = 364, .Size = 80, .Count = 6,
    .Source = 0, .ProcessMode = 2, .Format = 4,
    .Name = 8, .NameWidth = 20, .Units = 28, .UnitsWidth = 8,
    .SampleRate = 6, .NormalLogRate = 36, .AlarmLogRate = 38,
    .Multiplier = 40, .Offset = 44, .CalibOffset = 48, .RejectLow = 52, .RejectHigh = 56, .Delta = 64,
    .FirstDeltaHour = 72, .DeltaLogRate = 74, .AuxFlags = 68,
    .Sources = kSources, .ProcessModes = kProcessModes, .AuxLines = kAuxLines};
// Six alarm records of 20 bytes from 852.
constexpr TReportKit::TAlarmLayout kAlarms = {.Base = 852, .Size = 20, .Count = 6};
constexpr TReportKit::TLogRate kLogRates[] = {
    {"Supply Log Rate:", 846, 7}, {"RSSI Log Rate:", 844, 8}, {"Temp Log Rate:", 848, 9}};

// Holds references only, so the kit and the controls must outlive it.
class TFXReportWriter {
public:
    TFXReportWriter(TReportKit& kit, const TBrellowFXReportControls& controls) : K(kit), C(controls) {}

    void Build();

private:
    [[nodiscard]] const TReportImage& I() const { return K.Image(); }
    void Value(const char* label, const QString& value, const char* suffix = "")
    {
        // Labels and suffixes are read as Latin-1, one character per byte. Text beyond ASCII in a
        // UTF-8 source would come out garbled here.
        K.Value(QLatin1String(label), value, QLatin1String(suffix));
    }

    void General();
    void Power();
    void Comms();
    void RS232();
    void Sensors();
    void Alarms();
    void GPS();

    TReportKit& K;
    const TBrellowFXReportControls& C;
};

void TFXReportWriter::Build()
{
    K.Title(QStringLiteral("Configuration for Brellow FX"));
    K.StampLine(1612);
    General();
    Power();
    Comms();
    RS232();
    Sensors();
    Alarms();
    // Numbers count from 1 and take 16 bytes each: the first is at 1012, the tenth at 1156, ending
    // at 1172 where the first FTP block begins.
    K.Entries(
        QStringLiteral("SMS Numbers"), 10, [&](int n) { return K.Text(1012 + 16 * (n - 1), 16); },
        QStringLiteral("[SMS Messages not used]"));
    K.Entries(
        QStringLiteral("User Configuration"), 20,
        [&](int n) {
            // Two bytes per value: n = 1 reads 972 and n = 20 reads 1010. A stored zero gives an
            // empty string instead of "0", so it counts as no entry.
            const int at = 972 + 2 * (n - 1);
            return I().I16(at) == 0 ? QString() : K.Int(at);
        },
        QStringLiteral("[No information to display for User Configuration]"));
    GPS();
}

void TFXReportWriter::General()
{
    K.Heading(QStringLiteral("General"));
    K.Body();
    Value("Site Name:", K.Text(0, 20));
    // Hours with their minutes: 330 minutes are 5.5 hours, not 5.
    Value("UTC Offset:", K.UtcHours(38), " hours");
    Value("Date Format:", C.DateFormat);
    Value("Day Totals Start:", K.Int(20), " (hour in day)");
    Value("YTD Totals Start:", C.YearTotalStart);
    // The terminal's password never goes into a file in clear.
    Value("Security String:", ReportMasked(C.SecurityString));
    Value("Language:", C.Language);
    Value("Sync clock from network:", K.YesNo(1572));
}

void TFXReportWriter::Power()
{
    K.Heading(QStringLiteral("Power"));
    K.Body();
    Value("Power Mode:", C.PowerMode);
    K.Schedule({24, QStringLiteral("PowerSchedule"), QStringLiteral(" secs"), QStringLiteral(" mins"),
                QStringLiteral("Alarm Interval:")});
}

void TFXReportWriter::Comms()
{
    K.Heading(QStringLiteral("Comms"));
    K.Section(QStringLiteral("Addressing"));
    K.Body();
    K.Addressing({.Serial = 292, .Offset = 294, .Base = 296, .Gateway = 304}, C.CommsAddress);

    K.Section(QStringLiteral("Modem"));
    K.Body();
    // Each host has 40 bytes before its port: 184 to 224 for the first base, 226 to 266 for the
    // second. The DNS words lie apart, at 332 and 334.
    K.Modem({.Apn = 64, .User = 104, .Password = 144,
             .Bases = {{{.Dns = 332, .Host = 184, .Port = 224}, {.Dns = 334, .Host = 226, .Port = 266}}}});
    K.Body();
    Value("Connection Mode:", C.ConnectionMode);
    // The index picks the lines and the text beside it is what gets printed, so the caller must
    // fill both from the same selection. With any index but 0 the whole IP group is left out, Dual
    // Base Mode included.
    if (C.ConnectionModeIndex == 0) {
        Value("IP Mode:", C.IPMode);
        if (C.IPModeIndex == 0) {
            Value("TCP Server Up Time:", K.Int(300), " minutes");
            Value("TCP Server Mode Only:", K.YesNo(302));
        } else if (C.IPModeIndex == 1) {
            Value("Inhibit UDP Announcement:", K.YesNo(298));
            Value("UDP 'Permanent' Connection:", K.YesNo(288));
        }
        // Printed for every IP mode, also for one that is neither 0 nor 1 and so has no lines of
        // its own.
        Value("Dual Base Mode:", K.YesNo(280));
    }
    Value("Connect on Startup:", K.YesNo(286));
    Value("Log Modem Comms Diagnostics:", K.YesNo(306));
    Value("SIM PIN:", K.Pin(328));
    Value("Allow changes to unsafe values:", TReportKit::YesNo(C.SaveUnsafeValues));

    K.Section(QStringLiteral("Schedule"));
    K.Body();
    K.Schedule({268, QStringLiteral("Modem.Schedule"), QStringLiteral(" seconds"), QStringLiteral(" minutes"),
                QStringLiteral("Alarm Level:")});

    K.Section(QStringLiteral("Miscellaneous"));
    K.Subsection(QStringLiteral("IP Acceptance"));
    K.Body();
    K.IPAcceptance(308);
    Value("Modem Band:", C.ModemBand);
    Value("Connect on DIN Request:", K.YesNo(290));

    const TReportKit::TFTPDestination ftp[] = {
        {QStringLiteral("Primary FTP"), kFTPBase[0], C.FTPFileType[0], QStringLiteral("Base File Name:"), C.FTPFlags[0]},
        {QStringLiteral("Secondary FTP"), kFTPBase[1], C.FTPFileType[1], QStringLiteral("Base File Name:"),
         C.FTPFlags[1]}};
    K.FTPDestinations(ftp);
}

void TFXReportWriter::RS232()
{
    K.Heading(QStringLiteral("RS232"));
    K.Body();
    Value("RS232 Port Speed (bps):", C.RS232Speed);
    Value("Host Type:", C.HostType);
    Value("Data Forward Character:", K.Int(48));
    Value("Data Forward Time:", K.Int(50));
    Value("Terminal Echo:", K.YesNo(52));
    Value("Inhibit User Prompts:", K.YesNo(54));
    Value("Forward SMS Message:", K.YesNo(56));
    // The label as the device's own documents spell it.
    Value("Slave Log Data Chack Rate:", K.Int(850));
}

void TFXReportWriter::Sensors()
{
    // The hooks get the offset of the record's first byte, not its number: the third sensor has at
    // = 364 + 2 * 80 = 524, so its range word is at 600.
    K.Sensors(kSensors, {.General =
                             [&](int, int at) {
                                 // The source is the record's first word, so it is read at the
                                 // offset itself. Only an analog input has a range to show.
                                 if (I().I16(at) == 1)
                                     Value("Range:", ReportEntry(kRanges, I().I16(at + 76)));
                             },
                         .Scaled =
                             [&](int, int at) {
                                 Value("Counter Limit:", K.Number(at + 60));
                                 Value("Include in SMS response:", K.YesNo(at + 70));
                             }});
    K.LogRates(kLogRates);
}

void TFXReportWriter::Alarms()
{
    // The offset is again that of the record, here an alarm's: the first has its comms word at 852
    // + 16 = 868. The sensor layout goes along as a second argument, so a change to it reaches
    // this section too.
    K.Alarms(kAlarms, kSensors, [&](int, int at) {
        Value("Comms:", K.Int(at + 16));
        Value("Action Enable Flag:", K.Int(at + 14));
    });
}

void TFXReportWriter::GPS()
{
    K.Heading(QStringLiteral("GPS"));
    K.Body();
    Value("GPS Log Rate (mins):", K.Int(1586));
    K.Schedule({1574, QStringLiteral("GPSSchedule"), QStringLiteral(" secs"), QStringLiteral(" mins"),
                QStringLiteral("Alarm Interval:")});
}

} // namespace

void BuildBrellowFXReport(TReport& report, QByteArrayView image, const TBrellowFXReportControls& controls,
                          const TBrellowFXReportFormat& format)
{
    // An image of 1615 bytes or fewer yields a report with nothing but its title, and the caller
    // gets no other sign of it. This check is what keeps the fixed offsets below within the image;
    // a longer image is accepted.
    if (image.size() < kImageSize) {
        report.StartReport(QStringLiteral("Configuration for Brellow FX"));
        return;
    }
    // The report's numbers stay fixed down to 1E-5.
    TReportSettings settings = format;
    // This and the next setting replace whatever the caller's format held, in the copy only. Both
    // must be set before the kit is built from it.
    settings.FixedFrom = -5;
    settings.UnsignedWord = UnsignedWordsOf(kBrellowFXLayout);
    TReportKit kit(report, image, settings);
    TFXReportWriter(kit, controls).Build();
}
