#include "GridLayouts.h"

#include <QHeaderView>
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
