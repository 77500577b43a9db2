#include "FormBuddies.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QStringList>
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

bool IsField(const QWidget* w)
{
    return w && !qobject_cast<const QLabel*>(w) && w->focusPolicy() != Qt::NoFocus;
}

QWidget* CellWidget(QGridLayout* grid, int row, int column)
{
    QLayoutItem* item = row >= 0 && column >= 0 ? grid->itemAtPosition(row, column) : nullptr;
    return item ? item->widget() : nullptr;
}

// A grid laid out as a table: column headings in labels above the fields
// and each row's caption (a label or a check box) at its left. A field
// under a heading is named "<row caption> - <headings>" ("Alarm 1 -
// Trigger"), since no single label beside it says what it is.
void NameTableCells(QGridLayout* grid)
{
    // Rows of labels only: the headings of a table.
    const auto headingRow = [grid](int row) {
        bool labels = false;
        for (int column = 0; column < grid->columnCount(); ++column) {
            QWidget* cell = CellWidget(grid, row, column);
            if (IsField(cell))
                return false;
            labels = labels || qobject_cast<QLabel*>(cell);
        }
        return labels;
    };
    for (int row = 1; row < grid->rowCount(); ++row) {
        for (int column = 1; column < grid->columnCount(); ++column) {
            QWidget* field = CellWidget(grid, row, column);
            if (!IsField(field) || qobject_cast<QAbstractButton*>(field) || !field->accessibleName().isEmpty())
                continue;
            int at = 0, first = 0, rows = 0, columns = 0;
            grid->getItemPosition(grid->indexOf(field), &at, &first, &rows, &columns);
            if (at != row || first != column)
                continue; // a field spanning cells is named at its first
            QStringList headings;
            for (int above = row - 1; above >= 0; --above) {
                if (!headingRow(above))
                    continue;
                if (const auto* label = qobject_cast<QLabel*>(CellWidget(grid, above, column)))
                    headings.prepend(SpokenText(label->text()).trimmed());
            }
            headings.removeAll(QString());
            if (headings.isEmpty())
                continue;
            QString caption;
            for (int left = column - 1; left >= 0 && caption.isEmpty(); --left) {
                QWidget* cell = CellWidget(grid, row, left);
                if (const auto* label = qobject_cast<QLabel*>(cell))
                    caption = SpokenText(label->text()).trimmed();
                else if (const auto* button = qobject_cast<QAbstractButton*>(cell))
                    caption = SpokenText(button->text()).trimmed();
                else if (!IsField(cell))
                    break;
            }
            while (caption.endsWith(QLatin1Char(':')))
                caption.chop(1);
            const QString heading = headings.join(QLatin1Char(' '));
            field->setAccessibleName(caption.isEmpty() ? heading : caption + QStringLiteral(" - ") + heading);
        }
    }
}

} // namespace

void GiveFormLabelsBuddies(QWidget* root)
{
    const auto give = [](QLabel* label, QWidget* field) {
        if (!label || SpokenText(label->text()).trimmed().isEmpty())
            return;
        // A buddy that takes no focus (the form's own pick of a box holding
        // the field and its unit) is passed on to the field.
        if (label->buddy()) {
            SetBuddy(label, FocusTarget(label->buddy()));
            return;
        }
        if (field && !qobject_cast<QLabel*>(field))
            SetBuddy(label, FocusTarget(field));
    };
    for (QFormLayout* form : root->findChildren<QFormLayout*>())
        for (int row = 0; row < form->rowCount(); ++row)
            give(qobject_cast<QLabel*>(FirstWidget(form->itemAt(row, QFormLayout::LabelRole))),
                 FirstWidget(form->itemAt(row, QFormLayout::FieldRole)));
    for (QGridLayout* grid : root->findChildren<QGridLayout*>()) {
        NameTableCells(grid);
        for (int row = 0; row < grid->rowCount(); ++row) {
            for (int column = 0; column + 1 < grid->columnCount(); ++column) {
                QLayoutItem* item = grid->itemAtPosition(row, column);
                auto* label = qobject_cast<QLabel*>(item ? item->widget() : nullptr);
                // The label's own cell may span columns: the field follows it.
                int next = column + 1;
                while (next < grid->columnCount() && grid->itemAtPosition(row, next) == item)
                    ++next;
                if (label && next < grid->columnCount() && grid->itemAtPosition(row, next))
                    give(label, FirstWidget(grid->itemAtPosition(row, next)));
            }
        }
    }
    // A caption ("Start:") before its field in a row or a column of
    // widgets, or above it in a grid.
    const auto caption = [](const QLabel* label) {
        return label && !label->buddy() && SpokenText(label->text()).trimmed().endsWith(QLatin1Char(':'));
    };
    for (QBoxLayout* box : root->findChildren<QBoxLayout*>()) {
        for (int i = 0; i + 1 < box->count(); ++i) {
            auto* label = qobject_cast<QLabel*>(box->itemAt(i)->widget());
            if (caption(label))
                give(label, FirstWidget(box->itemAt(i + 1)));
        }
    }
    for (QGridLayout* grid : root->findChildren<QGridLayout*>()) {
        for (int i = 0; i < grid->count(); ++i) {
            auto* label = qobject_cast<QLabel*>(grid->itemAt(i)->widget());
            if (!caption(label))
                continue;
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            if (QWidget* below = CellWidget(grid, row + rows, column); IsField(below))
                give(label, below);
        }
    }
}
