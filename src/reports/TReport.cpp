/*
 * Collects a report as an ordered list of blocks, paragraphs and tables, that the writers later
 * walk. Each block stores the style current when it is added, so a later style change does not
 * touch earlier lines. A report begins with StartReport, which discards what was collected before.
 */
#include "TReport.h"

#include <algorithm>

QStringList ReportFontFamilies()
{
    return {QStringLiteral("Lucida Console"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
            QStringLiteral("monospace")};
}

TReportFont ReportFont(TReportStyle style)
{
    switch (style) {
    case TReportStyle::Title:
        return {24, false, false};
    case TReportStyle::Heading:
        return {14, true, false};
    case TReportStyle::Section:
        return {12, false, true};
    case TReportStyle::Subsection:
        return {11, true, false};
    case TReportStyle::Label:
        return {10, true, false};
    case TReportStyle::Body:
        break;
    }
    // Body leaves the switch and gets this plain font.
    return {10, false, false};
}

int TReportTable::ColumnCount() const
{
    // Rows may differ in length; the longest one counts, and a table without rows gives 0.
    int count = 0;
    for (const QStringList& row : Rows)
        count = std::max(count, int(row.size()));
    return count;
}

void TReport::StartReport(const QString& title)
{
    FBlocks.clear();
    FTitle = title;
    // The title style stays current, so lines appended before the next style call are titles too.
    FCurrent = TReportStyle::Title;
    AppendLine(title);
}

void TReport::AddStyled(TReportStyle style, const QString& text)
{
    // Set before both lines, so the blank one takes the style's size as well: above a heading it
    // is 14 points high, above a label 10.
    FCurrent = style;
    AppendLine(QString());
    AppendLine(text);
}

void TReport::AddReportHeading(const QString& text)
{
    AddStyled(TReportStyle::Heading, text);
}

void TReport::AddReportSection(const QString& text)
{
    AddStyled(TReportStyle::Section, text);
}

void TReport::AddReportSubsection(const QString& text)
{
    AddStyled(TReportStyle::Subsection, text);
}

void TReport::AddReportLabel(const QString& text)
{
    AddStyled(TReportStyle::Label, text);
}

void TReport::AddReportLine()
{
    FCurrent = TReportStyle::Body;
}

void TReport::AppendLine(const QString& text)
{
    FBlocks.append(TReportParagraph{FCurrent, text});
}

void TReport::AppendTable(const QList<QStringList>& rows, bool hasHeader)
{
    FBlocks.append(TReportTable{FCurrent, rows, hasHeader});
}

QStringList TReport::PlainLines() const
{
    QStringList lines;
    for (const TReportBlock& block : FBlocks) {
        if (const auto* paragraph = std::get_if<TReportParagraph>(&block)) {
            lines.append(paragraph->Text);
            continue;
        }
        // A table without rows adds no line, while an empty paragraph adds an empty one.
        for (const QStringList& row : std::get<TReportTable>(block).Rows)
            lines.append(row.join(QLatin1Char('\t')));
    }
    return lines;
}
