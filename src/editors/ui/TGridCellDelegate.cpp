#include "TGridCellDelegate.h"

#include "TNumericEditFilter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMetaProperty>
#include <QSpinBox>

namespace {

// Set on a cell editor once the user changed what it opened with.
constexpr const char* kEditedProperty = "cellEdited";
// What a cell editor opened with (its user property), for the editors the
// view makes.
constexpr const char* kOpenedProperty = "cellOpened";
constexpr const char* kOpenedIndexProperty = "cellOpenedIndex";

QVariant UserValue(const QWidget* editor)
{
    const QMetaProperty property = editor->metaObject()->userProperty();
    return property.isValid() ? property.read(editor) : QVariant();
}

} // namespace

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
        if (CellOffer)
            TNumericEditFilter::Offer(editor, CellOffer(index));
        return editor;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void TGridCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // The editor shows the cell; only what the user then changes in it is
    // written back (WatchEdits).
    editor->setProperty(kEditedProperty, false);
    if (auto* spin = qobject_cast<QSpinBox*>(editor); spin && FSpins.contains(index.column())) {
        // A stored count outside the limits opens at the nearer limit, and
        // stays as stored unless the user sets a count.
        spin->setValue(index.data(Qt::EditRole).toString().trimmed().toInt());
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && FNumbers.contains(index.column())) {
        edit->setText(index.data(Qt::EditRole).toString());
    } else {
        QStyledItemDelegate::setEditorData(editor, index);
    }
    WatchEdits(editor);
}

void TGridCellDelegate::WatchEdits(QWidget* editor)
{
    editor->setProperty(kEditedProperty, false);
    editor->setProperty(kOpenedProperty, UserValue(editor));
    if (const auto* box = qobject_cast<const QComboBox*>(editor))
        editor->setProperty(kOpenedIndexProperty, box->currentIndex());
    if (editor->property("cellWatched").toBool())
        return;
    editor->setProperty("cellWatched", true);
    const auto edited = [editor] { editor->setProperty(kEditedProperty, true); };
    if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        // Enter makes a spin box announce its value again: only another
        // value, or text the user typed, is a change. Typed over counts
        // even when it reads as what it opened with (a count beyond the
        // limits typed as the limit it opened at).
        QObject::connect(spin, &QSpinBox::valueChanged, editor, [editor](int value) {
            if (value != editor->property(kOpenedProperty).toInt())
                editor->setProperty(kEditedProperty, true);
        });
        if (auto* line = spin->findChild<QLineEdit*>())
            QObject::connect(line, &QLineEdit::textEdited, editor, edited);
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        QObject::connect(edit, &QLineEdit::textEdited, editor, edited);
    }
    // A list is changed when another entry is current (EditedInCell).
}

bool TGridCellDelegate::EditedInCell(QWidget* editor)
{
    // A spin box's typed text not yet taken goes into its value (a change
    // of value marks it).
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor))
        spin->interpretText();
    if (editor->property(kEditedProperty).toBool())
        return true;
    if (const auto* box = qobject_cast<const QComboBox*>(editor))
        return box->currentIndex() != editor->property(kOpenedIndexProperty).toInt();
    // An editor the view made whose value differs from what it opened with.
    const QVariant opened = editor->property(kOpenedProperty);
    return opened.isValid() && UserValue(editor) != opened;
}

void TGridCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // Opened and left without a change: the cell keeps what it holds.
    if (!EditedInCell(editor))
        return;
    if (auto* spin = qobject_cast<QSpinBox*>(editor); spin && FSpins.contains(index.column())) {
        model->setData(index, QString::number(spin->value()), Qt::EditRole);
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && FNumbers.contains(index.column())) {
        model->setData(index, edit->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}
