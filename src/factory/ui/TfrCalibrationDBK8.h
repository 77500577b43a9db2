#pragma once

#include "TFactoryDatabase.h"
#include "TfrContentFrame.h"

#include <memory>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TDeviceKeepAlive;

// Fetches a K8 logger's manufacture record and latest calibration set from
// the manufacturing database into the open profile (content id 30), then
// shows them from the profile; the pairs can be saved as a CSV file. Never
// writes to the database.
class TfrCalibrationDBK8 final : public TfrContentFrame {
    Q_OBJECT
public:
    static constexpr int kContentId = 30;

    explicit TfrCalibrationDBK8(QWidget* owner);
    ~TfrCalibrationDBK8() override;
    Q_DISABLE_COPY_MOVE(TfrCalibrationDBK8)

    void Initialise() override;

    void btnGetCalibrationClick();
    void btnExportCsvClick();
    void tmrKeepAliveTimer();

    TFactoryDatabase Database;

private:
    // Shows the profile's calibration block identity and K8 table.
    void ShowFromProfile();
    // The box names the open profile's logger (or the profile has no number
    // yet), or the user agreed, asked with both numbers, to put another
    // device's stored records into this profile. No (the default) changes
    // nothing.
    [[nodiscard]] bool ConfirmOtherDevice();
    void Say(const QString& text, bool error);

    QGroupBox* gbxManufacturingDetails;
    QLineEdit* edtSerialNo;
    QPushButton* btnGetCalibration;
    QLabel* lblModel;
    QDateEdit* dtpPCBManufacture;
    QLabel* lblFirmware;
    QLabel* lblMemory;
    QLabel* lblStorage;
    QLineEdit* edtPCBRev;
    QTabWidget* pgcCalibration;
    QWidget* tbsK8Voltage;
    QPushButton* btnExportCsv;
    std::unique_ptr<TDeviceKeepAlive> FKeepAlive;
};
