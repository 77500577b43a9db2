#pragma once

#include <QString>

class QTableView;

// Column layouts of the editors' alarm and lookup-table grids, kept in the
// settings store under "Grids" so they survive from one opening to the next.

// The name a layout is kept under: the view's objectName without its first
// three and last eight characters (sgdAlarmConfigTableView gives
// AlarmConfigT), so views of the same name in different editors share one
// layout. Empty for a name of eleven characters or fewer.
[[nodiscard]] QString GridLayoutName(const QString& viewObjectName);

// store: keeps the view's column layout (sizes, order, hidden columns).
// Otherwise restores it; when none is kept, the columns stretch to the view
// and are fitted to their content.
void StoreRestoreGridLayout(QTableView* view, bool store);
