// ctest-label: regional
#include "BrellowFXReport.h"

#include "BrellowFXTestImage.h"
#include "Prompter.h"
#include "TReport.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace brellow_fx_report_test {

using namespace BrellowFXTest;

namespace {

using TLine = std::pair<TReportStyle, QString>;
// One-letter names for the report's styles keep the expected lines below short enough to read as a
// printed page. P always gives the B style, and X takes one of the others.
constexpr TReportStyle T = TReportStyle::Title;
constexpr TReportStyle H = TReportStyle::Heading;
constexpr TReportStyle S = TReportStyle::Section;
constexpr TReportStyle U = TReportStyle::Subsection;
constexpr TReportStyle L = TReportStyle::Label;
constexpr TReportStyle B = TReportStyle::Body;

// A body line: the label padded to 40 characters, then the value.
TLine P(const char* label, const QString& value)
{
    // leftJustified pads but does not cut, so each label of up to 40 characters has its value
    // starting at index 40. The format code test relies on this when it takes the value with
    // mid(40).
    return {B, QString::fromUtf8(label).leftJustified(40) + value};
}

// A styled line with the blank line before it.
std::vector<TLine> X(TReportStyle style, const QString& text)
{
    // The empty line carries the same style as the text after it. Both are compared, so a blank
    // line in another style fails the golden test too.
    return {{style, QString()}, {style, text}};
}

// Takes the new lines by value, so a braced list of P() lines and the result of X() can both be
// passed.
void Add(std::vector<TLine>& lines, std::vector<TLine> more)
{
    lines.insert(lines.end(), more.begin(), more.end());
}

// Flattens a report into style and text pairs that compare with ==. These tests expect paragraphs
// only: a block of another kind records a failure.
std::vector<TLine> Lines(const TReport& report)
{
    std::vector<TLine> lines;
    for (const TReportBlock& block : report.Blocks()) {
        const auto* p = std::get_if<TReportParagraph>(&block);
        EXPECT_NE(p, nullptr);
        // EXPECT_NE does not end the function, so the null pointer has to be skipped here. The
        // remaining lines are still collected and compared.
        if (p)
            lines.emplace_back(p->Style, p->Text);
    }
    return lines;
}

// A small image with something to print in every part, and codes outside
// the report's tables.
QByteArray ReportImage()
{
    // Starting from all zeros matters: a field not set below prints as 0, NO or an empty text, and
    // GoldenLines counts on that, as in "Off Interval:" with "0 mins" or the empty "Username:" of
    // the modem.
    QByteArray image(kImageSize, '\0');
    PutText(image, 0, "Pump 1");
    Put16(image, 20, 6);
    // A time of day is one number, the hour times 100 plus the minute: 730 prints as 07:30. The
    // 2460 on the next line has 60 minutes, so it prints as 00:00 and gives the warning the golden
    // test looks for.
    Put16(image, 24, 730);
    Put16(image, 26, 2460); // no time of day
    Put16(image, 28, 60);
    Put16(image, 30, 15);
    Put16(image, 34, 5);
    // The UTC offset is a signed count of minutes: -90 prints as "-1.5 hours".
    Put16(image, 38, -90);
    PutText(image, 64, "apn.example");
    // Passwords must not reach the report: this one, the FTP password, the SIM PIN and the
    // security string are each expected as eight asterisks, whatever their length.
    PutText(image, 144, "secret");
    PutText(image, 184, "10.0.0.1");
    // The highest 16-bit value shows that a port is read as unsigned: it must print as 65535. The
    // same bits in a format code print as -1.
    Put16(image, 224, 0xFFFF);
    PutText(image, 226, "base.example");
    Put16(image, 266, 4000);
    Put16(image, 270, 2359);
    Put16(image, 272, 30);
    Put16(image, 274, 60);
    Put16(image, 278, 10);
    Put16(image, 286, 1);
    Put16(image, 292, 1);
    Put16(image, 294, 100);
    Put16(image, 298, 1);
    Put16(image, 304, 3);
    // The four bytes of an accepted address lie in reverse order, last part first: 1, 10, 168, 192
    // prints as 192.168.10.1. The addresses left at zero print as 0.0.0.0.
    image[308] = char(1);
    image[309] = char(10);
    image[310] = char(168);
    image[311] = char(192);
    Put16(image, 328, 1234);
    Put16(image, 334, 1);
    Put16(image, 48, 13);
    Put16(image, 52, 1);
    Put16(image, 850, 5);
    // Sensor records are 80 bytes long and start at 364, so sensor n is at 364 + (n - 1) * 80.
    // Sensor 2 is at 444 and sensor 5 at 684; the tests below use these offsets directly.
    const int sensor2 = 364 + 80;
    Put16(image, sensor2, 1);
    Put16(image, sensor2 + 2, 1);
    // The high digit of a format code gives the places before the point and the low digit those
    // after it: 0x12 prints as the mask "0.00".
    Put16(image, sensor2 + 4, 0x12);
    Put16(image, sensor2 + 6, 30);
    PutText(image, sensor2 + 8, "Level");
    PutText(image, sensor2 + 28, "m");
    Put16(image, sensor2 + 36, 15);
    Put16(image, sensor2 + 38, 5);
    PutFloat(image, sensor2 + 40, 0.1f);
    PutFloat(image, sensor2 + 44, -2.5f);
    // Too large for fixed notation, so the upper reject limit prints with an exponent, as
    // 1.00000002004088E20.
    PutFloat(image, sensor2 + 56, 1e20f);
    PutFloat(image, sensor2 + 60, 100.0f);
    PutFloat(image, sensor2 + 64, 0.5f);
    Put16(image, sensor2 + 68, 0x0D);
    Put16(image, sensor2 + 70, 1);
    Put16(image, sensor2 + 76, 1);
    // Sensor 5 has no name or units and holds codes without a text: source 17, mode 9 and format
    // 0x99, which prints in decimal as 153.
    const int sensor5 = 364 + 4 * 80;
    Put16(image, sensor5, 17);
    Put16(image, sensor5 + 2, 9);
    Put16(image, sensor5 + 4, 0x99);
    Put16(image, 846, 60);
    Put16(image, 848, 15);
    // Alarm records are 20 bytes long and start at 852, so the one at 892 is alarm 3. Alarm 2
    // stays zero and must be left out of the report.
    Put16(image, 852, 1);
    Put16(image, 852 + 2, 5);
    PutFloat(image, 852 + 4, 2.5f);
    PutFloat(image, 852 + 8, 1.0f);
    // The alarm names its sensor by number. Sensor 2 has a name, so "Level" is printed; the 9 in
    // alarm 3 prints as the number itself.
    Put16(image, 852 + 12, 2);
    Put16(image, 852 + 14, 3);
    Put16(image, 852 + 16, 30);
    Put16(image, 892, 1);
    Put16(image, 892 + 12, 9);
    // User values are 16-bit words starting at 972: offset 38 is the twentieth, printed as "20:"
    // with its sign. The zero values around it are not printed.
    Put16(image, 972 + 38, -7);
    // The SMS numbers start at 1012 in steps of 16 bytes, so this is the second one, printed as
    // "02:".
    PutText(image, 1012 + 16, "0400111222");
    Put16(image, 1552, 2);
    PutText(image, 1372, "ftp user");
    PutText(image, 1402, "pw");
    PutText(image, 1432, "ftp.example");
    PutText(image, 1472, "/in box");
    PutText(image, 1512, "logs");
    Put16(image, 1572, 1);
    Put16(image, 1574, 600);
    Put16(image, 1576, 1800);
    Put16(image, 1578, 60);
    Put16(image, 1580, 30);
    Put16(image, 1582, 45);
    Put16(image, 1584, 5);
    Put16(image, 1586, 10);
    return image;
}

// Stands in for the texts the report takes from the editor's controls rather than from the image.
// The texts and indexes of the two modes are separate fields, so a test that changes a mode must
// set both.
TBrellowFXReportControls ReportControls()
{
    TBrellowFXReportControls c;
    c.DateFormat = "dd/mm/yyyy";
    c.YearTotalStart = "1 March";
    c.SecurityString = "abc";
    c.Language = "English (EN)";
    c.PowerMode = "Full";
    c.ConnectionMode = "IP";
    c.ConnectionModeIndex = 0;
    c.IPMode = "UDP";
    c.IPModeIndex = 1;
    c.ModemBand = "Automatic";
    c.CommsAddress = 1334;
    c.RS232Speed = "9600";
    c.HostType = "Normal";
    // One entry for each of the two FTP set-ups. The first is disabled, so the golden lines hold
    // only "Secondary FTP".
    c.FTPFileType = {"0. Disabled", "2. TXT"};
    // Alternating values make a swap of two neighbouring flags show up: they print as NO, YES, NO,
    // YES, NO, YES in the order of the golden lines.
    c.FTPFlags[1] = {false, true, false, true, false, true};
    return c;
}

// The whole report expected from ReportImage and ReportControls, line by line and in order. A
// change to either of those, or to a caption, has to be made here as well.
std::vector<TLine> GoldenLines()
{
    std::vector<TLine> g{{T, "Configuration for Brellow FX"}};
    // This line is padded to 43 characters instead of 40 and is not in the body style, so P cannot
    // build it.
    Add(g, X(U, QStringLiteral("Configuration Last Changed:").leftJustified(43) + "None"));
    Add(g, X(H, "General"));
    Add(g, {P("Site Name:", "Pump 1"), P("UTC Offset:", "-1.5 hours"), P("Date Format:", "dd/mm/yyyy"),
            P("Day Totals Start:", "6 (hour in day)"), P("YTD Totals Start:", "1 March"),
            P("Security String:", "********"), P("Language:", "English (EN)"),
            P("Sync clock from network:", "YES")});
    Add(g, X(H, "Power"));
    Add(g, {P("Power Mode:", "Full"), P("Start Time:", "07:30"), P("End Time:", "00:00"),
            P("Duration:", "60 secs"), P("On Interval:", "15 mins"), P("Off Interval:", "0 mins"),
            P("Alarm Interval:", "5 mins")});
    Add(g, X(H, "Comms"));
    Add(g, X(S, "Addressing"));
    Add(g, {P("Serial No. as Address:", "YES"), P("Address Offset:", "100"), P("Comms Address:", "1334"),
            P("Base Address:", "0"), P("Gateway Offset:", "3")});
    Add(g, X(S, "Modem"));
    Add(g, {P("APN:", "apn.example"), P("Username:", ""), P("Password:", "********")});
    Add(g, X(L, "Primary Base"));
    Add(g, {P("Use DNS for IP address:", "NO"), P("IP Address:", "10.0.0.1"), P("Port:", "65535")});
    Add(g, X(L, "Secondary Base"));
    Add(g, {P("Use DNS for IP address:", "YES"), P("IP Address:", "base.example"), P("Port:", "4000"),
            P("Connection Mode:", "IP"), P("IP Mode:", "UDP"), P("Inhibit UDP Announcement:", "YES"),
            P("UDP 'Permanent' Connection:", "NO"), P("Dual Base Mode:", "NO"), P("Connect on Startup:", "YES"),
            P("Log Modem Comms Diagnostics:", "NO"), P("SIM PIN:", "********"),
            P("Allow changes to unsafe values:", "NO")});
    Add(g, X(S, "Schedule"));
    Add(g, {P("Start Time:", "00:00"), P("End Time:", "23:59"), P("Duration:", "30 seconds"),
            P("On Interval:", "60 minutes"), P("Off Interval:", "0 minutes"), P("Alarm Level:", "10 minutes")});
    Add(g, X(S, "Miscellaneous"));
    Add(g, X(U, "IP Acceptance"));
    Add(g, {P("IP Address 1:", "192.168.10.1"), P("IP Address 2:", "0.0.0.0"), P("IP Address 3:", "0.0.0.0"),
            P("IP Address 4:", "0.0.0.0"), P("IP Address 5:", "0.0.0.0"), P("Modem Band:", "Automatic"),
            P("Connect on DIN Request:", "NO")});
    Add(g, X(S, "FTP"));
    Add(g, X(U, "Secondary FTP"));
    Add(g, {P("File Type:", "2. TXT"), P("Base File Name:", "logs"),
            P("Include Serial Number in File Name:", "NO"), P("Inclue Site Name in File Name:", "YES"),
            P("Inclue Date/Time in File Name:", "NO"), P("Include Header Line in CSV/TXT Files:", "YES"),
            P("Apply UTC Offset to Sample TImestamps:", "NO"), P("Use Passive FTP Mode:", "YES"),
            P("Host Name:", "ftp.example"), P("Username:", "ftp user"), P("Password:", "********"),
            P("Path:", "/in box")});
    Add(g, X(H, "RS232"));
    Add(g, {P("RS232 Port Speed (bps):", "9600"), P("Host Type:", "Normal"), P("Data Forward Character:", "13"),
            P("Data Forward Time:", "0"), P("Terminal Echo:", "YES"), P("Inhibit User Prompts:", "NO"),
            P("Forward SMS Message:", "NO"), P("Slave Log Data Chack Rate:", "5")});
    Add(g, X(H, "Sensors"));
    Add(g, X(S, "2: Level"));
    Add(g, X(U, "General"));
    Add(g, {P("Name:", "Level"), P("Units:", "m"), P("Format:", "0.00"), P("Source:", "1. Analog In"),
            P("Range:", "2.5 V"), P("Multiplier:", "0.100000001490116"), P("Offset:", "-2.5"),
            P("Calibration (User) Offset:", "0"), P("Counter Limit:", "100"), P("Include in SMS response:", "YES")});
    Add(g, X(U, "Logging"));
    Add(g, {P("Sample Rate:", "30 secs"), P("Process Mode:", "Period Average"), P("Normal Log Rate:", "15 mins"),
            P("Alarm Log Rate:", "5 mins"), P("Reject Below (Low):", "0 m"),
            P("Reject Above (High):", "1.00000002004088E20 m")});
    Add(g, X(L, "Delta logging (Non Pulse Source)"));
    Add(g, {P("Log if delta exceeds +/-:", "0.5 m"), P("First Routine Log (hour):", "0"),
            P("Routine Log Rate:", "0 mins")});
    Add(g, X(L, "Auxiliary Logging Control"));
    Add(g, {P("Log Minimum:", "YES"), P("Log Maximum:", "NO"), P("Log Calculated Flow/Total:", "YES"),
            P("Log Check Count:", "NO")});
    // Sensor 5's source, mode and format lie outside the tables: their codes.
    Add(g, X(S, "5: "));
    Add(g, X(U, "General"));
    // Unlike sensor 2, this sensor has no "Range:" line between its source and its multiplier.
    Add(g, {P("Name:", ""), P("Units:", ""), P("Format:", "153"), P("Source:", "17"), P("Multiplier:", "0"),
            P("Offset:", "0"), P("Calibration (User) Offset:", "0"), P("Counter Limit:", "0"),
            P("Include in SMS response:", "NO")});
    Add(g, X(U, "Logging"));
    // With no units set, the values that carry them end in a space after the number; the
    // comparison is exact, so that space has to stay.
    Add(g, {P("Sample Rate:", "0 secs"), P("Process Mode:", "9"), P("Normal Log Rate:", "0 mins"),
            P("Alarm Log Rate:", "0 mins"), P("Reject Below (Low):", "0 "), P("Reject Above (High):", "0 ")});
    Add(g, X(L, "Delta logging (Non Pulse Source)"));
    Add(g, {P("Log if delta exceeds +/-:", "0 "), P("First Routine Log (hour):", "0"),
            P("Routine Log Rate:", "0 mins")});
    Add(g, X(L, "Auxiliary Logging Control"));
    Add(g, {P("Log Minimum:", "NO"), P("Log Maximum:", "NO"), P("Log Calculated Flow/Total:", "NO"),
            P("Log Check Count:", "NO")});
    Add(g, X(S, "Misc Settings"));
    Add(g, {P("Supply Log Rate:", "60 (Array Id is 7)"), P("RSSI Log Rate:", "0 (Array Id is 8)"),
            P("Temp Log Rate:", "15 (Array Id is 9)")});
    Add(g, X(H, "Alarms"));
    Add(g, {P("Alarm:", "1"), P("Sensor:", "Level"), P("Trigger:", "2.5"), P("Reset:", "1"), P("Duration:", "5"),
            P("Comms:", "30"), P("Action Enable Flag:", "3"), P("Alarm:", "3"), P("Sensor:", "9"),
            P("Trigger:", "0"), P("Reset:", "0"), P("Duration:", "0"), P("Comms:", "0"),
            P("Action Enable Flag:", "0")});
    Add(g, X(H, "SMS Numbers"));
    Add(g, {P("02:", "0400111222")});
    Add(g, X(H, "User Configuration"));
    Add(g, {P("20:", "-7")});
    Add(g, X(H, "GPS"));
    Add(g, {P("GPS Log Rate (mins):", "10"), P("Start Time:", "06:00"), P("End Time:", "18:00"),
            P("Duration:", "60 secs"), P("On Interval:", "30 mins"), P("Off Interval:", "45 mins"),
            P("Alarm Interval:", "5 mins")});
    return g;
}

// The C locale and fixed formats keep the expected texts independent of the machine's regional
// settings. Tests that do not look at warnings leave the prompter null, even though the image
// still holds the bad end time.
TBrellowFXReportFormat CFormat(TPrompter* prompter = nullptr)
{
    TBrellowFXReportFormat format;
    format.Locale = QLocale::c();
    format.DateFormat = "dd/MM/yyyy";
    format.TimeFormat = "HH:mm:ss";
    format.Prompter = prompter;
    return format;
}

std::vector<TLine> Report(const QByteArray& image, const TBrellowFXReportControls& controls,
                          TPrompter* prompter = nullptr)
{
    TReport report;
    BuildBrellowFXReport(report, image, controls, CFormat(prompter));
    return Lines(report);
}

// The line after the first body line that starts with label.
QString LineAfter(const std::vector<TLine>& lines, const char* label)
{
    // The last line has no successor, so the loop stops one short of it. Only the first match
    // counts, and the result is trimmed, so a blank line comes back as an empty string.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].first == B && lines[i].second.startsWith(QLatin1String(label)))
            return lines[i + 1].second.trimmed();
    // A text no report line holds, so a label that is not found cannot pass for one followed by a
    // blank line.
    return QStringLiteral("<missing>");
}

bool Has(const std::vector<TLine>& lines, const QString& start)
{
    for (const TLine& line : lines)
        if (line.second.startsWith(start))
            return true;
    return false;
}

} // namespace

TEST(BrellowFXReport, TheLinesOfAFixtureInTheirStyles)
{
    TScriptedPrompter prompter;
    const std::vector<TLine> lines = Report(ReportImage(), ReportControls(), &prompter);
    const std::vector<TLine> golden = GoldenLines();
    // Comparing only the common length keeps the indexes valid and still shows where the two lists
    // part; the size check after the loop catches lines missing or added at the end.
    for (std::size_t i = 0; i < std::min(lines.size(), golden.size()); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].first, golden[i].first) << golden[i].second.toStdString();
        EXPECT_EQ(lines[i].second, golden[i].second);
    }
    EXPECT_EQ(lines.size(), golden.size());
    // The power end time 24:60 is no time of day: one warning naming it.
    ASSERT_EQ(prompter.Messages().size(), 1);
    EXPECT_TRUE(prompter.Messages().first().contains("PowerSchedule.EndTime"));
}

TEST(BrellowFXReport, TwoReportsOfOneImageAreTheSame)
{
    TReport report;
    BuildBrellowFXReport(report, ReportImage(), ReportControls(), CFormat());
    const std::vector<TLine> first = Lines(report);
    // The same TReport is filled again on purpose: the builder has to replace what it holds, since
    // appending would give twice the lines.
    BuildBrellowFXReport(report, ReportImage(), ReportControls(), CFormat());
    EXPECT_EQ(Lines(report), first);
    // Checks that the report ends with the last GPS line, so two equal but empty or cut reports do
    // not pass.
    EXPECT_EQ(first.back().second, QStringLiteral("Alarm Interval:").leftJustified(40) + "5 mins");
}

TEST(BrellowFXReport, TheUTCOffsetKeepsItsMinutes)
{
    struct TCase {
        int Minutes;
        const char* Shown;
    };
    // Minutes become a decimal fraction of an hour with at least one decimal: 345 / 60 gives 5.75,
    // while 0 gives "0.0". The -30 row checks that the sign survives when the whole hours are
    // zero.
    const TCase cases[] = {{330, "5.5 hours"}, {-90, "-1.5 hours"}, {-30, "-0.5 hours"},
                           {345, "5.75 hours"}, {0, "0.0 hours"}, {840, "14.0 hours"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Minutes);
        QByteArray image = ReportImage();
        Put16(image, 38, c.Minutes);
        const std::vector<TLine> lines = Report(image, ReportControls());
        EXPECT_TRUE(Has(lines, QStringLiteral("UTC Offset:").leftJustified(40) + c.Shown));
    }
}

// The Format line prints the mask of a code the page's list holds, and any
// other code as the number the page holds ("(stored: n)"): a negative code
// once printed as the first mask, "0".
TEST(BrellowFXReport, AFormatCodeTheListLacksPrintsAsThePageHoldsIt)
{
    struct TCase {
        int Code;
        const char* Shown;
    };
    // 0x53 is five places before the point and three after it. 0x14 and 0x54 have no mask and
    // print in decimal, as 20 and 84. The negative codes show that the field is read as signed.
    const TCase cases[] = {{0x10, "0"},   {0x12, "0.00"},     {0x53, "00000.000"}, {-1, "-1"},
                           {-32768, "-32768"}, {0x14, "20"}, {0x54, "84"},        {0, "0"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Code);
        QByteArray image = ReportImage();
        Put16(image, 364 + 80 + 4, c.Code);
        const std::vector<TLine> lines = Report(image, ReportControls());
        // Sensor 2 is the first in use; sensor 5's code prints "153".
        QStringList printed;
        for (const TLine& line : lines)
            if (line.first == B && line.second.startsWith(QStringLiteral("Format:").leftJustified(40)))
                printed << line.second.mid(40);
        // Comparing the whole list also checks that just two Format lines are printed, in sensor
        // order, and that sensor 5 is unaffected by the change to sensor 2.
        EXPECT_EQ(printed, QStringList({QLatin1String(c.Shown), QStringLiteral("153")}));
    }
}

TEST(BrellowFXReport, PartsFollowTheModesAndWhatIsInUse)
{
    struct TCase {
        const char* Name;
        std::function<void(QByteArray&, TBrellowFXReportControls&)> Change;
        const char* After;  // a body label...
        QString Next;       // ...and the line that follows it
    };
    // Each change starts from a fresh image and controls. Clearing the sensors or alarms takes two
    // writes, because the image uses two of each: sources at 444 and 684, alarms at 852 and 892.
    const TCase cases[] = {
        {"SMS connection", [](QByteArray&, TBrellowFXReportControls& c) { c.ConnectionModeIndex = 1; c.ConnectionMode = "SMS"; },
         "Connection Mode:", QStringLiteral("Connect on Startup:").leftJustified(40) + "YES"},
        {"FTP IP mode", [](QByteArray&, TBrellowFXReportControls& c) { c.IPModeIndex = 2; c.IPMode = "FTP"; },
         "IP Mode:", QStringLiteral("Dual Base Mode:").leftJustified(40) + "NO"},
        {"TCP IP mode", [](QByteArray& i, TBrellowFXReportControls& c) { c.IPModeIndex = 0; c.IPMode = "TCP"; Put16(i, 300, 20); },
         "IP Mode:", QStringLiteral("TCP Server Up Time:").leftJustified(40) + "20 minutes"},
        {"no FTP", [](QByteArray& i, TBrellowFXReportControls&) { Put16(i, 1552, 0); },
         "Connect on DIN Request:", ""},
        {"no sensor in use", [](QByteArray& i, TBrellowFXReportControls&) { Put16(i, 444, 0); Put16(i, 684, 0); },
         "Slave Log Data Chack Rate:", ""},
        {"no alarm", [](QByteArray& i, TBrellowFXReportControls&) { Put16(i, 852, 0); Put16(i, 892, 0); },
         "Temp Log Rate:", ""},
    };
    // Tied to the cases above by name. A name that matches no case is passed over without a
    // failure, so both have to be renamed together.
    const std::vector<std::pair<const char*, const char*>> notices = {
        {"no FTP", "[No FTP information to display]"},
        {"no sensor in use", "[No Sensor information to display]"},
        {"no alarm", "[No Alarms defined]"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = ReportImage();
        TBrellowFXReportControls controls = ReportControls();
        c.Change(image, controls);
        const std::vector<TLine> lines = Report(image, controls);
        // The cases with an empty Next are checked by their notice alone.
        if (!c.Next.isEmpty()) {
            EXPECT_EQ(LineAfter(lines, c.After), c.Next.trimmed());
        }
        for (const auto& [name, notice] : notices) {
            // Wrapped in QLatin1String to compare the characters; == on the two const char
            // pointers would compare addresses.
            if (QLatin1String(name) == QLatin1String(c.Name)) {
                EXPECT_TRUE(Has(lines, QLatin1String(notice)));
            }
        }
    }
    // Nothing in the SMS numbers and user values: their notices.
    QByteArray empty = ReportImage();
    Put16(empty, 972 + 38, 0);
    // This is the first character of the SMS number at 1012 + 16. A zero there ends the text at
    // once, so the number counts as empty although its other digits remain.
    empty[1028] = '\0';
    const std::vector<TLine> lines = Report(empty, ReportControls());
    EXPECT_TRUE(Has(lines, "[SMS Messages not used]"));
    EXPECT_TRUE(Has(lines, "[No information to display for User Configuration]"));
}

TEST(BrellowFXReport, NumbersAreFixedDownToAHundredThousandth)
{
    // Each value as the multiplier of sensor 2, a single-precision field.
    struct TCase {
        float Value;
        const char* Text;
    };
    // Values print with up to 15 significant digits and no trailing zeros, so the rounding of a
    // float shows: 0.1f is 0.100000001490116. Below 0.00001, or with more than 15 digits before
    // the point, the form changes to an exponent: 1e15f is still fixed, 1e16f is not. Negative
    // zero prints without its sign.
    const TCase cases[] = {
        {0.1f, "0.100000001490116"},
        {100.0f, "100"},
        {-2.5f, "-2.5"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {1e-4f, "0.0000999999974737875"},
        {5e-5f, "0.0000499999987368938"},
        {-5e-5f, "-0.0000499999987368938"},
        // The single-precision value nearest 1E-5 lies just below it.
        {1e-5f, "9.99999974737875E-6"},
        {1.5e-5f, "0.0000149999996210681"},
        {1e-7f, "1.0000000116861E-7"},
        {-1e-7f, "-1.0000000116861E-7"},
        {1e-6f, "9.99999997475243E-7"},
        {1e15f, "999999986991104"},
        {1e16f, "1.00000002725642E16"},
        {-3.25e-2f, "-0.0324999988079071"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        QByteArray image = ReportImage();
        PutFloat(image, 364 + 80 + 40, c.Value);
        const std::vector<TLine> lines = Report(image, ReportControls());
        const TLine expected = P("Multiplier:", QLatin1String(c.Text));
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end());
    }
    // The decimal separator is the regional one.
    QByteArray image = ReportImage();
    PutFloat(image, 364 + 80 + 40, 5e-5f);
    // Only the locale differs from the other reports, so the comma in the expected text can come
    // from nowhere else.
    TBrellowFXReportFormat german = CFormat();
    german.Locale = QLocale(QLocale::German, QLocale::Germany);
    TReport report;
    BuildBrellowFXReport(report, image, ReportControls(), german);
    EXPECT_TRUE(report.PlainLines().contains(QStringLiteral("Multiplier:").leftJustified(40) + "0,0000499999987368938"));
}

} // namespace brellow_fx_report_test
