/*
 * Declares the editor frame for Quendal FX configurations and the model record under which it is
 * registered. The frame keeps the services it was created with and owns its prompter, file store,
 * session and image binder, while the controls are reached through plain pointers.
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
class QTreeWidget;
// Some of these types stand behind unique_ptr members and are incomplete here, so the destructor
// has to be defined where they are complete.
class TConfigFileStore;
class TImageBinder;
class TPageTree;
class TPrompter;

// RegisterFixedFrames takes the content id from this record. The initialisers go by position, so
// they must follow the member order of TEditorModel.
inline constexpr TEditorModel kQuendalFXEditorModel{18,  "CONFIG_QUENDALFX", 812,         596, ".quendalFXcfg", 10,
                                                    "Defaults/default.quendalFXcfg", 0, "QuendalFX", false, true};

// The Quendal FX configuration editor. Page ids: 1 General, 3 Comms (with
// Modbus), 15 Measuring, 6 Sensors, 100-109 the ten sensors, 7 Alarms.
class TfrCfgQuendalFX final : public TfrContentFrame {
    Q_OBJECT
public:
    TfrCfgQuendalFX(QWidget* owner, TFixedEditorServices services);
    ~TfrCfgQuendalFX() override;
    Q_DISABLE_COPY_MOVE(TfrCfgQuendalFX)

    void Initialise() override;
    void Clear() override;
    void ActionUpdate(QAction& action) override;
    void ActionExecute(QAction& action) override;
    [[nodiscard]] bool CanLeave() override;

    // Lends the session: the frame keeps ownership, and the pointer is null while no session
    // exists.
    [[nodiscard]] TEditorSession* Session() const { return FSession.get(); }
    [[nodiscard]] TPageTree* Pages() const { return FPages; }
    // Runs the checks of every page and writes them into the working copy.
    bool ValidateGeneral();

private:
    void BuildPages();
    void LoadControls();
    void UpdateVisibility();
    void RefreshSensorCaptions();
    void ShowErrorAt(QWidget* control, const QString& text);
    [[nodiscard]] bool ComputeCommsAddress();
    void Changed();
    [[nodiscard]] TPrompter& Prompter();

    TFixedEditorServices FServices;
    // Members are destroyed in reverse order: binder, session, store, then prompter. Moving a
    // declaration changes that order.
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
    QSpinBox* spnAddressOffset = nullptr;
    QCheckBox* chkAddressFromSerNum = nullptr;
    QComboBox* cboDeviceMode = nullptr;
    QLabel* lblSDI12Address = nullptr;
    QComboBox* cboUserSDI12Address = nullptr;
    QComboBox* cboSensorSource = nullptr;
    QPushButton* btnScalingWizard = nullptr;
    QCheckBox* cbxInputDebounce = nullptr;
};
