#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// An editor's tree of pages: every node carries a page id (and the icon
// that goes with it), and selecting a node shows the page of its id in a
// stack. Several ids may show one page (the pages of each sensor), and an id
// may have no page of its own (a group node). A page of tabs reached from
// another page opens on its first tab. Before the page changes,
// CanLeavePage may refuse (the page's values failed their checks); the
// selection then goes back.
class TPageTree final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPageTree)

public:
    // Neither widget is owned.
    TPageTree(QTreeWidget* tree, QStackedWidget* pages, QObject* parent = nullptr);

    // Adds a node for id under the node of parentId (top level for -1); page
    // may be null for a node without a page of its own or a page already added.
    QTreeWidgetItem* AddPage(int id, const QString& caption, QWidget* page = nullptr, int parentId = -1);
    // Removes every node; the pages stay in the stack.
    void Clear();

    // Selects the node of id and shows its page; false when there is no such
    // node or CanLeavePage refused.
    bool ShowPage(int id);
    // The id of the node whose page is on show; -1 before the first.
    [[nodiscard]] int CurrentPageId() const { return FCurrentId; }
    // Brings the page holding control on show, with the tabs between them,
    // so a refused field can be mended where it is. A page that several ids
    // show (one per record) is left as it is: which record is meant is the
    // caller's to say. False when control is on no page of the tree or
    // CanLeavePage refused.
    bool ShowPageOf(QWidget* control);
    [[nodiscard]] QTreeWidgetItem* Node(int id) const { return FNodes.value(id); }
    // The field of control as messages name it (FieldTitle): under the
    // stored caption of the node on show when its page holds control, else
    // of the first node (by id) whose page does.
    [[nodiscard]] QString FieldTitle(const QWidget* control) const;
    // Captions the node of id as the working copy names its record (or as
    // it was added): the tree shows it and messages name the record by it.
    void SetCaption(int id, const QString& caption);
    // Shows a caption that follows a value still being typed (a sensor's
    // name): the tree shows it, but messages go on naming the record by its
    // stored caption, since the typed value may yet be refused.
    void ShowTypedCaption(int id, const QString& caption);

    // Makes id a group node (the Sensors node). A click or Enter on it
    // selects its first child, firstChildId, and so shows that child's page,
    // except right after the user collapsed it. A group without a page of
    // its own leaves the page on show when moved onto (arrow keys), and
    // ShowPage on it shows the first child; a group with its own page shows
    // that page when moved onto, and after a click that only collapsed it.
    void SetGroup(int id, int firstChildId, bool ownPage = false);
    // The first child of a group node; -1 for any other node.
    [[nodiscard]] int FirstChildOf(int id) const { return FGroups.value(id, -1); }

    // Asked before another page is shown; false keeps the current page.
    std::function<bool()> CanLeavePage;
    // Told after a page was shown, with the id of its node.
    std::function<void(int id)> OnPageShown;
    // Told once OnPageShown has done all it does (the page is complete).
    std::function<void(int id)> AfterPageShown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SelectionChanged();
    // A click on a node, or Enter on the current one.
    void Clicked(QTreeWidgetItem* node);

    QTreeWidget* FTree;
    // The tree's viewport as it was when the filter was installed: events
    // are matched against this pointer, never by asking the tree, which may
    // be half destroyed when its children send their last events.
    QObject* FViewport = nullptr;
    QStackedWidget* FPages;
    QHash<int, QTreeWidgetItem*> FNodes;
    QHash<int, QString> FStoredCaptions; // node id -> its caption as stored
    QHash<int, QWidget*> FPageOf;
    QHash<int, int> FGroups;     // group node id -> its first child's id
    QSet<int> FJustCollapsed;     // groups collapsed since the last click
    QSet<int> FGroupsWithPage;    // groups that show a page of their own
    int FCurrentId = -1;
    bool FReverting = false;
};
