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

} // namespace

void GiveFormLabelsBuddies(QWidget* root)
{
    for (QFormLayout* form : root->findChildren<QFormLayout*>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            auto* label = qobject_cast<QLabel*>(HeldWidget(FirstWidget(form->itemAt(row, QFormLayout::LabelRole))));
            if (!label || label->buddy() || !label->text().contains(QLatin1Char('&')))
                continue;
            if (QWidget* field = HeldWidget(FirstWidget(form->itemAt(row, QFormLayout::FieldRole))))
                label->setBuddy(field);
        }
    }
}
