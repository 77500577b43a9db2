#pragma once

#include "TfrContentFrame.h"

#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <functional>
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
class TClock;
class TConfigFileStore;
class TEditorSession;
class TImageBinder;
class TPageTree;
class TPrompter;

// What the Brellow editor uses from the program around it.
struct TBrellowEditorServices {
    TPrompter* Prompter = nullptr; // not owned; nullptr: the window's, else message boxes over the frame
    const TClock* Clock = nullptr; // nullptr: the system clock
    QTimeZone Zone;                // of the time stamp; invalid: the system's zone
    QString BaseFolder;
    bool EncryptionEnabled = false;
    QString EncryptionKey;
    QLocale Locale;                // the user's regional settings: numbers typed and shown
};

// The Brellow configuration editor: the pages of the Brellow image on the
// editor engine. Page ids: 1 General, 2 Power, 3 Comms, 6 Sensors,
// 100-103 the four sensors, 33 Sensor Misc, 9 SMS Numbers, 10 User
// Configuration.
class TfrCfgBrellow final : public TfrContentFrame {
    Q_OBJECT
public:
    TfrCfgBrellow(QWidget* owner, TBrellowEditorServices services);
    ~TfrCfgBrellow() override;
    Q_DISABLE_COPY_MOVE(TfrCfgBrellow)

    void Initialise() override;
    void Clear() override;
    void ActionUpdate(QAction& action) override;
    void ActionExecute(QAction& action) override;
    [[nodiscard]] bool CanLeave() override;

    // For tests and the shell: the session once initialised.
    [[nodiscard]] TEditorSession* Session() const { return FSession.get(); }
    [[nodiscard]] TPageTree* Pages() const { return FPages; }
    // Runs the checks of the general pages and writes them into the working copy.
    bool ValidateGeneral();

private:
    void BuildPages();
    void LoadControls();
    void UpdateModemControls();
    void UpdateAddressControls();
    void UpdateSensorControls();
    void RefreshSensorCaptions();
    [[nodiscard]] bool WriteSensor();
    [[nodiscard]] bool ComputeCommsAddress();
    void ShowErrorAt(QWidget* control, const QString& text);
    void IPModeChanged();
    void RunScalingWizard();
    [[nodiscard]] TPrompter& Prompter();

    TBrellowEditorServices FServices;
    std::unique_ptr<TPrompter> FOwnPrompter;
    std::unique_ptr<TConfigFileStore> FStore;
    std::unique_ptr<TEditorSession> FSession;
    std::unique_ptr<TImageBinder> FBinder;
    bool FLoading = false;

    QLabel* lblConfigurationVersion = nullptr;
    QTreeWidget* tvConfig = nullptr;
    QStackedWidget* pgcPages = nullptr;
    TPageTree* FPages = nullptr;
    QTabWidget* pgcComms = nullptr;
    QTabWidget* pgcSensor = nullptr;
    QLineEdit* edtSecurityString = nullptr;
    QLineEdit* edtPrimaryIP = nullptr;
    QLineEdit* edtSecondaryIP = nullptr;
    QLineEdit* edtGDSPSMSNo = nullptr;
    QLineEdit* edtMultiplier = nullptr;
    QTimeEdit* dtpPowerStart = nullptr;
    QTimeEdit* dtpPowerEnd = nullptr;
    QTimeEdit* dtpCommsStart = nullptr;
    QTimeEdit* dtpCommsEnd = nullptr;
    QComboBox* cbxConnectionMode = nullptr;
    QComboBox* cbxIPMode = nullptr;
    QComboBox* cboSensorSource = nullptr;
    QLabel* lblIPMode = nullptr;
    QLabel* lblTCPServerUpTime = nullptr;
    QSpinBox* spnTCPServerUpTime = nullptr;
    QCheckBox* chkInhibitUDPAnnouncement = nullptr;
    QCheckBox* chkSerialNumAsAddress = nullptr;
    QLabel* lblAddressOffset = nullptr;
    QSpinBox* spnAddressOffset = nullptr;
    QSpinBox* spnCommsAddress = nullptr;
    QCheckBox* cbxSaveUnsafeValues = nullptr;
    QLineEdit* edtAPN = nullptr;
    QLineEdit* edtUsername = nullptr;
    QLineEdit* edtPassword = nullptr;
    QSpinBox* spnSIMPIN = nullptr;
    QPushButton* btnScalingWizard = nullptr;
};
