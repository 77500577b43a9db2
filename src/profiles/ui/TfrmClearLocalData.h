#pragma once

#include "LocalDataClear.h"

#include <QDialog>
#include <QTimeZone>

class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QPushButton;
class TLoggerProfile;
class TPrompter;

// "Clear Local Data": removes the open profile's unloaded samples and camera
// images from this computer, all of them or those of a date-time range. It
// never talks to the device. The caller sets Profile before showing it.
class TfrmClearLocalData final : public QDialog {
    Q_OBJECT
public:
    TfrmClearLocalData(QWidget* owner, TPrompter& prompter);
    Q_DISABLE_COPY_MOVE(TfrmClearLocalData)

    TLoggerProfile* Profile = nullptr; // not owned
    // How a range typed in local time is shifted for the FX models, which log
    // in UTC: the time option setting (0 none, 1 standard, 2 standard or
    // daylight) and the zone. Taken from the settings and the system when
    // the dialog is made.
    int TimeOption = 0;
    QTimeZone Zone;

    void FormShow();
    void cbxClearAllDataClick();
    void btnOkClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    // Says why nothing was cleared.
    void ShowRefusal(TClearCode code);

    TPrompter& FPrompter;

    QLabel* Label2 = nullptr;
    QCheckBox* cbxClearAllData = nullptr;
    QLabel* lblStartDT = nullptr;
    QDateTimeEdit* dtpStart = nullptr;
    QLabel* lblEndDT = nullptr;
    QDateTimeEdit* dtpEnd = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
};
