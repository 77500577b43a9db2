#include "TGridCellDelegate.h"

#include "HeldValues.h"
#include "TNumericEditFilter.h"

#include <QHash>
#include <QSet>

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

// Where a cell's spin box keeps its held state while it is open: it lives
// only while its cell is edited, and the cell shows the image anew once it
// closes.
class TCellHeldStates final : public THeldStates {
public:
    [[nodiscard]] std::optional<THeldOffer> Offer(const QWidget* control) const override
    {
        const auto offer = FOffers.constFind(control);
        return offer == FOffers.constEnd() ? std::nullopt : std::optional(*offer);
    }
    void SetOffer(const QWidget* control, const std::optional<THeldOffer>& offer) override
    {
        if (offer)
            FOffers.insert(control, *offer);
        else
            FOffers.remove(control);
    }
    [[nodiscard]] bool Held(const QWidget* control) const override { return FHeld.contains(control); }
    void SetHeld(const QWidget* control, bool held) override
    {
        if (held)
            FHeld.insert(control);
        else
            FHeld.remove(control);
    }
    void Forget(const QObject* control)
    {
        FOffers.remove(static_cast<const QWidget*>(control));
        FHeld.remove(static_cast<const QWidget*>(control));
    }

private:
    QHash<const QWidget*, THeldOffer> FOffers;
    QSet<const QWidget*> FHeld;
};

TGridCellDelegate::TGridCellDelegate(const QLocale& locale, QObject* parent)
    : QStyledItemDelegate(parent), FLocale(locale), FHeld(std::make_shared<TCellHeldStates>())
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
        KeepHeldIn(editor, FHeld);
        QObject::connect(editor, &QObject::destroyed, editor,
                         [held = std::weak_ptr(FHeld)](QObject* gone) {
                             if (const auto states = held.lock())
                                 states->Forget(gone);
                         });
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
    // written back (WatchEdits). An editor the user changed keeps what he
    // set while its value goes into the cell (the view shows it the cell
    // anew): a held count he put back stays his pick.
    if (editor->property(kEditedProperty).toBool())
        return;
    editor->setProperty(kEditedProperty, false);
    if (auto* spin = qobject_cast<QSpinBox*>(editor); spin && FSpins.contains(index.column())) {
        // A stored count outside the limits opens held, and stays as stored
        // unless the user sets a count; then, as a held count the logger
        // holds (the offer), it lies one step down from the lowest count.
        const TLimits limits = FSpins.value(index.column());
        const QString shown = index.data(Qt::EditRole).toString().trimmed();
        bool number = false;
        const qint64 stored = shown.toLongLong(&number);
        const QString offer = CellOffer ? CellOffer(index) : QString();
        if (number && (stored < limits.Minimum || stored > limits.Maximum))
            HoldInSpin(spin, limits.Minimum, limits.Maximum, HeldText(shown), shown);
        else if (!offer.isEmpty())
            ShowInSpin(spin, limits.Minimum, limits.Maximum, stored, HeldText(offer), offer);
        else
            ShowInSpin(spin, limits.Minimum, limits.Maximum, stored);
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
        // The held count put back: the cell shows it as it did.
        const QVariant held = HeldValueOf(spin);
        model->setData(index, held.isValid() ? held.toString() : QString::number(spin->value()), Qt::EditRole);
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && FNumbers.contains(index.column())) {
        model->setData(index, edit->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}
