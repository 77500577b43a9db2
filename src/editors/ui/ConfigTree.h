#pragma once

#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// Configuration-tree nodes carry an integer: the page (or numbered list
// entry) they stand for, and their icon follows from it (TreeIconIndex).
// The integer lives in the item's data, so deleting nodes frees it.

// Adds a node after the last sibling of sibling (at the top level when
// sibling is null) and returns it.
QTreeWidgetItem* AddTreeNode(QTreeWidget* tree, QTreeWidgetItem* sibling, int dataValue, const QString& caption);
// Gives a node a new data value and the icon that goes with it.
void SetNodeData(QTreeWidgetItem* node, int dataValue);
// The data value of a node; -1 for none.
[[nodiscard]] int NodeData(const QTreeWidgetItem* node);
// The data value of the selected node; -1 when none is selected.
[[nodiscard]] int SelectedNodeData(const QTreeWidget* tree);
