/*
 * Turns a K9FX configuration image into a report and saves it as PDF or RTF. WriteK9FXReport has
 * BuildK9FXReport fill the whole report in memory and only then picks a file writer, so a failed
 * build leaves no file. BuildK9FXReport checks the image size first, because the sections below
 * read at fixed byte offsets, then makes the kit and runs TK9FXReportWriter over it. The writer
 * prints its sections in document order, taking stored numbers and texts from the image and list
 * choices from the controls the editor passes in.
 */
#include "K9FXReport.h"

#include "K9FXImage.h"
#include "PdfWriter.h"
#include "ReportKit.h"
#include "ReportValues.h"
#include "ReportWords.h"
#include "RtfWriter.h"
#include "TReport.h"

#include <algorithm>
#include <exception>
#include <span>
#include <stdexcept>

namespace {

// The second lookup table sets this size: it starts at 9400, and its 8 header bytes and 249 pairs
// of 8 bytes end at 11400.
constexpr qsizetype kImageSize = 11400;
// Each table keeps its count in the first word and its pairs from byte 8. A full table takes 8 +
// 249 * 8 = 2000 bytes, which is the distance between the two bases.
constexpr int kLookupBase[] = {7400, 9400};
constexpr int kLookupMaxEntries = 249;
constexpr int kFTPBase[] = {1600, 1800};
// Four channel blocks of 16 bytes fill 332 to 395; the word at 396 already belongs to
// Miscellaneous.
constexpr int kDIOBase = 332;
constexpr int kDIOSize = 16;

// The position in the list is the stored source code, so an entry put in or taken out would shift
// every text after it. Sensor() also tests codes 1 to 4, 19 and 26 as plain numbers, which must
// keep matching this order.
const char* const kSources[] = {
    "0. Disabled",            "1. Analog In 1",         "2. Analog In 2",          "3. Analog In 3",
    "4. Analog In 4",         "5. Pulse In 1",          "6. Pulse In 2",           "7. Pulse In 3",
    "8. Pulse In 4",          "9. Auto Pulse 1",        "10. Auto Pulse 2",        "11. Auto Pulse 3",
    "12. Auto Pulse 4",       "13. Frequency 1",        "14. Frequency 2",         "15. Up/Down Encoder",
    "16. [Unavailable]",      "17 Database Loc.",       "18. FP Database Loc.",    "19. SDI-12",
    "20. Quadrature",         "21. DC Power Input",     "22. Battery",             "23. Supply",
    "24. Temperature",        "25. RSSI",               "26. Derived",             "27. Change of State 1",
    "28. Change of State 2",  "29. Change of State 3",  "30. Change of State 4",   "31. Modbus 2 Byte Short",
    "32. Modbus 4 Byte Float", "33. Day to Now 1",      "34. Day to Now 2",        "35. Day to Now 3",
    "36. Day to Now 4",       "37. Year to Date 1",     "38. Year to Date 2",      "39. Year to Date 3",
    "40. Year to Date 4",     "41. Running Total 1",    "42. Running Total 2",     "43. Running Total 3",
    "44. Running Total 4"};
// Indexed by the word at byte 74 of a sensor record. Entry 1, the polynomial, also makes Scaled()
// print the coefficients.
const char* const kLinearisations[] = {"None (Linear)", "Polynomial (User defined)", "CS107", "CS615 Lo EC",
                                       "CS615 Hi EC",   "CS616 Lo EC",               "CS616 Hi EC"};
const char* const kAdcRanges[] = {"5.0 V", "2.5 V", "1.25 V"};
const char* const kProcessModes[] = {"Instant (latest sample only)", "Period Average", "Event (pulse sources only)",
                                     "Scalar Average", "1 min Average"};
// Indexed by the editor's choice in the controls, not by a word of the image.
const char* const kSyncRates[] = {"Never", "Daily", "Weekly"};
constexpr TReportSensorLayout::TAuxLine kAuxLines[] = {
    {"Log Minimum:", 0},      {"Log Maximum:", 1},     {"Log Standard Deviation:", 2},
    {"Log Calculated Flow/Total:", 3}, {"Log Check Count:", 4}, {"Log Min/Max at actual times:", 5}};

// Twenty sensor records of 200 bytes from 2600.
constexpr TReportSensorLayout kSensors = {
    .Base = 2600, .Size = 200, .Count = 20,
    .Source = 0, .ProcessMode = 6, .Format = 86,
    .Name = 8, .NameWidth = 20, .Units = 28, .UnitsWidth = 8,
    .SampleRate = 68, .NormalLogRate = 36, .AlarmLogRate = 38,
    .Multiplier = 40, .Offset = 44, .CalibOffset = 48, .RejectLow = 52, .RejectHigh = 56, .Delta = 64,
    .FirstDeltaHour = 80, .DeltaLogRate = 82, .AuxFlags = 72,
    .Sources = kSources, .ProcessModes = kProcessModes, .FirstDeltaLabel = "First Delta Log (hour):",
    .AuxLines = kAuxLines};

// Ten SDI-12 device records of 60 bytes from 2000.
constexpr TReportDeviceLayout kDevices = {.Base = 2000, .Size = 60, .Count = 10,
                                          .CustomCommand = 20, .CustomWidth = 14,
                                          .MeasureCommand = 34, .MeasureWidth = 6,
                                          .Name = 40, .NameWidth = 20};

// Forty alarm records of 20 bytes from 6600.
constexpr TReportKit::TAlarmLayout kAlarms = {.Base = 6600, .Size = 20, .Count = 40};

// Holds no state but references to the kit and the controls, so both must outlive it. The report
// text depends on the order of the kit calls, since each section adds to what was printed before.
class TK9FXReportWriter {
public:
    TK9FXReportWriter(TReportKit& kit, const TK9FXReportControls& controls) : K(kit), C(controls) {}

    void Build();

private:
    // Raw access to the image, for words that decide what is printed or need converting first;
    // plain values go through the kit's own readers.
    [[nodiscard]] const TReportImage& I() const { return K.Image(); }
    void Value(const QString& label, const QString& value, const QString& suffix = QString())
    {
        K.Value(label, value, suffix);
    }

    void General();
    void Power();
    void Comms();
    void Miscellaneous();
    void FTP();
    void IO();
    void Sensors();
    void Sensor(int n);
    // Takes the byte address of the sensor record, whereas Sensor() takes the sensor's number
    // counted from 1.
    void Scaled(int at);
    void Alarms();
    void Camera();
    void LookupTables();

    TReportKit& K;
    const TK9FXReportControls& C;
};

void TK9FXReportWriter::Build()
{
    K.Title(QStringLiteral("Configuration for TamrixK9 FX"));
    K.StampLine(596);
    General();
    Power();
    Comms();
    Miscellaneous();
    FTP();
    IO();
    K.Devices(kDevices);
    Sensors();
    Alarms();
    Camera();
    // The kit asks for entries counted from 1. Ten numbers of 16 bytes run from 640 to 799, right
    // up to the user messages at 800.
    K.Entries(
        QStringLiteral("SMS Numbers"), 10, [&](int n) { return K.Text(640 + 16 * (n - 1), 16); },
        QStringLiteral("[SMS Messages not used]"));
    K.Entries(
        QStringLiteral("User Configuration"), 20,
        [&](int n) {
            const int at = 600 + 2 * (n - 1);
            // A zero word gives an empty text rather than "0", so a slot set to zero reads the
            // same as one never set. The last of the twenty words is at 638, just before the SMS
            // numbers.
            return I().I16(at) == 0 ? QString() : K.Int(at);
        },
        QStringLiteral("[No information to display for User Configuration]"));
    // Twenty messages of 40 bytes run from 800 to 1599; the primary FTP block starts at 1600.
    K.Entries(
        QStringLiteral("User Messages"), 20, [&](int n) { return K.Text(800 + 40 * (n - 1), 40); },
        QStringLiteral("[No User Messages to display]"));
    LookupTables();
}

void TK9FXReportWriter::General()
{
    K.Heading(QStringLiteral("General"));
    K.Body();
    Value(QStringLiteral("Site Name:"), K.Text(0, 20));
    // The device's PIN never goes into a file in clear.
    Value(QStringLiteral("PIN Code:"), K.Pin(20));
    // Hours with their minutes: 330 minutes are 5.5 hours, not 5.
    Value(QStringLiteral("UTC Offset:"), K.UtcHours(38), QStringLiteral(" hours"));
    // Comes from the controls as the editor shows it, so the caller must pass controls that match
    // the image; nothing here compares the two.
    Value(QStringLiteral("Date Format:"), C.DateFormat);
    Value(QStringLiteral("Day Totals Start:"), K.Int(444), QStringLiteral(" (hour in day)"));
    Value(QStringLiteral("YTD Totals Start:"), C.YearTotalStart);
    Value(QStringLiteral("Security String:"), ReportMasked(C.SecurityString));
    Value(QStringLiteral("User Timeout:"), K.Int(42), QStringLiteral(" seconds"));
    Value(QStringLiteral("Language:"), C.Language);
    Value(QStringLiteral("Log Service Events:"), K.YesNo(460));
    Value(QStringLiteral("LCD Auto-Scroll:"), K.YesNo(462));
}

void TK9FXReportWriter::Power()
{
    K.Heading(QStringLiteral("Power"));
    K.Body();
    Value(QStringLiteral("Power Mode:"), C.PowerMode);
    Value(QStringLiteral("Power Source:"), C.PowerSource);
    // The first member is the byte offset of the schedule block. The same form serves the
    // schedules at 248 and 404 and the one 4 bytes into each digital channel, each with its own
    // unit texts.
    K.Schedule({24, QStringLiteral("PowerSchedule"), QStringLiteral(" secs"), QStringLiteral(" mins"),
                QStringLiteral("Alarm Interval:")});
}

void TK9FXReportWriter::Comms()
{
    K.Heading(QStringLiteral("Comms"));
    K.Section(QStringLiteral("Addressing"));
    K.Body();
    K.Addressing({.Serial = 268, .Offset = 270, .Base = 272, .Gateway = 280}, C.CommsAddress);
    Value(QStringLiteral("Gateway Range:"), K.Int(320));
    Value(QStringLiteral("Inter Port Gateway:"), K.YesNo(318));
    Value(QStringLiteral("RS232 Only Gateway:"), K.YesNo(322));
    Value(QStringLiteral("Dual comms mode call in via:"),
          I().I16(324) != 0 ? QStringLiteral("RS232 Port") : QStringLiteral("IP / Modem"));

    K.Section(QStringLiteral("Modem"));
    K.Body();
    // The two bases do not share one stride: the DNS words lie 2 bytes apart, while host and port
    // lie 42 bytes apart. Each offset is therefore given in full.
    K.Modem({.Apn = 44, .User = 84, .Password = 124,
             .Bases = {{{.Dns = 310, .Host = 164, .Port = 204}, {.Dns = 312, .Host = 206, .Port = 246}}}});
    K.Body();
    Value(QStringLiteral("Connection Mode:"), C.ConnectionMode);
    // IP settings print only for connection mode 0; SMS and "none chosen" (-1) skip the whole
    // group.
    if (C.ConnectionModeIndex == 0) {
        Value(QStringLiteral("IP Mode:"), C.IPMode);
        // Any index but 0 takes the UDP lines, -1 included.
        if (C.IPModeIndex != 0) {
            Value(QStringLiteral("Inhibit UDP Announce:"), K.YesNo(274));
            Value(QStringLiteral("UDP 'Permanent' Connection:"), K.YesNo(266));
        } else {
            Value(QStringLiteral("TCP Server Up Time:"), K.Int(276), QStringLiteral(" minutes"));
            Value(QStringLiteral("TCP Server Mode Only:"), K.YesNo(278));
        }
        Value(QStringLiteral("Dual Base Mode:"), K.YesNo(260));
    }
    Value(QStringLiteral("Connect on Startup:"), K.YesNo(314));
    Value(QStringLiteral("SIM PIN:"), K.Pin(304));
    // The static YesNo takes the flag itself, while K.YesNo takes the byte offset of a word in the
    // image.
    Value(QStringLiteral("Allow changes to unsafe values:"), TReportKit::YesNo(C.SaveUnsafeValues));

    K.Section(QStringLiteral("Schedule"));
    K.Body();
    K.Schedule({248, QStringLiteral("CommsSchedule"), QStringLiteral(" seconds"), QStringLiteral(" minutes"),
                QStringLiteral("Alarm Level:")});
}

void TK9FXReportWriter::Miscellaneous()
{
    // Opens a section and no heading of its own, so it continues the Comms heading and has to run
    // straight after Comms().
    K.Section(QStringLiteral("Miscellaneous"));
    K.Subsection(QStringLiteral("IP Acceptance"));
    K.Body();
    // When the callback is set, building the report also changes what the editor's box shows, and
    // the text that box returns is what gets printed.
    K.IPAcceptance(284, C.ShowIPAcceptance);
    Value(QStringLiteral("RS232 Port Speed (bps):"), C.RS232Speed);
    Value(QStringLiteral("RS232 Lead-In:"), K.Int(316));
    Value(QStringLiteral("Clock Sync Rate (Iridium only):"),
          C.IridiumSyncIndex >= 0 && C.IridiumSyncIndex < 3 ? QLatin1String(kSyncRates[C.IridiumSyncIndex])
                                                             : QStringLiteral("???"));
    Value(QStringLiteral("Num Samples to Report:"), K.Int(396));
    Value(QStringLiteral("Data Block Format:"), K.Int(398));
    Value(QStringLiteral("Max Voice Cycles:"), K.Int(400));

    K.Section(QStringLiteral("Modbus"));
    K.Body();
    Value(QStringLiteral("Mode:"), C.ModbusMode);
    Value(QStringLiteral("Address:"), K.Int(452));
    Value(QStringLiteral("Parity:"), C.ModbusParity);
    Value(QStringLiteral("Write Timeout:"), K.Int(456));
    Value(QStringLiteral("Invalid Value (2 Byte):"), K.Int(458));
}

void TK9FXReportWriter::FTP()
{
    // The labels as the device's own documents spell them.
    const TReportKit::TFTPDestination ftp[] = {
        {QStringLiteral("Primary FTP"), kFTPBase[0], C.FTPFileType[0], QStringLiteral("Basse File Name:"), C.FTPFlags[0]},
        {QStringLiteral("Secondary FTP"), kFTPBase[1], C.FTPFileType[1], QStringLiteral("File Name:"), C.FTPFlags[1]}};
    K.FTPDestinations(ftp);
}

void TK9FXReportWriter::IO()
{
    K.Heading(QStringLiteral("I/O"));
    K.Body();
    K.Section(QStringLiteral("Digital Ins/Outs"));
    for (int n = 1; n <= 4; ++n) {
        // Channel 3, for example, starts at 332 + 16 * 2 = 364, with its direction word at 366 and
        // its schedule at 368.
        const int at = kDIOBase + kDIOSize * (n - 1);
        K.Subsection(QStringLiteral("DIO%1").arg(n));
        K.Body();
        // A zero direction word means input, and such a channel prints this one line without mode,
        // polarity or schedule.
        if (I().I16(at + 2) == 0) {
            K.Line(QStringLiteral("[DIO%1 set to input mode]").arg(n));
            continue;
        }
        // Channels count from 1, the arrays in the controls from 0.
        const auto i = std::size_t(n - 1);
        Value(QStringLiteral("Output Mode:"), C.DIOMode[i]);
        Value(QStringLiteral("Polarity:"), C.DIOPolarity[i]);
        K.Label(QStringLiteral("Schedule"));
        K.Body();
        // Only the first two channels name their units.
        const bool units = n <= 2;
        K.Schedule({at + 4, QStringLiteral("DigOut%1.Schedule").arg(n), units ? QStringLiteral(" seconds") : QString(),
                    units ? QStringLiteral(" minutes") : QString(), QStringLiteral("Alarm Interval:")});
    }
    K.Label(QStringLiteral("Analogue Out"));
    K.Body();
    Value(QStringLiteral("Source:"), C.AOutSource);
    Value(QStringLiteral("Mode:"), C.AOutMode);
    Value(QStringLiteral("Zero:"), K.Number(436));
    Value(QStringLiteral("Span:"), K.Number(440));
}

void TK9FXReportWriter::Sensors()
{
    K.Heading(QStringLiteral("Sensors"));
    // Unused sensors are listed only until the first sensor in use.
    bool noneListed = true;
    for (int n = 1; n <= kSensors.Count; ++n) {
        const int at = TReportKit::SensorAt(n, kSensors);
        K.Body();
        if (I().I16(at) == 0) {
            // With sensors 1 and 2 unused, 3 in use and 4 unused, lines appear for 1 and 2 but not
            // for 4. With no sensor in use, all twenty are listed.
            if (noneListed)
                K.Line(QStringLiteral("[Sensor %1 not used]").arg(n));
            continue;
        }
        Sensor(n);
        noneListed = false;
    }
}

void TK9FXReportWriter::Sensor(int n)
{
    // The kit prints what the layout describes and calls back for the lines particular to this
    // model. Both callbacks receive the record's byte address and capture this writer by
    // reference.
    K.Sensor(n, kSensors,
             {.General =
                  [&](int, int at) {
                      // The source code decides which extra lines apply: a range for analogue
                      // inputs 1 to 4, the table and its input for Derived (26), device and
                      // variable for SDI-12 (19).
                      const qint16 source = I().I16(at);
                      if (source >= 1 && source <= 4)
                          Value(QStringLiteral("Range:"), ReportEntry(kAdcRanges, I().I16(at + 84)));
                      if (source == 26) {
                          // Tables are stored from 0 and printed from 1, so a stored 0 prints "1",
                          // matching the headings in LookupTables().
                          Value(QStringLiteral("Selected Look Up Table:"), QString::number(I().I16(at + 128) + 1));
                          // Stored from 0, while SensorName counts from 1: a stored 4 prints the
                          // name of sensor 5, and a stored 20 prints just "20".
                          const qint16 j = I().I16(at + 130);
                          // Only 0 to 19 name a sensor record; the name alone, used or not.
                          Value(QStringLiteral("Look Up Source:"),
                                j >= 0 && j < kSensors.Count ? K.SensorName(j + 1, kSensors) : QString::number(j));
                      }
                      if (source == 19) {
                          // The device code is handed on as stored; the variable next to it counts
                          // from 0 and prints one higher.
                          Value(QStringLiteral("SDI-12 Device:"), K.DeviceName(I().I16(at + 2), kDevices));
                          Value(QStringLiteral("Variable:"), QString::number(I().I16(at + 4) + 1));
                      }
                  },
              .Scaled = [&](int, int at) { Scaled(at); }});
}

void TK9FXReportWriter::Scaled(int at)
{
    const qint16 linearisation = I().I16(at + 74);
    Value(QStringLiteral("Linearisation:"), ReportEntry(kLinearisations, linearisation));
    Value(QStringLiteral("Counter Limit:"), K.Number(at + 60));
    Value(QStringLiteral("Include in SMS responses:"), K.YesNo(at + 78));
    Value(QStringLiteral("Include in Voice Reports (V9ADA):"), K.YesNo(at + 76));
    Value(QStringLiteral("Warm Up Time:"), K.Int(at + 70), QStringLiteral(" secs"));
    // A polynomial's ten coefficients close the General part, under the
    // label the device's own documents spell so.
    if (linearisation == 1) {
        // Ten four-byte coefficients fill bytes 88 to 127 of the record; the word at 128 is the
        // lookup table choice of a Derived sensor.
        for (int k = 0; k < 10; ++k) {
            K.Body();
            Value(QStringLiteral("Coeffecients %1:").arg(k), K.Number(at + 88 + 4 * k));
        }
    }
}

void TK9FXReportWriter::Alarms()
{
    // The kit walks the forty records and calls back with each address it prints. These three
    // words, at 14, 16 and 18, close the 20-byte record.
    K.Alarms(kAlarms, kSensors, [&](int, int at) {
        Value(QStringLiteral("Comms:"), K.Int(at + 16));
        // The device's own label: five blanks and a tab close it, 36 characters.
        K.Line(QStringLiteral("User Message Number:     \t          ") + K.Int(at + 18));
        Value(QStringLiteral("Action Enable Flag:"), K.Int(at + 14));
    });
}

void TK9FXReportWriter::Camera()
{
    K.Heading(QStringLiteral("Tamrix-CAM"));
    K.Body();
    // A zero word means no camera, and the settings behind it are then left out of the report.
    if (I().I16(402) == 0) {
        K.Line(QStringLiteral("[Tamrix-CAM Camera not used]"));
        return;
    }
    Value(QStringLiteral("Resolution:"), C.CameraResolution);
    Value(QStringLiteral("Take Picture on Alarm:"), K.YesNo(418));
    Value(QStringLiteral("Alarms Enabled Schedule:"), K.YesNo(416));
    Value(QStringLiteral("DIO4 Control:"), K.YesNo(420));
    K.Label(QStringLiteral("Schedule"));
    K.Body();
    K.Schedule({404, QStringLiteral("CameraSchedule"), QStringLiteral(" secs"), QStringLiteral(" mins"),
                QStringLiteral("Alarm Interval:")});
}

void TK9FXReportWriter::LookupTables()
{
    K.Heading(QStringLiteral("Lookup Tables"));
    for (int t = 1; t <= 2; ++t) {
        const int at = kLookupBase[t - 1];
        K.Section(QStringLiteral("Lookup Table %1").arg(t));
        K.Body();
        // The count is signed and printed as stored. A count of 300 prints "300" above 249 pairs;
        // a negative one prints with the table headings but no pairs, since the loop below never
        // starts.
        const qint16 count = I().I16(at);
        if (count == 0) {
            K.Line(QStringLiteral("[Lookup Table %1 not used]").arg(t));
            continue;
        }
        K.Line(QStringLiteral("Number Entries: ") + QString::number(count));
        K.Subsection(QStringLiteral("Table Pairs"));
        K.Line(QStringLiteral("    Input     Output"));
        // A table holds 249 pairs at most, whatever its count says.
        const int entries = std::min<int>(count, kLookupMaxEntries);
        for (int i = 0; i < entries; ++i) {
            K.Body();
            // Input and output are neighbouring four-byte numbers: pair 3 (i = 2) has them at
            // bytes 24 and 28 of the table.
            K.Line(QString::number(i + 1) + QStringLiteral(":    ") + K.Number(at + 8 + 8 * i));
            K.Line(QStringLiteral("     ") + K.Number(at + 12 + 8 * i));
        }
    }
}

} // namespace

void BuildK9FXReport(TReport& report, QByteArrayView image, const TK9FXReportControls& controls,
                     const TK9FXReportFormat& format)
{
    // Only a shorter image is refused; bytes beyond 11400 are accepted and not read by the offsets
    // used here.
    if (image.size() < kImageSize)
        throw std::runtime_error("The configuration holds " + std::to_string(image.size()) +
                                 " bytes; a K9FX configuration holds 11400.");
    // Works on a copy, so the caller's format stays as it was, and whatever it held in
    // UnsignedWord gives way to the K9FX layout's. The copy is declared before the kit and so
    // outlives it.
    TReportSettings settings = format;
    settings.UnsignedWord = UnsignedWordsOf(kK9FXLayout);
    TReportKit kit(report, image, settings);
    TK9FXReportWriter(kit, controls).Build();
}

TReportWriteResult WriteK9FXReport(const QString& path, QByteArrayView image, const TK9FXReportControls& controls,
                                   const TK9FXReportFormat& format)
{
    // Declared outside the try block because the writers below need it after the build has
    // succeeded.
    TReport report;
    // Covers the build only; the file writers report failures through the result they return.
    try {
        BuildK9FXReport(report, image, controls, format);
    } catch (const std::exception& failure) {
        return {TReportWriteCode::CannotWrite, QString::fromLocal8Bit(failure.what())};
    } catch (...) {
        return {TReportWriteCode::CannotWrite, QStringLiteral("The report could not be built.")};
    }
    // Compares the last three characters without asking for a dot: "site.PDF" and "sitepdf" both
    // give a PDF, and any other ending gives RTF.
    if (path.right(3).compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
        TPdfOptions pdf;
        // Half an inch.
        pdf.MarginMm = 12.7;
        pdf.Title = kK9FXReportTitle;
        pdf.Creator = QStringLiteral("Dravelin");
        return WritePdf(report, path, pdf);
    }
    return WriteRtf(report, path);
}
