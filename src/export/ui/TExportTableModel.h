#pragma once

#include <QAbstractTableModel>
#include <QLocale>

struct TExportDataset;

// The export view's preview grid over the combined export dataset: the
// "Date/Time" column, then one column per dataset column captioned by its
// preview caption. A missing value shows as an empty cell.
class TExportTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TExportTableModel(QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TExportTableModel)

    // dataset must outlive the model or be replaced before it goes; nullptr
    // empties the grid.
    void SetDataset(const TExportDataset* dataset, const QLocale& locale);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role = Qt::DisplayRole) const override;

private:
    const TExportDataset* FDataset = nullptr;
    QLocale FLocale;
};
