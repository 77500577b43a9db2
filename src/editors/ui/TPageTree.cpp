#include "TPageTree.h"

#include <QKeyEvent>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>

#include "ConfigTree.h"
#include "FieldNames.h"

#include <algorithm>

TPageTree::TPageTree(QTreeWidget* tree, QStackedWidget* pages, QObject* parent)
    : QObject(parent), FTree(tree), FPages(pages)
{
    FTree->setHeaderHidden(true);
    FTree->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(FTree, &QTreeWidget::itemSelectionChanged, this, &TPageTree::SelectionChanged);
    connect(FTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { Clicked(node); });
    connect(FTree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) {
        const int id = NodeData(node);
        if (FGroups.contains(id))
            FJustCollapsed.insert(id);
    });
    connect(FTree, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* node) { FJustCollapsed.remove(NodeData(node)); });
    FTree->installEventFilter(this);
    FViewport = FTree->viewport();
    FViewport->installEventFilter(this);
}

bool TPageTree::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FTree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            Clicked(FTree->currentItem());
    } else if (watched == FViewport && event->type() == QEvent::MouseButtonPress) {
        // A press that lands on a group's expander collapses it during the
        // press: only that press counts as just collapsed.
        FJustCollapsed.clear();
    }
    return QObject::eventFilter(watched, event);
}

void TPageTree::SetGroup(int id, int firstChildId, bool ownPage)
{
    FGroups.insert(id, firstChildId);
    if (ownPage)
        FGroupsWithPage.insert(id);
    else
        FGroupsWithPage.remove(id);
}

void TPageTree::Clicked(QTreeWidgetItem* node)
{
    const int id = node ? NodeData(node) : -1;
    const bool collapsed = FJustCollapsed.contains(id);
    FJustCollapsed.clear();
    QTreeWidgetItem* child = FNodes.value(FGroups.value(id, -1));
    // A group with a page of its own opens its child only once its page is
    // on show (the page check may have kept the one before).
    if (!child || collapsed || (FGroupsWithPage.contains(id) && FCurrentId != id))
        return;
    node->setExpanded(true);
    FJustCollapsed.clear();
    FTree->setCurrentItem(child);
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
    FStoredCaptions.insert(id, caption);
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
    FStoredCaptions.clear();
    FPageOf.clear();
    FCurrentId = -1;
}

bool TPageTree::ShowPage(int id)
{
    QTreeWidgetItem* node = FNodes.value(id);
    if (!node)
        return false;
    FTree->setCurrentItem(node);
    if (!FGroups.contains(id) || FGroupsWithPage.contains(id))
        return FCurrentId == id;
    // As a click on the group: its first child's page.
    Clicked(node);
    return FCurrentId == FGroups.value(id);
}

bool TPageTree::ShowPageOf(QWidget* control)
{
    if (!control)
        return false;
    QList<int> ids;
    for (auto it = FPageOf.cbegin(); it != FPageOf.cend(); ++it)
        if (it.value() == control || it.value()->isAncestorOf(control))
            ids << it.key();
    if (ids.isEmpty())
        return false;
    QWidget* page = FPageOf.value(ids.first());
    if (FPages->currentWidget() != page) {
        if (ids.size() != 1 || !ShowPage(ids.first()))
            return false;
    }
    for (QWidget* child = control; child && child != page; child = child->parentWidget()) {
        // A tab's page sits in the tab widget's own stack.
        QWidget* stack = child->parentWidget();
        auto* tabs = qobject_cast<QTabWidget*>(stack ? stack->parentWidget() : nullptr);
        if (tabs && tabs->indexOf(child) >= 0)
            tabs->setCurrentWidget(child);
    }
    return true;
}

QString TPageTree::FieldTitle(const QWidget* control) const
{
    QList<int> ids;
    for (auto it = FPageOf.cbegin(); it != FPageOf.cend(); ++it)
        if (control && (it.value() == control || it.value()->isAncestorOf(control)))
            ids << it.key();
    if (ids.isEmpty())
        return ::FieldTitle(control, nullptr, QString());
    // Of a group node and its children that show one page (a record's), a
    // child names the record.
    QList<int> records;
    for (const int id : std::as_const(ids)) {
        bool parent = false;
        for (const int other : std::as_const(ids))
            parent = parent || (other != id && FNodes.value(other) && FNodes.value(other)->parent() == FNodes.value(id));
        if (!parent)
            records << id;
    }
    if (!records.isEmpty())
        ids = records;
    const int id = ids.contains(FCurrentId) ? FCurrentId : *std::min_element(ids.cbegin(), ids.cend());
    return ::FieldTitle(control, FPageOf.value(id), FStoredCaptions.value(id));
}

void TPageTree::SetCaption(int id, const QString& caption)
{
    if (QTreeWidgetItem* node = FNodes.value(id)) {
        node->setText(0, caption);
        FStoredCaptions.insert(id, caption);
    }
}

void TPageTree::ShowTypedCaption(int id, const QString& caption)
{
    if (QTreeWidgetItem* node = FNodes.value(id))
        node->setText(0, caption);
}

void TPageTree::SelectionChanged()
{
    if (FReverting)
        return;
    const int id = SelectedNodeData(FTree);
    // A group shows its first child on a click, not on a move onto it.
    if (id == FCurrentId || id < 0 || (FGroups.contains(id) && !FGroupsWithPage.contains(id)))
        return;
    if (FCurrentId >= 0 && CanLeavePage && !CanLeavePage()) {
        FReverting = true;
        FTree->setCurrentItem(FNodes.value(FCurrentId));
        FReverting = false;
        return;
    }
    FCurrentId = id;
    if (QWidget* page = FPageOf.value(id)) {
        // A page of tabs reached from another page opens on its first tab;
        // from one sensor to the next the tab on show stays.
        auto* tabs = qobject_cast<QTabWidget*>(page);
        if (tabs && FPages->currentWidget() != page)
            tabs->setCurrentIndex(0);
        FPages->setCurrentWidget(page);
    }
    if (OnPageShown)
        OnPageShown(id);
    if (AfterPageShown)
        AfterPageShown(id);
}
