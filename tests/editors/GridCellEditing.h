#pragma once

// Editing a grid cell as the user does: the cell is made current, F2 opens
// its editor, the keys go into that editor and Enter puts its value into
// the cell.

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

// The editor F2 opens on the cell, of the kind expected; nullptr when the
// cell opens none or another kind.
template <typename TEditor>
TEditor* OpenCellEditor(QAbstractItemView& view, int row, int column)
{
    const QModelIndex index = view.model()->index(row, column);
    view.setFocus();
    view.setCurrentIndex(index);
    QTest::keyClick(&view, Qt::Key_F2);
    for (TEditor* editor : view.viewport()->findChildren<TEditor*>(Qt::FindDirectChildrenOnly))
        if (editor->isVisible())
            return editor;
    return nullptr;
}

// Types into the open editor over what it holds, then Enter.
inline void TypeAndEnter(QWidget* editor, const QString& text)
{
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor))
        spin->selectAll();
    else if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view takes the value once the editor has handled the key: a
    // queued call.
    QCoreApplication::processEvents();
}
