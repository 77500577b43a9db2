#pragma once

#include <QHash>
#include <QLocale>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>

class TCellHeldStates;

// The cell editors of the editors' grids, by column: a count edits in a spin
// box held to its limits, a level in a line edit under the numeric key rules
// of the user's regional settings (a typed "." stands for the regional
// decimal point); any other column edits as the view's default. A count
// beyond the limits opens held, as a bound spin box holds it. The model
// keeps its cells as texts: a spin box's value goes back as its decimal text.
class TGridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TGridCellDelegate)

public:
    TGridCellDelegate(const QLocale& locale, QObject* parent);

    void SetSpinColumn(int column, int minimum, int maximum);
    void SetNumberColumn(int column);
    // The regional settings the level columns are typed in.
    void SetLocale(const QLocale& locale) { FLocale = locale; }
    // The text a cell keeps on offer for a held value the logger holds
    // (what it showed for it): a level's ("nan") is typed back as it showed,
    // a count's ("2000") lies one step down from the spin box's lowest
    // count; unset or empty: nothing on offer.
    std::function<QString(const QModelIndex& index)> CellOffer;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    // Writes the editor's value only when the user changed it: a cell opened
    // and left (F2, Enter) keeps what it holds, also a count beyond the
    // spin box's limits or an entry a list lacks.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    // Marks the editor unchanged and watches it for the user's changes; run
    // after an editor of a derived delegate was given the cell's value.
    static void WatchEdits(QWidget* editor);
    // Whether the user changed the editor since it opened (a spin box's
    // typed text taken first).
    [[nodiscard]] static bool EditedInCell(QWidget* editor);

private:
    struct TLimits {
        int Minimum = 0;
        int Maximum = 0;
    };
    QHash<int, TLimits> FSpins;
    QList<int> FNumbers;
    QLocale FLocale;
    // The held states of the spin boxes open on cells.
    std::shared_ptr<TCellHeldStates> FHeld;
};
