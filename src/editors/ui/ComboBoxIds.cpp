/*
 * Ties combo box entries to integers held in their item data, so that selecting and reading go by
 * number and not by position.
 */
#include "ComboBoxIds.h"

#include <QComboBox>

namespace {

// Item data role of the identifier.
constexpr int kIdRole = Qt::UserRole;

// Without this test an entry lacking an identifier would match 0, since toInt() turns an invalid
// value into 0.
bool HasId(const QComboBox* box, int index)
{
    return box->itemData(index, kIdRole).isValid();
}

} // namespace

void AddItemWithID(QComboBox* box, const QString& text, int id)
{
    // addItem files its data under Qt::UserRole, the role kIdRole reads.
    box->addItem(text, id);
}

void SelectItemByID(QComboBox* box, int id)
{
    // With identifiers 5, 7, 5, a search for 5 selects index 2, while GetItemTextByID returns the
    // text at index 0.
    for (int i = box->count() - 1; i >= 0; --i) {
        if (HasId(box, i) && box->itemData(i, kIdRole).toInt() == id) {
            box->setCurrentIndex(i);
            return;
        }
    }
}

int GetSelectedItemID(const QComboBox* box)
{
    return GetItemID(box, box->currentIndex());
}

int GetItemID(const QComboBox* box, int index)
{
    // An index of -1, Qt's "no selection", ends here too; a stored 0 gives the same result.
    if (index < 0 || index >= box->count() || !HasId(box, index))
        return 0;
    return box->itemData(index, kIdRole).toInt();
}

QString GetItemTextByID(const QComboBox* box, int id)
{
    for (int i = 0; i < box->count(); ++i)
        if (HasId(box, i) && box->itemData(i, kIdRole).toInt() == id)
            return box->itemText(i);
    return QString();
}

void SelectItemByText(QComboBox* box, const QString& text)
{
    const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    box->setCurrentIndex(index >= 0 ? index : (box->count() > 0 ? 0 : -1));
}

void ClearItemsAndObjects(QComboBox* box)
{
    box->clear();
}
