#pragma once

#include "ServiceLogTransfer.h"

#include <QAbstractTableModel>

#include <vector>

// A validation value as the service-log grids show it: four decimals, the
// user's decimal sign and no group separator ("1234,5000", never
// "1.234,5000"), so that the text shown reads back as the value.
[[nodiscard]] QString ServicePointText(double value);

// The validation points of one entry: "Nominal", "Measured" and "Logger"
// with four decimals in the user's locale; a point out of tolerance is
// drawn in red.
class TServicePointModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { Nominal, Measured, Logger, ColumnCount };

    explicit TServicePointModel(QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TServicePointModel)

    void SetRows(std::vector<TServicePointRow> rows);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role = Qt::DisplayRole) const override;

private:
    std::vector<TServicePointRow> FRows;
};
