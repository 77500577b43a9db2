#pragma once

#include "ProfileChooserRows.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QPushButton;
class QTableWidget;
class TPrompter;

// "Choose Datalogger": lists the catalogued profiles (name, serial number,
// connection) for the user to pick one to open, and deletes a profile with
// all its files on request. The caller reads the chosen row after OK.
class TfrmProfileList final : public QDialog {
    Q_OBJECT
public:
    // baseFolder: the data storage root holding "ProfileList.ini".
    TfrmProfileList(QWidget* owner, TPrompter& prompter, QString baseFolder);
    Q_DISABLE_COPY_MOVE(TfrmProfileList)

    QStringList ProfileKeys; // the catalogue's keys when the dialog was shown
    int SelectedRow = 0;     // grid row last selected (0 is the first profile)
    int MouseRow = -1;       // grid row under the pointer when the pop-up was asked for; -1 outside the rows
    // Why the row's profile may not be deleted now (it is open in a window
    // or a run), told instead of the delete; empty, or unset: it may. Asked
    // once the Delete holds the profile list and the profile's folder.
    std::function<QString(const TProfileRow& row)> RefuseDelete;

    // The selected row's cells; all empty when no row is selected.
    [[nodiscard]] QString SelectedName() const;
    [[nodiscard]] QString SelectedSerialNo() const;
    [[nodiscard]] QString SelectedKey() const;

    void FormShow();
    void grdProfilesSelectCell(int row);
    void grdProfilesMouseMove(int row);
    void actDeleteUpdate();
    void actDeleteExecute();
    void btnOKClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void FillGrid();
    // OK chooses a profile: only while a row is selected.
    void UpdateOK();
    [[nodiscard]] const TProfileRow* RowAt(int row) const;

    TPrompter& FPrompter;
    QString FBaseFolder;
    std::vector<TProfileRow> FRows;

    QTableWidget* grdProfiles = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QMenu* pumProfiles = nullptr;
    QAction* actDelete = nullptr;
};
