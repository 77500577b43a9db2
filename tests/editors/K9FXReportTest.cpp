// ctest-label: regional
#include "K9FXReport.h"

#include "ImageBytes.h"
#include "TestSupport.h"
#include "TReport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

namespace k9_fx_report_test {

// Lines print as their text when a comparison fails.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Offsets as the K9FX image's description gives them.
constexpr int kImageSize = 11400;
// Signed 16-bit minutes, not hours: 330 prints as 5.5 hours and -90 as -1.5.
constexpr int kUtcOffset = 38;
constexpr int kModemPassword = 124;
// A 16-bit number rather than text. Zero prints as "0"; a set code prints as stars.
constexpr int kPinCode = 20;
constexpr int kSimPin = 304;
// Five addresses of four bytes, lowest byte first. Entry n starts at 284 + 4 * (n - 1), so entry 5
// takes 300 to 303 and ends right before the SIM PIN.
constexpr int kIPAccept1 = 284;
constexpr int kDIO1 = 332;         // 4 records of 16
constexpr int kCameraResolution = 402;
// 32-bit seconds counted from 1 Jan 1970 and read as unsigned; zero prints as "None". From here to
// the end of the image the blocks follow one another without gaps, so a wrong size or count in one
// of them shifts its neighbours: 600 + 20 * 2 = 640, 640 + 10 * 16 = 800, 800 + 20 * 40 = 1600.
constexpr int kStamp = 596;
constexpr int kUserConfig1 = 600;  // 20 x i16
constexpr int kSMS1 = 640;         // 10 x 16
constexpr int kUserMessage1 = 800; // 20 x 40
// Two blocks of 200 bytes. Within a block the user stands at 0, the password at 30, the host at
// 60, the path at 100, the file name at 140 and the file type at 180.
constexpr int kFTP[] = {1600, 1800};
constexpr int kSDI12 = 2000;       // 10 records of 60
constexpr int kSensor = 2600;      // 20 records of 200
constexpr int kAlarm = 6600;       // 40 records of 20
// Two tables of 2000 bytes: the 16-bit count at 0, then from 8 on input and output pairs of two
// floats. 8 + 249 * 8 = 2000, which is why a table holds at most 249 pairs; the second one ends at
// 11400, the image size.
constexpr int kLookup[] = {7400, 9400};

// Devices count from 0 here, unlike sensors and alarms below, because sensors refer to a device by
// its zero-based index. The report prints k + 1, so SDI12(9, 16) is at 2000 + 540 + 16 = 2556 and
// belongs to the device shown as 10.
int SDI12(int k, int field) { return kSDI12 + 60 * k + field; }
// Sensors count from 1, as the report prints them: Sensor(2, 8) is 2600 + 200 + 8 = 2808. An n of
// 0 would land in the last SDI-12 device.
int Sensor(int n, int field) { return kSensor + 200 * (n - 1) + field; }
// Alarms count from 1 too: Alarm(3, 4) is 6600 + 40 + 4 = 6644.
int Alarm(int n, int field) { return kAlarm + 20 * (n - 1) + field; }

QByteArray ZeroImage()
{
    // Zeros do not switch everything off. An SDI-12 address of 0 is a device in use, and only -1
    // leaves it out, so tests that want few devices must write -1 to the others.
    return QByteArray(kImageSize, '\0');
}

// Sensors, alarms, SDI-12 devices, both FTP blocks and both lookup tables.
QByteArray TypicalImage()
{
    QByteArray image = ZeroImage();
    PutText(image, 0, "Gauge Hill");
    Put16(image, kPinCode, 1234);
    // Times of day are stored as hour * 100 + minute, so 600 is 06:00 and 1830 is 18:30.
    Put16(image, 24, 600);
    Put16(image, 26, 1830);
    Put16(image, kUtcOffset, 330);
    Put16(image, 42, 120);
    PutText(image, 44, "telemetry.apn");
    PutText(image, kModemPassword, "modem-secret");
    PutText(image, 164, "base.example");
    // Above 32767, the largest signed 16-bit number: a signed read of this field would give 40000
    // - 65536 = -25536.
    Put16(image, 204, 40000);
    Put16(image, 324, 1);
    // With the second byte left at zero the bytes are 1, 0, 168, 192, which read from the high end
    // give 192.168.0.1.
    image[kIPAccept1] = char(1);
    image[kIPAccept1 + 2] = char(168);
    image[kIPAccept1 + 3] = char(192);
    Put16(image, kSimPin, 4321);
    Put16(image, kDIO1 + 2, 1);
    Put16(image, kDIO1 + 4, 700);
    Put16(image, kDIO1 + 8, 30);
    Put16(image, kCameraResolution, 3);
    Put32(image, kStamp, 86400 + 3600 + 61); // 2 Jan 1970 01:01:01
    // The third of the 16-bit values, negative so that its sign shows in the golden lines.
    Put16(image, kUserConfig1 + 2 * 2, -5);
    PutText(image, kSMS1 + 16, "+4455501");
    PutText(image, kUserMessage1, "Flood");
    for (int b = 0; b < 2; ++b) {
        PutText(image, kFTP[b], "user");
        PutText(image, kFTP[b] + 30, "ftp-secret");
        PutText(image, kFTP[b] + 60, "ftp.example");
        PutText(image, kFTP[b] + 100, "/in");
        PutText(image, kFTP[b] + 140, "data");
        // The code is only tested against zero by the report; the file type's wording comes from
        // the controls.
        Put16(image, kFTP[b] + 180, b + 1);
    }
    // Device 2 (k = 1) is the only one in use, at address 4; -1 disables the other nine.
    for (int k = 0; k < 10; ++k)
        Put16(image, SDI12(k, 16), k == 1 ? 4 : -1);
    PutText(image, SDI12(1, 40), "Probe");
    PutText(image, SDI12(1, 34), "M1");
    // Field 8 is the first measurement and field 12 the measurement interval, both in seconds:
    // 3661 is 01:01:01 and 900 is 00:15:00.
    Put32(image, SDI12(1, 8), 3661);
    Put32(image, SDI12(1, 12), 900);
    // Source 19 is SDI-12, which makes fields 2 and 4 count. Both are zero-based: 1 picks the
    // device named "Probe" above, and 2 is printed as variable 3.
    Put16(image, Sensor(2, 0), 19);
    PutText(image, Sensor(2, 8), "Moisture");
    PutText(image, Sensor(2, 28), "%");
    Put16(image, Sensor(2, 2), 1);
    Put16(image, Sensor(2, 4), 2);
    PutFloat(image, Sensor(2, 40), 0.1f);
    Put16(image, Sensor(2, 86), 0x12);
    Put16(image, Sensor(2, 72), 0x21);
    Put16(image, Sensor(4, 0), 99); // no such source
    PutText(image, Sensor(4, 8), "Odd");
    Put16(image, Sensor(4, 6), 9);
    Put16(image, Sensor(4, 74), 1); // a polynomial: its coefficients close General
    // The ten coefficients are floats from field 88 on. Setting the first and the last, at 88 + 36
    // = 124, shows that the whole run is read in order.
    PutFloat(image, Sensor(4, 88), 1.5f);
    PutFloat(image, Sensor(4, 88 + 4 * 9), -0.25f);
    Put16(image, Sensor(6, 0), 18);
    PutText(image, Sensor(6, 8), "Tank");
    Put16(image, Alarm(3, 0), 1);
    Put16(image, Alarm(3, 12), 2);
    PutFloat(image, Alarm(3, 4), 1.5f);
    Put16(image, Alarm(3, 14), 5);
    Put16(image, Alarm(3, 18), 7);
    Put16(image, Alarm(5, 0), 1);
    Put16(image, Alarm(5, 12), -1); // no sensor
    // Two pairs, (0, 10) and (2.5, 1e-6). Together with the 1e20 in table 2 they give the golden
    // lines a very small and a very large number to format.
    Put16(image, kLookup[0], 2);
    PutFloat(image, kLookup[0] + 8, 0.f);
    PutFloat(image, kLookup[0] + 12, 10.f);
    PutFloat(image, kLookup[0] + 16, 2.5f);
    PutFloat(image, kLookup[0] + 20, 1e-6f);
    Put16(image, kLookup[1], 1);
    PutFloat(image, kLookup[1] + 8, -1.f);
    PutFloat(image, kLookup[1] + 12, 1e20f);
    return image;
}

TK9FXReportControls TypicalControls()
{
    // Stands in for what the editor's controls show. The report prints these texts as given and
    // does not derive them from the image, so nothing forces the two to agree. Members not set
    // here, such as the connection and IP mode indexes, keep the defaults of the struct.
    TK9FXReportControls c;
    c.DateFormat = QStringLiteral("dd/mm/yyyy");
    c.YearTotalStart = QStringLiteral("1 July");
    c.SecurityString = QStringLiteral("letmein");
    c.Language = QStringLiteral("English (EN)");
    c.PowerMode = QStringLiteral("Partial");
    c.PowerSource = QStringLiteral("Solar");
    c.CommsAddress = 77;
    c.ConnectionMode = QStringLiteral("IP");
    c.IPMode = QStringLiteral("TCP");
    c.RS232Speed = QStringLiteral("9600");
    c.IridiumSyncIndex = 1;
    c.ModbusMode = QStringLiteral("RTU");
    c.ModbusParity = QStringLiteral("8,n,1");
    // Indexed by FTP block, not by file type code: block 1 prints "1. CSV" whatever non-zero code
    // its image field holds.
    c.FTPFileType = {QStringLiteral("1. CSV"), QStringLiteral("2. TXT")};
    // In the order of the printed options: serial number, site name, date and time, header line,
    // UTC offset, passive mode. The second block keeps its defaults, which print as NO.
    c.FTPFlags[0] = {true, false, true, false, true, false};
    c.DIOMode[0] = QStringLiteral("Schedule");
    c.DIOPolarity[0] = QStringLiteral("Pull-Up");
    c.AOutSource = QStringLiteral("Fixed (Disabled)");
    c.AOutMode = QStringLiteral("Immediate Value (0-5V)");
    c.CameraResolution = QStringLiteral("160x128");
    return c;
}

TReport Build(const QByteArray& image, const TK9FXReportControls& controls = {}, TK9FXReportFormat format = {})
{
    // An exception from a format's BeforeLine passes straight through if its fallback fails as
    // well, so tests of that case call BuildK9FXReport themselves.
    TReport report;
    BuildK9FXReport(report, image, controls, format);
    return report;
}

char StyleLetter(TReportStyle style)
{
    // Subsection takes 'U' because Section already has 'S'. There is no default case, so a
    // compiler that warns about unhandled enumerators can point out a style added later; until it
    // gets a letter it would pass for 'B'.
    switch (style) {
    case TReportStyle::Title:
        return 'T';
    case TReportStyle::Heading:
        return 'H';
    case TReportStyle::Section:
        return 'S';
    case TReportStyle::Subsection:
        return 'U';
    case TReportStyle::Label:
        return 'L';
    case TReportStyle::Body:
        break;
    }
    return 'B';
}

// The report as "style|text" lines, the form of the golden files.
QStringList Styled(const TReport& report)
{
    QStringList lines;
    for (const TReportBlock& block : report.Blocks()) {
        // A block can hold something other than a paragraph. Such a block is recorded as a failure
        // and left out, so the lines after it move up by one.
        const auto* p = std::get_if<TReportParagraph>(&block);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns a list.
        EXPECT_NE(p, nullptr);
        if (p)
            lines.append(QString(QLatin1Char(StyleLetter(p->Style))) + QLatin1Char('|') + p->Text);
    }
    return lines;
}

QStringList Golden(const char* name)
{
    // K9FX_REPORT_DATA must be defined as a string literal, since it is joined to the "/" at
    // compile time.
    QFile file(QStringLiteral(K9FX_REPORT_DATA "/") + QLatin1String(name));
    // A missing file comes back as a single line, so the golden test fails on its size check and
    // does not compare against an empty list.
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("missing golden file %1").arg(QLatin1String(name))};
    // The file is opened without text mode, so a carriage return at a line's end would stay in the
    // line and fail the comparison. Golden files need plain newline endings.
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // A closing newline leaves one empty piece after the split: "a\nb\n" gives "a", "b" and "".
    // Just that piece is dropped; a report line is never empty because it starts with its style
    // letter.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The lines between the line equal to from and the next heading.
QStringList Between(const QStringList& lines, const QString& from)
{
    // The whole line must match, style letter included. A start that is not found gives the same
    // empty list as an empty part.
    const qsizetype start = lines.indexOf(from);
    QStringList part;
    if (start < 0)
        return part;
    // The bare "H|" that is written as a spacer before a heading also starts with "H|", so the
    // scan ends there and the spacer stays out of the part.
    for (qsizetype i = start + 1; i < lines.size() && !lines[i].startsWith(QLatin1String("H|")); ++i)
        part.append(lines[i]);
    while (!part.isEmpty() && part.last() == QLatin1String("H|"))
        part.removeLast();
    return part;
}

// A list with one more line at its end.
QStringList operator+(QStringList lines, const QString& line)
{
    // The list is taken by value, so shared pieces such as the scaling lines stay unchanged and
    // can be used again in the next expected list.
    lines.append(line);
    return lines;
}

// The lines from the first one equal to first to the next one equal to
// last, both included; empty when either is missing.
QStringList Span(const QStringList& lines, const QString& first, const QString& last)
{
    // The search for last begins at first itself, so equal arguments give one line. With from 4
    // and to 7 the result has 7 - 4 + 1 = 4 lines.
    const qsizetype from = lines.indexOf(first);
    const qsizetype to = from < 0 ? -1 : lines.indexOf(last, from);
    return to < 0 ? QStringList() : lines.mid(from, to - from + 1);
}

QString P(const char* label, const QString& value)
{
    // The value starts in column 40 of the text, not counting the "B|" in front. A label longer
    // than 40 characters is not cut; it pushes its value to the right.
    return QStringLiteral("B|") + QString::fromUtf8(label).leftJustified(40) + value;
}

} // namespace

TEST(K9FXReport, MatchesTheGoldenLinesOfTwoImages)
{
    const struct {
        const char* Name;
        QByteArray Image;
        TK9FXReportControls Controls;
    } cases[] = {
        {"k9fx_report_zero.txt", ZeroImage(), {}},
        {"k9fx_report_typical.txt", TypicalImage(), TypicalControls()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QStringList actual = Styled(Build(c.Image, c.Controls));
        const QStringList golden = Golden(c.Name);
        // Must stop the case on a mismatch: the loop below runs over the golden lines and would
        // read past the end of a shorter report.
        ASSERT_EQ(actual.size(), golden.size());
        for (qsizetype i = 0; i < golden.size(); ++i)
            EXPECT_EQ(actual[i], golden[i]) << "line " << i + 1;
    }
}

TEST(K9FXReport, ConnectionBlockFollowsTheConnectionAndIPModes)
{
    // The index decides which lines appear, while the text is printed as given. "X" is no real
    // mode, so the line can only have come from the control.
    const QString ip = P("IP Mode:", "X");
    const QString udp[] = {P("Inhibit UDP Announce:", "NO"), P("UDP 'Permanent' Connection:", "NO")};
    const QString tcp[] = {P("TCP Server Up Time:", "0 minutes"), P("TCP Server Mode Only:", "NO")};
    const QString dual = P("Dual Base Mode:", "NO");
    const struct {
        const char* Name;
        // Connection 0 is IP, and IP mode 0 is TCP. Another IP mode index, -1 included, gets the
        // UDP lines; without an IP connection the whole block is gone, even its IP Mode line.
        int Connection, IP;
        QStringList Expected;
    } cases[] = {
        {"IP over TCP", 0, 0, {ip, tcp[0], tcp[1], dual}},
        {"IP over UDP", 0, 1, {ip, udp[0], udp[1], dual}},
        {"IP with no IP mode", 0, -1, {ip, udp[0], udp[1], dual}},
        {"SMS", 1, 0, {}},
        {"no connection mode", -1, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TK9FXReportControls controls;
        controls.ConnectionModeIndex = c.Connection;
        controls.IPModeIndex = c.IP;
        controls.IPMode = QStringLiteral("X");
        const QStringList lines = Styled(Build(ZeroImage(), controls));
        // The connection mode text is left unset, so this line ends after its padding. It and
        // "Connect on Startup" frame the block under test.
        const qsizetype from = lines.indexOf(P("Connection Mode:", QString()));
        const qsizetype to = lines.indexOf(P("Connect on Startup:", "NO"));
        ASSERT_GE(from, 0);
        // Keeps the length below from becoming negative; mid() takes -1 as "up to the end".
        // Neighbouring lines give a length of 0 and so the empty list that the SMS case expects.
        ASSERT_GT(to, from);
        EXPECT_EQ(lines.mid(from + 1, to - from - 1), c.Expected);
    }
}

TEST(K9FXReport, IPAcceptanceEntriesAreDottedFromTheHighByteAndShownInTheirBoxes)
{
    QByteArray image = ZeroImage();
    const char bytes[] = {1, 0, char(168), char(192)};
    for (int i = 0; i < 4; ++i) {
        image[kIPAccept1 + 4 + i] = bytes[i];
        image[kIPAccept1 + 4 * 4 + i] = char(255);
    }
    TK9FXReportControls controls;
    controls.RS232Speed = QStringLiteral("9600");
    // Index 2 appears as "Weekly" in the expected lines.
    controls.IridiumSyncIndex = 2;
    // The boxes show what they are given; the report prints what they show.
    QStringList shown;
    // Called with the entry's number, counted from 1, and the dotted text; what it returns is what
    // gets printed. Recording the calls lets the last check prove that there was one per entry, in
    // order.
    controls.ShowIPAcceptance = [&](int n, const QString& dotted) {
        shown.append(QStringLiteral("%1=%2").arg(n).arg(dotted));
        return dotted;
    };
    const QStringList misc = Span(Styled(Build(image, controls)), QStringLiteral("S|Miscellaneous"),
                                  P("Max Voice Cycles:", "0"));
    EXPECT_EQ(misc, (QStringList{"S|Miscellaneous", "U|", "U|IP Acceptance", P("IP Address 1:", "0.0.0.0"),
                                 P("IP Address 2:", "192.168.0.1"), P("IP Address 3:", "0.0.0.0"),
                                 P("IP Address 4:", "0.0.0.0"), P("IP Address 5:", "255.255.255.255"),
                                 P("RS232 Port Speed (bps):", "9600"), P("RS232 Lead-In:", "0"),
                                 P("Clock Sync Rate (Iridium only):", "Weekly"), P("Num Samples to Report:", "0"),
                                 P("Data Block Format:", "0"), P("Max Voice Cycles:", "0")}));
    EXPECT_EQ(shown, (QStringList{"1=0.0.0.0", "2=192.168.0.1", "3=0.0.0.0", "4=0.0.0.0", "5=255.255.255.255"}));
}

TEST(K9FXReport, FTPBlocksArePrintedWhenTheirFileTypeIsSet)
{
    // Builds the lines expected for one block. They are compared letter for letter, spelling and
    // capitals included, so a label changed in the report has to be changed here as well. The name
    // label is a parameter because the two blocks word it differently.
    const auto block = [](const char* title, const char* fileType, const char* nameLabel, const char* options[6],
                          const char* user) {
        return QStringList{QStringLiteral("U|"),
                           QStringLiteral("U|") + QLatin1String(title),
                           P("File Type:", QLatin1String(fileType)),
                           P(nameLabel, "data"),
                           P("Include Serial Number in File Name:", QLatin1String(options[0])),
                           P("Inclue Site Name in File Name:", QLatin1String(options[1])),
                           P("Inclue Date/Time in File Name:", QLatin1String(options[2])),
                           P("Include Header Line in CSV/TXT Files:", QLatin1String(options[3])),
                           P("Apply UTC Offset to Sample TImestamps:", QLatin1String(options[4])),
                           P("Use Passive FTP Mode:", QLatin1String(options[5])),
                           P("Host Name:", "ftp.example"),
                           P("Username:", QLatin1String(user)),
                           P("Password:", "********"),
                           P("Path:", "/in")};
    };
    // These mirror FTPFlags[0] of TypicalControls; the secondary options below are the defaults of
    // a block whose flags were never set.
    const char* primaryOptions[6] = {"YES", "NO", "YES", "NO", "YES", "NO"};
    const char* secondaryOptions[6] = {"NO", "NO", "NO", "NO", "NO", "NO"};
    const QStringList primary = block("Primary FTP", "1. CSV", "Basse File Name:", primaryOptions, "first");
    const QStringList secondary = block("Secondary FTP", "2. TXT", "File Name:", secondaryOptions, "second");
    const struct {
        const char* Name;
        // Zero turns a block off and other values print it. The wording follows the block, not the
        // code: in "both" the secondary block has code 1 and still prints "2. TXT".
        int Primary, Secondary;
        QStringList Lines;
    } cases[] = {
        {"both off", 0, 0, {"B|[No FTP information to display]"}},
        {"secondary only", 0, 2, secondary},
        {"-1 counts as set", -1, 0, primary},
        {"both", 1, 1, primary + secondary},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Both blocks are filled in every case, so a block that is off is left out because of its
        // file type and not because it is empty.
        QByteArray image = ZeroImage();
        for (int b = 0; b < 2; ++b) {
            PutText(image, kFTP[b], b == 0 ? "first" : "second");
            PutText(image, kFTP[b] + 30, "ftp-secret");
            PutText(image, kFTP[b] + 60, "ftp.example");
            PutText(image, kFTP[b] + 100, "/in");
            PutText(image, kFTP[b] + 140, "data");
        }
        Put16(image, kFTP[0] + 180, c.Primary);
        Put16(image, kFTP[1] + 180, c.Secondary);
        TK9FXReportControls controls = TypicalControls();
        const QStringList ftp = Between(Styled(Build(image, controls)), QStringLiteral("S|FTP"));
        EXPECT_EQ(ftp, c.Lines);
    }
}

TEST(K9FXReport, UnusedSensorsAreListedOnlyBeforeTheFirstOneInUse)
{
    const struct {
        const char* Name;
        // A sensor is in use when its source is not zero. Once one has been printed, later unused
        // ones are passed over in silence: with 3 and 5 in use, 1 and 2 are listed but 4 and 6 to
        // 20 are not.
        std::vector<int> Used;
        QStringList NotUsed;
    } cases[] = {
        {"none used", {}, [] {
             QStringList all;
             for (int n = 1; n <= 20; ++n)
                 all.append(QStringLiteral("B|[Sensor %1 not used]").arg(n));
             return all;
         }()},
        {"3 and 5 used", {3, 5}, {"B|[Sensor 1 not used]", "B|[Sensor 2 not used]"}},
        {"only 20 used", {20}, [] {
             QStringList all;
             for (int n = 1; n <= 19; ++n)
                 all.append(QStringLiteral("B|[Sensor %1 not used]").arg(n));
             return all;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = ZeroImage();
        for (int n : c.Used)
            Put16(image, Sensor(n, 0), 5);
        const QStringList sensors = Between(Styled(Build(image)), QStringLiteral("H|Sensors"));
        QStringList notUsed;
        QStringList sections;
        for (const QString& line : sensors) {
            // Sorts the mixed lines into two lists, so the notes on unused sensors and the
            // sections of the used ones can be checked apart.
            if (line.contains(QLatin1String("not used]")))
                notUsed.append(line);
            // The bare "S|" is a spacer and is skipped. Of a section line just the part before the
            // colon is kept, "S|3" from "S|3: ", so the sensor's name does not matter.
            if (line.startsWith(QLatin1String("S|")) && line != QLatin1String("S|"))
                sections.append(line.section(QLatin1Char(':'), 0, 0));
        }
        EXPECT_EQ(notUsed, c.NotUsed);
        QStringList expectedSections;
        for (int n : c.Used)
            expectedSections.append(QStringLiteral("S|%1").arg(n));
        EXPECT_EQ(sections, expectedSections);
    }
}

TEST(K9FXReport, TheGeneralPartOfASensorFollowsItsSourceAndLinearisation)
{
    const QStringList head = {"S|2: Gauge", "U|", "U|General", P("Name:", "Gauge"), P("Units:", "m"),
                              P("Format:", "0")};
    // The stored float 0.1f is not exactly 0.1; printed with 15 significant digits it shows as
    // 0.100000001490116.
    const QStringList scaling = {P("Multiplier:", "0.100000001490116"), P("Offset:", "0"),
                                 P("Calibration (User) Offset:", "0")};
    const QStringList tail = {P("Counter Limit:", "0"), P("Include in SMS responses:", "NO"),
                              P("Include in Voice Reports (V9ADA):", "NO"), P("Warm Up Time:", "30 secs")};
    const QString linear = P("Linearisation:", "None (Linear)");
    QStringList coefficients;
    // The width is 42 and not 40 because "B|" is already part of the padded text; the values line
    // up with those made by P().
    for (int k = 0; k < 10; ++k)
        coefficients.append(QStringLiteral("B|Coeffecients %1:").arg(k).leftJustified(42) +
                            (k == 9 ? QStringLiteral("2.5") : QStringLiteral("0")));
    const struct {
        const char* Name;
        int Source;
        int Linearisation;
        QStringList Lines;
    } cases[] = {
        {"analogue 3", 3, 0, head + QStringList{P("Source:", "3. Analog In 3"), P("Range:", "2.5 V")} + scaling + linear + tail},
        {"pulse 5", 5, 0, head + QStringList{P("Source:", "5. Pulse In 1")} + scaling + linear + tail},
        {"SDI-12", 19, 0,
         head + QStringList{P("Source:", "19. SDI-12"), P("SDI-12 Device:", "Rain"), P("Variable:", "3")} + scaling +
             linear + tail},
        {"derived", 26, 0,
         head + QStringList{P("Source:", "26. Derived"), P("Selected Look Up Table:", "2"), P("Look Up Source:", "Spare")} +
             scaling + linear + tail},
        {"FP database", 18, 0, head + QStringList{P("Source:", "18. FP Database Loc.")} + scaling + linear + tail},
        // The coefficients come after the warm-up time, just before Logging.
        {"polynomial", 5, 1,
         head + QStringList{P("Source:", "5. Pulse In 1")} + scaling + P("Linearisation:", "Polynomial (User defined)") +
             tail + coefficients},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = ZeroImage();
        // The image is the same in all cases but for source and linearisation. Range, device,
        // variable and look-up fields are always filled, so a line that should not appear for a
        // source would show up with a real value.
        Put16(image, Sensor(2, 0), c.Source);
        PutText(image, Sensor(2, 8), "Gauge");
        PutText(image, Sensor(2, 28), "m");
        PutFloat(image, Sensor(2, 40), 0.1f);
        Put16(image, Sensor(2, 70), 30);
        Put16(image, Sensor(2, 84), 1);
        Put16(image, Sensor(2, 74), c.Linearisation);
        // The tenth coefficient is set in every case but may be printed only when the
        // linearisation is the polynomial.
        PutFloat(image, Sensor(2, 88 + 4 * 9), 2.5f);
        // Zero-based references: device index 3 is the one named "Rain" below, and variable index
        // 2 prints as 3.
        Put16(image, Sensor(2, 2), 3);
        Put16(image, Sensor(2, 4), 2);
        // Table index 1 prints as table 2, and look-up source index 0 is sensor 1, which is named
        // "Spare" below.
        Put16(image, Sensor(2, 128), 1);
        Put16(image, Sensor(2, 130), 0);
        PutText(image, Sensor(1, 8), "Spare"); // not in use, still named
        PutText(image, SDI12(3, 40), "Rain");
        const QStringList lines = Styled(Build(image));
        const QStringList general = Span(lines, QStringLiteral("S|2: Gauge"), QStringLiteral("U|Logging"));
        // An empty span would make the length below -2. The two lines cut off are "U|Logging"
        // itself and the one before it, as Span includes its last line.
        ASSERT_GE(general.size(), 2);
        EXPECT_EQ(general.mid(0, general.size() - 2), c.Lines);
    }
}

TEST(K9FXReport, CodesOutsideTheirTablesPrintAsNumbers)
{
    QByteArray image = ZeroImage();
    // Sensor 1 has an unknown source, process mode, linearisation and format. Each must print as
    // its bare number (45, -3, 7 and 0x7F as 127) and not as a neighbouring table entry or a read
    // past the table.
    Put16(image, Sensor(1, 0), 45);
    Put16(image, Sensor(1, 6), -3);
    Put16(image, Sensor(1, 74), 7);
    Put16(image, Sensor(1, 86), 0x7F);
    Put16(image, Sensor(2, 0), 26);
    // Look-up source indexes run from 0 to 19 for the 20 sensors, so 20 is the first one without a
    // record. The table index stays 0 and prints as 1.
    Put16(image, Sensor(2, 130), 20);
    Put16(image, Sensor(3, 0), 19);
    // A device index of -1 has no record, so the number is printed in place of a name.
    Put16(image, Sensor(3, 2), -1);
    Put16(image, Sensor(4, 0), 1);
    Put16(image, Sensor(4, 84), 3);
    Put16(image, Alarm(1, 0), 1);
    Put16(image, Alarm(1, 12), 21);
    // The enable field counts as set when it is not zero, so alarm 2 with -1 is listed as well.
    Put16(image, Alarm(2, 0), -1);
    Put16(image, Alarm(2, 12), -1);
    // The "Log Service Events" field: 2 is neither NO nor YES and prints as a number.
    Put16(image, 460, 2);
    const QStringList lines = Styled(Build(image));
    const QStringList sensorLines = Between(lines, QStringLiteral("H|Sensors"));
    const QStringList scaling = {P("Multiplier:", "0"), P("Offset:", "0"), P("Calibration (User) Offset:", "0")};
    const QStringList tail = {P("Counter Limit:", "0"), P("Include in SMS responses:", "NO"),
                              P("Include in Voice Reports (V9ADA):", "NO"), P("Warm Up Time:", "0 secs")};
    const QString linear = P("Linearisation:", "None (Linear)");
    const auto head = [](int n, const char* format, const char* source) {
        return QStringList{QStringLiteral("S|%1: ").arg(n), "U|", "U|General", P("Name:", ""), P("Units:", ""),
                           P("Format:", QLatin1String(format)), P("Source:", QLatin1String(source))};
    };
    const struct {
        int Sensor;
        QStringList General;
    } sensors[] = {
        {1, head(1, "127", "45") + scaling + P("Linearisation:", "7") + tail},
        {2, head(2, "0", "26. Derived") + QStringList{P("Selected Look Up Table:", "1"), P("Look Up Source:", "20")} +
                scaling + linear + tail},
        {3, head(3, "0", "19. SDI-12") + QStringList{P("SDI-12 Device:", "-1"), P("Variable:", "1")} + scaling +
                linear + tail},
        {4, head(4, "0", "1. Analog In 1") + QStringList{P("Range:", "3")} + scaling + linear + tail},
    };
    for (const auto& s : sensors) {
        SCOPED_TRACE(s.Sensor);
        const QStringList general =
            Span(sensorLines, QStringLiteral("S|%1: ").arg(s.Sensor), QStringLiteral("U|Logging"));
        ASSERT_GE(general.size(), 2);
        EXPECT_EQ(general.mid(0, general.size() - 2), s.General);
    }
    // Span takes the first match, and sensor 1 is the first in use, so these are the lines of the
    // sensor with process mode -3.
    EXPECT_EQ(Span(lines, P("Sample Rate:", "0 secs"), P("Normal Log Rate:", "0 mins")),
              (QStringList{P("Sample Rate:", "0 secs"), P("Process Mode:", "-3"), P("Normal Log Rate:", "0 mins")}));
    // An alarm on sensor 21 names no record; one on sensor -1 no sensor at all.
    EXPECT_EQ(Between(lines, QStringLiteral("H|Alarms")),
              (QStringList{P("Alarm:", "1"), P("Sensor:", "21"), P("Trigger:", "0"), P("Reset:", "0"),
                           P("Duration:", "0"), P("Comms:", "0"), "B|User Message Number:     \t          0",
                           P("Action Enable Flag:", "0"), P("Alarm:", "2"), P("Sensor:", "None"), P("Trigger:", "0"),
                           P("Reset:", "0"), P("Duration:", "0"), P("Comms:", "0"),
                           "B|User Message Number:     \t          0", P("Action Enable Flag:", "0")}));
    EXPECT_EQ(Span(lines, P("Language:", ""), P("LCD Auto-Scroll:", "NO")),
              (QStringList{P("Language:", ""), P("Log Service Events:", "2"), P("LCD Auto-Scroll:", "NO")}));
}

TEST(K9FXReport, SecretsPrintAsStars)
{
    const QStringList lines = Styled(Build(TypicalImage(), TypicalControls()));
    // Searching the joined text finds a secret wherever it turns up, not just behind its own
    // label. The other values in TypicalImage must therefore not contain "1234" or "4321", or this
    // test fails without a leak.
    const QString all = lines.join(QLatin1Char('\n'));
    for (const char* secret : {"letmein", "modem-secret", "ftp-secret", "1234", "4321"})
        EXPECT_FALSE(all.contains(QLatin1String(secret))) << secret;
    for (const QString& line : {P("Security String:", "********"), P("PIN Code:", "********"),
                                P("SIM PIN:", "********")})
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    // Nothing set prints nothing rather than stars.
    const QStringList zero = Styled(Build(ZeroImage()));
    EXPECT_TRUE(zero.contains(P("Security String:", QString())));
    // The PIN is a number, so an unset one shows as 0, whereas the security string stays blank.
    EXPECT_TRUE(zero.contains(P("PIN Code:", "0")));
}

TEST(K9FXReport, UtcOffsetKeepsItsMinutes)
{
    const struct {
        int Minutes;
        const char* Text;
    } cases[] = {{-720, "-12.0 hours"}, {345, "5.75 hours"}, {330, "5.5 hours"}, {-90, "-1.5 hours"}, {0, "0.0 hours"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Minutes);
        QByteArray image = ZeroImage();
        Put16(image, kUtcOffset, c.Minutes);
        const QStringList general = Between(Styled(Build(image)), QStringLiteral("H|General"));
        ASSERT_GE(general.size(), 3);
        EXPECT_EQ(general.mid(0, 3), (QStringList{P("Site Name:", ""), P("PIN Code:", "0"), P("UTC Offset:", c.Text)}));
    }
}

TEST(K9FXReport, StampLineIsWallClockAndUnsigned)
{
    const struct {
        quint32 Stamp;
        const char* Text;
    } cases[] = {{0, "None"}, // never sent, saved or reset: no moment of change
                 {86400 + 3600 + 61, "02/01/1970 01:01:01"},
                 {2147483648u, "19/01/2038 03:14:08"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        QByteArray image = ZeroImage();
        Put32(image, kStamp, qint32(c.Stamp));
        const QStringList lines = Styled(Build(image));
        ASSERT_GE(lines.size(), 3);
        // This is the report's third line. Its label is padded to 43 columns, not to the 40 of
        // body lines, so P() does not fit.
        EXPECT_EQ(lines[2], QStringLiteral("U|") + QStringLiteral("Configuration Last Changed:").leftJustified(43) +
                                QLatin1String(c.Text));
    }
}

TEST(K9FXReport, LookupTablesClampTheirCount)
{
    // Count is what the image stores and the report's "Number Entries" repeats it unchanged. Pairs
    // is how many are listed, which stays within 0 to 249: a count of 300 prints "300" and then
    // 249 pairs.
    const struct {
        const char* Name;
        int Count;
        int Pairs;
    } cases[] = {{"empty", 0, 0}, {"one", 1, 1}, {"full", 249, 249}, {"count 300", 300, 249}, {"negative", -2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = ZeroImage();
        Put16(image, kLookup[1], c.Count);
        // The whole table is filled whatever the count says, so a report that ignored the count
        // would list too many pairs.
        for (int i = 0; i < 249; ++i) {
            PutFloat(image, kLookup[1] + 8 + 8 * i, float(i));
            PutFloat(image, kLookup[1] + 12 + 8 * i, float(2 * i));
        }
        const QStringList table = Between(Styled(Build(image)), QStringLiteral("H|Lookup Tables"));
        const qsizetype start = table.indexOf(QStringLiteral("S|Lookup Table 2"));
        ASSERT_GE(start, 0);
        const QStringList lines = table.mid(start + 1);
        // Only zero means "not used". The negative count goes on to the full header and simply has
        // no pairs under it.
        if (c.Count == 0) {
            EXPECT_EQ(lines, QStringList{"B|[Lookup Table 2 not used]"});
            continue;
        }
        ASSERT_GE(lines.size(), 4);
        EXPECT_EQ(lines[0], QStringLiteral("B|Number Entries: %1").arg(c.Count));
        // The column header stays in the subsection style.
        EXPECT_EQ(lines.mid(1, 3), (QStringList{"U|", "U|Table Pairs", "U|    Input     Output"}));
        // Four header lines, then two lines per pair, the input and the output: 249 pairs make 4 +
        // 498 = 502 lines.
        EXPECT_EQ(lines.size(), 4 + 2 * c.Pairs);
        if (c.Pairs > 0) {
            EXPECT_EQ(lines[4], QStringLiteral("B|1:    0"));
            // Table 2 ends the report, so the last line is the last output: 2 * 248 = 496 for a
            // full table. With a count of 300 this shows that reading stopped at pair 249.
            EXPECT_EQ(lines.last(), QStringLiteral("B|     %1").arg(2 * (c.Pairs - 1)));
        }
    }
}

TEST(K9FXReport, TimesTakeTheRegionalSeparator)
{
    QByteArray image = ZeroImage();
    Put16(image, 24, 930);
    // Hour 23 but minute 60, so it is printed as midnight.
    Put16(image, 26, 2360); // no time of day
    for (int k = 0; k < 10; ++k)
        Put16(image, SDI12(k, 16), k == 0 ? 0 : -1);
    // 23400 s is 6 h 30 min. The next line gives the last second of a day, and the two after it
    // step outside the day on either side, -1 and 86400; both print as midnight.
    Put32(image, SDI12(0, 8), 23400);
    Put32(image, SDI12(0, 12), 86399);
    Put32(image, SDI12(0, 0), -1);
    Put32(image, SDI12(0, 4), 86400);
    TK9FXReportControls controls = TypicalControls();
    TK9FXReportFormat format;
    // Replaces the colons in the values alone. The "HH:mm:ss" behind them is fixed text and keeps
    // its own.
    format.TimeSeparator = QStringLiteral(".");
    const QStringList lines = Styled(Build(image, controls, format));
    EXPECT_EQ(Between(lines, QStringLiteral("H|Power")),
              (QStringList{P("Power Mode:", "Partial"), P("Power Source:", "Solar"), P("Start Time:", "09.30"),
                           P("End Time:", "00.00"), P("Duration:", "0 secs"), P("On Interval:", "0 mins"),
                           P("Off Interval:", "0 mins"), P("Alarm Interval:", "0 mins")}));
    EXPECT_EQ(Between(lines, QStringLiteral("H|SDI-12 Devices")),
              (QStringList{"S|", "S|1: ", P("Device Name:", ""), P("SDI-12 Enable/Address:", "0"),
                           P("Measure Command:", ""), P("First Measurement at:", "06.30.00 HH:mm:ss"),
                           P("Measurement Interval:", "23.59.59 HH:mm:ss"), P("Custom Command:", ""),
                           P("First Command at:", "00.00.00 HH:mm:ss"), P("Command Interval:", "00.00.00 HH:mm:ss")}));
}

TEST(K9FXReport, AFailedTimingLineGivesItsFallbackAndTheNextLineGoesOn)
{
    QByteArray image = ZeroImage();
    for (int k = 0; k < 10; ++k)
        Put16(image, SDI12(k, 16), k == 9 ? 2 : -1);
    // 3725 = 3600 + 2 * 60 + 5, which prints as 01:02:05.
    Put32(image, SDI12(9, 4), 3725);
    Put32(image, SDI12(9, 12), 90000); // more than a day: midnight
    // The fallback keeps the label and midnight but lacks the closing "HH:mm:ss". The hook below
    // relies on that difference to tell the two lines apart.
    const struct {
        const char* Label;
        const char* Fallback;
    } cases[] = {
        {"First Measurement at:", "First Measurement at:                   00:00:00"},
        {"Command Interval:", "Command Interval:                       00:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        TK9FXReportFormat format;
        // BeforeLine sees a line's text without its style letter before the line is added. It
        // throws just for the regular line; if it threw for the fallback too, the whole report
        // would fail, as the next test shows.
        format.BeforeLine = [&](const QString& line) {
            if (line.startsWith(QLatin1String(c.Label)) && line.endsWith(QLatin1String("HH:mm:ss")))
                throw std::runtime_error("cannot format");
        };
        const QStringList lines = Styled(Build(image, {}, format));
        const QStringList device = Between(lines, QStringLiteral("H|SDI-12 Devices"));
        // A spacer, the section line and eight fields. The count shows that the fallback replaces
        // the failed line and is not added to it.
        ASSERT_EQ(device.size(), 10);
        EXPECT_EQ(device[1], QStringLiteral("S|10: "));
        EXPECT_TRUE(device.contains(QStringLiteral("B|") + QLatin1String(c.Fallback)));
        EXPECT_TRUE(device.contains(P("Measurement Interval:", "00:00:00 HH:mm:ss")));
        if (QLatin1String(c.Label) != QLatin1String("Command Interval:"))
            EXPECT_TRUE(device.contains(P("Command Interval:", "01:02:05 HH:mm:ss")));
        // The last device's last line, fallback or not, is followed by the next heading.
        const qsizetype sensors = lines.indexOf(QStringLiteral("H|Sensors"));
        // Two lines before the heading are read below, so its index has to be at least 2.
        ASSERT_GT(sensors, 1);
        EXPECT_EQ(lines[sensors - 1], QStringLiteral("H|"));
        EXPECT_EQ(lines[sensors - 2], QLatin1String(c.Label) == QLatin1String("Command Interval:")
                                          ? QStringLiteral("B|") + QLatin1String(c.Fallback)
                                          : P("Command Interval:", "01:02:05 HH:mm:ss"));
    }
}

TEST(K9FXReport, AFailedFallbackEndsTheReportAndWritesNoFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray image = ZeroImage();
    for (int k = 0; k < 10; ++k)
        Put16(image, SDI12(k, 16), k == 0 ? 1 : -1);
    TK9FXReportFormat format;
    // Matches on the label alone, so both the regular line and its fallback throw and nothing is
    // left to print.
    format.BeforeLine = [](const QString& line) {
        if (line.startsWith(QLatin1String("Measurement Interval:")))
            throw std::runtime_error("out of resources");
    };
    for (const char* name : {"report.rtf", "report.PDF"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QLatin1String(name));
        // Unlike BuildK9FXReport, the writer does not let the exception out: it returns a failed
        // result with the exception's text as Detail.
        const TReportWriteResult result = WriteK9FXReport(path, image, {}, format);
        EXPECT_FALSE(result.Ok());
        EXPECT_EQ(result.Detail, QStringLiteral("out of resources"));
        EXPECT_FALSE(QFile::exists(path));
        // The folder must be empty, so a partly written file under another name fails the test
        // too.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }
    TReport report;
    EXPECT_THROW(BuildK9FXReport(report, image, {}, format), std::runtime_error);
}

TEST(K9FXReport, AShortImageWritesNoFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("short.rtf"));
    // 812 bytes is far below the 11400 of a full image. The error must give the size it was
    // handed, so that the user can see what is wrong.
    const TReportWriteResult result = WriteK9FXReport(path, QByteArray(812, '\0'), {}, {});
    EXPECT_FALSE(result.Ok());
    EXPECT_TRUE(result.Detail.contains(QLatin1String("812")));
    EXPECT_FALSE(QFile::exists(path));
}

TEST(K9FXReport, PdfAndRtfShowTheTitleAndTheSectionsInOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The mixed case in both endings checks that the format is picked without regard to case.
    const QString pdf = dir.filePath(QStringLiteral("k9.Pdf"));
    const QString rtf = dir.filePath(QStringLiteral("k9.rTf"));
    // Fatal on failure, since everything below reads the two files back.
    ASSERT_TRUE(WriteK9FXReport(pdf, TypicalImage(), TypicalControls(), {}).Ok());
    ASSERT_TRUE(WriteK9FXReport(rtf, TypicalImage(), TypicalControls(), {}).Ok());

    const QString info = QString::fromUtf8(RunInstalledTool(QStringLiteral("pdfinfo"), {pdf}).Output);
    // This is the title in the document's properties; the one printed on the page is the first
    // entry of the order list below.
    EXPECT_TRUE(info.contains(QLatin1String("Tamrix K9FX Configuration"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QLatin1String("(A4)"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QLatin1String("Dravelin"))) << info.toStdString();

    QFile rtfFile(rtf);
    ASSERT_TRUE(rtfFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(rtfFile.readAll().startsWith("{\\rtf1"));

    const QStringList order = {"Configuration for TamrixK9 FX", "General", "Power", "Comms", "Miscellaneous",
                               "Modbus", "FTP", "I/O", "SDI-12 Devices", "Sensors", "Alarms", "Tamrix-CAM",
                               "SMS Numbers", "User Configuration", "User Messages", "Lookup Tables"};
    const struct {
        const char* Name;
        QString Text;
    } readers[] = {
        {"pdftotext",
         QString::fromUtf8(RunInstalledTool(QStringLiteral("pdftotext"), {"-enc", "UTF-8", pdf, "-"}).Output)},
        {"unrtf", QString::fromUtf8(RunInstalledTool(QStringLiteral("unrtf"), {"--text", rtf}).Output)},
    };
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.Name);
        // Text extraction may indent lines, so they are trimmed; the headings are then matched
        // against whole lines and not found inside longer ones.
        QStringList lines = reader.Text.split(QLatin1Char('\n'));
        for (QString& line : lines)
            line = line.trimmed();
        qsizetype at = -1;
        for (const QString& heading : order) {
            const qsizetype next = lines.indexOf(heading, at + 1);
            EXPECT_GT(next, at) << heading.toStdString();
            // A missing heading gives -1; keeping the larger index holds the position, so the
            // following headings are still checked from there and not from the top again.
            at = std::max(at, next);
        }
        EXPECT_FALSE(reader.Text.contains(QLatin1String("modem-secret")));
    }
}

} // namespace k9_fx_report_test
