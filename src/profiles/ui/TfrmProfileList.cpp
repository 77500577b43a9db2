#include "TfrmProfileList.h"
#include "FormBuddies.h"

#include <algorithm>

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include "FormPosition.h"
#include "GridRows.h"
#include "Prompter.h"
#include "TProfileCatalogue.h"
#include "texts/Loggerprofilestrings.h"

namespace {
constexpr int kNameColumn = 0;
constexpr int kSerialColumn = 1;
constexpr int kConnectionColumn = 2;
} // namespace

TfrmProfileList::TfrmProfileList(QWidget* owner, TPrompter& prompter, QString baseFolder)
    : QDialog(owner), FPrompter(prompter), FBaseFolder(std::move(baseFolder))
{
    setObjectName(QStringLiteral("frmProfileList"));
    setWindowTitle(QStringLiteral("Choose Datalogger"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    grdProfiles = new QTableWidget(0, 3, this);
    grdProfiles->setObjectName(QStringLiteral("grdProfiles"));
    grdProfiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdProfiles->setSelectionMode(QAbstractItemView::SingleSelection);
    grdProfiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdProfiles->verticalHeader()->setVisible(false);
    grdProfiles->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grdProfiles->horizontalHeader()->setStretchLastSection(true);
    grdProfiles->setColumnWidth(kNameColumn, 120);
    grdProfiles->setColumnWidth(kSerialColumn, 132);
    grdProfiles->setColumnWidth(kConnectionColumn, 182);
    grdProfiles->setContextMenuPolicy(Qt::CustomContextMenu);

    actDelete = new QAction(QStringLiteral("Delete this Profile"), this);
    actDelete->setObjectName(QStringLiteral("actDelete"));
    pumProfiles = new QMenu(this);
    pumProfiles->setObjectName(QStringLiteral("pumProfiles"));
    pumProfiles->addAction(actDelete);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    connect(grdProfiles, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) {
                grdProfilesSelectCell(row);
                UpdateOK();
            });
    connect(grdProfiles, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        grdProfilesMouseMove(grdProfiles->rowAt(at.y()));
        actDeleteUpdate();
        pumProfiles->popup(grdProfiles->viewport()->mapToGlobal(at));
    });
    connect(actDelete, &QAction::triggered, this, &TfrmProfileList::actDeleteExecute);
    // A double click on a profile opens it, as OK does.
    connect(grdProfiles, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        grdProfilesSelectCell(row);
        btnOKClick();
    });
    connect(btnOK, &QPushButton::clicked, this, &TfrmProfileList::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* column = new QVBoxLayout(this);
    column->addWidget(grdProfiles, 1);
    column->addLayout(buttons);
    resize(QSize(470, 300));
    // Every field is named after its label for a screen reader.
    GiveFormLabelsBuddies(this);
}

void TfrmProfileList::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TfrmProfileList::done(int result)
{
    SaveFormPosition(this);
    QDialog::done(result);
}

void TfrmProfileList::FormShow()
{
    RestoreFormPosition(this);
    grdProfiles->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Serial No."),
                                            QStringLiteral("Connection")});
    const TProfileCatalogue catalogue(FBaseFolder);
    FRows = ProfileChooserRows(catalogue);
    ProfileKeys.clear();
    for (const TProfileRow& row : FRows)
        ProfileKeys << row.Key;
    FillGrid();
}

void TfrmProfileList::FillGrid()
{
    grdProfiles->setRowCount(int(FRows.size()));
    for (int r = 0; r < grdProfiles->rowCount(); ++r) {
        const TProfileRow* row = RowAt(r);
        const QString cells[] = {row ? row->Name : QString(), row ? row->SerialNo : QString(),
                                 row ? row->Connection : QString()};
        for (int c = 0; c < 3; ++c)
            grdProfiles->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    grdProfiles->setCurrentCell(FRows.empty() ? -1 : 0, 0);
    SelectedRow = FRows.empty() ? -1 : 0;
    UpdateOK();
}

void TfrmProfileList::UpdateOK()
{
    btnOK->setEnabled(RowAt(SelectedRow) != nullptr);
}

const TProfileRow* TfrmProfileList::RowAt(int row) const
{
    return row >= 0 && row < int(FRows.size()) ? &FRows[size_t(row)] : nullptr;
}

QString TfrmProfileList::SelectedName() const
{
    const TProfileRow* row = RowAt(SelectedRow);
    return row ? row->Name : QString();
}

QString TfrmProfileList::SelectedSerialNo() const
{
    const TProfileRow* row = RowAt(SelectedRow);
    return row ? row->SerialNo : QString();
}

QString TfrmProfileList::SelectedKey() const
{
    const TProfileRow* row = RowAt(SelectedRow);
    return row ? row->Key : QString();
}

void TfrmProfileList::grdProfilesSelectCell(int row)
{
    SelectedRow = row;
}

void TfrmProfileList::grdProfilesMouseMove(int row)
{
    MouseRow = row;
}

void TfrmProfileList::actDeleteUpdate()
{
    // The pop-up works on the row that was right-clicked only when that row
    // is the selected one.
    actDelete->setEnabled(MouseRow == SelectedRow && RowAt(SelectedRow) != nullptr);
}

void TfrmProfileList::actDeleteExecute()
{
    const TProfileRow* row = RowAt(SelectedRow);
    if (!row)
        return;
    // What is deleted is copied now: the question and the wait for the
    // profile list let events run, and nothing they change (the rows, the
    // selection) is read after them.
    const TProfileRow chosen = *row;
    if (FPrompter.ShowMessageBox(Tr(Loggerprofilestrings::DeleteProfileConfirm), TDialogType::Warning,
                                 TButton::YesNo)
        != TModalResult::Yes)
        return;
    // Who has the profile open is asked once the Delete holds the profile
    // list and the profile's folder, not before its wait for them: another
    // window or run may take the profile up, or let it go, meanwhile.
    TProfileCatalogue catalogue(FBaseFolder);
    bool refused = false;
    const bool deleted = DeleteChosenProfile(catalogue, chosen, [this, &chosen, &refused] {
        const QString why = RefuseDelete ? RefuseDelete(chosen) : QString();
        refused = !why.isEmpty();
        return why;
    });
    if (!deleted) {
        const QString shown = chosen.Name.isEmpty() ? chosen.Key : chosen.Name;
        FPrompter.ShowError(refused ? catalogue.LastError()
                                    : QStringLiteral("The profile \"%1\" was not deleted. %2.")
                                          .arg(shown, catalogue.LastError().isEmpty()
                                                          ? QStringLiteral("It could not be removed")
                                                          : catalogue.LastError()));
    }
    if (deleted) {
        // The row of the profile deleted goes, wherever it now stands.
        const auto gone = std::find_if(FRows.begin(), FRows.end(),
                                       [&chosen](const TProfileRow& r) { return r.Key == chosen.Key; });
        if (gone != FRows.end()) {
            const int removed = int(gone - FRows.begin());
            FRows.erase(gone);
            DeleteGridRow(grdProfiles, removed);
            SelectedRow = grdProfiles->currentRow();
            UpdateOK();
            return;
        }
    }
    // Part of it may be gone: show the catalogue as it now stands.
    FRows = ProfileChooserRows(catalogue);
    FillGrid();
}

void TfrmProfileList::btnOKClick()
{
    // Nothing is written back to the catalogue: the caller opens the chosen
    // profile by the selected row's cells.
    if (RowAt(SelectedRow))
        accept();
}
