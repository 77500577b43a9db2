#pragma once

#include "TFactoryDatabase.h"
#include "TfrContentFrame.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;
class TServiceLogModel;
class TServicePointModel;

// A K8 logger's service log and the copy the manufacturing database keeps
// of it (content id 28): "Logger" reads the connected logger's log and
// replaces the stored copy with it, "Database" lists the stored copy, a
// double-click lists an entry's validation points (red: out of tolerance)
// and "Send Log" appends an entry to the logger's log. Both lists can be
// saved as CSV files.
class TfrServiceLog final : public TfrContentFrame {
    Q_OBJECT
public:
    static constexpr int kContentId = 28;
    static constexpr int kCommentMax = 255; // bytes one entry's payload length can count

    explicit TfrServiceLog(QWidget* owner);
    ~TfrServiceLog() override;
    Q_DISABLE_COPY_MOVE(TfrServiceLog)

    void Initialise() override;

    void btnLoggerClick();
    void btnDatabaseClick();
    // Lists the points of the entry on a row of the left list.
    void strgServiceLogTableViewCellDblClick(int row);
    void btnSendLogsClick();
    void btnExportCsvClick();

    TFactoryDatabase Database;

private:
    // ManufactureDetails.ID of the serial number in the box; nullopt after
    // the message.
    [[nodiscard]] std::optional<int> FindManufactureRecord();
    // The box names the connected logger, or the user agreed (asked with
    // both numbers) to store the connected logger's log under its own
    // number, which the box then shows. No stores nothing.
    [[nodiscard]] bool ConfirmConnectedLogger();
    [[nodiscard]] bool Connected() const;
    void ShowStatusText(const QString& text);
    void Say(const QString& text, bool error);
    // The hour-glass mouse cursor while the Logger read lasts.
    void BeginWait();
    void EndWait();

    QWidget* pnlTop;
    QLineEdit* edtSerialNo;
    QPushButton* btnLogger;
    QPushButton* btnDatabase;
    QTableView* strgServiceLog;
    QTableView* strgCalibValues;
    QWidget* pnlBottom;
    QComboBox* cboCode;
    QLineEdit* edtComment;
    QPushButton* btnSendLogs;
    QPushButton* btnExportCsv;
    TServiceLogModel* FLog;
    TServicePointModel* FPoints;
    bool FRunning = false; // a Logger or Send Log action is waiting for the device
    bool FWaiting = false; // the hour-glass is shown
};
