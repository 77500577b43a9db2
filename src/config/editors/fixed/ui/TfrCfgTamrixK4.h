/*
 * Declares the editor frame for Tamrix K4 configurations together with the constant model record
 * that ties it to a content id in the frame registry. Callers create the frame with its services,
 * drive it through the overridden frame methods and can borrow its session and page tree.
 */
#pragma once

#include "FixedEditorKit.h"
#include "TEditorSession.h"
#include "TfrContentFrame.h"


#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTimeEdit;
class QTreeWidget;
class TConfigFileStore;
class TImageBinder;
class TPageTree;
class TPrompter;

// An inline constant is one object for the whole program, however many sources include this
// header.
inline constexpr TEditorModel kTamrixK4EditorModel{
    12, "CONFIG_TAMRIXK4", 768, 760, ".tamrixk4cfg", 4, "", 0, "TamrixK4", false, true};

// The Tamrix K4 configuration editor. Page ids: 1 General, 2 Power,
// 3 Comms, 4 Digital Output, 6 Sensors, 100-103 the four sensors,
// 33 Sensor Misc.
class TfrCfgTamrixK4 final : public TfrContentFrame {
    Q_OBJECT
public:
    TfrCfgTamrixK4(QWidget* owner, TFixedEditorServices services);
    // Declared here but defined elsewhere, because types behind the unique_ptr members are only
    // forward-declared at this point.
    ~TfrCfgTamrixK4() override;
    Q_DISABLE_COPY_MOVE(TfrCfgTamrixK4)

    void Initialise() override;
    void Clear() override;
    void ActionUpdate(QAction& action) override;
    void ActionExecute(QAction& action) override;
    [[nodiscard]] bool CanLeave() override;

    [[nodiscard]] TEditorSession* Session() const { return FSession.get(); }
    // Null until the page tree is assigned; the pointer is lent, not handed over.
    [[nodiscard]] TPageTree* Pages() const { return FPages; }
    // Runs the checks of every page and writes them into the working copy.
    bool ValidateGeneral();

private:
    void BuildPages();
    void LoadControls();
    void UpdateVisibility();
    void RefreshSensorCaptions();
    void ShowErrorAt(QWidget* control, const QString& text);
    void RunScalingWizard();
    void Changed();
    [[nodiscard]] TPrompter& Prompter();

    TFixedEditorServices FServices;
    // Destroyed last of the four owned objects, since members go in reverse order of declaration;
    // the binder goes first.
    std::unique_ptr<TPrompter> FOwnPrompter;
    std::unique_ptr<TConfigFileStore> FStore;
    std::unique_ptr<TEditorSession> FSession;
    std::unique_ptr<TImageBinder> FBinder;
    bool FLoading = false;
    bool FCommsAddressEdited = false;

    QLabel* lblConfigurationVersion = nullptr;
    QTreeWidget* tvConfig = nullptr;
    QStackedWidget* pgcConfig = nullptr;
    TPageTree* FPages = nullptr;
    QLineEdit* edtSecurityString = nullptr;
    QSpinBox* spnCommsAddress = nullptr;
    QComboBox* cbxScanMode = nullptr;
    QComboBox* cbxDIOMode = nullptr;
    QComboBox* cboSensorSource = nullptr;
    QLineEdit* edtMultiplier = nullptr;
    QLineEdit* edtOffset = nullptr;
    QTimeEdit* dtpDIOStart = nullptr;
    QTimeEdit* dtpDIOEnd = nullptr;
    QPushButton* btnScalingWizard = nullptr;
    // The lists hold plain QWidget pointers, so one loop can treat controls of different classes
    // alike; clearing a list deletes no widget.
    QList<QWidget*> FScanRateControls;
    QList<QWidget*> FSpeedControls;
    QList<QWidget*> FScheduleControls;
    QList<QWidget*> FSDI12Controls;
};
