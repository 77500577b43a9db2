/*
 * Writes reports to RTF and PDF files in temporary folders and reads them back with separate
 * programs, so the writers are not judged by their own code alone. FixtureReport supplies the
 * content and kOrderedTexts the texts that must survive, which ExpectInOrder looks up in the
 * extracted text. Other tests cover escaping, page breaks, failed writes and the replacement of an
 * existing file. The tools unrtf, pdftotext and pdfinfo must be installed for the read-back tests
 * to pass.
 */
#include "PdfWriter.h"
#include "RtfWriter.h"
#include "TReport.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace report_writers_test {

namespace {

// A report as the editors write one: every style, a padded body, a table and
// texts that need escaping.
TReport FixtureReport()
{
    TReport report;
    report.StartReport("Brellow Configuration Report");
    // AddReportLine returns to the body style. AppendLine uses whatever style is current, so
    // without this call the next line would take the style of the title or heading before it.
    report.AddReportLine();
    report.AppendLine("Site Name:        Station Zürich {North}");
    report.AddReportHeading("General Settings");
    report.AddReportLine();
    report.AppendLine("UTC Offset:       -3.5 h");
    report.AddReportSection("Logging Schedule");
    report.AddReportLine();
    report.AppendLine("Path:             C:\\Data\\Logs");
    report.AddReportSubsection("Sensor Channels");
    report.AddReportLine();
    // The degree sign here and the euro sign below lie outside ASCII, so they test the encoding in
    // table cells as well as in plain lines.
    report.AppendTable({{"Channel", "Name", "Unit"}, {"1", "Water Level", "m"}, {"2", "Temperature", "°C"}});
    report.AddReportLabel("Alarms");
    report.AddReportLine();
    report.AppendLine("Alarm 1:          500 € threshold");
    return report;
}

// Must follow the order of the texts in FixtureReport; changing a text there means changing it
// here. Most entries are only the value part of a line, so the padding between label and value,
// which a reader may collapse, does not matter.
const QStringList kOrderedTexts = {"Brellow Configuration Report",
                                   "Station Zürich {North}",
                                   "General Settings",
                                   "-3.5 h",
                                   "Logging Schedule",
                                   "C:\\Data\\Logs",
                                   "Sensor Channels",
                                   "Water Level",
                                   "°C",
                                   "Alarms",
                                   "500 € threshold"};

// Every text appears, each after the one before it.
void ExpectInOrder(const QString& text, const QStringList& parts)
{
    // The search resumes behind the last text found, so a text that occurs only earlier in the
    // document counts as missing.
    qsizetype from = 0;
    for (const QString& part : parts) {
        const qsizetype at = text.indexOf(part, from);
        EXPECT_GE(at, 0) << "missing or out of order: " << part.toStdString();
        // After a miss the position stays where it was, so the remaining texts are still checked
        // and one gap does not make all of them fail.
        if (at >= 0)
            from = at + part.size();
    }
}

// Hidden entries are listed too, so that a leftover temporary file with a leading dot is noticed.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

TEST(ReportWriters, RtfIsReadBackByAnotherReaderWithItsTextsInOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("report.rtf");
    const TReportWriteResult result = WriteRtf(FixtureReport(), path);
    ASSERT_TRUE(result.Ok()) << result.Detail.toStdString();
    EXPECT_TRUE(ReadAll(path).startsWith("{\\rtf1"));

    // unrtf's HTML output keeps the Unicode characters; Qt turns it to text.
    const TToolRun run = RunInstalledTool("unrtf", {"--html", path});
    // Output of a failed run would only produce misleading "missing" messages, so the test ends
    // here.
    ASSERT_EQ(run.ExitCode, 0);
    QTextDocument html;
    html.setHtml(QString::fromUtf8(run.Output));
    ExpectInOrder(html.toPlainText(), kOrderedTexts);
}

// The bytes may depend on the report alone; a creation time or a random identifier in the output
// would break this.
TEST(ReportWriters, TwoRunsGiveTheSameRtfBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(WriteRtf(FixtureReport(), dir.filePath("a.rtf")).Ok());
    ASSERT_TRUE(WriteRtf(FixtureReport(), dir.filePath("b.rtf")).Ok());
    const QByteArray first = ReadAll(dir.filePath("a.rtf"));
    // Two empty results would also compare equal, so the first is checked for content.
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(first, ReadAll(dir.filePath("b.rtf")));
}

TEST(ReportWriters, RtfTextEscapes)
{
    struct TCase {
        const char* Name;
        QString Text;
        QByteArray Rtf;
    };
    const TCase cases[] = {
        {"plain ASCII", "Site 1", "Site 1"},
        {"backslash", "C:\\Data", "C:\\\\Data"},
        {"braces", "{x}", "\\{x\\}"},
        {"Latin-1 letter", "Zü", "Z\\u252\\'3f"},
        {"euro sign", "€", "\\u8364\\'3f"},
        {"code unit above 0x7FFF is negative", QString(QChar(0xFFFD)), "\\u-3\\'3f"},
        {"character beyond the BMP as two halves", QString::fromUcs4(U"\U0001F600"), "\\u-10179\\'3f\\u-8704\\'3f"},
        {"tab and line break", "a\tb\nc", "a\\tab b\\line c"},
        {"other control characters dropped", QString("a") + QChar(7) + "b" + QChar(0x7F), "ab"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(RtfEscape(c.Text), c.Rtf);
    }
}

TEST(ReportWriters, PdfIsA4WithTitleCreatorAndItsTextsInOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("report.pdf");
    TPdfOptions options;
    // Only the creator is set through the options; the title that pdfinfo shows below has to come
    // from the report itself.
    options.Creator = "Vantelo3 test";
    const TReportWriteResult result = WritePdf(FixtureReport(), path, options);
    ASSERT_TRUE(result.Ok()) << result.Detail.toStdString();
    EXPECT_TRUE(ReadAll(path).startsWith("%PDF-"));

    // The final "-" sends the text to standard output, where the run captures it.
    const TToolRun text = RunInstalledTool("pdftotext", {"-enc", "UTF-8", path, "-"});
    ASSERT_EQ(text.ExitCode, 0);
    ExpectInOrder(QString::fromUtf8(text.Output), kOrderedTexts);

    const TToolRun info = RunInstalledTool("pdfinfo", {path});
    ASSERT_EQ(info.ExitCode, 0);
    const QString infoText = QString::fromUtf8(info.Output);
    // The line break in the pattern pins the end of the value, so a title with extra text behind
    // it fails.
    EXPECT_TRUE(infoText.contains(QRegularExpression("Title:\\s+Brellow Configuration Report\n"))) << infoText.toStdString();
    EXPECT_TRUE(infoText.contains(QRegularExpression("Creator:\\s+Vantelo3 test\n"))) << infoText.toStdString();
    // pdfinfo adds the paper name in brackets when the page size matches a known format.
    EXPECT_TRUE(infoText.contains("(A4)")) << infoText.toStdString();
}

TEST(ReportWriters, ALongReportRunsOverSeveralPages)
{
    TReport report;
    report.StartReport("Long");
    report.AddReportLine();
    for (int i = 0; i < 200; ++i)
        report.AppendLine(QString("Line %1").arg(i));
    QTemporaryDir dir;
    const QString path = dir.filePath("long.pdf");
    ASSERT_TRUE(WritePdf(report, path).Ok());
    const TToolRun text = RunInstalledTool("pdftotext", {"-enc", "UTF-8", path, "-"});
    const QString all = QString::fromUtf8(text.Output);
    EXPECT_TRUE(all.contains("Line 0"));
    // The last line must be there too; a writer that stopped after the first page would lose it.
    EXPECT_TRUE(all.contains("Line 199"));
    EXPECT_GE(all.count(QChar('\f')), 2); // pdftotext ends every page with a form feed
}

TEST(ReportWriters, AFolderThatCannotBeWrittenGivesAnErrorAndLeavesNothing)
{
    QTemporaryDir dir;
    // A regular file in the place of a folder makes creation fail on any account, whereas a folder
    // without write permission would not stop an administrator.
    ASSERT_TRUE(WriteAll(dir.filePath("plain-file"), "x"));
    struct TCase {
        const char* Name;
        QString Folder;
    };
    const TCase cases[] = {
        {"missing folder", dir.filePath("missing")},
        {"parent is a file", dir.filePath("plain-file")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString rtf = c.Folder + "/report.rtf";
        const QString pdf = c.Folder + "/report.pdf";
        const TReportWriteResult rtfResult = WriteRtf(FixtureReport(), rtf);
        const TReportWriteResult pdfResult = WritePdf(FixtureReport(), pdf);
        // Both writers have to report the same code for both causes, so a caller can handle them
        // alike.
        EXPECT_EQ(rtfResult.Code, TReportWriteCode::CannotCreate);
        EXPECT_EQ(pdfResult.Code, TReportWriteCode::CannotCreate);
        EXPECT_FALSE(rtfResult.Detail.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(rtf));
        EXPECT_FALSE(QFileInfo::exists(pdf));
    }
    // Looks at the parent folder as a whole: the missing folder must not have been created on the
    // way, and no temporary file may remain beside the plain file.
    EXPECT_EQ(Entries(dir.path()), QStringList{"plain-file"});
}

TEST(ReportWriters, AnOlderReportIsReplacedWholeAndNoTemporaryFileStays)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("report.rtf");
    // The old content is far longer than the new report, so writing over it without truncating
    // would leave a tail of x characters.
    ASSERT_TRUE(WriteAll(path, QByteArray(100000, 'x')));
    ASSERT_TRUE(WriteRtf(FixtureReport(), path).Ok());
    // The file must hold exactly what RenderRtf returns in memory, with nothing added or lost on
    // the way to disk.
    EXPECT_EQ(ReadAll(path), RenderRtf(FixtureReport()));
    EXPECT_EQ(Entries(dir.path()), QStringList{"report.rtf"});
}

// Every line of a report many pages long is printed once, on one page, in
// order: a line that met a page's foot was drawn on both pages. The styles
// change from line to line so the lines meet the feet at varied heights.
TEST(ReportWriters, EachLineOfALongPdfIsPrintedOnceInOrder)
{
    // A second margin moves the page foot, so the breaks fall on different lines than in the first
    // pass.
    for (const double margin : {12.7, 15.0}) {
        TReport report;
        report.StartReport("Long");
        QStringList expected;
        for (int i = 0; i < 400; ++i) {
            // Zero padding gives each line a tag of fixed length: 7 becomes "L007 value", and
            // left(4) keeps "L007". Without it the three-digit pattern below would miss the first
            // hundred lines.
            const QString line = QString("L%1 value").arg(i, 3, 10, QChar('0'));
            switch (i % 7) {
            case 0: report.AddReportHeading(line); break;
            case 3: report.AddReportSection(line); break;
            case 5: report.AddReportLabel(line); break;
            // The body style has to be chosen again each time, since the style of a preceding
            // heading, section or label would otherwise carry on.
            default: report.AddReportLine(); report.AppendLine(line); break;
            }
            expected << line.left(4);
        }
        QTemporaryDir dir;
        const QString path = dir.filePath("long.pdf");
        TPdfOptions options;
        options.MarginMm = margin;
        ASSERT_TRUE(WritePdf(report, path, options).Ok());
        const TToolRun text = RunInstalledTool("pdftotext", {"-enc", "UTF-8", path, "-"});
        ASSERT_EQ(text.ExitCode, 0);
        const QString all = QString::fromUtf8(text.Output);
        QStringList printed;
        // Collects each occurrence, so a line drawn on two pages appears twice and makes the lists
        // differ.
        for (const QRegularExpressionMatch& m : QRegularExpression("L\\d{3}").globalMatch(all))
            printed << m.captured();
        // Joined into one string, so that a failure shows the whole sequence around the gap or the
        // repeat.
        EXPECT_EQ(printed.join(QChar(' ')).toStdString(), expected.join(QChar(' ')).toStdString())
            << "margin " << margin;
        // Guards the test itself: with few pages there would be few page feet for a line to meet.
        EXPECT_GE(all.count(QChar('\f')), 6);
    }
}

} // namespace report_writers_test
