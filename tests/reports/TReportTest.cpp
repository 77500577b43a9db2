/*
 * Builds reports through the TReport calls and checks the blocks they leave, and for sizes and
 * weights the RTF rendered from them. The report carries a current style: StartReport, the heading
 * calls and AddReportLine set it, and AppendLine and AppendTable stamp it on what they add. The
 * order of calls therefore decides how a line looks, which most of these tests pin down.
 */
#include "TReport.h"

#include "RtfWriter.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace t_report_test {

namespace {

struct TStyledLine {
    TReportStyle Style;
    QString Text;
};

// Returns the paragraphs only; tables are other alternatives of the block variant and are skipped,
// so indexes here do not match those of Blocks().
QList<TStyledLine> Lines(const TReport& report)
{
    QList<TStyledLine> lines;
    for (const TReportBlock& block : report.Blocks())
        if (const auto* paragraph = std::get_if<TReportParagraph>(&block))
            lines.append({paragraph->Style, paragraph->Text});
    return lines;
}

} // namespace

TEST(TReport, EveryStyleIsWrittenInItsSizeAndWeight)
{
    TReport report;
    report.StartReport("TitleText");
    report.AddReportHeading("HeadingText");
    report.AddReportSection("SectionText");
    report.AddReportSubsection("SubsectionText");
    report.AddReportLabel("LabelText");
    report.AddReportLine();
    report.AppendLine("BodyText");
    // Searching by line relies on the renderer putting each paragraph on a line of its own.
    const QList<QByteArray> rtf = RenderRtf(report).split('\n');

    // RTF sizes are in half points.
    struct TCase {
        const char* Text;
        QByteArray Words;
    };
    const TCase cases[] = {
        {"TitleText", "\\fs48 "},     {"HeadingText", "\\fs28\\b "}, {"SectionText", "\\fs24\\ul "},
        {"SubsectionText", "\\fs22\\b "}, {"LabelText", "\\fs20\\b "},   {"BodyText", "\\fs20 "},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        // The \pard test limits the search to paragraph lines. The match is case-sensitive, which
        // keeps "SectionText" from being found inside "SubsectionText".
        const auto line = std::find_if(rtf.begin(), rtf.end(), [&](const QByteArray& l) {
            return l.startsWith("\\pard") && l.contains(c.Text);
        });
        ASSERT_NE(line, rtf.end());
        // The format words must stand directly before the text, and the space that ends them
        // belongs to the last control word. \fs48 is 24 points.
        EXPECT_TRUE(line->contains("\\f0\\cf1" + c.Words + c.Text)) << line->toStdString();
    }
    EXPECT_TRUE(RenderRtf(report).contains("{\\fonttbl{\\f0\\fmodern\\fcharset0 Lucida Console;}}"));
}

TEST(TReport, EachStyleOperationAddsOneBlankLineThenItsText)
{
    TReport report;
    report.StartReport("Site report");
    report.AddReportLine();
    report.AppendLine("Serial: 1234");
    report.AddReportHeading("General");
    report.AddReportSection("Logging");
    report.AddReportSubsection("Sensor 1");
    report.AddReportLabel("Scaling");
    report.AddReportLine();
    report.AppendLine("Multiplier: 1.0");

    const QList<TStyledLine> lines = Lines(report);
    // The blank line already carries the new style, so its height follows the heading below it.
    // The title gets no blank line, and AddReportLine adds none either: it only changes the style.
    const QList<TStyledLine> expected = {
        {TReportStyle::Title, "Site report"},
        {TReportStyle::Body, "Serial: 1234"}, // directly under the title
        {TReportStyle::Heading, ""},           {TReportStyle::Heading, "General"},
        {TReportStyle::Section, ""},           {TReportStyle::Section, "Logging"},
        {TReportStyle::Subsection, ""},        {TReportStyle::Subsection, "Sensor 1"},
        {TReportStyle::Label, ""},             {TReportStyle::Label, "Scaling"},
        {TReportStyle::Body, "Multiplier: 1.0"},
    };
    // Must stop on a difference, because the loop indexes both lists with the same counter.
    ASSERT_EQ(lines.size(), expected.size());
    for (int i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].Style, expected[i].Style);
        EXPECT_EQ(lines[i].Text, expected[i].Text);
    }
}

TEST(TReport, LinesAfterASectionKeepItsStyleUntilTheBodyStyleIsChosen)
{
    TReport report;
    report.StartReport("R");
    report.AddReportSection("Alarms");
    report.AppendLine("Alarm 1: off");
    report.AppendTable({{"Alarm", "State"}, {"1", "off"}});
    EXPECT_EQ(Lines(report).constLast().Style, TReportStyle::Section);
    // A table keeps the style that was current when it was added, just as a paragraph does.
    EXPECT_EQ(std::get<TReportTable>(report.Blocks().constLast()).Style, TReportStyle::Section);
}

// StartReport clears paragraphs, tables and the former title, so one TReport object can be used
// again.
TEST(TReport, StartingAgainLeavesOnlyTheNewTitle)
{
    TReport report;
    report.StartReport("Old");
    report.AddReportHeading("Old heading");
    report.AppendTable({{"a"}});
    report.StartReport("New");
    EXPECT_EQ(report.PlainLines(), QStringList{"New"});
    EXPECT_EQ(report.Title(), "New");
}

} // namespace t_report_test
