#include "FieldNames.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QGroupBox>
#include <QLabel>
#include <QStringList>
#include <QTabWidget>
#include <QTableView>
#include <QWidget>

namespace {

// The widget's tab text when it is a page of a tab widget (a tab's page
// sits in the tab widget's own stack); empty otherwise.
QString TabText(const QWidget* w)
{
    const QWidget* stack = w->parentWidget();
    const auto* tabs = qobject_cast<const QTabWidget*>(stack ? stack->parentWidget() : nullptr);
    const int index = tabs ? tabs->indexOf(const_cast<QWidget*>(w)) : -1;
    return index >= 0 ? CaptionText(tabs->tabText(index)) : QString();
}

// A control placed in a table view's cell: "<first column's caption> <the
// row's first cell> - <column caption>" ("Alarm 3 - Trigger").
QString GridCellLabel(const QWidget* control)
{
    for (const QWidget* w = control; w && w->parentWidget(); w = w->parentWidget()) {
        const auto* view = qobject_cast<const QTableView*>(w->parentWidget()->parentWidget());
        if (!view || w->parentWidget() != view->viewport() || !view->model())
            continue;
        const QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column) {
                if (view->indexWidget(model->index(row, column)) != w)
                    continue;
                const QString record = CaptionText(model->headerData(0, Qt::Horizontal).toString()) + u' '
                                       + model->index(row, 0).data().toString();
                return record.trimmed() + QStringLiteral(" - ")
                       + CaptionText(model->headerData(column, Qt::Horizontal).toString());
            }
    }
    return {};
}

// A caption already free of mnemonic marks, without the colon after it and
// the asterisk that marks an unsafe value, before the name or after it
// ("*APN:", "APN*:").
QString WithoutMarks(const QString& plain)
{
    QString name = plain.simplified();
    while (name.endsWith(QLatin1Char(':')) || name.endsWith(QLatin1Char('*')))
        name = name.chopped(1).trimmed();
    while (name.startsWith(QLatin1Char('*')))
        name = name.mid(1).trimmed();
    return name;
}

} // namespace

QString CaptionText(const QString& text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    return WithoutMarks(plain);
}

QString FieldLabel(const QWidget* control)
{
    if (!control)
        return {};
    // An accessible name is plain text (no mnemonic), perhaps with the
    // colon and the asterisk of the label it was taken from.
    if (const QString name = WithoutMarks(control->accessibleName()); !name.isEmpty())
        return name;
    for (const QLabel* label : control->window()->findChildren<QLabel*>())
        if (label->buddy() == control && !CaptionText(label->text()).isEmpty())
            return CaptionText(label->text());
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return CaptionText(button->text());
    return GridCellLabel(control);
}

QString FieldTitle(const QWidget* control, const QWidget* page, const QString& pageCaption)
{
    if (!control)
        return CaptionText(pageCaption);
    QStringList parts;
    for (const QWidget* w = control->parentWidget(); w && w != page; w = w->parentWidget()) {
        if (const auto* box = qobject_cast<const QGroupBox*>(w); box && !CaptionText(box->title()).isEmpty())
            parts.prepend(CaptionText(box->title()));
        if (const QString tab = TabText(w); !tab.isEmpty())
            parts.prepend(tab);
    }
    if (const QString caption = CaptionText(pageCaption); !caption.isEmpty())
        parts.prepend(caption);
    const QString label = FieldLabel(control);
    if (!label.isEmpty() && (parts.isEmpty() || parts.last() != label))
        parts << label;
    parts.removeDuplicates();
    return parts.join(QStringLiteral(" - "));
}
