/*
 * Keeps one integer in column 0 of each tree node and derives the node's icon from it, reading
 * back -1 where there is no node or value.
 */
#include "ConfigTree.h"

#include <QTreeWidget>

#include "ConfigHelpers.h"
#include "ConfigImages.h"

namespace {
constexpr int kDataRole = Qt::UserRole;
}

QTreeWidgetItem* AddTreeNode(QTreeWidget* tree, QTreeWidgetItem* sibling, int dataValue, const QString& caption)
{
    QTreeWidgetItem* parent = sibling ? sibling->parent() : nullptr;
    // The constructor appends the item and gives its ownership to the parent or tree.
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    node->setText(0, caption);
    SetNodeData(node, dataValue);
    return node;
}

void SetNodeData(QTreeWidgetItem* node, int dataValue)
{
    node->setData(0, kDataRole, dataValue);
    node->setIcon(0, ConfigTreeIcon(TreeIconIndex(dataValue)));
}

int NodeData(const QTreeWidgetItem* node)
{
    if (!node)
        return -1;
    const QVariant data = node->data(0, kDataRole);
    // toInt() on an invalid QVariant gives 0, which could pass for a stored 0.
    return data.isValid() ? data.toInt() : -1;
}

int SelectedNodeData(const QTreeWidget* tree)
{
    const QList<QTreeWidgetItem*> selected = tree->selectedItems();
    return selected.isEmpty() ? -1 : NodeData(selected.constFirst());
}
