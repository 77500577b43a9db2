#pragma once

#include "QuendalFXCalibrationTables.h"
#include "TfrContentFrame.h"

class QGroupBox;
class QPushButton;
class QStandardItemModel;
class QTableView;

// The Quendal FX calibration tables: retrieve, edit, write back, save and
// import the temperature and pressure tables of a connected sensor. The
// grids are the only place the values live; nothing goes to the profile.
class TfrQuendalFXCalib final : public TfrContentFrame {
    Q_OBJECT
public:
    explicit TfrQuendalFXCalib(QWidget* owner);
    Q_DISABLE_COPY_MOVE(TfrQuendalFXCalib)

    void Initialise() override;

    void btnFetchClick(QuendalFXCalibration::TTable table);
    void btnTempSendClick();
    void btnPressSendClick();
    void btnSaveClick();
    void btnLoadClick();

    // The file the save dialog proposes (the last saved or imported).
    [[nodiscard]] QString SaveFileName() const { return FSaveFileName; }

private:
    [[nodiscard]] QStandardItemModel* Model(QuendalFXCalibration::TTable table) const;
    void ResetTable(QuendalFXCalibration::TTable table);
    void Fill(QuendalFXCalibration::TTable table, const QuendalFXCalibration::TWords& words);
    // The table's words from its cells; a cell that does not convert shows
    // its message and gives nothing.
    [[nodiscard]] std::optional<QuendalFXCalibration::TWords> Collect(QuendalFXCalibration::TTable table);
    void Send(QuendalFXCalibration::TTable table);
    [[nodiscard]] bool DeviceReady();
    void ShowError(const QString& text);

    QGroupBox* pnlTemp;
    QPushButton* btnTempFetch;
    QPushButton* btnTempSend;
    QPushButton* btnLoad;
    QPushButton* btnSave;
    QStandardItemModel* sgdTemp;
    QTableView* sgdTempView;
    QGroupBox* pnlPressure;
    QPushButton* btnPressFetch;
    QPushButton* btnPressSend;
    QStandardItemModel* sgdPressure;
    QTableView* sgdPressureView;
    QString FSaveFileName;
};
