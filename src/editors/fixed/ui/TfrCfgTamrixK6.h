#pragma once

#include "TfrFixedEditor.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QTimeEdit;

// The K6 image carries no time stamp.
inline constexpr TEditorModel kTamrixK6EditorModel{
    15, "CONFIG_TAMRIXK6", 1280, -1, ".tamrixk6cfg", 9, "", 0, "TamrixK6", false, false};

// The Tamrix K6 configuration editor. Page ids: 1 General, 2 Power,
// 3 Comms, 4 Digital Output, 6 Sensors, 100-105 the six sensors, 30-32 the
// battery, supply and temperature channels, 33 Misc Settings, 8 Camera,
// 9 SMS Numbers.
class TfrCfgTamrixK6 final : public TfrFixedEditor {
    Q_OBJECT
public:
    TfrCfgTamrixK6(QWidget* owner, TFixedEditorServices services);
    ~TfrCfgTamrixK6() override;
    Q_DISABLE_COPY_MOVE(TfrCfgTamrixK6)

private:
    void BuildPages();
    void AfterFill() override;
    [[nodiscard]] QString EmptyShownAs(const QString& name) const override;
    [[nodiscard]] bool CheckAcross() override;
    [[nodiscard]] bool ShowsRefusedEntry() const override;
    [[nodiscard]] QString FieldMessage(const QString& name) const override;
    void UpdateVisibility() override;

    QLineEdit* edtAPN = nullptr;
    QLineEdit* edtUsername = nullptr;
    QLineEdit* edtPassword = nullptr;
    QSpinBox* spnSIMPIN = nullptr;
    QLineEdit* edtPrimaryIP = nullptr;
    QLineEdit* edtSecondaryIP = nullptr;
    QTimeEdit* dtpCommsStart = nullptr;
    QTimeEdit* dtpCommsEnd = nullptr;
    QComboBox* cboSensorSource = nullptr;
    QLineEdit* edtMultiplier = nullptr;
    QList<QWidget*> FSDI12Controls;
};
