#pragma once

#include <QSortFilterProxyModel>

// Narrows the QC list to the devices whose serial number or stored staff
// entry contains the filter text, ignoring letter case. The text is matched
// as plain characters (quotes, '%' and '*' included); empty text keeps every
// row. Sorting starts off, in the list's own order; "QC Date" sorts by the
// date, not by its text (01/02/2024 after 15/01/2024), rows without a date
// first.
class TQcLogFilter final : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TQcLogFilter(QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TQcLogFilter)

    void SetText(const QString& text);
    [[nodiscard]] const QString& Text() const { return FText; }

protected:
    [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    [[nodiscard]] bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QString FText;
};
