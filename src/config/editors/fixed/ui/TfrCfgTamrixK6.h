#pragma once

#include "FixedEditorKit.h"
#include "TEditorSession.h"
#include "TfrContentFrame.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTimeEdit;
class QTreeWidget;
class TConfigFileStore;
class TImageBinder;
class TPageTree;
class TPrompter;

// The K6 image carries no time stamp.
inline constexpr TEditorModel kTamrixK6EditorModel{
    15, "CONFIG_TAMRIXK6", 1280, -1, ".tamrixk6cfg", 9, "", 0, "TamrixK6", false, false};

// The Tamrix K6 configuration editor. Page ids: 1 General, 2 Power,
// 3 Comms, 4 Digital Output, 6 Sensors, 100-105 the six sensors, 30-32 the
// battery, supply and temperature channels, 33 Misc Settings, 8 Camera,
// 9 SMS Numbers.
class TfrCfgTamrixK6 final : public TfrContentFrame {
    Q_OBJECT
public:
    TfrCfgTamrixK6(QWidget* owner, TFixedEditorServices services);
    ~TfrCfgTamrixK6() override;
    Q_DISABLE_COPY_MOVE(TfrCfgTamrixK6)

    void Initialise() override;
    void Clear() override;
    void ActionUpdate(QAction& action) override;
    void ActionExecute(QAction& action) override;
    [[nodiscard]] bool CanLeave() override;

    [[nodiscard]] TEditorSession* Session() const { return FSession.get(); }
    [[nodiscard]] TPageTree* Pages() const { return FPages; }
    // Runs the checks of every page and writes them into the working copy.
    bool ValidateGeneral();

private:
    void BuildPages();
    void LoadControls();
    void UpdateVisibility();
    void UpdateUnsafeControls();
    void RefreshSensorCaptions();
    void ShowErrorAt(QWidget* control, const QString& text);
    void Changed();
    [[nodiscard]] TPrompter& Prompter();

    TFixedEditorServices FServices;
    std::unique_ptr<TPrompter> FOwnPrompter;
    std::unique_ptr<TConfigFileStore> FStore;
    std::unique_ptr<TEditorSession> FSession;
    std::unique_ptr<TImageBinder> FBinder;
    bool FLoading = false;
    bool FCommsAddressEdited = false;

    QTreeWidget* tvConfig = nullptr;
    QStackedWidget* pgcConfig = nullptr;
    TPageTree* FPages = nullptr;
    QLineEdit* edtSecurityString = nullptr;
    QSpinBox* spnCommsAddress = nullptr;
    QCheckBox* cbxSaveUnsafeValues = nullptr;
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
