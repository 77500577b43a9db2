#pragma once

#include "TfrFixedEditor.h"

#include <QList>

#include <utility>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QStandardItem;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QTimeEdit;
class TReport;

inline constexpr TEditorModel kBrellowFXEditorModel{17,   "CONFIG_BRELLOWFX", 1616, 1612, ".brellowFXcfg", 7,
                                                    "Defaults/default.brellowFXcfg", 0xFF, "Brellow FX", false,
                                                    true};

// The Brellow FX configuration editor. Page ids: 1 General, 2 Power,
// 3 Comms (Addressing, Modem, Schedule, Miscellaneous, FTP, RS232),
// 6 Sensors, 100-105 the six sensors, 33 Sensor Misc, 7 Alarms,
// 9 SMS Numbers, 10 User Configuration, 16 GPS Configuration.
//
// On a slow link Send writes only the image sections that differ from what
// the device last took; Reset Device clears the device's data pointers once
// the defaults reached it.
class TfrCfgBrellowFX final : public TfrFixedEditor {
    Q_OBJECT
public:
    TfrCfgBrellowFX(QWidget* owner, TFixedEditorServices services);
    ~TfrCfgBrellowFX() override;
    Q_DISABLE_COPY_MOVE(TfrCfgBrellowFX)

    void Initialise() override;
    void Clear() override;

    // The alarm grid (for tests): rows are the six alarm records.
    [[nodiscard]] QStandardItemModel* AlarmGrid() const { return FAlarmModel; }
    // Whether Send writes every section whatever changed: a TCP-server link,
    // or RS232 at 9600 bit/s or more.
    [[nodiscard]] bool FastLink() const;

    // The configuration report of the working copy, with the list texts as
    // the pages show them.
    void BuildConfigurationReport(TReport& report);
    // Writes the report to fileName, as PDF when the name ends in "pdf" (any
    // case), else as RTF; false, after a message, when it was not written.
    TReportSave WriteConfigurationReport(const QString& fileName);

    // Columns of the alarm grid.
    enum TAlarmColumn : int {
        kColAlarm,
        kColEnable,
        kColSensor,
        kColTrigger,
        kColReset,
        kColDuration,
        kColCommsInterval,
        kColCall,
        kColSMS,
        kAlarmColumns
    };

private:
    void BuildPages();
    QWidget* BuildGeneral();
    QWidget* BuildPower();
    QWidget* BuildComms();
    QWidget* BuildSensor();
    QWidget* BuildSensorMisc();
    QWidget* BuildAlarms();
    QWidget* BuildSMS();
    QWidget* BuildUserConfig();
    QWidget* BuildGPS();

    [[nodiscard]] bool CheckAcross() override;
    [[nodiscard]] bool ShowsRefusedEntry() const override;
    [[nodiscard]] QString FieldMessage(const QString& name) const override;
    [[nodiscard]] bool ComputeCommsAddress(const QByteArray& image, bool apply) override;
    void AfterFill() override;
    [[nodiscard]] QString EmptyShownAs(const QString& name) const override;
    void PrepareBinder(TImageBinder& binder) override;
    void UpdateVisibility() override;
    [[nodiscard]] QStringList SensorUsers(const QByteArray& image, int sensor) const override;
    void AfterAction(int tag, bool done) override;

    void UpdateModemControls();
    void UpdateSensorControls();
    void SourceChosen();
    void CheckSampleRate();
    void FillAlarmGrid();
    // Marks a level or count cell held when the working copy holds a value
    // the cell cannot take as typed (a NaN level, a count beyond its limits).
    void MarkAlarmHeld(int row, int column);
    void AlarmCellChanged(QStandardItem* item);
    [[nodiscard]] QStringList AlarmSensorNames() const;
    // A row's sensor list: each entry's text and the sensor it stores.
    [[nodiscard]] QList<std::pair<QString, int>> AlarmSensorEntries(int row) const;
    // The image the logger holds (the binder's loaded image), if any.
    [[nodiscard]] const QByteArray* LoadedAlarms() const;
    // A level of alarm row (at 4 the trigger, 8 the reset) as its cell shows it.
    [[nodiscard]] QString LevelText(const QByteArray& image, int row, quint32 at) const;
    [[nodiscard]] quint32 SectionsToSend(const QByteArray& sent, const QByteArray& working) const;

    bool FFillingAlarms = false;

    QTabWidget* pgcComms = nullptr;
    QTabWidget* pgcSensor = nullptr;
    QTimeEdit* dtpPowerStart = nullptr;
    QTimeEdit* dtpPowerEnd = nullptr;
    QTimeEdit* dtpCommsStart = nullptr;
    QTimeEdit* dtpCommsEnd = nullptr;
    QTimeEdit* dtpGPSStart = nullptr;
    QTimeEdit* dtpGPSEnd = nullptr;
    QCheckBox* chkAddressFromSerNum = nullptr;
    QSpinBox* spnAddressOffset = nullptr;
    QComboBox* cbxConnectionMode = nullptr;
    QComboBox* cbxIPMode = nullptr;
    QLabel* lblIPMode = nullptr;
    QLabel* lblTCPServerUpTime = nullptr;
    QSpinBox* spnTCPServerUpTime = nullptr;
    QCheckBox* chkTCPServerModeOnly = nullptr;
    QCheckBox* chkInhibitAnnouncement = nullptr;
    QCheckBox* chkForceConnect = nullptr;
    QCheckBox* chkDualBaseMode = nullptr;
    QCheckBox* cbxSaveUnsafeValues = nullptr;
    QLineEdit* edtAPN = nullptr;
    QLineEdit* edtUsername = nullptr;
    QLineEdit* edtPassword = nullptr;
    QSpinBox* spnSIMPIN = nullptr;
    QCheckBox* chkPrimaryUseDNS = nullptr;
    QCheckBox* chkSecondaryUseDNS = nullptr;
    QLabel* lblPrimaryAddress = nullptr;
    QLabel* lblSecondaryAddress = nullptr;
    QLineEdit* edtPrimaryHostName = nullptr;
    QLineEdit* edtSecondaryHostName = nullptr;
    QLineEdit* edtGDSPSMSNo = nullptr;
    QComboBox* cboSensorSource = nullptr;
    QComboBox* cboSensorProcessMode = nullptr;
    QPushButton* btnScalingWizard = nullptr;
    QLabel* lblAnalogueInputRange = nullptr;
    QComboBox* cboAnalogueInputRange = nullptr;
    QLineEdit* edtUnits = nullptr;
    QLineEdit* edtMultiplier = nullptr;
    QLineEdit* edtOffset = nullptr;
    QLineEdit* edtCalibOffset = nullptr;
    QLineEdit* edtCounterLimit = nullptr;
    QLabel* lblOffset = nullptr;
    QLabel* lblCalibOffset = nullptr;
    QLabel* lblCounterLimit = nullptr;
    QLabel* lblDeltaUnits = nullptr;
    QLabel* lblRejectLowUnits = nullptr;
    QLabel* lblRejectHighUnits = nullptr;
    QGroupBox* gbxDeltaLogging = nullptr;
    QSpinBox* spnSampleRate = nullptr;
    QSpinBox* spnNormalLogRate = nullptr;
    QSpinBox* spnAlarmLogRate = nullptr;
    QTableView* sgdAlarmConfigTableView = nullptr;
    QStandardItemModel* FAlarmModel = nullptr;
};
