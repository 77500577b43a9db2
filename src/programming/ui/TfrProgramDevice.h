#pragma once

#include "ProgramStatus.h"
#include "TfrContentFrame.h"

#include <QString>

#include <functional>
#include <map>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class TUpdateSource;

// The Programs screen (content id 10, frame name "PROGRAMDEVICE"): the
// device's program status, the automatic and manual upgrades, activation of
// pending programs, program control and the model conversions. The status is
// kept as numbers (FStatus); the labels only show it.
class TfrProgramDevice final : public TfrContentFrame {
    Q_OBJECT
public:
    explicit TfrProgramDevice(QWidget* owner);
    ~TfrProgramDevice() override;
    Q_DISABLE_COPY_MOVE(TfrProgramDevice)

    void Initialise() override;
    void ActionUpdate(QAction& action) override;
    void ActionExecute(QAction& action) override;
    [[nodiscard]] bool OperationRunning() const override { return UpgradeInProgress; }

    // The window's link is gone: the device's figures go with it.
    void ConnectionClosed() override;
    void RefreshProgramStatus();
    void PrepareAutoUpgrade();
    void ShowManualUpgrade();
    void CheckForNewVersions();

    // Where the catalogue and package come from; null: the update server
    // of the settings.
    TUpdateSource* UpdateSource = nullptr; // not owned

    bool UpgradeInProgress = false;
    QString ProgramsFolder;
    [[nodiscard]] const TProgramStatus& ProgramStatus() const { return FStatus; }

    // Controls named as their objectName.
    QLabel* imgDevice = nullptr;
    QLabel* lblDeviceName = nullptr;
    QLabel* lblModel = nullptr;
    QLabel* lblSerialNumber = nullptr;
    QLabel* lblAddress = nullptr;
    QLabel* lblFirmware = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* lblSoftware = nullptr;
    QLabel* Label24 = nullptr;
    QLabel* lblBootLoader = nullptr;
    QLabel* lblVariantCaption = nullptr;
    QLabel* lblVariant = nullptr;
    QLabel* lblCommsTypeCaption = nullptr;
    QLabel* lblCommsType = nullptr;
    QStackedWidget* pgcProgram = nullptr;
    QWidget* tbsStatus = nullptr;
    QWidget* tbsAutomatic = nullptr;
    QWidget* tbsManual = nullptr;
    QWidget* tbsBlank = nullptr;
    QWidget* tbsK8Status = nullptr;
    QWidget* tbsK8Manual = nullptr;
    QGroupBox* gbxPendingSW = nullptr;
    QGroupBox* gbxActiveSW = nullptr;
    QGroupBox* gbxPendingFW = nullptr;
    QGroupBox* gbxActiveFW = nullptr;
    QPushButton* btnActivatePendingSW = nullptr;
    QPushButton* btnK8ActivatePendingSW = nullptr;
    QComboBox* cboAutoVariant = nullptr;
    QComboBox* cboAutoType = nullptr;
    QLabel* lblAutoTypePrompt = nullptr;
    QLabel* lblAutoUpgradeStartPrompt = nullptr;
    QPushButton* btnAutoOK = nullptr;
    QPushButton* btnAutoCancel = nullptr;
    QCheckBox* cbxIncludeSoftware = nullptr;
    QCheckBox* cbxIncludeFirmware = nullptr;
    QCheckBox* cbxIncludeOpenAT = nullptr;
    QGroupBox* gbxManualSoftware = nullptr;
    QGroupBox* gbxManualFirmware = nullptr;
    QGroupBox* gbxManualOpenAT = nullptr;
    QLabel* lblOpenATNote = nullptr; // why OpenAT cannot be loaded here
    QLabel* lblManualMissing = nullptr; // the file OK waits for
    QLabel* lblK8ManualMissing = nullptr; // the same on the K8 page
    QLineEdit* edtBank1 = nullptr;
    QLineEdit* edtBank2 = nullptr;
    QLineEdit* edtBank3 = nullptr;
    QLineEdit* edtFirmware = nullptr;
    QLineEdit* edtOpenAT = nullptr;
    QLineEdit* edtK8Firmware = nullptr;
    QPushButton* btnManualOK = nullptr;
    QPushButton* btnManualCancel = nullptr;
    QPushButton* btnK8ManualOK = nullptr;
    QPushButton* btnK8ManualCancel = nullptr;
    QTimer* tmrFiveSec = nullptr;

    void tmrFiveSecTimer();
    void btnActivatePendingSWClick();
    void CheckAutoOKEnabled();
    void cboAutoVariantClick();
    void btnAutoOKClick();
    void CheckManualOKEnabled();
    void btnManualOKClick();
    void PickFile(int kind, int bank);

private:
    void BuildTop();
    void BuildStatusPage();
    void BuildAutomaticPage();
    void BuildManualPages();
    void ApplyModelLayout(int type);
    void ShowTexts(const std::map<QString, QString>& texts);
    void SetSet(const QStringList& names, bool visible);
    [[nodiscard]] bool IsConnected() const;
    [[nodiscard]] int LoggerType() const;
    [[nodiscard]] TPrompter& Prompts();
    [[nodiscard]] TStatusFormat Format() const;
    [[nodiscard]] std::unique_ptr<TUpdateSource> ServerSource();
    void StatusRefreshActions();
    void ClearFigures();
    void ShowDevicePicture();
    void OfferOpenATWhereItWorks(int type);
    // How a K8 that restarts after activating its firmware is let go.
    [[nodiscard]] std::function<void()> RestartingLinkCloser();
    // The status bar after an FX model took its activation.
    void TellFxActivated(int type);
    // What a Brellow GT module runs after a switch it confirmed, as its
    // status was read back.
    void TellGTSwitched(int type);
    // While the update server is asked: the blank page and the check's
    // status text; afterwards the page shown before and no text.
    [[nodiscard]] std::function<void(bool)> OnlineCheckShown();

    TProgramStatus FStatus;
    std::unique_ptr<TPrompter> FOwnPrompter;
};
