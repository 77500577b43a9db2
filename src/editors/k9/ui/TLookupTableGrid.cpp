/*
 * Edits a lookup table as rows of input and output text, moves it to and from rating files, and
 * tracks whether it differs from the bytes in the image. Rows enter through SetRows and leave
 * through Rows; a cell may also stand for stored bits that its text cannot express, and it does so
 * while it is marked held. User changes end in Edit, which tells OnEdited, while FFilling keeps
 * the code's own cell changes from doing so. The free functions at the end keep each table's edit
 * state in the binder under the name of its view. They settle whether an edit has led back to
 * known bytes or leaves something to write.
 */
#include "TLookupTableGrid.h"

#include "TImageBinder.h"
#include "HeldValues.h"
#include "RegionalText.h"

#include "Prompter.h"
#include "Registry.h"
#include "TGridCellDelegate.h"
#include "FormatText.h"
#include "Texts.h"
#include "texts/Cfgstr.h"
#include "SaveFileCommit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace {

const QString kFolderValue = QStringLiteral("RatingTblManualDirectory");
const QString kFilter = QStringLiteral(
    "Torvesk Solutions Rating Table (*.tbl);;Torvesk Solutions Rating Table (*.csv)");
constexpr int kInputColumnWidth = 88;
// The text a held cell showed for the value the logger stores.
constexpr int kHeldOfferRole = kHeldCellRole + 1;
// The bits the logger stores for a held cell, which it stands for while held.
constexpr int kHeldBitsRole = kHeldCellRole + 2;

// A cell without an item reads as empty text, the same as an item with nothing typed in it.
QString CellText(const QTableWidget& grid, int row, int column)
{
    const QTableWidgetItem* item = grid.item(row, column);
    return item ? item->text() : QString();
}

// The stored bits a cell stands for: those it was filled with, while it is held.
std::optional<quint32> HeldBits(const QTableWidget& grid, int row, int column)
{
    // The bits stay on the item after the user types over it, so the held mark, and not the
    // presence of bits, decides whether they count. Once the mark returns, the same bits apply
    // again.
    const QTableWidgetItem* item = grid.item(row, column);
    if (!item || !IsHeldCell(grid.model()->index(row, column)))
        return std::nullopt;
    const QVariant bits = item->data(kHeldBitsRole);
    return bits.isValid() ? std::optional<quint32>(bits.toUInt()) : std::nullopt;
}

} // namespace

TLookupTableGrid::TLookupTableGrid(TNames names, TModel model, std::function<TPrompter&()> prompter, QWidget* parent)
    : QWidget(parent), FModel(std::move(model)), FCheckSuffix(std::move(names.CheckSuffix)), FPrompter(std::move(prompter))
{
    setObjectName(QLatin1String(names.Grid));
    auto* layout = new QVBoxLayout(this);
    FGrid = new QTableWidget(0, 2, this);
    FGrid->setObjectName(QLatin1String(names.View));
    FGrid->setHorizontalHeaderLabels({QStringLiteral("Input"), QStringLiteral("Output")});
    FGrid->setColumnWidth(0, kInputColumnWidth);
    FGrid->horizontalHeader()->setStretchLastSection(true);
    // Rows stay in the order of the table they stand for; only Sort reorders them, and it reports
    // that as an edit.
    FGrid->setSortingEnabled(false);
    // Both columns are numbers, typed in the regional form the table is read in.
    auto* cells = new TGridCellDelegate(FModel.Locale, FGrid);
    cells->SetNumberColumn(0);
    cells->SetNumberColumn(1);
    cells->CellOffer = [](const QModelIndex& index) { return index.data(kHeldOfferRole).toString(); };
    FGrid->setItemDelegate(cells);
    layout->addWidget(FGrid, 1);

    // Two rows of four: the row editing buttons, then the table's own, so
    // the page keeps to the window's width.
    auto* nav = new QGridLayout;
    // Added to each button's name, so that several of these grids in one window can have distinct
    // buttons.
    const QString suffix = QLatin1String(names.Suffix);
    const struct {
        const char* Name;
        const char* Caption;
        const char* Hint;
        void (TLookupTableGrid::*Action)();
    } buttons[] = {
        {"btnLookupAdd", "Add", "Add row at end of table", &TLookupTableGrid::AddRow},
        {"btnLookupInsert", "Insert", "Insert row above current row", &TLookupTableGrid::InsertRow},
        {"btnLookupDelete", "Delete", "Delete current row", &TLookupTableGrid::DeleteRow},
        {"btnLookupTableClear", "Clear", "Clear Table", &TLookupTableGrid::ClearRows},
        {"btnLookupCheck", "Check", "Check table is sorted correctly", nullptr},
        {"btnLookupSort", "Sort", "Sort table", &TLookupTableGrid::Sort},
        {"btnLookupTableLoad", "Load...", "Load Table From Disk", &TLookupTableGrid::LoadFromFile},
        {"btnLookupTableSave", "Save...", "Save Table To Disk", &TLookupTableGrid::SaveToFile},
    };
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QLatin1String(b.Caption), this);
        button->setObjectName(QLatin1String(b.Name) + suffix);
        button->setToolTip(QLatin1String(b.Hint));
        // Check returns a bool and does not fit the table's void member pointer, so its entry is
        // null and it is connected through a lambda.
        if (b.Action)
            connect(button, &QPushButton::clicked, this, b.Action);
        else
            connect(button, &QPushButton::clicked, this, [this] { (void)Check(); });
        // The entry's position in the array gives its place in the grid: entry 5, Sort, goes to
        // row 5 / 4 = 1, column 5 % 4 = 1. This works only while the loop variable is a reference
        // into the array.
        const int at = int(&b - buttons);
        nav->addWidget(button, at / 4, at % 4);
    }
    layout->addLayout(nav);
    // Code that fills cells raises this signal too, hence the flag. The held mark is settled
    // before Edit, so a listener that calls Rows gets the right bits.
    connect(FGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (FFilling)
            return;
        CellEdited(item);
        Edit();
    });
}

// Takes the text each cell shows now as its offer, so the text must be in place before the call.
// Cells without an item are skipped.
void TLookupTableGrid::HoldCells(const QList<std::pair<int, int>>& cells)
{
    // Restores the earlier value instead of clearing it, because the call may come from within
    // SetRows, which is still filling.
    const QScopedValueRollback filling(FFilling, true);
    for (const auto& [row, column] : cells)
        if (QTableWidgetItem* item = FGrid->item(row, column)) {
            item->setData(kHeldOfferRole, item->text());
            MarkHeldCell(FGrid->model(), FGrid->model()->index(row, column), true);
        }
}

void TLookupTableGrid::CellEdited(QTableWidgetItem* item)
{
    // A cell that was never held has no offer and needs no mark.
    const QString offer = item ? item->data(kHeldOfferRole).toString() : QString();
    if (offer.isEmpty())
        return;
    // Typing exactly the offered text makes the cell held again, with its old bits; any other text
    // lets go of them.
    const bool held = item->text() == offer;
    // Nothing is written to the item when the mark is already right.
    if (held == IsHeldCell(FGrid->model()->index(item->row(), item->column())))
        return;
    // Changing the mark changes the item and would bring the signal back here as a second edit.
    FFilling = true;
    MarkHeldCell(FGrid->model(), FGrid->model()->index(item->row(), item->column()), held);
    FFilling = false;
}

// Replaces the whole table without telling OnEdited; a caller for whom this is an edit, such as
// LoadFromFile, calls Edit itself.
void TLookupTableGrid::SetRows(const TLookupRows& rows)
{
    FFilling = true;
    FGrid->setRowCount(0);
    for (const TLookupRow& row : rows)
        AppendRow(row);
    FFilling = false;
}

// The caller must have set FFilling, since both items are placed before the guard below takes
// effect.
void TLookupTableGrid::AppendRow(const TLookupRow& row)
{
    const int r = FGrid->rowCount();
    FGrid->insertRow(r);
    FGrid->setItem(r, 0, new QTableWidgetItem(row.Input));
    FGrid->setItem(r, 1, new QTableWidgetItem(row.Output));
    // A cell that stands for stored bits shows held.
    const QScopedValueRollback filling(FFilling, true);
    // The test is for the presence of bits, not their value, so stored bits of 0 hold a cell as
    // well.
    for (const auto& [column, bits] : {std::pair{0, row.HeldInput}, std::pair{1, row.HeldOutput}})
        if (bits) {
            FGrid->item(r, column)->setData(kHeldBitsRole, uint(*bits));
            HoldCells({{r, column}});
        }
}

// Brings the texts into line with the stored rows in place, which leaves the rows and the current
// cell alone. If the row count or the held bits differ, the grid is not showing this table and
// stays untouched.
void TLookupTableGrid::ShowStored(const TLookupRows& rows)
{
    const TLookupRows shown = Rows();
    if (rows.size() != shown.size())
        return;
    for (int r = 0; r < rows.size(); ++r)
        if (rows[r].HeldInput != shown[r].HeldInput || rows[r].HeldOutput != shown[r].HeldOutput)
            return;
    const QScopedValueRollback filling(FFilling, true);
    for (int r = 0; r < rows.size(); ++r)
        for (const auto& [column, text] : {std::pair{0, rows[r].Input}, std::pair{1, rows[r].Output}}) {
            QTableWidgetItem* item = FGrid->item(r, column);
            if (!item)
                FGrid->setItem(r, column, new QTableWidgetItem(text));
            else if (item->text() != text)
                item->setText(text);
        }
}

// Rows left empty are included, so the result has one entry for each grid row, in grid order.
TLookupRows TLookupTableGrid::Rows() const
{
    TLookupRows rows;
    for (int r = 0; r < FGrid->rowCount(); ++r)
        rows.append({CellText(*FGrid, r, 0), CellText(*FGrid, r, 1), HeldBits(*FGrid, r, 0), HeldBits(*FGrid, r, 1)});
    return rows;
}

void TLookupTableGrid::Edit()
{
    if (OnEdited)
        OnEdited();
}

void TLookupTableGrid::AddRow()
{
    // The table holds no more rows than the device does.
    if (FGrid->rowCount() >= FModel.MaxRows)
        return;
    // Keeps the two new items from being reported one by one; Edit below tells the listener once
    // for the whole row.
    FFilling = true;
    AppendRow({});
    FFilling = false;
    FGrid->setCurrentCell(FGrid->rowCount() - 1, 0);
    Edit();
}

void TLookupTableGrid::InsertRow()
{
    if (FGrid->rowCount() >= FModel.MaxRows)
        return;
    // With no current row the index is -1, which becomes 0, so the row goes to the top, also in an
    // empty table.
    const int at = qMax(0, FGrid->currentRow());
    FFilling = true;
    FGrid->insertRow(at);
    FGrid->setItem(at, 0, new QTableWidgetItem);
    FGrid->setItem(at, 1, new QTableWidgetItem);
    FFilling = false;
    FGrid->setCurrentCell(at, 0);
    Edit();
}

void TLookupTableGrid::DeleteRow()
{
    const int at = FGrid->currentRow();
    if (at < 0 || at >= FGrid->rowCount())
        return;
    // Removing a row changes no item, so the signal stays silent and Edit has to be called.
    FGrid->removeRow(at);
    Edit();
}

void TLookupTableGrid::ClearRows()
{
    // Clearing an empty table is no edit.
    if (FGrid->rowCount() == 0)
        return;
    FGrid->setRowCount(0);
    Edit();
}

bool TLookupTableGrid::Check()
{
    // The result is 0 when no row is at fault, so a row number from here counts from 1.
    const int bad = FirstBadLookupRow(Rows(), FModel.Locale);
    if (bad != 0) {
        FPrompter().ShowMessageBox(LookupRowErrorText(bad, FCheckSuffix), TDialogType::Error, TButton::Ok);
        return false;
    }
    FPrompter().ShowMessageBox(Tr(Cfgstr::LookupTableCorrect), TDialogType::Information, TButton::Ok);
    return true;
}

void TLookupTableGrid::Sort()
{
    // Rows keep their pairs; rows without a number as input go last, in
    // order. The cells move with their rows: a held one stays held, and
    // sorts by the value it stands for (an infinity at its end, a NaN last).
    const QLocale& locale = FModel.Locale;
    // The key is a pair of "has no number" and the number, and false sorts before true. Inputs
    // "5", "" and "2" give (false, 5), (true, 0) and (false, 2), so the order becomes rows 2, 0,
    // 1.
    const auto key = [&](int row) {
        const std::optional<quint32> held = HeldBits(*FGrid, row, 0);
        std::optional<double> value = NumberFromUserText(CellText(*FGrid, row, 0), locale);
        // The held bits take precedence over the text. A NaN must not reach the comparison: it is
        // neither less than nor greater than another number, which would break the ordering
        // std::stable_sort depends on.
        if (held)
            value = std::isnan(std::bit_cast<float>(*held)) ? std::nullopt
                                                            : std::optional<double>(std::bit_cast<float>(*held));
        return std::pair{!value, value.value_or(0.0)};
    };
    std::vector<int> order(std::size_t(FGrid->rowCount()));
    for (std::size_t r = 0; r < order.size(); ++r)
        order[r] = int(r);
    // Stability keeps rows with equal inputs, and those without a number, in their previous order.
    std::stable_sort(order.begin(), order.end(), [&key](int a, int b) { return key(a) < key(b); });
    // The indexes are still ascending, so no row would move and no edit is reported.
    if (std::is_sorted(order.begin(), order.end()))
        return;
    std::vector<std::pair<QTableWidgetItem*, QTableWidgetItem*>> items;
    // All items are taken out before the first goes back, because setItem deletes an item it finds
    // in the cell. Until then this vector is their only owner.
    for (const int r : order)
        items.emplace_back(FGrid->takeItem(r, 0), FGrid->takeItem(r, 1));
    FFilling = true;
    for (int r = 0; r < int(items.size()); ++r) {
        FGrid->setItem(r, 0, items[std::size_t(r)].first ? items[std::size_t(r)].first : new QTableWidgetItem);
        FGrid->setItem(r, 1, items[std::size_t(r)].second ? items[std::size_t(r)].second : new QTableWidgetItem);
    }
    FFilling = false;
    Edit();
}

QString TLookupTableGrid::StartFolder() const
{
    // The folder of the last table file; before the first, or once that
    // folder is gone, where the editor says (the open profile's folder).
    const QString chosen = ReadRegString(kFolderValue, QString());
    // With no DefaultFolder set, the remembered folder is returned even if it is empty or gone.
    if ((!chosen.isEmpty() && QFileInfo(chosen).isDir()) || !DefaultFolder)
        return chosen;
    return DefaultFolder();
}

void TLookupTableGrid::RememberFolder(const QString& fileName) const
{
    WriteRegString(kFolderValue, QFileInfo(fileName).absolutePath() + QLatin1Char('/'));
}

void TLookupTableGrid::LoadFromFile()
{
    const QString fileName = FPrompter().OpenFileName(QString(), StartFolder(), kFilter);
    if (fileName.isEmpty())
        return;
    // Remembered as soon as a file is chosen, whether or not it can then be read.
    RememberFolder(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        // The table stays as it was.
        FPrompter().ShowMessageBox(file.errorString(), TDialogType::Error, TButton::Ok);
        return;
    }
    const QByteArray content = file.readAll();
    // The model decides between the two parsers, and the file's name decides the form the content
    // is read in.
    const TRatingFileLoad load =
        FModel.SingleFloats ? ParseK9FXRatingFile(content, RatingFileFormOf(fileName), FModel.MaxRows, FModel.Locale)
                            : ParseRatingFile(content, RatingFileFormOf(fileName), FModel.MaxRows, FModel.Locale);
    if (load.NoTable) {
        // The table stays as it was.
        FPrompter().ShowMessageBox(FormatText(Tr(Cfgstr::RatingFileNotLoaded), {QDir::toNativeSeparators(fileName)}),
                                   TDialogType::Error, TButton::Ok);
        return;
    }
    // Rows beyond the limit are only reported; the load goes on with the rows that were kept.
    if (load.Omitted > 0)
        FPrompter().ShowMessageBox(LookupTooBigText(FModel.Name, FModel.MaxRows, load.Omitted),
                                 TDialogType::Information, TButton::Ok);
    // SetRows is silent, so the loaded table is reported as one edit afterwards.
    SetRows(load.Rows);
    Edit();
}

void TLookupTableGrid::SaveToFile()
{
    QString fileName = FPrompter().SaveFileName(QString(), StartFolder(), kFilter);
    if (fileName.isEmpty())
        return;
    RememberFolder(fileName);
    const TRatingFileForm form = RatingFileFormOf(fileName);
    // The form is taken from the name as chosen, before the ending is added: "rates" in this form
    // becomes "rates.tbl".
    if (form == TRatingFileForm::OneValuePerLine && !fileName.contains(QLatin1String(".tbl")))
        fileName += QLatin1String(".tbl");
    QString reason;
    const QByteArray text = FModel.SingleFloats ? K9FXRatingFileText(Rows(), form, FModel.Locale)
                                                : RatingFileText(Rows(), form, FModel.Locale);
    if (!WriteWholeFile(fileName, text, &reason))
        FPrompter().ShowMessageBox(reason, TDialogType::Error, TButton::Ok);
}

namespace {
// Keys of the state kept for each table: whether it has something left to write, the bytes it had
// before its first edit, and the bytes last written from it.
const QString kTableEdited = QStringLiteral("edited");
const QString kTableFirstShown = QStringLiteral("first shown");
const QString kTableWritten = QStringLiteral("written");
} // namespace

bool LookupTableEdited(const TImageBinder* binder, const TLookupTableGrid& grid)
{
    // Without a binder, or with no flag stored, the table counts as not edited.
    return binder && binder->State(grid.Grid()->objectName(), kTableEdited).toBool();
}

// Run after an edit. Looks for known table bytes that the grid's rows now stand for; if there are
// some, they are put back and the edited flag is dropped, otherwise the flag is set and the
// table's bytes are left alone.
void NoteLookupTableEdited(TImageBinder* binder, const TLookupTableGrid& grid, const std::optional<QByteArray>& loaded,
                           const TLookupTableBytes& bytes)
{
    if (!binder)
        return;
    // The view's object name is the key, so grids that share a binder need different view names.
    const QString name = grid.Grid()->objectName();
    const QByteArray held = bytes.Held();
    // An edit before any other since the working copy was taken: the table
    // still holds what the grid showed before it.
    if (!binder->State(name, kTableFirstShown).isValid())
        binder->SetState(name, kTableFirstShown, held);
    const TLookupRows rows = grid.Rows();
    // A table matches if its rows read the same, or if writing the rows over a copy leaves every
    // byte as it was. The second test accepts a number typed in another way that still gives the
    // same bytes.
    const auto shows = [&](const QByteArray& table) {
        if (bytes.RowsOf(table) == rows)
            return true;
        QByteArray written = table;
        return bytes.Write(written, rows) && written == table;
    };
    // The first match wins, so the order matters when different bytes show alike: those before the
    // first edit, then the loaded ones, the last written ones and finally the present ones.
    std::vector<QByteArray> candidates{binder->State(name, kTableFirstShown).toByteArray()};
    // Loaded bytes of another length cannot replace this table, so they are left out.
    if (loaded && loaded->size() == held.size())
        candidates.push_back(*loaded);
    if (const QVariant written = binder->State(name, kTableWritten); written.isValid())
        candidates.push_back(written.toByteArray());
    candidates.push_back(held);
    for (const QByteArray& table : candidates)
        if (table.size() == held.size() && shows(table)) {
            // When the match is what the table already holds, only the flag has to go.
            if (table != held)
                bytes.Put(table);
            binder->DropState(name, kTableEdited);
            return;
        }
    binder->SetState(name, kTableEdited, true);
}

void NoteLookupTableWritten(TImageBinder* binder, const TLookupTableGrid& grid, const QByteArray& written)
{
    if (!binder)
        return;
    // What the grid shows is in: nothing of it is left to write.
    binder->SetState(grid.Grid()->objectName(), kTableWritten, written);
    binder->DropState(grid.Grid()->objectName(), kTableEdited);
}

// Drops the remembered bytes but not the edited flag. The next edit then records the table's bytes
// of that moment as those first shown.
void ForgetLookupTableBytes(TImageBinder* binder, const TLookupTableGrid& grid)
{
    if (!binder)
        return;
    binder->DropState(grid.Grid()->objectName(), kTableFirstShown);
    binder->DropState(grid.Grid()->objectName(), kTableWritten);
}
