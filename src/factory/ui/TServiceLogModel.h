#pragma once

#include "ServiceLogTransfer.h"

#include <QAbstractTableModel>
#include <QLocale>

#include <vector>

// The entries of one device's service log as the view lists them:
// "Timestamp", "Code" and "Data"; a flagged entry is drawn in red.
class TServiceLogModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { Timestamp, Code, Data, ColumnCount };

    explicit TServiceLogModel(QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TServiceLogModel)

    void SetRows(std::vector<TServiceLogListRow> rows);
    [[nodiscard]] const std::vector<TServiceLogListRow>& Rows() const { return FRows; }

    // The time in the locale's short date and long time; the date alone at
    // exactly midnight.
    [[nodiscard]] static QString TimestampText(const QDateTime& time, const QLocale& locale);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role = Qt::DisplayRole) const override;

private:
    std::vector<TServiceLogListRow> FRows;
};
