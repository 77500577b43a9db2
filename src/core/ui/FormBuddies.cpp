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

// The label's text as a screen reader speaks it: "&&" is an ampersand, any
// other ampersand only marks the mnemonic.
QString SpokenText(const QString& text)
{
    QString spoken;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        spoken += text[i];
    }
    return spoken;
}

void SetBuddy(QLabel* label, QWidget* buddy)
{
    label->setBuddy(buddy);
    // A screen reader looks for a field's label among its siblings; a field
    // inside a box (with its unit) is named after the label instead.
    if (buddy && buddy->parentWidget() != label->parentWidget() && buddy->accessibleName().isEmpty())
        buddy->setAccessibleName(SpokenText(label->text()));
}

} // namespace

void GiveFormLabelsBuddies(QWidget* root)
{
    for (QFormLayout* form : root->findChildren<QFormLayout*>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            auto* label = qobject_cast<QLabel*>(FirstWidget(form->itemAt(row, QFormLayout::LabelRole)));
            if (!label || !label->text().contains(QLatin1Char('&')))
                continue;
            // A buddy that takes no focus (the form's own pick of a box
            // holding the field and its unit) is passed on to the field.
            if (label->buddy()) {
                SetBuddy(label, FocusTarget(label->buddy()));
                continue;
            }
            if (QWidget* field = FirstWidget(form->itemAt(row, QFormLayout::FieldRole)))
                SetBuddy(label, FocusTarget(field));
        }
    }
}
