#pragma once

#include <QString>

class QComboBox;

// Lists whose entries stand for numbers (a sensor source, a data type, a
// port): each entry carries its integer identifier in its item data, so
// callers select and read entries by identifier rather than by position.
// Identifiers live in the item data, so clearing the list frees everything.

// Appends an entry with its identifier.
void AddItemWithID(QComboBox* box, const QString& text, int id);
// Selects the last entry with the identifier; with none, the selection stays.
void SelectItemByID(QComboBox* box, int id);
// The identifier of the selected entry; 0 when nothing is selected or the entry has none.
[[nodiscard]] int GetSelectedItemID(const QComboBox* box);
// The identifier of the entry at index; 0 for an index outside the list or an entry without one.
[[nodiscard]] int GetItemID(const QComboBox* box, int index);
// The text of the first entry with the identifier; empty when none has it.
[[nodiscard]] QString GetItemTextByID(const QComboBox* box, int id);
// Selects the first entry with exactly this text, or else the first entry.
void SelectItemByText(QComboBox* box, const QString& text);
// Removes every entry.
void ClearItemsAndObjects(QComboBox* box);
