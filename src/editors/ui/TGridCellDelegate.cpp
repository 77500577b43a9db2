#include "TGridCellDelegate.h"

#include "TNumericEditFilter.h"

#include <QLineEdit>
#include <QSpinBox>

TGridCellDelegate::TGridCellDelegate(const QLocale& locale, QObject* parent)
    : QStyledItemDelegate(parent), FLocale(locale)
{
}

void TGridCellDelegate::SetSpinColumn(int column, int minimum, int maximum)
{
    FSpins.insert(column, {minimum, maximum});
}

void TGridCellDelegate::SetNumberColumn(int column)
{
    if (!FNumbers.contains(column))
        FNumbers << column;
}

QWidget* TGridCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    if (const auto spin = FSpins.constFind(index.column()); spin != FSpins.constEnd()) {
        auto* editor = new QSpinBox(parent);
        editor->setRange(spin->Minimum, spin->Maximum);
        editor->setFrame(false);
        return editor;
    }
    if (FNumbers.contains(index.column())) {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        TNumericEditFilter::Install(editor, true, FLocale);
        return editor;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void TGridCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* spin = qobject_cast<QSpinBox*>(editor); spin && FSpins.contains(index.column())) {
        // A stored count outside the limits opens at the nearer limit.
        spin->setValue(index.data(Qt::EditRole).toString().trimmed().toInt());
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && FNumbers.contains(index.column())) {
        edit->setText(index.data(Qt::EditRole).toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void TGridCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* spin = qobject_cast<QSpinBox*>(editor); spin && FSpins.contains(index.column())) {
        spin->interpretText();
        model->setData(index, QString::number(spin->value()), Qt::EditRole);
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && FNumbers.contains(index.column())) {
        model->setData(index, edit->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}
