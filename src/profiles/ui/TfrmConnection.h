#pragma once

#include "ConnectionEntry.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimer;
class QWidget;
class TLoggerProfile;
class TPinger;
class TPrompter;

// "Configure Device Connection": how the program reaches a device (type,
// address or serial settings, retries, "Minimise Traffic", comms address)
// and, optionally, the name to save it under. Finish writes the profile's
// connection settings and the quick-connect values; the dialog neither
// saves the profile file nor connects. For Wi-Fi, Finish waits until the
// device's own access point answers the pinger.
class TfrmConnection final : public QDialog {
    Q_OBJECT
public:
    // prompter: messages; pinger: the Wi-Fi check (not owned, outlives the dialog).
    TfrmConnection(QWidget* owner, TPrompter& prompter, TPinger& pinger);
    Q_DISABLE_COPY_MOVE(TfrmConnection)

    int ConnectionType = 0;            // code of the selected type
    TLoggerProfile* Profile = nullptr; // not owned; set before the show
    bool EditProfile = false;          // true: start from Profile; false: from the quick-connect values

    // Whether the user asked for a scan of the serial ports (quick connect).
    [[nodiscard]] bool ScanForDevice() const;

    void FormShow();
    void cboConnectionTypeChange();
    void btnFinishClick();
    void btnCancelClick();
    void tmrDevicePingTimer();

    // What the controls hold now.
    [[nodiscard]] TConnectionEntry Entry() const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowEntry(const TConnectionEntry& entry);
    void FillComPortList();
    void SelectById(QComboBox* box, int id);
    // Whether name (as typed) is that of a profile other than the one edited.
    [[nodiscard]] bool NameOfAnotherProfile(const QString& name) const;

    TPrompter& FPrompter;
    TPinger& FPinger;

    QLabel* lblConnectionType = nullptr;
    QComboBox* cboConnectionType = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* edtCommsAddr = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* lblIPAddr = nullptr;
    QLineEdit* edtIPAddress = nullptr;
    QLabel* lblTCPPort = nullptr;
    QLineEdit* edtTCPPort = nullptr;
    QLabel* lblTCPServerPort = nullptr;
    QLineEdit* edtTCPServerPort = nullptr;
    QLabel* lblComPort = nullptr;
    QComboBox* cboRS232COMPort = nullptr;
    QLabel* lblPortSpeed = nullptr;
    QComboBox* cboRS232Baud = nullptr;
    QLabel* Label22 = nullptr;
    QSpinBox* spnRetries = nullptr;
    QLabel* Label23 = nullptr;
    QSpinBox* spnRetryTime = nullptr;
    QCheckBox* cbxSlowConn = nullptr;
    QCheckBox* cbxScanForDevice = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblDeviceName = nullptr;
    QLineEdit* edtProfileName = nullptr;
    QWidget* pnlButtons = nullptr;
    QLabel* imgWiFiDisabled = nullptr;
    QLabel* imgWiFiEnabled = nullptr;
    QLabel* lblWiFiStatus = nullptr;
    QPushButton* btnFinish = nullptr;
    QPushButton* btnCancel = nullptr;
    QTimer* tmrDevicePing = nullptr;
};
