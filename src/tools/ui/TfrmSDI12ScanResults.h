#pragma once

#include "K8Sdi12Scan.h"

#include "FramePrompter.h"
#include <QDialog>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTableView;
class TClock;
class TLoggerCommunication;
class TPrompter;

// Asks the connected logger to scan its SDI-12 bus, shows the progress, and
// lists the devices found: those already in the configuration, and the new
// ones with a box to pick them for adding. The K8 configuration editor shows
// it modally and adds the picked devices itself; the dialog changes only the
// scan-result area of the image it is given.
class TfrmSDI12ScanResults : public QDialog {
    Q_OBJECT
public:
    // Columns of grdFoundNew.
    enum TNewColumn { ColSelect, ColAddress, ColManufacturer, ColModel, ColParameters, ColCommand, ColCode };

    explicit TfrmSDI12ScanResults(QWidget* owner);
    ~TfrmSDI12ScanResults() override;
    Q_DISABLE_COPY_MOVE(TfrmSDI12ScanResults)

    // Set by the caller before the dialog is shown.
    TLoggerCommunication* Connection = nullptr; // not owned
    QByteArray* ConfigImage = nullptr;           // the caller's working copy, not owned
    TPrompter* Prompter = nullptr;               // not owned; none: the dialog's own
    TClock* Clock = nullptr;                     // not owned; none: the system clock

    // Read by the caller after the dialog closed.
    bool CommsLost = false;
    bool CancelRequested = false;
    bool StopRequested = false;

    // How the dialog ended and the new devices whose Select box is ticked,
    // in grid order.
    [[nodiscard]] TSdi12ScanOutcome Outcome() const;

    // Handlers, public so tests drive them as the dialog does.
    void FormShow();
    void btnStopClick();
    void btnCancelClick();

    [[nodiscard]] QStandardItemModel* FoundNotNew() const { return FNotNew; }
    [[nodiscard]] QStandardItemModel* FoundNew() const { return FNew; }

    QProgressBar* pgbProgress;
    QLabel* lblDevicesFound;
    QPushButton* btnStop;
    QPushButton* btnFinish;
    QPushButton* btnCancel;
    QTableView* grdFoundNotNew;
    QTableView* grdFoundNew;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void FillGrids();
    [[nodiscard]] TPrompter& Prompts();

    QStandardItemModel* FNotNew;
    QStandardItemModel* FNew;
    bool FShown = false;
    TFramePrompter FPrompter{this};
};
