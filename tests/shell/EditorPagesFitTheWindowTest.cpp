#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>

#include "ContentTable.h"
#include "OfflineWindowTest.h"
#include "TfrContentFrame.h"
#include "TfrmMain.h"

namespace editor_pages_fit_the_window_test {

namespace {

class EditorPagesFitTheWindowTest : public OfflineWindowTest {};

// The window's designed size: its client area, at least its minimum.
QSize DesignSize()
{
    return TfrmMain::kClientSize.expandedTo(TfrmMain::kMinimumSize);
}

// Picks every node of the frame's page trees and, on each page, every tab
// of the tab bars then shown, as the user does with the mouse; check runs
// after each pick, named by what was picked.
void WalkPagesAndTabs(QWidget* frame, const std::function<void(const QString&)>& check)
{
    const auto walkTabs = [&](const QString& page) {
        for (QTabBar* bar : frame->findChildren<QTabBar*>()) {
            if (!bar->isVisible())
                continue;
            for (int i = 0; i < bar->count(); ++i) {
                if (!bar->isTabVisible(i) || !bar->isTabEnabled(i))
                    continue;
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
                QApplication::processEvents();
                check(page + QStringLiteral(" / ") + bar->tabText(i));
            }
        }
    };
    walkTabs(QStringLiteral("(opened)"));
    for (QTreeWidget* tree : frame->findChildren<QTreeWidget*>()) {
        if (!tree->isVisible())
            continue;
        tree->expandAll();
        QList<QTreeWidgetItem*> nodes;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            nodes << *it;
        for (QTreeWidgetItem* node : nodes) {
            tree->scrollToItem(node);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
            QApplication::processEvents();
            const QString page = node->text(0);
            check(page);
            walkTabs(page);
        }
    }
}

} // namespace

// On a screen of the window's designed size every page of every editor is
// reachable: on each page and tab the editor asks for no more room than the
// window gives its content at that size, so the window never grows past it,
// and a page that needs more scrolls rather than being squeezed.
TEST_F(EditorPagesFitTheWindowTest, EveryPageAndTabOfEveryEditorFitsTheDesignedWindow)
{
    ASSERT_TRUE(FWindow->ShowContent(0));
    FWindow->resize(DesignSize());
    FWindow->show();
    QApplication::processEvents();
    ASSERT_NE(FWindow->ContentFrame, nullptr);
    ASSERT_NE(FWindow->ContentFrame->parentWidget(), nullptr);
    // The room the welcome page has is the room any content gets.
    const QSize room = FWindow->ContentFrame->parentWidget()->size();
    ASSERT_EQ(FWindow->size(), DesignSize());

    QSet<int> editors;
    for (int type = 0; type < 64; ++type) {
        const std::optional<TEditorChoice> editor = EditorForLoggerType(type);
        if (!editor || editors.contains(editor->ContentId))
            continue;
        editors.insert(editor->ContentId);
        SCOPED_TRACE(editor->FrameName.toStdString());
        OpenProfile(type, -3);
        ASSERT_TRUE(FWindow->ShowContent(editor->ContentId));
        TfrContentFrame* frame = FWindow->ContentFrame;
        ASSERT_NE(frame, nullptr);
        int checked = 0;
        WalkPagesAndTabs(frame, [&](const QString& page) {
            ++checked;
            const QSize needed = frame->minimumSizeHint().expandedTo(frame->minimumSize());
            EXPECT_LE(needed.width(), room.width()) << page.toStdString();
            EXPECT_LE(needed.height(), room.height()) << page.toStdString();
            EXPECT_EQ(FWindow->size(), DesignSize()) << page.toStdString();
            // A page is never squeezed below its own minimum (controls
            // drawn over each other): what does not fit scrolls.
            // A page as wide as the window allows: only a tall page
            // scrolls, never a row of buttons cut at the right edge.
            for (QScrollArea* scroll : frame->findChildren<QScrollArea*>())
                if (scroll->isVisible() && qobject_cast<QStackedWidget*>(scroll->widget()))
                    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible())
                        << page.toStdString() << ' ' << scroll->objectName().toStdString() << " needs "
                        << scroll->widget()->minimumSizeHint().width() << " px of "
                        << scroll->viewport()->width();
            for (QStackedWidget* stack : frame->findChildren<QStackedWidget*>()) {
                QWidget* shown = stack->isVisible() ? stack->currentWidget() : nullptr;
                if (!shown)
                    continue;
                const QSize least = shown->minimumSizeHint();
                const std::string where = (page + u' ' + stack->objectName()).toStdString();
                EXPECT_GE(shown->width(), least.width()) << where;
                EXPECT_GE(shown->height(), least.height()) << where;
            }
        });
        EXPECT_GT(checked, 1) << "the editor's pages were walked";
        FPrompter.QueueResult(TModalResult::Yes);
        ASSERT_TRUE(FWindow->ShowContent(0));
        FPrompter.Clear();
    }
    EXPECT_EQ(editors.size(), 10);
}

} // namespace editor_pages_fit_the_window_test
