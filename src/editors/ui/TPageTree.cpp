#include "TPageTree.h"

#include <QStackedWidget>
#include <QTreeWidget>

#include "ConfigTree.h"

TPageTree::TPageTree(QTreeWidget* tree, QStackedWidget* pages, QObject* parent)
    : QObject(parent), FTree(tree), FPages(pages)
{
    FTree->setHeaderHidden(true);
    FTree->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(FTree, &QTreeWidget::itemSelectionChanged, this, &TPageTree::SelectionChanged);
}

QTreeWidgetItem* TPageTree::AddPage(int id, const QString& caption, QWidget* page, int parentId)
{
    QTreeWidgetItem* parent = FNodes.value(parentId);
    QTreeWidgetItem* node = nullptr;
    if (parent) {
        node = new QTreeWidgetItem(parent, {caption});
        SetNodeData(node, id);
    } else {
        node = AddTreeNode(FTree, nullptr, id, caption);
    }
    FNodes.insert(id, node);
    if (page) {
        if (FPages->indexOf(page) < 0)
            FPages->addWidget(page);
        FPageOf.insert(id, page);
    }
    return node;
}

void TPageTree::Clear()
{
    const QSignalBlocker block(FTree);
    FTree->clear();
    FNodes.clear();
    FPageOf.clear();
    FCurrentId = -1;
}

bool TPageTree::ShowPage(int id)
{
    QTreeWidgetItem* node = FNodes.value(id);
    if (!node)
        return false;
    FTree->setCurrentItem(node);
    return FCurrentId == id;
}

void TPageTree::SetCaption(int id, const QString& caption)
{
    if (QTreeWidgetItem* node = FNodes.value(id))
        node->setText(0, caption);
}

void TPageTree::SelectionChanged()
{
    if (FReverting)
        return;
    const int id = SelectedNodeData(FTree);
    if (id == FCurrentId || id < 0)
        return;
    if (FCurrentId >= 0 && CanLeavePage && !CanLeavePage()) {
        FReverting = true;
        FTree->setCurrentItem(FNodes.value(FCurrentId));
        FReverting = false;
        return;
    }
    FCurrentId = id;
    if (QWidget* page = FPageOf.value(id))
        FPages->setCurrentWidget(page);
    if (OnPageShown)
        OnPageShown(id);
}
