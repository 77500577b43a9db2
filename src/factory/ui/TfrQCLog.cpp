/*
 * Shows the QC rows of the manufacturing database in a table that can be narrowed by text and
 * exported. Initialise reads the rows once into FModel; the table looks at them through FFilter,
 * so typing in the box changes what is shown without another database read. The CSV export is
 * given that same filter.
 */
#include "TfrQCLog.h"

#include "FactoryViewActions.h"
#include "TManufacturingDb.h"
#include "TQcLogFilter.h"
#include "TQcLogModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

TfrQCLog::TfrQCLog(QWidget* owner)
    : TfrContentFrame(owner)
{
    auto* outer = new QVBoxLayout(this);
    pnlFilterPanel = new QWidget(this);
    pnlFilterPanel->setObjectName(QStringLiteral("pnlFilterPanel"));
    pnlFilterPanel->setFixedHeight(29);
    auto* top = new QHBoxLayout(pnlFilterPanel);
    top->setContentsMargins(4, 0, 4, 0);
    lblFilterText = new QLabel(QStringLiteral("Filter (Serial Number):"), pnlFilterPanel);
    lblFilterText->setObjectName(QStringLiteral("lblFilterText"));
    edtFilterText = new QLineEdit(pnlFilterPanel);
    edtFilterText->setObjectName(QStringLiteral("edtFilterText"));
    edtFilterText->setFixedWidth(99);
    btnExportCsv = new QPushButton(QStringLiteral("Export CSV..."), pnlFilterPanel);
    btnExportCsv->setObjectName(QStringLiteral("btnExportCsv"));
    top->addWidget(lblFilterText);
    top->addWidget(edtFilterText);
    top->addStretch(1);
    top->addWidget(btnExportCsv);
    outer->addWidget(pnlFilterPanel);

    FModel = new TQcLogModel(this);
    FFilter = new TQcLogFilter(this);
    FFilter->setSourceModel(FModel);
    dbgQCLog = new QTableView(this);
    dbgQCLog->setObjectName(QStringLiteral("dbgQCLog"));
    dbgQCLog->setModel(FFilter);
    dbgQCLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgQCLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The list's own order (highest serial number first) until a header is clicked.
    dbgQCLog->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting sorts at once by the header's current indicator, which is why the indicator
    // is set to -1 beforehand; otherwise the list would open sorted by a column.
    dbgQCLog->setSortingEnabled(true);
    // One width per model column, in column order. The loop runs to ColumnCount, so a column added
    // to the model needs an entry here.
    const int widths[] = {92, 128, 84, 87, 187};
    for (int c = 0; c < TQcLogModel::ColumnCount; ++c)
        dbgQCLog->setColumnWidth(c, widths[c]);
    // The QC Complete column is wide enough for the mark of a reservation
    // without a device, so that mark is read whole.
    const int reservedWidth = dbgQCLog->fontMetrics().horizontalAdvance(TQcLogModel::ReservedText()) + 16;
    // Replaces the width the loop set: a mark measuring 200 pixels asks for 216 and wins over any
    // listed width.
    dbgQCLog->setColumnWidth(TQcLogModel::QcCompleteTidy, std::max(widths[TQcLogModel::QcCompleteTidy], reservedWidth));
    outer->addWidget(dbgQCLog, 1);

    connect(edtFilterText, &QLineEdit::textChanged, this, [this] { edtFilterTextChange(); });
    connect(btnExportCsv, &QPushButton::clicked, this, [this] { btnExportCsvClick(); });
}

TfrQCLog::~TfrQCLog() = default;

void TfrQCLog::Initialise()
{
    // A failed read shows its message and leaves the model's rows as they were.
    auto rows = Database.Get().QcAuditRows();
    if (rows.Ok())
        FModel->SetRows(std::move(rows.Value()), WindowZone);
    else
        ShowFactoryMessage(WindowPrompter, rows.Error(), true);
    edtFilterText->setFocus();
}

void TfrQCLog::Clear()
{
    // The filter text stays and applies to rows loaded later.
    FModel->Clear();
}

void TfrQCLog::edtFilterTextChange()
{
    FFilter->SetText(edtFilterText->text());
}

void TfrQCLog::btnExportCsvClick()
{
    // Passing FFilter instead of FModel hands over the rows as filtered and sorted on screen.
    ExportListCsv(WindowPrompter, QStringLiteral("Export QC Log"), *FFilter);
}
