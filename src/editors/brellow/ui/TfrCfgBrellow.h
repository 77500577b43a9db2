#pragma once

#include "TfrFixedEditor.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

// What the Brellow editor uses from the program around it.
using TBrellowEditorServices = TFixedEditorServices;

// The Brellow configuration editor: the pages of the Brellow image on the
// editor engine. Page ids: 1 General, 2 Power, 3 Comms, 6 Sensors,
// 100-103 the four sensors, 33 Sensor Misc, 9 SMS Numbers, 10 User
// Configuration. Leaving any field stores the pages and shows the message
// of a value that cannot be stored.
class TfrCfgBrellow final : public TfrFixedEditor {
    Q_OBJECT
public:
    TfrCfgBrellow(QWidget* owner, TFixedEditorServices services);
    ~TfrCfgBrellow() override;
    Q_DISABLE_COPY_MOVE(TfrCfgBrellow)

private:
    void BuildPages();
    void AfterFill() override;
    [[nodiscard]] QString EmptyShownAs(const QString& name) const override;
    void UpdateVisibility() override;
    [[nodiscard]] bool CheckAcross() override;
    [[nodiscard]] bool ShowsRefusedEntry() const override;
    [[nodiscard]] bool ComputeCommsAddress(const QByteArray& image, bool apply) override;
    void UpdateModemControls();
    void UpdateAddressControls();
    void UpdateSensorControls();
    void IPModeChanged();
    void AfterFollowBack() override;
    void LoggerTook(const QByteArray& held) override;
    // Shows the word at 92 again in its control of the IP mode not chosen
    // (or, with chosen, in that of the mode chosen when the user has not
    // edited it), as a fill shows it.
    void ShowSharedWord(bool chosen);
    // The IP mode the working copy holds (-1 for none).
    [[nodiscard]] qint64 StoredIPMode() const;
    // The IP mode the controls of the word at 92 were last shown for.
    qint64 FSharedWordMode = -1;
    void PrepareBinder(TImageBinder& binder) override;

    QTabWidget* pgcComms = nullptr;
    QTabWidget* pgcSensor = nullptr;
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
    QLineEdit* edtAPN = nullptr;
    QLineEdit* edtUsername = nullptr;
    QLineEdit* edtPassword = nullptr;
    QSpinBox* spnSIMPIN = nullptr;
    QPushButton* btnScalingWizard = nullptr;
};
