/*
 * Table model over a vector of fetched rows: SetRows replaces rows and format within one reset,
 * and data() makes a cell's text when a view asks for it, so no formatted text is kept.
 */
#include "TSamplesTableModel.h"

#include "RegionalText.h"
#include "StoreTime.h"
#include "ValueFormat.h"
#include "texts/Samplesstrings.h"

#include <QLocale>

TSamplesTableModel::TSamplesTableModel(QObject* parent)
    : QAbstractTableModel(parent), FValueCaption(QStringLiteral("Sample Value"))
{
}

void TSamplesTableModel::SetRows(std::vector<TFetchRow> rows, const QString& format)
{
    // Rows and format change inside the same reset, so a view never pairs new rows with the old
    // format or keeps indexes to rows that are gone.
    beginResetModel();
    FRows = std::move(rows);
    FFormat = format;
    endResetModel();
}

void TSamplesTableModel::SetValueCaption(const QString& caption)
{
    FValueCaption = caption;
    emit headerDataChanged(Qt::Horizontal, 1, 1);
}

int TSamplesTableModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children, so a valid parent has to report none.
    return parent.isValid() ? 0 : int(FRows.size());
}

int TSamplesTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant TSamplesTableModel::data(const QModelIndex& index, int role) const
{
    // Other roles get an empty value, which leaves alignment and colours to the view.
    if (!index.isValid() || index.row() >= int(FRows.size()) || role != Qt::DisplayRole)
        return {};
    const TFetchRow& row = FRows[size_t(index.row())];
    if (index.column() == 0)
        return StoreTime::ToDateTime(row.GridTime)
            .toString(ShortDateFormatFullYear(QLocale()) + QStringLiteral(" HH:mm:ss"));
    // Only the first character of the locale's decimal point is used; an empty one falls back to a
    // full stop.
    const QString point = QLocale().decimalPoint();
    return FormatSampleValue(row.Value, FFormat, point.isEmpty() ? QChar(u'.') : point.at(0));
}

QVariant TSamplesTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return section == 0 ? Tr(Samplesstrings::DateTimeHeader) : FValueCaption;
}
