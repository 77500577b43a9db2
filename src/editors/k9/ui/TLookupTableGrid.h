#pragma once

#include "LookupTable.h"

#include <QLocale>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QTableWidget;
class QTableWidgetItem;
class TImageBinder;
class TPrompter;

// One lookup table on show: a grid of Input and Output cells with its row
// of buttons (add, insert, delete, clear, check, sort, load from and save to
// a rating-table file). The grid holds texts; the editor moves them into
// its image with Rows() at write-back.
class TLookupTableGrid final : public QWidget {
    Q_OBJECT
public:
    struct TNames {
        const char* Grid;     // the panel, "sgdLookupTable1"
        const char* View;     // the grid itself, "sgdLookupTable1TableView"
        const char* Suffix;   // of the buttons' names: "" or "2"
        QString CheckSuffix;  // names the table in the check's message: " (1)"
    };
    struct TModel {
        QString Name;         // in the too-many-rows message, "TamrixK9FX"
        int MaxRows = 0;
        QLocale Locale;       // the editor's regional form: cells, Check, Sort and table files
        // Cells are single floats (the K9FX): the table files carry a held
        // cell as the bits it stands for (ParseK9FXRatingFile).
        bool SingleFloats = false;
    };

    TLookupTableGrid(TNames names, TModel model, std::function<TPrompter&()> prompter, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TLookupTableGrid)

    // Shows the rows; a cell that carries stored bits (TLookupRow::HeldInput,
    // HeldOutput) is held, as HoldCells marks it, and stands for them.
    void SetRows(const TLookupRows& rows);
    // Marks cells of the rows on show held ({row, column}): each shows a
    // value the logger stores that no number typed gives (a NaN level). Its
    // text stays on offer in the cell's editor: typed back, the cell is held
    // again; any other text takes the mark away. Filled again, the grid
    // holds only the cells its rows carry stored bits for.
    void HoldCells(const QList<std::pair<int, int>>& cells);
    // Once the rows are stored: each cell shows the text the stored rows
    // give for it where it differs ("99999999" stored as 1e8 shows
    // "100000000"), so what the grid shows is what the table holds. Rows of
    // another count, or a cell held otherwise, leave the grid as it is.
    void ShowStored(const TLookupRows& rows);
    // The rows as shown; a held cell filled with stored bits carries them,
    // so that it is written back as the logger holds it.
    [[nodiscard]] TLookupRows Rows() const;
    [[nodiscard]] QTableWidget* Grid() const { return FGrid; }

    // The buttons' actions, also for the keyboard and tests.
    void AddRow();
    void InsertRow();
    void DeleteRow();
    void ClearRows();
    // Shows whether the table is sound; true when it is.
    bool Check();
    void Sort();
    void LoadFromFile();
    void SaveToFile();

    // Told of every change the user makes to the table.
    std::function<void()> OnEdited;
    // Where Load and Save open before a table file was ever chosen (the open
    // profile's folder); unset or empty: the dialog's own default.
    std::function<QString()> DefaultFolder;

private:
    void Edit();
    // A cell the user changed: held while it shows the text it held.
    void CellEdited(QTableWidgetItem* item);
    void AppendRow(const TLookupRow& row);
    [[nodiscard]] QString StartFolder() const;
    void RememberFolder(const QString& fileName) const;

    TModel FModel;
    QString FCheckSuffix;
    std::function<TPrompter&()> FPrompter; // the window lends its prompter after construction
    QTableWidget* FGrid = nullptr;
    bool FFilling = false;
};

// Where the editor keeps a table's bytes (in the image, or in a block
// beside it) and how rows go between them and the grid.
struct TLookupTableBytes {
    std::function<QByteArray()> Held;                   // the table's bytes as the editor holds them now
    std::function<void(const QByteArray&)> Put;         // puts bytes there
    std::function<TLookupRows(const QByteArray&)> RowsOf; // the rows bytes show
    // Writes the rows over bytes as a write-back does; false, the bytes
    // as they were, when a cell does not convert.
    std::function<bool(QByteArray&, const TLookupRows&)> Write;
};

// Whether the table holds a change of the user's not yet measured against
// the image: kept by the editor's binder beside the image, under the grid's
// name, so that its reset (the editor opened, changes discarded, a file
// loaded, the configuration retrieved) takes it with the image.
[[nodiscard]] bool LookupTableEdited(const TImageBinder* binder, const TLookupTableGrid& grid);
// Notes a change the grid told of (OnEdited). A change is a difference: a
// table that shows again the rows of bytes it held is none, and those bytes
// go back where the editor keeps the table, so that nothing of it is left
// to write. Rows show bytes when the bytes read as those texts, or when the
// rows written over them leave them as they are (a cell typed "99999999"
// shows the 1e8 it wrote). The bytes, in this order: those the table held
// when it was first edited since the working copy was taken (a Load,
// Discard, a Send the logger took), those of the table the logger holds
// (loaded; none: not known), those the last write-back wrote, and those
// held now.
void NoteLookupTableEdited(TImageBinder* binder, const TLookupTableGrid& grid, const std::optional<QByteArray>& loaded,
                           const TLookupTableBytes& bytes);
// Notes the bytes a write-back wrote of the edited table, which holds what
// the grid shows from then on.
void NoteLookupTableWritten(TImageBinder* binder, const TLookupTableGrid& grid, const QByteArray& written);
// Forgets the bytes the table was edited from and written to: the logger
// took the table, and set-backs go to what it holds from now on.
void ForgetLookupTableBytes(TImageBinder* binder, const TLookupTableGrid& grid);
