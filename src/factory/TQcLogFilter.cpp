#include "TQcLogFilter.h"

#include "TQcLogModel.h"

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
