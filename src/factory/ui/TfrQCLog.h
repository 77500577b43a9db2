#pragma once

#include "TFactoryDatabase.h"
#include "TfrContentFrame.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;
class TQcLogFilter;
class TQcLogModel;

// The QC list of every device in the manufacturing database (content id
// 23), narrowed by a text the serial number or staff entry contains. Reads
// only; the list can be saved as a CSV file.
class TfrQCLog final : public TfrContentFrame {
    Q_OBJECT
public:
    static constexpr int kContentId = 23;

    explicit TfrQCLog(QWidget* owner);
    ~TfrQCLog() override;
    Q_DISABLE_COPY_MOVE(TfrQCLog)

    void Initialise() override;
    void Clear() override;

    void edtFilterTextChange();
    void btnExportCsvClick();

    TFactoryDatabase Database;

private:
    QWidget* pnlFilterPanel;
    QLabel* lblFilterText;
    QLineEdit* edtFilterText;
    QPushButton* btnExportCsv;
    QTableView* dbgQCLog;
    TQcLogModel* FModel;
    TQcLogFilter* FFilter;
};
