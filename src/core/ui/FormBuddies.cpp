#include "FormBuddies.h"

#include <QFormLayout>
#include <QLabel>
#include <QLayout>
#include <QWidget>

namespace {

QWidget* FirstWidget(QLayoutItem* item)
{
    if (!item)
        return nullptr;
    if (QWidget* w = item->widget())
        return w;
    if (QLayout* layout = item->layout())
        for (int i = 0; i < layout->count(); ++i)
            if (QWidget* w = FirstWidget(layout->itemAt(i)))
                return w;
    return nullptr;
}

// A plain holder widget (a row kept in its room) stands for what it holds.
QWidget* HeldWidget(QWidget* w)
{
    if (w && w->metaObject() == &QWidget::staticMetaObject && w->layout())
        if (QWidget* inner = FirstWidget(w->layout()->itemAt(0)))
            return inner;
    return w;
}

// The control a mnemonic should reach in a field: the field itself when it
// takes focus, else the first control inside it (a box with its unit label).
QWidget* FocusTarget(QWidget* field)
{
    if (!field || field->focusPolicy() != Qt::NoFocus)
        return field;
    for (QWidget* inner : field->findChildren<QWidget*>())
        if (inner->focusPolicy() != Qt::NoFocus)
            return inner;
    return field;
}

} // namespace

void GiveFormLabelsBuddies(QWidget* root)
{
    for (QFormLayout* form : root->findChildren<QFormLayout*>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            auto* label = qobject_cast<QLabel*>(HeldWidget(FirstWidget(form->itemAt(row, QFormLayout::LabelRole))));
            if (!label || !label->text().contains(QLatin1Char('&')))
                continue;
            // A buddy that takes no focus (the form's own pick of a box
            // holding the field and its unit) is passed on to the field.
            if (label->buddy()) {
                label->setBuddy(FocusTarget(label->buddy()));
                continue;
            }
            if (QWidget* field = HeldWidget(FirstWidget(form->itemAt(row, QFormLayout::FieldRole))))
                label->setBuddy(FocusTarget(field));
        }
    }
}
