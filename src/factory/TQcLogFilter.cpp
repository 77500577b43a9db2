/*
 * Searches and sorts the QC list on the values the source model returns under Qt::UserRole, not on
 * the displayed text. A search can therefore match a part of the staff entry that the view cuts
 * off.
 */
#include "TQcLogFilter.h"

#include "TQcLogModel.h"

#include <QDateTime>

TQcLogFilter::TQcLogFilter(QObject* parent)
    : QSortFilterProxyModel(parent)
{
}

void TQcLogFilter::SetText(const QString& text)
{
    FText = text;
    invalidateRowsFilter();
}

bool TQcLogFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (FText.isEmpty())
        return true;
    const QAbstractItemModel* source = sourceModel();
    for (const int column : {int(TQcLogModel::SerialNum), int(TQcLogModel::QcStaffID)}) {
        const QString stored = source->data(source->index(sourceRow, column, sourceParent), Qt::UserRole).toString();
        if (stored.contains(FText, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool TQcLogFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (left.column() != TQcLogModel::QcCompleteDT)
        return QSortFilterProxyModel::lessThan(left, right);
    const QDateTime a = left.data(Qt::UserRole).toDateTime();
    const QDateTime b = right.data(Qt::UserRole).toDateTime();
    // An undated row is less than a dated one. Two undated rows give false both ways, so they
    // count as equal and the ordering stays strict, as sorting requires.
    if (!a.isValid() || !b.isValid())
        return !a.isValid() && b.isValid();
    return a < b;
}
