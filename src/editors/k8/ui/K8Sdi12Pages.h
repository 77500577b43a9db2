#pragma once

#include "K8PageHost.h"

class QComboBox;
class QPushButton;
class QSpinBox;
class QTimeEdit;

// The K8 editor's SDI-12 family: the help page with the address scan's
// button and the page of the device on show, whose address, count of
// variables and four times the binder keeps; the device's block of
// measurements follows its address and its count.
class TK8Sdi12Pages final : public TK8PageFamily {
public:
    using TK8PageFamily::TK8PageFamily;

    // scan: what the scan button runs.
    void Build(const TPageAdder& add, const std::function<void()>& scan);
    void RegisterFields();
    // The firmware's version, and whether it takes SDI-12 settings.
    void SetFirmware(const QString& version, bool supported);
    // The device whose page is on show, once the binder shows it.
    void LoadDevice(int device);
    void ForgetDevice() { FDevice = -1; }
    [[nodiscard]] QPushButton* ScanButton() const { return btnSDI12Scan; }

private:
    // True when SDI-12 device d of image owns the measurements its count
    // asks for; otherwise false with the refusal that names the device.
    [[nodiscard]] bool RoomRefusal(const QByteArray& image, int device, QString& refusal) const;
    // Moves SDI-12 device d's block of measurement slots in image (the
    // image a write-back composes), after its address (once previous) or
    // its count changed; the log lines of the sensors it moved go to lines,
    // for the remap log once the write-back is accepted. Returns the
    // sensors (0-based) a shrinking block took off its measurements.
    [[nodiscard]] QList<int> RemapDevice(QByteArray& image, int device, quint8 previous, QStringList& lines);
    void EnableCustomTiming();

    QPushButton* btnSDI12Scan = nullptr;
    QComboBox* cbxSDI12Address = nullptr;
    QSpinBox* spnSDI12NumVariables = nullptr;
    QList<QTimeEdit*> FTimes;
    int FDevice = -1;
    QString FFirmwareVersion;
    bool FSupported = false;
};
