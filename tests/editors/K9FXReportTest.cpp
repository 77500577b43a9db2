#include "K9FXReport.h"

#include "ImageBytes.h"
#include "TestSupport.h"
#include "TReport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Offsets as the K9FX image's description gives them.
constexpr int kImageSize = 11400;
constexpr int kUtcOffset = 38;
constexpr int kModemPassword = 124;
constexpr int kPinCode = 20;
constexpr int kSimPin = 304;
constexpr int kIPAccept1 = 284;
constexpr int kDIO1 = 332;         // 4 records of 16
constexpr int kCameraResolution = 402;
constexpr int kStamp = 596;
constexpr int kUserConfig1 = 600;  // 20 x i16
constexpr int kSMS1 = 640;         // 10 x 16
constexpr int kUserMessage1 = 800; // 20 x 40
constexpr int kFTP[] = {1600, 1800};
constexpr int kSDI12 = 2000;       // 10 records of 60
constexpr int kSensor = 2600;      // 20 records of 200
constexpr int kAlarm = 6600;       // 40 records of 20
constexpr int kLookup[] = {7400, 9400};

int SDI12(int k, int field) { return kSDI12 + 60 * k + field; }
int Sensor(int n, int field) { return kSensor + 200 * (n - 1) + field; }
int Alarm(int n, int field) { return kAlarm + 20 * (n - 1) + field; }

QByteArray ZeroImage()
{
    return QByteArray(kImageSize, '\0');
}

// Sensors, alarms, SDI-12 devices, both FTP blocks and both lookup tables.
QByteArray TypicalImage()
{
    QByteArray image = ZeroImage();
    PutText(image, 0, "Gauge Hill");
    Put16(image, kPinCode, 1234);
    Put16(image, 24, 600);
    Put16(image, 26, 1830);
    Put16(image, kUtcOffset, 330);
    Put16(image, 42, 120);
    PutText(image, 44, "telemetry.apn");
    PutText(image, kModemPassword, "modem-secret");
    PutText(image, 164, "base.example");
    Put16(image, 204, 40000);
    Put16(image, 324, 1);
    image[kIPAccept1] = char(1);
    image[kIPAccept1 + 2] = char(168);
    image[kIPAccept1 + 3] = char(192);
    Put16(image, kSimPin, 4321);
    Put16(image, kDIO1 + 2, 1);
    Put16(image, kDIO1 + 4, 700);
    Put16(image, kDIO1 + 8, 30);
    Put16(image, kCameraResolution, 3);
    Put32(image, kStamp, 86400 + 3600 + 61); // 2 Jan 1970 01:01:01
    Put16(image, kUserConfig1 + 2 * 2, -5);
    PutText(image, kSMS1 + 16, "+4455501");
    PutText(image, kUserMessage1, "Flood");
    for (int b = 0; b < 2; ++b) {
        PutText(image, kFTP[b], "user");
        PutText(image, kFTP[b] + 30, "ftp-secret");
        PutText(image, kFTP[b] + 60, "ftp.example");
        PutText(image, kFTP[b] + 100, "/in");
        PutText(image, kFTP[b] + 140, "data");
        Put16(image, kFTP[b] + 180, b + 1);
    }
    for (int k = 0; k < 10; ++k)
        Put16(image, SDI12(k, 16), k == 1 ? 4 : -1);
    PutText(image, SDI12(1, 40), "Probe");
    PutText(image, SDI12(1, 34), "M1");
    Put32(image, SDI12(1, 8), 3661);
    Put32(image, SDI12(1, 12), 900);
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
    Put16(image, Alarm(3, 0), 1);
    Put16(image, Alarm(3, 12), 2);
    PutFloat(image, Alarm(3, 4), 1.5f);
    Put16(image, Alarm(3, 14), 5);
    Put16(image, Alarm(3, 18), 7);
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
    c.FTPFileType = {QStringLiteral("1. CSV"), QStringLiteral("2. TXT")};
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
    TReport report;
    BuildK9FXReport(report, image, controls, format);
    return report;
}

char StyleLetter(TReportStyle style)
{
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
        const auto* p = std::get_if<TReportParagraph>(&block);
        EXPECT_NE(p, nullptr);
        if (p)
            lines.append(QString(QLatin1Char(StyleLetter(p->Style))) + QLatin1Char('|') + p->Text);
    }
    return lines;
}

QStringList Golden(const char* name)
{
    QFile file(QStringLiteral(K9FX_REPORT_DATA "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("missing golden file %1").arg(QLatin1String(name))};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The lines between the line equal to from and the next heading.
QStringList Between(const QStringList& lines, const QString& from)
{
    const qsizetype start = lines.indexOf(from);
    QStringList part;
    if (start < 0)
        return part;
    for (qsizetype i = start + 1; i < lines.size() && !lines[i].startsWith(QLatin1String("H|")); ++i)
        part.append(lines[i]);
    while (!part.isEmpty() && part.last() == QLatin1String("H|"))
        part.removeLast();
    return part;
}

QString P(const char* label, const QString& value)
{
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
        ASSERT_EQ(actual.size(), golden.size());
        for (qsizetype i = 0; i < golden.size(); ++i)
            EXPECT_EQ(actual[i], golden[i]) << "line " << i + 1;
    }
}

TEST(K9FXReport, ConnectionBlockFollowsTheConnectionAndIPModes)
{
    const QString ip = P("IP Mode:", "X");
    const QString udp[] = {P("Inhibit UDP Announce:", "NO"), P("UDP 'Permanent' Connection:", "NO")};
    const QString tcp[] = {P("TCP Server Up Time:", "0 minutes"), P("TCP Server Mode Only:", "NO")};
    const QString dual = P("Dual Base Mode:", "NO");
    const struct {
        const char* Name;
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
        const qsizetype from = lines.indexOf(P("Connection Mode:", QString()));
        const qsizetype to = lines.indexOf(P("Connect on Startup:", "NO"));
        ASSERT_GE(from, 0);
        ASSERT_GT(to, from);
        EXPECT_EQ(lines.mid(from + 1, to - from - 1), c.Expected);
    }
}

TEST(K9FXReport, IPAcceptanceEntriesAreDottedFromTheHighByte)
{
    QByteArray image = ZeroImage();
    const char bytes[] = {1, 0, char(168), char(192)};
    for (int i = 0; i < 4; ++i)
        image[kIPAccept1 + 4 * 4 + i] = bytes[i];
    const QStringList lines = Styled(Build(image));
    EXPECT_TRUE(lines.contains(P("IP Address 1:", "0.0.0.0")));
    EXPECT_TRUE(lines.contains(P("IP Address 5:", "192.168.0.1")));
}

TEST(K9FXReport, FTPBlocksArePrintedWhenTheirFileTypeIsSet)
{
    const struct {
        const char* Name;
        int Primary, Secondary;
        QStringList Titles;
    } cases[] = {
        {"both off", 0, 0, {}},
        {"secondary only", 0, 2, {"U|Secondary FTP"}},
        {"-1 counts as set", -1, 0, {"U|Primary FTP"}},
        {"both", 1, 1, {"U|Primary FTP", "U|Secondary FTP"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = ZeroImage();
        Put16(image, kFTP[0] + 180, c.Primary);
        Put16(image, kFTP[1] + 180, c.Secondary);
        PutText(image, kFTP[0] + 30, "pw1");
        PutText(image, kFTP[1] + 30, "pw2");
        const QStringList ftp = Between(Styled(Build(image)), QStringLiteral("S|FTP"));
        QStringList titles;
        for (const QString& line : ftp)
            if (line.startsWith(QLatin1String("U|")) && line != QLatin1String("U|"))
                titles.append(line);
        EXPECT_EQ(titles, c.Titles);
        EXPECT_EQ(ftp.contains(QStringLiteral("B|[No FTP information to display]")), c.Titles.isEmpty());
        EXPECT_EQ(ftp.count(P("Password:", "********")), c.Titles.size());
        EXPECT_FALSE(ftp.join(QLatin1Char('\n')).contains(QLatin1String("pw")));
    }
}

TEST(K9FXReport, UnusedSensorsAreListedOnlyBeforeTheFirstOneInUse)
{
    const struct {
        const char* Name;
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
            if (line.contains(QLatin1String("not used]")))
                notUsed.append(line);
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

TEST(K9FXReport, SourceDependentSensorLines)
{
    const struct {
        const char* Name;
        int Source;
        int Linearisation;
        QStringList Present;
        QStringList Absent;
    } cases[] = {
        {"analogue 3", 3, 0, {P("Range:", "2.5 V")}, {"Look Up", "SDI-12 Device:", "Coefficients"}},
        {"pulse 5", 5, 0, {}, {"Range:", "Look Up", "SDI-12 Device:", "Coefficients"}},
        {"SDI-12", 19, 0, {P("SDI-12 Device:", "Rain"), P("Variable:", "3")}, {"Range:", "Look Up"}},
        {"derived", 26, 0, {P("Selected Look Up Table:", "2"), P("Look Up Source:", "Spare")},
         {"Range:", "SDI-12 Device:"}},
        {"polynomial", 5, 1, {P("Coefficients 0:", "0"), P("Coefficients 9:", "2.5")}, {"Coeffecients"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = ZeroImage();
        Put16(image, Sensor(2, 0), c.Source);
        Put16(image, Sensor(2, 84), 1);
        Put16(image, Sensor(2, 74), c.Linearisation);
        PutFloat(image, Sensor(2, 88 + 4 * 9), 2.5f);
        Put16(image, Sensor(2, 2), 3);
        Put16(image, Sensor(2, 4), 2);
        Put16(image, Sensor(2, 128), 1);
        Put16(image, Sensor(2, 130), 0);
        PutText(image, Sensor(1, 8), "Spare"); // not in use, still named
        PutText(image, SDI12(3, 40), "Rain");
        const QStringList lines = Between(Styled(Build(image)), QStringLiteral("H|Sensors"));
        for (const QString& line : c.Present)
            EXPECT_TRUE(lines.contains(line)) << line.toStdString();
        for (const QString& text : c.Absent)
            EXPECT_EQ(lines.join(QLatin1Char('\n')).indexOf(text), -1) << text.toStdString();
    }
}

TEST(K9FXReport, CodesOutsideTheirTablesPrintAsNumbers)
{
    QByteArray image = ZeroImage();
    Put16(image, Sensor(1, 0), 45);
    Put16(image, Sensor(1, 6), -3);
    Put16(image, Sensor(1, 74), 7);
    Put16(image, Sensor(1, 86), 0x7F);
    Put16(image, Sensor(2, 0), 26);
    Put16(image, Sensor(2, 130), 20);
    Put16(image, Sensor(3, 0), 19);
    Put16(image, Sensor(3, 2), -1);
    Put16(image, Sensor(4, 0), 1);
    Put16(image, Sensor(4, 84), 3);
    Put16(image, Alarm(1, 0), 1);
    Put16(image, Alarm(1, 12), 21);
    Put16(image, 460, 2);
    const QStringList lines = Styled(Build(image));
    for (const QString& line :
         {P("Source:", "45"), P("Process Mode:", "-3"), P("Linearisation:", "7"), P("Format:", "39"),
          P("Look Up Source:", "20"), P("SDI-12 Device:", "-1"), P("Range:", "3"), P("Sensor:", "21"),
          P("Log Service Events:", "2")})
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
}

TEST(K9FXReport, SecretsPrintAsStars)
{
    const QStringList lines = Styled(Build(TypicalImage(), TypicalControls()));
    const QString all = lines.join(QLatin1Char('\n'));
    for (const char* secret : {"letmein", "modem-secret", "ftp-secret", "1234", "4321"})
        EXPECT_FALSE(all.contains(QLatin1String(secret))) << secret;
    for (const QString& line : {P("Security String:", "********"), P("PIN Code:", "********"),
                                P("SIM PIN:", "********")})
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    // Nothing set prints nothing rather than stars.
    const QStringList zero = Styled(Build(ZeroImage()));
    EXPECT_TRUE(zero.contains(P("Security String:", QString())));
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
        EXPECT_TRUE(Styled(Build(image)).contains(P("UTC Offset:", c.Text)));
    }
}

TEST(K9FXReport, StampLineIsWallClockAndUnsigned)
{
    const struct {
        quint32 Stamp;
        const char* Text;
    } cases[] = {{0, "01/01/1970"}, {86400 + 3600 + 61, "02/01/1970 01:01:01"}, {2147483648u, "19/01/2038 03:14:08"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        QByteArray image = ZeroImage();
        Put32(image, kStamp, qint32(c.Stamp));
        const QStringList lines = Styled(Build(image));
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines[2], QStringLiteral("U|") + QStringLiteral("Configuration Last Changed:").leftJustified(43) +
                                QLatin1String(c.Text));
    }
}

TEST(K9FXReport, LookupTablesClampTheirCount)
{
    const struct {
        const char* Name;
        int Count;
        int Pairs;
    } cases[] = {{"empty", 0, 0}, {"one", 1, 1}, {"full", 249, 249}, {"count 300", 300, 249}, {"negative", -2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray image = ZeroImage();
        Put16(image, kLookup[1], c.Count);
        for (int i = 0; i < 249; ++i) {
            PutFloat(image, kLookup[1] + 8 + 8 * i, float(i));
            PutFloat(image, kLookup[1] + 12 + 8 * i, float(2 * i));
        }
        const QStringList table = Between(Styled(Build(image)), QStringLiteral("H|Lookup Tables"));
        const qsizetype start = table.indexOf(QStringLiteral("S|Lookup Table 2"));
        ASSERT_GE(start, 0);
        const QStringList lines = table.mid(start + 1);
        if (c.Count == 0) {
            EXPECT_EQ(lines, QStringList{"B|[Lookup Table 2 not used]"});
            continue;
        }
        ASSERT_GE(lines.size(), 4);
        EXPECT_EQ(lines[0], QStringLiteral("B|Number Entries: %1").arg(c.Count));
        // The column header stays in the subsection style.
        EXPECT_EQ(lines.mid(1, 3), (QStringList{"U|", "U|Table Pairs", "U|    Input     Output"}));
        EXPECT_EQ(lines.size(), 4 + 2 * c.Pairs);
        if (c.Pairs > 0) {
            EXPECT_EQ(lines[4], QStringLiteral("B|1:    0"));
            EXPECT_EQ(lines.last(), QStringLiteral("B|     %1").arg(2 * (c.Pairs - 1)));
        }
    }
}

TEST(K9FXReport, AFailedTimingLineGivesItsFallbackAndTheNextLineGoesOn)
{
    QByteArray image = ZeroImage();
    for (int k = 0; k < 10; ++k)
        Put16(image, SDI12(k, 16), k == 9 ? 2 : -1);
    Put32(image, SDI12(9, 4), 3725);
    Put32(image, SDI12(9, 12), 90000); // more than a day: midnight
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
        format.BeforeLine = [&](const QString& line) {
            if (line.startsWith(QLatin1String(c.Label)) && line.endsWith(QLatin1String("HH:mm:ss")))
                throw std::runtime_error("cannot format");
        };
        const QStringList lines = Styled(Build(image, {}, format));
        const QStringList device = Between(lines, QStringLiteral("H|SDI-12 Devices"));
        ASSERT_EQ(device.size(), 10);
        EXPECT_EQ(device[1], QStringLiteral("S|10: "));
        EXPECT_TRUE(device.contains(QStringLiteral("B|") + QLatin1String(c.Fallback)));
        EXPECT_TRUE(device.contains(P("Measurement Interval:", "00:00:00 HH:mm:ss")));
        if (QLatin1String(c.Label) != QLatin1String("Command Interval:"))
            EXPECT_TRUE(device.contains(P("Command Interval:", "01:02:05 HH:mm:ss")));
        // The last device's last line, fallback or not, is followed by the next heading.
        const qsizetype sensors = lines.indexOf(QStringLiteral("H|Sensors"));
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
    format.BeforeLine = [](const QString& line) {
        if (line.startsWith(QLatin1String("Measurement Interval:")))
            throw std::runtime_error("out of resources");
    };
    for (const char* name : {"report.rtf", "report.PDF"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QLatin1String(name));
        const TReportWriteResult result = WriteK9FXReport(path, image, {}, format);
        EXPECT_FALSE(result.Ok());
        EXPECT_EQ(result.Detail, QStringLiteral("out of resources"));
        EXPECT_FALSE(QFile::exists(path));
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
    const TReportWriteResult result = WriteK9FXReport(path, QByteArray(812, '\0'), {}, {});
    EXPECT_FALSE(result.Ok());
    EXPECT_TRUE(result.Detail.contains(QLatin1String("812")));
    EXPECT_FALSE(QFile::exists(path));
}

TEST(K9FXReport, PdfAndRtfShowTheTitleAndTheSectionsInOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("k9.Pdf"));
    const QString rtf = dir.filePath(QStringLiteral("k9.rTf"));
    ASSERT_TRUE(WriteK9FXReport(pdf, TypicalImage(), TypicalControls(), {}).Ok());
    ASSERT_TRUE(WriteK9FXReport(rtf, TypicalImage(), TypicalControls(), {}).Ok());

    const QString info = QString::fromUtf8(RunInstalledTool(QStringLiteral("pdfinfo"), {pdf}).Output);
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
        QStringList lines = reader.Text.split(QLatin1Char('\n'));
        for (QString& line : lines)
            line = line.trimmed();
        qsizetype at = -1;
        for (const QString& heading : order) {
            const qsizetype next = lines.indexOf(heading, at + 1);
            EXPECT_GT(next, at) << heading.toStdString();
            at = std::max(at, next);
        }
        EXPECT_FALSE(reader.Text.contains(QLatin1String("modem-secret")));
    }
}
