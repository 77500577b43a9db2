/*
 * Declares the Quendal FX configuration form and the constant that describes its model. The form
 * plugs into the shared fixed editor by overriding its hooks, so outside callers reach the private
 * ones only through the base class. The control pointers start null and must be assigned before a
 * hook uses them.
 */
#pragma once

#include "TfrFixedEditor.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;

// Being inline, the constant can be defined in this header and still be one object across the
// sources that include it.
inline constexpr TEditorModel kQuendalFXEditorModel{18,  "CONFIG_QUENDALFX", 812,         596, ".quendalFXcfg", 10,
                                                    "Defaults/default.quendalFXcfg", 0, "QuendalFX", false, true,
                                                    false, nullptr, nullptr, nullptr, "Quendal FX"};

// The Quendal FX configuration editor. Page ids: 1 General, 3 Comms (with
// Modbus), 15 Measuring, 6 Sensors, 100-109 the ten sensors, 7 Alarms.
class TfrCfgQuendalFX final : public TfrFixedEditor {
    Q_OBJECT
public:
    TfrCfgQuendalFX(QWidget* owner, TFixedEditorServices services);
    ~TfrCfgQuendalFX() override;
    Q_DISABLE_COPY_MOVE(TfrCfgQuendalFX)

    void Initialise() override;

private:
    void BuildPages();
    void UpdateVisibility() override;
    [[nodiscard]] QStringList SensorUsers(const QByteArray& image, int sensor) const override;
    // The image is const even when `apply` is true, so applying an address cannot work by changing
    // this argument.
    [[nodiscard]] bool ComputeCommsAddress(const QByteArray& image, bool apply) override;
    [[nodiscard]] QString FieldMessage(const QString& name) const override;
    void AfterAction(int tag, bool done) override;
    void AfterFill() override;
    void PrepareBinder(TImageBinder& binder) override;
    // The entries of the alarm grid's sensor lists from the stored names.
    void RefreshAlarmSensorNames();

    QSpinBox* spnAddressOffset = nullptr;
    QCheckBox* chkAddressFromSerNum = nullptr;
    QComboBox* cboDeviceMode = nullptr;
    QLabel* lblSDI12Address = nullptr;
    QComboBox* cboUserSDI12Address = nullptr;
    QComboBox* cboSensorSource = nullptr;
    QPushButton* btnScalingWizard = nullptr;
    QCheckBox* cbxInputDebounce = nullptr;
    QList<QComboBox*> FAlarmSensors;
    QTableView* sgdAlarmConfigTableView = nullptr;
};
