#include "KeptFormRows.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QVariant>
#include <QWidget>

namespace {

const char* const kKeptLabelProperty = "keptRowLabel";
const char* const kKeptCellProperty = "keptRowCell";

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

// The cell a kept row's label or field stands in: a layout of the form
// itself, so its controls stay children of the page, beside each other (a
// screen reader finds a field's label among its siblings) and where they
// were in the focus chain.
QGridLayout* KeptRowCell()
{
    auto* cell = new QGridLayout;
    cell->setContentsMargins(0, 0, 0, 0);
    return cell;
}

// Puts a control into its cell (already in the form), where it keeps its
// room while hidden. Whether it is hidden stays as it was.
void PutInCell(QGridLayout* cell, QWidget* control)
{
    QSizePolicy policy = control->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    control->setSizePolicy(policy);
    // A control that cannot grow keeps its width at the cell's start.
    const QSizePolicy::Policy h = policy.horizontalPolicy();
    const Qt::Alignment alignment =
        (h == QSizePolicy::Fixed || h == QSizePolicy::Maximum) ? Qt::Alignment(Qt::AlignLeft) : Qt::Alignment();
    cell->addWidget(control, 0, 0, alignment);
    control->setProperty(kKeptCellProperty, QVariant::fromValue(static_cast<QObject*>(cell)));
}

QGridLayout* CellOf(QWidget* control)
{
    return control ? qobject_cast<QGridLayout*>(control->property(kKeptCellProperty).value<QObject*>()) : nullptr;
}

} // namespace

void KeepRowRoom(std::initializer_list<QWidget*> fields)
{
    for (QWidget* field : fields) {
        const TKeptFormRow row = FindFormRow(field);
        if (row.Row < 0 || row.Role == QFormLayout::LabelRole || CellOf(field))
            continue;
        TakeKeptFormRow(row);
        QGridLayout* fieldCell = KeptRowCell();
        QGridLayout* labelCell = row.Label ? KeptRowCell() : nullptr;
        if (row.Role == QFormLayout::SpanningRole) {
            row.Form->insertRow(row.Row, fieldCell);
        } else {
            row.Form->insertRow(row.Row, QString(), fieldCell);
            if (labelCell)
                row.Form->setLayout(row.Row, QFormLayout::LabelRole, labelCell);
        }
        PutInCell(fieldCell, field);
        if (labelCell) {
            PutInCell(labelCell, row.Label);
            field->setProperty(kKeptLabelProperty, QVariant::fromValue(static_cast<QObject*>(row.Label)));
        }
    }
}

void ShareRowRoom(QWidget* kept, QWidget* other)
{
    QGridLayout* fieldCell = CellOf(kept);
    QGridLayout* labelCell = CellOf(KeptRowLabel(kept));
    const TKeptFormRow row = FindFormRow(other);
    if (!fieldCell || row.Row < 0 || row.Role == QFormLayout::LabelRole || (row.Label && !labelCell))
        return;
    TakeKeptFormRow(row);
    PutInCell(fieldCell, other);
    if (row.Label) {
        PutInCell(labelCell, row.Label);
        other->setProperty(kKeptLabelProperty, QVariant::fromValue(static_cast<QObject*>(row.Label)));
    }
}

QWidget* KeptRowLabel(QWidget* field)
{
    return field ? qobject_cast<QWidget*>(field->property(kKeptLabelProperty).value<QObject*>()) : nullptr;
}
