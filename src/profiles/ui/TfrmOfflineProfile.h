#pragma once

#include "OfflineProfile.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class TLoggerProfile;
class TPrompter;

// "Offline Configuration Wizard": prepares a configuration without a device.
// It asks for the model (and the K8 family's comms modules), optionally a
// configuration file, and on Finish builds a new profile of that model. The
// caller takes Profile and shows the editor of ContentId after OK.
class TfrmOfflineProfile final : public QDialog {
    Q_OBJECT
public:
    TfrmOfflineProfile(QWidget* owner, TPrompter& prompter);
    ~TfrmOfflineProfile() override;
    Q_DISABLE_COPY_MOVE(TfrmOfflineProfile)

    std::unique_ptr<TLoggerProfile> Profile; // built on Finish; the caller takes it after OK
    int ContentId = 0;
    int DeviceIndex = 0;
    int DBAIndex = 0;
    int DBBIndex = 0;
    QString ConfigFileName; // full path; empty when none is chosen

    [[nodiscard]] int PageIndex() const;

    void FormShow();
    void cbxLoggerTypePropertiesChange();
    void rgpConfigClick();
    void edtConfigNameClick();
    void btnFinishClick();
    void btnBackClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowPage(int page);

    TPrompter& FPrompter;
    QString FOpenFilter;

    QStackedWidget* pgcWizard = nullptr;
    QWidget* tbsDeviceType = nullptr;
    QLabel* lblDeviceType = nullptr;
    QComboBox* cbxLoggerType = nullptr;
    QCheckBox* cbxSampler = nullptr;
    QWidget* tbsK8Options = nullptr;
    QLabel* lblDBA = nullptr;
    QComboBox* cbxDBAType = nullptr;
    QLabel* lblDBB = nullptr;
    QComboBox* cbxDBBType = nullptr;
    QWidget* tbsConfiguration = nullptr;
    QGroupBox* rgpConfig = nullptr;
    QRadioButton* rgpConfigNone = nullptr;
    QRadioButton* rgpConfigFile = nullptr;
    QLineEdit* edtConfigName = nullptr;
    QToolButton* btnConfigFile = nullptr;
    QPushButton* btnBack = nullptr;
    QPushButton* btnFinish = nullptr;
    QPushButton* btnCancel = nullptr;
};
