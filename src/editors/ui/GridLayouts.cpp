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

} // namespace

QString GridLayoutName(const QString& viewObjectName)
{
    const qsizetype length = viewObjectName.size() - 11;
    return length > 0 ? viewObjectName.mid(3, length) : QString();
}

void StoreRestoreGridLayout(QTableView* view, bool store)
{
    const QString value = LayoutValue(GridLayoutName(view->objectName()));
    const std::unique_ptr<QSettings> key = OpenAppKey(kGridsKey);
    QHeaderView* header = view->horizontalHeader();
    if (store) {
        key->setValue(value, header->saveState());
        key->sync();
        return;
    }
    const QByteArray state = key->value(value).toByteArray();
    if (!state.isEmpty() && header->restoreState(state)) {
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
    const QModelIndex index = view->model()->index(row, column);
    view->setIndexWidget(index, control);
    // The view's delegate would treat the control as a cell editor (Enter,
    // Escape and leaving it would write into the cell behind): the control
    // keeps its own keys and the page's handlers store its value.
    control->removeEventFilter(view->itemDelegateForIndex(index));
}
