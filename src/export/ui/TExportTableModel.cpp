/*
 * Feeds the preview grid from a borrowed dataset, making each cell's text only when the view asks
 * for it. SetDataset swaps pointer and locale inside a model reset, so views drop their old
 * indexes and ask for counts, captions and cells again.
 */
#include "TExportTableModel.h"

#include "ExportDataset.h"
#include "ExportText.h"
#include "Texts.h"
#include "texts/Samplesstrings.h"

TExportTableModel::TExportTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void TExportTableModel::SetDataset(const TExportDataset* dataset, const QLocale& locale)
{
    beginResetModel();
    FDataset = dataset;
    FLocale = locale;
    endResetModel();
}

int TExportTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and table cells have no children, hence zero.
    return parent.isValid() || !FDataset ? 0 : int(FDataset->Rows.size());
}

int TExportTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !FDataset ? 0 : 1 + int(FDataset->Columns.size());
}

QVariant TExportTableModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !FDataset || !index.isValid())
        return {};
    const TExportRow& row = FDataset->Rows[size_t(index.row())];
    if (index.column() == 0)
        return ExportDateTimeText(row.Time, FLocale);
    // Column 0 holds the time, so grid column 3 reads Values[2]. A row with fewer values than
    // columns gives an empty cell, like a missing value.
    const size_t c = size_t(index.column() - 1);
    if (c >= row.Values.size() || !row.Values[c])
        return {};
    return ExportValueText(*row.Values[c], FDataset->Columns[c].Decimals, RegionalDecimalPoint(FLocale));
}

QVariant TExportTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || !FDataset)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == 0)
        return Tr(Samplesstrings::DateTimeHeader);
    if (section - 1 < int(FDataset->Columns.size()))
        return ExportColumnCaption(FDataset->Columns[size_t(section - 1)]);
    return {};
}
