#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <variant>

// The six line kinds of a configuration report. Every one is set in the
// report font in black; they differ in size, weight and underline.
enum class TReportStyle { Title, Heading, Section, Subsection, Label, Body };

// How a style is drawn: size in points, bold, underlined.
struct TReportFont {
    int Points = 10;
    bool Bold = false;
    bool Underline = false;
};

// The report font's family, and the families tried after it where it is
// not installed (monospaced, so padded label columns line up).
[[nodiscard]] QStringList ReportFontFamilies();
[[nodiscard]] TReportFont ReportFont(TReportStyle style);

// One paragraph: a line of text in one style. An empty text is a blank line.
struct TReportParagraph {
    TReportStyle Style = TReportStyle::Body;
    QString Text;
};

// A table of text cells in the style that was current when it was added.
// Row 0 is drawn as the header when HasHeader is set.
struct TReportTable {
    TReportStyle Style = TReportStyle::Body;
    QList<QStringList> Rows;
    bool HasHeader = true;
    [[nodiscard]] int ColumnCount() const;
};

using TReportBlock = std::variant<TReportParagraph, TReportTable>;

// A configuration report, written line by line as the editors build it and
// rendered to RTF and PDF by the report writers. Like a rich edit, it keeps a
// current style: every style operation sets it before it adds its lines, and
// lines the caller appends afterwards take it until the next style operation.
class TReport final {
public:
    // Empties the report and adds the title as its first line.
    void StartReport(const QString& title);
    // Each adds a blank line, then the text, in its own style.
    void AddReportHeading(const QString& text);
    void AddReportSection(const QString& text);
    void AddReportSubsection(const QString& text);
    void AddReportLabel(const QString& text);
    // Switches to the body style and adds nothing.
    void AddReportLine();

    // Appends one line in the current style.
    void AppendLine(const QString& text);
    // Appends a table in the current style.
    void AppendTable(const QList<QStringList>& rows, bool hasHeader = true);

    [[nodiscard]] QString Title() const { return FTitle; }
    [[nodiscard]] TReportStyle CurrentStyle() const { return FCurrent; }
    [[nodiscard]] const QList<TReportBlock>& Blocks() const { return FBlocks; }
    // The report as plain text, one line per paragraph and table row (cells
    // separated by tabs), for previews and tests.
    [[nodiscard]] QStringList PlainLines() const;

private:
    void AddStyled(TReportStyle style, const QString& text);

    QString FTitle;
    TReportStyle FCurrent = TReportStyle::Body;
    QList<TReportBlock> FBlocks;
};
