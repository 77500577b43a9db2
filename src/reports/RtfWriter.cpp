/*
 * Builds a whole RTF document in memory from a report's blocks, then hands the bytes to the shared
 * file writer. The header comes first, because the font and colour that each block selects by
 * number are defined there. Each block then resets the formatting and sets its own, so none
 * depends on the one before. Report text goes through the escaping function, which keeps the
 * output 7-bit ASCII.
 */
#include "RtfWriter.h"

#include "TReport.h"

#include <QIODevice>

#include <algorithm>

namespace {

// A4 in twips, 20 mm margins.
constexpr int kPageWidthTwips = 11906;
constexpr int kPageHeightTwips = 16838;
constexpr int kMarginTwips = 1134;
// A monospaced character is about 0.6 em wide: 12 twips per point of size.
constexpr int kCharTwipsPerPoint = 12;
constexpr int kCellGapTwips = 108;

// RTF gives font sizes in half-points, so 10 points become \fs20. The closing space ends the last
// control word and is not printed; without it, text that follows could be read as part of that
// word.
QByteArray StyleWords(TReportStyle style, bool forceBold = false)
{
    const TReportFont font = ReportFont(style);
    QByteArray words = "\\f0\\cf1\\fs" + QByteArray::number(font.Points * 2);
    if (font.Bold || forceBold)
        words += "\\b";
    if (font.Underline)
        words += "\\ul";
    return words + ' ';
}

void RenderParagraph(QByteArray& out, const TReportParagraph& paragraph)
{
    out += "\\pard\\plain" + StyleWords(paragraph.Style) + RtfEscape(paragraph.Text) + "\\par\n";
}

void RenderTable(QByteArray& out, const TReportTable& table)
{
    const int columns = table.ColumnCount();
    if (columns == 0)
        return;
    // Column widths are estimated from the character count, as the font is monospaced. At 10
    // points a character takes 120 twips, so a column whose longest cell has 5 characters gets 6 *
    // 120 + 2 * 108 = 936 twips.
    const int charTwips = ReportFont(table.Style).Points * kCharTwipsPerPoint;
    QList<int> rightEdges;
    int edge = 0;
    for (int c = 0; c < columns; ++c) {
        // Starting at 1 keeps a column of empty cells from collapsing.
        qsizetype widest = 1;
        for (const QStringList& row : table.Rows)
            widest = std::max(widest, c < row.size() ? row.at(c).size() : 0);
        edge += int(widest + 1) * charTwips + 2 * kCellGapTwips;
        // \cellx takes the distance of a cell's right edge from the table's left, not its width,
        // hence the running sum.
        rightEdges.append(edge);
    }
    const QByteArray border = "\\brdrs\\brdrw10";
    for (int r = 0; r < table.Rows.size(); ++r) {
        const QStringList& row = table.Rows.at(r);
        out += "\\trowd\\trgaph" + QByteArray::number(kCellGapTwips) + "\\trleft0";
        // Border words apply to the next \cellx, so they must come before it.
        for (int right : rightEdges)
            out += "\\clbrdrt" + border + "\\clbrdrl" + border + "\\clbrdrb" + border + "\\clbrdrr" + border +
                   "\\cellx" + QByteArray::number(right);
        out += "\n\\pard\\plain\\intbl";
        const bool header = table.HasHeader && r == 0;
        // A row shorter than the widest one is filled up with empty cells, to match the number of
        // \cellx edges declared above. The braces keep the bold of a header cell from reaching the
        // next cell.
        for (int c = 0; c < columns; ++c)
            out += "{" + StyleWords(table.Style, header) + RtfEscape(c < row.size() ? row.at(c) : QString()) +
                   "}\\cell";
        out += "\\row\n";
    }
    // A paragraph after the table closes it for every reader.
    out += "\\pard\\plain" + StyleWords(table.Style) + "\\par\n";
}

} // namespace

QByteArray RtfEscape(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t unit = ch.unicode();
        if (unit == u'\\' || unit == u'{' || unit == u'}') {
            out += '\\';
            out += char(unit);
        } else if (unit == u'\t') {
            out += "\\tab ";
        } else if (unit == u'\n') {
            // Tested before the control characters below, which would otherwise drop it. A
            // carriage return is dropped there, so CR LF gives a single line break.
            out += "\\line ";
        } else if (unit < 0x20 || unit == 0x7F) {
            continue;
        } else if (unit < 0x80) {
            out += char(unit);
        } else {
            // \uN takes a signed 16-bit number, followed by one fallback
            // character ("?", written as a hex escape so that no reader takes
            // it for part of the next word). Characters beyond the BMP go as
            // their two UTF-16 halves.
            out += "\\u" + QByteArray::number(int(qint16(unit))) + "\\'3f";
        }
    }
    return out;
}

QByteArray RenderRtf(const TReport& report)
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n";
    out += "{\\fonttbl{\\f0\\fmodern\\fcharset0 " + RtfEscape(ReportFontFamilies().constFirst()) + ";}}\n";
    out += "{\\colortbl;\\red0\\green0\\blue0;}\n";
    out += "{\\info{\\title " + RtfEscape(report.Title()) + "}}\n";
    out += "\\paperw" + QByteArray::number(kPageWidthTwips) + "\\paperh" + QByteArray::number(kPageHeightTwips) +
           "\\margl" + QByteArray::number(kMarginTwips) + "\\margr" + QByteArray::number(kMarginTwips) + "\\margt" +
           QByteArray::number(kMarginTwips) + "\\margb" + QByteArray::number(kMarginTwips) + "\n";
    for (const TReportBlock& block : report.Blocks()) {
        if (const auto* paragraph = std::get_if<TReportParagraph>(&block))
            RenderParagraph(out, *paragraph);
        else
            RenderTable(out, std::get<TReportTable>(block));
    }
    out += "}\n";
    return out;
}

TReportWriteResult WriteRtf(const TReport& report, const QString& path)
{
    const QByteArray bytes = RenderRtf(report);
    // A short write returns false, which WriteReportFile reports as CannotWrite.
    return WriteReportFile(path, [&bytes](QIODevice& device) { return device.write(bytes) == bytes.size(); });
}
