#pragma once

#include "LookupTable.h"

#include <QLocale>
#include <QWidget>

#include <functional>
#include <optional>

class QTableWidget;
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
    };

    TLookupTableGrid(TNames names, TModel model, std::function<TPrompter&()> prompter, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TLookupTableGrid)

    // Shows the rows.
    void SetRows(const TLookupRows& rows);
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
    void AppendRow(const TLookupRow& row);
    [[nodiscard]] QString StartFolder() const;
    void RememberFolder(const QString& fileName) const;

    TModel FModel;
    QString FCheckSuffix;
    std::function<TPrompter&()> FPrompter; // the window lends its prompter after construction
    QTableWidget* FGrid = nullptr;
    bool FFilling = false;
};

// Whether the table holds a change of the user's not yet measured against
// the image: kept by the editor's binder beside the image, under the grid's
// name, so that its reset (the editor opened, changes discarded, a file
// loaded, the configuration retrieved) takes it with the image.
[[nodiscard]] bool LookupTableEdited(const TImageBinder* binder, const TLookupTableGrid& grid);
// Notes a change the grid told of (OnEdited). A change is a difference: a
// table that shows again the rows it showed for the table the logger holds
// (loaded: as loaded, or as the logger took it with a Send) is none, and
// putBack puts the logger's bytes back where the editor keeps the table,
// so that nothing of it is left to write. No loaded table: every change
// counts.
void NoteLookupTableEdited(TImageBinder* binder, const TLookupTableGrid& grid, const std::optional<TLookupRows>& loaded,
                           const std::function<void()>& putBack);
