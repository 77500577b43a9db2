#pragma once

#include "ManufacturingTypes.h"

#include <QAbstractTableModel>
#include <QTimeZone>

#include <vector>

// The QC list of the manufacturing database as a read-only table: serial
// number, model name, "Yes" for a QC pass (or the mark of a reservation
// without a device), the QC date and who passed it.
// Rows stay in the order given (highest serial number first). The stored
// texts a filter matches, and the QC date as a date-time to sort by, are
// under Qt::UserRole.
class TQcLogModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { SerialNum, LoggerDesc, QcCompleteTidy, QcCompleteDT, QcStaffID, ColumnCount };

    explicit TQcLogModel(QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TQcLogModel)

    // Replaces the rows; dates are shown in zone (invalid: the system's).
    void SetRows(std::vector<TQcAuditRow> rows, const QTimeZone& zone = {});
    void Clear();

    // The model name of a logger type code; empty for a code without one.
    [[nodiscard]] static QString LoggerDescription(int loggerType);
    // A staff entry "Display Name (account)" shows as the display name: the
    // text before the first " (", or the whole text without one.
    [[nodiscard]] static QString StaffDisplayText(const QString& stored);
    // What the QC Complete cell of a serial number reserved by Make Next, but
    // stored without a calibration block, shows (a gap in the numbers).
    [[nodiscard]] static QString ReservedText();
    [[nodiscard]] static QString ReservedToolTip();

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role = Qt::DisplayRole) const override;

private:
    std::vector<TQcAuditRow> FRows;
    QTimeZone FZone;
};
