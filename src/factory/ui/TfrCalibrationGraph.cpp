/*
 * Lists a logger's service log and draws the calibration entry the user double-clicks. Initialise
 * reads the log over the link, and each entry goes into FGraph and then into the log table. A
 * double-click passes the row's number to FGraph, whose view of the entry fills the sample table
 * and the two chart lines; the chart can then be saved as a PDF. The row number is the only tie
 * between table and FGraph, so both must be cleared and filled together.
 */
#include "TfrCalibrationGraph.h"
#include "BenchTexts.h"
#include "FormatText.h"
#include "ResultCode.h"

#include "ChartPlot.h"
#include "Prompter.h"
#include "RegionalText.h"
#include "TLoggerCommunication.h"
#include "TServicePointModel.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The measured line and its points share one colour, while the logger's points are darker than its
// line. Red replaces either point colour on a flagged point.
const QColor kMeasuredColour(0x0C, 0x63, 0xE7);
const QColor kLoggerColour(0x31, 0xB3, 0x11);
const QColor kFlaggedColour(Qt::red);
const QColor kLoggerPointColour(0x00, 0x80, 0x00);

// These are the positions of the lines in the plot, so they must follow the order of the AddLine
// calls in the constructor.
constexpr int kMeasuredLine = 0;
constexpr int kLoggerLine = 1;
} // namespace

TfrCalibrationGraph::TfrCalibrationGraph(QWidget* owner)
    : TfrContentFrame(owner)
{
    auto* outer = new QVBoxLayout(this);
    Panel1 = new QGroupBox(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    outer->addWidget(Panel1);
    auto* layout = new QHBoxLayout(Panel1);

    strgServiceLog = new QTableWidget(0, 3, Panel1);
    strgServiceLog->setObjectName(QStringLiteral("strgServiceLog"));
    strgServiceLog->setHorizontalHeaderLabels(
        {QStringLiteral("TimeStamp"), QStringLiteral("Code"), QStringLiteral("Data")});
    strgServiceLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    strgServiceLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    strgServiceLog->setColumnWidth(0, 160);
    strgServiceLog->setColumnWidth(1, 80);
    strgServiceLog->setColumnWidth(2, 308);
    strgServiceLog->setMinimumWidth(416);
    layout->addWidget(strgServiceLog);
    // Grid rows count from 1 below the title row, as the entries do.
    connect(strgServiceLog, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { strgServiceLogDblClick(row + 1); });

    pgcData = new QTabWidget(Panel1);
    pgcData->setObjectName(QStringLiteral("pgcData"));
    layout->addWidget(pgcData, 1);

    tbsDataPlot = new QWidget(pgcData);
    tbsDataPlot->setObjectName(QStringLiteral("tbsDataPlot"));
    auto* plotLayout = new QVBoxLayout(tbsDataPlot);
    TChartOptions chart;
    chart.ObjectName = QStringLiteral("chrtCalib");
    chart.Title = QStringLiteral("Calibration Values");
    chart.Antialiased = true;
    FPlot = MakeChartPlot(tbsDataPlot, chart);
    // In object bounding mode the coordinates run from 0 to 1 across the painted area, so this
    // shades from top to bottom at any chart size.
    QLinearGradient back(0, 0, 0, 1);
    back.setCoordinateMode(QGradient::ObjectBoundingMode);
    back.setColorAt(0, QColor(0xEA, 0xEA, 0xEA));
    back.setColorAt(1, Qt::white);
    FPlot->SetPlotBackground(back);
    TChartLineStyle measured;
    measured.Name = QStringLiteral("Measured");
    measured.Colour = kMeasuredColour;
    measured.PointsShown = true;
    FPlot->AddLine(measured);
    TChartLineStyle logger;
    logger.Name = QStringLiteral("Logger");
    logger.Colour = kLoggerColour;
    logger.PointsShown = true;
    FPlot->AddLine(logger);
    FPlot->SetAxisTitle(TChartAxis::X, QStringLiteral("Input/Ouput Pairs"));
    FPlot->SetAxisTitle(TChartAxis::Y, QStringLiteral("Nominal"));
    plotLayout->addWidget(FPlot->View(), 1);
    btnPdf = new QPushButton(QStringLiteral("Save Graph to PDF"), tbsDataPlot);
    btnPdf->setObjectName(QStringLiteral("btnPdf"));
    plotLayout->addWidget(btnPdf);
    connect(btnPdf, &QPushButton::clicked, this, &TfrCalibrationGraph::btnPdfClick);
    pgcData->addTab(tbsDataPlot, QStringLiteral("Chart"));

    tbsDataGrid = new QWidget(pgcData);
    tbsDataGrid->setObjectName(QStringLiteral("tbsDataGrid"));
    auto* gridLayout = new QVBoxLayout(tbsDataGrid);
    strgCalibValues = new QTableWidget(0, 3, tbsDataGrid);
    strgCalibValues->setObjectName(QStringLiteral("strgCalibValues"));
    strgCalibValues->setEditTriggers(QAbstractItemView::NoEditTriggers);
    strgCalibValues->setColumnWidth(0, 132);
    strgCalibValues->setColumnWidth(1, 80);
    gridLayout->addWidget(strgCalibValues);
    pgcData->addTab(tbsDataGrid, QStringLiteral("Samples"));
    // The page opens on the samples although the chart is the first tab, so the chart may not have
    // been laid out when it is saved; SaveChartPdf allows for that.
    pgcData->setCurrentWidget(tbsDataGrid);
}

TfrCalibrationGraph::~TfrCalibrationGraph() = default;

void TfrCalibrationGraph::Initialise()
{
    Status(QStringLiteral("Fetching Calibration from Logger"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Emptied together with FGraph, also when there is no link, so no old row can point at an
    // entry that is gone.
    strgServiceLog->setRowCount(0);
    FGraph.Clear();
    QString failure;
    if (LoggerComms && LoggerComms->Connected()) {
        TServiceLogHandler handler;
        // AddEntry has to run first: the table row is made from the last row FGraph then holds.
        handler.OnEntryComplete = [this](const TServiceLogEntry& entry, const QString& text) {
            FGraph.AddEntry(entry, text);
            AddLogRow(FGraph.Rows().back());
        };
        const TResultCode result = ReadServiceLog(*LoggerComms, handler, QLocale().decimalPoint().at(0));
        // LoggerComms is tested again because the link may have gone during the read, and
        // CloseLink is called through it.
        if (result != TResultCode::Done && LoggerComms) {
            // Closed on purpose through the link's own closer: a log that
            // cannot be read is no lost connection, and a reconnection would
            // only show this view and fail again. What failed stays in the
            // status bar; a cancel was told by whoever cancelled.
            if (result != TResultCode::Cancelled)
                failure = FormatText(Tr(Benchstr::ServiceLogUnread), {ResultText(result)});
            if (!failure.isEmpty())
                Status(failure);
            LoggerComms->CloseLink();
        }
    }
    // Override cursors stack, so each one set needs one restore; a return added between the two
    // would leave the wait cursor on.
    QApplication::restoreOverrideCursor();
    // A cancelled read leaves failure empty, so the status bar is cleared as after a good read.
    if (failure.isEmpty())
        Status(QString());
}

void TfrCalibrationGraph::AddLogRow(const TServiceLogGraph::TRow& row)
{
    // The row count before the insert is the new row's index, which keeps the table in the order
    // the entries arrive.
    const int r = strgServiceLog->rowCount();
    strgServiceLog->insertRow(r);
    // The stored time is wall-clock time: shown as its fields, no zone; AM/PM
    // stays where the regional settings use it.
    const QLocale locale;
    const QString time = locale.toString(row.Time.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(row.Time.time(), LongTimeFormatWithoutZone(locale));
    strgServiceLog->setItem(r, 0, new QTableWidgetItem(time));
    strgServiceLog->setItem(r, 1, new QTableWidgetItem(row.CodeName));
    strgServiceLog->setItem(r, 2, new QTableWidgetItem(row.Data));
}

void TfrCalibrationGraph::strgServiceLogDblClick(int row)
{
    // Row 1 is the first entry, as the caller adds 1 to the table's own index; 0 would be the
    // title row.
    if (row < 1)
        return;
    // Cleared before the entry is looked up, so one that has no view leaves the sample table
    // empty.
    strgCalibValues->setRowCount(0);
    // An output entry is shown with its third column and the logger line hidden, and the logger's
    // values named on the X axis. Both settings are made on each double-click, so an input entry
    // after an output one gets them back.
    const bool output = FGraph.IsOutputRow(row);
    strgCalibValues->setColumnHidden(2, output);
    FPlot->SetLineShown(kLoggerLine, !output);
    FPlot->SetLegendShown(false);
    FPlot->SetAxisTitle(TChartAxis::X, output ? QStringLiteral("Logger") : QStringLiteral("Input/Output Pairs"));
    const std::optional<TServiceLogGraph::TEntryView> view = FGraph.Show(row);
    if (!view)
        return;
    FPlot->SetAxisRange(TChartAxis::X, 0, view->XMax);
    // The view may give its Y limits in falling order: 20 and 4 become the range 4 to 20. The
    // ticks below still start from YMin as given.
    FPlot->SetAxisRange(TChartAxis::Y, std::min(view->YMin, view->YMax), std::max(view->YMin, view->YMax));
    // An entry without a step gets the axis's even ticks back, not the
    // previous entry's.
    FPlot->SetAxisTicks(TChartAxis::Y, view->YMin, view->YStep);
    for (const std::vector<double>& sample : view->Samples) {
        const int r = strgCalibValues->rowCount();
        strgCalibValues->insertRow(r);
        for (size_t col = 0; col < sample.size(); ++col)
            strgCalibValues->setItem(r, int(col), new QTableWidgetItem(ServicePointText(sample[col])));
    }
    // Builds points and colours side by side, one colour for each point, so the two lists stay the
    // same length.
    const auto plot = [this](int line, const std::vector<TServiceLogGraph::TPoint>& points, const QColor& normal) {
        QList<QPointF> xy;
        QList<QColor> colours;
        for (const TServiceLogGraph::TPoint& p : points) {
            xy.append(QPointF(p.X, p.Y));
            colours.append(p.Flagged ? kFlaggedColour : normal);
        }
        FPlot->SetLinePoints(line, xy, colours);
    };
    plot(kMeasuredLine, view->Measured, kMeasuredColour);
    plot(kLoggerLine, view->Logger, kLoggerPointColour);
}

void TfrCalibrationGraph::btnPdfClick()
{
    if (!WindowPrompter)
        return;
    QString path = WindowPrompter->SaveFileName(QString(), QStringLiteral("CalibrationGraph.pdf"),
                                                QStringLiteral("PDF (*.pdf)"));
    // An empty path means that no file was chosen, so nothing is written and nothing is said.
    if (path.isEmpty())
        return;
    // The ending is tested without regard to case: "graph.PDF" stays as it is, while "graph.txt"
    // becomes "graph.txt.pdf".
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QLatin1String(".pdf");
    if (!SaveChartPdf(path))
        WindowPrompter->ShowError(QStringLiteral("Unable to save the graph to ") + path);
}

bool TfrCalibrationGraph::SaveChartPdf(const QString& path)
{
    QPdfWriter writer(path);
    // Size and orientation are set before the painter begins, because the first page takes its
    // layout at that moment.
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setTitle(QStringLiteral("Calibration Values"));
    writer.setCreator(QStringLiteral("Vantelo3"));
    // Declared after the writer so that it is destroyed first; a painter must not outlive the
    // device it paints on.
    QPainter painter;
    // Fails when the file cannot be opened for writing, which the caller reports with the path.
    if (!painter.begin(&writer))
        return false;
    QWidget* view = FPlot->View();
    // A chart never laid out can be too small to draw well, so a view under 200 wide is given 800
    // by 500. Only the width is tested.
    if (view->size().width() < 200)
        view->resize(800, 500);
    FPlot->RenderInto(painter, QRectF(painter.viewport()));
    // Ended explicitly, since this completes the document and its result tells the caller whether
    // to show an error.
    return painter.end();
}
