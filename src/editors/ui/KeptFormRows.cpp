#include "KeptFormRows.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QVariant>
#include <QWidget>

namespace {

const char* const kKeptLabelProperty = "keptRowLabel";
const char* const kKeptHolderProperty = "keptRowHolder";

struct TKeptFormRow {
    QFormLayout* Form = nullptr;
    int Row = -1;
    QFormLayout::ItemRole Role{};
    QWidget* Label = nullptr;
};

TKeptFormRow FindFormRow(QWidget* field)
{
    TKeptFormRow found;
    QWidget* page = field ? field->parentWidget() : nullptr;
    found.Form = page ? qobject_cast<QFormLayout*>(page->layout()) : nullptr;
    if (found.Form)
        found.Form->getWidgetPosition(field, &found.Row, &found.Role);
    if (found.Row >= 0 && found.Role != QFormLayout::LabelRole)
        found.Label = found.Form->labelForField(field);
    return found;
}

// Takes the row out of its form, leaving its widgets where they are.
void TakeKeptFormRow(const TKeptFormRow& row)
{
    const QFormLayout::TakeRowResult taken = row.Form->takeRow(row.Row);
    delete taken.labelItem;
    delete taken.fieldItem;
}

QWidget* KeptRowHolder(QWidget* control)
{
    auto* holder = new QWidget;
    holder->setObjectName(control->objectName() + QStringLiteral("Room"));
    holder->setSizePolicy(control->sizePolicy());
    auto* cell = new QGridLayout(holder);
    cell->setContentsMargins(0, 0, 0, 0);
    return holder;
}

// Moves a control into its holder's one cell, where it keeps its room while
// hidden. The move keeps whether it is hidden and its place in the focus
// chain (the holder is already on the control's page).
void PutInHolder(QWidget* holder, QWidget* control)
{
    QSizePolicy policy = control->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    control->setSizePolicy(policy);
    // A control that cannot grow keeps its width at the holder's start.
    const QSizePolicy::Policy h = policy.horizontalPolicy();
    const Qt::Alignment alignment =
        (h == QSizePolicy::Fixed || h == QSizePolicy::Maximum) ? Qt::Alignment(Qt::AlignLeft) : Qt::Alignment();
    static_cast<QGridLayout*>(holder->layout())->addWidget(control, 0, 0, alignment);
    control->setProperty(kKeptHolderProperty, QVariant::fromValue(static_cast<QObject*>(holder)));
}

QWidget* HolderOf(QWidget* control)
{
    return control ? qobject_cast<QWidget*>(control->property(kKeptHolderProperty).value<QObject*>()) : nullptr;
}

} // namespace

void KeepRowRoom(std::initializer_list<QWidget*> fields)
{
    for (QWidget* field : fields) {
        const TKeptFormRow row = FindFormRow(field);
        if (row.Row < 0 || row.Role == QFormLayout::LabelRole || HolderOf(field))
            continue;
        TakeKeptFormRow(row);
        QWidget* fieldHolder = KeptRowHolder(field);
        QWidget* labelHolder = row.Label ? KeptRowHolder(row.Label) : nullptr;
        if (row.Role == QFormLayout::SpanningRole)
            row.Form->insertRow(row.Row, fieldHolder);
        else if (labelHolder)
            row.Form->insertRow(row.Row, labelHolder, fieldHolder);
        else
            row.Form->insertRow(row.Row, QString(), fieldHolder);
        PutInHolder(fieldHolder, field);
        if (row.Label) {
            PutInHolder(labelHolder, row.Label);
            field->setProperty(kKeptLabelProperty, QVariant::fromValue(static_cast<QObject*>(row.Label)));
        }
    }
}

void ShareRowRoom(QWidget* kept, QWidget* other)
{
    QWidget* fieldHolder = HolderOf(kept);
    QWidget* labelHolder = HolderOf(KeptRowLabel(kept));
    const TKeptFormRow row = FindFormRow(other);
    if (!fieldHolder || row.Row < 0 || row.Role == QFormLayout::LabelRole || (row.Label && !labelHolder))
        return;
    TakeKeptFormRow(row);
    PutInHolder(fieldHolder, other);
    if (row.Label) {
        PutInHolder(labelHolder, row.Label);
        other->setProperty(kKeptLabelProperty, QVariant::fromValue(static_cast<QObject*>(row.Label)));
    }
}

QWidget* KeptRowLabel(QWidget* field)
{
    return field ? qobject_cast<QWidget*>(field->property(kKeptLabelProperty).value<QObject*>()) : nullptr;
}
