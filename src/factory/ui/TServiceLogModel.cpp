/*
 * Serves a vector of log entries to a view as a read-only table. SetRows swaps the whole vector
 * inside a model reset, after which the view asks rowCount, columnCount and data for what to draw.
 * The cell texts are made on each data call, so the timestamps follow the default locale of that
 * moment.
 */
#include "TServiceLogModel.h"

#include "RegionalText.h"

#include <QColor>

namespace {
const QColor kFlagged(Qt::red);
} // namespace

TServiceLogModel::TServiceLogModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void TServiceLogModel::SetRows(std::vector<TServiceLogListRow> rows)
{
    beginResetModel();
    FRows = std::move(rows);
    endResetModel();
}

QString TServiceLogModel::TimestampText(const QDateTime& time, const QLocale& locale)
{
    // The stored times carry no zone: no zone name.
    return RegionalDateTimeText(time, locale);
}

int TServiceLogModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and a cell has no children.
    return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TServiceLogModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TServiceLogModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TServiceLogListRow& row = FRows[static_cast<size_t>(index.row())];
    // The colour depends on the row's Flag alone, so a flagged entry is red in all three columns;
    // an empty QVariant leaves the view its own colour.
    if (role == Qt::ForegroundRole)
        return row.Flag ? QVariant(kFlagged) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Timestamp: return TimestampText(row.Time, QLocale());
    case Code: return ServiceLogCodeName(row.Code);
    case Data: return row.Data;
    default: return {};
    }
}

QVariant TServiceLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Timestamp: return QStringLiteral("Timestamp");
    case Code: return QStringLiteral("Code");
    case Data: return QStringLiteral("Data");
    default: return {};
    }
}
