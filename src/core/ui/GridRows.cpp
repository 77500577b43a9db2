/*
 * Deletes one table row, ignoring a null grid or a row out of range.
 */
#include "GridRows.h"

#include <QTableWidget>

void DeleteGridRow(QTableWidget* grid, int row)
{
    if (!grid || row < 0 || row >= grid->rowCount())
        return;
    grid->removeRow(row);
}
