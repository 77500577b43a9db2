/*
 * Holds the validation points as rows for a grid. SetRows replaces them inside a model reset, so
 * attached views drop their old indexes, and data turns a point into its cell texts or its colour.
 * The three columns share ServicePointText, so their numbers read alike.
 */
#include "TServicePointModel.h"

#include <QColor>
#include <QLocale>

namespace {
const QColor kFlagged(Qt::red);
} // namespace

QString ServicePointText(double value)
{
    // The option is set on a local copy, so the default locale keeps its group separators
    // elsewhere; 1234.5 gives "1234.5000" where the decimal sign is a point.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', 4);
}

TServicePointModel::TServicePointModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void TServicePointModel::SetRows(std::vector<TServicePointRow> rows)
{
    beginResetModel();
    FRows = std::move(rows);
    endResetModel();
}

int TServicePointModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TServicePointModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TServicePointModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TServicePointRow& row = FRows[static_cast<size_t>(index.row())];
    if (role == Qt::ForegroundRole)
        return row.Flag ? QVariant(kFlagged) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Nominal: return ServicePointText(row.Nominal);
    case Measured: return ServicePointText(double(row.Measured));
    // A point without a logger value gets an empty cell, which keeps it apart from a logger value
    // of 0.
    case Logger: return row.Logger ? ServicePointText(double(*row.Logger)) : QString();
    default: return {};
    }
}

QVariant TServicePointModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Nominal: return QStringLiteral("Nominal");
    case Measured: return QStringLiteral("Measured");
    case Logger: return QStringLiteral("Logger");
    default: return {};
    }
}
