// ctest-label: regional
// ctest-regional-skip: PdfExportOptionsAreAskedAndCancelWritesNothing
#include "K4FXReport.h"

#include "K4FXTestImage.h"
#include "Prompter.h"
#include "TReport.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace k4_fx_report_test {

using namespace K4FXTest;

namespace {

using S = TReportStyle;

// One paragraph of a report, reduced to what the tests compare. The defaulted equality covers both
// members, so a line with the right text in the wrong style still counts as different.
struct TLine {
    TReportStyle Style;
    QString Text;
    friend bool operator==(const TLine&, const TLine&) = default;
};

// Flattens a report to its paragraphs in document order. Blocks of another kind are skipped, so a
// test built on this says nothing about them, and the positions it uses count paragraphs, not
// blocks.
std::vector<TLine> Lines(const TReport& report)
{
    std::vector<TLine> lines;
    for (const TReportBlock& block : report.Blocks())
        if (const auto* p = std::get_if<TReportParagraph>(&block))
            lines.push_back({p->Style, p->Text});
    return lines;
}

// A value line: the value starts in column 41.
TLine V(const char* caption, const QString& value)
{
    // leftJustified pads but does not cut: "Calibration (User) Offset:" has 26 characters and gets
    // 14 spaces, while a caption over 40 would push its value to the right and LineOf would then
    // read it from the wrong place.
    return {S::Body, QString::fromLatin1(caption).leftJustified(40) + value};
}

// A heading, section, subsection or label with its empty line before it.
void Add(std::vector<TLine>& lines, TReportStyle style, const QString& text)
{
    // The empty line carries the style of the text it precedes, and it is an entry of its own.
    // Each call therefore moves later positions by two.
    lines.push_back({style, QString()});
    lines.push_back({style, text});
}

// The inputs the tests start from; each test then changes only what it is about. The C locale
// fixes the decimal point whatever the machine's settings, and the security string is not empty,
// so a report that printed it instead of the asterisks would fail the comparison.
K4FX::TReportInputs Inputs(const QByteArray& image)
{
    K4FX::TReportInputs inputs;
    inputs.Image = image;
    inputs.SecurityString = QStringLiteral("secret");
    inputs.CommsAddress = 7;
    inputs.Settings.Locale = QLocale::c();
    return inputs;
}

// Appends one sensor's expected block, with the headings and captions the sensors share. The
// general lines come from the caller because their number varies: a sensor on an SDI-12 source has
// two more. aux is only a pointer here, so the caller must supply four values, in the order
// minimum, maximum, calculated, check count.
void AddSensorLines(std::vector<TLine>& e, const char* section, std::vector<TLine> general, std::vector<TLine> logging, std::vector<TLine> delta,
                    const char* aux[4])
{
    Add(e, S::Section, QString::fromLatin1(section));
    Add(e, S::Subsection, "General");
    e.insert(e.end(), general.begin(), general.end());
    Add(e, S::Subsection, "Logging");
    e.insert(e.end(), logging.begin(), logging.end());
    Add(e, S::Label, "Delta logging (Non Pulse Source)");
    e.insert(e.end(), delta.begin(), delta.end());
    Add(e, S::Label, "Auxiliary Logging Control");
    e.push_back(V("Log Minimum:", aux[0]));
    e.push_back(V("Log Maximum:", aux[1]));
    e.push_back(V("Log Calculated Flow/Total:", aux[2]));
    e.push_back(V("Log Check Count:", aux[3]));
}

// The whole document expected for FixtureImage with Inputs, in print order. The values are written
// out, not worked out from the image, so a change to the fixture has to be made here by hand as
// well.
std::vector<TLine> FixtureReportLines()
{
    std::vector<TLine> e;
    e.push_back({S::Title, "Configuration for TamrixK4 FX"});
    Add(e, S::Heading, "General");
    e.push_back(V("Site Name:", "Weir Pool"));
    e.push_back(V("PIN Code:", "********"));
    e.push_back(V("UTC Offset:", "10.0 hours"));
    e.push_back(V("Date Format:", "dd/mm/yyyy"));
    e.push_back(V("Day Totals Start:", "9 (hour in day)"));
    e.push_back(V("YTD Totals Start:", "1 July"));
    e.push_back(V("LCD Title Mode:", "Metering"));
    e.push_back(V("Language:", "Deutsch (DE)"));
    e.push_back(V("Security String:", "********"));
    e.push_back(V("User Timeout:", "120 seconds"));
    Add(e, S::Heading, "Power");
    e.push_back(V("Scan Mode:", "Timed"));
    e.push_back(V("Scan Rate:", "15 seconds"));
    Add(e, S::Heading, "Comms");
    // Three titles in a row, each with its own empty line: six entries stand between the last
    // Power line and the first schedule value.
    Add(e, S::Section, "Addressing");
    Add(e, S::Subsection, "Schedule");
    e.push_back(V("Start Time:", "08:00"));
    e.push_back(V("End Time:", "17:00"));
    e.push_back(V("Duration:", "0 seconds"));
    e.push_back(V("On Interval:", "0 minutes"));
    e.push_back(V("Off Interval:", "0 minutes"));
    e.push_back(V("Alarm Level:", "0 minutes"));
    e.push_back(V("Serial Number as Address:", "NO"));
    e.push_back(V("Address Offset:", "0"));
    // The same 7 that Inputs sets as CommsAddress.
    e.push_back(V("Comms Address:", "7"));
    e.push_back(V("Base Address:", "200"));
    e.push_back(V("Gateway Offset:", "5"));
    Add(e, S::Heading, "Digital Output");
    Add(e, S::Section, "DIO");
    e.push_back(V("Output Mode:", "Schedule"));
    e.push_back(V("Polarity:", "Inverted"));
    Add(e, S::Label, "Schedule");
    e.push_back(V("Start Time:", "06:00"));
    e.push_back(V("End Time:", "18:00"));
    e.push_back(V("Duration:", "30 seconds"));
    e.push_back(V("On Interval:", "0 minutes"));
    e.push_back(V("Off Interval:", "0 minutes"));
    e.push_back(V("Alarm Interval:", "0 minutes"));
    Add(e, S::Heading, "SDI-12 Devices");
    Add(e, S::Section, "1: Probe A");
    e.push_back(V("Device Name:", "Probe A"));
    e.push_back(V("SDI-12 Enable/Address:", "0"));
    e.push_back(V("Measure Command:", "M"));
    e.push_back(V("First Measurement at:", "00:00:00 HH:mm:ss"));
    e.push_back(V("Measurement Interval:", "00:05:00 HH:mm:ss"));
    // An empty value keeps its padding: the expected text is the 15 characters of the caption and
    // 25 spaces, so a report that trimmed its lines would not match.
    e.push_back(V("Custom Command:", ""));
    e.push_back(V("First Command at:", "00:00:00 HH:mm:ss"));
    e.push_back(V("Command Interval:", "00:00:00 HH:mm:ss"));
    Add(e, S::Section, "2: Probe B");
    e.push_back(V("Device Name:", "Probe B"));
    e.push_back(V("SDI-12 Enable/Address:", "3"));
    e.push_back(V("Measure Command:", "M1"));
    e.push_back(V("First Measurement at:", "00:00:00 HH:mm:ss"));
    e.push_back(V("Measurement Interval:", "00:00:00 HH:mm:ss"));
    e.push_back(V("Custom Command:", "XA"));
    e.push_back(V("First Command at:", "01:00:00 HH:mm:ss"));
    e.push_back(V("Command Interval:", "00:10:00 HH:mm:ss"));
    Add(e, S::Heading, "Sensors");
    const char* stageAux[4] = {"YES", "NO", "NO", "NO"};
    const char* noAux[4] = {"NO", "NO", "NO", "NO"};
    AddSensorLines(e, "1: Stage",
                   {V("Name:", "Stage"), V("Units:", "m"), V("Format:", "0.00"), V("Source:", "1. Analog In 1"),
                    V("Multiplier:", "1.5"), V("Offset:", "0.25"), V("Calibration (User) Offset:", "0"),
                    V("Counter Limit:", "0")},
                   {V("Sample Rate:", "60 secs"), V("Process Mode:", "Instant (latest sample only)"),
                    V("Normal Log Rate:", "15 mins"), V("Alarm Log Rate:", "5 mins"),
                    V("Reject Below (Low):", "-10 m"), V("Reject Above (High):", "100 m")},
                   {V("Log if delta exceeds +/-:", "0.5 m"), V("First Routine Log (hour):", "6"),
                    V("Routine Log Rate:", "60 mins")},
                   stageAux);
    // The multiplier is a single-precision field: the float nearest to 0.2, shown with fifteen
    // significant digits, is 0.200000002980232. The other values here have short exact forms.
    AddSensorLines(e, "2: Rain",
                   {V("Name:", "Rain"), V("Units:", "mm"), V("Format:", "0.00"), V("Source:", "3. Pulse In 1"),
                    V("Multiplier:", "0.200000002980232"), V("Offset:", "0"), V("Calibration (User) Offset:", "2.5"),
                    V("Counter Limit:", "9999")},
                   {V("Sample Rate:", "60 secs"), V("Process Mode:", "Event (pulse sources only)"),
                    V("Normal Log Rate:", "15 mins"), V("Alarm Log Rate:", "5 mins"),
                    V("Reject Below (Low):", "0 mm"), V("Reject Above (High):", "0 mm")},
                   {V("Log if delta exceeds +/-:", "0 mm"), V("First Routine Log (hour):", "0"),
                    V("Routine Log Rate:", "0 mins")},
                   noAux);
    // The SDI-12 source brings the device and variable lines between Source and Multiplier; the
    // two sensors above have neither.
    AddSensorLines(e, "3: Temp",
                   {V("Name:", "Temp"), V("Units:", "C"), V("Format:", "0.00"), V("Source:", "12. SDI-12"),
                    V("SDI-12 Device:", "Probe B"), V("Variable:", "3"), V("Multiplier:", "1"), V("Offset:", "0"),
                    V("Calibration (User) Offset:", "0"), V("Counter Limit:", "0")},
                   {V("Sample Rate:", "60 secs"), V("Process Mode:", "Instant (latest sample only)"),
                    V("Normal Log Rate:", "15 mins"), V("Alarm Log Rate:", "5 mins"),
                    V("Reject Below (Low):", "0 C"), V("Reject Above (High):", "0 C")},
                   {V("Log if delta exceeds +/-:", "0 C"), V("First Routine Log (hour):", "0"),
                    V("Routine Log Rate:", "0 mins")},
                   noAux);
    Add(e, S::Section, "Misc Settings");
    e.push_back(V("Battery Log Rate:", "60 (Array Id is 7)"));
    e.push_back(V("Supply Log Rate:", "60 (Array Id is 8)"));
    e.push_back(V("Temp Log Rate:", "60 (Array Id is 9)"));
    Add(e, S::Heading, "Alarms");
    e.push_back(V("Alarm:", "1"));
    e.push_back(V("Sensor:", "Stage"));
    e.push_back(V("Trigger:", "5.5"));
    e.push_back(V("Reset:", "4.5"));
    e.push_back(V("Duration:", "10"));
    e.push_back(V("Action Enable Flags:", "0x0002"));
    return e;
}

// Runs a tool and returns its output as text. A failed run is recorded but does not stop the test,
// since a fatal assertion cannot be used in a function that returns a value; the caller's own
// checks then run on whatever output there is.
QString ToolText(const QString& program, const QStringList& arguments)
{
    const TToolRun run = RunInstalledTool(program, arguments);
    EXPECT_EQ(run.ExitCode, 0) << program.toStdString();
    return QString::fromUtf8(run.Output);
}

// Returns the value of the first body line that begins with the caption, from column 41 on.
// Captions repeat, so the order of the document decides: "Source:" reads the first sensor and
// "Start Time:" the comms schedule, not the digital output's. As the match is at the start of the
// line, "Format:" does not find "Date Format:".
QString LineOf(const TReport& report, const QString& caption)
{
    for (const TLine& line : Lines(report))
        if (line.Style == S::Body && line.Text.startsWith(caption))
            return line.Text.mid(40);
    // Kept apart from an empty string, which is what a line with no value gives.
    return QStringLiteral("<missing>");
}

} // namespace

TEST(K4FXReport, TheFixtureGivesItsWholeDocumentLineByLine)
{
    const std::vector<TLine> actual = Lines(K4FX::BuildReport(Inputs(FixtureImage())));
    const std::vector<TLine> expected = FixtureReportLines();
    // Fatal, because the loop below indexes both lists by the expected length.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        // Compared as integers so that a failure prints readable numbers; the expected text beside
        // it tells which line has the wrong style.
        EXPECT_EQ(int(actual[i].Style), int(expected[i].Style)) << expected[i].Text.toStdString();
        EXPECT_EQ(actual[i].Text, expected[i].Text);
    }
    // Column 41 stated once without the helper.
    EXPECT_EQ(actual[3].Text, QStringLiteral("Site Name:                              Weir Pool"));
}

TEST(K4FXReport, AnImageWithNothingInUseSaysSo)
{
    QByteArray image(kImageSize, '\0');
    // Address -1 switches a device off. All four are set, so the image has no device whatever its
    // zero bytes would mean as addresses.
    for (int k = 0; k < 4; ++k)
        Put16(image, Device(k) + kSDI12Address, -1);
    const std::vector<TLine> lines = Lines(K4FX::BuildReport(Inputs(image)));
    // Gives the line straight after a heading. The empty line before each heading has the
    // heading's style but no text, so it is not mistaken for one, and stopping one short of the
    // end keeps i + 1 inside the list.
    const auto after = [&](const QString& heading) {
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            if (lines[i].Style == S::Heading && lines[i].Text == heading)
                return lines[i + 1];
        return TLine{S::Body, QStringLiteral("<no heading>")};
    };
    EXPECT_EQ(after("SDI-12 Devices"), (TLine{S::Body, "[No Device information to display]"}));
    EXPECT_EQ(after("Sensors"), (TLine{S::Body, "[No Sensor information to display]"}));
    // Alarms come last in the document, so their notice must be the final line.
    EXPECT_EQ(lines.back(), (TLine{S::Body, "[No Alarm information to display]"}));
    EXPECT_EQ(LineOf(K4FX::BuildReport(Inputs(image)), "Security String:"), "********");
    // No PIN set shows as 0; a set one is never printed.
    EXPECT_EQ(LineOf(K4FX::BuildReport(Inputs(image)), "PIN Code:"), "0");
}

// The devices printed are those the pages show in use: four addresses 0 are
// a logger with no device set up (each page shows "Disabled"), while a 0
// beside a device set up is a device at address 0.
TEST(K4FXReport, DevicesPrintAsThePagesReadTheirAddresses)
{
    struct TCase {
        const char* Name;
        std::array<qint16, 4> Addresses;
        int Blocks;
    };
    // The third row shows why the addresses are read together: with {0, 0, 3, 0} the one address
    // that is not 0 makes the zeros count as devices too, giving four blocks, while {0, 0, 0, 0}
    // gives none.
    const TCase cases[] = {
        {"four addresses 0: none set up", {0, 0, 0, 0}, 0},
        {"one device at 3: the zeros are devices at 0", {0, 0, 3, 0}, 4},
        {"one device at 0, the others off", {-1, 0, -1, -1}, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = FixtureImage();
        // All four addresses are overwritten, so the two devices of the fixture do not affect the
        // count.
        for (int k = 0; k < 4; ++k)
            Put16(image, Device(k) + kSDI12Address, c.Addresses[std::size_t(k)]);
        int blocks = 0;
        bool none = false;
        for (const TLine& line : Lines(K4FX::BuildReport(Inputs(image)))) {
            // Each device block has one line with this caption, so counting those lines counts the
            // devices printed.
            blocks += line.Text.startsWith(QLatin1String("SDI-12 Enable/Address:")) ? 1 : 0;
            none = none || line.Text == QLatin1String("[No Device information to display]");
        }
        EXPECT_EQ(blocks, c.Blocks);
        // The notice must appear exactly when no device is printed, neither beside blocks nor
        // missing without them.
        EXPECT_EQ(none, c.Blocks == 0);
    }
}

TEST(K4FXReport, CodesOutsideTheirListsPrintAsNumbers)
{
    struct TCase {
        const char* Name;
        int Offset;
        int Value;
        const char* Caption;
        const char* Shown;
    };
    // Each row overwrites one 16-bit field of a fresh fixture. Most codes come out as plain
    // decimals, so 0x14 shows as 20, but the alarm flags stay hexadecimal with four digits: 6699
    // is 0x1A2B. The UTC offset is held in minutes, -330 / 60 being -5.5 hours. The scan mode row
    // looks for a line the unchanged fixture does not print at all.
    const TCase cases[] = {
        {"source", Sensor(0) + kSource, 99, "Source:", "99"},
        {"process mode", Sensor(0) + kProcessMode, 7, "Process Mode:", "7"},
        {"negative process mode", Sensor(0) + kProcessMode, -1, "Process Mode:", "-1"},
        {"display format", Sensor(0) + kDisplayFormat, 0x7F, "Format:", "127"},
        {"display format 0", Sensor(0) + kDisplayFormat, 0, "Format:", "0"},
        {"negative display format", Sensor(0) + kDisplayFormat, -1, "Format:", "-1"},
        {"display format packing no mask", Sensor(0) + kDisplayFormat, 0x14, "Format:", "20"},
        {"SDI-12 device", Sensor(2) + kSDI12Device, 9, "SDI-12 Device:", "9"},
        {"alarm sensor", Alarm(0) + kAlarmSensor, 9, "Sensor:", "9"},
        {"alarm flags with the top bit", Alarm(0) + kAlarmFlags, 0xFFFF, "Action Enable Flags:", "0xFFFF"},
        {"alarm flags", Alarm(0) + kAlarmFlags, 6699, "Action Enable Flags:", "0x1A2B"},
        {"serial number as address", kAddressFromSerNum, 2, "Serial Number as Address:", "2"},
        {"date format", kDateFormat, 5, "Date Format:", "5"},
        {"half-hour UTC offset", kUTCOffset, -330, "UTC Offset:", "-5.5 hours"},
        {"comms start no time", kCommsScheduleStart, 2460, "Start Time:", "00:00"},
        {"scan mode", kScanMode, 3, "RS232 Port Speed (bps):", "9600"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = FixtureImage();
        Put16(image, c.Offset, c.Value);
        // Takes the message that a time such as 2460 raises. It is declared before the inputs that
        // point to it, so it outlives them.
        TScriptedPrompter prompter;
        K4FX::TReportInputs inputs = Inputs(image);
        inputs.Settings.Prompter = &prompter;
        EXPECT_EQ(LineOf(K4FX::BuildReport(inputs), QString::fromLatin1(c.Caption)), QString::fromLatin1(c.Shown));
    }
}

TEST(K4FXReport, AnHhmmValueThatIsNoTimeIsNamedToTheUser)
{
    QByteArray image = FixtureImage();
    // Read as hhmm this is hour 24, minute 60, which is no time of day.
    Put16(image, kDIOStart, 2460);
    TScriptedPrompter prompter;
    K4FX::TReportInputs inputs = Inputs(image);
    inputs.Settings.Prompter = &prompter;
    const TReport report = K4FX::BuildReport(inputs);
    // Fatal, as first() below needs an entry. Exactly one message also shows that the user is not
    // told twice about the same field.
    ASSERT_EQ(prompter.Messages().size(), 1);
    EXPECT_TRUE(prompter.Messages().first().contains("DigOut.Schedule.StartTime"));
    // In the fixture the two start times are 08:00 and 06:00, so a start time of 00:00 can only
    // come from the field changed here.
    EXPECT_TRUE(report.PlainLines().contains(V("Start Time:", "00:00").Text));
}

TEST(K4FXReport, FloatsHaveFifteenSignificantDigits)
{
    // Each value as the first sensor's multiplier, a single-precision field.
    struct TCase {
        const char* Name;
        float Value;
        QLocale Locale;
        const char* Text;
    };
    // The fifteen digits are those of the stored float, not of the decimal it was written as: 0.1f
    // widens to 0.100000001490116. Very small and very large values take an exponent with no plus
    // sign and no leading zeros, as in 3.0517578125E-5 for 2 to the power -15. The locale changes
    // the decimal sign only in the German row.
    const TCase cases[] = {
        {"one", 1.0f, QLocale::c(), "1"},
        {"zero", 0.0f, QLocale::c(), "0"},
        {"negative", -1.5f, QLocale::c(), "-1.5"},
        {"single 0.1", 0.1f, QLocale::c(), "0.100000001490116"},
        {"single 2.54", 2.54f, QLocale::c(), "2.53999996185303"},
        {"2^-15", std::ldexp(1.0f, -15), QLocale::c(), "3.0517578125E-5"},
        {"single 1E-4", 1e-4f, QLocale::c(), "9.99999974737875E-5"},
        {"single 1E-6", 1e-6f, QLocale::c(), "9.99999997475243E-7"},
        {"large", 1e20f, QLocale::c(), "1.00000002004088E20"},
        {"decimal comma", 0.5f, QLocale(QLocale::German, QLocale::Germany), "0,5"},
        {"infinite", INFINITY, QLocale::c(), "INF"},
        {"NaN with its sign bit", -NAN, QLocale::c(), "-NAN"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = FixtureImage();
        PutFloat(image, Sensor(0) + kMultiplier, c.Value);
        K4FX::TReportInputs inputs = Inputs(image);
        inputs.Settings.Locale = c.Locale;
        EXPECT_EQ(LineOf(K4FX::BuildReport(inputs), "Multiplier:"), QString::fromLatin1(c.Text));
    }
}

TEST(K4FXReport, TimesTakeTheRegionalSeparatorAndListsTheEditorsText)
{
    K4FX::TReportInputs inputs = Inputs(FixtureImage());
    inputs.Settings.TimeSeparator = QStringLiteral(".");
    // Answers with the name of the list in angle brackets, so the expected lines show which list
    // each value is asked from, and a value that bypassed this function would stand out.
    inputs.ListText = [](const QString& list) { return QStringLiteral("<") + list + QStringLiteral(">"); };
    const std::vector<TLine> lines = Lines(K4FX::BuildReport(inputs));
    // The whole General and Power sections, then the first device's block.
    const auto from = [&](const QString& text) {
        // Finds the first line with exactly this text, so "General" is the heading and not a
        // sensor's subsection, and "Schedule" is the comms one. When nothing matches, the length
        // is returned and the ASSERT_LT after each search fails before anything is indexed.
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].Text == text)
                return i;
        return lines.size();
    };
    const std::size_t general = from("General");
    ASSERT_LT(general + 14, lines.size());
    const std::vector<TLine> expected = {
        {S::Heading, "General"},
        V("Site Name:", "Weir Pool"),
        V("PIN Code:", "********"),
        V("UTC Offset:", "10.0 hours"),
        V("Date Format:", "<cboDateFormat>"),
        V("Day Totals Start:", "9 (hour in day)"),
        V("YTD Totals Start:", "<cboYearTotalStartMonth>"),
        V("LCD Title Mode:", "<cboLCDMode>"),
        V("Language:", "<cboLanguage>"),
        V("Security String:", "********"),
        V("User Timeout:", "120 seconds"),
        {S::Heading, QString()},
        {S::Heading, "Power"},
        V("Scan Mode:", "<cbxScanMode>"),
        V("Scan Rate:", "15 seconds"),
    };
    // Fifteen lines: the General heading with its ten values, then the empty line, the Power
    // heading and two values.
    EXPECT_EQ(std::vector<TLine>(lines.begin() + std::ptrdiff_t(general), lines.begin() + std::ptrdiff_t(general + 15)),
              expected);
    const std::size_t schedule = from("Schedule");
    ASSERT_LT(schedule + 2, lines.size());
    EXPECT_EQ(lines[schedule + 1], V("Start Time:", "08.00"));
    EXPECT_EQ(lines[schedule + 2], V("End Time:", "17.00"));
    const std::size_t device = from("2: Probe B");
    ASSERT_LT(device + 8, lines.size());
    // The section title is at offset 0 and the eight values follow it, which puts the two command
    // times at 7 and 8.
    EXPECT_EQ(lines[device + 7], V("First Command at:", "01.00.00 HH:mm:ss"));
    EXPECT_EQ(lines[device + 8], V("Command Interval:", "00.10.00 HH:mm:ss"));
}

TEST(K4FXReport, AFailedDeviceTimeLineGivesItsFallbackAndTheBlockGoesOn)
{
    K4FX::TReportInputs inputs = Inputs(FixtureImage());
    // Makes one kind of line fail as it is about to be added. The condition also asks for the
    // "HH:mm:ss" ending, so the fallback, which has the same caption but no such ending, is let
    // through.
    inputs.Settings.BeforeLine = [](const QString& line) {
        if (line.startsWith(QLatin1String("First Measurement at:")) && line.endsWith(QLatin1String("HH:mm:ss")))
            throw std::runtime_error("cannot format");
    };
    const std::vector<TLine> lines = Lines(K4FX::BuildReport(inputs));
    std::size_t at = 0;
    while (at < lines.size() && lines[at].Text != QLatin1String("1: Probe A"))
        ++at;
    // Covers both a missing section and a block cut short: the nine lines compared below end at
    // offset 8.
    ASSERT_LT(at + 8, lines.size());
    const std::vector<TLine> expected = {
        {S::Section, "1: Probe A"},
        V("Device Name:", "Probe A"),
        V("SDI-12 Enable/Address:", "0"),
        V("Measure Command:", "M"),
        {S::Body, "First Measurement at:                   00:00:00"},
        V("Measurement Interval:", "00:05:00 HH:mm:ss"),
        V("Custom Command:", ""),
        V("First Command at:", "00:00:00 HH:mm:ss"),
        V("Command Interval:", "00:00:00 HH:mm:ss"),
    };
    EXPECT_EQ(std::vector<TLine>(lines.begin() + std::ptrdiff_t(at), lines.begin() + std::ptrdiff_t(at + 9)), expected);
}

TEST(K4FXReport, RtfAndPdfCarryTheDocument)
{
    const TReport report = K4FX::BuildReport(Inputs(FixtureImage()));
    QTemporaryDir dir;
    const QString rtf = dir.filePath("config.rtf");
    const QString pdf = dir.filePath("config.pdf");
    // No prompter is passed, so the PDF below is written without questions and carries the default
    // title and creator.
    ASSERT_TRUE(K4FX::WriteReport(report, rtf, K4FX::TReportFormat::Rtf).Ok());
    ASSERT_TRUE(K4FX::WriteReport(report, pdf, K4FX::TReportFormat::Pdf).Ok());

    QFile file(rtf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("{\\rtf1"));
    EXPECT_TRUE(bytes.contains("Configuration for TamrixK4 FX"));
    EXPECT_TRUE(bytes.contains("Action Enable Flags:                    0x0002"));

    // The final "-" sends the text to standard output, where ToolText reads it. The space between
    // caption and value is matched as any run of blanks, because the extracted layout need not
    // keep the forty columns.
    const QString text = ToolText("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"});
    EXPECT_TRUE(text.trimmed().startsWith("Configuration for TamrixK4 FX")) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("Action Enable Flags:\\s+0x0002\n")));
    const QString info = ToolText("pdfinfo", {pdf});
    // The title in the file's properties is not the title printed on the page, which reads
    // "Configuration for TamrixK4 FX".
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Tamrix K4FX Configuration\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Creator:\\s+Dravelin\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains("(A4)"));
}

TEST(K4FXReport, AnUnwritableFolderLeavesNoFile)
{
    QTemporaryDir dir;
    const TReport report = K4FX::BuildReport(Inputs(FixtureImage()));
    for (const auto format : {K4FX::TReportFormat::Rtf, K4FX::TReportFormat::Pdf}) {
        // The subfolder is never created, so neither format can open its file.
        const QString path = dir.filePath("missing/config.report");
        const TReportWriteResult result = K4FX::WriteReport(report, path, format);
        EXPECT_FALSE(result.Ok());
        EXPECT_FALSE(QFile::exists(path));
    }
    // Hidden entries are listed too: neither the missing folder nor a temporary file may have been
    // left behind.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

namespace {

// The export options as the user meets them: the dialog's caption and its
// fields with what they show, answered with the values the user leaves in
// them (nullopt: Cancel).
class TOptionsPrompter final : public TPrompter {
public:
    std::optional<QStringList> Answer;
    // Stays empty until InputFields is called, which is how a test can tell that no options were
    // asked.
    QString Caption;
    QList<TInputField> Shown;

    int ShowMessageBox(const QString&, TDialogType, int, int) override
    {
        // Message boxes are only counted and answered with Ok, so a test can require that none was
        // shown.
        ++Messages;
        return TModalResult::Ok;
    }
    std::optional<QString> InputBox(const QString&, const QString&, const QString&, bool) override { return {}; }
    QString OpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString ExistingDirectory(const QString&, const QString&) override { return {}; }
    // Records what was asked before answering, so the fields can be checked after a Cancel as
    // well.
    std::optional<QStringList> InputFields(const QString& caption, const QList<TInputField>& fields) override
    {
        Caption = caption;
        Shown = fields;
        return Answer;
    }
    int Messages = 0;
};

} // namespace

// A PDF first shows its export options with the document's title and
// creator; what the user confirms goes into the file, and Cancel writes
// nothing (an older file stays as it was) and is no failure.
TEST(K4FXReport, PdfExportOptionsAreAskedAndCancelWritesNothing)
{
    struct TCase {
        const char* Name;
        std::optional<QStringList> Answer;
        const char* Title;   // nullptr: no PDF written
        const char* Creator;
    };
    const TCase cases[] = {
        {"confirmed as shown", QStringList{"Tamrix K4FX Configuration", "Dravelin"}, "Tamrix K4FX Configuration",
         "Dravelin"},
        {"title changed", QStringList{"Weir 3 settings", "Dravelin"}, "Weir 3 settings", "Dravelin"},
        {"cancelled", std::nullopt, nullptr, nullptr},
    };
    const TReport report = K4FX::BuildReport(Inputs(FixtureImage()));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("config.pdf");
        // An older file is in place from the start; a cancel that truncated or replaced it would
        // show in its content.
        ASSERT_TRUE(WriteAll(pdf, "older"));
        TOptionsPrompter prompter;
        prompter.Answer = c.Answer;
        const TReportWriteResult result = K4FX::WriteReport(report, pdf, K4FX::TReportFormat::Pdf, &prompter);

        EXPECT_EQ(prompter.Caption, QStringLiteral("PDF Export Options"));
        // Fatal, since both fields are indexed next. Title comes first and creator second, the
        // order in which the answers in the table are given.
        ASSERT_EQ(prompter.Shown.size(), 2);
        EXPECT_EQ(prompter.Shown[0].DefaultValue, QStringLiteral("Tamrix K4FX Configuration"));
        EXPECT_EQ(prompter.Shown[1].DefaultValue, QStringLiteral("Dravelin"));
        EXPECT_EQ(prompter.Messages, 0);
        if (!c.Title) {
            // A cancel wrote nothing: it is no report written, nor a failure.
            EXPECT_EQ(result.Code, TReportWriteCode::Cancelled);
            EXPECT_FALSE(result.Ok());
            EXPECT_FALSE(result.Failed());
            EXPECT_EQ(ReadAll(pdf), QByteArray("older"));
            // The older file must be the only one, so no half-written temporary file remains
            // beside it.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
            continue;
        }
        EXPECT_TRUE(result.Ok()) << result.Detail.toStdString();
        const QString info = ToolText("pdfinfo", {pdf});
        // The table's title goes into the pattern as it is, so a new row should use text without
        // regular expression characters.
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+%1\n").arg(c.Title))))
            << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+%1\n").arg(c.Creator))))
            << info.toStdString();
    }
    // An RTF asks nothing.
    QTemporaryDir dir;
    // A fresh prompter, as the ones above have their caption filled. Its answer is unset, which
    // would mean Cancel, so Ok() also shows that the RTF did not depend on it.
    TOptionsPrompter prompter;
    ASSERT_TRUE(K4FX::WriteReport(report, dir.filePath("config.rtf"), K4FX::TReportFormat::Rtf, &prompter).Ok());
    EXPECT_TRUE(prompter.Caption.isEmpty());
}

} // namespace k4_fx_report_test
