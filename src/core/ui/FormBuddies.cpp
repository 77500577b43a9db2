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

} // namespace

void GiveFormLabelsBuddies(QWidget* root)
{
    for (QFormLayout* form : root->findChildren<QFormLayout*>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            auto* label = qobject_cast<QLabel*>(FirstWidget(form->itemAt(row, QFormLayout::LabelRole)));
            if (!label || label->buddy() || !label->text().contains(QLatin1Char('&')))
                continue;
            if (QWidget* field = FirstWidget(form->itemAt(row, QFormLayout::FieldRole)))
                label->setBuddy(field);
        }
    }
}
