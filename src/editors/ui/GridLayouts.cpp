#include "GridLayouts.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include "Registry.h"

namespace {

const QString kGridsKey = QStringLiteral("Grids");

// The value that holds a layout; with an empty layout name it sits
// directly under the Grids key.
QString LayoutValue(const QString& name)
{
    return name.isEmpty() ? QStringLiteral("HeaderState") : name + QStringLiteral("/HeaderState");
}

// The column captions the layout was kept for, beside it.
QString ColumnsValue(const QString& name)
{
    return name.isEmpty() ? QStringLiteral("Columns") : name + QStringLiteral("/Columns");
}

QStringList Captions(const QTableView* view)
{
    QStringList captions;
    const QAbstractItemModel* model = view->model();
    for (int c = 0; model && c < model->columnCount(); ++c)
        captions << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return captions;
}

// Whether a kept layout belongs to a grid with the view's columns. Grids of
// the same name in different editors share one layout, but a layout of
// other columns would give this grid blank columns and cut its own: it
// fits only with the same captions, or (kept before the captions were)
// with as many columns.
bool Fits(const QTableView* view, const QByteArray& state, const QVariant& keptCaptions)
{
    if (!view->model())
        return false;
    if (keptCaptions.isValid() && keptCaptions.toStringList() != Captions(view))
        return false;
    // Tried on a view of its own: a header restores as many columns as the
    // layout holds, whatever its model has.
    QTableView probe;
    probe.setModel(view->model());
    return probe.horizontalHeader()->restoreState(state) &&
           probe.horizontalHeader()->count() == view->model()->columnCount();
}

} // namespace

QString GridLayoutName(const QString& viewObjectName)
{
    const qsizetype length = viewObjectName.size() - 11;
    return length > 0 ? viewObjectName.mid(3, length) : QString();
}

void StoreRestoreGridLayout(QTableView* view, bool store)
{
    const QString name = GridLayoutName(view->objectName());
    const QString value = LayoutValue(name);
    const std::unique_ptr<QSettings> key = OpenAppKey(kGridsKey);
    QHeaderView* header = view->horizontalHeader();
    if (store) {
        key->setValue(value, header->saveState());
        key->setValue(ColumnsValue(name), Captions(view));
        key->sync();
        return;
    }
    const QByteArray state = key->value(value).toByteArray();
    if (!state.isEmpty() && Fits(view, state, key->value(ColumnsValue(name))) && header->restoreState(state)) {
        header->setStretchLastSection(false);
        return;
    }
    header->setStretchLastSection(true);
    view->resizeColumnsToContents();
}

QTableView* ControlGrid(const QString& name, const QStringList& captions, int rows)
{
    auto* view = new QTableView;
    view->setObjectName(name);
    auto* model = new QStandardItemModel(rows, int(captions.size()), view);
    model->setHorizontalHeaderLabels(captions);
    for (int r = 0; r < rows; ++r) {
        auto* number = new QStandardItem(QString::number(r + 1));
        number->setEditable(false);
        model->setItem(r, 0, number);
    }
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    // Tab moves between the controls, not between the cells behind them.
    view->setTabKeyNavigation(false);
    view->setSortingEnabled(false);
    view->horizontalHeader()->setSectionsMovable(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    return view;
}

void PlaceInControlGrid(QTableView* view, int row, int column, QWidget* control)
{
    const QAbstractItemModel* model = view->model();
    const QModelIndex index = model->index(row, column);
    view->setIndexWidget(index, control);
    // No label stands beside a control in a cell: a screen reader names it
    // after its record and its column ("Alarm 3 - Trigger").
    if (control->accessibleName().isEmpty())
        control->setAccessibleName(model->headerData(0, Qt::Horizontal).toString() + u' ' +
                                   model->index(row, 0).data().toString() + QStringLiteral(" - ") +
                                   model->headerData(column, Qt::Horizontal).toString());
    // The view's delegate would treat the control as a cell editor (Enter,
    // Escape and leaving it would write into the cell behind): the control
    // keeps its own keys and the page's handlers store its value.
    control->removeEventFilter(view->itemDelegateForIndex(index));
}
