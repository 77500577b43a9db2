#pragma once

#include "SamplesFetch.h"

#include <QAbstractTableModel>

#include <vector>

// The samples grid's rows: Date/Time and the value in the series' display
// format, read only, in the order fetched. Holds the fetched rows itself so
// a year of samples needs no item per cell.
class TSamplesTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TSamplesTableModel(QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TSamplesTableModel)

    void SetRows(std::vector<TFetchRow> rows, const QString& format);
    void SetValueCaption(const QString& caption);
    [[nodiscard]] QString ValueCaption() const { return FValueCaption; }

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<TFetchRow> FRows;
    QString FFormat;
    QString FValueCaption;
};
