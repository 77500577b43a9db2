#include "PdfWriter.h"

#include "TReport.h"
#include "VanteloVersion.h"

#include <QAbstractTextDocumentLayout>
#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <cmath>
#include <memory>

namespace {

// Half a device pixel: the band at a page's top and foot that a page's
// drawing leaves out, so that a line beginning right at the next page's top
// is not also drawn on this one.
constexpr qreal kPageEdge = 0.5;

QTextCharFormat CharFormat(TReportStyle style, bool forceBold = false)
{
    const TReportFont font = ReportFont(style);
    QTextCharFormat format;
    format.setFontFamilies(ReportFontFamilies());
    format.setFontFixedPitch(true);
    format.setFontPointSize(font.Points);
    format.setFontWeight(font.Bold || forceBold ? QFont::Bold : QFont::Normal);
    format.setFontUnderline(font.Underline);
    format.setForeground(Qt::black);
    return format;
}

void AddTable(QTextCursor& cursor, const TReportTable& table)
{
    const int columns = table.ColumnCount();
    if (columns == 0 || table.Rows.isEmpty())
        return;
    QTextTableFormat format;
    format.setBorder(0.5);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setCellPadding(2);
    format.setCellSpacing(0);
    QTextTable* grid = cursor.insertTable(int(table.Rows.size()), columns, format);
    for (int r = 0; r < table.Rows.size(); ++r) {
        const QStringList& row = table.Rows.at(r);
        for (int c = 0; c < columns && c < row.size(); ++c) {
            QTextCursor cell = grid->cellAt(r, c).firstCursorPosition();
            cell.insertText(row.at(c), CharFormat(table.Style, table.HasHeader && r == 0));
        }
    }
    cursor.movePosition(QTextCursor::End);
}

// Moves every line of the body that would cross a page's foot to the top of
// the next page, so that each line lies wholly on one page. The layout
// itself lets a line's block begin above the foot and end below it, and such
// a line was drawn on both pages.
void KeepLinesOnPages(QTextDocument& document, const QSizeF& page)
{
    const qreal height = page.height();
    for (bool moved = true; moved;) {
        moved = false;
        for (QTextBlock block = document.begin(); block.isValid() && !moved; block = block.next()) {
            if (document.frameAt(block.position()) != document.rootFrame())
                continue;  // table cells: the table keeps its own rows
            const QRectF rect = document.documentLayout()->blockBoundingRect(block);
            if (rect.height() >= height ||
                std::floor(rect.top() / height) == std::floor((rect.bottom() - kPageEdge) / height))
                continue;
            QTextBlockFormat format = block.blockFormat();
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(block).setBlockFormat(format);
            // Lay the whole document out again before looking further.
            document.setPageSize(QSizeF());
            document.setPageSize(page);
            moved = true;
        }
    }
}

} // namespace

QTextDocument* BuildReportDocument(const TReport& report)
{
    auto* document = new QTextDocument;
    document->setMetaInformation(QTextDocument::DocumentTitle, report.Title());
    QTextCursor cursor(document);
    bool first = true;
    for (const TReportBlock& block : report.Blocks()) {
        if (const auto* paragraph = std::get_if<TReportParagraph>(&block)) {
            const QTextCharFormat format = CharFormat(paragraph->Style);
            if (first)
                cursor.setBlockCharFormat(format);
            else
                cursor.insertBlock(QTextBlockFormat(), format);
            cursor.insertText(paragraph->Text, format);
        } else {
            AddTable(cursor, std::get<TReportTable>(block));
        }
        first = false;
    }
    return document;
}

TReportWriteResult WritePdf(const TReport& report, const QString& path, const TPdfOptions& options)
{
    const std::unique_ptr<QTextDocument> document(BuildReportDocument(report));
    return WriteReportFile(path, [&](QIODevice& device) {
        QPdfWriter writer(&device);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Portrait);
        writer.setPageMargins(QMarginsF(options.MarginMm, options.MarginMm, options.MarginMm, options.MarginMm),
                              QPageLayout::Millimeter);
        writer.setResolution(options.Resolution);
        writer.setTitle(options.Title.isEmpty() ? report.Title() : options.Title);
        writer.setCreator(options.Creator.isEmpty()
                              ? QStringLiteral("Vantelo3 %1").arg(QStringLiteral(VANTELO_VERSION_STRING))
                              : options.Creator);

        // Lay the text out in the writer's own units so point sizes are kept.
        document->documentLayout()->setPaintDevice(&writer);
        document->setDocumentMargin(0);
        const QRectF page = writer.pageLayout().paintRectPixels(writer.resolution());
        document->setPageSize(page.size());
        KeepLinesOnPages(*document, page.size());

        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        const int pages = document->pageCount();
        for (int p = 0; p < pages; ++p) {
            if (p > 0 && !writer.newPage())
                return false;
            painter.save();
            painter.translate(0, -p * page.height());
            document->drawContents(&painter, QRectF(0, p * page.height() + kPageEdge, page.width(),
                                                    page.height() - 2 * kPageEdge));
            painter.restore();
        }
        return painter.end();
    });
}
