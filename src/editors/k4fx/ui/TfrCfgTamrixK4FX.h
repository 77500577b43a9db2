#pragma once

#include "K4FXRules.h"
#include "TfrFixedEditor.h"

#include <QList>
#include <QSet>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimeEdit;

inline constexpr TEditorModel kTamrixK4FXEditorModel{
    13,    "CONFIG_TAMRIXK4FX", 812, 808, ".tamrixK4FXcfg", 5, "Defaults/default.tamrixK4FXcfg", 0,
    "Tamrix K4FX", false, true};

// The Tamrix K4 FX configuration editor. Page ids: 1 General, 2 Power,
// 3 Comms, 4 Digital Output, 5 SDI-12 Devices with the four devices
// 300-303, 6 Sensors with the six sensors 100-105 and 33 Sensor Misc,
// 7 Alarms (all six alarms on one page).
class TfrCfgTamrixK4FX final : public TfrFixedEditor {
    Q_OBJECT
public:
    TfrCfgTamrixK4FX(QWidget* owner, TFixedEditorServices services);
    ~TfrCfgTamrixK4FX() override;
    Q_DISABLE_COPY_MOVE(TfrCfgTamrixK4FX)

    void Initialise() override;

private:
    // The tree's node ids besides the sensors' (kPageSensors, kPageFirstSensor).
    enum TPage : int {
        kPageGeneral = 1,
        kPagePower,
        kPageComms,
        kPageDIO,
        kPageSDI12,
        kPageAlarms = 7,
        kPageSensorMisc = 33,
        kPageFirstDevice = 300,
    };

    // General, Power, Addressing, DIO and Sensor Misc.
    std::array<QWidget*, 5> BuildGeneralPages();
    QWidget* BuildSensorPages();
    QWidget* BuildSDI12Page();
    QWidget* BuildAlarmPage();
    void Connect();

    [[nodiscard]] bool CheckAcross() override;
    [[nodiscard]] bool ShowsRefusedEntry() const override;
    // The sample-rate rule over the shown sensor's rates, once one of them
    // changed since the sensor was shown; Ok before.
    [[nodiscard]] K4FX::TSampleRateCheck EditedRatesCheck() const;
    [[nodiscard]] bool CheckMore(const QByteArray& image) override;
    // An address picked on a logger with no device set up stores the
    // devices left at 0 off with it (StoreUnsetSDI12DevicesOff): a change,
    // also where the address picked is the 0 the logger holds.
    [[nodiscard]] bool ShowsChangeMore() override;
    [[nodiscard]] QString FieldMessage(const QString& name) const override;
    [[nodiscard]] bool ComputeCommsAddress(const QByteArray& image, bool apply) override;
    void AfterFill() override;
    void WriteBackMore() override;
    void AfterFollowBack() override;
    [[nodiscard]] bool StorePendingMore() override;
    void PrepareBinder(TImageBinder& binder) override;
    void UpdateVisibility() override;
    [[nodiscard]] QStringList SensorUsers(const QByteArray& image, int sensor) const override;
    void AfterAction(int tag, bool done) override;
    void LoggerTook(const QByteArray& held) override;

    void PageShown(int id);
    // The Trigger and Reset texts of each alarm with a source sensor again
    // in the "#0.0###" form, or with the digits a level needs to show the
    // stored single; the tidied text is no edit of its own.
    void ReformatAlarmLevels();
    void ShowSDI12Defaults();
    void RefreshListTexts();
    // The sensor page's devices: those that are on; a sensor's device that
    // is off shows held.
    void FillDeviceList();
    void SourceChosen();
    void SDI12AddressChosen();
    // The first SDI-12 device the pages show set up, if any.
    [[nodiscard]] std::optional<int> FirstSDI12DeviceOn() const;
    // The address a device's page and lists take it to have: a never set up
    // logger's 0 reads as disabled (-1) until the user picks one.
    [[nodiscard]] int ShownSDI12Address(int device) const;
    // On a never set up logger, once a device was changed, stores -1 for
    // every device still at 0 that the user did not pick an address for.
    void StoreUnsetSDI12DevicesOff();
    void TakeBackShownSDI12Defaults();
    // Whether the devices read as never set up: the image as loaded (the
    // binder's loaded image) held address 0 on every device, or the working
    // copy holds 0 on every device the user did not pick an address for
    // (zeros the logger holds on each of them, set up, being its own);
    // and whether the user picked an address for the device since (the
    // binder keeps it with the address field).
    [[nodiscard]] bool SDI12NeverSetUp() const;
    [[nodiscard]] bool SDI12NeverSetUpAsLoaded() const;
    [[nodiscard]] bool SDI12UnsetInWorkingCopy() const;
    [[nodiscard]] bool SDI12SetUpElsewhere() const;
    // Whether the logger holds SDI-12 device (0-based) on (its loaded
    // address set, on a logger with a device set up).
    [[nodiscard]] bool SDI12OnAsLoaded(int device) const;
    // Whether the logger holds both devices on at `code`: two devices it
    // holds at one address stay so until the user moves one of them.
    [[nodiscard]] bool SDI12SharedAsLoaded(int device, int other, int code) const;
    [[nodiscard]] bool TakenBackHolds(const QByteArray& image, const QByteArray& taken) const override;
    [[nodiscard]] bool SDI12Picked(int device) const;
    // Whether the user changed the shown sensor's sample or log rates or
    // process mode since it was shown (kept by the binder).
    void SetRatesEdited(bool edited);
    // The configuration report of the working copy, as RTF or PDF.
    TReportSave SaveReport(const QString& fileName, bool pdf);


    QComboBox* cbxScanMode = nullptr;
    QComboBox* cbxDIOMode = nullptr;
    QComboBox* cbxDIOPolarity = nullptr;
    QGroupBox* gbxDIOSchedule = nullptr;
    QTimeEdit* dtpDIOStart = nullptr;
    QTimeEdit* dtpDIOEnd = nullptr;
    QCheckBox* chkAddressFromSerNum = nullptr;
    QSpinBox* spnAddressOffset = nullptr;
    QList<QWidget*> FScanRateControls;
    QList<QWidget*> FSpeedControls;

    QWidget* FSensorPages = nullptr;
    QComboBox* cboSensorSource = nullptr;
    QComboBox* cboSDI12Device = nullptr;
    QComboBox* cboSensorProcessMode = nullptr;
    QLineEdit* edtMultiplier = nullptr;
    QLineEdit* edtOffset = nullptr;
    QLineEdit* edtCalibOffset = nullptr;
    QLineEdit* edtCounterLimit = nullptr;
    QLabel* lblOffset = nullptr;
    QLabel* lblCalibOffset = nullptr;
    QLabel* lblCounterLimit = nullptr;
    QGroupBox* gbxDeltaLogging = nullptr;
    QPushButton* btnScalingWizard = nullptr;
    QSpinBox* spnSampleRate = nullptr;
    QSpinBox* spnNormalLogRate = nullptr;
    QSpinBox* spnAlarmLogRate = nullptr;
    QList<QWidget*> FSDI12SensorControls;
    QList<QLabel*> FUnitsLabels;

    QComboBox* cboSDI12Address = nullptr;
    QLabel* lblSDI12ReadBy = nullptr;
    QLineEdit* edtCustomCommand = nullptr;
    QList<QWidget*> FCustomTimingControls;

    QList<QComboBox*> FAlarmSensors;
    QTableView* sgdAlarmConfigTableView = nullptr;
};
