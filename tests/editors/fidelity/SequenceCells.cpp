// ctest-label: regional
// The cells of the editors' grids and item lists in the random sequences
// (TStep::Cell): the alarm grids, the lookup tables, the K8's register list.
// A cell is edited as the user does (F2, the keys, Enter; Space on a check),
// set, set and set back, or its held text typed back; a cell set back gives
// the working copy as it was, and SetAllBack puts every cell changed since
// the last reset back with the controls ((i)).
#include "EditorSequences.h"

#include "../GridCellEditing.h"
#include "HeldValues.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <string>

namespace editor_fidelity {

namespace sequence_cells {

// The texts a cell's line editor is given: numbers of the user's settings
// (whole, with a fraction, negative, beyond any limit), a text that is no
// number, and nothing.
QString CellValueText(int b, const QLocale& locale)
{
    switch (b % 7) {
    case 0: return locale.toString(0);
    case 1: return locale.toString(1);
    case 2: return locale.toString(-5);
    case 3: return locale.toString(12.5, 'f', 1);
    case 4: return locale.toString(99999999);
    case 5: return QStringLiteral("abc");
    default: return QString();
    }
}

// The editor F2 opened on the cell, of any kind.
QWidget* OpenEditorOf(QAbstractItemView& view, int row, int column)
{
    if (auto* edit = OpenCellEditor<QLineEdit>(view, row, column))
        return edit;
    for (QWidget* editor : view.viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (editor->isVisible() && (qobject_cast<QAbstractSpinBox*>(editor) || qobject_cast<QComboBox*>(editor)))
            return editor;
    return nullptr;
}

// A cell the user ticks: one that holds a check. A table widget's cells
// are user-checkable by default, the lookup tables' too, but hold none and
// are edited as text.
bool IsCheck(const QModelIndex& index)
{
    return (index.model()->flags(index) & Qt::ItemIsUserCheckable) && index.data(Qt::CheckStateRole).isValid();
}

void Enter(QWidget* editor)
{
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    AsTheEventLoopDoes();
}

} // namespace sequence_cells

using namespace sequence_cells;

std::vector<TSequences::TCellAt> TSequences::Cells(TDriven& editor)
{
    std::vector<TCellAt> cells;
    for (QWidget* page : editor.PagesOnShow())
        for (QAbstractItemView* view : page->findChildren<QAbstractItemView*>()) {
            // The tree and a list's popup are no grids.
            if (qobject_cast<QTreeView*>(view) || !view->isVisible() || !view->isEnabled() || !view->model() ||
                qobject_cast<QComboBox*>(view->parentWidget()) || view->objectName().isEmpty())
                continue;
            const QAbstractItemModel& model = *view->model();
            for (int row = 0; row < model.rowCount(); ++row)
                for (int column = 0; column < model.columnCount(); ++column) {
                    const QModelIndex index = model.index(row, column);
                    const Qt::ItemFlags flags = model.flags(index);
                    if (view->indexWidget(index) || !(flags & Qt::ItemIsEnabled))
                        continue;
                    if ((flags & Qt::ItemIsEditable) || IsCheck(index))
                        cells.push_back({view, row, column});
                }
        }
    return cells;
}

QString TSequences::CellText(const QAbstractItemView& view, int row, int column)
{
    const QModelIndex index = view.model()->index(row, column);
    if (IsCheck(index))
        return index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStringLiteral("checked")
                                                                      : QStringLiteral("unchecked");
    return index.data().toString();
}

std::string TSequences::ChangeCell(QAbstractItemView& view, int row, int column, int b)
{
    const QModelIndex index = view.model()->index(row, column);
    const QString before = CellText(view, row, column);
    if (IsCheck(index)) {
        view.setFocus();
        view.setCurrentIndex(index);
        QTest::keyClick(&view, Qt::Key_Space);
        AsTheEventLoopDoes();
    } else {
        QWidget* editor = OpenEditorOf(view, row, column);
        if (!editor)
            return {};
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            if (box->count() < 2)
                return {};
            int pick = b % box->count();
            if (pick == box->currentIndex())
                pick = (pick + 1) % box->count();
            box->setCurrentIndex(pick);
            Enter(box);
        } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor)) {
            QTest::keyClick(spin, b % 2 ? Qt::Key_Up : Qt::Key_Down);
            Enter(spin);
        } else {
            TypeAndEnter(editor, CellValueText(b, FSetting->Locale));
            AsTheEventLoopDoes();
        }
    }
    return "set to " + CellText(view, row, column).toStdString() + " (was " + before.toStdString() + ")";
}

bool TSequences::PutCell(QAbstractItemView& view, int row, int column, const QString& text)
{
    if (CellText(view, row, column) == text)
        return true;
    const QModelIndex index = view.model()->index(row, column);
    if (IsCheck(index)) {
        view.setFocus();
        view.setCurrentIndex(index);
        QTest::keyClick(&view, Qt::Key_Space);
        AsTheEventLoopDoes();
    } else if (QWidget* editor = OpenEditorOf(view, row, column)) {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            const int at = box->findText(text);
            if (at < 0) {
                QTest::keyClick(box, Qt::Key_Escape);
                return false;
            }
            box->setCurrentIndex(at);
            Enter(box);
        } else {
            TypeAndEnter(editor, text);
            AsTheEventLoopDoes();
        }
    }
    return CellText(view, row, column) == text;
}

QAbstractItemView* TSequences::ReachCell(TDriven& editor, const TCellTouched& t)
{
    QTreeWidgetItem* node = FindNode(editor.Tree(), t.Stand.Node);
    if (!node)
        return nullptr;
    if (Current(editor) != t.Stand.Node) {
        ClickNode(editor.Tree(), node);
        FPending = false;
    }
    if (Current(editor) != t.Stand.Node)
        return nullptr;
    StandAt(editor, t.Stand);
    for (QWidget* page : editor.PagesOnShow())
        for (QAbstractItemView* view : page->findChildren<QAbstractItemView*>(t.View))
            if (view->isVisible() && view->isEnabled() && view->model() && t.Row < view->model()->rowCount() &&
                t.Column < view->model()->columnCount())
                return view;
    return nullptr;
}

std::string TSequences::CellStep(TDriven& e, const TCommand& c, const std::function<void(const std::string&)>& log)
{
    std::vector<TCellAt> cells = Cells(e);
    // The user goes to a page with a grid: the first from the node A
    // picks on that has one.
    if (cells.empty()) {
        const QList<QTreeWidgetItem*> nodes = Nodes(e.Tree());
        for (int k = 0; k < nodes.size() && cells.empty(); ++k) {
            QTreeWidgetItem* node = nodes[(c.A + k) % nodes.size()];
            const int was = Current(e);
            ClickNode(e.Tree(), node);
            // A group's node opens its first child's page (the sensors, the
            // I/O): the user goes on from there; a node that leaves the
            // user where he was is a page that refuses to be left.
            if (Current(e) != NodeData(node) && (node->childCount() == 0 || Current(e) == was))
                break;
            FPending = false;
            NoteFirstShown(e);
            cells = Cells(e);
            // A grid on a tab of the page: the user opens the tab.
            const QList<QPair<QTabBar*, int>> tabs = TabsOf(e.PagesOnShow());
            for (const auto& [bar, i] : tabs) {
                if (!cells.empty())
                    break;
                Click(bar, bar->tabRect(i).center());
                NoteFirstShown(e);
                cells = Cells(e);
            }
        }
    }
    if (cells.empty()) {
        log("nothing: no cell on show");
        return {};
    }
    const TCellAt& at = cells[std::size_t(c.A) % cells.size()];
    QAbstractItemView& view = *at.View;
    const QString name = view.objectName() + QStringLiteral("[%1,%2]").arg(at.Row).arg(at.Column);
    const QString shown = CellText(view, at.Row, at.Column);
    const bool held = IsHeldCell(view.model()->index(at.Row, at.Column));
    const int way = c.B % 3;
    if (way == 2 && !held) {
        log("nothing: " + name.toStdString() + " shows no held value");
        return {};
    }
    // Noted before its first change since the last reset: what set-backs
    // put back.
    const TStand stand = Stand(e);
    const auto touched = std::find_if(FCells.begin(), FCells.end(), [&](const TCellTouched& t) {
        return t.Stand.Node == stand.Node && t.View == view.objectName() && t.Row == at.Row && t.Column == at.Column;
    });
    if (touched == FCells.end())
        FCells.push_back({stand, view.objectName(), at.Row, at.Column, shown, held});
    const QByteArray before = e.Working();
    const QByteArray sideBefore = e.SideCopies();
    const bool modifiedBefore = e.Modified();
    Prompter.Calls.clear();
    const std::string did = ChangeCell(view, at.Row, at.Column, c.B / 3);
    FPending = true;
    if (did.empty()) {
        log("nothing: " + name.toStdString() + " opens no editor");
        return {};
    }
    const std::string told = Prompter.Texts().join(u'|').left(120).toStdString();
    if (way == 0) {
        log(name.toStdString() + " " + did + (told.empty() ? std::string() : "; told: " + told));
        return {};
    }
    // Set back at once: the text it showed (a held cell's held text, which
    // its editor keeps on offer).
    const bool back = PutCell(view, at.Row, at.Column, shown);
    log(name.toStdString() + " " + did + (back ? ", back to " : ", could not be put back to ") + shown.toStdString() +
        (held ? " (held)" : "") + (told.empty() ? std::string() : "; told: " + told));
    if (!back)
        return {};
    ++JudgedSetBack;
    if (const QList<int> unlike = Unlike(e.Working(), before); !unlike.isEmpty())
        return "(i) " + name.toStdString() + (held ? " typed back to its held text " : " set back to what it showed ") +
               "does not give the working copy as it was: " + FieldsAt(unlike).toStdString();
    // A table the editor keeps beside the image (the K9 X's lookup block):
    // its bytes as they were, the logger's row count among them.
    if (const QByteArray side = e.SideCopies(); side != sideBefore) {
        int at = 0;
        while (at < side.size() && at < sideBefore.size() && side[at] == sideBefore[at])
            ++at;
        return "(i) " + name.toStdString() + (held ? " typed back to its held text " : " set back to what it showed ") +
               "does not give the block beside the image as it was: byte " + std::to_string(at) + " differs";
    }
    // A Save to Disk's stamp is a change by design once a control is
    // written (the leave question is the stamp's).
    // A change the editor found that is no difference from what the logger
    // holds (a Load of the logger's own file, until a page is stored)
    // goes with the cell's edit, as the editor follows the difference.
    const bool noDifference = Unlike(e.Working(), FLoggerLoaded).isEmpty() && e.SideCopies() == FLoggerSide;
    if (e.Modified() != modifiedBefore && !FSavedToDisk && !(modifiedBefore && noDifference))
        return "(i) " + name.toStdString() + " set back: the editor " +
               (modifiedBefore ? "no longer finds the change made before" : "finds a change");
    if (held && !IsHeldCell(view.model()->index(at.Row, at.Column)))
        return "(i) " + name.toStdString() + " typed back to its held text no longer shows it held";
    return {};
}

} // namespace editor_fidelity
