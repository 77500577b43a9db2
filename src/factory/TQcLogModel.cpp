/*
 * Presents QC audit rows to Qt views as a flat table. SetRows swaps in the whole list together
 * with its time zone, and data then builds each cell on request from the stored row. Display text
 * is shortened or formatted for reading, while Qt::UserRole returns the stored serial number,
 * staff entry and date-time that TQcLogFilter works on.
 */
#include "TQcLogModel.h"

TQcLogModel::TQcLogModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void TQcLogModel::SetRows(std::vector<TQcAuditRow> rows, const QTimeZone& zone)
{
    // Rows and zone change inside one reset because the zone affects the date text of existing
    // rows too.
    beginResetModel();
    FRows = std::move(rows);
    // An invalid zone falls back to the PC's own, so the date conversion in data has a usable one.
    FZone = zone.isValid() ? zone : QTimeZone::systemTimeZone();
    endResetModel();
}

void TQcLogModel::Clear()
{
    SetRows({}, FZone);
}

QString TQcLogModel::LoggerDescription(int loggerType)
{
    switch (loggerType) {
    case 5: return QStringLiteral("TamrixK6");
    case 8: return QStringLiteral("TamrixK4");
    case 10: return QStringLiteral("TamrixK9X");
    case 11: return QStringLiteral("Brellow");
    case 12: return QStringLiteral("TamrixK4FX");
    case 13: return QStringLiteral("TamrixK9FX");
    case 14: return QStringLiteral("Brellow FX");
    // The Brellow GT models are calibrated and checked too: a row of theirs
    // names its device.
    case 16: return QStringLiteral("Brellow GT");
    case 17: return QStringLiteral("TamrixK8");
    case 18: return QStringLiteral("Tamrix PD");
    case 19: return QStringLiteral("Brellow GT 4G");
    default: return {};
    }
}

QString TQcLogModel::StaffDisplayText(const QString& stored)
{
    // Cuts at the first space and bracket: "AB (12)" becomes "AB", and text without that pair is
    // returned whole.
    const qsizetype cut = stored.indexOf(QStringLiteral(" ("));
    return cut < 0 ? stored : stored.left(cut);
}

QString TQcLogModel::ReservedText()
{
    return QStringLiteral("Reserved, no device");
}

QString TQcLogModel::ReservedToolTip()
{
    return QStringLiteral("Make Next took this serial number, but no calibration was stored under it: "
                          "no device is known to hold it, and it is never given out again.");
}

int TQcLogModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells in a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TQcLogModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TQcLogModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TQcAuditRow& row = FRows[static_cast<size_t>(index.row())];
    if (role == Qt::UserRole) {
        if (index.column() == SerialNum)
            return row.SerialNum;
        if (index.column() == QcStaffID)
            return row.QC_StaffID;
        if (index.column() == QcCompleteDT)
            return row.QC_CompleteDT;
        return {};
    }
    if (role == Qt::ToolTipRole) {
        if (index.column() == QcCompleteTidy && row.Reserved)
            return ReservedToolTip();
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case SerialNum: return row.SerialNum;
    case LoggerDesc: return LoggerDescription(row.LoggerType);
    case QcCompleteTidy:
        // Reserved is tested first, so such a row shows the reserved text even if QC_Complete is
        // set.
        if (row.Reserved)
            return ReservedText();
        return row.QC_Complete ? QStringLiteral("Yes") : QString();
    case QcCompleteDT:
        // The zone decides the day shown: 31/01/2024 23:30 UTC reads 01/02/2024 in a UTC+1 zone.
        return row.QC_CompleteDT.isValid() ? row.QC_CompleteDT.toTimeZone(FZone).toString(QStringLiteral("dd/MM/yyyy"))
                                           : QString();
    case QcStaffID: return StaffDisplayText(row.QC_StaffID);
    default: return {};
    }
}

QVariant TQcLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case SerialNum: return QStringLiteral("Serial No.");
    case LoggerDesc: return QStringLiteral("Device Type");
    case QcCompleteTidy: return QStringLiteral("QC Complete");
    case QcCompleteDT: return QStringLiteral("QC Date");
    case QcStaffID: return QStringLiteral("QCed By");
    default: return {};
    }
}
