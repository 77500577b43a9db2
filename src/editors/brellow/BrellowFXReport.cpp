#include "BrellowFXReport.h"

#include "ReportValues.h"
#include "TReport.h"

namespace {

constexpr qsizetype kImageSize = 1616;
constexpr int kFTPBase[] = {1172, 1372};

const char* const kSources[] = {"0. Disabled",         "1. Analog In",           "2. Pulse In",
                                "3. Auto Pulse",       "4. Frequency",           "5. Change of State",
                                "6. Database Loc.",    "7. FP Database Loc.",    "8. RSSI",
                                "9. Supply",           "10. Temperature",        "11. Modbus 2 Byte Short",
                                "12. Modbus 4 Byte Short", "13. Day To Now Total", "14. Year To Date Total",
                                "15. Running Total"};
const char* const kRanges[] = {"5.0 V", "2.5 V", "1.25 V"};
const char* const kProcessModes[] = {"Instant (latest sample only)", "Period Average", "Event (pulse sources only)",
                                     "Scalar Average", "1 min Average"};
constexpr TReportSensorLayout::TAuxLine kAuxLines[] = {
    {"Log Minimum:", 0}, {"Log Maximum:", 1}, {"Log Calculated Flow/Total:", 3}, {"Log Check Count:", 4}};

// Six sensor records of 80 bytes from 364.
const TReportSensorLayout kSensors = [] {
    TReportSensorLayout s;
    s.Base = 364;
    s.Size = 80;
    s.Count = 6;
    s.Source = 0;
    s.ProcessMode = 2;
    s.Format = 4;
    s.SampleRate = 6;
    s.Name = 8;
    s.NameWidth = 20;
    s.Units = 28;
    s.UnitsWidth = 8;
    s.NormalLogRate = 36;
    s.AlarmLogRate = 38;
    s.Multiplier = 40;
    s.Offset = 44;
    s.CalibOffset = 48;
    s.RejectLow = 52;
    s.RejectHigh = 56;
    s.Delta = 64;
    s.AuxFlags = 68;
    s.FirstDeltaHour = 72;
    s.DeltaLogRate = 74;
    s.Sources = kSources;
    s.ProcessModes = kProcessModes;
    s.AuxLines = kAuxLines;
    return s;
}();

class TFXReportWriter {
public:
    TFXReportWriter(TReportKit& kit, const TBrellowFXReportControls& controls) : K(kit), C(controls) {}

    void Build();

private:
    [[nodiscard]] const TReportImage& I() const { return K.Image(); }
    void Value(const char* label, const QString& value, const char* suffix = "")
    {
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
    K.Entries(
        QStringLiteral("SMS Numbers"), 10, [&](int n) { return K.Text(1012 + 16 * (n - 1), 16); },
        QStringLiteral("[SMS Messages not used]"));
    K.Entries(
        QStringLiteral("User Configuration"), 20,
        [&](int n) {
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
    Value("Serial No. as Address:", K.YesNo(292));
    Value("Address Offset:", K.Int(294));
    Value("Comms Address:", QString::number(C.CommsAddress));
    Value("Base Address:", K.Int(296));
    Value("Gateway Offset:", K.Int(304));

    K.Section(QStringLiteral("Modem"));
    K.Body();
    Value("APN:", K.Text(64, 40));
    Value("Username:", K.Text(104, 40));
    Value("Password:", ReportMasked(K.Text(144, 40)));
    for (const auto& [title, dns, host, port] :
         {std::tuple{"Primary Base", 332, 184, 224}, std::tuple{"Secondary Base", 334, 226, 266}}) {
        K.Label(QLatin1String(title));
        K.Body();
        Value("Use DNS for IP address:", K.YesNo(dns));
        Value("IP Address:", K.Text(host, 40));
        Value("Port:", K.Int(port));
    }
    K.Body();
    Value("Connection Mode:", C.ConnectionMode);
    if (C.ConnectionModeIndex == 0) {
        Value("IP Mode:", C.IPMode);
        if (C.IPModeIndex == 0) {
            Value("TCP Server Up Time:", K.Int(300), " minutes");
            Value("TCP Server Mode Only:", K.YesNo(302));
        } else if (C.IPModeIndex == 1) {
            Value("Inhibit UDP Announcement:", K.YesNo(298));
            Value("UDP 'Permanent' Connection:", K.YesNo(288));
        }
        Value("Dual Base Mode:", K.YesNo(280));
    }
    Value("Connect on Startup:", K.YesNo(286));
    Value("Log Modem Comms Diagnostics:", K.YesNo(306));
    Value("SIM PIN:", I().I16(328) == 0 ? QStringLiteral("0") : kReportMask);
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

    K.Section(QStringLiteral("FTP"));
    bool any = false;
    for (std::size_t b = 0; b < 2; ++b) {
        const int at = kFTPBase[b];
        if (I().I16(at + 180) == 0)
            continue;
        any = true;
        K.FTPDestination({b == 0 ? QStringLiteral("Primary FTP") : QStringLiteral("Secondary FTP"), at,
                          C.FTPFileType[b], QStringLiteral("Base File Name:"), C.FTPFlags[b]});
    }
    if (!any) {
        K.Body();
        K.Line(QStringLiteral("[No FTP information to display]"));
    }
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
    K.Heading(QStringLiteral("Sensors"));
    const auto at = [](int n) { return kSensors.Base + kSensors.Size * (n - 1); };
    K.Records(
        kSensors.Count, [&](int n) { return I().I16(at(n)) != 0; },
        [&](int n) {
            K.SensorHead(n, at(n), kSensors);
            if (I().I16(at(n)) == 1)
                Value("Range:", ReportEntry(kRanges, I().I16(at(n) + 76)));
            K.SensorScaling(at(n), kSensors);
            Value("Counter Limit:", K.Number(at(n) + 60));
            Value("Include in SMS response:", K.YesNo(at(n) + 70));
            K.SensorLogging(at(n), kSensors);
        },
        QStringLiteral("[No Sensor information to display]"));
    K.Section(QStringLiteral("Misc Settings"));
    K.Body();
    Value("Supply Log Rate:", K.Int(846), " (Array Id is 7)");
    Value("RSSI Log Rate:", K.Int(844), " (Array Id is 8)");
    Value("Temp Log Rate:", K.Int(848), " (Array Id is 9)");
}

void TFXReportWriter::Alarms()
{
    K.Heading(QStringLiteral("Alarms"));
    const auto at = [](int n) { return 852 + 20 * (n - 1); };
    K.Records(
        6, [&](int n) { return I().I16(at(n)) != 0; },
        [&](int n) {
            K.AlarmHead(n, at(n), {}, kSensors);
            Value("Comms:", K.Int(at(n) + 16));
            Value("Action Enable Flag:", K.Int(at(n) + 14));
        },
        QStringLiteral("[No Alarms defined]"));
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
    if (image.size() < kImageSize) {
        report.StartReport(QStringLiteral("Configuration for Brellow FX"));
        return;
    }
    // The report's numbers stay fixed down to 1E-5.
    TReportSettings settings = format;
    settings.FixedFrom = -5;
    TReportKit kit(report, image, settings);
    TFXReportWriter(kit, controls).Build();
}
