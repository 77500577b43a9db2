#pragma once

// A click on a row of a grid, as the user clicks it (on its second column),
// and the row it made current.
#include <QAbstractItemModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

inline void ClickRow(QTableView& grid, int row)
{
    const QModelIndex at = grid.model()->index(row, 1);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(at).center());
    EXPECT_EQ(grid.currentIndex().row(), row);
}
