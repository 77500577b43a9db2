#pragma once

class QTableWidget;

// Removes one row of a table: the rows below it move up one and the row
// count drops by one. A row outside the table changes nothing.
void DeleteGridRow(QTableWidget* grid, int row);
