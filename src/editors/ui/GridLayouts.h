#pragma once

#include <QString>
#include <QStringList>

class QTableView;
class QWidget;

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

// A fixed grid of in-place controls shown in a table view, one row per
// record: column 0 shows the record number (1 to rows) and the caller puts a
// control into each other cell with PlaceInControlGrid. The controls behave
// as they do on a plain page; being a table view, its columns can be sized
// by the user and its layout kept like that of the other grids.
[[nodiscard]] QTableView* ControlGrid(const QString& name, const QStringList& captions, int rows);
void PlaceInControlGrid(QTableView* view, int row, int column, QWidget* control);
