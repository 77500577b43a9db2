/*
 * Declares the Tamrix K4 form, a final class that adds its own pages, time check, derived field
 * and visibility rules to the shared fixed editor, and the constant that describes the model.
 */
#pragma once

#include "TfrFixedEditor.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTimeEdit;

inline constexpr TEditorModel kTamrixK4EditorModel{
    12, "CONFIG_TAMRIXK4", 768, 760, ".tamrixk4cfg", 4, "", 0, "TamrixK4", false, true};

// The Tamrix K4 configuration editor. Page ids: 1 General, 2 Power,
// 3 Comms, 4 Digital Output, 6 Sensors, 100-103 the four sensors,
// 33 Sensor Misc.
class TfrCfgTamrixK4 final : public TfrFixedEditor {
    Q_OBJECT
public:
    TfrCfgTamrixK4(QWidget* owner, TFixedEditorServices services);
    ~TfrCfgTamrixK4() override;
    Q_DISABLE_COPY_MOVE(TfrCfgTamrixK4)

private:
    void BuildPages();
    [[nodiscard]] bool CheckAcross() override;
    void PrepareBinder(TImageBinder& binder) override;
    void UpdateVisibility() override;

    QComboBox* cbxScanMode = nullptr;
    QComboBox* cbxDIOMode = nullptr;
    QComboBox* cboSensorSource = nullptr;
    QLineEdit* edtMultiplier = nullptr;
    QLineEdit* edtOffset = nullptr;
    QTimeEdit* dtpDIOStart = nullptr;
    QTimeEdit* dtpDIOEnd = nullptr;
    QPushButton* btnScalingWizard = nullptr;
    // These four lists group widgets that UpdateVisibility shows or hides together. They hold
    // plain pointers and own nothing, so a listed widget must not be deleted while the form is in
    // use.
    QList<QWidget*> FScanRateControls;
    QList<QWidget*> FSpeedControls;
    QList<QWidget*> FScheduleControls;
    QList<QWidget*> FSDI12Controls;
};
